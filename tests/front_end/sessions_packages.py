#!/usr/bin/python3
"""Sessions of the run-time packages: console output, the polynomials, files
(each file session runs in a fresh temporary directory, never the source
tree) and the vector algorithms. Expected values are worked out here: by
hand for the integers, with Fraction rounded to the binary precision in use
for the rest (value_oracle)."""
import json
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from value_oracle import round_to_bits

ZERO = result(0)
NAN = result("nan")


def in_scratch(name, files=None):
    """The session runs in a fresh directory holding only these files."""
    write(os.path.join(SES, name + ".files"), json.dumps(files or {}) + "\n")


def horner(x, coefficients, bits=1024):
    """Horner's rule with every product and sum rounded to the precision."""
    r = Fraction(coefficients[0])
    for c in coefficients[1:]:
        r = round_to_bits(round_to_bits(r * x, bits) + c, bits)
    return r


def elements(*values):
    return " ".join(str(v) for v in values) + "\n"


# --- output -------------------------------------------------------------------
session("packages_output", [
    ("print(1, 2)", "12" + ZERO),
    ("println()", "\n" + ZERO),
    ("print()", ZERO),
    ("println('abc', 1.5)", "abc1.5\n" + ZERO),
    ("print(1/3)", THIRD + ZERO),
    ("$set_mpfr_prec 53", ""),
    ("print(1/3)", vt(Fraction(1, 3), 53) + ZERO),
    ("$set_mpfr_prec 1024", ""),
    ("var v[3] := {1,2,3}; println(v)", "1 2 3\n" + ZERO),
    ("var v[3] := {1,2,3}; var w[2] := {5, 0/0}; print(v, 'x', w, -inf)", "1 2 3x5 nan-inf" + ZERO),
    ("print('abcdef'[2:4])", "cde" + ZERO),
    ("var s := 'xy\\0x00z'; println(s)", "xy\n" + ZERO),
    # A call is never folded: each pass of the loop prints.
    ("for (var i := 0; i < 3; i += 1) { print('a', i) }", "a0a1a2" + ZERO),
    ("PRINTLN(2)", "2\n" + ZERO),
])
assert vt(Fraction(1, 3), 53) == "0.33333333333333331"

# --- polynomials ----------------------------------------------------------------
third = Fraction(1, 3)
session("packages_polynomials", [
    ("poly01(2, 3, 4)", result(10)),
    ("poly02(2, 1, 0, 0)", result(4)),
    ("poly02(3, 2, -1, 5)", result(20)),
    ("poly12(1, 1,1,1,1,1,1,1,1,1,1,1,1,1)", result(13)),
    ("poly12(-2, 2,-1,0,3,0,0,-7,1,0,0,5,0,9)",
     result(sum(c * (-2) ** (12 - k) for k, c in enumerate([2, -1, 0, 3, 0, 0, -7, 1, 0, 0, 5, 0, 9])))),
    ("var x := 1/3; poly03(x, 1, 1, 1, 1)", result(vt(horner(round_to_bits(third, 1024), [1, 1, 1, 1]), 1024))),
    ("poly01(0/0, 1, 2)", NAN),
])

# --- files ------------------------------------------------------------------------
session("packages_files", [
    ("var h := open('t6.txt', 'w'); write(h, 'hello world', 5) + close(h)", result(2)),
    ("var h := open('t6.txt'); var s := 'xxxxxxxx'; var k := read(h, s); close(h); println(s); k",
     "helloxxx\n" + ZERO),
    ("var h := open('t6.txt', 'W'); write(h, 'one\\ntwo\\r\\nthree', -1) + write(h, 'one\\ntwo\\r\\nthree') + close(h)",
     result(3)),
    # getline keeps the '\r'; the loop ends at the end of the file.
    ("var h := open('t6.txt'); var s := ''; var n := 0; while (eof(h) == 0) { s += getline(h) + '|'; n += 1 }; "
     "println(s); n + 10 * close(h)", "one|two\r|three|\n" + result(13)),
    # read-write: the write after a partial read continues there (over "e\n"),
    # the one after reading to the end appends; the file is never emptied.
    ("var h := open('t6.txt', 'rw'); var s := 'xx'; read(h, s); write(h, 'NE'); var n := 0; "
     "while (eof(h) == 0) { getline(h); n += 1 }; write(h, '+end'); close(h); println(s); n", "on\n" + result(2)),
    ("var h := open('t6.txt'); var a := getline(h); var b := getline(h); var c := getline(h); close(h); "
     "println(a, '|', b, '|', c)", "onNEtwo\r|three+end|\n" + ZERO),
    ("var v[3] := {1/3, 0/0, -inf}; var h := open('v.bin', 'w'); write(h, v); close(h); var w[3]; "
     "var r := open('v.bin'); read(r, w); close(r); println(w[1], w[2]); w[0] == v[0]", "nan-inf\n" + result(1)),
    ("$set_mpfr_prec 53", ""),
    # Each element reads back at the precision it was written with.
    ("var w[3]; var r := open('v.bin'); read(r, w); close(r); println(w[0])", THIRD + "\n" + ZERO),
    ("$set_mpfr_prec 1024", ""),
    ("var w[4] := {7, 7, 7, 7}; var r := open('v.bin'); var k := read(r, w); close(r); println(w[3]); k",
     "7\n" + ZERO),
    ("open('', 'r')", ZERO),
    ("open('t.txt', 'rr')", ZERO),
    ("open('t.txt', 'q')", ZERO),
    ("open('t.txt', '')", ZERO),
    ("open('missing.txt')", ZERO),
    ("open('no/dir/f', 'w')", ZERO),
    ("open('a\\0x00b', 'w')", ZERO),
    ("open('.', 'r')", ZERO),
    # A read loop over a failed open ends at once.
    ("var h := open('missing.txt'); var n := 0; while (eof(h) == 0) { n += 1 }; n", ZERO),
])
in_scratch("packages_files")

