#!/usr/bin/python3
"""Installs a built tree into a temporary prefix and builds and runs, against
it, the embedder's program of consumer/ through find_package and through
pkg-config, then the same program with ormeca as a subdirectory (a shared
build, which must register none of ormeca's tests), and the README's quick
start as written there. Every program of embedders/ is built against the
installed package through pkg-config, once plainly and once under
AddressSanitizer and UndefinedBehaviorSanitizer (unless its first line is
"// build: plain"), and must end with "all checks passed"."""
import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONSUMER = os.path.join(HERE, "consumer")
EMBEDDERS = os.path.join(HERE, "embedders")
SANITIZE = ["-g", "-O1", "-fno-omit-frame-pointer", "-fsanitize=address,undefined", "-fno-sanitize-recover=all"]
SANITIZER_ENVIRONMENT = {"ASAN_OPTIONS": "detect_leaks=1", "UBSAN_OPTIONS": "print_stacktrace=1"}


def run(command, **kwargs):
    print("$ " + " ".join(command), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        print(result.stdout)
        raise SystemExit("failed (status %d): %s" % (result.returncode, " ".join(command)))
    return result.stdout


def indented_blocks(text):
    """The indented code blocks of a Markdown text, dedented."""
    blocks, current = [], []
    for line in text.split("\n") + [""]:
        if line.startswith("    ") or (current and not line.strip()):
            current.append(line[4:])
        elif current:
            while not current[-1].strip():
                current.pop()
            blocks.append(current)
            current = []
    return blocks


def quick_start(readme, directory):
    """The quick start of the README's section "Using the library" (the
    block that starts with #include), written to a file, and the lines the
    block after it says the program prints."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Using the library\n(.*?)(?=^## )", text, re.S | re.M)
    if not section:
        raise SystemExit("README has no section 'Using the library'")
    blocks = indented_blocks(section.group(1))
    starts = [i for i, b in enumerate(blocks) if b[0].startswith("#include")]
    if not starts or starts[0] + 1 >= len(blocks):
        raise SystemExit("the section 'Using the library' has no quick start followed by its output")
    code, printed = blocks[starts[0]], blocks[starts[0] + 1]
    if len(code) > 25:
        raise SystemExit("the quick start has %d lines, more than 25" % len(code))
    path = os.path.join(directory, "quick_start.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(code) + "\n")
    return path, printed


def run_quick_start(path, printed):
    output = run([path])
    print(output, end="")
    if output.rstrip("\n").split("\n") != printed:
        raise SystemExit("the quick start printed something else than the README shows:\n" + "\n".join(printed))


def run_consumer(path):
    output = run([path])
    print(output, end="")
    if "all checks passed" not in output:
        raise SystemExit("%s did not pass its checks" % path)


def embedder_builds(work, flags):
    """(program, source) for each embedder program and build it gets."""
    builds = []
    for source in sorted(glob.glob(os.path.join(EMBEDDERS, "*.cpp"))):
        name = os.path.splitext(os.path.basename(source))[0]
        with open(source, encoding="utf-8") as f:
            plain_only = f.readline().strip() == "// build: plain"
        builds.append((os.path.join(work, name), ["c++", "-std=c++17", "-O2", source] + flags))
        if not plain_only:
            builds.append((os.path.join(work, name + "_sanitized"), ["c++", "-std=c++17"] + SANITIZE + [source] + flags))
    return builds


def run_embedders(work, flags, jobs):
    builds = embedder_builds(work, flags)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(lambda build: run(build[1] + ["-o", build[0]]), builds))
    for program, _ in builds:
        print("$ " + program, flush=True)
        result = subprocess.run([program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=dict(os.environ, **SANITIZER_ENVIRONMENT), timeout=600)
        if result.returncode != 0 or not result.stdout.rstrip().endswith("all checks passed"):
            print(result.stdout)
            raise SystemExit("%s failed (status %d)" % (program, result.returncode))


def cmake_consumer(work, name, prefix, jobs, extra):
    build = os.path.join(work, name)
    run(["cmake", "-S", CONSUMER, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DCMAKE_PREFIX_PATH=" + prefix] + extra)
    run(["cmake", "--build", build, "-j", str(jobs)])
    return build


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the built tree to install")
    parser.add_argument("--source", required=True, help="ormeca's source tree")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="ormeca-install-")
    try:
        prefix = os.path.join(work, "prefix")
        run(["cmake", "--install", args.build, "--prefix", prefix])
        for wanted in ["include/ormeca/ormeca.hpp", "include/ormeca/version.hpp", "bin/ormeca-calc",
                       "lib/cmake/ormeca/ormecaConfig.cmake", "lib/cmake/ormeca/ormecaConfigVersion.cmake",
                       "lib/pkgconfig/ormeca.pc"]:
            if not os.path.exists(os.path.join(prefix, wanted)):
                raise SystemExit("not installed: " + wanted)
        example, printed = quick_start(os.path.join(args.source, "README.md"), work)

        # find_package, with the README's quick start beside it.
        found = cmake_consumer(work, "found", prefix, args.jobs, ["-DQUICK_START=" + example])
        run_consumer(os.path.join(found, "consumer"))
        run_quick_start(os.path.join(found, "quick_start"), printed)

        # pkg-config, as a makefile would use it.
        environment = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
        flags = run(["pkg-config", "--cflags", "--libs", "ormeca"], env=environment).split()
        for source, program in [(os.path.join(CONSUMER, "consumer.cpp"), "consumer_pc"), (example, "quick_start_pc")]:
            run(["c++", "-O2", source, "-o", os.path.join(work, program)] + flags)
        run_consumer(os.path.join(work, "consumer_pc"))
        run_quick_start(os.path.join(work, "quick_start_pc"), printed)
        run_embedders(work, flags, args.jobs)

        # add_subdirectory, building a shared library, with GoogleTest out of reach.
        nested = cmake_consumer(work, "nested", prefix, args.jobs,
                                ["-DORMECA_SOURCE=" + args.source, "-DBUILD_SHARED_LIBS=ON",
                                 "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"])
        listing = run(["ctest", "--test-dir", nested, "-N"])
        if not re.search(r"Total Tests: 0\b", listing):
            print(listing)
            raise SystemExit("ormeca as a subdirectory registered tests")
        if not any(name.startswith("libormeca.so") for name in os.listdir(os.path.join(nested, "ormeca", "ormeca"))):
            raise SystemExit("BUILD_SHARED_LIBS made no shared libormeca")
        run_consumer(os.path.join(nested, "consumer"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("install, find_package, pkg-config, add_subdirectory and the quick start: all good")


if __name__ == "__main__":
    sys.exit(main())
