#!/usr/bin/python3
"""Sessions of lines that end in CR LF, as a script written on another system
ends them, piped in or loaded: at the prompt, in "$begin" and "$function"
blocks, "exit" and "quit", and script files named on the command line or
given to "$load". Only the CR of the line's end is dropped, before anything
looks at the line."""
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403


def crlf(steps):
    """The steps with each typed line ended by CR LF."""
    return [(line + "\r", out) for line, out in steps]


def never_read(name, line):
    """A line after the one that ends the session."""
    with open(os.path.join(SES, name + ".in"), "a", newline="") as f:
        f.write(line)


write(os.path.join(DATA, "crlf_function.txt"), "function h(x) {\r\n  x * 10\r\n}\r\nh(4) + 1\r\n")

session("crlf_prompt", crlf([
    ("1+2", result(3)),
    ("$set_mpfr_prec 53", ""),
    ("1/3", result(vt(Fraction(1, 3), 53))),
    ("$begin", ""),
    ("var x := 2;", ""),
    ("x * 3", ""),
    ("$end", result(6)),
    *define("f(a) { a + 1 }", echo(0, "f", ["a"])),
    ("f(2)", result(3)),
    ("$function g(a)", ""),
    ("{ a * f(a) }", ""),
    ("$end", echo(1, "g", ["a"])),
    ("g(3)", result(12)),
    ("$load crlf_function.txt", echo(2, "h", ["x"]) + result(41)),
    # Were "exit" not seen, it would now be a variable and print 0.
    ("$enable_usr", ""),
    ("exit", ""),
]), eof=False)
never_read("crlf_prompt", "1+1\r\n")

session("crlf_quit", [("quit\r", "")], eof=False)
never_read("crlf_quit", "1+1\r\n")

# The last line of the input has its CR and no LF.
session("crlf_exit_at_end", [("2*3\r", result(6)), ("exit\r", "")], eof=False, newline_at_end=False)

# One CR, the line end's, is dropped; the rest of the line is as typed.
session("crlf_only_the_line_end", [
    ("exit\r\r", undefined("exit", "exit", 0)),
    (" quit\r", undefined("quit", "quit", 0)),
    ("\r", ""),
    (" \t\r", ""),
    ("quit\r", ""),
], eof=False)

session("crlf_script", [], eof=False, prompt=False, args=["crlf_function.txt"])
write(os.path.join(SES, "crlf_script.out"), echo(0, "h", ["x"]) + result(41))
