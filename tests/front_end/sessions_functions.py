#!/usr/bin/python3
"""Sessions of user functions: definitions at the prompt and in script
files, calls of 0 to 6 parameters, recursion and its limit, locals and their
frames, redefinition, and the variables bodies read."""
import math
import os
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from fractions import Fraction


def calls_error(text, name, position):
    """A call with more arguments than the function takes."""
    return table(text, [
        ("ERR025 - Invalid number of arguments for function: '%s'" % name, position, SYN),
        ("ERR020 - Failed to generate call to function: '%s'" % name, position, SYN),
        ("ERR224 - Failed to generate node for function: '%s'" % name, position, SYN),
    ])


def triangle(n):
    return n * (n + 1) // 2


SUM_BODY = "s(n) { if (n < 1) 0; else n + s(n - 1); }"
DEEP_BODY = "deep(n) { if (n < 1) 0; else 1 + " + "abs(" * 150 + "deep(n - 1)" + ")" * 150 + "; }"

# --- definitions and calls -------------------------------------------------
session("functions_prompt", [
    *define("fact(n) { if (n < 2) 1; else n * fact(n - 1); }", echo(0, "fact", ["n"])),
    ("fact(20)", result(math.factorial(20))),
    *define("h6(a, b, c, d, p, q) { a * b + c * d + p * q }", echo(1, "h6", ["a", "b", "c", "d", "p", "q"])),
    ("h6(1, 2, 3, 4, 5, 6)", result(1 * 2 + 3 * 4 + 5 * 6)),
    *define("h7(a, b, c, d, p, q, r) { a }", failed_to_add("h7")),
    ("h7(1, 2, 3, 4, 5, 6, 7)", undefined("h7(1, 2, 3, 4, 5, 6, 7)", "h7", 0)),
    *define("k() { 7 }", echo(2, "k", [])),
    ("k + k()", result(14)),
    *define("sq(x) { x * x }", echo(3, "sq", ["x"])),
    ("sq(1, 2)", calls_error("sq(1, 2)", "sq", 4)),
    ("sq(12) - sq(-3)", result(144 - 9)),
    # A parameter may not take the name of a constant the body sees.
    *define("cube(pi) { pi ^ 3 }", failed_to_add("cube")),
    *define("mid(x, y) { (x + y) / 2 }", echo(4, "mid", ["x", "y"])),
    ("mid(1, 2)", result("1.5")),
])

# The index of a redefinition is that of a new last record.
session("functions_redefinition", [
    *define("f(x) { x + 1 }", echo(0, "f", ["x"])),
    *define("g(x) { x * 2 }", echo(1, "g", ["x"])),
    *define("f(x) { x + 5 }", echo(1, "f", ["x"])),
    ("f(1) + g(1)", result(6 + 2)),
    # Callers keep the definition they were compiled against.
    *define("h(x) { g(x) * 10 }", echo(2, "h", ["x"])),
    *define("g(x) { x * 3 }", echo(2, "g", ["x"])),
    ("h(1)", result(20)),
    ("g(1)", result(3)),
    # A failed redefinition loses the old function, with another count too.
    *define("t(x) { x * 3 }", echo(3, "t", ["x"])),
    *define("t(x, y) { x + }", failed_to_add("t")),
    ("t(2)", undefined("t(2)", "t", 0)),
    *define("t(x) { x * 3 }", echo(3, "t", ["x"])),
    ("t(2)", result(6)),
    # Names ignore case for the table, keep it for the compositor.
    *define("T(x) { x * 4 }", echo(3, "T", ["x"])),
    ("t(2)", result(8)),
])

# A failed redefinition with another count leaves nothing that would refuse
# the first definition again.
session("functions_failed_redefinition", [
    *define("f(x) { x * 3 }", echo(0, "f", ["x"])),
    *define("f(x, y) { x + }", failed_to_add("f")),
    *define("f(x) { x * 3 }", echo(0, "f", ["x"])),
    ("f(2)", result(6)),
])

session("functions_clear", [
    *define("f(x) { x + 1 }", echo(0, "f", ["x"])),
    ("f(1)", result(2)),
    ("$clear_functions", ""),
    ("f(1)", undefined("f(1)", "f", 0)),
    *define("f(x) { x + 2 }", echo(0, "f", ["x"])),
    ("f(1)", result(3)),
])

# --- recursion and its limit ------------------------------------------------
session("functions_recursion", [
    *define(SUM_BODY, echo(0, "s", ["n"])),
    ("s(9999)", result(triangle(9999))),
    ("s(10000)", RECURSION_LIMIT),
    ("s(10)", result(triangle(10))),
    # Nothing else of the run is printed, and a batch stops at once.
    ("$enable_timer", ""),
    ("$enable_compile_timer", ""),
    ("s(10000)", COMPILE + RECURSION_LIMIT),
    ("s(3)", COMPILE + result(6) + TOTAL),
    ("$disable_timer", ""),
    ("$disable_compile_timer", ""),
    ("$batch_run 05", ""),
    ("s(10000)", RECURSION_LIMIT),
    ("s(4)", result(10) + runs(5)),
    ("$batch_run 00", ""),
    *define("endless(n) { endless(n + 1) }", echo(1, "endless", ["n"])),
    ("endless(0)", RECURSION_LIMIT),
    ("s(1) + endless(0)", RECURSION_LIMIT),
    ("s(5)", result(triangle(5))),
    # A deep body runs out of stack long before 10,000 calls: that stops
    # the line with the stack's own error.
    *define(DEEP_BODY, echo(2, "deep", ["n"])),
    ("deep(3)", result(3)),
    ("deep(5000)", STACK_SHORT),
    ("deep(4)", result(4)),
])

