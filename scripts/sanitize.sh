#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
