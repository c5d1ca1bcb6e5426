#!/usr/bin/python3
"""Regenerates the session files of this directory.

Each .in holds the typed lines and each .out the output the calculator must
print for them, written from the output formats and from values computed
here (value_oracle.py), never from a run of the calculator. Not run by
CTest; rerun it after editing a session below and review the diff.
The sessions of later features live in sessions_<feature>.py beside it,
built from session_tools.py; this script runs them all.
"""
import glob
import os
import runpy
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
# --- read loop -------------------------------------------------------------
session("loop_quit", [("1+2", result(3)), ("", ""), (" \t ", ""), ("quit", "")], eof=False)
session("loop_exit", [("exit", "")] , eof=False)
with open(os.path.join(SES, "loop_exit.in"), "a") as f:
    f.write("1+2\n")  # never read
session("loop_end_of_input", [("1+2", result(3))])
session("loop_end_of_input_without_newline", [("2*3", result(6))], newline_at_end=False)
# The CR of a CR LF line end is not part of the line: "exit\r" ends it.
session("loop_exit_words", [
    ("exit ", undefined("exit", "exit", 0)),
    (" quit", undefined("quit", "quit", 0)),
    ("QUIT", undefined("QUIT", "QUIT", 0)),
    ("1+2\r", result(3)),
    ("exit\r", ""),
], eof=False)

# --- values ----------------------------------------------------------------
session("values", [
    ("1 - 2 - 3", result(-4)),
    ("2 ^ 3 ^ 2", result(512)),
    ("3 > 2 > 1", result(0)),
    ("-2^2", result(-4)),
    ("2^-1", result("0.5")),
    ("-7 % 3", result(-1)),
    ("10 % -3", result(1)),
    ("1/0", result("inf")),
    ("-1/0", result("-inf")),
    ("0/0", result("nan")),
    ("2(3)", result(6)),
    ("(2)3", result(6)),
    ("(2)(3)", result(6)),
    ("1 + - 2", result(-1)),
    ("1 - - 2", result(3)),
    ("TRUE + false", result(1)),
    ("1/3", result(THIRD)),
    ("2^1000", result(2 ** 1000)),
    ("2 ^ 0.5", result(sqrt2_text())),
    ("1 == 1 + 1e-25", result(0)),
    ("1 AND 0", result(0)),
    ("1 or 0", result(1)),
    ("0 xor 0", result(0)),
    ("1 xor 0", result(1)),
    ("(" * 199 + "1" + ")" * 199, result(1)),
])

# --- error tables ----------------------------------------------------------
deep = "(" * 200 + "1" + ")" * 200
t200 = "1+" * 99 + "yy"
t199 = "1+" * 98 + "yyy"
assert len(t200) == 200 and len(t199) == 199
session("errors", [
    ("x", undefined("x", "x", 0)),
    ("# note", table("# note", [("ERR002 - Empty expression!", None, SYN)])),
    ("(1 + 2", table("(1 + 2", [("ERR005 - Mismatched brackets: ')'", 0, TOK)])),
    ("2 + 3)", table("2 + 3)", [("ERR005 - Mismatched brackets: ')'", 5, TOK)])),
    ("1 2", table("1 2", [("ERR007 - Invalid token sequence: '1' and '2'", 0, TOK)])),
    ("1 2 + 3 4", table("1 2 + 3 4", [("ERR007 - Invalid token sequence: '1' and '2'", 0, TOK),
                                      ("ERR007 - Invalid token sequence: '3' and '4'", 6, TOK)])),
    ("1.2.3", table("1.2.3", [("ERR004 - Invalid numeric token: 1.2", 0, LEX)])),
    ("1 +", table("1 +", [("ERR239 - Premature end of expression[1]", 3, SYN)])),
    ("  $enable_cache", table("$enable_cache", [("ERR004 - Invalid special function token: $ena", 0, LEX)])),
    (deep, table(deep, [("ERR000 - Current stack depth 401 exceeds maximum allowed stack depth of 400", None, PAR)])),
    (t200, undefined(t200, "yy", 198)),
    (t199, undefined(t199, "yyy", 196)),
    ("$begin", ""), ("1 +", ""), ("  x", ""), ("$end", undefined("1 +\nx", "x", 4)),
])

