#!/usr/bin/python3
"""Runs ormeca-calc on one recorded session and compares its output.

A session NAME is a set of files beside each other:
  NAME.out    expected standard output (required)
  NAME.in     standard input (empty when absent)
  NAME.args   command-line arguments, one per line
  NAME.limit  address-space limit for the process, in MiB
  NAME.stack  stack limit for the process, soft and hard, in KiB
  NAME.status expected exit status (0 when absent)
  NAME.stdout a path standard output is written to instead of being
              captured (such as /dev/full); NAME.out is then empty
  NAME.files  files made for the run, as a JSON object mapping a file name
              to a list of [text, count] pieces: the file holds each text
              repeated count times, in order (texts are latin-1).
              The session then runs in a fresh temporary directory that
              holds only these files, so large inputs are never committed.
  NAME.stdin  a path, from the run's directory, standard input is read from
              instead of NAME.in (such as a file of NAME.files)
Output is compared byte for byte, except lines that start with
"Compile time: ", "Total time: " or "Runs: " in the expected output: their
actual counterpart must match the printed format, and a Runs line must have
the expected count and consistent statistics. Standard error must stay
empty and the exit status must be the expected one.

With --flat-memory SMALL LARGE it instead runs two generated sessions of
SMALL and LARGE assignment lines and checks that the peak resident memory
of the larger run does not grow with the line count.
"""

import argparse
import difflib
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

TIME_FIELD = r"( *\d+\.\d{3})"
COMPILE_RE = re.compile(r"Compile time: %sms" % TIME_FIELD)
TOTAL_RE = re.compile(r"Total time: %sms" % TIME_FIELD)
RUNS_RE = re.compile(
    r"Runs: ( *-?\d+)  Time min %sms\tmax: %sms\tavg: %sms\ttot: %sms   90%%:%sms"
    % ((TIME_FIELD,) * 5)
)
RUNS_EXPECTED_RE = re.compile(r"Runs: +(-?\d+)")


def padded_ok(field, width):
    """A printf field of minimum width: blanks only when the digits are short."""
    if len(field) < width:
        return False
    return len(field) == width or not field.startswith(" ")


def check_runs(expected, actual):
    want = RUNS_EXPECTED_RE.match(expected)
    got = RUNS_RE.fullmatch(actual)
    if not want or not got:
        return "Runs line does not match the format"
    count_field, *times = got.groups()
    if not padded_ok(count_field, 4) or not all(padded_ok(t, 7) for t in times):
        return "Runs line field widths are wrong"
    if int(count_field) != int(want.group(1)):
        return "Runs count %s, expected %s" % (count_field.strip(), want.group(1))
    n = int(count_field)
    t_min, t_max, t_avg, t_tot, t_p90 = (float(t) for t in times)
    if not (t_min <= t_avg <= t_max and t_min <= t_p90 <= t_max):
        return "Runs statistics out of order: min %s max %s avg %s 90%% %s" % (t_min, t_max, t_avg, t_p90)
    # Each run is truncated to whole microseconds, so the sum may pass the total by n of them.
    if t_tot + 0.001 * (n + 1) < t_max or t_tot + 0.001 * (n + 1) < t_avg * n - 0.0005 * n:
        return "Runs total %s below the runs it contains" % t_tot
    if n == 1 and not (t_min == t_max == t_avg == t_p90):
        return "a single run must give one time"
    return None


def compare(expected, actual):
    """None when they agree, else a description of the first difference."""
    exp_lines = expected.split(b"\n")
    act_lines = actual.split(b"\n")
    problems = []
    if len(exp_lines) != len(act_lines):
        problems.append("line count %d, expected %d" % (len(act_lines), len(exp_lines)))
    for i, (e, a) in enumerate(zip(exp_lines, act_lines)):
        es = e.decode("latin-1")
        as_ = a.decode("latin-1")
        if es.startswith("Compile time: ") or es.startswith("Total time: "):
            pattern = COMPILE_RE if es.startswith("Compile") else TOTAL_RE
            m = pattern.fullmatch(as_)
            if not m or not padded_ok(m.group(1), 6):
                problems.append("line %d: %r does not match %s" % (i + 1, as_, pattern.pattern))
        elif es.startswith("Runs: "):
            why = check_runs(es, as_)
            if why:
                problems.append("line %d: %s: %r" % (i + 1, why, as_))
        elif e != a:
            problems.append("line %d differs" % (i + 1))
        if problems:
            break
    if not problems:
        return None
    diff = difflib.unified_diff(
        [repr(l) for l in exp_lines], [repr(l) for l in act_lines], "expected", "actual", lineterm="", n=2
    )
    return "\n".join(problems) + "\n" + "\n".join(list(diff)[:200])


