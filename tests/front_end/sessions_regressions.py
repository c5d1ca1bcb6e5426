#!/usr/bin/python3
"""Sessions of statements that end at their own ";" where an enclosing
construct wants a ";" of its own: the initialiser of a variable definition,
the consequent of a switch or [*] case, and the first two sections of a
for-loop's header. The ended statement ends the enclosing one too, as it
does an if's consequent; a second ";" still parses. Values worked out by
hand."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

# (initialiser, its value); each ends at its own ";".
INITIALISERS = [
    ("if (k > 0) 5;", 5),
    ("if (k < 0) 5; else 6;", 6),
    ("if (k < 0) 5; else if (k > 10) 6; else 8;", 8),
    # The value of a vector definition is its element 0.
    ("var v[2] := {3, 4};", 3),
]
# The follower is a statement of its own: the line's value is x + 1 or -7,
# never the follower glued onto the definition.
FOLLOWERS = [("x + 1", 1), ("-7", None), ("; x", 0)]
PLACES = ["%s", "~{%s}", "if (1) { %s }"]

steps = []
for initialiser, value in INITIALISERS:
    for follower, offset in FOLLOWERS:
        line = "var k := 9; var x := %s %s" % (initialiser, follower)
        expected = -7 if offset is None else value + offset
        for place in PLACES:
            steps.append((place % line, result(expected)))
# A string initialiser, and a definition in a function body.
steps.append(("var s := if (1) 'b'; else 'c'; s == 'b'", result(1)))
steps += define("f(n) { var x := if (n > 0) n * 2; else -n; x + 1 }", echo(0, "f", ["n"]))
# (3 * 2 + 1) + (3 + 1)
steps.append(("f(3) + f(-3)", result(11)))
session("regressions_definition_ends", steps)

NO_END = "switch { case 1 : 5 default : 6; }"
# Case consequents that end themselves.
session("regressions_case_ends", [
    ("switch { case 1 : if (1) 5; default : 9; }", result(5)),
    ("switch { case 0 : if (1) 5; default : 9; }", result(9)),
    ("switch { case 0 : 1; default : if (0) 5; else 6; }", result(6)),
    ("switch { case 0 : if (1) 5; case 1 : var v[2] := {7, 8}; default : 9; }", result(7)),
    # The switch's value, 6, then + 1.
    ("switch { case 1 : if (0) 5; else 6; } + 1", result(7)),
    # The doubled ";" still parses.
    ("switch { case 0 : if (1) 5; ; case 1 : 8; default : 9; }", result(8)),
    # Every case that holds runs: r = 4 + 3.
    ("var r := 0; [*] { case 1 : if (1) r += 4; case 0 : r += 100; case 1 : r += 3; }; r", result(7)),
    # Its value is that of the last case that ran.
    ("[*] { case 1 : var v[1] := {4}; case 1 : if (0) 5; else 2; }", result(2)),
    # Without a ";" the consequent is still refused.
    (NO_END, table(NO_END, [("ERR091 - Expected ';' at end of case for switch statement", at(NO_END, "default"), SYN)])),
])

# Header sections that end themselves; t sums the values i took.
session("regressions_for_header_ends", [
    # i = 1, 2, 3.
    ("var t := 0; for (var i := if (0) 5; else 1; i < 4; i += 1) { t += i }; t", result(6)),
    # i = 2, 3.
    ("var t := 0; var i := 0; for (i := if (1) 2; i < 4; i += 1) { t += i }; t", result(5)),
    ("var t := 0; for (var i := var v[1] := {2}; i < 4; i += 1) { t += i }; t", result(5)),
    # i = 0, 1, 2.
    ("var t := 0; for (var i := 0; if (1) i < 3; i += 1) { t += i }; t", result(3)),
    # The doubled ";" still parses.
    ("var t := 0; for (var i := if (1) 0;; i < 3; i += 1) { t += i }; t", result(3)),
    ("var t := 0; for (var i := 0; if (1) i < 3;; i += 1) { t += i }; t", result(3)),
])