# --- calls -----------------------------------------------------------------
def calls_errors(text, *errors):
    return table(text, [(d, p, SYN) for d, p in errors])

session("calls", [
    ("hypot(3, 4)", result(5)),
    ("sum(1, 2, 3)", result(6)),
    ("SUM(1,2,3)", result(6)),
    ("min(3, 1, 2)", result(1)),
    ("avg(1, 2, 3, 4)", result("2.5")),
    ("mul(2, 3, 4)", result(24)),
    ("clamp(0, 5, 3)", result(3)),
    ("iclamp(0, 1.5, 3)", result(0)),
    ("inrange(0, 5, 3)", result(0)),
    ("roundn(2.5, 0)", result(3)),
    ("round(-2.5)", result(-3)),
    ("frac(-2.5)", result("-0.5")),
    ("shl(3, 2)", result(12)),
    ("deg2grad(90)", result(100)),
    ("ncdf(0)", result("0.5")),
    ("sinc(0)", result(1)),
    ("atan(1) * 4 == pi", result(1)),
    ("equal(1, 1 + 1e-25)", result(1)),
    ("not(1)", result(0)),
    ("sum()", calls_errors("sum()", ("ERR104 - vararg function: sum requires at least one input parameter", 5))),
    ("abs(1, 2)", calls_errors("abs(1, 2)", ("ERR032 - Invalid number of input parameters for call to function: 'abs'", 0))),
    ("abs()", calls_errors("abs()", ("ERR028 - Expected at least one input parameter for function call 'abs'", 4),
                           ("ERR032 - Invalid number of input parameters for call to function: 'abs'", 0))),
    ("not 1", calls_errors("not 1", ("ERR027 - Expected a '(' at start of function call to 'not', instead got: '1'", 4),
                           ("ERR032 - Invalid number of input parameters for call to function: 'not'", 0))),
    ("abs(1, 2, 3, 4, 5)", calls_errors("abs(1, 2, 3, 4, 5)",
                                        ("ERR030 - Invalid number of input parameters passed to function 'abs'", 16),
                                        ("ERR032 - Invalid number of input parameters for call to function: 'abs'", 0))),
    ("sum(1; 2)", calls_errors("sum(1; 2)", ("ERR105 - Expected ',' for call to vararg function: sum", 5))),
    (" $f12(10, 20)", calls_errors("$f12(10, 20)",
                                   ("ERR145 - Expected ',' before next parameter of special function '$f12'", 11))),
    (" $f00(1, 2, 4)", result("0.75")),
    (" $F48(1, 2, 3, 4)", result("2.25")),
    (" $f84(2, 3, 1, -2)", result(22)),
    (" $f84(2,3,4,5)", result(118)),
    (" $f32(3, -2, 1)", result(-23)),
    (" $f47(0/0, 10, 20)", result(10)),
    (" $f99(2, 0, 3, 0)", result(3)),
    (" $f94(1,1,5,6)", result(6)),
    (" $f95(1,1,5,6)", result(5)),
    ("rnd_01(1)", calls_errors("rnd_01(1)", ("ERR026 - Expecting '()' to proceed call to function: 'rnd_01'", 7),
                               ("ERR020 - Failed to generate call to function: 'rnd_01'", 7),
                               ("ERR224 - Failed to generate node for function: 'rnd_01'", 7))),
    ("putint(1, 2)", calls_errors("putint(1, 2)", ("ERR025 - Invalid number of arguments for function: 'putint'", 8),
                                  ("ERR020 - Failed to generate call to function: 'putint'", 8),
                                  ("ERR224 - Failed to generate node for function: 'putint'", 8))),
    ("putch(65)", "A" + result(0)),
    ("putch(321)", "A" + result(0)),
    ("putch(65.9) + putch(10)", "A\n" + result(0)),
    ("putint(-7.8)", "-7" + result(0)),
    ("putint(2^32+5)", str(2 ** 32 + 5) + result(0)),
    ("putint(10^30)", str(10 ** 30) + result(0)),
    ("rnd_01() >= 0 and rnd_01() < 1", result(1)),
    ("abs(" * 199 + "1" + ")" * 199, result(1)),
    # The innermost argument passes the stack limit; every enclosing call
    # then reports its own argument list, innermost first.
    ("abs(" * 200 + "1" + ")" * 200,
     table("abs(" * 200 + "1" + ")" * 200,
           [("ERR000 - Current stack depth 401 exceeds maximum allowed stack depth of 400", None, PAR)] +
           [("ERR032 - Invalid number of input parameters for call to function: 'abs'", 4 * k, SYN)
            for k in range(199, -1, -1)])),
])

