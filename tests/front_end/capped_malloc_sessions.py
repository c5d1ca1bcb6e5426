#!/usr/bin/python3
"""Sessions of ormeca-calc under an allocator that refuses, with no
address-space limit: malloc returns null for every request from a size on,
as an allocator with a cap does. Each of 200 rounds runs a line that needs
a larger block ("ERROR - Out of memory") and one that fits (its value).

  capped_malloc_sessions.py --calc PATH (--preload LIBRARY | --sanitized)

With --preload the cap is capped_malloc.cpp, preloaded, which writes the
heap in use at each line's first refusal: from the second round on it must
stay where the second round left it. With --sanitized the cap is
AddressSanitizer's own (max_allocation_size_mb): LeakSanitizer must report
at the end of 200 rounds no more than at the end of two.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session_tools import P, result  # noqa: E402

OUT_OF_MEMORY = "\nERROR - Out of memory\n"
FAILING = "var x := 0.5; atan(x) + exp(x)"
ROUNDS = 200
# What the heap in use may move by after the second round, in bytes.
SLACK = 1024
LEAKED = re.compile(r"SUMMARY: AddressSanitizer: (\d+) byte\(s\) leaked in (\d+) allocation")
REFUSED = re.compile(r"^==\d+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n", re.M)


def session(bits, rounds):
    """The input and expected output of the rounds, and one failing line
    after them, whose refusal shows what the last round left."""
    steps = []
    for _ in range(rounds):
        steps += [("$set_mpfr_prec %d" % bits, ""), (FAILING, OUT_OF_MEMORY),
                  ("$set_mpfr_prec 64", ""), ("sqrt(2) > 1", result(1))]
    steps += [("$set_mpfr_prec %d" % bits, ""), (FAILING, OUT_OF_MEMORY)]
    stdin = "".join(line + "\n" for line, _ in steps)
    return stdin, "".join(P + out for _, out in steps) + P


def run(calc, stdin, environment):
    return subprocess.run([calc], input=stdin.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=dict(os.environ, **environment), timeout=600)


def check_output(what, done, expected):
    if done.stdout.decode("latin-1") != expected:
        print("%s: the output differs from the session's" % what)
        return False
    return True


def preloaded(calc, library):
    """Bits and cap: at 2^18 bits values (32 KiB) are taken from the pool
    and atan's blocks refused; at 2^22 bits the number check's."""
    good = True
    for bits, cap in [(1 << 18, 96 << 10), (1 << 22, 1 << 20)]:
        what = "2^%d bits, requests from %d bytes refused" % (bits.bit_length() - 1, cap)
        stdin, expected = session(bits, ROUNDS)
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, "heap.log")
            done = run(calc, stdin, {"LD_PRELOAD": library, "ORMECA_REFUSE_FROM": str(cap), "ORMECA_HEAP_LOG": log})
            with open(log) as f:
                figures = [int(line) for line in f]
        if done.returncode != 0 or done.stderr:
            print("%s: status %d, standard error %r" % (what, done.returncode, done.stderr[:2000]))
            good = False
            continue
        good = check_output(what, done, expected) and good
        # One refusal per failing line, after any the start met.
        if len(figures) < ROUNDS + 1:
            print("%s: %d refusals, fewer than the %d failing lines" % (what, len(figures), ROUNDS + 1))
            good = False
            continue
        figures = figures[-(ROUNDS + 1):]
        # Each figure shows what the rounds before it left.
        second, highest = figures[1], max(figures[1:])
        print("%s: heap in use at the refusal of round 1 %d bytes, of round 2 %d, at most %d after it, "
              "after round %d %d" % (what, figures[0], second, highest, ROUNDS, figures[-1]))
        if highest > second + SLACK:
            print("%s: the heap grew after the second round" % what)
            good = False
    return good


def leak_report(calc, rounds):
    stdin, expected = session(1 << 22, rounds)
    done = run(calc, stdin, {"ASAN_OPTIONS": "detect_leaks=1:exitcode=23:allocator_may_return_null=1:"
                                             "max_allocation_size_mb=1",
                             "UBSAN_OPTIONS": "print_stacktrace=1"})
    # Each refusal is reported as a warning; besides, only LeakSanitizer's
    # report may reach standard error.
    errors = REFUSED.sub("", done.stderr.decode("latin-1"))
    leaked = LEAKED.search(errors)
    what = "2^22 bits, %d rounds" % rounds
    if errors.count("ERROR:") != (1 if leaked else 0) or "runtime error" in errors or \
            done.returncode != (23 if leaked else 0):
        print("%s: status %d, standard error:\n%s" % (what, done.returncode, errors[:4000]))
        return None
    if not check_output(what, done, expected):
        return None
    return (int(leaked.group(1)), int(leaked.group(2))) if leaked else (0, 0)


def sanitized(calc):
    two, all_rounds = leak_report(calc, 2), leak_report(calc, ROUNDS)
    if two is None or all_rounds is None:
        return False
    print("LeakSanitizer: %d bytes in %d blocks after 2 rounds, %d bytes in %d blocks after %d"
          % (two + all_rounds + (ROUNDS,)))
    return two == all_rounds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calc", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--preload", help="the capping allocator, built from capped_malloc.cpp")
    mode.add_argument("--sanitized", action="store_true", help="the calculator is built with AddressSanitizer")
    args = parser.parse_args()
    good = sanitized(args.calc) if args.sanitized else preloaded(args.calc, args.preload)
    print("all good" if good else "FAILED")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
