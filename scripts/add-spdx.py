#!/usr/bin/env python3
"""Puts the licence's SPDX line at the top of every tracked source file that lacks it: C++
files get `// SPDX-License-Identifier: MIT`, Python, shell and CMake files the `#` form
(after the #! line of a script). Safe to run again; --check only lists the files without it.

    add-spdx.py [--check]
"""
import pathlib
import subprocess
import sys

TAG = "SPDX-License-Identifier: MIT"
CXX = {".cpp", ".h", ".inc"}
HASH = {".py", ".sh", ".cmake"}

root = pathlib.Path(__file__).resolve().parent.parent


def comment_for(path):
    if path.suffix in CXX:
        return "// "
    if path.suffix in HASH or path.name == "CMakeLists.txt":
        return "# "
    # Scripts without a suffix (.ci/run): a #! line tells.
    try:
        first = path.read_text().split("\n", 1)[0]
    except (UnicodeDecodeError, OSError):
        return None
    return "# " if first.startswith("#!") and ("sh" in first or "python" in first) else None


def main():
    check = "--check" in sys.argv[1:]
    tracked = subprocess.run(["git", "ls-files", "-z"], cwd=root, capture_output=True, check=True).stdout
    missing = []
    for name in tracked.decode().split("\0"):
        if not name or name.startswith("fuzz/corpus/"):
            continue
        path = root / name
        if not path.is_file():
            continue
        prefix = comment_for(path)
        if prefix is None:
            continue
        text = path.read_text()
        if TAG in "\n".join(text.split("\n", 3)[:3]):
            continue
        missing.append(name)
        if check:
            continue
        line = prefix + TAG + "\n"
        if text.startswith("#!"):
            shebang, _, rest = text.partition("\n")
            text = shebang + "\n" + line + rest
        else:
            text = line + text
        path.write_text(text)
    for name in missing:
        print(name)
    print(f"{len(missing)} file(s) {'without' if check else 'given'} the SPDX line", file=sys.stderr)
    return 1 if check and missing else 0


if __name__ == "__main__":
    sys.exit(main())