# A call is one deeper than its argument, so wrapping a deep chain in a call
# cannot slip past the node-depth limit. x+x+x is one node and each further
# +x one more, so the argument is 9999 deep.
deep_call = "putint(x" + "+x" * 10000 + ") + 1 + 1 + 1"
session("call_depth", [
    ("$enable_usr", ""),
    (deep_call, table(deep_call, [("ERR017 - Expression depth of 10001 exceeds maximum allowed expression depth "
                                   "of 10000", len(deep_call), SYN)])),
    ("putint(x" + "+x" * 9998 + ")", "0" + result(0)),
])

# --- directives ------------------------------------------------------------
def listing(pairs):
    w = max(len(n) for n, _ in pairs)
    return "".join("%02d %s%s %s\n" % (i, n, " " * (w - len(n)), v) for i, (n, v) in enumerate(pairs))

session("list_vars", [
    ("$list_vars", listing([("epsilon", EPS), ("inf", "inf"), ("pi", PI)])),
    ("1", result(1)),
    ("$list_vars", listing([("e", E1024), ("epsilon", EPS), ("inf", "inf"), ("pi", PI)])),
    ("$enable_usr", ""),
    ("$enable_cache", ""),
    ("Zeta := 2", result(2)),
    ("$list_vars", listing([("e", E1024), ("epsilon", EPS), ("inf", "inf"), ("pi", PI), ("Zeta", "2")])),
    ("a_long_variable := Zeta + 1", result(3)),
    ("$list_vars", listing([("a_long_variable", "3"), ("e", E1024), ("epsilon", EPS), ("inf", "inf"), ("pi", PI),
                            ("Zeta", "2")])),
    ("$disable_cache", ""),
    ("3", result(3)),
    ("$list_vars", listing([("e", E1024), ("epsilon", EPS), ("inf", "inf"), ("pi", PI)])),
])

session("cache_from_start", [
    ("$enable_cache", ""),
    ("$list_vars", listing([("epsilon", EPS), ("inf", "inf"), ("pi", PI)])),
    ("1", result(1)),
    ("$list_vars", listing([("epsilon", EPS), ("inf", "inf"), ("pi", PI)])),
    ("e", undefined("e", "e", 0)),
    ("$disable_cache", ""),
    ("e", result(E1024)),
])

session("precision", [
    ("$set_mpfr_prec 53", ""),
    ("1/3", result("0.33333333333333331")),
    ("$list_vars", listing([("e", E53), ("epsilon", EPS), ("inf", "inf"), ("pi", pi_text(53))])),
    ("$set_mpfr_prec 100", ""),
    ("1/3", result(vt(Fraction(1, 3), 100))),
    ("$set_mpfr_prec 4294967349", invalid("$set_mpfr_prec 4294967349")),
    ("1/3", result(vt(Fraction(1, 3), 100))),
    ("$set_mpfr_prec 0", invalid("$set_mpfr_prec 0")),
    ("$set_mpfr_prec -5", invalid("$set_mpfr_prec -5")),
    ("$set_mpfr_prec abc", invalid("$set_mpfr_prec abc")),
    ("$set_mpfr_prec 16777217", invalid("$set_mpfr_prec 16777217")),
    ("$set_mpfr_prec 99999999999999999999999", invalid("$set_mpfr_prec 99999999999999999999999")),
    ("$set_mpfr_prec", invalid("$set_mpfr_prec")),
    ("1/3", result(vt(Fraction(1, 3), 100))),
    ("$set_mpfr_prec 16777216", ""),
    ("$set_mpfr_prec 7", ""),
    ("2/3", result(vt(Fraction(2, 3), 7))),
    ("$set_mpfr_prec  64  ", ""),
    ("1/3", result(vt(Fraction(1, 3), 64))),
])

