#!/usr/bin/python3
"""Sessions of the caps on what one read may hold: a line from getline at the
string cap, a prompted line and a block's text at the script-file cap, and
running out of memory while a prompted line is read. The large inputs are
made at test time (NAME.files, NAME.stdin), never committed."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403

STRING_CAP = 1 << 28  # the longest string
LINE_CAP = 64 << 20  # the most a prompted line or block, like a script file, may hold

OUT_OF_MEMORY = "\nERROR - Out of memory\n"
LINE_TOO_LONG = "\nERROR - Line too long: more than %d bytes\n" % LINE_CAP
BLOCK_TOO_LONG = "\nERROR - Block too long: more than %d bytes\n" % LINE_CAP


def generated(name, steps, directory=SES, files=None, limit=None):
    """A session whose standard input is made at test time from steps:
    (list of [text, count] pieces of one line without its '\\n', output)."""
    stdin = []
    out = ""
    for pieces, o in steps:
        stdin += pieces + [["\n", 1]]
        out += P + o
    out += P
    made = dict(files or {})
    made["stdin.txt"] = stdin
    write(os.path.join(directory, name + ".out"), out)
    write(os.path.join(directory, name + ".files"), json.dumps(made) + "\n")
    write(os.path.join(directory, name + ".stdin"), "stdin.txt\n")
    if limit is not None:
        write(os.path.join(directory, name + ".limit"), "%d\n" % limit)


def typed(line):
    return [[line, 1]]


# --- getline: the string cap -----------------------------------------------------
# An endless line is refused as a join past the cap is, and the session goes on.
endless = "var h := open('/dev/zero'); var s := getline(h); s[]"
session("getline_string_cap", [
    (endless, OUT_OF_MEMORY),
    ("var h := open('one_plus_two.txt'); var s := getline(h); s[]", result(len("1 + 2"))),
    ("1+1", result(2)),
])
# A line at the cap is read, one more character is refused; under the limit
# the reader holds no more than the cap and a little.
at_cap = "var h := open('at_cap.txt'); var n := getline(h)[]; var s := getline(h); n + s[]"
generated("getline_string_cap_limited", [
    (typed(endless), OUT_OF_MEMORY),
    (typed(at_cap), result(STRING_CAP + 2)),
    (typed("var h := open('over_cap.txt'); getline(h)[]"), OUT_OF_MEMORY),
    (typed("1+1"), result(2)),
], directory=UNSAN, limit=640, files={
    "at_cap.txt": [["a", STRING_CAP], ["\nxy\n", 1]],
    "over_cap.txt": [["a", STRING_CAP + 1], ["\nxy\n", 1]],
})

# --- prompted lines: the script-file cap -------------------------------------------
# A line of exactly the cap runs; one byte more is read through and dropped.
generated("prompt_line_cap", [
    ([[" ", LINE_CAP - 3], ["1+2", 1]], result(3)),
    ([[" ", LINE_CAP - 2], ["1+2", 1]], LINE_TOO_LONG),
    (typed("4"), result(4)),
])
# A block's text (its lines, each with its '\n', after trimming for $begin)
# has the same cap. A dropped block is read to its "$end": the lines after a
# long one never run on their own.
generated("prompt_block_cap", [
    (typed("$begin"), ""), ([["1", 1], [" ", LINE_CAP - 5], ["+", 1]], ""), (typed("2"), ""),
    (typed("$end"), result(3)),
    (typed("$begin"), ""), ([["1", 1], [" ", LINE_CAP - 4], ["+", 1]], ""), (typed("2"), ""),
    (typed("$end"), BLOCK_TOO_LONG),
    (typed("$function f(x) {"), ""), ([["x", 1], [" ", LINE_CAP], ["+", 1]], ""), (typed("1 }"), ""),
    (typed("$end"), BLOCK_TOO_LONG),
    (typed("f(1)"), undefined("f(1)", "f", 0)),
    (typed("5"), result(5)),
])

# --- out of memory while reading (normal build only) --------------------------------
# 40 MiB is under the cap but does not fit under the limit, alone or in a block.
long_line = [[" ", 40 << 20], ["1+2", 1]]
generated("prompt_line_out_of_memory", [
    (long_line, OUT_OF_MEMORY),
    (typed("1+1"), result(2)),
    (typed("$begin"), ""), (long_line, ""), (typed("3"), ""), (typed("$end"), OUT_OF_MEMORY),
    (typed("2+2"), result(4)),
    (typed("$function g() {"), ""), (long_line, ""), (typed("}"), ""), (typed("$end"), OUT_OF_MEMORY),
    (typed("g()"), undefined("g()", "g", 0)),
], directory=UNSAN, limit=64)
