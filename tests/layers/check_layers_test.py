#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Self-test of scripts/check-layers.py: a copy of src/ passes as it is, and fails once a
single fault is seeded into it, each fault in a fresh copy, with a finding that names the
seeded file.

    check_layers_test.py CHECKOUT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

# (what is seeded, file, text added at its top or "~old~new" to replace, file named in the finding)
CASES = [
    ("an upward include in a header-only machine file",
     "src/machine/WriteLog.h", '#include "execution/ExecutionHost.h"\n', "src/machine/WriteLog.h"),
    ("an upward include in a header-only execution file",
     "src/execution/ExecutionHost.h", '#include "program/DocumentCommands.h"\n',
     "src/execution/ExecutionHost.h"),
    ("an upward include in an .inc file",
     "src/machine/Opcodes.inc", '#include "listing/ProgramListing.h"\n', "src/machine/Opcodes.inc"),
    ("a Qt include in a core header",
     "src/listing/ListingGeometry.h", "#include <QString>\n", "src/listing/ListingGeometry.h"),
    ("a Qt include in the runner",
     "src/cli/main.cpp", "#include <QtCore/QCoreApplication>\n", "src/cli/main.cpp"),
    ("a core file including the Qt wing",
     "src/program/ProgramReset.cpp", '#include "ui/shell/MainFrame.h"\n', "src/program/ProgramReset.cpp"),
    ("a new folder in neither the stack nor the wing",
     "src/newfolder/Thing.h", "#pragma once\n", "src/newfolder/"),
    ("a Qt unit listed outside the wing",
     "src/gui.cmake", "~ui/shell/AboutDlg.cpp~shell/AboutDlg.cpp", "src/gui.cmake"),
    ("toml++ included around the header that mends it",
     "src/bench/BenchFile.cpp", "#include <toml++/toml.h>\n", "src/bench/BenchFile.cpp"),
    ("the runner linking Qt",
     "src/CMakeLists.txt", "~target_link_libraries(tarnek-run PRIVATE tarnek_core~"
     "target_link_libraries(tarnek-run PRIVATE tarnek_core Qt6::Widgets", "src/CMakeLists.txt"),
]


def run(script, tree):
    return subprocess.run([sys.executable, str(script), "--root", str(tree)],
                          capture_output=True, text=True)


def main():
    checkout = pathlib.Path(sys.argv[1]).resolve()
    script = checkout / "scripts" / "check-layers.py"
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = pathlib.Path(scratch) / "clean"
        shutil.copytree(checkout / "src", clean / "src")
        result = run(script, clean)
        if result.returncode != 0:
            failures.append(f"the unchanged tree fails:\n{result.stdout}")
        for n, (what, name, seed, named) in enumerate(CASES):
            tree = pathlib.Path(scratch) / f"case{n}"
            shutil.copytree(clean, tree)
            path = tree / name
            path.parent.mkdir(parents=True, exist_ok=True)
            text = path.read_text() if path.exists() else ""
            if seed.startswith("~"):
                old, new = seed[1:].split("~")
                if old not in text:
                    failures.append(f"{what}: {name} no longer holds {old!r}")
                    continue
                text = text.replace(old, new, 1)
            else:
                text = seed + text
            path.write_text(text)
            result = run(script, tree)
            if result.returncode != 1 or named not in result.stdout:
                failures.append(f"{what}: exit {result.returncode}, expected 1 and a finding on "
                                f"{named}:\n{result.stdout}{result.stderr}")
    for f in failures:
        print(f)
    print(f"{len(CASES)} seeded faults, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
