#!/usr/bin/env bash
# Makes the Windows release on a Debian machine: the small Qt (built once into
# a cache folder, scripts/windows-qt.sh), quolma.exe and quolma-html.exe
# cross-built with MinGW-w64 from the same CMake files (preset "windows"),
# the folder of everything they need, quolma-VERSION-windows-x64.zip, and the
# Japanese installer quolma-VERSION-windows-x64-setup.exe, both in
# build-windows/. scripts/windows-tests.sh then tests them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh windows
start=$SECONDS
qt="$(scripts/windows-qt.sh)"
echo "Qt for Windows: $qt ($((SECONDS - start)) s)"

# The icon's pictures, drawn by the host build: the same bytes on every system.
cmake --preset release -DQUOLMA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target quolma_icons
mkdir -p build-windows
icon="$root/build-windows/quolma.ico"
# The icon: the host build's pictures in one .ico (PNG entries, Vista and later).
icons=(build-release/icons/quolma-32.png build-release/icons/quolma-128.png)
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
{
    le16 0; le16 1; le16 ${#icons[@]}
    offset=$((6 + 16 * ${#icons[@]}))
    for png in "${icons[@]}"; do
        size=$(basename "$png" .png); size=${size#quolma-}
        bytes=$(stat -c %s "$png")
        printf "\\x$(printf %02x "$size")\\x$(printf %02x "$size")\\x00\\x00"
        le16 1; le16 32; le32 "$bytes"; le32 "$offset"
        offset=$((offset + bytes))
    done
    cat "${icons[@]}"
} >"$icon"

start=$SECONDS
cmake --preset windows -DQUOLMA_WINDOWS_QT="$qt" -DQUOLMA_WINDOWS_ICON="$icon" >/dev/null
cmake --build --preset windows
echo "Cross-built in $((SECONDS - start)) s"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)"
name="quolma-$version-windows-x64"
out="$root/build-windows"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$stage"/{platforms,styles,imageformats,translations,licenses/qt,licenses/mingw-w64}

# The programs where the build put them (it says where, in programs.sh), Qt's
# libraries and plugins, and the C++ runtime they share.
runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
# shellcheck source=/dev/null
. build-windows/programs.sh
cp "$quolma" "$quolma_html" "$stage/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$runtime"/libstdc++-6.dll "$runtime"/libgcc_s_seh-1.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
cp "$qt"/plugins/platforms/qwindows.dll "$stage/platforms/"
cp "$qt"/plugins/styles/*.dll "$stage/styles/"
cp "$qt"/plugins/imageformats/qico.dll "$stage/imageformats/"
cp packaging/windows/qt.conf "$stage/"
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# Qt's own texts in Japanese (file dialogs, context menus, option errors); the
# program's own texts are built into it.
cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"

cp "$icon" "$stage/quolma.ico"

# What the user reads, and the licences of what the folder holds.
cp README.md "$stage/README.txt" # opens in Notepad with a double click
cp packaging/windows/QT-SOURCE-OFFER.txt "$stage/licenses/"
qtLicenses="$qt/licenses"
[ -d "$qtLicenses" ] || qtLicenses="${qt}-work/source/qtbase/LICENSES"
cp "$qtLicenses"/{LGPL-3.0-only,GPL-3.0-only,GPL-2.0-only,BSD-3-Clause,MIT}.txt "$stage/licenses/qt/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/mingw-w64/gcc-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64/mingw-w64-copyright.txt"
# Windows' own line ends for the texts a user opens in Notepad.
find "$stage" -name '*.txt' -o -name qt.conf | while read -r text; do
    sed -i 's/\r$//; s/$/\r/' "$text"
done

# The zip: one folder, unpacked anywhere and started from there.
(cd "$out/stage" && TZ=UTC zip -qrX9 "$out/$name.zip" "$name")

# The installer lists what it installs, so that its uninstaller removes only that.
files="$out/stage/files.nsh"
(cd "$stage" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | sed 's|.*|  Delete "$INSTDIR\\&"|'
    cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g' | sort -r | sed 's|.*|  RMDir "$INSTDIR\\&"|') >"$files"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DBUNDLE="$stage" -DOUTFILE="$out/$name-setup.exe" \
    -DFILES="$files" packaging/windows/quolma.nsi

du -sh "$stage"
ls -l "$out/$name.zip" "$out/$name-setup.exe"
