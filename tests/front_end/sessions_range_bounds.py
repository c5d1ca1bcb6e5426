#!/usr/bin/python3
"""Sessions of user-function calls inside string range bounds: a caller
keeps the callee it was compiled against when the callee is redefined, and
a recursion through a bound gives each call its own values back. The
expected values are small string facts worked out by hand below."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

S = "var s := 'abcdef'; "

# Each body of f(a) calls g in a range bound, once g(a) = a + 1 and then
# with g redefined as a + 2; f(1) keeps the first g, so g(1) = 2 both
# times, and each body is chosen so that g(1) = 3 would change its value.
# (name, body of f, value of f(1) with g(1) = 2)
CALLERS = [
    # s[2:] = 'cdef'; a variable's range against a literal.
    ("variable_start", S + "s[g(a):] == 'cdef'", 1),
    # s[0:2] = 'abc'.
    ("variable_end", S + "s[0:g(a)] == 'abc'", 1),
    ("literal_range", "'abcdef'[g(a):] == 'cdef'", 1),
    # A literal against a variable's range: 'cdef' == s[2:].
    ("literal_against_range", S + "var t := 'cdef'; t == s[g(a):]", 1),
    # Both sides ranged: s[1:2] = 'bc' on each.
    ("both_ranged", S + "s[1:g(a)] == s[1:2]", 1),
    # (s + 'x')[2:] = 'cdefx'.
    ("general_range", S + "(s + 'x')[g(a):] == 'cdefx'", 1),
    ("general_range_right", S + "'cdef' == (s + '')[g(a):]", 1),
    # s[2:] := 'XY' overwrites 'cd': 'abXYef'.
    ("ranged_assignment", S + "s[g(a):] := 'XY'; s == 'abXYef'", 1),
    ("definition", S + "var t := s[0:g(a)]; t == 'abc'", 1),
    ("assignment", S + "var t := 'xx'; t := s[0:g(a)]; t == 'abc'", 1),
    ("append", S + "var t := 'xx'; t += s[0:g(a)]; t == 'xxabc'", 1),
    # t[0:1] and s[2:3] exchange 'xx' and 'cd'.
    ("swap", S + "var t := 'xxxxxx'; t[0:1] <=> s[g(a):g(a) + 1]; t == 'cdxxxx'", 1),
    ("like_ranged_data", S + "s[g(a):] like 'c*'", 1),
    ("like_ranged_pattern", S + "'cdef' like s[g(a):]", 1),
    # s[0:2] = 'abc' lies in 'xabcx'; 'abcd' would not.
    ("in", S + "s[0:g(a)] in 'xabcx'", 1),
    ("conditional", S + "(a > 0 ? s[g(a):] : 'z') == 'cdef'", 1),
    ("switch", S + "switch { case a > 0: s[g(a):] == 'cdef'; default: 0; }", 1),
    # 'abc' + 'x' has 4 characters.
    ("vector_initialiser", S + "var v[2] := {(s[0:g(a)] + 'x')[], 0}; v[0] == 4", 1),
    # A ranged node's size is its whole string's, 6; the copied range has 4.
    ("sizes", S + "(s[g(a):])[] + (s[g(a):] + '')[]", 10),
    ("loop", S + "for (var i := 0; i < 1; i += 1) { s := s[g(a):] }; s == 'cdef'", 1),
    ("return", S + "return [s[g(a):] == 'cdef']", 1),
]

for name, body, value in CALLERS:
    session("range_bounds_" + name, [
        *define("g(a) { a + 1 }", echo(0, "g", ["a"])),
        *define("f(a) { %s }" % body, echo(1, "f", ["a"])),
        ("f(1)", result(value)),
        *define("g(a) { a + 2 }", echo(1, "g", ["a"])),
        ("f(1)", result(value)),
        ("g(1)", result(3)),
    ])

# A call of a generic function, whose string argument's range runs g.
session("range_bounds_generic_call", [
    *define("g(a) { a + 1 }", echo(0, "g", ["a"])),
    *define("f(a) { %sprintln(s[g(a):]) + 1 }" % S, echo(1, "f", ["a"])),
    ("f(1)", "cdef\n" + result(1)),
    *define("g(a) { a + 2 }", echo(1, "g", ["a"])),
    ("f(1)", "cdef\n" + result(1)),
])

# The bound of s[0 : L - 1] holds a concatenation whose right range runs
# h(n - 1): the left part s[0:n] (n + 1 characters) was resolved before the
# inner call reran the same node, and the outer call must get it back.
# L = (n + 1) + (h(n - 1) + 1), and s[0 : L - 1] keeps L characters while
# L <= 26, so h(0) = 0 and h(n) = n + 2 + h(n - 1).
ALPHABET = "abcdefghijklmnopqrstuvwxyz"


def through_bound(n):
    if n < 1:
        return 0
    inner = len(ALPHABET[0:n + 1] + ALPHABET[0:through_bound(n - 1) + 1])
    return len(ALPHABET[0:inner])


assert [through_bound(n) for n in range(6)] == [0, 3, 7, 12, 18, 25]
session("range_bounds_recursion", [
    *define("h(n) { var s := '%s'; if (n < 1) 0; else (s[0 : (s[0 : n] + s[0 : h(n - 1)])[] - 1] + '')[]; }"
            % ALPHABET, echo(0, "h", ["n"])),
    ("h(1)", result(through_bound(1))),
    ("h(2)", result(through_bound(2))),
    ("h(5)", result(through_bound(5))),
    ("h(5) - h(4)", result(through_bound(5) - through_bound(4))),
])
