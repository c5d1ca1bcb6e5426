"""Sessions of the string language: literals, variables, ranges and sizes,
concatenation, comparisons and matching, assignment, append, swap,
conditionals and sequences. Expected values come from the Python models
below, not from a run of the calculator."""
import re

from session_tools import *  # noqa: F401,F403


def part(s, r0, r1=None):
    """The characters from r0 up to and including r1 (the end when None)."""
    return s[r0:] if r1 is None else s[r0:r1 + 1]


def like(data, pattern, nocase=False):
    regex = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern)
    flags = re.DOTALL | re.ASCII | (re.IGNORECASE if nocase else 0)
    return re.fullmatch(regex, data, flags) is not None


def truth(b):
    return result(1 if b else 0)


session("strings_values", [
    ("'abc'", result("nan")),
    ("'abc'[]", result(len("abc"))),
    ("''[]", result(0)),
    ("var s := 'hello'; s[]", result(len("hello"))),
    ("var s := 'hello'", result("nan")),
    ("('ab' + 'cde')[]", result(len("ab" + "cde"))),
    # «\0x00» is one NUL byte, and NUL is a character like any other
    ("('a\\0x00b' + 'c')[]", result(len("a\0b" + "c"))),
    ("'a\\0x00b' == 'a\\0x00c'", truth("a\0b" == "a\0c")),
    ("'a\\0x00b' < 'a\\0x00c'", truth("a\0b" < "a\0c")),
    ("'it\\'s'[]", result(len("it's"))),
    ("'a\\tb' == 'a\\0x09b'", truth(True)),
    ("var s := 'hello world'; s[6:] == 'world'", truth(part("hello world", 6) == "world")),
    ("var s := 'abc'; var t := s; t == 'abc'", truth(True)),
])

comparisons = [
    ("B", "<", "a"), ("", "<=", ""), ("abc", "<", "abd"), ("ab", "<", "abc"), ("abc", "<", "ab"),
    ("", "<", ""), ("abc", ">", "ABC"), ("b", ">=", "b"), ("abc", "==", "ABC"), ("abc", "!=", "ABC"),
    ("abc", "=", "abc"), ("abc", "<>", "abc"),
]
ordering = {"<": lambda a, b: a < b, "<=": lambda a, b: a <= b, ">": lambda a, b: a > b,
            ">=": lambda a, b: a >= b, "==": lambda a, b: a == b, "=": lambda a, b: a == b,
            "!=": lambda a, b: a != b, "<>": lambda a, b: a != b}
matches = [
    ("bc", "in", "abc"), ("abc", "in", "bc"), ("", "in", ""), ("B", "in", "abc"),
    ("abcabd", "like", "*abd"), ("abcabc", "like", "*abd"), ("a*xb", "like", "a*b"), ("xa*ba", "like", "*a"),
    ("a*b", "like", "*a"), ("abc", "like", "a**c"), ("ac", "like", "a?c"), ("", "like", "**"),
    ("x", "like", ""), ("ABC", "like", "a*"), ("ABC", "ilike", "a?c"), ("abc", "ilike", "A*"),
]


def matched(a, op, b):
    if op == "in":
        return a in b
    return like(a, b, op == "ilike")


session("strings_comparisons",
        [("'%s' %s '%s'" % (a, op, b), truth(ordering[op](a, b))) for a, op, b in comparisons] +
        [("'%s' %s '%s'" % (a, op, b), truth(matched(a, op, b))) for a, op, b in matches] + [
    ("var d := 'abcabd'; var p := '*abd'; d like p", truth(like("abcabd", "*abd"))),
    ("var s := 'b'; var t := 'a'; s > t and t < s", truth(True)),
    ("var s := 'abc'; s ilike 'A?C'", truth(like("abc", "A?C", True))),
    ("var s := 'ab'; var t := 'c'; (s + t) == 'abc'", truth(True)),
    ("var s := 'ab'; var t := 'c'; (s + t) < 'abd'", truth("abc" < "abd")),
    ("var s := 'ab'; var t := 'cd'; 'bc' in (s + t)", truth("bc" in "abcd")),
    # the variable is read at each evaluation
    ("var s := 'a'; var n := 0; for (var i := 0; i < 3; i += 1) { n += (s == 'aaa'); s += 'a' }; n",
     result(1)),
    ("var s := 'b'; inrange('a', s, 'c')", truth("a" <= "b" <= "c")),
    ("var s := 'ca'; inrange('a', s, 'c')", truth("a" <= "ca" <= "c")),
    ("var s := ''; inrange('a', s, 'c')", truth("a" <= "" <= "c")),
    ("inrange('ab', 'abc', 'b')", truth("ab" <= "abc" <= "b")),
    ("var s := 'b'; var t := 'a'; var u := 'c'; inrange(s, t, u)", truth("b" <= "a" <= "c")),
])

