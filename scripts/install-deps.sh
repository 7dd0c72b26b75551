#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages Tarnek needs to build, test and run, skipping what is
# already there. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  qt6-base-dev qt6-svg-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools  # the translations: Qt6LinguistTools for CMake, lupdate, lrelease
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libtomlplusplus-dev nlohmann-json3-dev
  xvfb xauth fonts-dejavu-core
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  openbox x11-utils poppler-utils
  appstream desktop-file-utils dpkg-dev
  clang libclang-rt-14-dev clang-format
  simh  # altair: the yardstick of bench/yardstick/compare_simh.py
  strace  # tests/grade/save_order.py watches the system calls of a save
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
