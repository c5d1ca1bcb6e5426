#!/usr/bin/python3
"""Sessions of values made in storage kept by the nodes: compound
assignments whose value recurses into the same function body, loops whose
body is a compound assignment of a template node, and a function compiled at
one precision run on values of another. Values are worked out here, each
step rounded to its precision."""
import sys

sys.dont_write_bytecode = True
from fractions import Fraction as F

from session_tools import *  # noqa: F401,F403
from value_oracle import round_to_bits


def r(q, bits):
    return round_to_bits(F(q), bits)


def doubled_sums(n):
    """g(n) = 2 * (g(n - 1) + n), g(0) = 0."""
    g = 0
    for k in range(1, n + 1):
        g = 2 * (g + k)
    return g


def reciprocal_squares(n, bits):
    s = F(0)
    for i in range(1, n + 1):
        s = r(s + r(F(1, i * i), bits), bits)
    return s


def doubled_plus(n):
    """p(n) = 2 p(n - 1) + 3 n, p(0) = 1."""
    p = 1
    for k in range(1, n + 1):
        p = 2 * p + 3 * k
    return p


def looped_calls(n):
    """w(n) = 1 + (2 w(n - 1) + 0) + (2 w(n - 1) + 3), w(0) = 1."""
    w = 1
    for _ in range(n):
        w = 1 + 4 * w + 3
    return w


THIRD_53 = r(F(1, 3), 53)

session("evaluation_storage", [
    # The value of a compound assignment recurses into the body that holds
    # it: every call has its own value, also through a nested assignment.
    *define("tri(n) { var t := 0; if (n > 0) { t += tri(n - 1) + n }; t }", echo(0, "tri", ["n"])),
    ("tri(100)", result(5050)),
    *define("g(n) { var s := 0; var t := 0; if (n > 0) { s += (t += g(n - 1) + n) * 2 }; s }",
            echo(1, "g", ["n"])),
    ("g(10)", result(doubled_sums(10))),
    # A template node of plain operands in a body that recurses after it,
    # one whose operand is the recursive call, and a loop of such calls.
    *define("h(n) { var s := 0; var y := 0.5; if (n > 0) { s += (n * 2) + (y * 3); s += h(n - 1) }; s }",
            echo(2, "h", ["n"])),
    ("h(50)", result(vt(sum(F(2 * k) + F(3, 2) for k in range(1, 51)), 1024))),
    *define("p(n) { var r := 1; if (n > 0) { r := (p(n - 1) * 2) + (n * 3) }; r }", echo(3, "p", ["n"])),
    ("p(30)", result(doubled_plus(30))),
    *define("w(n) { var s := 1; if (n > 0) { for (var i := 0; i < 2; i += 1) { s += (w(n - 1) * 2) + (i * 3) } }; s }",
            echo(4, "w", ["n"])),
    ("w(8)", result(looped_calls(8))),
    # A loop's value is its last body value, here a compound assignment of
    # one four-operand template node.
    ("var s := 0; var y := 0.5; for (var i := 1; i <= 10; i += 1) { s += (i * 2) + (y * 3) }",
     result(vt(sum(F(2 * i) + F(3, 2) for i in range(1, 11)), 1024))),
    # Compiled at 1024 bits, run on a 53-bit third and then a 1024-bit one:
    # the kept storage follows the precisions of each run.
    *define("f(a) { var s := 0; for (var i := 0; i < 3; i += 1) { s += (a * 2) + (i * 3) }; s }",
            echo(5, "f", ["a"])),
    ("$set_mpfr_prec 53", ""),
    ("f(1/3)", result(vt(6 * THIRD_53 + 9, 1024))),
    ("var s := 0; for (var i := 1; i <= 5; i += 1) { s += 1 / (i * i) }; s",
     result(vt(reciprocal_squares(5, 53), 53))),
    ("$set_mpfr_prec 1024", ""),
    ("f(1/3)", result(vt(6 * r(F(1, 3), 1024) + 9, 1024))),
    ("var s := 0; for (var i := 1; i <= 5; i += 1) { s += 1 / (i * i) }; s",
     result(vt(reciprocal_squares(5, 1024), 1024))),
])
assert doubled_sums(10) == 4072