abcdef = "abcdef"
session("strings_ranges", [
    ("var s := 'abcdef'; s[1:3] == 'bcd'", truth(part(abcdef, 1, 3) == "bcd")),
    ("var s := 'abcdef'; s[1:3] == 'bc'", truth(part(abcdef, 1, 3) == "bc")),
    ("var s := 'abcdef'; s[2:100] == 'cdef'", truth(part(abcdef, 2, 100) == "cdef")),
    ("var s := 'abcdef'; s[6:8] == ''", truth(part(abcdef, 6, 8) == "")),
    ("var s := 'abcdef'; s[:2] == 'abc'", truth(part(abcdef, 0, 2) == "abc")),
    ("var s := 'abcdef'; s[:] == s", truth(True)),
    ("var s := 'abcdef'; s[1.9:2.9] == 'bc'", truth(part(abcdef, 1, 2) == "bc")),
    ("var s := 'abcdef'; (s[1:3])[]", result(len(abcdef))),
    ("var s := 'abcdef'; var t := 'xbcdx'; s[1:3] == t[1:3]", truth(part(abcdef, 1, 3) == part("xbcdx", 1, 3))),
    ("var s := 'abcdef'; var t := 'xbcdx'; s[1:3] > t[1:2]", truth(part(abcdef, 1, 3) > part("xbcdx", 1, 2))),
    ("var t := 'xxcdxx'; 'cd' in t[1:4]", truth("cd" in part("xxcdxx", 1, 4))),
    ("var t := 'xxcdxx'; 'cd' in t[0:2]", truth("cd" in part("xxcdxx", 0, 2))),
    ("var s := 'abcdef'; s[2:3] in 'xxcdxx'", truth(part(abcdef, 2, 3) in "xxcdxx")),
    ("'abcdef'[1:3] == 'bcd'", truth(part(abcdef, 1, 3) == "bcd")),
    ("'abc' like 'a*b*c'[0:1]", truth(like("abc", part("a*b*c", 0, 1)))),
    ("var s := 'abcdef'; s[0:2] ilike 'AB*'", truth(like(part(abcdef, 0, 2), "AB*", True))),
    ("var s := 'abcdef'; s[0:2] like 'AB*'", truth(like(part(abcdef, 0, 2), "AB*"))),
    ("var s := 'ab'; var t := 'cd'; (s + t)[1:2] == 'bc'", truth(part("abcd", 1, 2) == "bc")),
    ("var s := 'ab'; var t := 'cd'; (s + t)[3:9] == 'd'", truth(part("abcd", 3, 9) == "d")),
    ("var s := 'abcdefg'; (s[1:4])[1:] == 'cde'", truth(part(part("abcdefg", 1, 4), 1) == "cde")),
    ("var s := 'abcdefg'; (s[1:4])[0:9] == 'bcde'", truth(part(part("abcdefg", 1, 4), 0, 9) == "bcde")),
    ("var s := 'abcdef'; var i := 1; s[i:i + 2] == 'bcd'", truth(part(abcdef, 1, 3) == "bcd")),
    # an end of -1 is the open end
    ("var s := 'abcdef'; var k := -1; s[2:k] == 'cdef'", truth(part(abcdef, 2) == "cdef")),
    ("var s := 'abcd'; s[2:] + s[0:0] == 'cda'", truth(part("abcd", 2) + part("abcd", 0, 0) == "cda")),
    # failed ranges: 0 in ranged comparisons, != included; NaN in general ones
    ("var s := 'abcdef'; var x := 3; var y := 1; s[x:y] != 'a'", result(0)),
    ("var s := 'abcdef'; var x := 3; var y := 1; s[x:y] == s[0:1]", result(0)),
    ("var s := 'ab'; var t := 'c'; var x := 3; var y := 1; (s + t)[x:y] == 'a'", result("nan")),
    ("var s := 'ab'; var x := 3; var y := 1; (s + s[x:y]) == 'ab'", result("nan")),
    # a start past the end fails, a huge end is cut at the end
    ("var s := 'ab'; var x := 5; s[x:9] == ''", result(0)),
    ("var s := 'ab'; s[1:1e30] == 'b'", truth(part("ab", 1) == "b")),
    ("var s := 'ab'; s[2:9] == ''", truth(part("ab", 2, 9) == "")),
    ("var s := 'ab'; s[1e30:1e30] == ''", result(0)),
    # a string literal or NaN as a constant bound leaves it unset: the range fails
    ("var s := 'ab'; s['x':1] == 'ab'", result(0)),
])

