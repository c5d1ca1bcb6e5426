"""Shared pieces of the session generators: the output formats of the
calculator and the writer of .in/.out files."""
import os
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
from value_oracle import text as vt, pi_text, sqrt2_text, e_text

ROOT = os.path.dirname(os.path.abspath(__file__))
SES = os.path.join(ROOT, "sessions")
DATA = os.path.join(ROOT, "data")
UNSAN = os.path.join(ROOT, "unsanitized")
for d in (SES, DATA, UNSAN):
    os.makedirs(d, exist_ok=True)

P = ">> "
THIRD = vt(Fraction(1, 3), 1024)
PI = pi_text()
EPS = vt(Fraction(1, 10 ** 20), 1024)
E1024 = e_text(1024)
E53 = e_text(53)
assert THIRD == "0." + "3" * 308 + "43"
assert E1024.startswith("2.71828182845904523536028747135266249775724709369995")

def result(v):
    return "\nresult: %s\n" % v

def invalid(line):
    return "\nERROR - Invalid directive: %s\n" % line

SYN, TOK, LEX, PAR, SYM = "Syntax Error", "Token Error", "Lexer Error", "Parser Error", "Symbol Error"

def table(text, errors):
    """errors: list of (diagnostic, position or None, type text)."""
    sep = "\n" if "\n" in text else " "
    shown = "....." if len(text) >= 200 else text
    out = "Error: %s\tExpression:%s%s\n" % (errors[0][0], sep, shown)
    for i, (diag, pos, kind) in enumerate(errors):
        out += "Err No.: %02d  Pos: %02d  Type: [%14s] Msg: %s\n" % (i, -1 if pos is None else pos, kind, diag)
        if i == 0 and pos is not None and text and pos <= len(text):
            # "\r" also starts a line; only "\n" ends one and counts.
            start = max(text.rfind("\n", 0, pos), text.rfind("\r", 0, pos)) + 1
            end = text.find("\n", pos + 1)
            if end < 0:
                end = len(text)
            out += "Error (line: %d column: %d)\n" % (text[:end].count("\n"), pos - start)
            out += "%s \n" % text[start:end]
            out += "%s^\n" % ("~" * (pos - start))
    return out

def undefined(text, name, pos):
    return table(text, [("ERR232 - Undefined symbol: '%s'" % name, pos, SYN)])

def echo(index, name, parameters):
    """The block that echoes a definition the compositor took."""
    return "Function[%02d]\nName: %s      \nVars: (%s)    \n%s\n" % (index, name, ",".join(parameters), "-" * 54)

def at(text, fragment, offset=0):
    """The position of fragment in text, moved on by offset."""
    return text.index(fragment) + offset

def define(text, out):
    """A one-line "$function" definition: the directive line, then "$end"."""
    return [("$function " + text, ""), ("$end", out)]

def failed_to_add(name):
    return "Error - Failed to add function: %s\n" % name

RECURSION_LIMIT = "\nERROR - Recursion depth limit reached\n"
STACK_SHORT = "\nERROR - Not enough stack\n"

COMPILE = "\nCompile time: ?\n"
TOTAL = "\nTotal time: ?\n"

def runs(n):
    return "\nRuns: %4d ?\n" % n

def session(name, steps, eof=True, directory=SES, args=None, newline_at_end=True, prompt=True):
    """steps: (line, output after the prompt that reads it). eof: input runs out."""
    lines = [s[0] for s in steps]
    stdin = "\n".join(lines) + ("\n" if newline_at_end and lines else "")
    out = ""
    for _, o in steps:
        out += (P if prompt else "") + o
    if eof and prompt:
        out += P
    with open(os.path.join(directory, name + ".in"), "w", newline="") as f:
        f.write(stdin)
    with open(os.path.join(directory, name + ".out"), "w", newline="") as f:
        f.write(out)
    if args is not None:
        with open(os.path.join(directory, name + ".args"), "w", newline="") as f:
            f.write("".join(a + "\n" for a in args))

def write(path, content):
    with open(path, "w", newline="") as f:
        f.write(content)

