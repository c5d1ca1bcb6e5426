#!/usr/bin/python3
"""Sessions of the vectors: definitions and initialisers, indexing,
assignment and swap, element-wise operations, reductions and conditionals.
Expected values are computed here: integers by hand, the rest exactly with
Fraction rounded to the binary precision in use (value_oracle)."""
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from value_oracle import mp_fraction, round_to_bits

import mpmath


def rounded(q, bits=1024):
    return round_to_bits(Fraction(q), bits)


def nth_at(text, fragment, occurrence=1):
    """The position of the n-th occurrence of fragment in text."""
    pos = -1
    for _ in range(occurrence):
        pos = text.index(fragment, pos + 1)
    return pos


def syntax(text, diagnostic, fragment, occurrence=1):
    return table(text, [(diagnostic, nth_at(text, fragment, occurrence), SYN)])


def parser_error(text, diagnostic):
    return table(text, [(diagnostic, None, PAR)])


def end_of(text):
    return len(text)


# [1 : 0.1]: the running value starts at 1 and takes 0.1 three times, each
# sum rounded to 1024 bits.
tenth = rounded(Fraction(1, 10))
iota = Fraction(1)
for _ in range(3):
    iota = rounded(iota + tenth)
IOTA3 = vt(iota, 1024)
assert IOTA3 == "1.3" + "0" * 307 + "7"

SEVEN_THIRDS = vt(Fraction(7, 3), 1024)
assert SEVEN_THIRDS.endswith("3326")

session("vectors_definitions", [
    ("var v[4] := {1, 2, 3, 4}; var w[4] := [10 : 10]; v := v * 2 + w; sum(v)", result(120)),
    ("var v[5]; v[]", result(5)),
    ("var v[3] := {1, 2}; v[0] + 10*v[1] + 100*v[2]", result(21)),
    # The token check refuses a "," right before "}" before any parsing.
    ("var v[3] := {1, 2,}; v[2] - 3", table("var v[3] := {1, 2,}; v[2] - 3", [
        ("ERR007 - Invalid token sequence: ',' and '}'", nth_at("var v[3] := {1, 2,}; v[2] - 3", ",}"), TOK)])),
    ("var v[3] := {}; sum(v) + 1", result(1)),
    ("var v[4] := [1 : 0.1]; v[3]", result(IOTA3)),
    ("var v[4] := [1 : 2]; v[3]", result(7)),
    ("var v[3] := [7]; mul(v)", result(343)),
    ("var v[3] := [0]; sum(v) + 2", result(2)),
    ("var x := 2; var v[3] := [x += 1]; v[0] + 10 * v[2]", result(53)),
    ("var x := 1; var v[3] := [x : x]; x := 5; v[2]", result(3)),
    ("var v[3] := {1, 2, 3}; var w[3] := v; sum(w)", result(6)),
    ("var v[2] := null; v[1] + 4", result(4)),
    ("var s := 0; for (var i := 0; i < 3; i += 1) { var v[2] := {i, 1}; s += v[0] + v[1]; }; s", result(6)),
    # Each block takes the storage of the one before up again.
    ("var s := 0; ~{ var v[2] := {1, 2}; s += v[0]; }; ~{ var v[2] := null; s += v[1]; }; "
     "~{ var v[2] := null; s += v[0]; }; s", result(4)),
    ("var v[2] := {1,2,3}", table("var v[2] := {1,2,3}", [
        ("ERR170 - Initialiser list larger than the number of elements in the vector: 'v'",
         end_of("var v[2] := {1,2,3}"), SYN)])),
    ("var v[0]", syntax("var v[0]", "ERR158 - Invalid vector size. Must be an integer in the range "
                        "[0,2000000000], size: 0", "]")),
    ("var v[2.5]", syntax("var v[2.5]", "ERR158 - Invalid vector size. Must be an integer in the range "
                          "[0,2000000000], size: 2", "]")),
    ("var v[-1]", syntax("var v[-1]", "ERR158 - Invalid vector size. Must be an integer in the range "
                         "[0,2000000000], size: -1", "]")),
    ("var n := 3; var v[n]", syntax("var n := 3; var v[n]",
                                    "ERR157 - Expected a constant literal number as size of vector 'v'", "]")),
    ("var v[2000000000]", syntax("var v[2000000000]", "ERR158 - Vector 'v' of 2000000000 elements exceeds the "
                                 "storage limit of 1073741824 bytes", "]")),
    ("1+1", result(2)),
    ("var v[3] := 5", syntax("var v[3] := 5", "ERR166 - Expected '{' as part of vector initialiser list", "5")),
    ("var v[3] := {1 2}", table("var v[3] := {1 2}",
                                [("ERR007 - Invalid token sequence: '1' and '2'", nth_at("var v[3] := {1 2}", "1"), TOK)])),
])

