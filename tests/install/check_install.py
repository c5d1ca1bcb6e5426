#!/usr/bin/python3
"""Installs a built tree into a temporary prefix and builds and runs, against
it, the embedder's program of consumer/ through find_package and through
pkg-config, then the same program with ormeca as a subdirectory (a shared
build, which must register none of ormeca's tests, even with the thread
sanitizer on), beside a library of the parent's own that links ormeca and is
exported. find_package(ormeca CONFIG QUIET) with MPFR C++ out of sight must
configure and report the package not found, with the reason.

Every program of the README's section "Using the library" and of the
library guide, docs/library.md (an indented block that starts with #include),
and the consumer's program are built through pkg-config with g++ and clang++,
in C++17 and C++20, with -Wall -Wextra -pedantic -Wshadow -Werror, and run; a
program whose block is followed, after prose ending in "prints:", by another
block must print that block. The README's first program is the quick start,
of 25 lines at most, and is built through find_package too.

Every program of embedders/ is built against the installed package through
pkg-config, once plainly and once under AddressSanitizer and
UndefinedBehaviorSanitizer (unless its first line is "// build: plain"), and
must end with "all checks passed".

With --sanitized, the tree given is an instrumented one: the consumer's
program, built through pkg-config with no sanitizer option of its own, must
link and pass its checks."""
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
# The documents' programs and the consumer build with these warnings under each
# compiler and standard.
WARNINGS = ["-Wall", "-Wextra", "-pedantic", "-Wshadow", "-Werror"]
COMPILERS = ["g++", "clang++"]
STANDARDS = ["-std=c++17", "-std=c++20"]


def run(command, **kwargs):
    print("$ " + " ".join(command), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        print(result.stdout)
        raise SystemExit("failed (status %d): %s" % (result.returncode, " ".join(command)))
    return result.stdout


def indented_blocks(text):
    """The indented code blocks of a Markdown text, dedented, each with the
    prose lines before it."""
    blocks, current, prose = [], [], []
    for line in text.split("\n") + [""]:
        if line.startswith("    ") or (current and not line.strip()):
            current.append(line[4:])
        elif current:
            while not current[-1].strip():
                current.pop()
            blocks.append((prose, current))
            current, prose = [], [line]
        else:
            prose.append(line)
    return blocks


def document_programs(text, directory, first_number):
    """The programs of a Markdown text, each written to a file: (path, the
    lines it must print, or None)."""
    blocks = indented_blocks(text)
    programs = []
    for i, (_, code) in enumerate(blocks):
        if not code[0].startswith("#include"):
            continue
        printed = None
        if i + 1 < len(blocks) and not blocks[i + 1][1][0].startswith("#include"):
            said = " ".join(blocks[i + 1][0]).strip()
            if said.endswith("prints:"):
                printed = blocks[i + 1][1]
        path = os.path.join(directory, "program_%d.cpp" % (first_number + len(programs)))
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(code) + "\n")
        programs.append((path, printed))
    return programs


