#!/usr/bin/python3
"""Sessions of a constant-index element of a local vector, first read inside
one block and read again, negated, inside a later block: the later block
reuses the element of the first, which its block's end left inactive."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

X, U0 = 2, 3
DEFINITIONS = "var x := %d; var u[1] := {%d}; var r := 0;" % (X, U0)
# (second use, its value): products and differences with a negated element
# are rewritten around the element itself.
USES = [
    ("-u[0] * (x + 1)", -U0 * (X + 1)),
    ("-u[0] - 2 * x", -U0 - 2 * X),
    ("(x + 1) * -u[0]", (X + 1) * -U0),
]
# Block forms; each use sets r, so the line's value is r whatever value the
# form itself has.
BLOCKS = [
    "if (x > 0) { %s }",
    "if (x < 0) { 0 } else { %s }",
    "~{ %s }",
    "~{ ~{ %s } }",
    "for (var i := 0; i < 1; i += 1) { %s }",
    "var w := 0; while (w < 1) { w += 1; %s }",
    "repeat %s; until (x > 0)",
    "switch { case x > 0: { %s }; }",
    "[*] { case x > 0: { %s }; }",
]

# Every pair of forms, with the uses taken in turn.
steps = []
for i, first in enumerate(BLOCKS):
    for j, second in enumerate(BLOCKS):
        if "var w" in first and "var w" in second:
            second = second.replace("var w := 0;", "w := 0;")
        use, value = USES[(i + j) % len(USES)]
        line = "%s %s; %s; r" % (DEFINITIONS, first % "r := u[0]", second % ("r := " + use))
        steps.append((line, result(value)))
session("element_reuse_blocks", steps)

# The lines of the report, with a third block after the one that reuses the
# element, and the same statements as a function body.
steps = [
    ("var x := 2; var u[1] := {3}; if (x > 0) { u[0] }; if (x > 0) { -u[0] * (x + 1) }", result(-3 * 3)),
    ("var x := 2; var u[1] := {3}; ~{ u[0] }; ~{ -u[0] - 2 * x }", result(-3 - 4)),
    ("var x := 2; var u[1] := {3}; ~{ u[0] }; ~{ -u[0] - 2 * x }; ~{ -u[0] * x }", result(-3 * 2)),
    # Made at the top level after its block: an element of its own there.
    ("var x := 2; var u[2] := {3, 5}; ~{ u[1] }; -u[1] * x + ~{ -u[1] - x }", result(-5 * 2 + (-5 - 2))),
]
functions = [
    ("f(x) { var u[1] := {3}; ~{ u[0] }; ~{ -u[0] - 2 * x } }", "f(2)", -3 - 4),
    ("g(x) { var u[1] := {3}; if (x > 0) { u[0] }; if (x > 0) { -u[0] * (x + 1) } }", "g(2)", -3 * 3),
]
for index, (definition, call, value) in enumerate(functions):
    name = definition[:1]
    steps += define(definition, echo(index, name, ["x"]))
    steps.append((call, result(value)))
session("element_reuse_examples", steps)
