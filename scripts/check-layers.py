#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the two stacks of src/: the core includes only downward and never Qt.

Every .h, .cpp and .inc file under a core folder is read, listed in CMake or not (a
header-only file climbs as easily as a unit). A core file may include its own folder and
the folders below it in LAYERS; the runner (cli/) may include any core folder; only the
Qt wing (ui/) includes Qt or ui/. Also checks that every tarnek_core unit lies in a core
folder, every tarnek_gui file in the wing, and that tarnek-run links tarnek_core and
nothing of Qt, and that toml++ is included only through src/toml/TomlParser.h. Exit code 1
on a finding.

    check-layers.py [--root TREE] [--draw]    (TREE: the checkout this script is in)
"""
import argparse
import pathlib
import re
import sys

# Lowest first. toml (the look at TOML text before toml++ parses it) and display (the
# screen-size rules) depend on nothing; the lab's chips and
# boards (devices) and the bench that puts them on the machine's bus sit right above the
# machine; entry builds on the listing; timing works out each instruction's machine cycles and pins, named with the
# disassembly; assembly enters text through the pad's model; the profile counts each step's
# cost and the calls below the history that feeds it; the history keeps what
# instructions overwrote and explains them with the disassembly; debugwin reads the
# machine; the trainer's devices read and drive the ports; debug (watchpoints, break
# conditions) names instructions with the disassembly; execution drives them all; the
# kit's monitor keys the machine and starts runs through execution control; the program layer (document commands, program reset, listing editing) sits on top of those,
# and grading runs whole classes over everything below.
LAYERS = ["toml", "display", "machine", "devices", "bench", "listing", "entry", "timing", "assembly", "profile", "history", "debugwin", "trainer",
          "debug", "execution", "kit", "program", "grading"]
# Above the core: the headless runner and the Qt wing, which may include any core folder.
RUNNER = "cli"
WING = "ui"
SOURCE_SUFFIXES = {".h", ".cpp", ".inc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"(Q[A-Za-z]|qt)")
# toml++ is included through one header that mends its Unicode tables (see that header).
TOML_HEADER = re.compile(r"toml\+\+/")
TOML_WRAPPER = "src/toml/TomlParser.h"


def check(root):
    src = root / "src"
    problems = []
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        holds_sources = any(p.suffix in SOURCE_SUFFIXES for p in (src / folder).rglob("*"))
        if holds_sources and folder not in LAYERS and folder not in (RUNNER, WING):
            problems.append(f"src/{folder}/: a folder in neither the layer list nor the wing")
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        rel = path.relative_to(root)
        parts = path.relative_to(src).parts
        if len(parts) < 2:
            problems.append(f"{rel}: a source file outside every folder")
            continue
        folder = parts[0]
        includes = INCLUDE.findall(path.read_text(errors="replace"))
        if rel.as_posix() != TOML_WRAPPER:
            for _, name in includes:
                if TOML_HEADER.match(name):
                    problems.append(f"{rel}: includes {name}; toml++ comes through {TOML_WRAPPER}")
        if folder == WING or folder not in LAYERS + [RUNNER]:
            continue
        for kind, name in includes:
            if QT_HEADER.match(name):
                problems.append(f"{rel}: includes the Qt header {name}, outside {WING}/")
                continue
            if kind != '"':
                continue
            target = name.split("/")[0]
            if target == folder:
                continue
            if target == WING:
                problems.append(f"{rel}: includes {name}, from the Qt wing")
            elif target not in LAYERS:
                problems.append(f"{rel}: includes {name}, which is not in a core folder")
            elif folder != RUNNER and LAYERS.index(target) > LAYERS.index(folder):
                problems.append(f"{rel}: includes {name}, which is above {folder}/")

    cmake = (src / "CMakeLists.txt").read_text()
    core = re.search(r"add_library\(tarnek_core STATIC(.*?)\)", cmake, re.S)
    for unit in re.findall(r"^\s*([\w/]+\.cpp)", core.group(1) if core else "", re.M):
        if unit.split("/")[0] not in LAYERS:
            problems.append(f"src/CMakeLists.txt: tarnek_core builds {unit}, outside the core folders")
    gui_cmake = src / "gui.cmake"
    if gui_cmake.exists():
        for name in re.findall(r"\b([\w/]+\.(?:cpp|h))\b", gui_cmake.read_text()):
            if not name.startswith(WING + "/"):
                problems.append(f"src/gui.cmake: {name} is a Qt file outside {WING}/")
    runner = re.search(r"target_link_libraries\(tarnek-run PRIVATE([^)]*)\)", cmake)
    # The runner proves the boundary: the core and header-only libraries, never Qt.
    linked = runner.group(1).split() if runner else []
    if "tarnek_core" not in linked or any(re.match(r"Qt|tarnek_gui", name) for name in linked):
        problems.append("src/CMakeLists.txt: tarnek-run must link tarnek_core and no Qt")
    return problems


def draw(root):
    """The folders, highest first, each with the folders its files include."""
    src = root / "src"
    uses = {}
    for path in (p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        parts = path.relative_to(src).parts
        folder = "/".join(parts[:2]) if parts[0] == WING and len(parts) > 2 else parts[0]
        for kind, name in INCLUDE.findall(path.read_text(errors="replace")):
            if kind != '"' or "/" not in name:
                continue
            named = name.split("/")
            target = "/".join(named[:2]) if named[0] == WING else named[0]
            if target != folder:
                uses.setdefault(folder, set()).add(target)
    floor = {name: n for n, name in enumerate(LAYERS)}
    wing = sorted(f for f in uses if f.startswith(WING + "/"))
    for folder in wing + [RUNNER] + LAYERS[::-1]:
        below = sorted(uses.get(folder, ()), key=lambda f: (-floor.get(f, len(LAYERS)), f))
        print(f"{folder:16} -> {' '.join(below) if below else '(nothing of ours)'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--draw", action="store_true",
                        help="print every folder, highest first, with the folders it includes")
    args = parser.parse_args()
    root = args.root.resolve()
    if args.draw:
        draw(root)
        return 0
    problems = check(root)
    for p in problems:
        print(p)
    files = sum(1 for p in (root / "src").rglob("*")
                if p.suffix in SOURCE_SUFFIXES and p.relative_to(root / "src").parts[0] != WING)
    print(f"{files} files outside {WING}/ checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
