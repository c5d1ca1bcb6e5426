#!/usr/bin/python3
"""Sessions of the node-depth limit: long else-if chains, nested conditionals
over long sums, and trees just under the limit, which must evaluate.

Depths follow the rule that a node is one level above the deepest of all its
branches: «x+x+x» is one node over three variables and each further «+x» one
level more, so a sum of n variables has depth n - 2, and «+x» over any other
node adds one level; a conditional is one level above the deepest of its
condition («y==k», one node over a variable and a constant), consequent and
alternative. The long error cases are typed as
$begin blocks, one link per line, so the error table shows only the short
line the error is found on.
"""
from session_tools import *  # noqa: F401,F403

LIMIT = 10000


def depth_error(depth):
    return "ERR017 - Expression depth of %d exceeds maximum allowed expression depth of %d" % (depth, LIMIT)


def else_if(n, last):
    """«if(y==0)0; else if(y==1)1; ... else -1» with n branches, one per line."""
    return ["if(y==0)0;"] + ["else if(y==%d)%d;" % (i, i) for i in range(1, n)] + [last]


def block(lines, output):
    """The steps that type lines as a $begin block, and the text compiled."""
    text = "\n".join(lines)
    return [("$begin", "")] + [(l, "") for l in lines] + [("$end", output(text))], text


def plus_x(n):
    return "+x" * n


def sum_depth(terms):
    return terms - 2


def conditional_over_sum(inner_depth, more_terms):
    """The depth of «(y==0 ? inner + x + ... : 0)»."""
    return inner_depth + more_terms + 1


# n branches nest n conditionals, the last over two leaves: depth n + 1.
chain_5000 = "var y := 4999; " + " ".join(else_if(5000, "else -1"))
chain_under = "var y := 9998; " + " ".join(else_if(9999, "else -1"))
assert 9999 + 1 <= LIMIT

long_chain, long_text = block(["var y := 5;"] + else_if(20000, "else -1"),
                              lambda text: table(text, [(depth_error(20001), len(text), SYN)]))

# Fifteen nested «(y==0 ? inner + x + ... : 0)» over sums of 9000 terms: the
# sum of the second level passes the limit, which stops it at the ":" after
# it; each enclosing ternary then reports its consequent.
first_level = sum_depth(9000) + 1
levels = 15
nested_lines = ["var x := 1; var y := 0;"] + ["(y==0?"] * levels + ["x" + plus_x(8999), ":0)"]
for _ in range(levels - 1):
    nested_lines += [plus_x(9000), ":0)"]


def nested_table(text):
    second_colon = text.index("\n:0)", text.index("\n:0)") + 1) + 1
    errors = [(depth_error(first_level + 9000), second_colon, SYN)]
    errors += [("ERR056 - Failed to parse consequent for ternary if-statement", second_colon, SYN)] * (levels - 1)
    return table(text, errors)


nested, nested_text = block(nested_lines, nested_table)

# Three nested conditionals over sums of 3334, 3333 and 3332 more terms: the
# outermost is as deep as the limit; the value is the number of terms, x = 1
# each.
sums = (3334, 3333, 3332)
under = "var x := 1; var y := 0; (y==0?(y==0?(y==0?x%s:0)%s:0)%s:0)" % (
    plus_x(sums[0] - 1), plus_x(sums[1]), plus_x(sums[2]))
assert conditional_over_sum(conditional_over_sum(sum_depth(sums[0]) + 1, sums[1]), sums[2]) == LIMIT

session("depth", [
    (chain_5000, result(4999)),
    (chain_under, result(9998)),
] + long_chain + [
    ("1+1", result(2)),
] + nested + [
    (under, result(sum(sums))),
])
