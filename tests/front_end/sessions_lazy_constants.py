"""Sessions of pi and e made only when a line reads them: a line at 2^24
bits that uses neither answers at once, and after each change of precision
the constants have the new one, with or without the cache."""
from session_tools import *  # noqa: F401,F403


def listing(pairs):
    w = max(len(n) for n, _ in pairs)
    return "".join("%02d %s%s %s\n" % (i, n, " " * (w - len(n)), v) for i, (n, v) in enumerate(pairs))


session("lazy_constants_huge_precision", [
    ("$set_mpfr_prec 16777216", ""),
    ("1+1", result(2)),
    ("$set_mpfr_prec 3000", ""),
    ("pi", result(pi_text(3000))),
    ("e", result(e_text(3000))),
])

# Many precisions in turn, the constants read at some of them; the kept
# values of an earlier precision come back right after others pushed them out.
steps = []
for prec in list(range(60, 70)) + [1024, 53, 2048]:
    steps += [("$set_mpfr_prec %d" % prec, ""), ("1 + 1", result(2))]
    if prec % 3 == 0 or prec > 1000:
        steps += [("pi", result(pi_text(prec))), ("e", result(e_text(prec)))]
session("lazy_constants_many_precisions", steps)

session("lazy_constants_cached", [
    ("1", result(1)),
    ("$enable_cache", ""),
    ("$enable_usr", ""),
    ("x := 2", result(2)),
    ("$set_mpfr_prec 16777216", ""),
    ("x + 1", result(3)),
    ("$set_mpfr_prec 2000", ""),
    ("pi + 0", result(pi_text(2000))),
    ("$set_mpfr_prec 53", ""),
    ("e", result(e_text(53))),
    ("$list_vars", listing([("e", e_text(53)), ("epsilon", EPS), ("inf", "inf"), ("pi", pi_text(53)),
                            ("x", "2")])),
])