session("batch_run", [
    ("$batch_run 10", ""),
    ("1+1", result(2) + runs(10)),
    ("$enable_timer", ""),
    ("$enable_symbol_dump", ""),
    ("2*3", result(6) + runs(10)),
    ("$batch_run 0", invalid("$batch_run 0")),
    ("$batch_run 5", invalid("$batch_run 5")),
    ("$batch_run -1", invalid("$batch_run -1")),
    ("$batch_run 10000001", invalid("$batch_run 10000001")),
    ("$batch_run 4294967306", invalid("$batch_run 4294967306")),
    ("7", result(7) + runs(10)),
    ("$batch_run  5", ""),
    ("8", result(8) + runs(5)),
    ("$batch_run 01", ""),
    ("9", result(9) + runs(1)),
    ("$batch_run 10000000", ""),
    ("$batch_run 00", ""),
    ("$disable_symbol_dump", ""),
    ("1+2", result(3) + TOTAL),
    ("$disable_timer", ""),
    ("$batch_run 3", invalid("$batch_run 3")),
    ("$batch_run 03", ""),
    ("x", undefined("x", "x", 0)),
])

session("timers", [
    ("$enable_compile_timer", ""),
    ("1+2", COMPILE + result(3)),
    ("x", undefined("x", "x", 0)),
    ("$enable_timer", ""),
    ("1+2", COMPILE + result(3) + TOTAL),
    ("$disable_compile_timer", ""),
    ("1+2", result(3) + TOTAL),
    ("$disable_timer", ""),
    ("1+2", result(3)),
])

session("usr_and_cache", [
    ("x := 5", undefined("x := 5", "x", 0)),
    ("$enable_usr", ""),
    ("x := 5", result(5)),
    ("x + 1", result(1)),
    ("$enable_cache", ""),
    ("x := 5", result(5)),
    ("x + 1", result(6)),
    ("X * 2", result(10)),
    ("$disable_cache", ""),
    ("x + 1", result(1)),
    ("$disable_usr", ""),
    ("x + 1", undefined("x + 1", "x", 0)),
])

session("operator_switches", [
    ("$disable arithmetic *", ""),
    ("2 * 3", table("2 * 3", [("ERR012 - Invalid or disabled arithmetic operation '*'", 2, SYN)])),
    ("2 + 3", result(5)),
    ("$disable arithmetic *", ""),
    ("$enable arithmetic *", ""),
    ("2 * 3", result(6)),
    ("$disable arithmetic  *", ""),
    ("2 * 3", result(6)),
    ("$disable arithmetic ^", ""),
    ("2 ^ 3", table("2 ^ 3", [("ERR012 - Invalid or disabled arithmetic operation '^'", 2, SYN)])),
    ("$enable arithmetic ^", ""),
    ("$disable inequality =", ""),
    ("1 = 1", result(1)),
    ("$disable inequality <>", ""),
    ("1 <> 2", result(1)),
    ("$disable inequality ==", ""),
    ("1 = 1", table("1 = 1", [("ERR013 - Invalid inequality operation '=='", 2, SYN)])),
    ("1 == 1", table("1 == 1", [("ERR013 - Invalid inequality operation '=='", 2, SYN)])),
    ("1 < 2", result(1)),
    ("$enable inequality ==", ""),
    ("1 = 1", result(1)),
    ("$disable inequality <", ""),
    ("2 < 1", table("2 < 1", [("ERR013 - Invalid inequality operation '<'", 2, SYN)])),
    ("2 <= 1", result(0)),
    ("$enable inequality <", ""),
    ("2 < 1", result(0)),
    ("$enable_usr", ""),
    ("$disable assignment :=", ""),
    ("x := 1", table("x := 1", [("ERR014 - Invalid or disabled assignment operation ':='", 2, SYN)])),
    ("$enable assignment :=", ""),
    ("x := 1", result(1)),
    ("$disable logic and", invalid("$disable logic and")),
    ("$disable arithmetic", invalid("$disable arithmetic")),
    ("$enable inequality", invalid("$enable inequality")),
])

