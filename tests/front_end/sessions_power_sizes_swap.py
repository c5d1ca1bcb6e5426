#!/usr/bin/python3
"""Sessions of integer powers at a precision of a few bits, of merged
powers whose exponents' product needs more bits than the constants have,
of vector sizes at such precisions, and of strings read after a swap or a
failed assignment. Values are exact rationals rounded to the precision in
use (value_oracle) or worked out by hand."""
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from value_oracle import round_to_bits

ZERO = result(0)


def power_text(base, exponent_text, bits):
    """base ^ exponent, the exponent a literal read at bits (a leading '-'
    negates the rounded literal), the power correctly rounded."""
    negative = exponent_text.startswith("-")
    e = int(round_to_bits(Fraction(int(exponent_text.lstrip("-"))), bits))
    q = Fraction(base) ** (-e if negative else e)
    return vt(round_to_bits(q, bits), bits)


# Near 60 a literal of 2 or 3 bits is 64, past the last fixed chain: each
# form is powered in full, over a variable, a string size and a branch.
forms = ["var x := 3; x ^ %s", "var s := 'abc'; s[] ^ %s", "var x := 2; (x + 1) ^ %s"]
steps = []
for bits in (3, 2):
    steps.append(("$set_mpfr_prec %d" % bits, ""))
    for exponent in ("60", "62", "64", "-61"):
        for form in forms:
            steps.append((form % exponent, result(power_text(3, exponent, bits))))
steps.append(("1+1", result(2)))
session("power_exponents_few_bits", steps)
assert power_text(3, "64", 3) == "3.2e+30" and power_text(3, "60", 3) == power_text(3, "64", 3)

# (x^c0)^c1 with c0 * c1 odd and wider than the constants: merged or not,
# the sign of a negative base stays. 2^30 + 1 squared needs 61 bits, past
# 53; 2^512 + 1 squared needs 1025, past 1024.
wide = 2 ** 30 + 1
huge = "(2^512+1)"
merges = [
    ("var x := -1; (x^%d)^%d" % (wide, wide), -1),
    ("var x := -2; (x^%d)^%d" % (wide, wide), "-inf"),
    ("var x := 1; ((-x)^%d)^%d" % (wide, wide), -1),
    ("var x := -1; (x^61)^3", -1),
    ("var x := -2; (x^61)^3 == -(2^183)", 1),
    ("var x := -2; (x^62)^0.5", 2 ** 31),
]
steps = [("$set_mpfr_prec 53", "")] + [(line, result(v)) for line, v in merges]
steps += [("$set_mpfr_prec 1024", "")]
steps += [(line, result(v)) for line, v in [
    ("var x := -1; (x^%s)^%s" % (huge, huge), -1),
    ("var x := 1; ((-x)^%s)^%s" % (huge, huge), -1),
    ("var x := -1; ((x + 0)^%s)^%s" % (huge, huge), -1),
    ("var x := -3; (x^61)^3 == -(3^183)", 1),
]]
session("power_merges_exact", steps)
assert (wide * wide).bit_length() == 61 and ((2 ** 512 + 1) ** 2).bit_length() == 1025


def refused(text, size):
    return table(text, [("ERR158 - Invalid vector size. Must be an integer in the range [0,2000000000], size: %s"
                         % size, text.index("]"), SYN)])


def over_cap(text, n):
    return table(text, [("ERR158 - Vector 'v' of %d elements exceeds the storage limit of 1073741824 bytes" % n,
                         text.index("]"), SYN)])


# A size is read exactly whatever the working precision: 5, 7 and 2000000001
# are no powers of two, and 2.5 is no integer even where 2 bits round it to 2.
steps = []
for bits in (2, 1):
    steps += [
        ("$set_mpfr_prec %d" % bits, ""),
        ("var w[5]; println(w)", "0 0 0 0 0\n" + ZERO),
        ("var w[3]; println(w)", "0 0 0\n" + ZERO),
        ("var w[7] := {1}; println(w)", "1 0 0 0 0 0 0\n" + ZERO),
        ("var w[2 + 3]; println(w)", "0 0 0 0 0\n" + ZERO),
        ("var w[2.5]", refused("var w[2.5]", 2)),
        ("var w[0]", refused("var w[0]", 0)),
        ("var v[2000000001]", refused("var v[2000000001]", 2000000001)),
        ("var v[2000000000]", over_cap("var v[2000000000]", 2000000000)),
    ]
steps += [
    ("$set_mpfr_prec 2", ""),
    ("var w[7] := {1, 2, 3}; println(w)", "1 2 3 0 0 0 0\n" + ZERO),
    ("1+1", result(2)),
]
session("vectors_sizes_few_bits", steps)

# Both variables of a swap, and the target of an assignment whose source
# fails, read as their strings are now, whoever read them before.
S = "var s := 'ab'; var t := 'wxyz'; "
swaps = [
    "(s + ~{s <=> t; t}) == 'wxyzab'",
    "(t + ~{s <=> t; s}) == 'abwxyz'",
    "s == ~{s <=> t; 'wxyz'}",
    "(s + t[(s <=> t):9]) == 'wxyzab'",
    "(s + t[~{s := 'abcdef'; 0}:9]) == 'abcdefwxyz'",
    "s <=> t; (s := t[9:9]) == 'wxyz'",
    "s <=> t; (s + t) == 'wxyzab'",
]
session("strings_swap_ranges", [(S + line, result(1)) for line in swaps])
