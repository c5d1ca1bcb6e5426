#!/usr/bin/python3
"""Sessions under small stack limits: the calculator evaluates on a stack of
its own, so the node-depth limit, the bracket nesting limit and the ten
thousand calls in progress hold whatever `ulimit -s` says.

Depths follow the rule of sessions_depth.py: a sum of n variables has depth
n - 2, «+ C» over a longer sum is one level above the deeper of the two, and
a conditional is one level above its deepest branch.
"""
from session_tools import *  # noqa: F401,F403

LIMIT = 10000


def sum_of(n):
    return "x" + "+x" * (n - 1)


# Fifteen nested «(y==0 ? x+...+x + inner : 0)», each over a sum of 9000
# terms: each level adds two to the depth, so it stays under the limit;
# x = 1, so the value is the number of terms.
levels, terms = 15, 9000
nested = "(y==0?%s:0)" % sum_of(terms)
depth = terms - 2 + 1
for _ in range(levels - 1):
    nested = "(y==0?%s+%s:0)" % (sum_of(terms), nested)
    depth = max(terms - 2, depth) + 2
assert depth < LIMIT
nested = "var x := 1; var y := 0; " + nested

# Three nested conditionals as deep as the limit allows.
sums = (3334, 3333, 3332)
at_limit = "var x := 1; var y := 0; (y==0?(y==0?(y==0?%s:0)%s:0)%s:0)" % (
    sum_of(sums[0]), "+x" * sums[1], "+x" * sums[2])
assert (sums[0] - 2 + 1) + sums[1] + 1 + sums[2] + 1 == LIMIT

brackets = 199  # the deepest nesting the parser's stack depth allows
steps = [
    *define("t(a) { a + 1 }", echo(0, "t", ["a"])),
    ("t(1)", result(2)),
    *define("s(n) { if (n < 1) 0; else n + s(n - 1); }", echo(1, "s", ["n"])),
    ("s(9999)", result(9999 * 10000 // 2)),
    ("s(10000)", RECURSION_LIMIT),
    (nested, result(levels * terms)),
    (at_limit, result(sum(sums))),
    ("(" * brackets + "1" + ")" * brackets, result(1)),
]

for kib in (512, 6000, 8192):
    name = "stack_limit_%d" % kib
    session(name, steps)
    write(os.path.join(SES, name + ".stack"), "%d\n" % kib)

# Where not even the calculator's own stack can be had, it says so and
# starts nothing: the address-space limit leaves room to load the program,
# not for the stack the optimised build asks for (1 MiB beneath the walk;
# 512 bytes a tree level, the first 256 levels three times, and 64 KiB for
# the leaves; 2048 bytes a call).
stack_kib = ((1 << 20) + (LIMIT + 2 * 256) * 512 + (64 << 10) + 10000 * 2048) // 1024
session("stack_refused", [("1+1", "ERROR - Cannot start: no thread with a stack of %d KiB for evaluation "
                                  "could be made\n" % stack_kib)], eof=False, prompt=False, directory=UNSAN)
write(os.path.join(UNSAN, "stack_refused.limit"), "20\n")
write(os.path.join(UNSAN, "stack_refused.status"), "1\n")