session("dumps", [
    ("$enable_usr", ""),
    ("$enable_symbol_dump", ""),
    ("X := y * Y + 2", result(2) + "------ Symbols ------\n[00] Variable  x\n[01] Variable  y\n" + "-" * 21 + "\n"),
    ("$enable_assignment_dump", ""),
    ("b := a + 1", result(1) + "------ Symbols ------\n[00] Variable  a\n[01] Variable  b\n" + "-" * 21 + "\n"
        + "---- Assignments ----\n[00] Variable  b\n" + "-" * 21 + "\n"),
    ("$disable_symbol_dump", ""),
    ("pi * 0 + z", result(0) + "---- Assignments ----\n" + "-" * 21 + "\n"),
    ("$enable_symbol_dump", ""),
    ("pi * 0 + z", result(0) + "------ Symbols ------\n[00] Variable  pi\n[01] Variable  z\n" + "-" * 21 + "\n"
        + "---- Assignments ----\n" + "-" * 21 + "\n"),
    ("q", result(0) + "------ Symbols ------\n[00] Variable  q\n" + "-" * 21 + "\n"
        + "---- Assignments ----\n" + "-" * 21 + "\n"),
    ("$disable_usr", ""),
    ("q", undefined("q", "q", 0)),
    ("$disable_assignment_dump", ""),
    ("$disable_symbol_dump", ""),
    ("1", result(1)),
])

session("invalid_directives", [
    ("$foo", invalid("$foo")),
    ("$ENABLE_CACHE", invalid("$ENABLE_CACHE")),
    ("$ enable_cache", invalid("$ enable_cache")),
    ("$", invalid("$")),
    ("$end", invalid("$end")),
    ("$enable_cache   ", ""),
    ("$enable_cache\r", ""),
    ("$list_vars x", invalid("$list_vars x")),
    ("$load x", invalid("$load x")),
    ("$f01(1,2,3)", invalid("$f01(1,2,3)")),
    ("$batch_run 5", invalid("$batch_run 5")),
    ("$set_mpfr_prec 0", invalid("$set_mpfr_prec 0")),
    ("$set_mpfr_prec -5", invalid("$set_mpfr_prec -5")),
    ("$set_mpfr_prec 4294967349", invalid("$set_mpfr_prec 4294967349")),
    ("$enable_local_vardef", ""),
    ("$disable_local_vardef", ""),
    ("$clear_functions", ""),
    ("$disable_assignment_dump", ""),
    ("$enable_assignment_dump", ""),
    ("$disable_assignment_dump", ""),
    ("$disable_compile_timer", ""),
    ("$disable_cache", ""),
    ("1", result(1)),
])

session("begin_block", [
    ("$begin", ""), ("1 +", ""), ("", ""), ("   2", ""), ("  $end  ", result(3)),
    ("$begin", ""), ("$end", ""),
    ("$begin", ""), ("$enable_cache", ""), ("$end", table("$enable_cache", [("ERR004 - Invalid special function token: $ena", 0, LEX)])),
    ("$begin", ""), ("2 *", ""), ("$end", table("2 *", [("ERR239 - Premature end of expression[1]", 3, SYN)])),
    ("$begin", ""), ("quit", ""), ("$end", undefined("quit", "quit", 0)),
    ("$begin", ""), ("(1", ""), ("+ 2)", ""), ("* 4", ""), ("$end", result(12)),
])
session("begin_block_end_of_input", [("$begin", ""), ("2 *", ""), ("3", ""), ]
        , eof=False)
# the reader prompts once more, meets the end, runs the block, then the loop prompts and ends
with open(os.path.join(SES, "begin_block_end_of_input.out"), "a", newline="") as f:
    f.write(P + result(6) + P)

session("function_directive", [
    ("$function f(x) {", ""), ("x + 1", ""), ("}", ""), ("$end", echo(0, "f", ["x"])),
    ("$function", ""), (" g() { 1 }", ""), ("$end", echo(1, "g", [])),
    ("$function", ""), ("fn(x) {x}", ""), ("$end", undefined("functionfn(x) {x}", "functionfn", 0)),
    ("$function f(x) { x @ 1 }", ""), ("$end", "Error - Critical parsing error - partial parse occured\n"),
    ("$function f(x { x }", ""), ("$end", "Error - Critical parsing error - partial parse occured\n"),
    ("$function", ""), ("$end", "Error - Critical parsing error - partial parse occured\n"),
    ("$function h(a,b)", ""), ("{ a }", ""), ("", ""), ("$end ", ""), ("$end", "Error - Critical parsing error - partial parse occured\n"),
    ("$function h(a,b)", ""), ("{ a }", ""), ("$end", echo(2, "h", ["a", "b"])),
    ("f(1) + g + h(3, 4)", result(2 + 1 + 3)),
    ("$clear_functions", ""),
    ("1", result(1)),
])
session("function_directive_end_of_input", [("$function k(x) {", ""), ("x }", "")], eof=False)
with open(os.path.join(SES, "function_directive_end_of_input.out"), "a", newline="") as f:
    f.write(P + echo(0, "k", ["x"]) + P)

