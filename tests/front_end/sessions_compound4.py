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

# Chains of three operators over four variables and constants, one node
# each. Strength reduction is on in the calculator: divisions share one, and
# two constants merge; the values below follow the formula built.
ABCD = "var a := 1; var b := 2; var c := 3; var d := 4; "
XY = "var x := 1; var y := 2; "
session("compound4_chains", [
    ("var a := 1; var b := 2; var c := 3; var d := 5; (a + b) * (c - d)", result((1 + 2) * (3 - 5))),
    (ABCD + "(a * b) + (c * d)", result(1 * 2 + 3 * 4)),
    (ABCD + "(2 * c) + (3 * d)", result(2 * 3 + 3 * 4)),
    (ABCD + "(c * 2) - (d / 4)", result(3 * 2 - F(4, 4))),
    (ABCD + "(a + b) * (d - 3)", result((1 + 2) * (4 - 3))),
    (ABCD + "(16 - a) / (b + c)", result(F(16 - 1, 2 + 3))),
    (ABCD + "(a / b) * (c / d)", result(vt(F(1 * 3, 2 * 4), 1024))),
    ("var a := 3; var b := 2; var c := 3; var d := 4; (a / b) / (c / d)", result(F(3 * 4, 2 * 3))),
    (XY + "(2 + x) + (3 + y)", result((2 + 3) + 1 + 2)),
    (XY + "(x - 2) - (y - 5)", result((5 - 2) + 1 - 2)),
    (XY + "(2 * x) + (2 * y)", result(2 * (1 + 2))),
    (XY + "(x / 4) * (y + 1)", result(vt(1 * F(1, 4) * (2 + 1), 1024))),
    (XY + "(x / 2) + (y / 2)", result(vt(F(1 + 2, 2), 1024))),
    # 0 is no factor to take out: inf * 0 stays NaN.
    ("var x := inf; var y := 2; (x * 0) + (y * 0)", result("nan")),
    ("var x := 2; var y := 3; var z := 7; var w := 4; (x ^ y) + (z % w)", result(2 ** 3 + 7 % 4)),
    ("var x := 1; var y := 5; var z := 2; var w := 3; x + (y * (z < w))", result(1 + 5 * 1)),
    ("var a := 2; var b := 3; var c := 1; 2 - ((a ^ b) + c)", result(2 - (2 ** 3 + 1))),
    ("var a := 7; var b := 3; var c := 2; ((a % b) * c) - 4", result((7 % 3) * 2 - 4)),
    ("var a := 1; var b := 0; var c := 1; var d := 4; (a and (b or c)) / d", result(vt(F(1, 4), 1024))),
])

session("compound4_rewrites_53_bits", [
    ("$set_mpfr_prec 53", ""),
    # (a/b)/(c/d) is computed as (a*d)/(b*c).
    ("var a := 1; var b := 3; var c := 1; var d := 5; (a / b) / (c / d)", result(vt(r(F(1 * 5, 3 * 1), 53), 53))),
    # (x/49)*(y+2) is computed as (x*(1/49))*(y+2).
    ("var x := 49; var y := 0; (x / 49) * (y + 2)", result(vt(r(r(49 * r(F(1, 49), 53), 53) * 2, 53), 53))),
])
assert vt(r(F(5, 3), 53), 53) == "1.6666666666666667"
# The chain as written would round twice more: (1/3)/(1/5) gives ...665.
assert vt(r(r(F(1, 3), 53) / r(F(1, 5), 53), 53), 53) == "1.6666666666666665"
assert vt(r(r(49 * r(F(1, 49), 53), 53) * 2, 53), 53) == "1.9999999999999998"
