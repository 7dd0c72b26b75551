#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ file of the tree in place with .clang-format: the files that
# `scripts/check-format.sh` checks. The hand-laid tables (the interpreter's timing table,
# the menus, the tests' rows of cases) are fenced with `// clang-format off` and
# `// clang-format on` and keep their columns. Run once; from then on the format check can
# cover whole files (.ci/run's format_scope=whole-files).
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "format-tree: $format not found (apt-get install clang-format)" >&2
    exit 2
fi
# The same list as check-format.sh.
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                  'fuzz/*.cpp' 'tools/*.cpp')
"$format" --style=file -i "${files[@]}"
echo "format-tree: ${#files[@]} files formatted; git diff shows what changed" >&2
