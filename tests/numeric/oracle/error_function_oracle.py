"""Expected erf, erfc and ncdf at 2 to 4096 bits, computed independently.

Random arguments, and arguments where the alternating series
sum_k (-t)^k / (k! (2k+1)) at t = x^2 all but cancels in one of its partial
sums: the square roots of 3 and of the real roots of the odd partial sums,
rounded at high precision, with their neighbours. For ncdf also random and
chosen arguments with |x| up to 40 at 2, 53, 113, 1024 and 2048 bits (the
far tails, where the value is tiny or all but 1, zero and the special
values), and the neighbours of those where the rounding of -x / sqrt(2)
before erfc would change the result.

Usage: error_function_oracle.py OUTPUT_DIRECTORY
"""

from fractions import Fraction
import os
import random
import sys

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpfr_model as m  # noqa: E402
import numeric_oracle as n  # noqa: E402

ERF, ERFC, NCDF = 76, 77, 78


def partial_sum_root(k, prec):
    """The real root of sum_{j<=k} (-t)^j / (j! (2j+1)) for odd k, by Newton
    from a bracket found at low precision."""
    def s(t):
        total, power = mpmath.mpf(0), mpmath.mpf(1)
        for j in range(k + 1):
            total += power / (2 * j + 1)
            power *= -t / (j + 1)
        return total

    def ds(t):
        total, power = mpmath.mpf(0), mpmath.mpf(1)
        for j in range(1, k + 1):
            total -= power / (2 * j + 1)
            power *= -t / j
        return total

    with mpmath.workprec(64 + 3 * k):
        t = mpmath.mpf("2.9")
        while s(t) > 0:
            t += mpmath.mpf("0.25")
        low, high = t - mpmath.mpf("0.25"), t
        for _ in range(60):
            mid = (low + high) / 2
            if s(mid) > 0:
                low = mid
            else:
                high = mid
        guess = low
    with mpmath.workprec(prec + 64 + 3 * k):
        t = mpmath.mpf(guess)
        for _ in range(64):
            step = s(t) / ds(t)
            t -= step
            if abs(step) < mpmath.mpf(2) ** (-prec - 32):
                return t
        raise ArithmeticError("no root of S%d" % k)


def near(value, prec, offsets, label):
    """value rounded at prec, then moved by each offset in ulps."""
    x0 = m.correctly_rounded(lambda: value, prec)
    out = []
    for d in offsets:
        x = m.copy(x0)
        for _ in range(abs(d)):
            x = m.next_above(x) if d > 0 else m.next_below(x)
        x.label = "%s%+d ulp@%d" % (label, d, prec)
        out.append(x)
    return out


def cancelling_arguments():
    xs = []
    with mpmath.workprec(4200):
        root3 = mpmath.sqrt(3)
    for prec in (1023, 1024, 1025, 2048, 4096):
        xs += near(root3, prec, (0,), "sqrt(3)")
    xs += near(root3, 1024, (-3, -1, 1, 5), "sqrt(3)")
    for k, precs in ((3, (1100, 4096)), (9, (2048,)), (41, (1200,))):
        t = partial_sum_root(k, 4096)
        with mpmath.workprec(4200):
            r = mpmath.sqrt(t)
        for prec in precs:
            xs += near(r, prec, (0, 1), "root of S%d" % k)
    return xs


def random_arguments(rng, count):
    xs = []
    for _ in range(count):
        prec = rng.randint(53, 4096)
        q = Fraction(rng.randint(-6 << 40, 6 << 40), 1 << 40) + Fraction(rng.getrandbits(prec), 1 << (prec + 40))
        if q == 0:
            continue
        x = m.real(q, prec)
        x.label = "random@%d" % prec
        xs.append(x)
    return xs


NCDF_PRECISIONS = (2, 53, 113, 1024, 2048)
NCDF_CHOSEN = ("0", "-0", "inf", "-inf", "nan", "-3", "-5", "-10", "-15", "-20", "-30", "-37.5", "-40",
               "-1", "-0.5", "1e-5", "-1e-5", "1e-700", "-1e-700", "0.5", "1", "2.5", "5", "8", "10",
               "20", "30", "39", "40")
# MPFR's default exponent range starts at 1 - 2^30; below it ncdf rounds to 0.
DEFAULT_EMIN = 1 - 2 ** 30
NCDF_UNDERFLOWING = ("-40000", "-1e10")


def stepwise_ncdf(x):
    """ncdf with -x / sqrt(2) rounded at x's precision before erfc."""
    p = x.prec
    u = m.neg(m.div(x, m.sqrt(m.real(2, p)), p))
    return m.mul(m.func(mpmath.erfc, u), m.real("0.5", p), p)


def value_neighbours(x):
    """The values of x's precision just below and just above x (x != 0)."""
    if x.neg:
        return [m.neg(m.next_above(m.neg(x))), m.neg(m.next_below(m.neg(x)))]
    return [m.next_below(x), m.next_above(x)]