session("strings_assignment", [
    ("var s := 'abcdef'; s[1:3] := 'XY'; s == 'aXYdef'", truth(True)),
    ("var s := 'abcdef'; s[1:3] := 'WXYZ'; s == 'aWXYef'", truth(True)),
    ("var s := 'abcdef'; s[4:9] := 'PQR'; s == 'abcdPQ'", truth(True)),
    ("var s := 'abcdef'; s[0:2] := s[1:3]; s == 'bcddef'", truth(True)),
    ("var s := 'abcdef'; s := s[1:3]; s == 'bcd'", truth(part(abcdef, 1, 3) == "bcd")),
    ("var s := 'x'; s := 'abcdef'[1:3]; s == 'bcd'", truth(True)),
    ("var s := 'bcd'; s += s; s == 'bcdbcd'", truth(True)),
    ("var s := 'a'; var t := ''; s := t; s[]", result(0)),
    ("var s := ''; ((s := 'x') + 'y') == 'xy'", truth(True)),
    ("var s := 'ab'; var t := 'cdef'; s <=> t; s == 'cdef' and t == 'ab'", truth(True)),
    ("var s := 'abcd'; var t := 'wxyz'; s[0:1] <=> t[2:3]; s == 'yzcd' and t == 'wxab'", truth(True)),
    ("var s := 'abc'; s[0:1] <=> s[1:2]; s == 'bca'", truth(True)),
    # a literal never changes: swapping with it writes only the other side
    ("var s := 'ab'; for (var i := 0; i < 2; i += 1) { s <=> 'xy' }; s == 'xy'", truth(True)),
    # a failed range leaves everything as it was
    ("var s := 'ab'; var x := 5; s[x:9] := 'zz'; s == 'ab'", truth(True)),
    ("var s := 'ab'; var t := 'cd'; var x := 3; var y := 1; s := t[x:y]; s == 'ab'", truth(True)),
    ("var s := 'ab'; var t := 'cd'; var x := 3; var y := 1; s[x:y] <=> t; s == 'ab' and t == 'cd'", truth(True)),
    # every length is read after all bounds of the statement ran
    ("var s := 'abcdef'; var t := 'xyz'; s[4:5] := t[(s := 'ab')[] - 2:1]; s == 'ab'", truth(True)),
    ("var s := 'ab'; s += 'cd'; s[]", result(4)),
])

session("strings_conditionals_sequences", [
    ("var x := 1; var s := 'noway'; x > 0 ? 'yes' : s[0:1]", result(1)),
    ("var x := 0; var s := 'noway'; x > 0 ? 'yes' : s[0:1]", result(0)),
    ("var x := 0; var s := 'noway'; (x > 0 ? 'yes' : s[0:1]) == 'no'", truth(part("noway", 0, 1) == "no")),
    ("var x := 1; var s := 'noway'; (x > 0 ? 'yes' : s[0:1]) == 'yes'", truth(True)),
    ("var x := 0; var s := 'noway'; if (x > 0) 'yes'; else s[0:1]", result(0)),
    ("var x := 0; var s := 'noway'; if (x > 0, 'yes', s) == 'noway'", truth(True)),
    # a string literal as condition takes the consequent
    ("('c' ? 'yes' : 'no') == 'yes'", truth(True)),
    ("(0 ? 'yes' : 'no') == 'no'", truth(True)),
    ("var s := 'ab'; var x := 0; var r := (~{x := 5; s} == 'ab'); r * 10 + x", result(15)),
    ("var s := 'ab'; var x := 0; (~(x := 3, s + 'c') + 'd') == 'abcd' and x == 3", truth(True)),
    ("~{1; 'ab'} == 'ab'", truth(True)),
])

