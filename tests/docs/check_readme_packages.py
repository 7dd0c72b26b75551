#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The README's package list is what scripts/install-deps.sh installs: every package of the
script is named in the README's "Getting started" section, so the two cannot drift apart.

    check_readme_packages.py CHECKOUT
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
script = (root / "scripts" / "install-deps.sh").read_text()
listed = re.search(r"^packages=\((.*?)^\)", script, re.S | re.M).group(1)
packages = [word for line in listed.splitlines() for word in line.split("#")[0].split()]
readme = (root / "README.md").read_text()
section = readme[readme.index("## Getting started"):readme.index("### Installing")]
named = set(re.findall(r"[a-z0-9][a-z0-9.+-]+", " ".join(re.findall(r"`([^`]+)`", section.replace("\n", " ")))))
missing = [p for p in packages if p not in named]
for p in missing:
    print(f"README.md: the package {p} of scripts/install-deps.sh is not in Getting started")
print(f"{len(packages)} packages, {len(missing)} missing from the README")
sys.exit(1 if missing else 0)
