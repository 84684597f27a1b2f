#!/usr/bin/env bash
# End to end: a user starts Vorkam.exe, types (a Cyrillic letter among the
# text), uses Ctrl+A, Ctrl+X, Ctrl+Z, Ctrl+V, F5, the Edit menu and View >
# Word wrap from the keyboard, and closes the editor with Alt+F4. The state
# of the running editor is read with vkprobe.exe; a screenshot is kept.
#
#   edit_session.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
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

SAVED_KEYS=()
cleanup() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null
    fi
    local line
    for line in "${SAVED_KEYS[@]}"; do xmodmap -e "$line"; done
}
trap cleanup EXIT

probe() { (cd "$BIN" && wine vkprobe.exe "$@" 2>/dev/null) | tr -d '\r'; }

# Waits until probe <what> prints the expected text (events arrive
# asynchronously), then reports a mismatch once.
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

key() { xdotool key --delay 80 "$@"; sleep 0.2; }

# xdotool types a letter missing from the keyboard map by binding it to a
# spare key for a moment, and Wine may look the key up after it has been
# unbound. So the Cyrillic letters get keys of their own before the editor
# starts (grave, backslash and the key beside left Shift; nothing below types
# them), and the map is restored at the end.
mapfile -t SAVED_KEYS < <(xmodmap -pke | awk '$2 == 49 || $2 == 51 || $2 == 94')
xmodmap -e "keycode 49 = Cyrillic_zhe Cyrillic_ZHE" -e "keycode 51 = Cyrillic_u Cyrillic_U" \
        -e "keycode 94 = Cyrillic_ka Cyrillic_KA"

# A fresh start: no settings from earlier runs.
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

(cd "$BIN" && exec wine Vorkam.exe) &
EDITOR_PID=$!
WIN=$(timeout 30 xdotool search --sync --name '^Untitled - Vorkam$' | head -n 1)
[ -n "$WIN" ] || { fail "no window titled 'Untitled - Vorkam'"; exit 1; }
xdotool windowfocus --sync "$WIN"
sleep 0.3

expect title "Untitled - Vorkam" "title at start"
expect status0 "New file created" "message pane at start"
expect status1 "Line 1, Column 1" "caret pane at start"

# Typing, with Cyrillic letters inside the text.
xdotool type --delay 30 "Hello Жук world"
expect edit "Hello Жук world" "typed text"
expect status1 "Line 1, Column 16" "caret pane after typing"
expect status0 "Modified" "typing marks the document modified"
expect modified 1 "modified flag"

key ctrl+a
expect selection "0 15" "Ctrl+A selects everything"
key ctrl+x
expect edit "" "Ctrl+X cuts it"
key ctrl+z
expect edit "Hello Жук world" "Ctrl+Z brings it back"
key ctrl+a ctrl+x ctrl+v ctrl+v
expect edit "Hello Жук worldHello Жук world" "Ctrl+V pastes twice"

# F5 at the end of the text: the time, a blank and the long date.
key ctrl+End F5
text=$(probe edit)
year=$(date +%Y)
case "$text" in
    "Hello Жук worldHello Жук world"*" $year") echo "ok: F5 appends time and date: $text" ;;
    *) fail "F5: text is [$text]" ;;
esac

# The mouse: a click places the caret, a drag selects; the caret pane follows
# when the button is released.
read -r x y < <(probe point 6)
xdotool mousemove $((x + 1)) $((y + 4)) click 1
expect selection "6 6" "a click places the caret"
expect status1 "Line 1, Column 7" "caret pane after the click"
# Right to left, so the caret stands at the selection's start.
read -r x y < <(probe point 12)
read -r x2 y2 < <(probe point 9)
xdotool mousemove $((x + 1)) $((y + 4)) mousedown 1
sleep 0.2
xdotool mousemove $((x2 + 1)) $((y2 + 4))
sleep 0.2
xdotool mouseup 1
expect selection "9 12" "a drag selects"
expect status1 "Line 1, Column 10" "caret pane after the drag"

# The Edit menu from the keyboard: Select All, Delete, Undo.
key alt+e a
expect selection "0 ${#text}" "Edit > Select All"
key alt+e l
expect edit "" "Edit > Delete"
key alt+e u
expect edit "$text" "Edit > Undo"

# View > Word wrap keeps the text and the modified flag.
key alt+v w
expect wrap 1 "View > Word wrap on"
expect edit "$text" "text after word wrap"
expect modified 1 "still modified after word wrap"
expect title "Untitled - Vorkam" "title at the end"

import -window root "$OUT/edit_session.png" && echo "screenshot: $OUT/edit_session.png"

# Alt+F4 closes the editor; a save question (once saving exists) is answered No.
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

# The settings written at exit: word wrap on.
if wine reg query 'HKCU\SOFTWARE\Tavo\Vorkam\1.0' /v WordWrap 2>/dev/null | tr -d '\r' | grep -q 'REG_DWORD *0x1$'; then
    echo "ok: WordWrap stored"
else
    fail "WordWrap was not stored as 1"
fi
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

[ $FAILURES -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
