#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when two command names in CommandIds.h share a number.

Windows added on separate branches pick their numbers from the same free range; a number
given twice would route one menu item to another window's handler without any error.
"""
import pathlib
import re
import sys

header = pathlib.Path(sys.argv[1]).read_text()
seen = {}
problems = []
for name, number in re.findall(r"inline constexpr int (k\w+) = (\d+);", header):
    if number in seen:
        problems.append(f"{name} and {seen[number]} are both {number}")
    seen.setdefault(number, name)
for problem in problems:
    print(f"CommandIds.h: {problem}")
print(f"{len(seen)} command numbers, {len(problems)} given twice")
sys.exit(1 if problems or not seen else 0)
