#!/usr/bin/env bash
# Builds the core and its tests as a Windows program with MinGW-w64 and runs
# them under Wine: the core's file handling (wide-character paths, replacing a
# file, error messages) is then checked on Windows' own rules.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQUOLMA_BUILD_UI=OFF -DQUOLMA_GTEST_SOURCE=/usr/src/googletest
cmake --build build-windows --target core_tests
export WINEPREFIX="${WINEPREFIX:-$PWD/build-windows/wine}" WINEDEBUG=-all
ctest --test-dir build-windows -R '^core_tests$' --output-on-failure
