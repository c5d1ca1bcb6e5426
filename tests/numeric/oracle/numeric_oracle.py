"""Expected results of the scalar numeric layer, computed independently.

Each formula is followed step by step as the operations are defined: every
step rounds once, to nearest, at the precision that step is given, using the
MPFR value model of mpfr_model.py. The inputs and expected results are
written exactly (hexadecimal significand and binary exponent, with their
precision) into C++ include files that the numeric tests compare bit for bit.

Usage: numeric_oracle.py OUTPUT_DIRECTORY
"""

from fractions import Fraction
import os
import sys

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpfr_model as m  # noqa: E402
from mpfr_model import real  # noqa: E402

# The tests run with the calculator's default precision; cases that need
# another one carry it.
DP = 1024

# The tolerance is fixed at first use, which in the tests happens at 1024 bits.
EPSILON = m.div(real(1.0, DP), real(1e20, DP))


def v(source, prec):
    """A test input: the exact value of source (a decimal, a fraction or a
    special name) rounded once at prec."""
    r = real(source, prec)
    r.label = "%s@%d" % (source, prec)
    return r


def rounded(fn, prec, label):
    r = m.correctly_rounded(fn, prec)
    r.label = "%s@%d" % (label, prec)
    return r


# ---------------------------------------------------------------- binary

def logn(x, n, dp):
    return m.div(m.log(x), m.log(n))


def root(x, n, dp):
    e = m.div(real(1, dp), n)
    return m.pow_(x, e)


def roundn(x, n, dp):
    ten = real(10, dp)
    f = m.floor(n)
    p = m.pow_(ten, f)
    s = m.mul(x, p)
    if m.less(x, real(0, dp)):
        c = m.ceil(m.sub(s, real(0.5, dp)))
    else:
        c = m.floor(m.add(s, real(0.5, dp)))
    return m.div(c, p)


def tolerant_distance(x, y, dp):
    one = real(1, dp)
    ax, ay = m.fabs(x), m.fabs(y)
    mx = ay if m.less(ax, ay) else ax
    largest = mx if m.less(one, mx) else one
    return m.fabs(m.sub(x, y)), m.mul(largest, EPSILON)


def tolerantly_equal(x, y, dp):
    """True, False, or None when either is NaN. An infinity compares exactly."""
    if x.kind == m.NAN or y.kind == m.NAN:
        return None
    if x.kind == m.INF or y.kind == m.INF:
        return m.equal_exactly(x, y)
    d, tol = tolerant_distance(x, y, dp)
    return m.less_equal(d, tol)


def equal(x, y, dp):
    return m.truth(tolerantly_equal(x, y, dp) is True, dp)


def nequal(x, y, dp):
    return m.truth(tolerantly_equal(x, y, dp) is False, dp)


def power_of_two(y, dp):
    return m.pow_(real(2.0, dp), y)


def shr(x, y, dp):
    r = m.div(real(1, dp), power_of_two(y, dp))
    return m.mul(x, r)


def shl(x, y, dp):
    return m.mul(x, power_of_two(y, dp))


def logic(fn):
    return lambda x, y, dp: m.truth(fn(not m.is_zero(x), not m.is_zero(y)), dp)


BINARY = {
    2: lambda x, y, dp: m.add(x, y),
    3: lambda x, y, dp: m.sub(x, y),
    4: lambda x, y, dp: m.mul(x, y),
    5: lambda x, y, dp: m.div(x, y),
    6: lambda x, y, dp: m.fmod(x, y),
    7: lambda x, y, dp: m.pow_(x, y),
    8: lambda x, y, dp: m.atan2(x, y),
    9: lambda x, y, dp: m.copy(y) if m.less(y, x) else m.copy(x),
    10: lambda x, y, dp: m.copy(y) if m.less(x, y) else m.copy(x),
    14: lambda x, y, dp: m.truth(m.less(x, y), dp),
    15: lambda x, y, dp: m.truth(m.less_equal(x, y), dp),
    16: lambda x, y, dp: m.truth(m.equal_exactly(x, y), dp),
    17: equal,
    18: lambda x, y, dp: m.truth(not m.equal_exactly(x, y), dp),
    19: nequal,
    20: lambda x, y, dp: m.truth(m.less_equal(y, x), dp),
    21: lambda x, y, dp: m.truth(m.less(y, x), dp),
    22: logic(lambda a, b: a and b),
    23: logic(lambda a, b: not (a and b)),
    24: logic(lambda a, b: a or b),
    25: logic(lambda a, b: not (a or b)),
    26: logic(lambda a, b: a != b),
    27: logic(lambda a, b: a == b),
    32: shr,
    33: shl,
    51: logn,
    55: roundn,
    56: root,
    74: lambda x, y, dp: m.hypot(x, y),
}


