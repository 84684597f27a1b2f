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
source "$(dirname "$0")/e2e_lib.sh"

SAVED_KEYS=()
on_exit() {
    local line
    for line in "${SAVED_KEYS[@]}"; do xmodmap -e "$line"; done
}

# xdotool types a letter missing from the keyboard map by binding it to a
# spare key for a moment, and Wine may look the key up after it has been
# unbound. So the Cyrillic letters get keys of their own before the editor
# starts (grave, backslash and the key beside left Shift; nothing below types
# them), and the map is restored at the end.
mapfile -t SAVED_KEYS < <(xmodmap -pke | awk '$2 == 49 || $2 == 51 || $2 == 94')
xmodmap -e "keycode 49 = Cyrillic_zhe Cyrillic_ZHE" -e "keycode 51 = Cyrillic_u Cyrillic_U" \
        -e "keycode 94 = Cyrillic_ka Cyrillic_KA"

# A fresh start: no settings from earlier runs.
reset_settings
start_editor
editor_window 'Untitled - Vorkam'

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
    "Hello Жук worldHello Жук world"*" $year") ok "F5 appends time and date: $text" ;;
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

shot edit_session

# Alt+F4 closes the editor; a save question (once saving exists) is answered No.
close_editor

# The settings written at exit: word wrap on.
if wine reg query 'HKCU\SOFTWARE\Tavo\Vorkam\1.0' /v WordWrap 2>/dev/null | tr -d '\r' | grep -q 'REG_DWORD *0x1$'; then
    ok "WordWrap stored"
else
    fail "WordWrap was not stored as 1"
fi
reset_settings
finish