# --- script files ----------------------------------------------------------
write(os.path.join(DATA, "one_plus_two.txt"), "1 + 2\n")
write(os.path.join(DATA, "two_lines.txt"), "# two lines\n2 *\n  (3 + 4)\n")
write(os.path.join(DATA, "with_function.txt"), "function f(x) { x + 1 }\nf(2)\n")
write(os.path.join(DATA, "lexer_error.txt"), "1 @ 2\n")
write(os.path.join(DATA, "comment_only.txt"), "# nothing to run\n")
write(os.path.join(DATA, "blank.txt"), " \n\n\t\n")
write(os.path.join(DATA, "undefined.txt"), "1 +\nzz\n")

session("script_file", [], eof=False, args=["one_plus_two.txt"], prompt=False)
write(os.path.join(SES, "script_file.in"), "1+1\n")  # not read
write(os.path.join(SES, "script_file.out"), result(3))
session("script_files_in_order", [], eof=False, prompt=False,
        args=["two_lines.txt", "missing.txt", "with_function.txt", "lexer_error.txt",
              "comment_only.txt", "blank.txt", "undefined.txt", "one_plus_two.txt"])
write(os.path.join(SES, "script_files_in_order.out"),
      result(14)
      + "ERROR: Failed to open file: missing.txt\n\n"
      + echo(0, "f", ["x"]) + result(3)
      + "Error - Critical parsing error - partial parse occured\n"
      + table("# nothing to run", [("ERR002 - Empty expression!", None, SYN)])
      + undefined("1 +\nzz", "zz", 4)
      + result(3))
write(os.path.join(SES, "script_files_in_order.status"), "1\n")  # missing.txt
write(os.path.join(DATA, "crlf.txt"), "1 +\r\nzz\r\n")
write(os.path.join(DATA, "lone_cr.txt"), "1 +\rzz")
session("script_line_breaks", [], eof=False, prompt=False, args=["crlf.txt", "lone_cr.txt"])
write(os.path.join(SES, "script_line_breaks.out"), undefined("1 +\nzz", "zz", 4) + undefined("1 +\rzz", "zz", 4))
session("script_missing_file", [], eof=False, prompt=False, args=["no_such_file.txt"])
write(os.path.join(SES, "script_missing_file.out"), "ERROR: Failed to open file: no_such_file.txt\n\n")
write(os.path.join(SES, "script_missing_file.status"), "1\n")

session("load_directive", [
    ("$load one_plus_two.txt", result(3)),
    ("$load two_lines.txt", result(14)),
    ("$load missing.txt", "ERROR: Failed to open file: missing.txt\n\n"),
    ("$load ab", "ERROR: Failed to open file: ab\n\n"),
    ("$load  one_plus_two.txt", "ERROR: Failed to open file:  one_plus_two.txt\n\n"),
    ("$load with_function.txt", echo(0, "f", ["x"]) + result(3)),
    ("$load blank.txt", ""),
    ("$load ./", "ERROR: Failed to open file: ./\n\n"),
    ("$load undefined.txt", undefined("1 +\nzz", "zz", 4)),
    ("4", result(4)),
])

