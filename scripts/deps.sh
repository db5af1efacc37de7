#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those still missing.
# Usage: scripts/deps.sh build|test|run|bench|package|all
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
test=(libgtest-dev libgmock-dev fonts-ipafont-gothic)
run=(fonts-ipafont-gothic)
screenshots=(fonts-ipafont-gothic xvfb xauth imagemagick xdotool openbox)
bench=(libbenchmark-dev libicu-dev time)
package=(dpkg-dev file desktop-file-utils fonts-ipafont-gothic)

packages=("${build[@]}")
case "${1:-all}" in
build) ;;
test) packages+=("${test[@]}") ;;
run) packages+=("${run[@]}") ;;
screenshots) packages+=("${screenshots[@]}") ;;
bench) packages+=("${bench[@]}") ;;
package) packages+=("${package[@]}") ;;
all) packages+=("${test[@]}" "${run[@]}") ;;
*) echo "usage: $0 build|test|run|bench|package|all" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
