#!/usr/bin/python3
"""Sessions of constant-index elements of local vectors whose first use was
in a block that has ended, in the other operand of a binary operator or in
an enclosing block, of vectors of one name in blocks one after another, and
of a vector defined again inside the scope of another of its name: each line
gives the value it has with every element written as its value."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

U0, U1 = 3, 5


def with_functions(name, steps, functions):
    """The session of steps, then each function of one parameter x defined
    and called: (definition, call, value)."""
    for index, (definition, call, value) in enumerate(functions):
        steps += define(definition, echo(index, definition[:1], ["x"]))
        steps.append((call, result(value)))
    session(name, steps)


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
with_functions("element_scopes", steps, functions)

# A block defines y again while the enclosing block's y is in scope, which it
# may when the first y it meets is of a block that has ended.
steps = [
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } }", result(7)),
    ("~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; -y[0] + ~{ var y[1] := {7}; -y[0] } }", result(-3 - 7)),
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ ~{ var y[2] := {7,8}; y[1] - y[0] } * y[2] } }",
     result((8 - 7) * 5)),
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } * 10 + y[0] }",
     result(7 * 10 + 3)),
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] }; "
     "~{ var y[2] := {9,10}; y[1] } }", result(10)),
    ("~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; y[0]; ~{ var y[1] := {7}; var z := 2; y[0] * z + y[0] } }",
     result(7 * 2 + 7)),
    ("~{ var y := 'ab' }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } }", result(7)),
    ("~{ var y := 1 }; ~{ var y[3] := {3,4,5}; y[2]; ~{ var y[2] := {7,8}; y[1] } + y[2] }", result(8 + 5)),
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y := 6; y } + y[1] }", result(6 + 4)),
    ("~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y := 'abcd'; y[] } + y[1] }", result(4 + 4)),
    ("var x := 1; ~{ var X[2] := {5,6}; X[1] }", result(6)),
]
functions = [
    ("f(x) { ~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] * x } } }",
     "f(2)", 7 * 2),
    ("g(x) { ~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; -y[0] + ~{ var y[1] := {7}; -y[0] * x } } }",
     "g(2)", -3 - 7 * 2),
    ("h(x) { ~{ var y := 'ab' }; ~{ var y[3] := {3,4,5}; y[0]; ~{ ~{ var y[2] := {7,8}; y[1] * x } } } }",
     "h(3)", 8 * 3),
]
with_functions("element_shadowing", steps, functions)