def documents_programs(source, directory):
    """The programs of the README's section "Using the library", the quick
    start first, then those of the library guide."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Using the library\n(.*?)(?=^## )", text, re.S | re.M)
    if not section:
        raise SystemExit("README has no section 'Using the library'")
    programs = document_programs(section.group(1), directory, 0)
    if not programs or programs[0][1] is None:
        raise SystemExit("the section 'Using the library' has no quick start followed by its output")
    with open(programs[0][0], encoding="utf-8") as f:
        lines = f.read().count("\n")
    if lines > 25:
        raise SystemExit("the quick start has %d lines, more than 25" % lines)
    with open(os.path.join(source, "docs", "library.md"), encoding="utf-8") as f:
        guide = document_programs(f.read(), directory, len(programs))
    if not guide:
        raise SystemExit("docs/library.md has no programs")
    return programs + guide


def run_document_program(path, printed):
    output = run([path])
    print(output, end="")
    if printed is not None and output.rstrip("\n").split("\n") != printed:
        raise SystemExit("%s printed something else than its document shows:\n%s" % (path, "\n".join(printed)))


def run_consumer(path):
    output = run([path])
    print(output, end="")
    if "all checks passed" not in output:
        raise SystemExit("%s did not pass its checks" % path)


def embedder_builds(work, flags):
    """(program, command) for each embedder program and build it gets."""
    builds = []
    for source in sorted(glob.glob(os.path.join(EMBEDDERS, "*.cpp"))):
        name = os.path.splitext(os.path.basename(source))[0]
        with open(source, encoding="utf-8") as f:
            plain_only = f.readline().strip() == "// build: plain"
        builds.append((os.path.join(work, name), ["c++", "-std=c++17", "-O2", source] + flags))
        if not plain_only:
            builds.append((os.path.join(work, name + "_sanitized"), ["c++", "-std=c++17"] + SANITIZE + [source] + flags))
    return builds


def warning_free_builds(work, sources, flags):
    """(program, command) for each source under each compiler and standard."""
    builds = []
    for source in sources:
        name = os.path.splitext(os.path.basename(source))[0]
        for compiler in COMPILERS:
            for standard in STANDARDS:
                program = os.path.join(work, "%s_%s%s" % (name, compiler.rstrip("+"), standard[-2:]))
                builds.append((program, [compiler, standard, "-O2"] + WARNINGS + [source] + flags))
    return builds


def build_in_parallel(builds, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(lambda build: run(build[1] + ["-o", build[0]]), builds))


def run_embedders(builds):
    for program, _ in builds:
        print("$ " + program, flush=True)
        result = subprocess.run([program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=dict(os.environ, **SANITIZER_ENVIRONMENT), timeout=600)
        if result.returncode != 0 or not result.stdout.rstrip().endswith("all checks passed"):
            print(result.stdout)
            raise SystemExit("%s failed (status %d)" % (program, result.returncode))


def cmake_consumer(work, name, prefix, jobs, extra, build_it=True):
    build = os.path.join(work, name)
    run(["cmake", "-S", CONSUMER, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DCMAKE_PREFIX_PATH=" + prefix] + extra)
    if build_it:
        run(["cmake", "--build", build, "-j", str(jobs)])
    return build


def expect_no_tests(build):
    listing = run(["ctest", "--test-dir", build, "-N"])
    if not re.search(r"Total Tests: 0\b", listing):
        print(listing)
        raise SystemExit("ormeca as a subdirectory registered tests")


def cached(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        match = re.search(r"^%s:[A-Z]+=(.*)$" % name, f.read(), re.M)
    if not match:
        raise SystemExit("%s is not in the cache of %s" % (name, build))
    return match.group(1)


def optional_without_mpreal(work, prefix, build):
    """find_package(ormeca 1.0 CONFIG QUIET) where mpreal.h cannot be found."""
    output = run(["cmake", "-S", os.path.join(CONSUMER, "optional"), "-B", os.path.join(work, "optional"),
                  "-G", "Ninja", "-DCMAKE_PREFIX_PATH=" + prefix,
                  "-DCMAKE_IGNORE_PATH=" + cached(build, "ORMECA_MPREAL_INCLUDE_DIR"),
                  "-DORMECA_MPFR_INCLUDE_DIR=" + cached(build, "ORMECA_MPFR_INCLUDE_DIR")])
    if "ormeca not found: ormeca needs what was not found: MPFR C++ (mpreal.h)\n" not in output:
        print(output)
        raise SystemExit("find_package without MPFR C++ did not report it")


def install(build, work):
    """The built tree installed into a prefix under work."""
    prefix = os.path.join(work, "prefix")
    run(["cmake", "--install", build, "--prefix", prefix])
    for wanted in ["include/ormeca/ormeca.hpp", "include/ormeca/version.hpp", "bin/ormeca-calc",
                   "lib/cmake/ormeca/ormecaConfig.cmake", "lib/cmake/ormeca/ormecaConfigVersion.cmake",
                   "lib/pkgconfig/ormeca.pc"]:
        if not os.path.exists(os.path.join(prefix, wanted)):
            raise SystemExit("not installed: " + wanted)
    return prefix


def pkg_config_flags(prefix):
    environment = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
    return run(["pkg-config", "--cflags", "--libs", "ormeca"], env=environment).split()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the built tree to install")
    parser.add_argument("--source", required=True, help="ormeca's source tree")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--sanitized", action="store_true", help="the tree is instrumented: check its pkg-config link")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="ormeca-install-")
    try:
        prefix = install(args.build, work)
        if args.sanitized:
            program = os.path.join(work, "consumer")
            run(["c++", "-std=c++17", "-O1", os.path.join(CONSUMER, "consumer.cpp"), "-o", program]
                + pkg_config_flags(prefix))
            run_consumer(program)
            print("an instrumented install links through pkg-config alone")
            return
        programs = documents_programs(args.source, work)
        optional_without_mpreal(work, prefix, args.build)

        # find_package, with the README's quick start beside it.
        found = cmake_consumer(work, "found", prefix, args.jobs, ["-DQUICK_START=" + programs[0][0]])
        run_consumer(os.path.join(found, "consumer"))
        run_document_program(os.path.join(found, "quick_start"), programs[0][1])

        # pkg-config, as a makefile would use it: every program of the
        # documents and the consumer warning-free under both compilers and
        # standards, and the embedder programs.
        flags = pkg_config_flags(prefix)
        document_builds = [(build, lines) for path, lines in programs for build in warning_free_builds(work, [path], flags)]
        consumer_builds = warning_free_builds(work, [os.path.join(CONSUMER, "consumer.cpp")], flags)
        embedders = embedder_builds(work, flags)
        build_in_parallel([build for build, _ in document_builds] + consumer_builds + embedders, args.jobs)
        for (program, _), lines in document_builds:
            run_document_program(program, lines)
        for program, _ in consumer_builds:
            run_consumer(program)
        run_embedders(embedders)

        # add_subdirectory, building a shared library, with GoogleTest out of
        # reach; the thread sanitizer's option adds no tests either.
        nested = cmake_consumer(work, "nested", prefix, args.jobs,
                                ["-DORMECA_SOURCE=" + args.source, "-DBUILD_SHARED_LIBS=ON",
                                 "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"])
        expect_no_tests(nested)
        if not any(name.startswith("libormeca.so") for name in os.listdir(os.path.join(nested, "ormeca", "ormeca"))):
            raise SystemExit("BUILD_SHARED_LIBS made no shared libormeca")
        run_consumer(os.path.join(nested, "consumer"))
        expect_no_tests(cmake_consumer(work, "nested_tsan", prefix, args.jobs,
                                       ["-DORMECA_SOURCE=" + args.source, "-DORMECA_THREAD_SANITIZE=ON",
                                        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"], build_it=False))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("install, find_package, pkg-config, add_subdirectory and the documents' programs: all good")


if __name__ == "__main__":
    sys.exit(main())
