#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Replays fuzz inputs through the shipped tarnek-run: the fuzz targets link the library
dynamically under the sanitizers, while the runner a teacher installs links its C++ runtime
statically and is built for release; a fault that only that link shows (an exception that
cannot be caught, a stack that a release frame fills sooner) is seen only by running it.

usage: replay_release.py BINARY [TARGET FOLDER]...
  With no TARGET, every target's corpus in fuzz/corpus (and examples/*.asm for the
  assembler). Each input is run the way its target reads it:
    fuzz_assembly     as FILE.asm: a single run, --check and --list
    fuzz_reader       as FILE.sim: a single run, --check and --list
    fuzz_hex          as FILE.hex: a single run, --check, --list and --export asm
    fuzz_grading      as a cases file (--grade FILE good.sim) and as a program file
    fuzz_interpreter  the registers and memory as a program of 3-byte code lines at 3000
    fuzz_pad          (clicks on the pad: the runner has no pad, nothing to replay)
Every run must end with an exit status of the runner's own (0 to 3), never by a signal or
the time limit.
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOOD = os.path.join(ROOT, "tests", "refusals", "good.sim")
TIMEOUT = 60


def interpreter_program(data):
    """The fuzz_interpreter input (A B C D E H L SPlo SPhi PClo PChi flags counters | bytes)
    as a program file: the registers go to --set, the bytes to code lines from 3000 on."""
    header, body = data[:13], data[13:]
    args = []
    if len(header) == 13:
        for name, value in zip("ABCDEHL", header[:7]):
            args += ["--set", "%s=%02X" % (name, value)]
        args += ["--set", "SP=%02X%02X" % (header[8], header[7]), "--set", "F=%02X" % header[11]]
    lines = ["8085 Simulator V 1.0", "Code"]
    body = body[: 3 * 4096]
    for offset in range(0, len(body), 3):
        chunk = (body[offset:offset + 3] + b"\0\0")[:3]
        lines.append("3::%d:DB :%d:%d:%d:" % (0x3000 + offset, chunk[0], chunk[1], chunk[2]))
    if len(lines) == 2:
        lines.append("1::12288:HLT :118:0:0:")
    lines += ["Code End:", "Entered Labels", "Entered Labels End:", "Unresolved Labels",
              "Unresolved Labels End:", "Data", "Data End:", "Entered Data Labels",
              "Entered Data Labels End:", "End of File", ""]
    return "\n".join(lines).encode(), args + ["--max-steps", "4096"]


def runs(target, path, scratch):
    """The runs (argument lists) that replay one input, its copies made in `scratch`."""
    with open(path, "rb") as f:
        data = f.read()

    def copy(name, content=data):
        full = os.path.join(scratch, name)
        with open(full, "wb") as f:
            f.write(content)
        return full

    if target in ("fuzz_assembly", "fuzz_reader", "fuzz_hex"):
        name = {"fuzz_assembly": "input.asm", "fuzz_reader": "input.sim", "fuzz_hex": "input.hex"}[target]
        program = copy(name)
        plays = [["--max-steps", "10000", program], ["--check", program], ["--list", program]]
        if target == "fuzz_hex":
            plays.append(["--export", "asm", "--output", os.path.join(scratch, "out.asm"), program])
        return plays
    if target == "fuzz_grading":
        cases, program = copy("input.toml"), copy("input.sim")
        return [["--grade", cases, "--timeout", "5", "--report", "json", GOOD], ["--max-steps", "10000", program],
                ["--check", program]]
    if target == "fuzz_interpreter":
        text, args = interpreter_program(data)
        return [args + [copy("input.sim", text)]]
    return []


def replay(binary, target, folder, suffix=""):
    problems, count = [], 0
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path) or not name.endswith(suffix):
            continue
        scratch = tempfile.mkdtemp()
        try:
            for args in runs(target, path, scratch):
                count += 1
                try:
                    run = subprocess.run([binary] + args, capture_output=True, timeout=TIMEOUT)
                except subprocess.TimeoutExpired:
                    problems.append("%s %s: still running after %d s" % (target, name, TIMEOUT))
                    continue
                if run.returncode < 0 or run.returncode > 3:
                    problems.append("%s %s: %s ended with status %d: %r" % (
                        target, name, " ".join(args[:-1]), run.returncode, run.stderr[-300:]))
        finally:
            shutil.rmtree(scratch)
    return problems, count


def main():
    binary = os.path.abspath(sys.argv[1])
    pairs = [(t, f, "") for t, f in zip(sys.argv[2::2], sys.argv[3::2])]
    if not pairs:
        corpus = os.path.join(ROOT, "fuzz", "corpus")
        pairs = [(t, os.path.join(corpus, t), "") for t in sorted(os.listdir(corpus))]
        pairs.append(("fuzz_assembly", os.path.join(ROOT, "examples"), ".asm"))
    problems, total = [], 0
    for target, folder, suffix in pairs:
        found, count = replay(binary, target, folder, suffix)
        problems += found
        total += count
        print("%s: %d runs from %s" % (target, count, os.path.relpath(folder, ROOT)))
    for p in problems:
        print(p)
    print("%d runs, %d ended badly" % (total, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
