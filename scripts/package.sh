#!/usr/bin/env bash
# Builds the Debian package, installs it, starts the installed program
# offscreen until its main window is up, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

cmake --preset release -DQUOLMA_BUILD_UI=ON -DQUOLMA_BUILD_TESTS=OFF
cmake --build --preset release
(cd build-release && cpack -G DEB)
deb=$(ls -t build-release/quolma_*.deb | head -1)
echo "Package: $deb"
dpkg-deb --info "$deb" | grep -E "Depends|Recommends"
dpkg-deb --contents "$deb"
desktop-file-validate packaging/quolma.desktop
appstreamcli validate --no-net packaging/*.metainfo.xml

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
was_installed=$(dpkg-query -W -f='${Status}' quolma 2>/dev/null | grep -c "install ok installed" || true)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$deb"
cleanup() {
    [ "$was_installed" = 1 ] || DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq quolma
}
trap cleanup EXIT

# The installed program, started away from the source tree, must come up and
# stay up: it needs nothing from the build.
log=$(mktemp)
status=0
(cd / && QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=0 timeout 5 /usr/bin/quolma) >"$log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
    echo "The installed program ended early (status $status):" >&2
    cat "$log" >&2
    exit 1
fi
echo "The installed program ran until stopped."

# The batch command and its manual pages, as a user of the package meets them.
root=$PWD
(cd / && /usr/bin/quolma-html --version)
page=$(mktemp)
(cd / && /usr/bin/quolma-html -o "$page" "$root/examples/wordlist.txt")
cmp "$page" examples/wordlist.html
rm -f "$page"
for manual in quolma quolma-html; do
    for language in en ja; do
        found=$(LANG=C.UTF-8 man -L "$language" -w "$manual")
        expected=/usr/share/man/man1/$manual.1.gz
        [ "$language" = en ] || expected=/usr/share/man/$language/man1/$manual.1.gz
        if [ "$found" != "$expected" ]; then
            echo "man -L $language $manual found \"$found\", not $expected" >&2
            exit 1
        fi
        text=$(LANG=C.UTF-8 MANWIDTH=80 man -L "$language" "$manual")
        case "$text" in
        *"$manual"*) ;;
        *) echo "man -L $language $manual shows no page" >&2; exit 1 ;;
        esac
    done
done
echo "The batch command and its manual pages are installed."