def ncdf_arguments(rng):
    xs = []
    for prec in NCDF_PRECISIONS:
        for text in NCDF_CHOSEN:
            x = m.real(text, prec)
            x.label = "%s@%d" % (text, prec)
            xs.append(x)
        for _ in range(12):
            q = Fraction(rng.randint(-40 << 40, 40 << 40), 1 << 40) + Fraction(rng.getrandbits(prec),
                                                                               1 << (prec + 40))
            x = m.real(q, prec)
            x.label = "random@%d" % prec
            xs.append(x)
    x = m.real("-15", 1025)
    x.label = "-15@1025"
    xs.append(x)
    for x in list(xs):
        if x.kind == m.NUM and stepwise_ncdf(x) != n.ncdf(x, n.DP):
            for y, side in zip(value_neighbours(x), ("-1 ulp", "+1 ulp")):
                y.label = "%s of %s" % (side, x.label)
                xs.append(y)
    return xs


def underflowing_ncdf_cases():
    rows = []
    for text in NCDF_UNDERFLOWING:
        for prec in (53, 1024):
            x = m.real(text, prec)
            x.label = "%s@%d" % (text, prec)
            # ncdf(x) < e^{-x^2/2} < 2^(emin - 2)
            assert x.mpf() ** 2 / 2 > (2 - DEFAULT_EMIN) * mpmath.log(2)
            rows.append((NCDF, x, m.zero(prec), 0))
    return rows


def ncdf_log2(x, prec):
    with mpmath.workprec(prec):
        return mpmath.log(mpmath.erfc(-x.mpf() / mpmath.sqrt(2)) / 2, 2)


def edge_of_range_ncdf_cases():
    """Arguments at 53 bits whose ncdf lies next to 2^(emin-2), where it
    starts to round to the least positive value rather than 0, and next to
    that value, 2^(emin-1); the expected values are written as text, as
    the model of values holds no such exponents."""
    rows = []
    least = "0x1p%d" % (DEFAULT_EMIN - 1)
    for edge in (DEFAULT_EMIN - 2, DEFAULT_EMIN - 1):
        with mpmath.workprec(300):
            x0 = mpmath.findroot(lambda y: mpmath.log(mpmath.erfc(-y / mpmath.sqrt(2)) / 2, 2) - edge, -38582)
            step = mpmath.mpf(2) ** (mpmath.frexp(x0)[1] - 53)
            base = mpmath.floor(x0 / step) * step
        for k in (-1, 0, 1, 2):
            x = m.real(m.from_mpf_tuple((base + k * step)._mpf_), 53)
            x.label = "ncdf within a step of 2^(emin%+d), %+d" % (edge - DEFAULT_EMIN, k)
            levels = [ncdf_log2(x, prec) for prec in (300, 600)]
            assert abs(levels[0] - levels[1]) < mpmath.mpf(2) ** -100 and abs(levels[0] - edge) > 1e-12
            if levels[0] < DEFAULT_EMIN - 2:
                text = "0"
            elif levels[0] < DEFAULT_EMIN - 1:
                text = least
            else:
                roundings = []
                for prec in (300, 600):
                    with mpmath.workprec(prec):
                        v = mpmath.erfc(-x.mpf() / mpmath.sqrt(2)) / 2
                    with mpmath.workprec(53):
                        roundings.append(+v)
                assert roundings[0] == roundings[1]
                man, exp = roundings[0].man_exp
                text = "0x%xp%d" % (man, exp)
            rows.append((NCDF, x, '{53, "%s"}' % text, 0))
    return rows


def expected(code, x):
    if code == NCDF:
        return n.ncdf(x, n.DP)
    return m.func(mpmath.erf if code == ERF else mpmath.erfc, x)


def negated(x):
    y = m.neg(x)
    y.label = "-" + x.label
    return y


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: error_function_oracle.py OUTPUT_DIRECTORY")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(20231)
    rows = []
    cancelling = cancelling_arguments()
    for x in cancelling:
        for code, arg in ((ERF, x), (ERFC, x), (ERFC, negated(x))):
            rows.append((code, arg, expected(code, arg), 1))
        # ncdf(y) takes erfc(-y / sqrt(2)): y = -sqrt(2) x sends it to (all
        # but) the same argument, which the screen flags alike.
        with mpmath.workprec(x.prec + 64):
            y = m.correctly_rounded(lambda: mpmath.sqrt(2) * x.mpf(), x.prec)
        y.label = "sqrt(2) " + x.label
        rows.append((NCDF, y, expected(NCDF, y), 0))
    for x in random_arguments(rng, 60):
        for code in (ERF, ERFC, NCDF):
            rows.append((code, x, expected(code, x), 0))
    for x in ncdf_arguments(rng):
        rows.append((NCDF, x, expected(NCDF, x), 0))
    rows += underflowing_ncdf_cases()
    rows += edge_of_range_ncdf_cases()
    body = "const erf_case erf_cases[] = {\n"
    body += "".join("    {%d, %s, %s, %s, %s},\n" % (code, n.value(x), r if isinstance(r, str) else n.value(r),
                                                  "true" if own else "false",
                                                  n.c_string(n.label(x)))
                    for code, x, r, own in rows)
    body += "};\n"
    path = os.path.join(directory, "erf_cases.inc")
    with open(path + ".tmp", "w") as out:
        out.write("// Generated by tests/numeric/oracle/error_function_oracle.py; do not edit.\n")
        out.write(body)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