session("vectors_indexing", [
    ("var v[5] := [10 : 1]; var i := 2.7; v[i]", result(12)),
    ("var v[5] := [10 : 1]; var i := -3; v[i]", result(10)),
    ("var v[5] := [10 : 1]; var i := 0/0; v[i]", result(10)),
    ("var v[5] := [10 : 1]; var i := 5; v[i]", result("nan")),
    ("var v[5] := [10 : 1]; var i := 5; v[i] := 1; sum(v)", result(60)),
    ("var v[5] := [10 : 1]; var i := 7; v[i] += 1; sum(v)", result(60)),
    ("var v[5] := [10 : 1]; var i := 9; var x := 3; swap(v[i], x); x + sum(v)", result(63)),
    ("var v[5] := [10 : 1]; var i := 1; var x := 3; swap(v[i], x); x + 100 * v[1]", result(311)),
    ("var v[3] := {1, 2, 3}; var x := 7; swap(v[0], x); x + 10 * v[0]", result(71)),
    ("var v[3] := {1, 2, 3}; var i := 2; (v + 1)[i] + (v * 10)[0]", result(14)),
    ("var v[3] := {1, 2, 3}; (v)[2]", result(3)),
    ("var v[3] := {4, 5, 6}; var x := 0; x := v; x", result(4)),
    ("var v[3] := {4, 5, 6}; v & 1", result(1)),
    ("var v[3] := {4, 5, 6}; not_equal(v, 4)", result(0)),
    ("var v[3] := {4, 5, 6}; v", result(4)),
    ("var s := 0; if (1) { var v[2] := {1, 2}; s += v[0]; }; if (1) { var v[3] := {5, 6, 7}; s += v[0]; }; s",
     result(6)),
    ("var v[3] := {1, 2, 3}; var w[3] := {4, 5, 6}; var i := 0; (v + w)[i] * 10 + v[i]", result(51)),
])

