#!/usr/bin/python3
"""Runs every example of the documents (README.md, docs/library.md) through
ormeca-calc and compares, and checks their headings and links.

An example is an indented block of a document (in a list item too) of one
of three shapes:
  - a session: lines ">> TEXT" are typed at the prompt, the lines after
    each one are what it prints;
  - a script: "$ cat NAME" followed by the file's lines (any number of
    files), then "$ PROGRAM ARGS" followed by what the run prints, where
    PROGRAM is ormeca-calc or a path ending in /ormeca-calc;
  - a pipe: "$ COMMAND" that pipes into ormeca-calc ("| ormeca-calc"),
    run by the shell with the calculator's directory first on PATH,
    followed by what it prints.
Other indented blocks (shell commands, grammar) are not examples.

Every "##" and "###" heading of a document must be listed in its contents,
as a link "[heading](#anchor)" with the anchor GitHub gives it, and every
link of the contents must lead to a heading. Every other link outside code
must lead somewhere: "#anchor" to a heading of the same document (of any
level), "path" and "path#anchor" to a file beside it and a heading of that
file; links with a scheme (https:) are not followed.

Lines are compared exactly as printed, tabs and trailing blanks included;
only empty lines are left out on both sides (the README says it leaves
them out), and "…" in an expected line stands for any run of characters
on that line.
Each example runs in a fresh process, in a fresh temporary directory.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

INDENT = "    "


def indented_blocks(lines):
    """The README's indented code blocks, dedented, each with its first line number."""
    blocks, current, start = [], [], 0
    for number, line in enumerate(lines, 1):
        if line.startswith(INDENT) or (current and not line.strip()):
            if not current:
                start = number
            current.append(line)
        else:
            if current:
                blocks.append((start, current))
            current = []
    if current:
        blocks.append((start, current))
    result = []
    for start, block in blocks:
        # A block may not end in the blank lines that separated it from the text.
        while not block[-1].strip():
            block.pop()
        margin = min(len(l) - len(l.lstrip(" ")) for l in block if l.strip())
        result.append((start, [l[margin:] for l in block]))
    return result


def shown(lines):
    return [l for l in lines if l != ""]


def matches(expected, actual):
    pattern = ".*".join(re.escape(part) for part in expected.split("…"))
    return re.fullmatch(pattern, actual) is not None


def differences(expected_lines, actual_text):
    want = shown(expected_lines)
    got = shown(actual_text.split("\n"))
    for i in range(max(len(want), len(got))):
        w = want[i] if i < len(want) else "<nothing>"
        g = got[i] if i < len(got) else "<nothing>"
        if i >= len(want) or i >= len(got) or not matches(w, g):
            return "line %d:\n  expected: %r\n  actual:   %r" % (i + 1, w, g)
    return None


