#!/usr/bin/env bash
# Builds and runs every test through one CMake workflow preset; exits non-zero
# on any failure.
# Usage: scripts/check.sh dev|sanitize   (dev: Debug; sanitize: AddressSanitizer
# and UndefinedBehaviorSanitizer, any finding fails the run)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
dev | sanitize) ;;
*) echo "usage: $0 dev|sanitize" >&2; exit 2 ;;
esac
scripts/deps.sh test
cmake --workflow --preset "$1"