# --- loops and local definitions -------------------------------------------
out_of_scope = "for (var i := 0; i < 3; i += 1) { }; i"
infinite = "while (1) { 1 }"
no_braces = "var i := 0; while (i < 3) i += 1"
session("loops", [
    ("var s := 0; for (var i := 1; i <= 10; i += 1) { s += i; }; s", result(55)),
    ("var i := 0; while (i < 5) { i += 1; }; i", result(5)),
    ("var i := 0; repeat i += 1; until (i >= 3); i", result(3)),
    ("var i := 0; while (1) { i += 1; if (i >= 4) break[i * 10]; }", result(40)),
    ("var s := 0; for (var i := 0; i < 5; i += 1) { if (i == 2) continue; s += i; }; s", result(8)),
    # the break in the repeat condition ends the while loop, and the program goes on
    ("var i := 0; while (i < 3) { i += 1; repeat 1; until (break[5]) }", result(5)),
    ("1 + 1", result(2)),
    ("var n := 0; for (var i := 0; ; i += 1) { n += 1; if (i >= 2) break; }; n", result(3)),
    ("var x := 0; for (x := 5; 0; ) { }; x", result(5)),
    ("while (0) { 1 }", result("nan")),
    (out_of_scope, undefined(out_of_scope, "i", len(out_of_scope) - 1)),
    (infinite, table(infinite, [
        ("ERR252 - Infinite loop condition without 'break' or 'return' not allowed in while-loops", None, PAR),
        ("ERR066 - Failed to synthesize while-loop", len(infinite), SYN)])),
    (no_braces, table(no_braces, [
        ("ERR109 - Expected '{' for call to multi-sequence section of while-loop", at(no_braces, ") i", 2), SYN),
        ("ERR065 - Failed to parse body of while-loop", at(no_braces, ") i", 2), SYN)])),
    ("continue", table("continue", [("ERR154 - Invalid use of 'continue', allowed only in the scope of a loop", 0, SYN)])),
])

redefined = "var x := 1; var x := 2"
session("local_definitions", [
    ("var x; x", result(0)),
    ("var x {}; x + 1", result(1)),
    ("const var c := 2 * 3; c", result(6)),
    ("var sin := 1", table("var sin := 1", [("ERR176 - Illegal redefinition of reserved keyword: 'sin'", 8, SYN)])),
    ("var pi := 1", table("var pi := 1", [("ERR177 - Illegal redefinition of variable 'pi'", 7, SYN)])),
    (redefined, table(redefined, [("ERR178 - Illegal redefinition of local variable: 'x'", at(redefined, ":= 2"), SYN)])),
    ("const var c", table("const var c", [
        ("ERR190 - Failed to parse initialisation expression for const-variable: 'c'", 11, SYN)])),
    ("$disable_local_vardef", ""),
    ("var x := 1", table("var x := 1", [("ERR174 - Illegal variable definition", 0, SYN)])),
    ("const var c := 1", table("const var c := 1", [("ERR183 - Illegal const variable definition", 0, SYN)])),
    ("$enable_local_vardef", ""),
    ("var x := 1", result(1)),
])

# --- conditionals and switches ----------------------------------------------
def pos_of(text, fragment):
    return text.index(fragment)

missing_semicolon = "if (1) 2 else 3"
bad_else = "var x := 2; if (x > 1) x + 1; else { x + zz }"
session("conditionals", [
    ("if (1 > 2, 10, 20)", result(20)),
    ("if (1 > 2) 10; else 20", result(20)),
    ("if (2 > 1) { 10 } else { 20 }", result(10)),
    ("0 ? 1 : 0 ? 2 : 3", result(3)),
    ("if (1 > 2) { 5 }", result("nan")),
    ("(0/0) ? 1 : 2", result(1)),
    ("var x := 3; if (x < 0) { -1 } else if (x == 0) { 0 } else { 1 }", result(1)),
    ("var x := -3; x < 0 ? -1 : x == 0 ? 0 : 1", result(-1)),
    ("var x := 2; if (x > 1, x * 10, x)", result(20)),
    ("var x := 2; if (x > 1) { var z := x * 5; z + 1 }", result(11)),
    ("var x := 0; if (x > 1) x + 1", result("nan")),
    (missing_semicolon, table(missing_semicolon, [
        ("ERR043 - Expected ';' at the end of the consequent for if-statement (2)", 9, SYN)])),
    (bad_else, table(bad_else, [
        ("ERR232 - Undefined symbol: 'zz'", pos_of(bad_else, "zz"), SYN),
        ("ERR045 - Failed to parse body of the 'else' for if-statement", pos_of(bad_else, "zz"), SYN)])),
])

