"""Sessions of pi and e at the working precision: right at every precision
from 1 bit up, read first at that precision or kept from another, with the
cache off and on; and a function body compiled right after a change of
precision reads them at the precision of its compile, however it is given
($function block, $load, script file) and whichever way the precision went."""
from session_tools import *  # noqa: F401,F403


def listing(pairs):
    w = max(len(n) for n, _ in pairs)
    return "".join("%02d %s%s %s\n" % (i, n, " " * (w - len(n)), v) for i, (n, v) in enumerate(pairs))


PRECISIONS = list(range(1, 65)) + [80, 113, 128, 256, 1000, 3000]


def sweep():
    steps = []
    for bits in PRECISIONS:
        steps += [("$set_mpfr_prec %d" % bits, ""),
                  ("pi", result(pi_text(bits))),
                  ("e", result(e_text(bits))),
                  ("exp(1) - e", result(0))]
    return steps


# At 2 bits pi and e are both 3, and at 3 bits e is 2.5.
assert pi_text(2) == e_text(2) == "3" and e_text(3) == "2.5"

session("constants_every_precision", sweep())
session("constants_every_precision_cached", [("1", result(1)), ("$enable_cache", "")] + sweep())

# The pi of the start is first read at 2 bits, by the listing and by a line.
for name, first in (("constants_first_read_at_two_bits", []),
                    ("constants_first_read_at_two_bits_cached", [("$enable_cache", "")])):
    later = [("e", "3")] if not first else []
    session(name, first + [
        ("$set_mpfr_prec 2", ""),
        ("$list_vars", listing([("epsilon", EPS), ("inf", "inf"), ("pi", "3")])),
        ("pi", result(3)),
        ("$list_vars", listing(later + [("epsilon", EPS), ("inf", "inf"), ("pi", "3")])),
    ])

# Bodies that read e and pi, as a script file holds them.
write(os.path.join(DATA, "e_in_body.txt"), "function ge(x) { x * e }\nge(1) - e\n")
write(os.path.join(DATA, "pi_in_body.txt"), "function gp(x) { x * pi }\ngp(1) - pi\n")


def by_block(index, name, constant):
    return define("%s(x) { x * %s }" % (name, constant), echo(index, name, ["x"])) + \
        [("%s(1) - %s" % (name, constant), result(0))]


def by_load(index, name, constant):
    return [("$load %s_in_body.txt" % constant, echo(index, name, ["x"]) + result(0))]


# Up and down, each with an ordinary line before the change (so the kept
# constants were last made at the old precision) and nothing between the
# change and the definition.
for direction, start, bits in (("up", 1024, 4096), ("down", 4096, 53)):
    for kind, give in (("block", by_block), ("load", by_load)):
        for cached in (False, True):
            steps = [("$set_mpfr_prec %d" % start, ""), ("1", result(1))]
            if cached:
                steps.append(("$enable_cache", ""))
            steps.append(("$set_mpfr_prec %d" % bits, ""))
            steps += give(0, "ge", "e") + [("$set_mpfr_prec %d" % start, ""), ("1", result(1)),
                                           ("$set_mpfr_prec %d" % bits, "")]
            steps += give(1, "gp", "pi")
            # The body's own copy is the value at that precision.
            steps += [("ge(1)", result(e_text(bits))), ("gp(1)", result(pi_text(bits)))]
            session("constants_in_bodies_%s_%s%s" % (direction, kind, "_cached" if cached else ""), steps)

# From the command line: e exists once a line has run, and the body reads it.
session("constants_in_bodies_script_files", [], eof=False, prompt=False,
        args=["one_plus_two.txt", "e_in_body.txt", "pi_in_body.txt"])
write(os.path.join(SES, "constants_in_bodies_script_files.out"),
      result(3) + echo(0, "ge", ["x"]) + result(0) + echo(1, "gp", ["x"]) + result(0))
