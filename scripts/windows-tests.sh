#!/usr/bin/env bash
# Tests the Windows build as Windows programs under Wine: every test the cross
# build makes (the core's, the windows', the fuzz inputs', and any added
# later: ctest runs each through Wine), quolma-html.exe from a pipe and into
# a file with a Japanese name, and the real window once on a virtual display,
# loading examples/wordlist.txt and writing a page. Each page must be the same
# bytes as the Linux build writes. Builds what it needs first
# (scripts/windows-package.sh for the release itself).
#
# Not part of .ci/run: a fresh machine builds Qt for Windows first (about half
# an hour of both cores), which with the rest would leave CI little room in
# its 90 minutes; run it before a release and after changes to the
# system-facing code (core/*Windows*, batch/, text/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh windows
qt="$(scripts/windows-qt.sh)"
cmake --preset windows -DQUOLMA_WINDOWS_QT="$qt" >/dev/null
cmake --build --preset windows
cmake --preset release -DQUOLMA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target quolma-html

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
build-release/batch/quolma-html examples/wordlist.txt >"$work/linux.html"
"$wine" build-windows/batch/quolma-html.exe "Z:$root/examples/wordlist.txt" 2>"$work/stderr.txt" | cat >"$work/pipe.html"
mkdir "$work/出力先"
"$wine" build-windows/batch/quolma-html.exe -o "Z:$work/出力先/辞書.html" "Z:$root/examples/wordlist.txt"
for page in "$work/pipe.html" "$work/出力先/辞書.html"; do
    if cmp -s "$work/linux.html" "$page"; then
        echo "quolma-html.exe: $(basename "$page") is the Linux build's page, byte for byte"
    else
        echo "quolma-html.exe: $(basename "$page") differs from the Linux build's page" >&2
        failed=1
    fi
done
# Its messages reach a pipe as UTF-8.
if "$wine" build-windows/batch/quolma-html.exe "Z:$work/ない.txt" 2>"$work/stderr.txt" >/dev/null ||
    ! grep -q "ない.txt: ﾌｧｲﾙが見つかりません" "$work/stderr.txt"; then
    echo "quolma-html.exe: no readable message for a missing word list:" >&2
    cat "$work/stderr.txt" >&2
    failed=1
fi

# The real window, once, on a virtual display through Wine's own: load the
# example with Ctrl+O, write the page with Ctrl+Shift+S, each through the
# system's file dialog, and compare the page.
if [ "${QUOLMA_SKIP_WINDOW:-}" != 1 ]; then
    page="$work/window.html"
    unset WINEQT_QPA_PLATFORM
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        set -euo pipefail
        "$1" build-windows/quolma.exe & program=$!
        for _ in $(seq 60); do xdotool search --name "クオルマ" >/dev/null 2>&1 && break; sleep 1; done
        sleep 3
        key() { xdotool key --clearmodifiers "$@"; sleep 2; }
        type() { xdotool type --delay 20 "$1"; sleep 1; }
        key ctrl+o; type "Z:$2"; key Return
        sleep 3
        key ctrl+shift+s; type "Z:$3"; key Return
        for _ in $(seq 30); do [ -s "$3" ] && break; sleep 1; done
        kill "$program" 2>/dev/null || true
        "$4" -k 2>/dev/null || true
    ' _ "$wine" "$root/examples/wordlist.txt" "$page" "$(command -v wineserver || echo /usr/lib/wine/wineserver)" || true
    if cmp -s "$work/linux.html" "$page"; then
        echo "quolma.exe: the window wrote the Linux build's page, byte for byte"
    else
        echo "quolma.exe: the window's page is missing or differs from the Linux build's" >&2
        failed=1
    fi
fi

exit "$failed"
