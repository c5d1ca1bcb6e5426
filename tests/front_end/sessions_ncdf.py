"""A session of ncdf where rounding -x / sqrt(2) before erfc went wrong by
many units in the last place: each value is rounded once from mpmath, in the
far tails too."""
import mpmath

from session_tools import *  # noqa: F401,F403
from value_oracle import mp_fraction, round_to_bits


def ncdf(x, prec):
    """ncdf(x) for x exact at prec, rounded once; two working precisions agree."""
    values = []
    for guard in (100, 300):
        mpmath.mp.prec = prec + guard
        values.append(round_to_bits(mp_fraction(mpmath.erfc(-mpmath.mpf(x) / mpmath.sqrt(2)) / 2), prec))
    assert values[0] == values[1]
    return values[0]


steps = [("$set_mpfr_prec 53", "")]
steps += [("ncdf(%s)" % x, result(vt(ncdf(x, 53), 53))) for x in (-5, -10, -3, -40, 2)]
steps += [
    # 1 - ncdf(40) and ncdf(-40000) are far below the last place and the
    # least positive value.
    ("ncdf(40)", result(1)),
    ("ncdf(-40000)", result(0)),
    ("ncdf(0)", result("0.5")),
    ("$set_mpfr_prec 1025", ""),
    ("ncdf(-15)", result(vt(ncdf(-15, 1025), 1025))),
]
assert vt(ncdf(-5, 53), 53) == "2.8665157187919391e-07"
session("ncdf", steps)
