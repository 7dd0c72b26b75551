#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarnek and starts the desktop application. Any arguments go to the program
# (for example a .sim file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the programs it starts: the tests and benchmarks are scripts/test.sh's.
if grep -q '^TARNEK_GUI:BOOL=ON' build/CMakeCache.txt; then
  cmake --build build --target tarnek tarnek-run
else
  cmake --build build --target tarnek-run
fi
if [ -x build/tarnek ]; then
  exec build/tarnek "$@"
fi
# Without the desktop application, run the bundled example headless.
exec build/tarnek-run "${@:-examples/mvi_hlt.sim}"
