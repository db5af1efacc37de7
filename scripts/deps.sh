#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those still missing.
# Usage: scripts/deps.sh build|test|run|screenshots|bench|package|fuzz|windows-core|windows|all
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
test=(libgtest-dev libgmock-dev fonts-ipafont-gothic qt6-translations-l10n man-db appstream e2fsprogs btrfs-progs acl
      xvfb openbox xdotool x11-utils)
run=(fonts-ipafont-gothic qt6-translations-l10n)
screenshots=(fonts-ipafont-gothic qt6-translations-l10n xvfb xauth imagemagick xdotool openbox x11-utils chromium)
bench=(libbenchmark-dev libicu-dev time)
package=(dpkg-dev file desktop-file-utils fonts-ipafont-gothic qt6-translations-l10n man-db appstream)
fuzz=(clang libclang-rt-14-dev)
windowsCore=(g++-mingw-w64-x86-64-posix wine64 googletest)
windows=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest nsis ccache zip dpkg-dev qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic xvfb xauth xdotool openbox)

packages=("${build[@]}")
case "${1:-all}" in
build) ;;
test) packages+=("${test[@]}") ;;
run) packages+=("${run[@]}") ;;
screenshots) packages+=("${screenshots[@]}") ;;
bench) packages+=("${bench[@]}") ;;
package) packages+=("${package[@]}") ;;
fuzz) packages=(cmake ninja-build "${fuzz[@]}") ;;
windows-core) packages+=("${windowsCore[@]}") ;;
windows) packages+=("${windows[@]}") ;;
all) packages+=("${test[@]}" "${run[@]}") ;;
*) echo "usage: $0 build|test|run|screenshots|bench|package|fuzz|windows-core|windows|all" >&2; exit 2 ;;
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
