#!/usr/bin/env bash
# The Windows guard every CI run makes, in minutes rather than Qt's build:
# the core, quolma-html and their tests cross-built with MinGW-w64 (preset
# "windows-core", no Qt), the tests run under Wine, and quolma-html.exe's
# pages compared byte for byte with the Linux build's for a table of command
# lines. A file of the core, the command or their tests that does not build
# for Windows fails it.
#
# When the small Qt for Windows is already built in the cache folder
# (scripts/windows-qt.sh), the whole release and its suite follow
# (scripts/windows-tests.sh); when it is not, the log says that this part was
# not run: it is never counted as passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh windows-core
cmake --preset windows-core >/dev/null
cmake --build --preset windows-core
# shellcheck source=/dev/null
. build-windows-core/programs.sh
windowsHtml=$quolma_html

cmake --preset release -DQUOLMA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target quolma-html
. build-release/programs.sh
linuxHtml=$quolma_html

# A Wine prefix of the guard's own; MinGW's runtime DLLs on its PATH.
export WINEPREFIX="${QUOLMA_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quolma/wine-core}" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no .NET or browser engine to install
export WINEPATH="Z:/usr/lib/gcc/x86_64-w64-mingw32/12-posix;Z:/usr/x86_64-w64-mingw32/lib"
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
"$wine" wineboot --init >/dev/null 2>&1 || true

failed=0
ctest --preset windows-core || failed=1

# quolma-html.exe against the Linux build: each command line's page, through
# a pipe, must be the same bytes, and so must its exit status.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/wordlist.txt examples/template.html "$work/"
commandLines=(
    "wordlist.txt"
    "-n wordlist.txt"
    "--index wordlist.txt"
    "--page-encoding utf-8 wordlist.txt"
    "--list wordlist.txt"
    "--max-entries 3 wordlist.txt"
    "--reading-tags <I> </I> --headword-tags <B> </B> wordlist.txt"
    "--template template.html --index wordlist.txt"
    "missing.txt"
    "--no-such-option wordlist.txt"
)
for line in "${commandLines[@]}"; do
    read -ra arguments <<<"$line"
    linuxStatus=0 windowsStatus=0
    (cd "$work" && "$linuxHtml" "${arguments[@]}" >linux.out 2>/dev/null) || linuxStatus=$?
    (cd "$work" && "$wine" "$windowsHtml" "${arguments[@]}" 2>/dev/null | cat >windows.out; exit "${PIPESTATUS[0]}") ||
        windowsStatus=$?
    if [ "$linuxStatus" != "$windowsStatus" ] || ! cmp -s "$work/linux.out" "$work/windows.out"; then
        echo "quolma-html.exe $line: exit $windowsStatus and $(stat -c %s "$work/windows.out") bytes;" \
            "the Linux build: exit $linuxStatus and $(stat -c %s "$work/linux.out") bytes" >&2
        failed=1
    else
        echo "quolma-html.exe $line: the Linux build's bytes, exit $windowsStatus"
    fi
done
# Into a file with a Japanese name, in a Japanese-named folder.
mkdir "$work/出力先"
"$linuxHtml" examples/wordlist.txt >"$work/linux.html"
if "$wine" "$windowsHtml" -o "Z:$work/出力先/辞書.html" "Z:$root/examples/wordlist.txt" &&
    cmp -s "$work/linux.html" "$work/出力先/辞書.html"; then
    echo "quolma-html.exe: 出力先/辞書.html is the Linux build's page"
else
    echo "quolma-html.exe: 出力先/辞書.html is missing or differs from the Linux build's page" >&2
    failed=1
fi

if qt=$(scripts/windows-qt.sh --cached 2>/dev/null); then
    echo "Qt for Windows is built ($qt): the whole release and its suite"
    scripts/windows-tests.sh || failed=1
else
    echo "NOT RUN: the whole Windows release and its suite; Qt for Windows is not built in this machine's" \
        "cache (scripts/windows-qt.sh builds it, about half an hour; then scripts/windows-tests.sh)."
fi

if [ "$failed" = 0 ]; then
    echo "Windows guard passed: the core, quolma-html and their tests under Wine"
else
    echo "Windows guard FAILED" >&2
fi
exit "$failed"