def read_optional(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def set_limits(address_mib, stack_kib):
    """What the child sets before it runs the calculator: never a core dump,
    and the session's limits."""

    def apply():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if address_mib:
            size = address_mib * 1024 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))
        if stack_kib:
            size = stack_kib * 1024
            resource.setrlimit(resource.RLIMIT_STACK, (size, size))

    return apply


def make_files(spec, directory):
    for name, pieces in json.loads(spec).items():
        with open(os.path.join(directory, name), "wb") as f:
            for text, count in pieces:
                chunk = text.encode("latin-1")
                # Written a mebibyte at a time so the runner never holds the whole file.
                step = max(1, (1 << 20) // max(1, len(chunk)))
                for done in range(0, count, step):
                    f.write(chunk * min(step, count - done))


def run_session(calc, session, cwd, timeout):
    expected = read_optional(session + ".out", None)
    if expected is None:
        print("missing %s.out" % session)
        return 1
    stdin = read_optional(session + ".in")
    args = [a for a in read_optional(session + ".args").decode().split("\n") if a]
    limit = read_optional(session + ".limit").strip()
    stack = read_optional(session + ".stack").strip()
    status = int(read_optional(session + ".status", b"0").strip())
    stdout_path = read_optional(session + ".stdout").decode().strip()
    stdin_path = read_optional(session + ".stdin").decode().strip()
    files = read_optional(session + ".files")
    with tempfile.TemporaryDirectory() as scratch:
        if files:
            make_files(files, scratch)
            cwd = scratch
        elif limit or stack:
            # A run under limits works on a copy, so whatever it leaves stays out of the tree.
            cwd = shutil.copytree(cwd, os.path.join(scratch, "data"))
        stdout = open(stdout_path, "wb") if stdout_path else subprocess.PIPE
        source = {"stdin": open(os.path.join(cwd, stdin_path), "rb")} if stdin_path else {"input": stdin}
        try:
            proc = subprocess.run(
                [calc] + args,
                **source,
                stdout=stdout,
                stderr=subprocess.PIPE,
                cwd=cwd,
                timeout=timeout,
                preexec_fn=set_limits(int(limit or 0), int(stack or 0)),
            )
        finally:
            if stdout_path:
                stdout.close()
            if stdin_path:
                source["stdin"].close()
    failed = False
    if proc.returncode != status:
        print("exit status %d, expected %d" % (proc.returncode, status))
        failed = True
    if proc.stderr:
        print("standard error is not empty:\n" + proc.stderr.decode("latin-1")[:4000])
        failed = True
    if stdout_path and expected:
        print("%s.out must be empty when standard output goes to %s" % (session, stdout_path))
        failed = True
    why = compare(expected, proc.stdout or b"")
    if why:
        print(why)
        failed = True
    return 1 if failed else 0


def peak_rss_kib(calc, lines, timeout):
    """Runs a session of the given line count and returns its peak resident set."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(b"$enable_usr\n")
        for i in range(lines):
            stdin.write(b"v%d := %d + w%d * 2\n" % (i, i, i))
        stdin.write(b"exit\n")
        stdin.seek(0)
        proc = subprocess.Popen([calc], stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            _, status, usage = os.wait4(proc.pid, 0)
        finally:
            proc.returncode = 0
        err = proc.stderr.read()
        proc.stderr.close()
    if status != 0 or err:
        print("run of %d lines failed: status %d %s" % (lines, status, err.decode("latin-1")[:2000]))
        return None
    return usage.ru_maxrss


def flat_memory(calc, small, large, timeout):
    rss_small = peak_rss_kib(calc, small, timeout)
    rss_large = peak_rss_kib(calc, large, timeout)
    if rss_small is None or rss_large is None:
        return 1
    print("peak RSS: %d lines %d KiB, %d lines %d KiB" % (small, rss_small, large, rss_large))
    # A leak of even one 1024-bit value per line would add several MiB here.
    if rss_large - rss_small > 2048:
        print("memory grows with the number of lines")
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--session")
    ap.add_argument("--cwd", default=".")
    ap.add_argument("--timeout", type=float, default=240)
    ap.add_argument("--flat-memory", nargs=2, type=int, metavar=("SMALL", "LARGE"))
    a = ap.parse_args()
    if a.flat_memory:
        return flat_memory(a.calc, a.flat_memory[0], a.flat_memory[1], a.timeout)
    return run_session(a.calc, a.session, a.cwd, a.timeout)


if __name__ == "__main__":
    sys.exit(main())
