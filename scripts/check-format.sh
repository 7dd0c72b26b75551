#!/usr/bin/env bash
# Lists the C++ files whose formatting differs from .clang-format and exits 1 if there are
# any. With no arguments it checks every tracked source of src/, tests/, bench/ and fuzz/;
# otherwise the files named. Nothing is changed: `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "check-format: $format not found (apt-get install clang-format)" >&2
    exit 2
fi

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                      'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp')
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
