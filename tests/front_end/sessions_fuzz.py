"""Sessions from the fuzzer's findings: each input it flagged, or a shorter
form of it, with the output the language's rules give. Expected values are
computed here, not taken from a run of the calculator."""
from session_tools import *  # noqa: F401,F403

OUT_OF_MEMORY = "\nERROR - Out of memory\n"
# No string grows past 2^28 characters; a result that would is an
# allocation failure, and the next line runs.
STRING_CAP = 2 ** 28


def doublings_to_pass_cap(length, factor):
    """How many times a string of this length multiplies before passing the cap."""
    n = 0
    while length <= STRING_CAP:
        length *= factor
        n += 1
    return n


# The fuzzer's first finding was the append loop of the string sessions; the
# concatenations that build a new string reach the same cap on another path.
assert doublings_to_pass_cap(1, 2) <= 40 and doublings_to_pass_cap(2, 3) <= 40
session("fuzz_string_growth", [
    ("var s := 'x'; for (var i := 0; i < 40; i += 1) { s := s + s }", OUT_OF_MEMORY),
    ("var s := 'ab'; for (var i := 0; i < 40; i += 1) { s := s + s + s }", OUT_OF_MEMORY),
    ("var s := 'x'; for (var i := 0; i < 40; i += 1) { s := (s + s)[0:s[]] + s }", OUT_OF_MEMORY),
    ("var s := 'x'; for (var i := 0; i < 3; i += 1) { s := s + s }; s[]", result(2 ** 3)),
])
