"""Value texts computed without the calculator: exact rationals rounded to a
binary precision (round half to even), then formatted like C's %.<P>g with
P = floor(bits * log10(2)) + 2 significant digits, as MPFR's RNg does.
Transcendental values come from mpmath at 200 extra bits."""
from fractions import Fraction
import mpmath

def round_half_even(q: Fraction) -> int:
    n = q.numerator // q.denominator
    r = q - n
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return n

def round_to_bits(q: Fraction, p: int) -> Fraction:
    if q == 0:
        return q
    s = -1 if q < 0 else 1
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    e -= p
    while a / (Fraction(2) ** e) >= 2 ** p:
        e += 1
    while a / (Fraction(2) ** e) < 2 ** (p - 1):
        e -= 1
    m = round_half_even(a / (Fraction(2) ** e))
    if m == 2 ** p:
        m //= 2
        e += 1
    return s * m * Fraction(2) ** e

def digits_for(prec: int) -> int:
    import math
    return int(math.floor(prec * 0.3010299956639812)) + 2

def fmt_g(x, P: int) -> str:
    if isinstance(x, str):
        return x
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    a = abs(Fraction(x))
    X = len(str(a.numerator)) - len(str(a.denominator))
    while Fraction(10) ** X > a:
        X -= 1
    while Fraction(10) ** (X + 1) <= a:
        X += 1
    N = round_half_even(a / Fraction(10) ** (X - P + 1))
    if N == 10 ** P:
        N //= 10
        X += 1
    D = str(N)
    assert len(D) == P
    if P > X >= -4:
        if X >= 0:
            ip, fp = D[:X + 1], D[X + 1:]
        else:
            ip, fp = "0", "0" * (-X - 1) + D
        fp = fp.rstrip("0")
        return sign + ip + ("." + fp if fp else "")
    fp = D[1:].rstrip("0")
    exp = ("-" if X < 0 else "+") + ("%02d" % abs(X))
    return sign + D[0] + ("." + fp if fp else "") + "e" + exp

def text(q, prec: int) -> str:
    return fmt_g(round_to_bits(Fraction(q), prec), digits_for(prec))

def mp_fraction(v) -> Fraction:
    # man_exp gives the magnitude only.
    v = mpmath.mpf(v)
    man, exp = v.man_exp
    q = Fraction(man) * Fraction(2) ** exp
    return -q if v < 0 else q

def pi_text(prec=1024):
    mpmath.mp.prec = prec + 200
    return text(mp_fraction(mpmath.pi), prec)

def e_text(prec=1024):
    mpmath.mp.prec = prec + 200
    return text(mp_fraction(mpmath.e), prec)

def sqrt2_text(prec=1024):
    mpmath.mp.prec = prec + 200
    return text(mp_fraction(mpmath.sqrt(2)), prec)

if __name__ == "__main__":
    print(text(Fraction(1, 3), 1024))
    print(text(Fraction(1, 3), 53))
    print(text(Fraction(1, 3), 100))
    print(text(Fraction(2) ** 1000, 1024))
    print(pi_text())
    print(text(Fraction(1, 10 ** 20), 1024))
    print(e_text())
    print(e_text(53))
    print(sqrt2_text())