def binary_cases():
    third64, pi1024 = v("1/3", 64), rounded(lambda: +mpmath.pi, 1024, "pi")
    e200, seventh53 = rounded(lambda: -mpmath.e, 200, "-e"), v("1/7", 53)
    tiny128, huge256 = v("1.1e-300", 128), v("1e300", 256)
    arithmetic_pairs = [
        (third64, pi1024), (pi1024, third64), (e200, seventh53), (tiny128, huge256),
        (v("2.5", 2048), v("-1/3", 1024)), (v("0.1", 53), v("0.1", 53)),
        (v("-0", 53), v("-0", 64)), (v("-0", 53), v("0", 53)), (v("1", 53), v("0", 53)),
        (v("-1", 64), v("0", 53)), (v("0", 53), v("0", 53)), (v("inf", 53), v("-inf", 53)),
        (v("nan", 53), v("1", 1024)), (v("7", 53), v("inf", 53)),
    ]
    cases = []

    def add(code, pairs, dp=DP):
        for x, y in pairs:
            cases.append((code, dp, x, y, BINARY.get(code, lambda *_: m.nan(dp))(x, y, dp)))

    for code in (2, 3, 4, 5):
        add(code, arithmetic_pairs)
    add(6, [(v("7", 53), v("3", 53)), (v("-7", 53), v("3", 53)), (v("7", 53), v("-3", 53)),
            (v("6", 64), v("-3", 1024)), (v("-6", 53), v("3", 53)), (v("5", 53), v("0", 53)),
            (third64, v("0.1", 1024)), (pi1024, v("-1/7", 64)), (huge256, seventh53),
            (v("2.5", 2048), v("inf", 53)), (v("inf", 53), v("2", 53))])
    add(7, [(v("2", 64), v("0.5", 1024)), (third64, v("-3.7", 53)), (v("-2", 100), v("3", 53)),
            (v("-8", 53), v("1/3", 1024)), (pi1024, v("2", 53)), (v("10", 200), v("-2", 53)),
            (v("1.5", 2048), v("100.25", 64))])
    add(8, [(v("1", 53), v("0", 53)), (v("0", 64), v("-1", 53)), (third64, v("-1", 128)),
            (e200, seventh53), (v("-1", 1024), v("-1", 53))])
    min_max_pairs = [(v("nan", 53), v("1", 64)), (v("1", 64), v("nan", 53)),
                     (v("2", 64), v("2", 1024)), (v("3", 100), v("2", 53)),
                     (v("-0", 53), v("0", 64)), (v("-inf", 53), third64)]
    add(9, min_max_pairs)
    add(10, min_max_pairs)
    comparison_pairs = [(v("1", 53), v("2", 53)), (v("2", 53), v("1", 53)),
                        (v("2", 53), v("2", 1024)), (v("nan", 53), v("1", 53)),
                        (v("nan", 53), v("nan", 53)), (v("-0", 53), v("0", 53)),
                        (v("inf", 53), v("inf", 64)), (third64, v("1/3", 1024))]
    logic_pairs = [(v("0", 53), v("0", 53)), (v("0", 53), v("5", 53)), (v("5", 64), v("0", 53)),
                   (v("nan", 53), v("1", 53)), (v("nan", 53), v("0", 53)), (v("0", 64), v("nan", 53)),
                   (v("-0", 53), v("1", 53)), (v("inf", 53), v("-inf", 53))]
    for code in (14, 15, 16, 18, 20, 21):
        add(code, comparison_pairs)
        add(code, comparison_pairs[:3], dp=200)
    for code in range(22, 28):
        add(code, logic_pairs)
        add(code, logic_pairs[1:2], dp=200)
    tolerance_pairs = [
        (v("1", 1024), v("1.0000000000000000000000001", 1024)),
        (v("1e30", 1024), v("1000000000000000000001000000000", 1024)),
        (v("0", 1024), v("1e-21", 1024)), (v("0", 1024), v("1e-19", 1024)),
        (v("nan", 53), v("nan", 53)),
        # Infinities compare exactly; NaN is neither equal nor unequal.
        (v("inf", 53), v("inf", 53)), (v("-inf", 64), v("-inf", 53)), (v("inf", 53), v("2", 53)),
        (v("-inf", 53), v("0", 53)), (v("inf", 53), v("-inf", 53)), (v("5", 1024), v("inf", 53)),
        (v("1e300", 1024), v("inf", 53)), (v("inf", 53), v("nan", 53)), (v("1", 53), v("nan", 64)),
        # Right at the tolerance max(1, |x|, |y|) * 1e-20, and just past it.
        (v("0", 53), m.copy(EPSILON)), (v("0", 53), m.next_above(EPSILON)),
        (v("3", 1024), m.add(v("3", 1024), m.mul(v("3", 1024), EPSILON))),
        (v("1/3", 64), v("1/3", 1024)), (v("2.5", 53), v("-2.5", 53)),
    ]
    for code in (17, 19):
        add(code, tolerance_pairs)
        add(code, tolerance_pairs[:1], dp=200)
    shift_pairs = [(v("3", 53), v("2", 53)), (v("12", 53), v("2", 53)),
                   (v("1/3", 2048), v("-1", 53)), (third64, v("0.5", 53)),
                   (pi1024, v("-3", 64)), (e200, v("70", 53))]
    for code in (32, 33):
        add(code, shift_pairs)
        add(code, [(v("5", 53), v("3", 53)), (third64, v("0.5", 53))], dp=200)
        add(code, [(v("1/3", 300), v("0.5", 53))], dp=200)
    add(51, [(v("8", 53), v("2", 53)), (v("8", 1024), v("2", 1024)), (v("1/3", 200), v("10", 64)),
             (v("2", 64), v("1", 53)), (v("1", 53), v("1", 53)), (v("100", 53), v("0.1", 128))])
    roundn_pairs = [(v("1.2345", 53), v("2", 53)), (v("2.5", 53), v("0", 53)),
                    (v("-2.5", 53), v("0", 53)), (v("1.2345", 53), v("2.9", 53)),
                    (v("1234", 53), v("-2", 53)), (pi1024, v("10", 53)),
                    (v("-1/3", 64), v("5", 53)), (v("-0", 53), v("3", 53)),
                    (v("2.675", 2048), v("2", 64)), (v("nan", 53), v("1", 53))]
    add(55, roundn_pairs)
    add(55, roundn_pairs[:5], dp=200)
    # At 24 bits x * 100 is 2^23 + 1, and adding the one half rounds to even.
    add(55, [(v("83886.09", 24), v("2", 24)), (v("-83886.09", 24), v("2", 24))], dp=24)
    add(56, [(v("27", 53), v("3", 53)), (v("-8", 53), v("3", 53)), (v("2", 2048), v("2", 53)),
             (v("10", 100), v("7", 64)), (pi1024, v("-2.5", 200))])
    add(56, [(v("27", 53), v("3", 53)), (v("10", 100), v("7", 64)), (v("10", 2048), v("7", 64))], dp=200)
    # 1/n rounded at 53 instead of 1024 bits would move this result by several units.
    add(56, [(v("1e10", 53), v("0.7", 53))])
    add(74, [(v("3", 53), v("4", 53)), (third64, pi1024), (huge256, v("1e300", 53)),
             (v("-5", 64), v("12", 200))])
    # Codes the binary switch does not know: NaN at the default precision.
    for code in (0, 11, 66, 1000):
        add(code, [(v("1", 53), v("2", 53))])
        add(code, [(v("1", 53), v("2", 53))], dp=200)
    return cases


