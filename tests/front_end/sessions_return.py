#!/usr/bin/python3
"""Sessions of the return statement: the values it hands back, how it ends
the whole line from inside loops, conditionals, switches and call
arguments, its errors, and batch runs, which print no results."""
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from fractions import Fraction

NAN = result("nan")


def returned(*values):
    """The block printed before the result; values are (kind, text)."""
    out = "-" * 10 + "\nReturn Results (#%d)\n" % len(values)
    for i, (kind, text) in enumerate(values):
        out += "[%02d]  %s\t%s\n" % (i, kind, text)
    return out + "-" * 10 + "\n"


def scalars(*values):
    return returned(*[("Scalar", str(v)) for v in values])


# --- values handed back -------------------------------------------------------
session("return_values", [
    ("return [1, 2]", scalars(1, 2) + NAN),
    ("return []", NAN),
    ("RETURN [3]", scalars(3) + NAN),
    ("return [1/3, pi, -2 * 3]", scalars(THIRD, PI, -6) + NAN),
    ("var x := 3; if (x > 2) return [x, x * x]; 0", scalars(3, 9) + NAN),
    # A return that does not run leaves no block behind.
    ("var x := 1; if (x > 2) return [x]; x + 1", result(2)),
    ("var s := 0; for (var i := 1; i < 10; i += 1) { s += i; if (i == 4) return [s]; }; -1", scalars(10) + NAN),
    # What ran before the return keeps its effect; what follows it never runs.
    ("var x := 1; for (var i := 0; i < 3; i += 1) { x += 1; if (i == 1) return [x, i]; x := 100 }; x",
     scalars(101, 1) + NAN),
    ("1 + 1", result(2)),
])

# --- unwinding: every construct lets the return through to the root -----------
session("return_unwinding", [
    ("var i := 0; while (i < 10) { i += 1; if (i == 3) return [i]; }; i", scalars(3) + NAN),
    ("var i := 0; repeat i += 1; if (i == 5) return [i * 2]; until (i > 9); i", scalars(10) + NAN),
    ("var x := 2; switch { case x > 1: return [x, 7]; default: 0; }; 5", scalars(2, 7) + NAN),
    ("var x := 0; [*] { case x == 0 : return [12]; case x == 0 : x := 5; }; x", scalars(12) + NAN),
    ("var x := 1; x > 0 ? return [11] : 0", scalars(11) + NAN),
    ("var x := 4; if (return [x + 1]) 1; else 2", scalars(5) + NAN),
    # Inside call arguments: the function is never called.
    ("putint(return [8]) + 1", scalars(8) + NAN),
    ("sum(1, return [3], 4)", scalars(3) + NAN),
    ("-(return [2])", scalars(2) + NAN),
    ("var x := 1; for (var i := 0; i < 3; i += 1) { for (var j := 0; j < 3; j += 1) { x += 1; "
     "if (x == 5) return [i, j]; } }; x", scalars(1, 0) + NAN),
])

# --- errors -------------------------------------------------------------------
session("return_errors", [
    ("return [1] + 2", table("return [1] + 2",
                             [("ERR015 - Return statements cannot be part of sub-expressions", 11, SYN)])),
    ("2 * return [1]", table("2 * return [1]",
                             [("ERR015 - Return statements cannot be part of sub-expressions", 2, SYN)])),
    ("return [return [1]]", table("return [return [1]]",
                                  [("ERR207 - Return call within a return call is not allowed", 8, SYN)])),
    ("return 1", table("return 1", [("ERR208 - Expected '[' at start of return statement", 7, SYN)])),
    ("return", table("return", [("ERR208 - Expected '[' at start of return statement", 6, SYN)])),
    ("return [1; 2]", table("return [1; 2]",
                            [("ERR209 - Expected ',' between values during call to return", 9, SYN)])),
    ("return [1]", scalars(1) + NAN),
])

# --- batch runs print no results -------------------------------------------------
session("return_batch", [
    ("$batch_run 10", ""),
    ("return [1]", NAN + runs(10)),
    ("$batch_run 00", ""),
    ("return [1]", scalars(1) + NAN),
])

# --- strings --------------------------------------------------------------------
grown = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"
assert len(grown) == 40
session("return_strings", [
    ("var s := 'abcdef'; return [s[1:3], 'xy', s, ''[]]",
     returned(("String", "bcd"), ("String", "xy"), ("String", "abcdef"), ("Scalar", "0")) + NAN),
    # The second value's bound replaces the first string: it is read after
    # every bound ran.
    ("var s := 'abcdefghijklmnopq'; var t := 'xyz'; return [s, t[(s := '%s')[] - 40:2]]" % grown,
     returned(("String", grown), ("String", "xyz")) + NAN),
    ("var s := ''; for (var i := 0; i < 5; i += 1) { s += 'a'; if (i == 2) return [s, i]; }",
     returned(("String", "aaa"), ("Scalar", "2")) + NAN),
    ("var x := 1; var s := 'noway'; return [x > 0 ? 'yes' : s[0:1], ('ab' + 'cd')[1:2]]",
     returned(("String", "yes"), ("String", "bc")) + NAN),
    # A failed range hands nothing back and ends nothing.
    ("var s := 'ab'; var x := 3; return [s[x:9]]", NAN),
    # Shown up to the first zero byte.
    ("return ['a\\0x00b', 'c']", returned(("String", "a"), ("String", "c")) + NAN),
])

# --- vectors ----------------------------------------------------------------------
session("return_vectors", [
    ("var v[3] := {1, 2, 3}; var s := 'abcdef'; return [v, s[1:3], 'xy']",
     returned(("Vector", "1 2 3"), ("String", "bcd"), ("String", "xy")) + NAN),
    # A conditional vector's count is read after it ran.
    ("var c := 1; var v[2] := {1, 2}; var w[2] := {3, 4}; return [c ? w : v]", returned(("Vector", "3 4")) + NAN),
    ("var c := 0; var v[2] := {1, 2}; var w[3] := {3, 4, 5}; return [c ? w : v, c ? v : w]",
     returned(("Vector", "1 2"), ("Vector", "3 4 5")) + NAN),
    ("var v[3] := {1, 2, 3}; return [v + 1, v * v, -v, v[1]]",
     returned(("Vector", "2 3 4"), ("Vector", "1 4 9"), ("Vector", "-1 -2 -3"), ("Scalar", "2")) + NAN),
    ("var v[3] := {1, 2, 3}; var w[3]; return [w := v * 2, w]",
     returned(("Vector", "2 4 6"), ("Vector", "2 4 6")) + NAN),
    ("var v[2] := {0, 0}; for (var i := 0; i < 5; i += 1) { v[0] += i; if (i == 2) return [v, i]; }",
     returned(("Vector", "3 0"), ("Scalar", "2")) + NAN),
    ("var v[2] := {1/3, 2}; return [v]", returned(("Vector", THIRD + " 2")) + NAN),
])
