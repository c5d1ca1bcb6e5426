"""Sessions of the constants and functions whose digits must all be right:
e and pi at the working precision, ncdf, sinc, the degree functions, the
tolerant comparisons with infinities and NaN, and putint in full."""
import sys
from fractions import Fraction

import mpmath

from session_tools import *  # noqa: F401,F403
from value_oracle import mp_fraction, round_to_bits


def rounded(fn, prec, work=200):
    """fn() computed by mpmath with extra bits, rounded once to prec."""
    mpmath.mp.prec = prec + work
    return round_to_bits(mp_fraction(fn()), prec)


def mpf(q):
    return mpmath.mpf(q.numerator) / q.denominator


E = rounded(lambda: mpmath.e, 1024)
LOG_E = rounded(lambda: mpmath.log(mpf(E)), 1024)

# ncdf(x) = erfc(-x / sqrt 2) / 2, rounded once at x's precision.
NCDF1 = rounded(lambda: mpmath.erfc(-1 / mpmath.sqrt(2)) / 2, 1024)

# sinc(x) = sin(x) / x, both steps rounded.
_x = round_to_bits(Fraction(1, 10 ** 21), 1024)
_s = rounded(lambda: mpmath.sin(mpf(_x)), 1024)
SINC = round_to_bits(_s / _x, 1024)

# sin of pi rounded to 4096 bits is about pi minus that value: the working
# precision must cover the cancellation too.
_pi4096 = rounded(lambda: mpmath.pi, 4096)
SIN_PI_4096 = rounded(lambda: mpmath.sin(mpf(_pi4096)), 4096, work=4096 + 400)

assert vt(NCDF1, 1024).startswith("0.84134474606854294858")
assert vt(SINC, 1024).startswith("0.99999999999999999999999999999999999999999983333")
assert Fraction(-82, 10) < SIN_PI_4096 * 10 ** 1234 < Fraction(-81, 10)

session("numeric_constants", [
    ("log(e)", result(vt(LOG_E, 1024))),
    ("e - exp(1)", result(0)),
    ("ncdf(1)", result(vt(NCDF1, 1024))),
    ("sinc(1e-21)", result(vt(SINC, 1024))),
    ("abs(deg2rad(180) - pi) < 1e-300", result(1)),
    ("rad2deg(pi)", result(180)),
    ("$set_mpfr_prec 53", ""),
    ("e", result(e_text(53))),
    ("pi", result(pi_text(53))),
    ("$set_mpfr_prec 1024", ""),
    ("e", result(vt(E, 1024))),
])

# With the cache on, the kept pi and e follow the precision in place.
session("numeric_constants_cached", [
    ("1", result(1)),
    ("$enable_cache", ""),
    ("$set_mpfr_prec 4096", ""),
    ("sin(pi)", result(vt(SIN_PI_4096, 4096))),
    ("pi", result(pi_text(4096))),
    ("e", result(e_text(4096))),
    ("$set_mpfr_prec 1024", ""),
    ("pi", result(PI)),
    ("e", result(E1024)),
])

# A user variable named e is no constant and keeps its value.
session("numeric_constants_user_e", [
    ("$enable_cache", ""),
    ("$enable_usr", ""),
    ("e := 5", result(5)),
    ("$set_mpfr_prec 53", ""),
    ("e + pi", result(vt(5 + rounded(lambda: mpmath.pi, 53), 1024))),
])


# The tolerant comparisons: an infinite operand compares exactly, NaN is
# neither equal nor unequal.
def tolerant(x, y):
    if x is None or y is None:
        return None
    return x == y


INF, NAN = float("inf"), None
operands = [("inf", INF), ("-inf", -INF), ("0/0", NAN), ("2", 2.0), ("0", 0.0), ("5", 5.0)]
pairs = [("inf", "2"), ("-inf", "0"), ("inf", "-inf"), ("inf", "inf"), ("-inf", "-inf"),
         ("5", "inf"), ("0/0", "0/0"), ("inf", "0/0"), ("2", "0/0")]
values = dict(operands)
steps = []
for a, b in pairs:
    same = tolerant(values[a], values[b])
    steps.append(("equal(%s, %s)" % (a, b), result(1 if same is True else 0)))
    steps.append(("not_equal(%s, %s)" % (a, b), result(1 if same is False else 0)))
steps += [
    (" $f98(inf, 2, 100, 200)", result(200)),
    (" $f98(inf, inf, 100, 200)", result(100)),
    (" $f98(-inf, inf, 100, 200)", result(200)),
    (" $f98(0/0, 0/0, 100, 200)", result(200)),
]
session("numeric_tolerance_non_finite", steps)

# putint writes the integer part in full up to 100,000 digits.
sys.set_int_max_str_digits(200000)
full = 2 ** 332192
assert len(str(full)) == 100000 and len(str(2 * full)) == 100001
session("numeric_putint", [
    ("putint(1e30)", str(10 ** 30) + result(0)),
    ("putint(-2147483649)", "-2147483649" + result(0)),
    ("putint(-123456789012345678901234567890.75)", "-123456789012345678901234567890" + result(0)),
    ("putint(-0.5)", "0" + result(0)),
    ("putint(0/0)", "nan" + result(0)),
    ("putint(1/0)", "inf" + result(0)),
    ("putint(-1/0)", "-inf" + result(0)),
    ("putint(2^332192)", str(full) + result(0)),
    ("putint(-2^332193)", vt(-2 * full, 1024) + result(0)),
])
