#!/usr/bin/python3
"""Runs ormeca-calc under a sweep of address-space limits.

Under every limit the calculator either works (status 0 and the run's last
output; a line may say "ERROR - Out of memory") or starts nothing and says
so on one line ("ERROR - Cannot start: ...", status 1). It never aborts,
and nothing reaches standard error. Each limit is tried at the prompt,
through directives, "$load", a "$function" block, printing and "exit" (at
53 bits and at 2^20 bits), and with script files named on the command line.

  limit_sweep.py --calc PATH --data DIR [--sweep FROM TO STEP] ...

The limits, in KiB, are those of every --sweep given (by default 30 to 60
MiB in steps of 128 KiB).
"""

import argparse
import os
import resource
import subprocess
import sys

PROMPT_INPUT = (
    b"1+1\n"
    b"$set_mpfr_prec 53\n"
    b"$enable_cache\n"
    b"var x := 1/3; x\n"
    b"$list_vars\n"
    b"$load with_function.txt\n"
    b"$function g(a) { a * 2 }\n"
    b"$end\n"
    b"g(f(2))\n"
    b"$begin\n"
    b"sqrt(2)\n"
    b"$end\n"
    b"exit\n"
)
# At 2^20 bits a value takes 128 KiB and its text 315,660 digits, so the
# limits that let the calculator start leave these lines short of memory.
WIDE_INPUT = (
    b"$set_mpfr_prec 1048576\n"
    b"$enable_cache\n"
    b"var x := 1/3; x\n"
    b"$list_vars\n"
    b"sqrt(2)\n"
    b"$load with_function.txt\n"
    b"exit\n"
)
SCRIPT_ARGS = ["inc_twice.txt", "with_function.txt"]
OUT_OF_MEMORY = b"\nERROR - Out of memory\n"
CANNOT_START = b"ERROR - Cannot start: "
# (arguments, standard input, the end of the output of a run that worked)
RUNS = (([], PROMPT_INPUT, (b">> ",)), ([], WIDE_INPUT, (b">> ",)),
        (SCRIPT_ARGS, b"", (b"\nresult: 3\n", OUT_OF_MEMORY)))


def limited(kib):
    def apply():
        size = kib * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    return apply


def check(calc, data, kib, args, stdin, ends):
    """"works", "short" (a line ran out of memory) or "refused" when the run
    under the limit is sound, else what went wrong."""
    proc = subprocess.run([calc] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=data, timeout=120, preexec_fn=limited(kib))
    where = "%d KiB%s" % (kib, " " + " ".join(args) if args else "")
    if proc.stderr:
        return "%s: standard error %r" % (where, proc.stderr[:300])
    if proc.returncode == 0 and proc.stdout.endswith(ends):
        return "short" if OUT_OF_MEMORY in proc.stdout else "works"
    if proc.returncode == 1 and proc.stdout.startswith(CANNOT_START) and proc.stdout.count(b"\n") == 1 \
            and proc.stdout.endswith(b"\n"):
        return "refused"
    return "%s: status %d, output %r ... %r" % (where, proc.returncode, proc.stdout[:200], proc.stdout[-200:])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--sweep", type=int, nargs=3, action="append", metavar=("FROM", "TO", "STEP"))
    a = ap.parse_args()
    calc = os.path.abspath(a.calc)
    limits = sorted({kib for first, last, step in a.sweep or [(30 * 1024, 60 * 1024, 128)]
                     for kib in range(first, last + 1, step)})
    outcomes = {"works": 0, "short": 0, "refused": 0}
    problems = []
    for kib in limits:
        for args, stdin, ends in RUNS:
            got = check(calc, a.data, kib, args, stdin, ends)
            if got in outcomes:
                outcomes[got] += 1
            else:
                problems.append(got)
                print(got)
    print("%d limits from %d to %d KiB: %d runs worked, %d ran out of memory on a line and went on, "
          "%d could not start, %d went wrong" % (len(limits), limits[0], limits[-1], outcomes["works"],
                                                 outcomes["short"], outcomes["refused"], len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
