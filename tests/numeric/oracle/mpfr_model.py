"""A model of MPFR values for computing expected results independently.

A value is (kind, precision, sign, exact dyadic value). Every operation takes
its inputs as exact and rounds once to nearest, ties to even, at the precision
it is asked for, the way one MPFR call does. Basic arithmetic is done exactly
in rationals and then rounded; transcendental functions are evaluated by
mpmath with guard bits and rounded once, and two guard levels must agree
before a result is accepted, so a hard-to-round case stops the generator
instead of producing a wrong expectation.

mpmath has no signed zero, infinities with MPFR's sign rules or NaN with a
precision, so the special values are handled here explicitly.
"""

from fractions import Fraction
import math

import mpmath
from mpmath import libmp

NUM, ZERO, INF, NAN = "num", "zero", "inf", "nan"


class HardToRound(Exception):
    pass


class Real:
    __slots__ = ("kind", "prec", "neg", "q", "label")

    def __init__(self, kind, prec, neg=False, q=None):
        assert prec >= 1
        self.kind, self.prec, self.neg, self.q = kind, prec, neg, q
        self.label = None  # how a test input was written, for failure messages
        if kind == NUM:
            assert q != 0 and (q < 0) == neg
            assert round_fraction(q, prec) == q, "value not representable at its precision"

    def __eq__(self, other):
        # Same value, same precision, same sign of zero (NaNs equal each other).
        if self.kind != other.kind or self.prec != other.prec:
            return False
        if self.kind == NAN:
            return True
        if self.kind in (ZERO, INF):
            return self.neg == other.neg
        return self.q == other.q

    def __repr__(self):
        return "Real(%s, %d)" % (text(self), self.prec)

    def key(self):
        # An exact comparison key; NaN has none.
        assert self.kind != NAN
        if self.kind == ZERO:
            return Fraction(0)
        if self.kind == INF:
            return -math.inf if self.neg else math.inf
        return self.q

    def mpf(self):
        if self.kind == ZERO:
            return mpmath.mpf(0)
        assert self.kind == NUM
        return to_mpf(self.q)


def to_mpf(q):
    # Exact: q is dyadic.
    num, den = q.numerator, q.denominator
    assert den & (den - 1) == 0
    return mpmath.mpf(libmp.from_man_exp(num, -(den.bit_length() - 1)))


def from_mpf_tuple(t):
    sign, man, exp, _ = t
    q = Fraction(man) * (Fraction(2) ** exp)
    return -q if sign else q


def round_fraction(q, prec):
    """q rounded to nearest (ties to even) with prec significant bits."""
    if q == 0:
        return Fraction(0)
    t = libmp.from_rational(q.numerator, q.denominator, prec, "n")
    return from_mpf_tuple(t)


def nan(prec):
    return Real(NAN, prec)


def inf(prec, neg=False):
    return Real(INF, prec, neg)


def zero(prec, neg=False):
    return Real(ZERO, prec, neg)


def exact(q, prec, neg_zero=False):
    """The rational q rounded at prec; a zero result takes the sign given."""
    q = Fraction(q)
    if q == 0:
        return zero(prec, neg_zero)
    r = round_fraction(q, prec)
    return Real(NUM, prec, r < 0, r)


def real(value, prec):
    """A constant as MPFR's set functions make it: the exact value, rounded once."""
    if isinstance(value, Real):
        return set_prec_copy(value, prec)
    if isinstance(value, str):
        low = value.lower()
        if low == "nan":
            return nan(prec)
        if low in ("inf", "+inf", "-inf"):
            return inf(prec, low.startswith("-"))
        if low in ("-0", "-0.0"):
            return zero(prec, True)
        return exact(Fraction(value), prec)
    if isinstance(value, float):
        if math.isnan(value):
            return nan(prec)
        if math.isinf(value):
            return inf(prec, value < 0)
        return exact(Fraction(value), prec, math.copysign(1.0, value) < 0)
    return exact(Fraction(value), prec)


def set_prec_copy(x, prec):
    # mpfr_set into a value of another precision: one rounding.
    if x.kind == NUM:
        return exact(x.q, prec)
    return Real(x.kind, prec, x.neg)


def copy(x):
    return Real(x.kind, x.prec, x.neg, x.q)