# ----------------------------------------------------------------- unary

def sinc(x, dp):
    if m.is_zero(x):
        return real(1, dp)
    if x.kind != m.NUM:
        return m.nan(x.prec)
    return m.div(m.func(mpmath.sin, x), x)


def sgn(x, dp):
    z = real(0, dp)
    if m.less(z, x):
        return real(1, dp)
    if m.less(x, z):
        return real(-1, dp)
    return real(0, dp)


def ncdf(x, dp):
    """0.5 * erfc(-x / sqrt(2)) rounded once at x's precision; the arguments
    here keep the value inside MPFR's default exponent range."""
    p = x.prec
    if x.kind == m.NAN:
        return m.nan(p)
    if x.kind == m.ZERO:
        return real("0.5", p)
    if x.kind == m.INF:
        return real(0 if x.neg else 1, p)
    return m.correctly_rounded(lambda a: mpmath.erfc(-a / mpmath.sqrt(2)) / 2, p, x)


def degree_precision(x):
    return max(x.prec, 128)


def rad2deg(x, dp):
    # x * 180 is exact; the one rounding is the division by pi.
    p = degree_precision(x)
    return m.div(m.mul(x, real(180, 53), x.prec + 8), m.const_pi(p), p)


def deg2rad(x, dp):
    # x * pi is exact; the one rounding is the division by 180.
    p = degree_precision(x)
    return m.div(m.mul(x, m.const_pi(p), x.prec + p), real(180, 53), p)


