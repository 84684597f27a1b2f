#!/usr/bin/env bash
# End to end: a user opens a text in Vorkam.exe, searches with Ctrl+F, Enter
# and F3 up to the "Cannot find" notice, replaces every occurrence with
# Ctrl+H and Replace All, goes to a line with Ctrl+G, and closes without
# saving. The running editor is read with vkprobe.exe; a screenshot is kept.
#
#   find_session.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
mkdir -p "$OUT"
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}

FAILURES=0
EDITOR_PID=
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
cleanup() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null
    fi
}
trap cleanup EXIT

probe() { (cd "$BIN" && wine vkprobe.exe "$@" 2>/dev/null) | tr -d '\r'; }
winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

expect() { # what expected description
    local what=$1 want=$2 got=
    for _ in $(seq 1 50); do
        got=$(probe "$what")
        [ "$got" = "$want" ] && { echo "ok: $3"; return 0; }
        sleep 0.1
    done
    fail "$3: $what is [$got], expected [$want]"
    return 1
}

key() { xdotool key --delay 80 "$@"; sleep 0.3; }

# Waits for a top-level window with exactly this title and gives it the focus.
focus_window() { # title description
    local win
    win=$(timeout 10 xdotool search --sync --name "^$1\$" | head -n 1)
    if [ -z "$win" ]; then
        fail "$2: no window titled '$1'"
        return 1
    fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
    echo "ok: $2"
}

no_window() { # title description
    sleep 0.5
    if [ -n "$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)" ]; then
        fail "$2: a window titled '$1' is open"
    else
        echo "ok: $2"
    fi
}

TEXT=$OUT/find.txt
printf 'alpha beta alpha beta\r\ngamma alpha\r\nlast line' >"$TEXT"
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

(cd "$BIN" && exec wine Vorkam.exe "$(winpath "$TEXT")") &
EDITOR_PID=$!
WIN=$(timeout 30 xdotool search --sync --name '^find.txt - Vorkam$' | head -n 1)
[ -n "$WIN" ] || { fail "no window titled 'find.txt - Vorkam'"; exit 1; }
xdotool windowfocus --sync "$WIN"
sleep 0.3
expect edit 'alpha beta alpha beta\r\ngamma alpha\r\nlast line' "the text is open"

# Find: Ctrl+F, type, Enter; then F3 from the editor.
key ctrl+Home
key ctrl+f
focus_window Find "Ctrl+F opens Find"
xdotool type --delay 50 alpha
sleep 0.2
key Return
expect selection "0 5" "Enter finds the first alpha"
key F3
expect selection "11 16" "F3 finds the second"
key F3
expect selection "29 34" "F3 finds the third"
key F3
focus_window Vorkam "F3 after the last one: the not-found notice"
key Return
no_window Vorkam "the notice is closed"
expect selection "29 34" "no wrap-around: the selection stays"

# Replace All: Ctrl+H (the Find dialog gives way), the replacement, Alt+A.
xdotool windowfocus --sync "$WIN"
key ctrl+Home
key ctrl+h
focus_window Replace "Ctrl+H opens Replace"
no_window Find "the Find dialog is closed"
key Tab
xdotool type --delay 50 omega
sleep 0.2
key alt+a
expect edit 'omega beta omega beta\r\ngamma omega\r\nlast line' "Replace All replaces all three"
expect modified 1 "the document is modified"
expect title "find.txt - Vorkam" "title after Replace All"

# Go to line 3.
xdotool windowfocus --sync "$WIN"
key ctrl+g
focus_window 'Go to\.\.\.' "Ctrl+G opens Go to"
xdotool type --delay 50 3
key Return
no_window 'Go to\.\.\.' "the Go to dialog is closed"
expect selection "36 36" "the caret at the start of line 3"

import -window root "$OUT/find_session.png" && echo "screenshot: $OUT/find_session.png"

# Close without saving.
xdotool windowfocus --sync "$WIN"
key alt+F4
for _ in $(seq 1 30); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    prompt=$(xdotool search --name '^Vorkam$' 2>/dev/null | head -n 1)
    if [ -n "$prompt" ]; then
        xdotool windowfocus "$prompt" 2>/dev/null
        key n
    fi
    sleep 0.2
done
wait "$EDITOR_PID"
rc=$?
EDITOR_PID=
[ $rc -eq 0 ] && echo "ok: exit code 0" || fail "exit code $rc"
[ "$(cat "$TEXT")" = "$(printf 'alpha beta alpha beta\r\ngamma alpha\r\nlast line')" ] && echo "ok: the file is unchanged" ||
    fail "the file was changed"
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

[ $FAILURES -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
