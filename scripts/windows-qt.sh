#!/usr/bin/env bash
# Builds the small Qt the Windows release needs, once, into a cache folder
# outside the tree, and prints its folder. Debian has no Qt for Windows, but
# it has Qt's source with Debian's patches: the script fetches it through an
# apt configuration of its own (the machine's sources stay as they are) and
# cross-builds it with MinGW-w64, using the installed Qt for its tools.
# A second run finds the finished Qt and only prints its folder.
#
# Usage: scripts/windows-qt.sh            (QUOLMA_CACHE overrides the cache folder)
#        scripts/windows-qt.sh --cached   only prints the folder of a finished build;
#                                          exits 1, building nothing, when there is none
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

cache="${QUOLMA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quolma}"
prefix="$cache/qt6-mingw"
work="$cache/qt6-mingw-work"
mkdir -p "$cache"

# The host Qt's version decides the source's: its tools must match the libraries.
hostVersion="$(dpkg-query -W -f='${Version}' qt6-base-dev)"

# Everything that shapes the build; a change builds Qt again (so does removing
# the folder, the way to pick up a changed toolchain file).
configureArgs=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DINPUT_opengl=no
)
for feature in sql network dbus xml concurrent printsupport opengl vulkan direct2d directwrite \
    tabletevent icu zstd pkg_config jpeg gif androiddeployqt \
    system_zlib system_png system_jpeg system_freetype system_harfbuzz system_pcre2 \
    system_doubleconversion system_libb2 system_md4c system_sqlite system_textmarkdownreader; do
    configureArgs+=("-DFEATURE_$feature=OFF")
done
fingerprint="$({ echo "$hostVersion"; printf '%s\n' "${configureArgs[@]}"; } | sha256sum | cut -c1-16)"

if [ "$(cat "$prefix/.quolma-build" 2>/dev/null)" = "$fingerprint" ]; then
    echo "$prefix"
    exit 0
fi
[ "${1:-}" != --cached ] || exit 1

# One build at a time, whoever starts it.
exec 9>"$cache/qt6-mingw.lock"
flock 9
if [ "$(cat "$prefix/.quolma-build" 2>/dev/null)" = "$fingerprint" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "windows-qt: $*" >&2; }

# A private apt configuration with Debian's source lines: lists and caches of its own.
apt="$work/apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
cat >"$apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES
aptOptions=(
    -o "Dir::Etc::sourcelist=$apt/sources.list"
    -o "Dir::Etc::sourceparts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
)
source="$work/source"
if [ ! -f "$source/.complete" ]; then
    log "fetching Qt's source ($hostVersion)"
    apt-get "${aptOptions[@]}" -qq update
    rm -rf "$source" && mkdir -p "$source"
    (cd "$source" && { apt-get "${aptOptions[@]}" -qq --download-only source "qt6-base=$hostVersion" ||
        apt-get "${aptOptions[@]}" -qq --download-only source qt6-base; })
    (cd "$source" && dpkg-source -x ./*.dsc qtbase >/dev/null)
    touch "$source/.complete"
fi

# The toolchain as it was for this build: editing the tree's copy later does
# not make the finished build configure itself again.
cp "$root/cmake/mingw-w64.cmake" "$work/mingw-w64.cmake"

launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-3G}"
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build="$work/build"
rm -rf "$build" "$prefix"
log "configuring"
start=$SECONDS
cmake -S "$source/qtbase" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${launcher[@]}" "${configureArgs[@]}" >"$work/configure.log"
log "configured in $((SECONDS - start)) s; building"
start=$SECONDS
cmake --build "$build" --parallel "${QUOLMA_JOBS:-$(nproc)}" >"$work/build.log"
cmake --install "$build" >"$work/install.log"
log "built in $((SECONDS - start)) s"
rm -rf "$build"
# The licence texts travel with the libraries into the release.
cp -r "$source/qtbase/LICENSES" "$prefix/licenses"
echo "$fingerprint" >"$prefix/.quolma-build"
echo "$prefix"
