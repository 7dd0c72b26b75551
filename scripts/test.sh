#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarnek and runs every test (core, runner golden files, GUI offscreen).
# Usage: scripts/test.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
