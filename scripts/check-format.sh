#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks C++ formatting against .clang-format and exits 1 where it differs. Nothing is
# changed: `clang-format -i FILE` formats one.
#
#   scripts/check-format.sh                  every tracked source of src/, tests/, bench/, fuzz/, tools/
#   scripts/check-format.sh FILE...          the files named
#   scripts/check-format.sh --since REV      only the lines changed since REV (what CI runs)
#
# CI checks the lines changed since the commit in .format-baseline until the tree has been
# formatted once with scripts/format-tree.sh; then it checks whole files. The hand-laid
# tables (the interpreter's timing table, the menus, the tests' rows of cases) are fenced
# with `// clang-format off` / `// clang-format on`; fence a new one the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "check-format: $format not found (apt-get install clang-format)" >&2
    exit 2
fi
sources=('src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'tools/*.cpp')

if [ "${1:-}" = "--since" ]; then
    base=${2:?usage: check-format.sh --since REV}
    if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
        # A shallow clone may not hold the baseline; say so rather than fail the build.
        echo "check-format: $base is not in this clone's history; nothing checked" >&2
        exit 0
    fi
    format_diff=${CLANG_FORMAT_DIFF:-clang-format-diff}
    command -v "$format_diff" >/dev/null || format_diff=clang-format-diff-14
    # clang-format-diff prints the reformatting those lines would need; nothing means clean.
    changes=$(git diff -U0 --no-color "$base" -- "${sources[@]}" |
              "$format_diff" -p1 -binary "$(command -v "$format")" -style=file)
    if [ -n "$changes" ]; then
        printf '%s\n' "$changes"
        echo "check-format: lines changed since ${base:0:12} differ from .clang-format" >&2
        exit 1
    fi
    echo "check-format: the lines changed since ${base:0:12} follow .clang-format" >&2
    exit 0
fi

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files "${sources[@]}")
fi

differ=0
for file in "${files[@]}"; do
    if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "$file"
        differ=$((differ + 1))
    fi
done
echo "check-format: ${differ} of ${#files[@]} files differ from .clang-format" >&2
[ "$differ" -eq 0 ]
