#!/usr/bin/env python3
"""Checks that the core folders include only downward and never into Qt.

The core is every file of the tarnek_core library in src/CMakeLists.txt and the headers
beside them. A core file may include its own folder and the folders below it, in this
order (lowest first); anything else, or a Qt header, is reported. Exit code 1 on a finding.
Also checks that tarnek-run links tarnek_core and nothing of Qt.
"""
import pathlib
import re
import sys

# Lowest first. The lab's chips and boards (devices) and the bench that puts them on the
# machine's bus sit right above the machine; entry builds on the listing; assembly enters text through the pad's model;
# the history keeps what instructions overwrote and explains them with the disassembly;
# debugwin reads the machine; the trainer's devices read and drive the ports; execution
# drives them all; the program layer (document commands, program reset, listing editing)
# sits on top.
LAYERS = ["machine", "devices", "bench", "listing", "entry", "assembly", "history", "debugwin", "trainer", "execution", "program", "grading"]
# Core files outside the stack: the screen-size rules depend on nothing of ours.
STANDALONE = {"shell/DisplaySettings"}


root = pathlib.Path(__file__).resolve().parent.parent
src = root / "src"
cmake = (src / "CMakeLists.txt").read_text()
block = re.search(r"add_library\(tarnek_core STATIC(.*?)\)", cmake, re.S).group(1)
units = [m.group(1) for m in re.finditer(r"^\s*([\w/]+)\.cpp", block, re.M)]

include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
problems = []
for unit in units:
    folder = unit.split("/")[0]
    for path in (src / f"{unit}.cpp", src / f"{unit}.h"):
        if not path.exists():
            continue
        for kind, name in include.findall(path.read_text()):
            rel = path.relative_to(root)
            if kind == "<" and re.match(r"Q[A-Za-z]|qt", name):
                problems.append(f"{rel}: includes Qt header <{name}>")
                continue
            if kind != '"':
                continue
            target = name.split("/")[0]
            if name.endswith(".inc") and target == folder:
                continue
            if unit in STANDALONE or name.rsplit(".", 1)[0] in STANDALONE:
                if target != folder and unit in STANDALONE:
                    problems.append(f"{rel}: a standalone core file includes {name}")
                continue
            if folder not in LAYERS:
                problems.append(f"{rel}: core file outside the layer list")
                break
            if target not in LAYERS:
                problems.append(f"{rel}: includes {name}, which is not core")
            elif LAYERS.index(target) > LAYERS.index(folder):
                problems.append(f"{rel}: includes {name}, which is above {folder}/")

runner = re.search(r"target_link_libraries\(tarnek-run PRIVATE([^)]*)\)", cmake)
# The runner proves the boundary: the core and header-only libraries, never Qt.
linked = runner.group(1).split() if runner else []
if "tarnek_core" not in linked or any(re.match(r"Qt|tarnek_gui", name) for name in linked):
    problems.append("src/CMakeLists.txt: tarnek-run must link tarnek_core and no Qt")

for p in problems:
    print(p)
print(f"{len(units)} core units checked, {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
