#!/usr/bin/env bash
# Runs the program once on Xvfb under openbox and drives it with xdotool, as
# a user would: a word list dragged onto a tag box, the shortcuts pressed in
# the list window, and the main window minimised under the 情報 box.
# Usage: desktop-run.sh PROGRAM DRAG_SOURCE. Exits 77 (skipped) where Xvfb,
# openbox or xdotool are missing; else 0 when every check passes.
set -uo pipefail
program=$1
dragSource=$2

for tool in Xvfb openbox xdotool xprop iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/deps.sh test installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A screen of its own, as large as the one the program is used on.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
# Qt's file dialog keeps its state in the configuration folder: a folder of the run's own.
export XDG_CONFIG_HOME="$work/config"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

failures=0
check() {
    local name=$1
    shift
    if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
appears() { for _ in $(seq 50); do visible "$1" && return 0; sleep 0.1; done; return 1; }
goes() { for _ in $(seq 50); do visible "$1" || return 0; sleep 0.1; done; return 1; }
window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
exists() { for _ in $(seq 50); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
# What the page says, in UTF-8.
page_has() { iconv -f CP932 -t UTF-8 "$page" 2>/dev/null | grep -qF "$1"; }
page_lacks() { ! iconv -f CP932 -t UTF-8 "$page" 2>/dev/null | grep -qF "$1"; }
# Presses `keys` in the window `id`, once it is the active one.
press() {
    [ -n "$1" ] || return 1
    xdotool windowactivate --sync "$1" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers "${@:2}"
    sleep 0.5
}
# Answers the save dialog with the page's name.
save_as_page() {
    appears '名前を付けて保存' || return 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 10 "$page"
    xdotool key Return
}

# A word list in Shift_JIS with CR LF line ends.
words="$work/words.txt"
page="$work/page.html"
write_words() { printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$words"; }
write_words '*がっこう#学校@名' '学ぶところ。' '*あい#愛@名' 'Love.'

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(window 'クオルマ')
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; exit 1; }
sleep 1

# --- A file dropped on 読み's タグ box loads the list; the tag stays as it was.
"$dragSource" "$words" &
pids+=($!)
source_window=$(window '^drag source$')
eval "$(xdotool getwindowgeometry --shell "$source_window")"
from_x=$((X + WIDTH / 2)) from_y=$((Y + HEIGHT / 2))
eval "$(xdotool getwindowgeometry --shell "$main")"
# The middle of 読み's タグ box, the first edit, below the menu bar and the box's title.
to_x=$((X + 8 + 56 + 120)) to_y=$((Y + 45))
xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
    sleep 0.1
done
xdotool mousemove --sync $((to_x + 2)) "$to_y"
sleep 0.5
xdotool mouseup 1
sleep 1
press "$main" ctrl+shift+s
save_as_page
exists "$page"
appears '^情報$' && press "$(window '^情報$')" Return
check "the drop on a tag box loaded the list (its entries are in the page)" page_has '学校'
# The tags show in the page only around entries.
tags_kept() { page_has '学校' && page_lacks 'file:'; }
check "the file's URL did not become tag text" tags_kept

# The rest works on a list loaded as it always is, whatever the drop did.
press "$main" ctrl+o
appears '開く' && sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$words"
xdotool key Return
goes '開く'

# --- The shortcuts act from the list window.
press "$main" ctrl+l
check "Ctrl+L shows the list window" appears '見出し語の一覧'
list=$(window '見出し語の一覧')
rm -f "$page"
press "$list" ctrl+s
check "Ctrl+S in the list window writes the page again" exists "$page"
write_words '*がっこう#学校@名' '学ぶところ。' '*あい#愛@名' 'Love.' '*いぬ#犬@名' 'ワン。'
press "$list" F5
press "$list" ctrl+s
sleep 0.5
check "F5 in the list window reloads the list" page_has '犬'
press "$list" ctrl+o
check "Ctrl+O in the list window opens the open dialog" appears '開く'
xdotool key Escape
goes '開く'
press "$list" ctrl+shift+s
check "Ctrl+Shift+S in the list window opens the save dialog" appears '名前を付けて保存'
xdotool key Escape
goes '名前を付けて保存'
press "$list" ctrl+l
check "Ctrl+L in the list window keeps it on screen" visible '見出し語の一覧'
press "$list" Escape
check "Escape closes the list window" goes '見出し語の一覧'
press "$main" ctrl+l
list=$(window '見出し語の一覧')
press "$list" ctrl+w
check "Ctrl+W closes the list window" goes '見出し語の一覧'

# --- The 情報 box stays in sight when the main window goes down beside the list window.
press "$main" ctrl+l
list=$(window '見出し語の一覧')
press "$main" ctrl+shift+s
save_as_page
if appears '^情報$'; then
    box=$(window '^情報$')
    xdotool windowminimize --sync "$main" 2>/dev/null
    sleep 1
    check "the list window stays on screen" visible '見出し語の一覧'
    check "the 情報 box stays on screen with it" visible '^情報$'
    check "the 情報 box is not hidden" sh -c "! xprop -id $box _NET_WM_STATE | grep -q HIDDEN"
    press "$box" Return
    check "the 情報 box answers" goes '^情報$'
    xdotool windowactivate --sync "$main" 2>/dev/null
else
    check "the 情報 box appears" false
fi

# --- Ctrl+Q in the list window ends the program.
press "$main" ctrl+l
list=$(window '見出し語の一覧')
press "$list" ctrl+q
ended() { for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
check "Ctrl+Q in the list window ends the program" ended

echo "$failures failed"
[ "$failures" -eq 0 ]