# --- locals -------------------------------------------------------------------
session("functions_locals", [
    # A body's own uninitialised definition is an ordinary local.
    *define("m(a, b) { var t {}; t := a - b; t }", echo(0, "m", ["a", "b"])),
    ("m(5, 3)", result(2)),
    # Locals and parameters keep the last call's values.
    *define("acc(x) { var t {}; t += x; t }", echo(1, "acc", ["x"])),
    ("acc(2)", result(2)),
    ("acc(5)", result(7)),
    # Each level of a recursion finds its own locals after the inner call.
    *define("own(n) { var t := n * 2; if (n > 0) { own(n - 1) }; t }", echo(2, "own", ["n"])),
    ("own(3)", result(6)),
    *define("fib(n) { if (n < 2) n; else fib(n - 1) + fib(n - 2); }", echo(3, "fib", ["n"])),
    ("fib(20)", result(6765)),
])

# return in bodies: the call's value is the first value handed back.
session("functions_return", [
    *define("f(n) { if (n < 1) return [100]; f(n - 1) + 1 }", echo(0, "f", ["n"])),
    ("f(3)", result(103)),
    ("f(0)", result(100)),
    *define("r(n) { if (n < 1) return [0]; return [n + 1, r(n - 1)] }", echo(1, "r", ["n"])),
    ("r(3)", result(4)),
    *define("s(x) { return ['a', x] }", failed_to_add("s")),
    *define("e(x) { return [] }", failed_to_add("e")),
    *define("m(x) { return [x * 2, 'a'] }", echo(2, "m", ["x"])),
    ("m(4)", result(8)),
    # A line's own return still prints its values; a call's is the call's.
    ("return [m(1), 7]", "-" * 10 + "\nReturn Results (#2)\n[00]  Scalar\t2\n[01]  Scalar\t7\n" + "-" * 10 + "\n"
     + result("nan")),
])

# Local strings and the strings a body's nodes hold take part in the frames.
session("functions_strings", [
    *define("f(n) { var s := 'ab'; if (n > 0) { s := 'wxyz'; f(n - 1); }; s[] }", echo(0, "f", ["n"])),
    ("f(2)", result(4)),
    *define("g(n) { var s := 'a'; if (n > 1) { s := 'aaaa'; 0 }; if (n < 1) 0; else ((s + 'b')[0 : g(n - 1) + 9])[]; }",
            echo(1, "g", ["n"])),
    ("g(1)", result(len("ab"))),
    ("g(2)", result(len("aaaab"))),
    *define("h(n) { var s := 'abcdefgh'; if (n < 1) 0; else (s[n : h(n - 1) + 3] + '')[]; }", echo(2, "h", ["n"])),
    ("h(2)", result(len("abcdefgh"[2:6 + 1]))),
    *define("same(x) { var s := 'x'; s == 'x' }", echo(3, "same", ["x"])),
    ("same(0) + same(1)", result(2)),
])

# Local vectors and the result blocks of vector operations take part too.
def g_vector(n):
    return 0 if n < 1 else 2 * (10 * n + g_vector(n - 1))


session("functions_vectors", [
    *define("g(n) { var v[2] := {n, n}; var r := 0; if (n > 0) { r := sum((v * 10) + g(n - 1)) }; r }",
            echo(0, "g", ["n"])),
    ("g(3)", result(g_vector(3))),
    *define("h(n) { var v[2] := {n, 2 * n}; if (n > 0) h(n - 1); v[0] + v[1] }", echo(1, "h", ["n"])),
    ("h(3)", result(3 + 2 * 3)),
    *define("big(n) { var v[100] := [n]; if (n > 0) big(n - 1); sum(v) }", echo(2, "big", ["n"])),
    ("big(50)", result(100 * 50)),
])

# Bodies read the table variables that existed when they were compiled.
session("functions_table_variables", [
    ("$enable_usr", ""),
    ("k := 5", result(5)),
    *define("f(x) { x + k }", echo(0, "f", ["x"])),
    ("f(1)", result(6)),
    ("k := 100", result(100)),
    ("f(1)", result(6)),
    ("$disable_usr", ""),
    # A parameter may not take a name table A defines when the body compiles.
    *define("g(e) { e }", failed_to_add("g")),
    # A user function named like a table-A function: the prompt finds table
    # A's, bodies the user's.
    *define("putch(x) { x + 1 }", echo(1, "putch", ["x"])),
    *define("twice(x) { putch(x) * 2 }", echo(2, "twice", ["x"])),
    ("twice(1)", result(4)),
    ("putch(65)", "A" + result(0)),
])

# A parameter takes its argument's precision; a body's literals keep theirs.
session("functions_precision", [
    ("$set_mpfr_prec 53", ""),
    *define("third(x) { x / 3 }", echo(0, "third", ["x"])),
    ("third(1)", result(vt(Fraction(1, 3), 53))),
    ("$set_mpfr_prec 1024", ""),
    ("third(1)", result(THIRD)),
])

# --- script files -------------------------------------------------------------
write(os.path.join(DATA, "inc_twice.txt"), "function inc(x) { x + 1 }\nfunction twice(x) { inc(inc(x)) }\ntwice(5)\n")
write(os.path.join(DATA, "endless.txt"), "FUNCTION Down(n) { down(n + 1) }\nDOWN(1)\n")
session("functions_script", [], eof=False, prompt=False, args=["inc_twice.txt", "endless.txt", "one_plus_two.txt"])
write(os.path.join(SES, "functions_script.out"),
      echo(0, "inc", ["x"]) + echo(1, "twice", ["x"]) + result(7)
      + echo(2, "Down", ["n"]) + RECURSION_LIMIT
      + result(3))
