"""Sessions of erf, erfc and ncdf at arguments where MPFR's own series all
but cancels (sqrt(3) and its multiples) from 1024 bits on: the values are
right and the session goes on."""
from fractions import Fraction

import mpmath

from session_tools import *  # noqa: F401,F403
from value_oracle import mp_fraction, round_to_bits


def rounded(fn, prec):
    """fn() computed by mpmath with extra bits, rounded once to prec."""
    mpmath.mp.prec = 2 * prec + 200
    return round_to_bits(mp_fraction(fn()), prec)


def mpf(q):
    return mpmath.mpf(q.numerator) / q.denominator


def values_at(prec):
    """erf(sqrt(3)), erfc(sqrt(3)), ncdf(sqrt(6)), each rounded at prec from
    its argument rounded at prec."""
    root3 = rounded(lambda: mpmath.sqrt(3), prec)
    erf = rounded(lambda: mpmath.erf(mpf(root3)), prec)
    erfc = rounded(lambda: mpmath.erfc(mpf(root3)), prec)
    # ncdf(x) = erfc(-x / sqrt 2) / 2, rounded once
    root6 = rounded(lambda: mpmath.sqrt(6), prec)
    ncdf = rounded(lambda: mpmath.erfc(-mpf(root6) / mpmath.sqrt(2)) / 2, prec)
    return erf, erfc, ncdf


steps = []
for prec in (1024, 2048, 4096):
    erf, erfc, ncdf = values_at(prec)
    steps += [
        ("$set_mpfr_prec %d" % prec, ""),
        ("erf(sqrt(3))", result(vt(erf, prec))),
        ("erfc(sqrt(3))", result(vt(erfc, prec))),
        ("ncdf(sqrt(6))", result(vt(ncdf, prec))),
        ("erf(-sqrt(3))", result(vt(-erf, prec))),
        # The vector form takes the same way; a folded constant too.
        ("var v[3] := {1, sqrt(3), 2}; var w[3] := {0}; w := erfc(v); w[1]", result(vt(erfc, prec))),
        ("var v[2] := {sqrt(3), sqrt(3)}; sum(erf(v)) == 2 * erf(sqrt(3))", result(1)),
        ("1 + 1", result(2)),
    ]
assert vt(values_at(1024)[0], 1024).startswith("0.98569412156457036047415")
assert vt(values_at(1024)[1], 1024).startswith("0.0143058784354296395258")
assert vt(values_at(1024)[2], 1024).startswith("0.99284706078228518023707")
session("erf_constants", steps)