session("vectors_assignment", [
    ("var a[5] := {1,2,3,4,5}; var b[3] := {7,8,9}; a := b; sum(a)", result(33)),
    ("var v[3] := {-7,7,8}; v %= 3; v[0] + 10*v[1] + 100*v[2]", result(209)),
    ("var a[3] := {1,2,3}; var b[5] := {4,5,6,7,8}; a <=> b; sum(b)", result(21)),
    ("var a[3] := {1,2,3}; var b[5] := {4,5,6,7,8}; a <=> b", result(1)),
    ("var v[3] := {1,2,3}; var w[3] := {4,5,6}; sum((v := w) + 1) + 100 * sum(v)", result(1518)),
    ("var a[2]; var b[4] := {1,2,3,4}; var c[4] := [10]; a := b + c; sum(a)", result(23)),
    ("var a[3]; var b[3]; var c[3] := {1,2,3}; a := (b := c); sum(a)", result(6)),
    ("var a[3]; var b[3] := {1,2,3}; var c[3] := [1]; a := (b += c); sum(a) + 10 * sum(b)", result(99)),
    ("var v[3] := {1,2,3}; v := 4; sum(v)", result(12)),
    ("var v[3] := {1,2,3}; v *= 2; v -= 1; sum(v)", result(9)),
    ("var v[3] := {1,2,3}; var w[3] := {1,1,2}; v /= w; sum(v)", result("4.5")),
    ("var v[3] := {1,2,3}; v := v; sum(v)", result(6)),
    # A conditional's count is what it chose: three elements of w here.
    ("var v[5] := [1]; var w[3] := [10]; var u[5] := [100]; var c := 1; v += (c ? w : u); sum(v)", result(35)),
    ("var v[3] := {1,2,3}; var i := 1; v[i] := 9; v[i] -= 1; v[1]", result(8)),
    ("var v[3] := {1,2,3}; v[2] := 9; v[2] *= 2; sum(v)", result(21)),
    ("var v[3] := {1,2,3}; var w[3]; var i := 0; w[i] := 5; v <=> w; sum(w) + 10 * sum(v)", result(56)),
    ("var v[3]; v[] := 1", syntax("var v[3]; v[] := 1", "ERR266 - Cannot assign value to const variable", ":=")),
    ("var v[3]; (v + 1)[0] := 2", parser_error("var v[3]; (v + 1)[0] := 2",
                                                "ERR273 - Failed to synthesize node: NodeType")),
    ("var v[3]; (v + 1)[0] += 2", syntax("var v[3]; (v + 1)[0] += 2",
                                          "ERR268 - Invalid branches for assignment operator '+='", "+=")),
    ("var v[3]; var x := 1; swap(v[], x)", syntax("var v[3]; var x := 1; swap(v[], x)",
        "ERR200 - First parameter to swap is an invalid vector element: 'v'", ",")),
    ("var x := 1; var y := 2; swap(x[0], y)", table("var x := 1; var y := 2; swap(x[0], y)", [
        ("ERR123 - Symbol 'x not a vector", nth_at("var x := 1; var y := 2; swap(x[0], y)", "x["), SYN),
        ("ERR200 - First parameter to swap is an invalid vector element: 'x'",
         nth_at("var x := 1; var y := 2; swap(x[0], y)", "x["), SYN)])),
])

# The sum of 17 elements adds x0 and x16 into the first of sixteen
# accumulators and combines them by a fixed tree: 1 + q + q + q rounds to 1
# (q is a quarter of the last place of 1), the other groups keep 4q each.
q_list = ", ".join(["q"] * 15)

session("vectors_operations", [
    ("var q := 2^(-1025); var v[17] := {1, %s, 0}; (sum(v) - 1) * 2^1023" % q_list, result(3)),
    ("var q := 2^(-1025); var v[16] := {1, %s}; (sum(v) - 1) * 2^1023" % q_list, result(0)),
    ("var v[3] := {1,2,4}; avg(v)", result(SEVEN_THIRDS)),
    ("var v[3] := {-1,2,-3}; sum(abs(v)) + 10 * sum(v < 0) + 100 * sum(v ^ 2)", result(1426)),
    ("var v[3] := {3,1,2}; min(v) + 10 * max(v) + 100 * mul(v)", result(631)),
    ("var v[3] := {1,2,3}; var w[5] := {4,5,6,7,8}; var c := 1; mul(c ? v : w)", result(6)),
    ("var v[3] := {1,2,3}; var w[5] := {4,5,6,7,8}; var c := 1; avg(c ? v : w)", result(2)),
    ("var v[3] := {1,2,3}; var w[5] := {4,5,6,7,8}; var c := 0; sum(c ? v : w)", result(30)),
    ("var v[3] := {1,2,3}; var w[5] := {4,5,6,7,8}; var c := 0; sum((c ? v : w) * 2)", result(60)),
    ("var v[3] := {1,2,3}; var w[3] := {4,5,6}; var c := 0; if (c) v; else w", result(4)),
    ("var v[3] := {1,2,3}; sum(-v) + 10 * sum(2 - v) + 100 * sum(v - 2)", result(-6)),
    ("var v[3] := {1,2,3}; sum(12 / v) + 100 * sum(7 % v)", result(222)),
    ("var v[3] := {1,2,3}; var w[3] := {3,2,1}; sum(v == w) + 10 * sum(v > w) + 100 * sum(v and (w - 1))",
     result(211)),
    ("var v[3] := {1,2,3}; var w[3] := {3,2,1}; sum(equal(v, w)) + 10 * sum(1 < v) + 100 * sum(v xor 0)",
     result(321)),
    ("var v[3] := {1,2,3}; sum(abs(sin(v)) >= 0) + sum(floor(v / 2))", result(5)),
    # With an infinite operand the tolerant equality is exact.
    ("var v[3] := {inf, 2, -inf}; sum(equal(v, inf)) + 10 * sum(equal(inf, v)) + 100 * sum(equal(v, v))",
     result(311)),
    ("var v[3]; 2 ^ v", syntax("var v[3]; 2 ^ v", "ERR016 - General parsing error at token: '^'", "^")),
])