def f(fn):
    return lambda x, dp: m.func(fn, x)


UNARY = {
    34: lambda x, dp: m.fabs(x),
    35: f(mpmath.acos), 36: f(mpmath.acosh), 37: f(mpmath.asin), 38: f(mpmath.asinh),
    39: f(mpmath.atan), 40: f(mpmath.atanh),
    41: lambda x, dp: m.ceil(x),
    42: f(mpmath.cos), 43: f(mpmath.cosh), 44: f(mpmath.exp), 45: f(mpmath.expm1),
    46: lambda x, dp: m.floor(x),
    47: lambda x, dp: m.log(x), 48: lambda x, dp: m.log10(x), 49: lambda x, dp: m.log2(x),
    50: f(mpmath.log1p),
    52: lambda x, dp: m.neg(x),
    53: lambda x, dp: m.copy(x),
    54: lambda x, dp: m.round_away(x),
    57: lambda x, dp: m.sqrt(x),
    58: f(mpmath.sin), 59: sinc, 60: f(mpmath.sinh), 61: f(mpmath.sec), 62: f(mpmath.csc),
    63: f(mpmath.tan), 64: f(mpmath.tanh), 65: f(mpmath.cot),
    69: sgn,
    70: rad2deg,
    71: deg2rad,
    72: lambda x, dp: m.div(m.mul(x, real(10.0, dp)), real(9.0, dp)),
    73: lambda x, dp: m.div(m.mul(x, real(9.0, dp)), real(10.0, dp)),
    75: lambda x, dp: m.truth(m.equal_exactly(x, real(0, dp)), dp),
    76: f(mpmath.erf), 77: f(mpmath.erfc), 78: ncdf,
    79: lambda x, dp: m.frac(x),
    80: lambda x, dp: m.trunc(x),
}


