#!/usr/bin/env bash
# Tests the Windows build as Windows programs under Wine: every test the cross
# build makes (the core's, the windows', the fuzz inputs', and any added
# later: ctest runs each through Wine), quolma-html.exe from a pipe and into
# a file with a Japanese name, and the real window once on a virtual display,
# loading examples/wordlist.txt and writing a page; then the installer, into
# a Wine prefix of its own, whose installed programs run with nothing else on
# their PATH, and its uninstaller. Each page must be the same bytes as the
# Linux build writes. Makes the release first (scripts/windows-package.sh).
#
# .ci/run runs it (through scripts/windows-check.sh) only where Qt for Windows
# is already built on the machine: a fresh machine builds it first (about half
# an hour of both cores). Run it before a release and after any change to the
# windows' code or the system-facing code (core/files/, batch/, text/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/windows-package.sh
qt="$(scripts/windows-qt.sh)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)"
installer="$root/build-windows/quolma-$version-windows-x64-setup.exe"
cmake --preset release -DQUOLMA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target quolma-html
# Where each build put its programs.
# shellcheck source=/dev/null
. build-release/programs.sh
linuxHtml=$quolma_html
. build-windows/programs.sh
windowsHtml=$quolma_html windowsWindow=$quolma

# Qt's Japanese texts where the cached Qt looks for them (its folder's
# translations), for the tests that check them.
mkdir -p "$qt/translations"
cp -u /usr/share/qt6/translations/qtbase_ja.qm "$qt/translations/"

# Wine's own prefix, away from the home folder's; Qt's and the runtime's
# folders on its PATH. Wine hands a Windows program no QT_* variable, but
# WINEQT_* ones arrive without the prefix.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quolma/wine}" WINEDEBUG=-all
export WINEPATH="Z:$qt/bin;Z:/usr/lib/gcc/x86_64-w64-mingw32/12-posix;Z:/usr/x86_64-w64-mingw32/lib"
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="Z:/usr/share/fonts/opentype/ipafont-gothic"
export WINEQT_PLUGIN_PATH="Z:$qt/plugins"
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
"$wine" wineboot --init >/dev/null 2>&1 || true

failed=0
ctest --test-dir build-windows --output-on-failure --timeout 300 || failed=1

# The command: the example through a pipe, and into a file with a Japanese
# name, against the Linux build's bytes.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linuxHtml" examples/wordlist.txt >"$work/linux.html"
"$wine" "$windowsHtml" "Z:$root/examples/wordlist.txt" 2>"$work/stderr.txt" | cat >"$work/pipe.html"
mkdir "$work/出力先"
"$wine" "$windowsHtml" -o "Z:$work/出力先/辞書.html" "Z:$root/examples/wordlist.txt"
for page in "$work/pipe.html" "$work/出力先/辞書.html"; do
    if cmp -s "$work/linux.html" "$page"; then
        echo "quolma-html.exe: $(basename "$page") is the Linux build's page, byte for byte"
    else
        echo "quolma-html.exe: $(basename "$page") differs from the Linux build's page" >&2
        failed=1
    fi
done
# Its messages reach a pipe as UTF-8.
if "$wine" "$windowsHtml" "Z:$work/ない.txt" 2>"$work/stderr.txt" >/dev/null ||
    ! grep -q "ない.txt: ﾌｧｲﾙが見つかりません" "$work/stderr.txt"; then
    echo "quolma-html.exe: no readable message for a missing word list:" >&2
    cat "$work/stderr.txt" >&2
    failed=1
fi

# And a console as readable Japanese: on a terminal Wine gives the program a
# console (`script` provides one), which it writes to with WriteConsoleW.
script -qec "\"$wine\" '$windowsHtml' 'Z:$work/ない.txt'" "$work/console.txt" >/dev/null 2>&1 || true
if grep -aq "ない.txt: ﾌｧｲﾙが見つかりません" "$work/console.txt"; then
    echo "quolma-html.exe: its message reads in a console"