session("packages_file_handles", [
    ("open('a.txt', 'w')", result(1)),
    ("open('a.txt')", result(2)),
    ("open('missing.txt')", ZERO),
    ("close(1)", result(1)),
    ("close(1)", ZERO),
    ("open('a.txt')", result(3)),
    ("eof(5)", result(1)),
    ("getline(5)", ZERO),
    ("write(2, 'x')", ZERO),
    ("close(2.5) + close(-2) + close(0/0) + close(inf)", ZERO),
    ("eof(0/0) + eof(-1) + eof(1.5)", result(3)),
    ("close(2) + close(3)", result(2)),
])
in_scratch("packages_file_handles", {"a.txt": [["line\n", 1]]})

# --- vector algorithms --------------------------------------------------------------
sort_error = table("sort(1)", [
    ("ERR131 - Failed parameter type check for function 'sort', Best match: 'V' call set: 'T'", 7, SYN),
    ("ERR138 - Invalid input parameter sequence for call to generic function: sort", 7, SYN),
    ("ERR226 - Failed to generate node for generic function: 'sort'", 7, SYN),
])
session("packages_vecops", [
    ("var v[5] := {3,1,2,5,4}; sort(v); println(v)", elements(1, 2, 3, 4, 5) + ZERO),
    ("var v[5] := {3,1,2,5,4}; sort(v, 'DESCENDING'); println(v)", elements(5, 4, 3, 2, 1) + ZERO),
    ("var v[5] := {3,1,2,5,4}; sort(v, 'desc')", ZERO),
    ("var v[5] := {1,2,3,4,5}; rol(v, 7); println(v)", elements(3, 4, 5, 1, 2) + ZERO),
    ("var v[5] := {1,2,3,4,5}; rotate_right(v, 1, 1, 3); println(v)", elements(1, 4, 2, 3, 5) + ZERO),
    ("var v[5] := {1,2,3,4,5}; shftr(v, 2); println(v)", elements(0, 0, 1, 2, 3) + ZERO),
    ("var v[10]; assign(v, 7, 0, 9, 3); println(v)", elements(7, 0, 0, 7, 0, 0, 7, 0, 0, 7) + ZERO),
    ("var v[5]; iota(v, 2, 4, 10, 2); println(v)", elements(0, 0, 10, 12, 14) + ZERO),
    ("var x[5] := {1,2,4,7,11}; var y[5]; diff(x, y, 10); println(y)", elements("nan", "nan", "nan", "nan", 10) + ZERO),
    ("var v[3] := {1,2,3}; sumk(v, 0, 3)", NAN),
    ("var v[3] := {1,2,3}; nth_element(v, 1.5)", ZERO),
    ("var v[4] := {2, 0/0, 1, 0/0}; sort(v); println(v)", elements(1, 2, "nan", "nan") + ZERO),
    ("var v[3] := {1,2,3}; var r := assign(v, 5, 0, 2, 0); println(v); r", elements(1, 2, 3) + ZERO),
    ("var v[3] := {1,2,3}; sumk(v, 0, 2, 0.5)", NAN),
    ("var v[3] := {1,2,3}; nth_element(v, 4)", ZERO),
    ("var x[2] := {1,1}; var y[2] := {1,2}; var r := axpbsy(1, x, 1, 1, y); println(y); r", elements(1, 2) + NAN),
    ("var x[3] := {1,2,3}; var y[3] := {1,1,1}; axpby(2, x, 3, y); println(y); dot(x, y) + count(1, 0, 3)",
     elements(5, 7, 9) + result(5 + 14 + 27 + 2)),
    ("var v[3] := {0, 0, 0/0}; count(v) + 10 * all_true(1, 2, 0) + 100 * any_false(v, 2, 2)", result(1)),
    ("var m[4] := {4, 3, 2, 1}; var v[4]; copy(m, v) + sort(v) + 10 * sumk(v)", result(4 + 1 + 100)),
    ("sort(1)", sort_error),
])

# --- from user functions, at the prompt and in script files --------------------
session("packages_functions", [
    *define("hello(n) { print('n=', n); println(); n * 2 }", echo(0, "hello", ["n"])),
    ("hello(3)", "n=3\n" + result(6)),
    *define("top(a, b, c) { var v[3] := {a, b, c}; sort(v, 'descending'); println(v); v[0] }",
            echo(1, "top", ["a", "b", "c"])),
    ("top(2, 7, 5) + top(1, 0/0, -1)", "7 5 2\n1 -1 nan\n" + result(8)),
])

SHOW = "function show(x) { println('x=', x); x + 1 }\nshow(41)\n"
ROUND_TRIP = ("function top(a, b, c) { var v[3] := {a, b, c}; sort(v, 'descending'); println(v); sumk(v) }\n"
              "function trip(x) { var v[2] := {x, -x}; var h := open('r.bin', 'w'); write(h, v); close(h); "
              "var w[2]; var r := open('r.bin'); read(r, w); close(r); (w[0] == x) + (w[1] == -x) }\n"
              "top(3, 1, 2) + 10 * trip(1/3)\n")
session("packages_script", [], eof=False, prompt=False, args=["show.txt", "round_trip.txt"])
write(os.path.join(SES, "packages_script.out"),
      echo(0, "show", ["x"]) + "x=41\n" + result(42)
      + echo(1, "top", ["a", "b", "c"]) + echo(2, "trip", ["x"]) + "3 2 1\n" + result(6 + 10 * 2))
in_scratch("packages_script", {"show.txt": [[SHOW, 1]], "round_trip.txt": [[ROUND_TRIP, 1]]})
