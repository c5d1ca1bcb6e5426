#!/usr/bin/python3
"""Sessions of a variable or constant joined to a three-operand template
node, each folded into one four-operand template node. Values are worked
out here from the formula the node computes, each step rounded to the
working precision."""
from fractions import Fraction as F

from session_tools import *  # noqa: F401,F403
from value_oracle import round_to_bits

def r(q, bits):
    return round_to_bits(F(q), bits)

session("compound4_folding", [
    ("var x := 5; var y := 4; 2 + ((3 + x) / y)", result(2 + F(3 + 5, 4))),
    ("var a := 1; var b := 2; var c := 4; var d := 3; a + ((b + c) / d)", result(1 + F(2 + 4, 3))),
    ("var x := 3; var y := 4; x + ((2 + y) / 8)", result(vt(3 + F(2 + 4, 8), 1024))),
    ("var x := 3; var y := 4; ((2 - x) + y) * 4", result(((2 - 3) + 4) * 4)),
    ("var x := 5; ((2 + x) * 3) - 4", result((2 + 5) * 3 - 4)),
    ("var x := 5; var y := 2; ((x * y) / 4) - 3", result(vt(F(5 * 2, 4) - 3, 1024))),
    ("var x := 5; 2 + ((3 + x) / 4)", result(2 + F(3 + 5, 4))),
    ("var x := 0; var s := 0; for (var i := 0; i < 3; i += 1) { x := i * 4; s += 2 + ((3 + x) / 4) }; s",
     result(vt(sum(2 + F(3 + i * 4, 4) for i in range(3)), 1024))),
    # No template: % is no template operator, and t*((t+t)/t) no template.
    ("var x := 2; var y := 7; var z := 4; var w := 5; x + ((y % z) * w)", result(2 + (7 % 4) * 5)),
    ("var x := 3; var y := 4; x * ((2 + y) / 8)", result(vt(3 * F(2 + 4, 8), 1024))),
])

session("compound4_precision", [
    ("var a := 1; var b := 0; var c := 1; var d := 3; a + ((b + c) / d)",
     result(vt(r(1 + r(F(0 + 1, 3), 1024), 1024), 1024))),
    ("$set_mpfr_prec 53", ""),
    ("var x := 1; var y := 0; x + ((2 + y) / 3)", result(vt(r(1 + r(F(2, 3), 53), 53), 53))),
])
assert vt(r(1 + r(F(1, 3), 1024), 1024), 1024) == "1." + "3" * 308 + "7"
assert vt(r(1 + r(F(2, 3), 53), 53), 53) == "1.6666666666666665"
