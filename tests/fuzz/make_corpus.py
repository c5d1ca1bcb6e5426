#!/usr/bin/python3
"""Writes the fuzzer's seed corpus: every distinct line that the end-to-end
sessions type (the .in files) or that their data scripts hold, and each
`$begin` ... `$end` block of a session as one multi-line input. A line that
follows directives the fuzz target understands (precision, operator
switches, ...) is also a seed with those directives before it. One file per
seed, named by its hash, so the corpus is the same on every run."""
import argparse
import glob
import hashlib
import os
import shutil

ROOT = os.path.dirname(os.path.abspath(__file__))
FRONT_END = os.path.join(ROOT, "..", "front_end")
SOURCES = ("sessions/*.in", "unsanitized/*.in", "data/*")


def split_lines(content):
    return content.replace(b"\r\n", b"\n").split(b"\n")


# The directives the fuzz target takes from the head of an input.
TARGET_DIRECTIVES = (b"$set_mpfr_prec ", b"$disable_usr", b"$disable_local_vardef", b"$disable arithmetic ",
                     b"$disable assignment ", b"$disable inequality ", b"$enable arithmetic ",
                     b"$enable assignment ", b"$enable inequality ")


def seeds_of(content):
    lines = split_lines(content)
    seeds = []
    directives = []
    block = None

    def add(text):
        seeds.append(text)
        if directives:
            seeds.append(b"\n".join(directives + [text]))

    for line in lines:
        word = line.strip()
        if not word:
            continue
        if word == b"$begin":
            block = []
        elif word == b"$end" and block is not None:
            add(b"\n".join(block))
            block = None
        elif block is not None:
            block.append(line)
        elif line.startswith(b"$"):
            seeds.append(line)
            if line.startswith(TARGET_DIRECTIVES):
                directives.append(line)
        else:
            add(line)
    return seeds


def make_corpus(directory, max_len):
    """Replaces directory by the seed corpus; returns the number of seeds."""
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    seen = set()
    for pattern in SOURCES:
        for path in sorted(glob.glob(os.path.join(FRONT_END, pattern))):
            with open(path, "rb") as f:
                content = f.read()
            for seed in seeds_of(content):
                # The fuzzer would cut a longer input to this length anyway.
                seed = seed[:max_len]
                if seed in seen:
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