def text(x):
    if x.kind == NAN:
        return "nan"
    if x.kind == INF:
        return "-inf" if x.neg else "inf"
    if x.kind == ZERO:
        return "-0" if x.neg else "0"
    q = abs(x.q)
    den_bits = q.denominator.bit_length() - 1
    man, exp = q.numerator, -den_bits
    while man % 2 == 0:
        man //= 2
        exp += 1
    return "%s0x%xp%d" % ("-" if x.neg else "", man, exp)


# ---- arithmetic, one rounding each, at the larger precision unless told ----

def _prec(a, b, prec):
    return prec if prec is not None else max(a.prec, b.prec)


def neg(x):
    return Real(x.kind, x.prec, not x.neg if x.kind != NAN else False, -x.q if x.kind == NUM else None)


def fabs(x):
    return Real(x.kind, x.prec, False, abs(x.q) if x.kind == NUM else None)


def add(a, b, prec=None):
    p = _prec(a, b, prec)
    if a.kind == NAN or b.kind == NAN:
        return nan(p)
    if a.kind == INF or b.kind == INF:
        if a.kind == INF and b.kind == INF and a.neg != b.neg:
            return nan(p)
        return inf(p, a.neg if a.kind == INF else b.neg)
    if a.kind == ZERO and b.kind == ZERO:
        return zero(p, a.neg and b.neg)
    # An exact zero sum is +0 when rounding to nearest.
    return exact(a.key() + b.key(), p)


def sub(a, b, prec=None):
    return add(a, neg(b), prec)


def mul(a, b, prec=None):
    p = _prec(a, b, prec)
    if a.kind == NAN or b.kind == NAN:
        return nan(p)
    sign = a.neg != b.neg
    if (a.kind == INF and b.kind == ZERO) or (a.kind == ZERO and b.kind == INF):
        return nan(p)
    if a.kind == INF or b.kind == INF:
        return inf(p, sign)
    if a.kind == ZERO or b.kind == ZERO:
        return zero(p, sign)
    return exact(a.q * b.q, p)


def div(a, b, prec=None):
    p = _prec(a, b, prec)
    if a.kind == NAN or b.kind == NAN:
        return nan(p)
    sign = a.neg != b.neg
    if (a.kind == INF and b.kind == INF) or (a.kind == ZERO and b.kind == ZERO):
        return nan(p)
    if a.kind == INF or b.kind == ZERO:
        return inf(p, sign)
    if a.kind == ZERO or b.kind == INF:
        return zero(p, sign)
    return exact(a.q / b.q, p)


def fmod(a, b, prec=None):
    """x - n*y with n = x/y truncated; a zero result has the sign of x."""
    p = _prec(a, b, prec)
    if a.kind == NAN or b.kind == NAN or a.kind == INF or b.kind == ZERO:
        return nan(p)
    if a.kind == ZERO:
        return zero(p, a.neg)
    if b.kind == INF:
        return exact(a.q, p)
    n = int(a.q / b.q)  # int() truncates towards zero
    return exact(a.q - n * b.q, p, a.neg)


# ---- comparisons (false with a NaN operand) and truth ----

def less(a, b):
    return a.kind != NAN and b.kind != NAN and a.key() < b.key()


def less_equal(a, b):
    return a.kind != NAN and b.kind != NAN and a.key() <= b.key()


def equal_exactly(a, b):
    return a.kind != NAN and b.kind != NAN and a.key() == b.key()


def is_zero(x):
    return x.kind == ZERO


def truth(b, dp):
    return exact(1 if b else 0, dp)


# ---- rounding to integers: exact, zero results keep the sign of x ----

def _integral(x, fn):
    if x.kind != NUM:
        return copy(x)
    return exact(fn(x.q), x.prec, x.neg)


def ceil(x):
    return _integral(x, math.ceil)


def floor(x):
    return _integral(x, math.floor)


def trunc(x):
    return _integral(x, math.trunc)


def round_away(x):
    def r(q):
        f = math.floor(abs(q) + Fraction(1, 2))
        return -f if q < 0 else f
    return _integral(x, r)


def frac(x):
    # An integer or an infinity has the fractional part zero, with x's sign.
    if x.kind == INF:
        return zero(x.prec, x.neg)
    if x.kind != NUM:
        return copy(x)
    return exact(x.q - math.trunc(x.q), x.prec, x.neg)


