#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the installed tarnek-run, as teachers get it, on bad inputs: from `cmake --install`
into a scratch prefix and, where the package tools are there, from the .deb that cpack
makes. The suite runs the runner in the build folder; this checks that what is installed
links the same way (no shared toml++, no shared libstdc++: an exception thrown across that
seam ended in abort()) and refuses a malformed cases file, a bad program and bad assembly
with exit 2 and a message instead of dying by a signal.

Usage: check_installed_runner.py --build BUILD-FOLDER
       check_installed_runner.py --runner TARNEK-RUN     only that binary (the suite's check)
Exit codes: 0 passed, 1 failed.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOOD = os.path.join(ROOT, "tests", "refusals", "good.sim")
failures = []

BAD_INPUTS = [
    # (file name, contents, arguments before the file)
    ("escape.toml", b'[[case]]\nname = "x\\q"\n', ["--grade"]),
    ("integer.toml", b"[[case]]\npoints = 99999999999999999999\n", ["--grade"]),
    ("nul.toml", b'[[case]]\nname = "a\0b"\n', ["--grade"]),
    ("dotted.toml", b"[" + b"a." * 40000 + b"b]\n", ["--grade"]),
    ("nested.toml", b"[[case]]\nmem = " + b"[" * 300 + b"]" * 300 + b"\n", ["--grade"]),
    ("unicode.toml", '[[case]]\nname = "a"\n'.encode("utf-16"), ["--grade"]),
    ("cut.sim", b"8085 Simulator V 1.0\nCode\n1::12288:NOP :0:0:0:\n", []),
    ("broken.asm", b"        MOV A, X\n", []),
    ("circle.asm", b"        MVI A, A0\n" + b"".join(b"A%d EQU A%d\n" % (i, i + 1) for i in range(60000)) +
     b"A60000 EQU A0\n", []),
]


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def check_runner(runner, label):
    libraries = subprocess.run(["ldd", runner], capture_output=True, text=True).stdout
    for library in ("libtomlplusplus", "libstdc++"):
        check(library not in libraries, "%s: the runner needs no shared %s" % (label, library))
    scratch = tempfile.mkdtemp()
    try:
        for name, content, before in BAD_INPUTS:
            path = os.path.join(scratch, name)
            with open(path, "wb") as f:
                f.write(content)
            args = before + [path] + ([GOOD] if before else [])
            run = subprocess.run([runner] + args, capture_output=True, timeout=120)
            if run.returncode < 0:
                check(False, "%s %s: killed by %s" % (label, name, signal.Signals(-run.returncode).name))
                continue
            check(run.returncode == 2, "%s %s: exit 2, got %d" % (label, name, run.returncode))
            check(path.encode() in run.stderr, "%s %s: a message naming the file, got %r" % (label, name, run.stderr[:300]))
            print("%s %s: %s" % (label, name, run.stderr.decode(errors="replace").strip().splitlines()[-1]))
    finally:
        shutil.rmtree(scratch)


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--build")
    group.add_argument("--runner")
    options = parser.parse_args()
    if options.runner:
        check_runner(os.path.abspath(options.runner), "built")
        print("%d failed" % len(failures) if failures else "runner checks passed")
        return 1 if failures else 0
    build = options.build
    scratch = tempfile.mkdtemp()
    try:
        prefix = os.path.join(scratch, "prefix")
        result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        check(result.returncode == 0, "cmake --install: " + result.stdout + result.stderr)
        if result.returncode == 0:
            check_runner(os.path.join(prefix, "bin", "tarnek-run"), "installed")
        if all(shutil.which(tool) for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps")):
            packages = os.path.join(scratch, "packages")
            result = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                                     "-B", packages], capture_output=True, text=True)
            check(result.returncode == 0, "cpack -G DEB: " + result.stdout + result.stderr)
            debs = [f for f in os.listdir(packages) if f.endswith(".deb")] if result.returncode == 0 else []
            check(len(debs) == 1, "one .deb made: %s" % debs)
            if len(debs) == 1:
                unpacked = os.path.join(scratch, "deb")
                subprocess.run(["dpkg-deb", "-x", os.path.join(packages, debs[0]), unpacked], check=True)
                check_runner(os.path.join(unpacked, "usr", "bin", "tarnek-run"), "packaged")
        else:
            print("the package tools are missing: only the installed tree was checked")
    finally:
        shutil.rmtree(scratch)
    print("%d failed" % len(failures) if failures else "installed runner checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
