#!/usr/bin/python3
"""Writes the fuzzer's seed corpus: every distinct line that the end-to-end
sessions type (the .in files) or that their data scripts hold, each
`$begin` ... `$end` block of a session as one multi-line input, and each
script file whole (the data scripts and the files sessions make), and
random scripts of definitions (random_sessions.py) from a fixed seed. A line
that follows directives the fuzz target applies is also a seed with those
directives before it, and one that follows `$function` definitions also
with those definitions before it, as a script file holds them. One file
per seed, named by its hash, so the corpus is the same on every run."""
import argparse
import glob
import hashlib
import json
import os
import random
import shutil

from random_sessions import generator

ROOT = os.path.dirname(os.path.abspath(__file__))
FRONT_END = os.path.join(ROOT, "..", "front_end")
SESSIONS = ("sessions/*.in", "unsanitized/*.in")
SCRIPTS = ("data/*",)
MADE_FILES = ("sessions/*.files", "unsanitized/*.files")
# Scripts of definitions calling each other, from a fixed seed.
RANDOM_SCRIPTS = 100


def split_lines(content):
    return content.replace(b"\r\n", b"\n").split(b"\n")


# The directives the fuzz target does not apply: they read further input
# or a file.
REFUSED_DIRECTIVES = (b"$load", b"$begin", b"$function")


def seeds_of(content, max_len):
    lines = split_lines(content)
    seeds = []
    directives = []
    definitions = []
    block = None
    definition = None
    more = False

    def add(text):
        seeds.append(text)
        if directives:
            seeds.append(b"\n".join(directives + [text]))
        if definitions:
            # The latest definitions that fit, oldest first.
            kept = []
            size = len(text)
            for d in reversed(definitions):
                size += len(d) + 1
                if size > max_len:
                    break
                kept.insert(0, d)
            seeds.append(b"\n".join(directives + kept + [text]))

    for line in lines:
        word = line.strip()
        if definition is not None:
            # As the front end joins a "$function" block: the lines up to
            # "$end", the first after the directive's own text unseparated.
            if word == b"$end":
                definitions.append(definition)
                seeds.append(definition)
                definition = None
            elif line:
                definition += (b"\n" if more else b"") + line
                more = True
            continue
        if not word:
            continue
        if word == b"$begin":
            block = []
        elif word == b"$end" and block is not None:
            add(b"\n".join(block))
            block = None
        elif block is not None:
            block.append(line)
        elif word.startswith(b"$function"):
            definition = word[1:]
            more = False
        elif word == b"$clear_functions":
            definitions = []
            seeds.append(line)
        elif line.startswith(b"$"):
            seeds.append(line)
            if not line.startswith(REFUSED_DIRECTIVES):
                directives.append(line)
        else:
            add(line)
    if definition is not None:
        definitions.append(definition)
        seeds.append(definition)
    return seeds


def made_scripts(content):
    """The files a session makes for its run, those small enough to be seeds."""
    for pieces in json.loads(content.decode("latin-1")).values():
        if sum(len(text) * count for text, count in pieces) <= 65536:
            yield "".join(text * count for text, count in pieces).encode("latin-1")


def all_seeds(max_len):
    def each(patterns):
        for pattern in patterns:
            for path in sorted(glob.glob(os.path.join(FRONT_END, pattern))):
                with open(path, "rb") as f:
                    yield f.read()

    for content in each(SESSIONS):
        yield from seeds_of(content, max_len)
    for content in each(SCRIPTS):
        yield content
        yield from seeds_of(content, max_len)
    for content in each(MADE_FILES):
        for script in made_scripts(content):
            yield script
            yield from seeds_of(script, max_len)
    rng = random.Random(1)
    for _ in range(RANDOM_SCRIPTS):
        yield generator(rng).script().encode()


def make_corpus(directory, max_len):
    """Replaces directory by the seed corpus; returns the number of seeds."""
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    seen = set()
    for seed in all_seeds(max_len):
        # The fuzzer would cut a longer input to this length anyway.
        seed = seed[:max_len]
        if not seed or seed in seen:
            continue
        seen.add(seed)
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(directory, name), "wb") as f:
            f.write(seed)
    return len(seen)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("directory")
    ap.add_argument("--max-len", type=int, default=4096)
    a = ap.parse_args()
    print("%d seeds in %s" % (make_corpus(a.directory, a.max_len), a.directory))


if __name__ == "__main__":
    main()