else
    echo "quolma-html.exe: no readable message in a console:" >&2
    cat -v "$work/console.txt" >&2
    failed=1
fi

# The real window, once, on a virtual display through Wine's own, under a
# window manager (which gives each window the keyboard as a desktop does):
# load the example with Ctrl+O, show the list with Ctrl+L, write the page with
# Ctrl+Shift+S, each file through the system's file dialog, and compare the page.
if [ "${QUOLMA_SKIP_WINDOW:-}" != 1 ]; then
    page="$work/window.html"
    unset WINEQT_QPA_PLATFORM
    # Wine's desktop process belongs to the display it started on: none is
    # left running from the tests before, nor started here before the display.
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    windowsName() { printf 'Z:%s' "${1//\//\\}"; }
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        set -euo pipefail
        openbox >/dev/null 2>&1 &
        "$1" "$6" & program=$!
        for _ in $(seq 60); do xdotool search --name "クオルマ" >/dev/null 2>&1 && break; sleep 1; done
        sleep 3
        main=$(xdotool search --name "クオルマ" | tail -1)
        # The main window takes the keyboard back from the dialog just closed;
        # a slow machine may take a while to show the next one.
        shortcut() {
            xdotool windowactivate --sync "$main" 2>/dev/null || true
            sleep 1; xdotool key --clearmodifiers "$1"
        }
        answer() {
            for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" != "$main" ] && break; sleep 1; done
            sleep 1; xdotool type --delay 20 "$1"; sleep 1; xdotool key Return
            for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] && break; sleep 1; done
            sleep 2
        }
        shortcut ctrl+o; answer "$2"
        shortcut ctrl+l
        for _ in $(seq 30); do
            xdotool search --name "見出し語の一覧" >/dev/null 2>&1 && { touch "$4.listed"; break; }
            sleep 1
        done
        shortcut ctrl+shift+s; answer "$3"
        for _ in $(seq 30); do [ -s "$4" ] && break; sleep 1; done
        kill "$program" 2>/dev/null || true
        "$5" -k 2>/dev/null || true
    ' _ "$wine" "$(windowsName "$root/examples/wordlist.txt")" "$(windowsName "$page")" "$page" "$wineserver" "$windowsWindow" || true
    if cmp -s "$work/linux.html" "$page"; then
        echo "quolma.exe: the window wrote the Linux build's page, byte for byte"
    else
        echo "quolma.exe: the window's page is missing or differs from the Linux build's" >&2
        failed=1
    fi
    if [ -e "$page.listed" ]; then
        echo "quolma.exe: the list window opened"
    else
        echo "quolma.exe: the list window did not open" >&2
        failed=1
    fi
fi

# The installer, silently, into a fresh prefix: the installed programs must
# find everything they need in their own folder, and the uninstaller must
# leave nothing of it behind.
(
    export WINEPREFIX="$work/prefix"
    unset WINEPATH WINEQT_QPA_FONTDIR WINEQT_PLUGIN_PATH
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wine" "Z:$installer" /S
    appData=$("$wine" cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
    installed="$("$wine" winepath -u "$appData\\Programs\\Quolma" 2>/dev/null || true)"
    [ -f "$installed/quolma.exe" ] || { echo "installer: no quolma.exe in $installed" >&2; exit 1; }
    "$wine" "$installed/quolma-html.exe" "Z:$root/examples/wordlist.txt" | cat >"$work/installed.html"
    cmp -s "$work/linux.html" "$work/installed.html" ||
        { echo "installer: the installed quolma-html.exe wrote another page" >&2; exit 1; }
    echo "installer: installed into $appData\\Programs\\Quolma; its quolma-html.exe writes the Linux build's page"
    "$wine" "$installed/uninstall.exe" /S
    for _ in $(seq 30); do [ -e "$installed" ] || break; sleep 1; done
    [ ! -e "$installed" ] || { echo "installer: the uninstaller left $installed" >&2; exit 1; }
    echo "installer: the uninstaller removed it"
) || failed=1

exit "$failed"
