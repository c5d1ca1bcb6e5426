#!/usr/bin/python3
"""Runs the benchmarks and prints each figure as a ratio measured in this run.

W1, W2, W4, W5 and W6 time ormeca-calc on a script against the same work
written on mpfr_t; both must print the same value. W1 is also set against
the loop's form with word routines for its constants. W4 is element-wise
vector arithmetic: 100 passes of v := v * 1.000001 + w over 10000 elements.
W5's (i + y) / z is one three-operand template node, W6's (i * 2) + (y * 3)
one four-operand template node. W3 times a recursive user function (fib(27))
against the same recursion written on mpfr_t. The node-tree benchmark (goal
<= 1.3) and the compile-cost benchmarks run in ormeca-bench. vecops-bench
times the vector algorithms called from compiled expressions (copy, sort
and sumk of 100000 elements; dot) against the same steps on mpfr_t arrays.
The goals are aims, not tests.

Of the growth benchmarks the fastest runs of the larger and the smaller text
are compared: compile time should grow about as the length does, and each
take under a second (registering 10000 user functions under two). The
calculator loading a script of 10000 one-line definitions is timed the same
way against 2500 of them, and its memory is shown.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
HERE = os.path.dirname(os.path.abspath(__file__))
CALC = os.path.join(BUILD, "front_end", "ormeca-calc")
LOOPS = os.path.join(BUILD, "bench", "mpfr_loops")
BENCH = os.path.join(BUILD, "bench", "ormeca-bench")
VECOPS = os.path.join(BUILD, "bench", "vecops-bench")


def best_time(command, runs=5):
    best, output = None, None
    for _ in range(runs):
        start = time.perf_counter()
        output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, output


def result_line(output):
    """The result line; a script's function definitions echo before it."""
    lines = [l for l in output.split("\n") if l.startswith("result: ")]
    return lines[-1] if lines else output.strip()


def workload(name, goal, other_loops=()):
    """Times the script against its mpfr_t loop, and against each other form
    of the loop named in other_loops, all in this run."""
    script = os.path.join(HERE, "workloads", name + ".txt")
    calc_time, calc_out = best_time([CALC, script])
    for loop in (name,) + tuple(other_loops):
        loop_time, loop_out = best_time([LOOPS, loop])
        if result_line(calc_out) != result_line(loop_out):
            print("%s: the sums differ:\n%s\n%s" % (loop.upper(), calc_out.strip(), loop_out.strip()))
            return False
        goal_text = " (goal <= %.1f)" % goal if loop == name else " (no goal: for comparison)"
        print("%s: calculator %.3f s, mpfr_t loop %s %.3f s, ratio %.2f%s"
              % (name.upper(), calc_time, loop, loop_time, calc_time / loop_time, goal_text))
    return True


# (benchmark, smaller, larger, goal for the time ratio, goal for each time in s)
COMPILE_GROWTH = [
    ("compile_definitions", 10000, 40000, 5.0, 1.0),
    ("compile_vector_blocks_one_name", 5000, 20000, 5.0, 1.0),
    ("compile_vector_blocks_distinct_names", 5000, 20000, 5.0, 1.0),
    ("compile_vector_elements", 10000, 40000, 5.0, 1.0),
    ("compile_short_circuit_chain", 20000, 80000, 5.0, 1.0),
    ("compile_literal_join", 200000, 800000, 5.0, 1.0),
    ("compile_implied_products", 25000, 100000, 5.0, 1.0),
    ("register_definitions", 2500, 10000, 5.0, 2.0),
]


def compile_growth(results):
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    seconds = {}
    # The fastest of the repetitions of each benchmark.
    for b in results["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            name = b["name"].split("/repeats:")[0]
            t = b["real_time"] * unit[b["time_unit"]]
            seconds[name] = min(t, seconds.get(name, t))
    ok = True
    for name, small, large, ratio_goal, time_goal in COMPILE_GROWTH:
        t_small = seconds.get("%s/%d" % (name, small))
        t_large = seconds.get("%s/%d" % (name, large))
        if t_small is None or t_large is None:
            print("%s: no result" % name)
            ok = False
            continue
        ratio = t_large / t_small
        met = ratio <= ratio_goal and max(t_small, t_large) < time_goal
        print("%s: %d in %.3f s, %d in %.3f s, ratio %.2f (goal <= %.1f, each < %.0f s)%s"
              % (name, small, t_small, large, t_large, ratio, ratio_goal, time_goal, "" if met else "  MISSED"))
    return ok


def run_measured(command):
    """Wall time and largest resident set (bytes) of one run; the output is dropped."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    # Reaped here: the handle must not wait for it again.
    code = child.returncode = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise subprocess.CalledProcessError(code, command)
    return elapsed, usage.ru_maxrss * 1024


# The calculator loading a script of one-line definitions, as $load does:
# (smaller, larger, goal for the time ratio, goals for the larger in s and MB).
LOAD_GROWTH = (2500, 10000, 5.0, 2.0, 100)


def load_growth(tmp):
    small, large, ratio_goal, time_goal, memory_goal = LOAD_GROWTH
    figures = {}
    for count in (small, large):
        script = os.path.join(tmp, "definitions_%d.txt" % count)
        with open(script, "w") as f:
            for i in range(count):
                f.write("function f%d(x) { x + %d }\n" % (i, i))
            f.write("f%d(1)\n" % (count - 1))
        runs = [run_measured([CALC, script]) for _ in range(3)]
        figures[count] = (min(t for t, _ in runs), max(m for _, m in runs))
    (t_small, _), (t_large, m_large) = figures[small], figures[large]
    ratio = t_large / t_small
    megabytes = m_large / 2 ** 20
    met = ratio <= ratio_goal and t_large < time_goal and megabytes < memory_goal
    print("load_definitions: %d in %.3f s, %d in %.3f s and %.0f MB, ratio %.2f (goal <= %.1f, %d in < %.0f s "
          "and < %d MB)%s" % (small, t_small, large, t_large, megabytes, ratio, ratio_goal, large, time_goal,
                              memory_goal, "" if met else "  MISSED"))


def main():
    ok = all([workload("w1", 0.6, ["w1_word_constants"]), workload("w2", 1.0), workload("w3", 3.0),
              workload("w4", 1.3), workload("w5", 1.3), workload("w6", 1.3)])
    ok = subprocess.run([VECOPS]).returncode == 0 and ok
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "bench.json")
        subprocess.run([BENCH, "--benchmark_min_time=0.5", "--benchmark_out=" + out,
                        "--benchmark_out_format=json"], check=True)
        with open(out) as f:
            results = json.load(f)
        ok = compile_growth(results) and ok
        load_growth(tmp)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