# Each root rounded to 1024 bits, then their sum.
mpmath.mp.prec = 1224
_sum_sqrt = rounded(rounded(mp_fraction(mpmath.sqrt(mpmath.mpf(1) / 2))) + rounded(mp_fraction(mpmath.sqrt(2))))

session("vectors_functions", [
    ("var v[2] := {0.5, 2}; sum(sqrt(v))", result(vt(_sum_sqrt, 1024))),
])

_y = rounded(2 + rounded(Fraction(1, 3)), 53)
session("vectors_precision", [
    ("$enable_cache", ""),
    ("$enable_usr", ""),
    ("$set_mpfr_prec 53", ""),
    ("y := 2", result(2)),
    ("$set_mpfr_prec 1024", ""),
    ("var v[1] := {y}; v += 1/3; v[0]", result(vt(_y, 53))),
    ("var v[1] := {y}; var i := 0; v[i] += 1/3; v[0]", result(SEVEN_THIRDS)),
    ("k := 0", result(0)),
    ("var v[3]; v[k += 1] := 7; k", result(1)),
])
assert vt(_y, 53) == "2.3333333333333335"

session("vectors_errors", [
    ("var v[5]; v[5]", table("var v[5]; v[5]", [("ERR124 - Index of 5 out of range for vector 'v' of size 5", 14, SYN)])),
    ("var v[3]; v[4294967297]", table("var v[3]; v[4294967297]", [
        ("ERR124 - Index of 4294967297 out of range for vector 'v' of size 3", end_of("var v[3]; v[4294967297]"),
         SYN)])),
    ("var v[3]; v[-1]", table("var v[3]; v[-1]", [
        ("ERR124 - Index of -1 out of range for vector 'v' of size 3", end_of("var v[3]; v[-1]"), SYN)])),
    ("var v[3]; v[0/0]", parser_error("var v[3]; v[0/0]",
                                      "ERR261 - Index of nan out of range for vector 'v' of size 3")),
    ("var v[3]; v[1/0]", parser_error("var v[3]; v[1/0]",
                                      "ERR261 - Index of inf out of range for vector 'v' of size 3")),
    ("var v[3]; (v + 1)[3]", table("var v[3]; (v + 1)[3]", [
        ("ERR124 - Index of 3 out of range for vector 'neo-vector' of size 3", end_of("var v[3]; (v + 1)[3]"),
         SYN)])),
    ("var v[3]; v[1:2]", syntax("var v[3]; v[1:2]", "ERR122 - Expected ']' for index of vector: 'v'", ":")),
    ("var v[3]; var w[3]; v := w", result(0)),
])

session("vectors_dump", [
    ("$enable_symbol_dump", ""),
    ("var v[2] := {1, 2}; v[1]", result(2) + "------ Symbols ------\n[00] LocalVec  v\n" + "-" * 21 + "\n"),
])

# Storage that passes the cap but cannot be had under the limit.
session("vectors_out_of_memory", [
    ("var v[6000000]; v[0]", "\nERROR - Out of memory\n"),
    ("1+1", result(2)),
], directory=UNSAN)
write(os.path.join(UNSAN, "vectors_out_of_memory.limit"), "256\n")
