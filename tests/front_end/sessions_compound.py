#!/usr/bin/python3
"""Sessions of chains of two operators over variables and constants, each
compiled into one compound node. Values are worked out here from the form
the node computes: (a-b)-c as a-(b+c), (a/b)/c as a/(b*c), a/(b/c) as
(a*c)/b, and two constants around a variable merged first."""
from fractions import Fraction

from session_tools import *  # noqa: F401,F403
from value_oracle import round_to_bits

def r53(q):
    return round_to_bits(Fraction(q), 53)

session("compound_chains", [
    ("var a:=10; var b:=3; var c:=2; (a-b)-c", result(10 - (3 + 2))),
    ("var a:=10; var b:=4; var c:=2; (a-b)^c", result((10 - 4) ** 2)),
    ("var a:=10; var b:=4; var c:=2; a-b^c", result(10 - 4 ** 2)),
    ("var a:=17; var b:=5; var c:=3; (a%b)*c", result((17 % 5) * 3)),
    ("var a:=17; var b:=5; var c:=3; a%(b*c)", result(17 % (5 * 3))),
    ("var a:=1; var b:=2; var c:=5; (a<b)+c", result(1 + 5)),
    ("var x:=2; 2*(3^x)", result(2 * 3 ** 2)),
    ("var a:=1; var b:=2; var c:=3; var d:=5; (a+b)*(c-d)", result((1 + 2) * (3 - 5))),
    ("var x:=2; var y:=3; var z:=1; var w:=2; x+(y*(z<w))", result(2 + 3 * 1)),
    ("var s:=0; for (var i:=1; i<=3; i+=1) { s += (i+i)*i }; s", result(sum((i + i) * i for i in range(1, 4)))),
])

session("compound_strength_reduction", [
    ("var x:=10; (x-2)+5", result(10 + (5 - 2))),
    ("var x:=10; 2-(5-x)", result((2 - 5) + 10)),
    ("var x:=10; (x*2)-3", result(10 * 2 - 3)),
    ("var a:=1; var b:=2; var c:=-2; a/(b+c)", result("inf")),
    ("var a:=0; var b:=2; var c:=-2; a/(b+c)", result("nan")),
    ("var a:=-1; var b:=2; var c:=-2; a/(b+c)", result("-inf")),
    # (x^62)^0.5 keeps the sign x^62 lost: only integer exponents merge.
    ("var x:=-2; (x^62)^0.5", result(2 ** 31)),
    # x*0 is merged into one node, never folded away: inf * 0 is NaN.
    ("var x:=inf; (x*2)*0", result("nan")),
])

eps = Fraction(1, 2 ** 54)
session("compound_53_bits", [
    ("$set_mpfr_prec 53", ""),
    ("var a:=1; var b:=2^-54; var c:=2^-54; (a-b)-c", result(vt(r53(1 - r53(eps + eps)), 53))),
    ("var a:=1; var b:=5; var c:=7; (a/b)/c", result(vt(r53(Fraction(1, 35)), 53))),
    ("var a:=1; var b:=5; var c:=9; a/(b/c)", result(vt(r53(Fraction(9, 5)), 53))),
    ("var x:=1; (x+2^-53)+2^-53", result(vt(r53(1 + Fraction(2, 2 ** 53)), 53))),
    ("var x:=0.1; (x*3)/3", result(vt(r53(r53(Fraction(1, 10)) * 1), 53))),
    # The merge of the constants wins over the template: 2 - 2^-53 rounds to 2.
    ("var b:=2^-54; (2-b)-2^-53", result(vt(r53(r53(2 - Fraction(1, 2 ** 53)) - eps), 53))),
])
assert vt(r53(1 - r53(eps + eps)), 53) == "0.99999999999999989"

# A compile that fails after it built a compound node frees it.
broken = "var a:=1; var b:=2; (a+b)/b +"
session("compound_failed_compile", [
    (broken, table(broken, [("ERR239 - Premature end of expression[1]", len(broken), SYN)])),
    ("var a:=1; var b:=2; (a+b)/b", result(vt(Fraction(3, 2), 1024))),
])
