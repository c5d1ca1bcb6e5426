#!/usr/bin/python3
"""Runs the calculator-line fuzzer over the seed corpus of the sessions.

--fixed: a fixed seed and a fixed number of runs from a fresh corpus, so that
         the run is the same every time (CTest's fuzz test).
--seconds S: a timed run that keeps what it learns in WORK/corpus, for
         longer searches (`make fuzz`); --jobs N runs N fuzzing processes
         over that corpus (logs in WORK/fuzz-K.log), each of which stops at
         its first finding.
Either way a finding (a crash, a sanitizer report, a leak, a timeout or an
allocation over the limits) is written to WORK/findings/ and the run fails.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
from make_corpus import make_corpus

ROOT = os.path.dirname(os.path.abspath(__file__))
MAX_LEN = 4096
FIXED_SEED = 1
FIXED_RUNS = 20000
# The largest block the calculator means to make is a local vector at its
# storage cap of 2^30 bytes (a string at its cap of 2^28 characters, whose
# capacity may double, stays below): one allocation above it is unbounded
# growth. The process may hold a few large blocks beside the sanitizer's
# quarantine.
MALLOC_LIMIT_MB = 1024
RSS_LIMIT_MB = 3072
TIMEOUT_SECONDS = 20


def sanitizer_environment():
    env = dict(os.environ)
    # A failed allocation throws std::bad_alloc, which the target catches as
    # the calculator does, instead of aborting inside the allocator.
    env["ASAN_OPTIONS"] = "allocator_may_return_null=1:detect_leaks=1:" + env.get("ASAN_OPTIONS", "")
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:" + env.get("UBSAN_OPTIONS", "")
    return env


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fuzzer", required=True)
    ap.add_argument("--work", required=True)
    mode = ap.add_mutually_exclusive_group(required=True)
    mode.add_argument("--fixed", action="store_true")
    mode.add_argument("--seconds", type=int)
    ap.add_argument("--jobs", type=int, default=1)
    a = ap.parse_args()

    work = os.path.abspath(a.work)
    fuzzer = os.path.abspath(a.fuzzer)
    seeds = os.path.join(work, "seeds")
    findings = os.path.join(work, "findings")
    print("%d seeds" % make_corpus(seeds, MAX_LEN))
    os.makedirs(findings, exist_ok=True)
    corpus = os.path.join(work, "corpus")
    if a.fixed:
        # What a fixed run learns is dropped, so the next run starts alike.
        shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus, exist_ok=True)

    args = [
        fuzzer,
        "-max_len=%d" % MAX_LEN,
        "-malloc_limit_mb=%d" % MALLOC_LIMIT_MB,
        "-rss_limit_mb=%d" % RSS_LIMIT_MB,
        "-timeout=%d" % TIMEOUT_SECONDS,
        "-artifact_prefix=%s/" % findings,
        "-dict=%s" % os.path.join(ROOT, "calculator.dict"),
        "-print_final_stats=1",
    ]
    if a.fixed:
        args += ["-seed=%d" % FIXED_SEED, "-runs=%d" % FIXED_RUNS]
    else:
        args += ["-max_total_time=%d" % a.seconds]
        if a.jobs > 1:
            args += ["-jobs=%d" % a.jobs, "-workers=%d" % a.jobs]
    args += [corpus, seeds]

    before = set(glob.glob(os.path.join(findings, "*")))
    status = subprocess.call(args, env=sanitizer_environment(), stdin=subprocess.DEVNULL, cwd=work)
    new = sorted(set(glob.glob(os.path.join(findings, "*"))) - before)
    # A slow unit is only noted: a run over the timeout is the finding.
    slow = [p for p in new if os.path.basename(p).startswith("slow-unit-")]
    new = [p for p in new if p not in slow]
    for path in slow:
        print("slow input: %s" % path)
    for path in new:
        print("finding: %s" % path)
    if new:
        print("replay one with: %s %s" % (fuzzer, new[0]))
    return 1 if status != 0 or new else 0


if __name__ == "__main__":
    sys.exit(main())
