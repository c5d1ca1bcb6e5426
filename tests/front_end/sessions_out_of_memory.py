#!/usr/bin/python3
"""Sessions that run out of memory inside the arithmetic (normal build only).

Each runs under an address-space limit: the line that runs out prints the
error, its work is dropped and freed, the next lines run and the session
ends with status 0.
"""
import os
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

OUT_OF_MEMORY = "\nERROR - Out of memory\n"


def limited(name, mib, steps):
    session(name, steps, directory=UNSAN)
    write(os.path.join(UNSAN, name + ".limit"), "%d\n" % mib)


# Each frame of the recursion saves a local vector of 10,000 values (packed,
# about 320 KB): deeper calls than fit under the limit, well within the
# recursion limit.
deep = "deep(n) { var v[10000] := [n]; if (n > 0) deep(n - 1) + v[0]; else v[9999]; }"
limited("out_of_memory_frames", 512, [
    *define(deep, echo(0, "deep", ["n"])),
    ("deep(3000)", OUT_OF_MEMORY),
    # Most of the memory again: the failed line's frames were freed.
    ("deep(1000)", result(1000 * 1001 // 2)),
    ("deep(3000)", OUT_OF_MEMORY),
    ("1+1", result(2)),
])

# Frames of scalars only, at 2^20 bits: the digits of each saved parameter.
limited("out_of_memory_wide_frames", 512, [
    ("$set_mpfr_prec 1048576", ""),
    *define("r(n) { if (n > 0) r(n - 1) + n; else 0; }", echo(0, "r", ["n"])),
    ("r(9000)", OUT_OF_MEMORY),
    ("r(10)", result(55)),
    ("$set_mpfr_prec 53", ""),
    ("1/3", result(vt(Fraction(1, 3), 53))),
])

# One line of 1,000 constants at 2^24 bits holds 2 GiB of digits (each
# product keeps its constant; none folds).
constants = "var x := 1; " + " + ".join("x * %d" % i for i in range(1000))
limited("out_of_memory_constants", 1536, [
    ("$set_mpfr_prec 16777216", ""),
    (constants, OUT_OF_MEMORY),
    ("$set_mpfr_prec 53", ""),
    ("1/3", result(vt(Fraction(1, 3), 53))),
    ("2+2", result(4)),
])

# At 2^24 bits the reserve wanted (385 MiB) has no room under 256 MiB, and
# atan needs more than the limit leaves: memory runs out inside MPFR, the
# allocation throws, and what the cut call had taken is given back, so every
# later line at that precision runs.
limited("out_of_memory_without_reserve", 256, [
    ("$set_mpfr_prec 16777216", ""),
    ("1+1", result(2)),
    ("atan(0.5)", OUT_OF_MEMORY),
    *[("1+1", result(2))] * 4,
])

# Under 512 MiB atan(0.5) at 2^24 bits fits (it peaks near 216 MB) beside a
# reserve sized to what the limit leaves, twice in a row.
import mpmath  # noqa: E402

mpmath.mp.prec = 64
half_atan = mpmath.atan(mpmath.mpf(1) / 2)
limited("out_of_memory_reserve_leaves_room", 512, [
    ("$set_mpfr_prec 16777216", ""),
    ("atan(0.5) < 0.4637", result(int(half_atan < mpmath.mpf("0.4637")))),
    ("atan(0.5) > 0.4636", result(int(half_atan > mpmath.mpf("0.4636")))),
])

# At 2^22 bits under 70 MiB atan and log run out of memory and sqrt fits:
# each failed call gives back all it held (MPFR's own blocks among them), so
# the line that fitted still fits after sixteen failures.
limited("out_of_memory_alternating", 70, [
    ("$set_mpfr_prec 4194304", ""),
    *[step
      for round_ in range(16)
      for step in ((("atan(0.5) > 0", "log(3) > 1")[round_ % 2], OUT_OF_MEMORY),
                   ("sqrt(2) > 1", result(int(mpmath.sqrt(2) > 1))))],
])
