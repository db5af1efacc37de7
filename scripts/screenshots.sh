#!/usr/bin/env bash
# Starts the program under Xvfb, drives it with the keyboard as a user would and
# saves a PNG of each window into build-dev/screenshots: the main window, the
# headword list with a loaded sample, and the About window; then the example
# page in Chromium, without and with the example template.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${QUOLMA_XVFB:-}" ]; then
    scripts/deps.sh screenshots
    cmake --preset dev >/dev/null
    cmake --build --preset dev
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QUOLMA_XVFB=1 "$0" "$@"
fi

out=build-dev/screenshots
mkdir -p "$out"
rm -f "$out"/*.png

# A small word list in Shift_JIS with CR LF line ends.
sample="$PWD/$out/sample.txt"
iconv -f UTF-8 -t CP932 <<'WORDS' | sed 's/$/\r/' >"$sample"
; 見本の単語帳
*がっこう#学校@名
学ぶところ。
*あい#愛@名
Love.
*パーティー#パーティー@名
人の集まり。
*ヴァイオリン#ヴァイオリン@名
弦楽器のひとつ。
*はしる#走る@動
Run.
WORDS

# A window manager draws the title bars, with their captions and icons.
openbox >/dev/null 2>&1 &
manager=$!
sleep 1

build-dev/quolma &
program=$!
trap 'kill $program $manager 2>/dev/null || true' EXIT

# Waits for a window whose title matches, and prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Lets the program draw before the picture is taken.
settle() { sleep 1; }
shoot() { import -frame -window "$1" "$out/$2.png" && echo "saved $out/$2.png"; }

main=$(window 'クオルマ')
xdotool windowfocus --sync "$main"
settle
shoot "$main" main

# 作業 > 入力データを開く: type the sample's name into the file dialog.
xdotool key alt+w o
sleep 2 # the file dialog opens with the focus in its name box
xdotool type --delay 20 "$sample"
xdotool key Return
settle
# Escape does nothing in the main window; it only closes a name-completion list the dialog may leave behind.
xdotool key Escape

# 表示 > 見出し語の一覧
xdotool windowfocus --sync "$main"
xdotool key alt+v m
list=$(window '見出し語の一覧')
settle
shoot "$list" list

# 表示 > バージョン情報
xdotool windowfocus --sync "$main"
xdotool key alt+v a
about=$(window '^About')
settle
shoot "$about" about
import -window root "$out/desktop.png" && echo "saved $out/desktop.png"

xdotool key Tab Return # to the close button, which closes the window
settle
xdotool windowfocus --sync "$main"
xdotool key alt+w x
wait $program
kill $manager 2>/dev/null || true
trap - EXIT

# The example word list's page in a browser: as the program writes it, and
# through the example template with the index.
page_shot() {
    chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
        --user-data-dir="$PWD/$out/chromium" --hide-scrollbars --window-size=720,900 \
        --screenshot="$PWD/$out/$2.png" "file://$1" && echo "saved $out/$2.png"
}
build-dev/batch/quolma-html --template examples/template.html --index \
    --reading-tags '<span class="reading">' '</span>' --headword-tags '<span class="headword">' '</span>' \
    -o "$PWD/$out/glossary.html" examples/wordlist.txt
page_shot "$PWD/examples/wordlist.html" page-plain
page_shot "$PWD/$out/glossary.html" page-template