# ---- correctly rounded functions through mpmath ----

GUARDS = (64, 256)


def correctly_rounded(fn, prec, *args):
    """fn(*mpf args) evaluated with guard bits, rounded once to prec."""
    results = []
    for guard in GUARDS:
        with mpmath.workprec(prec + guard):
            v = fn(*[a.mpf() for a in args])
            v = mpmath.mpf(v)
        if not mpmath.isfinite(v):
            raise ValueError("mpmath gave %s; handle this case explicitly" % v)
        results.append(round_fraction(from_mpf_tuple(v._mpf_), prec) if v != 0 else Fraction(0))
    if results[0] != results[1]:
        raise HardToRound("%s%s at %d bits" % (getattr(fn, "__name__", fn), args, prec))
    if results[0] == 0:
        raise ValueError("zero result of a correctly rounded function; handle it explicitly")
    return Real(NUM, prec, results[0] < 0, results[0])


def const_pi(prec):
    return correctly_rounded(lambda: +mpmath.pi, prec)


def pow_(x, y, prec=None):
    """MPFR pow for the finite cases the tables use."""
    p = prec if prec is not None else x.prec
    if x.kind == NAN or y.kind == NAN:
        return nan(p)
    assert x.kind == NUM and y.kind in (NUM, ZERO), "special pow cases are tested in closed form"
    if y.kind == ZERO:
        return exact(1, p)
    integral_y = y.q.denominator == 1
    if x.q < 0 and not integral_y:
        return nan(p)
    if integral_y and abs(y.q) <= 64:
        return exact(x.q ** int(y.q), p)
    return correctly_rounded(mpmath.power, p, x, y)


def log(x, base_fn=mpmath.log):
    p = x.prec
    if x.kind == NAN or (x.kind == NUM and x.q < 0) or (x.kind == INF and x.neg):
        return nan(p)
    if x.kind == ZERO:
        return inf(p, True)
    if x.kind == INF:
        return inf(p)
    if x.q == 1:
        return zero(p)
    return correctly_rounded(base_fn, p, x)


def log10(x):
    return log(x, mpmath.log10)


def log2(x):
    return log(x, lambda v: mpmath.log(v, 2))


def func(fn, x):
    """A function of one finite non-zero value, at that value's precision."""
    if x.kind == NAN:
        return nan(x.prec)
    assert x.kind == NUM, "special arguments are tested in closed form"
    return correctly_rounded(fn, x.prec, x)


def sqrt(x):
    assert x.kind == NUM and x.q > 0
    # Exact square roots stay exact; otherwise round once.
    return correctly_rounded(mpmath.sqrt, x.prec, x)


def atan2(y, x, prec=None):
    p = _prec(y, x, prec)
    assert y.kind in (NUM, ZERO) and x.kind in (NUM, ZERO) and not (y.neg and y.kind == ZERO)
    if y.kind == ZERO:
        return zero(p) if not x.neg else const_pi(p)
    return correctly_rounded(mpmath.atan2, p, y, x)


def hypot(x, y, prec=None):
    p = _prec(x, y, prec)
    s = x.key() ** 2 + y.key() ** 2
    if s == 0:
        return zero(p)
    t = Real(NUM, s.numerator.bit_length() + 1, False, s)
    return correctly_rounded(mpmath.sqrt, p, t)


def _exponent(q):
    # e with 2^e <= |q| < 2^(e+1); q is dyadic, so its denominator is a power of two.
    q = abs(q)
    return q.numerator.bit_length() - 1 - (q.denominator.bit_length() - 1)


def next_above(x):
    """The next value of x's precision towards plus infinity (x > 0)."""
    assert x.kind == NUM and x.q > 0
    return Real(NUM, x.prec, False, x.q + Fraction(2) ** (_exponent(x.q) - x.prec + 1))


def next_below(x):
    """The next value of x's precision towards zero (x > 0)."""
    assert x.kind == NUM and x.q > 0
    e = _exponent(x.q)
    step = Fraction(2) ** (e - x.prec + 1)
    if x.q == Fraction(2) ** e:
        step /= 2
    return Real(NUM, x.prec, False, x.q - step)