two_defaults = "switch { default: 1; default: 2; }"
no_case = "[*] { }"
session("switches", [
    ("var x := 2; switch { case x == 1: 10; case x == 2: 20; default: 30; }", result(20)),
    ("var x := 5; switch { case x == 1: 10; case x == 2: 20; }", result("nan")),
    ("var x := 1; switch { default: 30; case x == 1: { 5; 10 }; }", result(10)),
    ("switch { case 0: 1; }", result("nan")),
    ("switch { case 0: 1; case 1: 2; case 1: 3; default: 4; }", result(2)),
    (two_defaults, table(two_defaults, [("ERR092 - Multiple default cases for switch statement", 21, SYN)])),
    ("var a := 0; [*] { case 1: a += 1; case 1: a += 10; }; a", result(11)),
    ("var x := 2; [*] { case x > 1: x + 1; case x > 5: x + 2; }", result(3)),
    ("[*] { case 0 : 10; }", result(0)),
    (no_case, table(no_case, [("ERR098 - Expected a 'case' statement for multi-switch", 6, SYN)])),
    ("$enable_usr", ""),
    ("y := 2; switch { case y == 1: 10; case y == 2: 20; default: 30; }", result(20)),
])

# --- operand shapes and powers ---------------------------------------------
from value_oracle import round_to_bits
_y = round_to_bits(Fraction(1, 3), 53)
_y2 = round_to_bits(_y * _y, 53)
_y3 = round_to_bits(_y2 * _y, 53)
# x^11 squares its 53-bit copy in place; the products into the 1024-bit
# accumulator are exact.
_y4 = round_to_bits(_y2 * _y2, 53)
_y8 = round_to_bits(_y4 * _y4, 53)
_y11 = round_to_bits(_y * _y2 * _y8, 1024)
session("operand_shapes", [
    ("var x := 2; x ^ 10", result(1024)),
    ("var x := 2; x ^ -2", result("0.25")),
    ("var x := 2; x ^ 0", result(1)),
    ("var x := 2; x ^ 61", result(2 ** 61)),
    ("var x := 2; (x + 1) ^ 3", result(27)),
    ("var x := 2; (x + 1) ^ -1", result(THIRD)),
    ("var x := 3; var y := 5; (-x) - (-y)", result(2)),
    ("var x := 3; var y := 4; (-x) * (-y)", result(12)),
    ("var x := 3; var y := 4; (-y) + x", result(-1)),
    ("var x := 3; var y := 4; x * (-y)", result(-12)),
    ("var x := 1; (2 + sin(x) + 3) == (sin(x) + 5)", result(1)),
    ("var x := 1; 10 - (2 + sin(x)) == 8 - sin(x)", result(1)),
    ("var x := 1; x + (x := 2)", result(4)),
    ("var x := inf; x * 0", result("nan")),
    ("var x := 0; 0 / x", result("nan")),
    ("var x := 1; x / 0", result("inf")),
    ("var x := inf; (2 + x) * 0", result("nan")),
    ("var x := 1; (x := 5) ^ 0; x", result(5)),
    ("var y := 2; ((-y) ^ 62) ^ 0.5", result(2 ** 31)),
    ("var x := 16; (x^2.5)^1.5", result(32768)),
    ("$enable_cache", ""),
    ("$enable_usr", ""),
    ("$set_mpfr_prec 53", ""),
    ("y := 1/3", result(vt(_y, 53))),
    ("$set_mpfr_prec 1024", ""),
    ("y^3", result(vt(_y3, 53))),
    ("y^11", result(vt(_y11, 1024))),
])
assert vt(_y3, 53) == "0.037037037037037035"

# --- normal build only -----------------------------------------------------
session("out_of_memory", [
    ("$batch_run 10000000", ""),
    ("1+1", "\nERROR - Out of memory\n"),
    ("$batch_run 00", ""),
    ("2+2", result(4)),
], directory=UNSAN)
write(os.path.join(UNSAN, "out_of_memory.limit"), "64\n")

# --- the generators of each feature's sessions -----------------------------
# Each sessions_<feature>.py writes its own sessions with session_tools.
for path in sorted(glob.glob(os.path.join(ROOT, "sessions_*.py"))):
    runpy.run_path(path, run_name="__main__")
