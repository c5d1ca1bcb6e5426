#!/usr/bin/python3
"""Runs ormeca-calc (best the sanitizer build's) on random sessions of user
functions, the paths of the front end that the fuzz target does not take:
`$function` ... `$end` blocks, `$load` of script files with definitions,
`$clear_functions`, redefinitions of functions that other bodies call, the
directives between them, `$begin` blocks, and the packages' files in a
scratch directory. A session fails when the calculator ends by a signal or
with a status other than 0, prints anything on standard error (a sanitizer
report), or runs past the time limit. A failing session is kept in
WORK/failed-N/: its input as session.in beside the files it ran among.
Some sessions are plain heavy work (functions calling each other many times
per call), which the sanitizer build may not finish in time: with
--fast-calc, a session that timed out runs again there, and one that ends
within the limit is only noted as slow (kept in WORK/slow-N/).

    random_sessions.py --calc build-sanitize/front_end/ormeca-calc \
        --fast-calc build/front_end/ormeca-calc --count 300
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

NAMES = ["f", "g", "h", "s", "fib", "sq", "F", "deep", "k"]
PARAMS = ["a", "b", "n", "x", "y", "z", "t"]


class generator:
    def __init__(self, rng):
        self.r = rng
        self.defined = {}  # name -> parameter count, as the generator believes
        self.writing = None  # the name whose definition is being written
        self.current = None  # the same with its parameter count, when its body may call it

    def pick(self, seq):
        return self.r.choice(seq)

    def number(self):
        return self.pick(["0", "1", "2", "3", "-1", "0.5", "1e3", "1/3", "inf", "-inf", "0/0", "10000",
                          "9999", "1e308", "2^70", "7"])

    def call(self, params, depth):
        # The name being defined is called only as its own function.
        others = sorted(n for n in self.defined if n != self.writing)
        own = self.current and params and (not others or self.r.random() < 0.2)
        if own:
            name, count = self.current
        elif not others or self.r.random() < 0.03:
            # Mostly calls that compile; now and then an unknown name.
            name = self.pick(NAMES)
            count = self.r.randint(0, 3)
        else:
            name = self.pick(others)
            count = self.defined[name]
            if self.r.random() < 0.03:
                count = max(count + self.pick([-1, 1]), 0)
        args = [self.expr(params, depth + 1) for _ in range(count)]
        if own and args:
            # A call of the body's own function, guarded and a few levels
            # deep at most: a body may call itself more than once a run
            # without its calls growing exponentially with the depth. Not a
            # number takes the constant too.
            args[0] = "min(%s, 2) - 1" % params[0]
            return "(%s >= 1 ? %s(%s) : %s)" % (params[0], name, ", ".join(args), self.number())
        if count == 0 and self.r.random() < 0.5:
            return name
        return "%s(%s)" % (name, ", ".join(args))

    def expr(self, params, depth=0):
        r = self.r.random()
        if depth > 3 or r < 0.25:
            return self.pick(params) if params and self.r.random() < 0.6 else self.number()
        if r < 0.45:
            op = self.pick(["+", "-", "*", "/", "%", "^", "<", "==", "!=", "and", "or"])
            return "(%s %s %s)" % (self.expr(params, depth + 1), op, self.expr(params, depth + 1))
        if r < 0.65:
            return self.call(params, depth)
        if r < 0.72:
            return "%s(%s)" % (self.pick(["abs", "sin", "sqrt", "floor", "log", "sgn", "frac"]),
                               self.expr(params, depth + 1))
        if r < 0.8:
            return "(%s ? %s : %s)" % (self.expr(params, depth + 1), self.expr(params, depth + 1),
                                       self.expr(params, depth + 1))
        if r < 0.85:
            return "sum(%s, %s)" % (self.expr(params, depth + 1), self.expr(params, depth + 1))
        if r < 0.9:
            return "('%s' + '%s')[]" % (self.pick(["", "ab", "xyz"]), self.pick(["", "q", "\\0x00"]))
        return "poly02(%s, 1, 2, 3)" % self.expr(params, depth + 1)

    def statement(self, params, depth=0):
        r = self.r.random()
        if r < 0.15:
            return "var %s := %s" % (self.pick(["u", "w", "q"]), self.expr(params))
        if r < 0.25:
            return "var v[3] := {%s, %s, %s}; sort(v); %s" % (
                self.expr(params), self.expr(params), self.expr(params),
                self.pick(["v[0]", "sum(v)", "println(v)", "sumk(v)", "v[] + v[1]"]))
        if r < 0.32:
            return "var s := '%s'; s := s + '%s'; s[]" % (self.pick(["ab", "", "wxyz"]), self.pick(["c", "de"]))
        if r < 0.4 and depth == 0:
            return "for (var i := 0; i < %d; i += 1) { %s }" % (self.r.randint(0, 5), self.statement(params, 1))
        if r < 0.48 and depth == 0:
            return "if (%s) { %s } else { %s }" % (self.expr(params), self.statement(params, 1),
                                                 self.statement(params, 1))
        if r < 0.55:
            return "return [%s]" % self.expr(params)
        if r < 0.6:
            return "println('%s=', %s)" % (self.pick(params) if params else "c", self.expr(params))
        if r < 0.65:
            name = self.pick(["t.txt", "v.bin", "missing/x"])
            return ("var hh := open('%s', '%s'); write(hh, '%s', 2); close(hh); var hr := open('%s'); "
                    "getline(hr); eof(hr) + close(hr)") % (name, self.pick(["w", "rw", "r"]),
                                                          self.pick(["hello", "a\\nb"]), name)
        return self.expr(params)

    def recursive_body(self, name, params):
        n = params[0] if params else "n"
        rest = ", ".join(["%s - 1" % n] + [self.expr(params) for _ in params[1:]])
        base = self.expr(params)
        step = self.pick(["%s + %s(%s)", "%s * 0 + %s(%s)", "max(%s, %s(%s))"]) % (n, name, rest)
        if self.r.random() < 0.2:
            # Twice per call: the budget of calls, not the depth, ends it.
            rest = ", ".join(["min(%s, 12) - 1" % n] + [self.expr(params) for _ in params[1:]])
            step = "%s(%s) + %s(%s)" % (name, rest, name, rest)
        return "{ if (%s < 1) %s; else %s; }" % (n, base, step)

    def definition(self):
        name = self.pick(NAMES)
        count = self.r.choice([0, 1, 1, 1, 2, 2, 3, 6, 7])
        params = self.r.sample(PARAMS, min(count, len(PARAMS)))
        if self.r.random() < 0.05 and params:
            params[-1] = params[0]  # a duplicate parameter is refused
        self.writing = name
        if self.r.random() < 0.35 and params:
            # Its one call of itself runs deep, so no others beside it.
            body = self.recursive_body(name, params)
        else:
            self.current = (name, count)
            stmts = [self.statement(params) for _ in range(self.r.randint(1, 3))]
            body = "{ %s }" % "; ".join(stmts)
        self.current = self.writing = None
        if self.r.random() < 0.05:
            body = body[: self.r.randint(1, len(body))]  # cut short: a syntax error
        if count <= 6:
            self.defined[name] = count
        return name, params, body

    def directive(self):
        return self.pick([
            "$enable_cache", "$disable_cache", "$enable_usr", "$disable_usr", "$list_vars",
            "$set_mpfr_prec %d" % self.pick([2, 53, 64, 300, 1024]), "$set_mpfr_prec 1e3",
            "$batch_run %d" % self.pick([0, 1, 2, 3]), "$enable_symbol_dump", "$disable_symbol_dump",
            "$enable_assignment_dump", "$disable_assignment_dump", "$disable arithmetic +",
            "$enable arithmetic +", "$disable_local_vardef", "$enable_local_vardef", "$bogus",
        ])

    def script(self):
        lines = []
        for _ in range(self.r.randint(0, 4)):
            name, params, body = self.definition()
            lines.append("function %s(%s) %s" % (name, ", ".join(params), body))
        if self.r.random() < 0.8:
            lines.append(self.expr([]))
        return "\n".join(lines) + "\n"

    def session(self, scripts):
        lines = []
        for _ in range(self.r.randint(5, 30)):
            r = self.r.random()
            if r < 0.3:
                name, params, body = self.definition()
                text = "$function %s(%s) %s" % (name, ", ".join(params), body)
                if self.r.random() < 0.3:
                    # Over several lines, as "$function" reads them.
                    cut = self.r.randint(0, len(text))
                    lines += [text[:cut], text[cut:]]
                else:
                    lines.append(text)
                lines.append("$end")
            elif r < 0.55:
                lines.append(self.expr([]))
            elif r < 0.62:
                lines.append("$clear_functions")
                self.defined = {}
            elif r < 0.72:
                script = "s%d.txt" % len(scripts)
                scripts[script] = self.script()
                lines.append("$load %s" % script)
            elif r < 0.77:
                lines += ["$begin", "var z := %s;" % self.expr([]), self.statement([]), "$end"]
            else:
                lines.append(self.directive())
        return "\n".join(lines) + "\n"


def write_files(scripts, directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for name, content in scripts.items():
        with open(os.path.join(directory, name), "w") as f:
            f.write(content)


def keep(text, scratch, kept):
    shutil.rmtree(kept, ignore_errors=True)
    shutil.copytree(scratch, kept)
    with open(os.path.join(kept, "session.in"), "w") as f:
        f.write(text)


def run_one(calc, text, scripts, scratch, seconds):
    write_files(scripts, scratch)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    try:
        p = subprocess.run([calc], input=text.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           cwd=scratch, env=env, timeout=seconds)
    except subprocess.TimeoutExpired:
        return "timeout"
    if p.returncode != 0:
        return "status %d: %s" % (p.returncode, p.stderr.decode("latin-1")[:2000])
    if p.stderr:
        return "standard error: %s" % p.stderr.decode("latin-1")[:2000]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=int, default=120)
    ap.add_argument("--work", default=None)
    ap.add_argument("--fast-calc", default=None)
    a = ap.parse_args()
    calc = os.path.abspath(a.calc)
    fast = a.fast_calc and os.path.abspath(a.fast_calc)
    work = a.work or tempfile.mkdtemp(prefix="ormeca-sessions-")
    os.makedirs(work, exist_ok=True)
    scratch = os.path.join(work, "scratch")
    failed = 0
    for i in range(a.count):
        rng = random.Random(a.seed * 1000003 + i)
        scripts = {}
        text = generator(rng).session(scripts)
        why = run_one(calc, text, scripts, scratch, a.seconds)
        if why == "timeout" and fast and run_one(fast, text, scripts, scratch, a.seconds) is None:
            kept = os.path.join(work, "slow-%d" % i)
            keep(text, scratch, kept)
            print("session %d slow (%s): the fast build ends it in time" % (i, kept))
        elif why:
            failed += 1
            kept = os.path.join(work, "failed-%d" % i)
            keep(text, scratch, kept)
            print("session %d failed (%s): %s" % (i, kept, why))
    shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (a.count - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
