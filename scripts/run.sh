#!/usr/bin/env bash
# Installs what is missing (Qt, a Japanese font, the build tools), builds the
# program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The development build configures the tests too, so their packages come along.
scripts/deps.sh all
cmake --preset dev -DQUOLMA_BUILD_UI=ON >/dev/null
cmake --build --preset dev --target quolma
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "quolma: no display to show its windows on; start it on a virtual one with: xvfb-run -a build-dev/quolma (xvfb-run comes with the xvfb package)" >&2
    exit 1
fi
exec build-dev/quolma
