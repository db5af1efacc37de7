#!/usr/bin/env bash
# Builds the program and runs every test; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