def unary_cases():
    pi1024 = rounded(lambda: +mpmath.pi, 1024, "pi")
    pi64 = rounded(lambda: +mpmath.pi, 64, "pi")
    general = [v("1/3", 64), v("-0.7", 200), v("355/113", 1024), v("1e-10", 128), v("-2.5", 2048)]
    unit = [v("1/3", 64), v("-0.7", 200), v("0.999", 1024), v("-1e-10", 128), v("0.5", 2048)]
    positive = [v("1/3", 64), v("10/7", 200), v("1e300", 256), v("8", 53), v("1000", 53),
                v("2", 2048), v("0.1", 1024)]
    integral = [v("2.5", 53), v("-2.5", 53), v("-2.7", 64), v("1/3", 64), v("-1/3", 64),
                v("1267650600228229401496703205376.5", 128), v("-3", 53), v("-0", 53), v("0", 64),
                v("inf", 53), v("-inf", 64), v("nan", 53)]
    table = {
        34: [v("-1/3", 64), v("2.5", 53), v("-0", 53), v("0", 64), v("-inf", 53), v("nan", 100)],
        35: unit, 36: [v("1.5", 53), v("10/3", 256), v("1e10", 1024), v("1.0000001", 64)],
        37: unit, 38: general + [v("1e100", 100)], 39: general + [v("1e100", 100)], 40: unit,
        42: general + [v("1e22", 53), pi1024], 43: general, 44: general + [v("20", 53), v("-745", 64)],
        45: general + [v("1e-30", 53)],
        47: positive + [v("0", 53), v("1", 64)], 48: positive, 49: positive,
        50: [v("1/3", 64), v("-0.5", 53), v("1e-20", 1024), v("1e300", 256)],
        52: [v("0", 53), v("-0", 64), v("1/3", 64), rounded(lambda: -mpmath.pi, 2048, "-pi"),
             v("inf", 53), v("nan", 53)],
        53: [v("0", 53), v("-0", 64), v("1/3", 64), pi1024, v("-inf", 53), v("nan", 200)],
        57: [v("2", 53), v("1/3", 64), v("1e-300", 2048), v("16", 53), v("10", 1024)],
        58: general + [v("1e22", 53), pi1024], 60: general, 61: general, 62: general,
        63: general + [v("1e22", 53)], 64: general, 65: general,
        # No cut-off near zero: only zero itself gives the limit 1.
        59: [v("0", 53), v("-0", 64), v("1e-21", 1024), v("1e-19", 53), v("1e-19", 1024),
             m.copy(EPSILON), m.next_below(EPSILON), v("-1e-300", 2048), v("1/3", 64), v("-2.5", 200),
             v("nan", 53), v("inf", 64), pi1024],
        69: [v("-5", 53), v("-0", 53), v("0", 64), v("nan", 53), v("1/3", 64), v("-inf", 2048)],
        70: [pi1024, pi64, rounded(lambda: +mpmath.pi, 4096, "pi"), v("90", 64), v("-1/3", 200),
             v("1/3", 2048), v("1", 53), v("1e300", 1024), v("-0", 53), v("-inf", 64), v("nan", 53)],
        71: [v("180", 1024), v("180", 4096), v("90", 64), v("-1/3", 200), v("1/3", 2048), v("1", 53),
             v("-1e300", 1024), v("0", 64), v("inf", 53), v("nan", 200)],
        72: [v("90", 53), v("1/3", 2048), v("-7.3", 64), v("360", 1024)],
        73: [v("100", 53), v("1/3", 2048), v("-7.3", 64), v("400", 1024)],
        75: [v("0", 53), v("-0", 53), v("0.5", 53), v("nan", 53), v("-inf", 64)],
        76: general + [v("5", 100)], 77: general + [v("5", 100), v("30", 53)],
        78: [v("0", 53), v("1", 1024), v("1/3", 64), v("-40", 2048), v("-40", 53), v("5", 1024),
             v("-0.7", 200), v("1", 4096), v("inf", 53), v("-inf", 64), v("nan", 53)],
    }
    for code in (41, 46, 54, 79, 80):
        table[code] = integral
    assert set(table) == set(UNARY), "every unary function needs cases"
    cases = []
    for code in sorted(table):
        for x in table[code]:
            cases.append((code, DP, x, UNARY[code](x, DP)))
    # The functions whose result has the default precision, at another one.
    # Those that do not depend on it show that they do not.
    for code, xs in ((59, [v("0", 53), v("1e-21", 1024)]), (69, [v("-5", 53)]),
                     (72, [v("90", 53), v("-7.3", 300)]), (73, [v("100", 53), v("1/3", 64)]),
                     (75, [v("0", 53)]), (70, [v("1/3", 64), v("1/3", 2048)]), (71, [v("90", 53)]),
                     (78, [v("1/3", 64), v("1", 1024)])):
        for x in xs:
            cases.append((code, 200, x, UNARY[code](x, 200)))
    return cases


# -------------------------------------------------------------- fast_exp