def run(calc, args, stdin, cwd):
    done = subprocess.run([calc] + args, input=stdin.encode(), cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.stderr:
        return None, "standard error: %r" % done.stderr[:400]
    return done.stdout.decode("latin-1"), None


def check_session(calc, block, cwd):
    typed = [l[3:] for l in block if l.startswith(">> ") or l == ">>"]
    out, err = run(calc, [], "".join(t + "\n" for t in typed), cwd)
    if err:
        return err
    # Put each typed line after its prompt, as a terminal echoes it.
    chunks = out.split(">> ")
    # The last prompt is not printed when the session ends with exit or quit.
    if len(chunks) - 1 not in (len(typed), len(typed) + 1):
        return "%d prompts for %d typed lines" % (len(chunks) - 1, len(typed))
    terminal = "".join(">> %s\n%s" % (t, c) for t, c in zip(typed, chunks[1:]))
    return differences(block, terminal)


def check_script(calc, block, cwd):
    i = 0
    while i < len(block) and block[i].startswith("$ cat "):
        name = block[i][len("$ cat "):].strip()
        i += 1
        body = []
        while i < len(block) and not block[i].startswith("$ "):
            body.append(block[i])
            i += 1
        with open(os.path.join(cwd, name), "w") as f:
            f.write("".join(l + "\n" for l in body))
    words = block[i].split() if i < len(block) else []
    if len(words) < 2 or words[0] != "$" or os.path.basename(words[1]) != "ormeca-calc":
        return "a script example must end in '$ ormeca-calc …'"
    out, err = run(calc, words[2:], "", cwd)
    return err or differences(block[i + 1:], out)


def check_pipe(calc, block, cwd):
    env = dict(os.environ, PATH=os.path.dirname(calc) + os.pathsep + os.environ.get("PATH", ""))
    done = subprocess.run(["/bin/sh", "-c", block[0][len("$ "):]], cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.stderr or done.returncode:
        return "status %d, standard error: %r" % (done.returncode, done.stderr[:400])
    return differences(block[1:], done.stdout.decode("latin-1"))


def anchor(heading):
    """The anchor GitHub gives a heading: lower case, punctuation but '-'
    and '_' dropped, blanks made '-'."""
    kept = "".join(c for c in heading.lower() if c.isalnum() or c in " -_")
    return kept.replace(" ", "-")


def headings(lines, levels=(1, 2, 3, 4, 5, 6)):
    """(level, text, anchor) of each heading outside code blocks."""
    found, seen = [], {}
    code = code_lines(lines)
    for number, line in enumerate(lines, 1):
        match = re.match(r"^(#{1,6}) (.+)$", line)
        if match and number not in code:
            text = match.group(2)
            base = anchor(text)
            # A repeated anchor gets -1, -2, ... as on GitHub.
            name = base if base not in seen else "%s-%d" % (base, seen[base])
            seen[base] = seen.get(base, 0) + 1
            if len(match.group(1)) in levels:
                found.append((len(match.group(1)), text, name))
    return found


def code_lines(lines):
    """The line numbers of the indented code blocks."""
    return {start + k for start, block in indented_blocks(lines) for k in range(len(block))}


def contents_problems(lines):
    links = set(re.findall(r"^\s*- \[(.+)\]\(#(.+)\)$", "\n".join(lines), re.M))
    listed = [(text, name) for _, text, name in headings(lines, levels=(2, 3))]
    problems = ["heading not in the contents: %r (#%s)" % h for h in listed if h not in links]
    problems += ["contents link to no heading: %r (#%s)" % l for l in sorted(links - set(listed))]
    return problems


def links_of(lines):
    """(line number, target) of every link outside code."""
    code = code_lines(lines)
    found = []
    for number, line in enumerate(lines, 1):
        if number in code:
            continue
        prose = re.sub(r"`[^`]*`", "", line)
        for target in re.findall(r"\]\(([^()\s]+)\)", prose):
            found.append((number, target))
    return found


def link_problems(path, lines, anchors_of):
    problems = []
    for number, target in links_of(lines):
        if re.match(r"^[a-z]+:", target):
            continue
        file_part, _, fragment = target.partition("#")
        linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
        if not os.path.exists(linked):
            problems.append("line %d: link to a missing file: %s" % (number, target))
        elif fragment and fragment not in anchors_of(linked):
            problems.append("line %d: link to no heading: %s" % (number, target))
    return problems


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def check_document(calc, path):
    """The number of examples of the document and of its problems."""
    lines = read_lines(path)
    name = os.path.relpath(path)
    problems = contents_problems(lines)
    problems += link_problems(path, lines, lambda linked: {a for _, _, a in headings(read_lines(linked))})
    for problem in problems:
        print("%s: %s" % (name, problem))
    failures, count = len(problems), 0
    for start, block in indented_blocks(lines):
        first = block[0]
        if first.startswith(">> "):
            check = check_session
        elif first.startswith("$ cat "):
            check = check_script
        elif first.startswith("$ ") and "| ormeca-calc" in first:
            check = check_pipe
        else:
            continue
        count += 1
        with tempfile.TemporaryDirectory() as cwd:
            problem = check(calc, block, cwd)
        if problem:
            failures += 1
            print("%s line %d: %s" % (name, start, problem))
    print("%s: %d examples, %d problems" % (name, count, failures))
    return count, failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--documents", nargs="+", required=True, help="README.md, docs/library.md")
    opts = ap.parse_args()
    totals = [check_document(os.path.abspath(opts.calc), os.path.abspath(path)) for path in opts.documents]
    if sum(count for count, _ in totals) == 0:
        print("no examples found")
        return 1
    return 1 if any(failures for _, failures in totals) else 0


if __name__ == "__main__":
    sys.exit(main())
