#!/usr/bin/python3
"""Sessions of what the costs of many definitions and long literal joins
rest on: a body sees exactly the functions its text names (in any case),
bound as they were when it compiled, and a chain of joined literals is one
literal with every piece in order. Expected values come from the models
below, not from a run of the calculator."""
from session_tools import *  # noqa: F401,F403


def truth(b):
    return result(1 if b else 0)


def join(pieces):
    """A chain of joined string literals, as written in a line."""
    return " + ".join("'%s'" % p for p in pieces)


# --- the functions a body names ---------------------------------------------
session("linear_bodies", [
    *define("inc(x) { x + 1 }", echo(0, "inc", ["x"])),
    # The table ignores case, so a body's call in another case finds it.
    *define("twice(x) { INC(Inc(x)) }", echo(1, "twice", ["x"])),
    ("twice(5)", result(5 + 2)),
    # A function defined later is unknown to the body when it compiles.
    *define("later(x) { after(x) * 2 }", failed_to_add("later")),
    ("later(1)", undefined("later(1)", "later", 0)),
    *define("after(x) { x + 10 }", echo(2, "after", ["x"])),
    *define("later(x) { after(x) * 2 }", echo(3, "later", ["x"])),
    ("later(1)", result((1 + 10) * 2)),
    # The caller keeps the definition it was compiled against; a body
    # compiled after the redefinition binds the new one.
    *define("after(x) { x + 100 }", echo(3, "after", ["x"])),
    ("later(1) + after(1)", result((1 + 10) * 2 + (1 + 100))),
    *define("fresh(x) { after(x) * 2 }", echo(4, "fresh", ["x"])),
    ("fresh(1) + later(1)", result((1 + 100) * 2 + (1 + 10) * 2)),
    # A parameter may not take the name of a function the body sees, nor
    # may a body read a function as a variable.
    *define("p(inc) { inc }", failed_to_add("p")),
    *define("p(x) { inc }", failed_to_add("p")),
    # Dotted names are one name.
    *define("a.b(x) { x * 3 }", echo(5, "a.b", ["x"])),
    *define("c(x) { a.b(x) + 1 }", echo(6, "c", ["x"])),
    ("c(2)", result(2 * 3 + 1)),
    # A name in a string or a comment is not a call.
    *define("q(x) { 'after'[] + x /* after(x) */ }", echo(7, "q", ["x"])),
    ("q(1)", result(len("after") + 1)),
])

# --- chains of joined literals ------------------------------------------------
PIECES = ["%03d" % i for i in range(1000)]
WHOLE = "".join(PIECES)

session("linear_literal_joins", [
    ("(%s)[]" % join(["ab", "cd", "ef"]), result(len("abcdef"))),
    ("%s == 'abcdef'" % join(["ab", "cd", "ef"]), truth(True)),
    ("(%s)[1:3] == 'bcd'" % join(["ab", "cd", "ef"]), truth("abcdef"[1:4] == "bcd")),
    ("'a' + ('b' + 'c') + ('d' + 'e') == 'abcde'", truth(True)),
    ("('' + 'a' + '' + '')[]", result(1)),
    ("%s == 'a\\0x00bc\\0x00'" % join(["a\\0x00", "b", "c\\0x00"]), truth(True)),
    ("(%s)[]" % join(["a\\0x00", "b", "c\\0x00"]), result(len("a\0bc\0"))),
    # Variables between the literals keep their place in the join.
    ("var s := 'x'; %s + s + %s == 'abxcd'" % (join(["a", "b"]), join(["c", "d"])), truth(True)),
    ("var s := 'x'; (%s + s + %s)[]" % (join(["a", "b"]), join(["c", "d"])), result(len("abxcd"))),
    # A joined literal evaluated again and again stays as it was compiled.
    ("var s := ''; for (var i := 0; i < 3; i += 1) { s += %s; }; s == 'abcabcabc'" % join(["a", "b", "c"]),
     truth(True)),
    ("(%s)[]" % join(PIECES), result(len(WHOLE))),
    ("%s == '%s'" % (join(PIECES), WHOLE), truth(True)),
    ("(%s)[1500:1505] == '%s'" % (join(PIECES), WHOLE[1500:1506]), truth(True)),
    ("%s < '%s'" % (join(PIECES[:-1]), WHOLE), truth(WHOLE[:-3] < WHOLE)),
])
