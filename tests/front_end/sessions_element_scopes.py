#!/usr/bin/python3
"""Sessions of constant-index elements of local vectors whose first use was
in a block that has ended, in the other operand of a binary operator or in
an enclosing block, and of vectors of one name in blocks one after another:
each line gives the value it has with every element written as its value."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

U0, U1 = 3, 5
steps = [
    # A block defining a local, then a negated element across an operator.
    ("var u[1] := {3}; ~{ var w := 1; w } + ~{ -u[0] }", result(1 - U0)),
    ("var x := 2; var u[2] := {3, 5}; ~{ u[0] }; ~{ var w := -u[0]; w } + ~{ -u[0] }", result(-U0 - U0)),
    ("var u[1] := {3}; switch { case ~{ var w := 1; w } + ~{ -u[0] } < 0 : 7; default: 8; }", result(7)),
    ("var u[2] := {3, 5}; ~{ var w := 2; w } * ~{ -u[1] } - ~{ ~{ u[1] }; -u[1] }", result(2 * -U1 + U1)),
    # An element reused in a nested block, then a new vector of the name.
    ("~{ var y[2]; y[0] }; ~{ ~{ var y[2]; y[0] }; var y[1]; y[0] }", result(0)),
    ("~{ var y[2] := {5, 6}; y[0] }; ~{ ~{ var y[2] := {1, 2}; y[0] }; var y[1] := {7}; y[0] }", result(7)),
    ("var x := 1; ~{ var y[2] := {5, 6}; y[1] }; ~{ if (x > 0) { var y[2] := {1, 2}; y[1] }; "
     "var y[3] := {7, 8, 9}; y[1] }", result(8)),
    ("~{ var y[3] := {5, 6, 4}; y[2] }; ~{ for (var i := 0; i < 1; i += 1) { var y[3] := {1, 2, 3}; y[2] }; "
     "var y[4] := {7, 8, 9, 10}; y[2] + y[3] }", result(9 + 10)),
]
functions = [
    ("f(x) { var u[1] := {3}; ~{ var w := x; w } + ~{ -u[0] } }", "f(1)", 1 - U0),
    ("g(x) { var u[1] := {3}; switch { case ~{ var w := x; w } + ~{ -u[0] } < 0 : 7; default: 8; } }", "g(5)", 8),
    ("h(x) { ~{ var y[2] := {5, 6}; y[0] }; ~{ ~{ var y[2] := {1, 2}; y[0] }; var y[1] := {7}; y[0] * x } }",
     "h(2)", 7 * 2),
]
for index, (definition, call, value) in enumerate(functions):
    name = definition[:1]
    steps += define(definition, echo(index, name, ["x"]))
    steps.append((call, result(value)))
session("element_scopes", steps)
