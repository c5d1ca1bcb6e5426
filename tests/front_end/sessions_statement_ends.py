#!/usr/bin/python3
"""Sessions of statements that end at a ";" of their own (vector
definitions and the statement form of if): the token after that ";" starts
the next statement, wherever the statement stands."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

# Each statement runs with k = 9 defined before it; written after it, each
# follower is a statement of its own, so its value is the place's value.
# Glued onto the statement, "-7" and "+7" would combine with its value and
# "not" would be refused.
STATEMENTS = [
    "var v[2] := {3, 4};",
    "var v[2];",
    "if (k > 0) 5;",
    "if (k < 0) 5; else 6;",
    "if (k < 0) 5; else if (k > 10) 6; else 8;",
    # A consequent that ends itself ends the if-statement too.
    "if (k > 0) var v[2] := {3, 4};",
]
FOLLOWERS = [("-7", -7), ("+7", 7), ("(7)", 7), ("not(0)", 1), ("k", 9)]
PLACES = [
    ("%s", None),
    ("if (1) { %s }", None),
    ("~{%s}", None),
    ("for (var i := 0; i < 1; i += 1) { %s }", None),
    # A constant condition takes only a constant body.
    ("var q := 1; repeat %s until (q > 0)", None),
    (None, "function"),
]

steps = []
functions = 0
for statement in STATEMENTS:
    for follower, value in FOLLOWERS:
        body = "var k := 9; %s %s" % (statement, follower)
        for wrapper, kind in PLACES:
            if kind == "function":
                name = "f%02d" % functions
                steps += define("%s(n) { %s }" % (name, body), echo(functions, name, ["n"]))
                steps.append(("%s(1)" % name, result(value)))
                functions += 1
            else:
                steps.append((wrapper % body, result(value)))
session("statement_ends", steps)

# The lines of the report, and what stays as it was: without a ";" a brace
# consequent followed by an operator is an operand.
session("statement_ends_examples", [
    ("var v[2] := {3, 4}; -v[1] + 10", result(-4 + 10)),
    ("var v[2] := {3, 4}; var w[2] := {5, 6}; -w[0]", result(-5)),
    ("var v[2] := {1, 2}; -1", result(-1)),
    ("var v[2] := {3, 4}; +5", result(5)),
    ("var v[2] := {1, 2}; not(v[0])", result(0)),
    ("if (1) { var v[2] := {1, 2}; -v[1] }", result(-2)),
    *define("g(n) { if (n) { var v[2] := {1, 2}; -v[1] } }", echo(0, "g", ["n"])),
    ("g(1)", result(-2)),
    ("var x := 1; if (x > 0) 5; -7", result(-7)),
    ("var x := 1; if (x > 0) 5; else 6; -7", result(-7)),
    ("var x := 0; if (x > 0) 5; else 6; +7", result(7)),
    ("~{var r := 0; if (1 > 0) r := 5; r}", result(5)),
    ("var r := 0; if (1 > 0) r := 5; r", result(5)),
    *define("h(n) { var r := 0; if (n > 0) r := 5; r }", echo(1, "h", ["n"])),
    ("h(1) + h(-1)", result(5 + 0)),
    *define("twice(x) { if (x > 0) return [x * 2]; 7 }", echo(2, "twice", ["x"])),
    ("twice(3) + twice(-3)", result(6 + 7)),
    # 10 + (1 + 10) + (2 + 10)
    ("var t := 0; for (var i := 0; i < 3; i += 1) { if (i > 0) t += i; t += 10 }; t", result(33)),
    ("var x := 1; if (x > 0) { 5 } -7", result(5 - 7)),
    # A second ";" after a statement that ended itself still leads to the
    # "else" of the outer if.
    ("if (0) if (1) 5; ; else 6; +7", result(7)),
    ("if (0) if (1) 5; ; else 6", result(6)),
])
