#!/usr/bin/python3
"""Runs ormeca-calc under a sweep of address-space limits.

Under every limit the calculator either works (status 0 and the run's last
output; a line may say "ERROR - Out of memory") or starts nothing and says
so on one line ("ERROR - Cannot start: ...", status 1). It never aborts,
and nothing reaches standard error. Each limit is tried at the prompt,
through directives, "$load", a "$function" block, printing and "exit" (at
53 bits and at 2^20 bits), and with script files named on the command line.

  limit_sweep.py --calc PATH --data DIR [--sweep FROM TO STEP] ...
                 [--above-stack SPAN STEP] [--closed-upward BITS FROM TO] ...

Each --sweep gives limits in KiB (by default 30 to 60 MiB in steps of 128
KiB). --above-stack finds the lowest limit that leaves room for the
calculator's stack and tries the SPAN KiB above it, where the start itself
is short of memory, in finer steps (at 53 bits only); it follows the
program's size as the program changes.

Each --closed-upward computes pi at BITS under every limit from FROM to TO
MiB in 1 MiB steps (three runs at a time): the limits at which it gives its
value must be closed upward (once it runs at a limit, it runs at every
larger one), and after it, value or not, 53 bits and 1+1 run.
"""

import argparse
import concurrent.futures
import os
import resource
import shutil
import subprocess
import sys
import tempfile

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
# limits just above what the start needs leave these lines short of memory.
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
NO_STACK = CANNOT_START + b"no thread with a stack"
# (arguments, standard input, the end of the output of a run that worked)
RUNS_AT_53_BITS = (([], PROMPT_INPUT, (b">> ",)), (SCRIPT_ARGS, b"", (b"\nresult: 3\n", OUT_OF_MEMORY)))
ALL_RUNS = RUNS_AT_53_BITS + (([], WIDE_INPUT, (b">> ",)),)


def pi_input(bits):
    return b"$set_mpfr_prec %d\npi > 3\n$set_mpfr_prec 53\n1+1\nexit\n" % bits


# The prompts of the four lines, then the pi line's result or the error.
PI_VALUE = b">> >> \nresult: 1\n>> >> \nresult: 2\n>> "
PI_SHORT = b">> >> " + OUT_OF_MEMORY + b">> >> \nresult: 2\n>> "


def limited(kib):
    def apply():
        size = kib * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size, size))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    return apply


class sweep:
    def __init__(self, calc, data):
        self.calc = calc
        self.data = data
        self.outcomes = {"works": 0, "short": 0, "refused": 0}
        self.problems = []
        self.tried = set()

    def run(self, kib, args, stdin):
        return subprocess.run([self.calc] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              cwd=self.data, timeout=120, preexec_fn=limited(kib))

    def judge(self, kib, args, stdin, ends):
        """"works", "short" (a line ran out of memory) or "refused" when the
        run under the limit is sound, else what went wrong."""
        proc = self.run(kib, args, stdin)
        where = "%d KiB%s" % (kib, " " + " ".join(args) if args else "")
        if proc.stderr:
            return "%s: standard error %r" % (where, proc.stderr[:300])
        if proc.returncode == 0 and proc.stdout.endswith(ends):
            return "short" if OUT_OF_MEMORY in proc.stdout else "works"
        if proc.returncode == 1 and proc.stdout.startswith(CANNOT_START) and proc.stdout.count(b"\n") == 1 \
                and proc.stdout.endswith(b"\n"):
            return "refused"
        return "%s: status %d, output %r ... %r" % (where, proc.returncode, proc.stdout[:200], proc.stdout[-200:])

    def check(self, limits, runs):
        for kib in limits:
            self.tried.add(kib)
            for args, stdin, ends in runs:
                got = self.judge(kib, args, stdin, ends)
                if got in self.outcomes:
                    self.outcomes[got] += 1
                else:
                    self.problems.append(got)
                    print(got)

    def closed_upward(self, bits, first, last):
        """The limits, in MiB, at which pi at this many bits gives its value
        must be closed upward; every run is sound."""
        limits = list(range(first, last + 1))
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            procs = list(pool.map(lambda mib: self.run(mib * 1024, [], pi_input(bits)), limits))
        gave = []
        for mib, proc in zip(limits, procs):
            self.tried.add(mib * 1024)
            if proc.returncode == 0 and not proc.stderr and proc.stdout in (PI_VALUE, PI_SHORT):
                gave.append(proc.stdout == PI_VALUE)
                self.outcomes["works" if gave[-1] else "short"] += 1
            else:
                gave.append(None)
                self.problems.append("pi at %d bits, %d MiB: status %d, output %r, standard error %r" % (
                    bits, mib, proc.returncode, proc.stdout[:200], proc.stderr[:200]))
                print(self.problems[-1])
        print("pi at %d bits from %d to %d MiB: %s" % (
            bits, first, last, "".join("v" if g else "-" if g is False else "?" for g in gave)))
        for i in range(1, len(gave)):
            if gave[i] is False and True in gave[:i]:
                self.problems.append("pi at %d bits gives its value at %d MiB, not at %d MiB" % (
                    bits, limits[gave.index(True)], limits[i]))
                print(self.problems[-1])

    def lowest_with_stack(self, low, high):
        """The lowest limit, to 4 KiB, at which the stack is made: below it
        the start is refused for the stack, at high it is not."""
        while high - low > 4:
            middle = (low + high) // 2 // 4 * 4
            if self.run(middle, [], b"exit\n").stdout.startswith(NO_STACK):
                low = middle
            else:
                high = middle
        return high


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--sweep", type=int, nargs=3, action="append", metavar=("FROM", "TO", "STEP"))
    ap.add_argument("--above-stack", type=int, nargs=2, metavar=("SPAN", "STEP"))
    ap.add_argument("--closed-upward", type=int, nargs=3, action="append", metavar=("BITS", "FROM", "TO"))
    a = ap.parse_args()
    # The runs work in a copy of the data, so nothing they leave lands in the tree.
    scratch = tempfile.mkdtemp(prefix="ormeca-sweep-")
    try:
        data = shutil.copytree(a.data, os.path.join(scratch, "data"))
        return sweep_all(sweep(os.path.abspath(a.calc), data), a)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def sweep_all(s, a):
    sweeps = a.sweep or ([] if a.above_stack or a.closed_upward else [(30 * 1024, 60 * 1024, 128)])
    s.check(sorted({kib for first, last, step in sweeps for kib in range(first, last + 1, step)}), ALL_RUNS)
    if a.above_stack:
        span, step = a.above_stack
        lowest = s.lowest_with_stack(16 * 1024, 256 * 1024)
        print("the stack fits from %d KiB on" % lowest)
        s.check(range(lowest - step, lowest + span + 1, step), RUNS_AT_53_BITS)
    for bits, first, last in a.closed_upward or ():
        s.closed_upward(bits, first, last)
    o = s.outcomes
    print("%d limits from %d to %d KiB: %d runs worked, %d ran out of memory on a line and went on, "
          "%d could not start, %d went wrong" % (len(s.tried), min(s.tried), max(s.tried), o["works"], o["short"],
                                                 o["refused"], len(s.problems)))
    return 1 if s.problems else 0


if __name__ == "__main__":
    sys.exit(main())
