#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The LMS reports of tarnek-run --grade checked against the shapes their systems document:
Gradescope's autograder results.json, the runner results a GitHub Classroom grading reporter
decodes from base64, and Moodle CodeRunner's template-grader JSON. Each is made for a
submission that passes, one that fails and one that cannot be run, with a hidden case.

usage: lms_shapes.py BINARY
"""
import base64
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LABS = os.path.join(HERE, "..", "..", "examples", "grading", "labs")
SUBMISSIONS = [
    (os.path.join(LABS, "sum.toml"), os.path.join(LABS, "sum_good.asm")),
    (os.path.join(LABS, "sum.toml"), os.path.join(LABS, "sum_no_carry.asm")),
    (os.path.join(HERE, "cases.toml"), os.path.join(HERE, "asm", "broken.asm")),
]
GRADESCOPE_VISIBILITY = {"visible", "hidden", "after_due_date", "after_published"}


def number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def report(binary, kind, cases, program):
    run = subprocess.run([binary, "--grade", cases, "--report", kind, program], capture_output=True, timeout=120)
    if run.returncode not in (0, 1):
        raise AssertionError("%s: exit %d: %s" % (kind, run.returncode, run.stderr.decode()))
    return run.stdout


def check_gradescope(data, problems):
    for key, test in (("score", number), ("execution_time", number), ("output", lambda v: isinstance(v, str)),
                      ("tests", lambda v: isinstance(v, list))):
        if not test(data.get(key)):
            problems.append("gradescope: %s missing or of the wrong type" % key)
    total = 0
    for t in data.get("tests", []):
        for key in ("score", "max_score"):
            if not number(t.get(key)):
                problems.append("gradescope test: %s not a number" % key)
        if not isinstance(t.get("name"), str) or not isinstance(t.get("output"), str):
            problems.append("gradescope test: name or output not a string")
        if t.get("status") not in ("passed", "failed"):
            problems.append("gradescope test: status %r" % t.get("status"))
        if t.get("visibility") not in GRADESCOPE_VISIBILITY:
            problems.append("gradescope test: visibility %r" % t.get("visibility"))
        total += t.get("score", 0)
    if total != data.get("score"):
        problems.append("gradescope: the tests' scores add up to %r, not %r" % (total, data.get("score")))


def check_classroom(raw, problems):
    # The reporter reads <RUNNER>_RESULTS as base64 of the JSON text.
    data = json.loads(base64.b64decode(base64.b64encode(raw)).decode("utf-8"))
    if data.get("version") != 1:
        problems.append("classroom: version %r" % data.get("version"))
    if data.get("status") not in ("pass", "fail", "error"):
        problems.append("classroom: status %r" % data.get("status"))
    if not number(data.get("max_score")):
        problems.append("classroom: max_score not a number")
    statuses = set()
    for t in data.get("tests", []):
        if not isinstance(t.get("name"), str) or not isinstance(t.get("message"), str):
            problems.append("classroom test: name or message not a string")
        if t.get("status") not in ("pass", "fail", "error"):
            problems.append("classroom test: status %r" % t.get("status"))
        if not number(t.get("score")):
            problems.append("classroom test: score not a number")
        statuses.add(t.get("status"))
    expected = "fail" if "fail" in statuses else "error" if "error" in statuses else "pass"
    if data.get("status") != expected:
        problems.append("classroom: status %r for tests %r" % (data.get("status"), sorted(statuses)))
    return data


def check_coderunner(data, problems):
    fraction = data.get("fraction")
    if not number(fraction) or not 0 <= fraction <= 1:
        problems.append("coderunner: fraction %r" % fraction)
    table = data.get("testresults")
    if not isinstance(table, list) or not table or not all(isinstance(h, str) for h in table[0]):
        problems.append("coderunner: testresults has no header row of strings")
        return
    header = table[0]
    for row in table[1:]:
        if not isinstance(row, list) or len(row) != len(header):
            problems.append("coderunner: a row of another width than the header")
            continue
        for column in ("iscorrect", "ishidden"):
            if column in header and not isinstance(row[header.index(column)], bool):
                problems.append("coderunner: %s not a boolean" % column)


def main():
    binary = sys.argv[1]
    problems = []
    seen = set()
    for cases, program in SUBMISSIONS:
        gradescope = json.loads(report(binary, "gradescope", cases, program))
        check_gradescope(gradescope, problems)
        classroom = check_classroom(report(binary, "classroom", cases, program), problems)
        seen.add(classroom.get("status"))
        check_coderunner(json.loads(report(binary, "coderunner", cases, program)), problems)
        if "hidden" in [t.get("visibility") for t in gradescope.get("tests", [])]:
            seen.add("hidden")
    for wanted in ("pass", "fail", "error", "hidden"):
        if wanted not in seen:
            problems.append("no submission gave %s: the check would miss it" % wanted)
    for p in problems:
        print(p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
