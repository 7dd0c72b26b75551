#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs tarnek-run on one golden case and compares exit status, stdout and stderr.

A case folder holds program.sim, args (one argument per line) and expected.json, which
gives "exit" and either "json" (the object printed on stdout) or "stderr" (exact text);
"stderr_starts" pins only the beginning of stderr (a usage error's reason before the usage
text), "stderr_lines" the number of stderr lines (one per instruction with --trace). "{case}" in
args and in "stderr" stands for the case folder (for files beside the program, a bench).
"""
import json
import os
import subprocess
import sys


def main():
    binary, case_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(case_dir, "expected.json")) as f:
        expected = json.load(f)
    args_path = os.path.join(case_dir, "args")
    args = []
    if os.path.exists(args_path):
        with open(args_path) as f:
            args = [line.rstrip("\n").replace("{case}", case_dir) for line in f if line.strip()]
    program = os.path.join(case_dir, "program.sim")
    cmd = [binary] + args + ([program] if os.path.exists(program) else [])
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    problems = []
    if run.returncode != expected["exit"]:
        problems.append("exit: expected %d, got %d" % (expected["exit"], run.returncode))
    if "json" in expected:
        try:
            got = json.loads(run.stdout)
        except ValueError:
            got = None
            problems.append("stdout is not JSON: %r" % run.stdout[:300])
        if got is not None and list(got.items()) != list(expected["json"].items()):
            for key in expected["json"]:
                if got.get(key) != expected["json"][key]:
                    problems.append("%s: expected %r, got %r" % (key, expected["json"][key], got.get(key)))
            if list(got) != list(expected["json"]):
                problems.append("keys: expected %s, got %s" % (list(expected["json"]), list(got)))
    if "stderr" in expected:
        expected["stderr"] = expected["stderr"].replace("{case}", case_dir)
    if "stderr" in expected and run.stderr.rstrip("\n") != expected["stderr"]:
        problems.append("stderr: expected %r, got %r" % (expected["stderr"], run.stderr))
    if "stderr_starts" in expected and not run.stderr.startswith(expected["stderr_starts"]):
        problems.append("stderr: expected to start with %r, got %r" % (expected["stderr_starts"], run.stderr[:300]))
    if "stderr_lines" in expected:
        lines = run.stderr.count("\n") + (0 if run.stderr.endswith("\n") or not run.stderr else 1)
        if lines != expected["stderr_lines"]:
            problems.append("stderr: expected %d lines, got %d" % (expected["stderr_lines"], lines))
    for p in problems:
        print(p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