concat = "'abc' + 1"
ranged_literal = "'abc'[0:3]"
inverted = "var s := 'abc'; s[2:1]"
negative = "var s := 'abc'; s[-1:2]"
negative_end = "var s := 'abc'; s[0:-1]"
literal_target = "'abc' := 'x'"
subtract = "var s := 'ab'; s -= 'a'"
ranged_append = "var s := 'ab'; s[0:1] += 'x'"
mixed_inrange = "inrange('a', 1, 'c')"
no_colon = "var s := 'abc'; s[1]"
no_close = "var s := 'abc'; s[1:2:3]"
open_end = "'abc'[3:]"
empty = "''[:]"
variable_start = "var i := 1; 'abc'[i:5]"
mixed_assign = "var s := 'ab'; s := 1"
ranged_sum = "var s := 'ab'; s * s"
session("strings_errors", [
    (concat, table(concat, [("ERR242 - Invalid branch pair for string operator '+'", at(concat, "+"), SYN)])),
    (ranged_literal, table(ranged_literal, [
        ("ERR120 - Overflow in range for string: 'abc'[0:3]", len(ranged_literal), SYN)])),
    (open_end, table(open_end, [("ERR120 - Overflow in range for string: 'abc'[3:2]", len(open_end), SYN)])),
    (empty, table(empty, [("ERR120 - Overflow in range for string: ''[0:-1]", len(empty), SYN)])),
    (variable_start, table(variable_start, [
        ("ERR120 - Overflow in range for string: 'abc'[?:5]", len(variable_start), SYN)])),
    (inverted, table(inverted, [("ERR118 - Invalid range, Constraint: r0 <= r1", len(inverted), SYN)])),
    (negative, table(negative, [
        ("ERR113 - Range lower bound less than zero! Constraint: r0 >= 0", at(negative, ":2"), SYN)])),
    (negative_end, table(negative_end, [
        ("ERR116 - Range upper bound less than zero! Constraint: r1 >= 0", at(negative_end, "]"), SYN)])),
    (no_colon, table(no_colon, [("ERR114 - Expected ':' for break  in range", at(no_colon, "]"), SYN)])),
    (no_close, table(no_close, [("ERR117 - Expected ']' for start of range", at(no_close, ":3"), SYN)])),
    (literal_target, table(literal_target, [
        ("ERR267 - Invalid branches for assignment operator ':='", at(literal_target, ":="), SYN)])),
    (subtract, table(subtract, [("ERR242 - Invalid branch pair for string operator '-='", at(subtract, "-="), SYN)])),
    (mixed_assign, table(mixed_assign, [
        ("ERR242 - Invalid branch pair for string operator ':='", at(mixed_assign, ":= 1"), SYN)])),
    (ranged_sum, table(ranged_sum, [("ERR242 - Invalid branch pair for string operator '*'", at(ranged_sum, "*"), SYN)])),
    (ranged_append, table(ranged_append, [
        ("ERR243 - Invalid branch pair for assignment operator '+='", at(ranged_append, "+="), SYN)])),
    (mixed_inrange, table(mixed_inrange, [("ERR246 - Invalid branches for string operator 'N/A'", None, SYN)])),
    ("1 + 1", result(2)),
])

# The 41st doubling would pass 2^28 characters; the next line still runs.
session("strings_out_of_memory", [
    ("var s := 'x'; for (var i := 0; i < 40; i += 1) { s += s }", "\nERROR - Out of memory\n"),
    ("var s := 'x'; for (var i := 0; i < 3; i += 1) { s += s }; s[]", result(8)),
])

# The bound expressions of a range count toward the depth of its node. The
# short-circuit chain keeps one node per operator: a bound of depth 9000, the
# ranged comparison one more, then one per "+ x".
bound = "&".join(["x"] * 9000)
deep_bound = "var s := 'abc'; var x := 1; (s[0:%s] == 'a')%s" % (bound, " + x" * 1500)
session("strings_depth", [
    (deep_bound, table(deep_bound, [
        ("ERR017 - Expression depth of 10501 exceeds maximum allowed expression depth of 10000",
         len(deep_bound), SYN)])),
    ("1 + 1", result(2)),
])

session("strings_symbol_dump", [
    ("$enable_symbol_dump", ""),
    ("var s := 'abc'; s[]",
     result(3) + "------ Symbols ------\n[00] LocalStr  s\n" + "-" * 21 + "\n"),
])