def fast_exp(x, n, dp):
    if n == 1:
        return m.copy(x)
    if n == 2:
        return m.mul(x, x)
    if n == 3:
        return m.mul(m.mul(x, x), x)
    if n == 4:
        s = m.mul(x, x)
        return m.mul(s, s)
    if n in (6, 8, 10):
        t = fast_exp(x, n // 2, dp)
        return m.mul(t, t)
    if n <= 9:
        return m.mul(fast_exp(x, n - 1, dp), x)
    # Square and multiply; products into r are rounded to r's precision.
    r, b, k = real(1, dp), m.copy(x), n
    while True:
        if k % 2 == 1:
            r = m.mul(r, b, r.prec)
            k -= 1
        b = m.mul(b, b, b.prec)
        k_old, k = k, k // 2
        if k_old <= 1:
            break
    return r


def fast_exp_cases():
    cases = []
    for n in range(1, 61):
        inputs = [(v("-1.0123456789", 64), DP), (v("%d/%d" % (n + 7, n + 6), 2048), DP),
                  (v("-1/3", 53), 200), (v("1.1", 300), 200)]
        for x, dp in inputs:
            cases.append((n, dp, x, fast_exp(x, n, dp)))
    return cases


# ----------------------------------------------------- special functions

def parse_formula(text):
    """An evaluator of a formula in which every operator but the outermost is
    bracketed, such as "x+((y+z)/w)"; each bracket is one rounded step."""
    pos = 0
    ops = {"+": m.add, "-": m.sub, "*": m.mul, "/": m.div}

    def atom():
        nonlocal pos
        if text[pos] == "(":
            pos += 1
            e = expr()
            assert text[pos] == ")", text
            pos += 1
            return e
        name = text[pos]
        pos += 1
        index = "xyzw".index(name)
        return lambda args: args[index]

    def expr():
        nonlocal pos
        a = atom()
        if pos < len(text) and text[pos] in ops:
            op = ops[text[pos]]
            pos += 1
            b = atom()
            return lambda args: op(a(args), b(args))
        return a

    e = expr()
    assert pos == len(text), text
    return e


def template_id(formula):
    return "".join("t" if c in "xyzw" else c for c in formula)


SF3_TEMPLATES = [
    "(x+y)/z", "(x+y)*z", "(x+y)-z", "(x+y)+z", "(x-y)+z", "(x-y)/z", "(x-y)*z", "(x*y)+z",
    "(x*y)-z", "(x*y)/z", "(x*y)*z", "(x/y)+z", "(x/y)-z", "(x/y)/z", "(x/y)*z",
    "x/(y+z)", "x/(y-z)", "x/(y*z)", "x/(y/z)", "x*(y+z)", "x*(y-z)", "x*(y*z)", "x*(y/z)",
    "x-(y+z)", "x-(y-z)", "x-(y/z)", "x-(y*z)", "x+(y*z)", "x+(y/z)", "x+(y+z)", "x+(y-z)",
]

SF4_TEMPLATES = [
    "x+((y+z)/w)", "x+((y+z)*w)", "x+((y-z)/w)", "x+((y-z)*w)", "x+((y*z)/w)", "x+((y*z)*w)",
    "x+((y/z)+w)", "x+((y/z)/w)", "x+((y/z)*w)", "x-((y+z)/w)", "x-((y+z)*w)", "x-((y-z)/w)",
    "x-((y-z)*w)", "x-((y*z)/w)", "x-((y*z)*w)", "x-((y/z)/w)", "x-((y/z)*w)",
    "((x+y)*z)-w", "((x-y)*z)-w", "((x*y)*z)-w", "((x/y)*z)-w", "((x+y)/z)-w", "((x-y)/z)-w",
    "((x*y)/z)-w", "((x/y)/z)-w",
    "(x*y)+(z*w)", "(x*y)-(z*w)", "(x*y)+(z/w)", "(x*y)-(z/w)", "(x/y)+(z/w)", "(x/y)-(z/w)",
    "(x/y)-(z*w)",
    "x/(y+(z*w))", "x/(y-(z*w))", "x*(y+(z*w))", "x*(y-(z*w))",
]

SFEXT_TEMPLATES = [
    "(x+y)-(z*w)", "(x+y)-(z/w)", "(x+y)+(z*w)", "(x+y)+(z/w)", "(x-y)+(z*w)", "(x-y)+(z/w)",
    "(x-y)-(z*w)", "(x-y)-(z/w)", "(x+y)-(z-w)", "(x+y)+(z-w)", "(x+y)+(z+w)", "(x+y)*(z-w)",
    "(x+y)/(z-w)", "(x-y)-(z+w)", "(x-y)+(z+w)", "(x-y)*(z+w)", "(x-y)/(z+w)", "(x*y)-(z+w)",
    "(x/y)-(z+w)", "(x*y)+(z+w)", "(x/y)+(z+w)", "(x*y)+(z-w)", "(x/y)+(z-w)", "(x*y)-(z-w)",
    "(x/y)-(z-w)", "(x+y)*(z*w)", "(x+y)*(z/w)", "(x+y)/(z*w)", "(x+y)/(z/w)", "(x-y)/(z*w)",
    "(x-y)/(z/w)", "(x-y)*(z*w)", "(x-y)*(z/w)", "(x*y)*(z+w)", "(x/y)*(z+w)", "(x*y)/(z+w)",
    "(x/y)/(z+w)", "(x*y)/(z-w)", "(x/y)/(z-w)", "(x*y)*(z-w)", "(x*y)/(z*w)", "(x/y)*(z/w)",
    "(x/y)*(z-w)", "(x*y)*(z*w)",
    "x+(y*(z/w))", "x-(y*(z/w))", "x+(y/(z*w))", "x-(y/(z*w))",
    "((x-y)-z)*w", "((x-y)-z)/w", "((x-y)+z)*w", "((x-y)+z)/w",
    "(x+(y-z))*w", "(x+(y-z))/w",
    "(x+y)/(z+w)", "(x-y)/(z-w)", "(x+y)*(z+w)", "(x-y)*(z-w)", "(x-y)+(z-w)", "(x-y)-(z-w)",
    "(x/y)+(z*w)", "((x*y)*z)/w",
]


def power_term(n):
    # x*y^N + z: y^N first (at y's precision), then the product, then the sum.
    return lambda a: m.add(m.mul(a[0], fast_exp(a[1], n, DP)), a[2])


def function_term(fn, combine):
    return lambda a: combine(m.mul(a[0], fn(a[1])), a[2])


def scaled_power(n):
    return lambda a: m.add(m.mul(a[0], fast_exp(a[1], n, DP)), m.mul(a[2], fast_exp(a[3], n, DP)))


def choose(test):
    return lambda a: m.copy(a[2] if test(a[0], a[1]) else a[3])


def truthy(x):
    return not m.is_zero(x)


SF3_FIXED = {31 + i: power_term(n) for i, n in enumerate(range(2, 10))}
SF3_FIXED.update({
    39: function_term(m.log, m.add), 40: function_term(m.log, m.sub),
    41: function_term(m.log10, m.add), 42: function_term(m.log10, m.sub),
    43: function_term(lambda y: m.func(mpmath.sin, y), m.add),
    44: function_term(lambda y: m.func(mpmath.sin, y), m.sub),
    45: function_term(lambda y: m.func(mpmath.cos, y), m.add),
    46: function_term(lambda y: m.func(mpmath.cos, y), m.sub),
    47: lambda a: m.copy(a[1] if truthy(a[0]) else a[2]),
})

SF4_FIXED = {84 + i: scaled_power(n) for i, n in enumerate(range(2, 10))}
SF4_FIXED.update({
    92: choose(lambda x, y: truthy(x) and truthy(y)),
    93: choose(lambda x, y: truthy(x) or truthy(y)),
    94: choose(m.less), 95: choose(m.less_equal),
    96: choose(lambda x, y: m.less(y, x)), 97: choose(lambda x, y: m.less_equal(y, x)),
    98: choose(lambda x, y: m.equal_exactly(equal(x, y, DP), real(1, DP))),
    99: lambda a: m.add(m.mul(a[0], m.func(mpmath.sin, a[1])), m.mul(a[2], m.func(mpmath.cos, a[3]))),
})


def special_functions():
    """(code, id or None, evaluator) for every special function."""
    table = []
    for nn, formula in enumerate(SF3_TEMPLATES):
        table.append((1000 + nn, template_id(formula), parse_formula(formula)))
    for nn in range(31, 48):
        table.append((1000 + nn, None, SF3_FIXED[nn]))
    for i, formula in enumerate(SF4_TEMPLATES):
        table.append((1048 + i, template_id(formula), parse_formula(formula)))
    for nn in range(84, 100):
        table.append((1000 + nn, None, SF4_FIXED[nn]))
    for nn, formula in enumerate(SFEXT_TEMPLATES):
        table.append((2000 + nn, template_id(formula), parse_formula(formula)))
    assert len(SF3_TEMPLATES) == 31 and len(SF4_TEMPLATES) == 36 and len(SFEXT_TEMPLATES) == 62
    return table


def special_operands():
    return [
        # Three precisions rising left to right, and a fourth in between.
        [v("1/3", 64), rounded(lambda: +mpmath.pi, 128, "pi"), rounded(lambda: -mpmath.e, 256, "-e"),
         v("0.2020305", 100)],
        [v("-7/9", 200), v("10/7", 53), v("22/7", 1024), v("-3/11", 2048)],
        [v("5/3", 2048), v("1/7", 1024), v("-0.1", 53), v("13/17", 64)],
        # 53, 100, 100 and 200 bits.
        [v("0.3", 53), v("1/9", 100), v("2/3", 100), v("-5/7", 200)],
    ]


def special_cases():
    operands = special_operands()
    cases = []
    results = {}
    for code, ident, fn in special_functions():
        for index, args in enumerate(operands):
            r = fn(args)
            results[code, index] = r
            cases.append((code, index, ident, r))

    # Groupings that differ only in their brackets must round differently on
    # some operands here, or the bit-exact comparison could not tell them apart.
    def differs(fn_a, fn_b, arity):
        return any(fn_a(a[:arity]) != fn_b(a[:arity]) for a in operands)
    assert differs(parse_formula("(x*y)*z"), parse_formula("x*(y*z)"), 3)
    assert differs(parse_formula("x-(y+z)"), parse_formula("(x-y)-z"), 3)
    assert differs(parse_formula("((x*y)*z)-w"), parse_formula("(x*(y*z))-w"), 4)
    assert differs(parse_formula("(x*y)*(z*w)"), parse_formula("((x*y)*z)*w"), 4)
    return operands, cases


# ------------------------------------------------------------- constants

# pi and e are checked at each of these precisions.
CONSTANT_PRECISIONS = (2, 53, 128, 1024, 4096, 10000)


def decimal_cases():
    texts = ["0.1", "1.5e3", "12.", ".5", "-2.675", "3.14159265358979323846264338327950288",
             "1e-400", "6.02214076e23"]
    return [(t, dp, real(t, dp)) for t in texts for dp in (DP, 200, 64)]


# -------------------------------------------------------------- emission

def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def value(x):
    return "{%d, %s}" % (x.prec, c_string(m.text(x)))


def label(x):
    return x.label if x.label else m.text(x)


def write(directory, name, body):
    path = os.path.join(directory, name)
    with open(path + ".tmp", "w") as out:
        out.write("// Generated by tests/numeric/oracle/numeric_oracle.py; do not edit.\n")
        out.write(body)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: numeric_oracle.py OUTPUT_DIRECTORY")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)

    rows = ["    {%d, %d, %s, %s, %s, %s},\n" % (code, dp, value(x), value(y), value(r),
                                                c_string("%s, %s" % (label(x), label(y))))
            for code, dp, x, y, r in binary_cases()]
    write(directory, "binary_cases.inc",
          "const binary_case binary_cases[] = {\n" + "".join(rows) + "};\n")

    rows = ["    {%d, %d, %s, %s, %s},\n" % (code, dp, value(x), value(r), c_string(label(x)))
            for code, dp, x, r in unary_cases()]
    write(directory, "unary_cases.inc",
          "const unary_case unary_cases[] = {\n" + "".join(rows) + "};\n")

    rows = ["    {%d, %d, %s, %s, %s},\n" % (n, dp, value(x), value(r), c_string(label(x)))
            for n, dp, x, r in fast_exp_cases()]
    write(directory, "fast_exp_cases.inc",
          "const fast_exp_case fast_exp_cases[] = {\n" + "".join(rows) + "};\n")

    operands, cases = special_cases()
    body = "const oracle_value special_operands[][4] = {\n"
    for args in operands:
        body += "    {%s},\n" % ", ".join(value(a) for a in args)
    body += "};\nconst special_case special_cases[] = {\n"
    for code, index, ident, r in cases:
        body += "    {%d, %d, %s, %s},\n" % (code, index, c_string(ident) if ident else "nullptr", value(r))
    body += "};\n"
    write(directory, "special_cases.inc", body)

    body = "const oracle_value oracle_epsilon = %s;\n" % value(EPSILON)
    body += "const oracle_value oracle_above_epsilon = %s;\n" % value(m.next_above(EPSILON))
    body += "const long oracle_constant_precisions[] = {%s};\n" % ", ".join(
        str(p) for p in CONSTANT_PRECISIONS)
    body += "const oracle_value oracle_pi[] = {%s};\n" % ", ".join(
        value(m.const_pi(p)) for p in CONSTANT_PRECISIONS)
    body += "const oracle_value oracle_e[] = {%s};\n" % ", ".join(
        value(m.correctly_rounded(lambda: +mpmath.e, p)) for p in CONSTANT_PRECISIONS)
    body += "const decimal_case decimal_cases[] = {\n"
    body += "".join("    {%s, %d, %s},\n" % (c_string(t), dp, value(r)) for t, dp, r in decimal_cases())
    body += "};\n"
    write(directory, "constants.inc", body)


if __name__ == "__main__":
    main()
