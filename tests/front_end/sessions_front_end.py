#!/usr/bin/python3
"""Sessions of the front end's own failures: script-file limits, running out
of memory while loading, the exit status, and directive arguments."""
import json
import os
import sys

sys.dont_write_bytecode = True
from session_tools import *  # noqa: F401,F403
from fractions import Fraction

CAP = 64 << 20  # the most a script file may hold


def failed_to_open(name):
    return "ERROR: Failed to open file: %s\n\n" % name


OUT_OF_MEMORY = "\nERROR - Out of memory\n"


def extras(name, directory=SES, status=None, stdout=None, files=None):
    """The optional .status, .stdout and .files of a session."""
    if status is not None:
        write(os.path.join(directory, name + ".status"), "%d\n" % status)
    if stdout is not None:
        write(os.path.join(directory, name + ".stdout"), stdout + "\n")
    if files is not None:
        write(os.path.join(directory, name + ".files"), json.dumps(files) + "\n")


def script_run(name, args, out, directory=SES, **kw):
    """A command-line run: no prompt, standard input not read."""
    session(name, [], eof=False, prompt=False, args=args, directory=directory)
    write(os.path.join(directory, name + ".out"), out)
    extras(name, directory, **kw)


# --- directive arguments: blanks, then decimal digits only -------------------
bad_precisions = ["53abc", "53.9", "+53", "0x35", "5 3", "53e0"]
bad_counts = ["xx", "0x10", "1x", "+5", "-1", "2.0", "1 0"]
session("directive_arguments", [
    ("$set_mpfr_prec 1e3", invalid("$set_mpfr_prec 1e3")),
    ("1/3", result(THIRD)),
    ("$set_mpfr_prec 100", ""),
] + [("$set_mpfr_prec " + a, invalid("$set_mpfr_prec " + a)) for a in bad_precisions] + [
    ("1/3", result(vt(Fraction(1, 3), 100))),
    ("$set_mpfr_prec    053", ""),
    ("1/3", result(vt(Fraction(1, 3), 53))),
    ("$batch_run 02", ""),
] + [("$batch_run " + a, invalid("$batch_run " + a)) for a in bad_counts] + [
    ("1+1", result(2) + runs(2)),
    ("$batch_run 00", ""),
    ("1+1", result(2)),
])

# --- script files: the size cap -----------------------------------------------
# Endless devices stop at the cap instead of filling memory.
session("script_endless_inputs", [
    ("$load /dev/zero", failed_to_open("/dev/zero")),
    ("$load /dev/urandom", failed_to_open("/dev/urandom")),
    ("1+1", result(2)),
])
script_run("script_endless_argument", ["/dev/zero", "one_plus_two.txt"],
           failed_to_open("/dev/zero") + result(3), status=1)
# A file of exactly the cap still runs; one byte more is refused unread.
session("script_size_cap", [
    ("$load over_cap.txt", failed_to_open("over_cap.txt")),
    ("$load at_cap.txt", result(3)),
    ("4", result(4)),
])
extras("script_size_cap", files={
    "at_cap.txt": [[" ", CAP - 4], ["1+2\n", 1]],
    "over_cap.txt": [[" ", CAP - 3], ["1+2\n", 1]],
})

# --- exit status ----------------------------------------------------------------
script_run("script_status_missing", ["missing.txt", "one_plus_two.txt"],
           failed_to_open("missing.txt") + result(3), status=1)
script_run("script_status_all_opened", ["one_plus_two.txt", "lexer_error.txt"],
           result(3) + "Error - Critical parsing error - partial parse occured\n", status=0)
# Output that cannot be written fails the run, at the prompt and with scripts.
session("full_output_prompt", [("1+1", ""), ("exit", "")], eof=False, prompt=False)
extras("full_output_prompt", status=1, stdout="/dev/full")
script_run("full_output_script", ["one_plus_two.txt"], "", status=1, stdout="/dev/full")

# --- running out of memory while loading (normal build only) -------------------
# 10 MB of one sum: its tokens do not fit under the limit.
big = {"big.txt": [["1+", 5000000], ["1\n", 1]], "small.txt": [["1+2\n", 1]]}
script_run("script_out_of_memory", ["big.txt", "small.txt"], OUT_OF_MEMORY + result(3),
           directory=UNSAN, status=0, files=big)
write(os.path.join(UNSAN, "script_out_of_memory.limit"), "64\n")
session("load_out_of_memory", [
    ("$load big.txt", OUT_OF_MEMORY),
    ("$load small.txt", result(3)),
    ("2+2", result(4)),
], directory=UNSAN)
extras("load_out_of_memory", UNSAN, files=big)
write(os.path.join(UNSAN, "load_out_of_memory.limit"), "64\n")
