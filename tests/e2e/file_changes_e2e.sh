#!/usr/bin/env bash
# End to end for files that another program changes: the shipped Vorkam.exe
# holds a file while a second editor has the focus; a real second process
# (this script's shell) writes the file; a mouse click brings the first
# editor back, and its question is answered with real keys:
#  1. unmodified: Y reloads the other program's text;
#  2. modified: Return keeps the user's text (the default), and Ctrl+S then
#     asks before it writes: Y replaces the other program's version;
#  3. the file deleted: the status bar says so, the document is modified,
#     and Ctrl+S writes it back.
# Screenshots stay in the output folder.
#
#   file_changes_e2e.sh <folder of Vorkam.exe and the probe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
KEY_PAUSE=0.3
source "$(dirname "$0")/e2e_lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"
reset_settings

FILE="$OUT/watched.txt"
printf 'first line\r\nsecond line\r\n' >"$FILE"
start_editor "$(winpath "$FILE")"
FIRST_PID=$EDITOR_PID
editor_window "watched.txt - Vorkam"
FIRST_WIN=$WIN

# The second editor takes the focus: the first is in the background.
start_editor
OTHER_PID=$EDITOR_PID
editor_window "Untitled - Vorkam"
OTHER_WIN=$WIN
probe move "Untitled - Vorkam" 640 40
sleep 0.5
on_exit() { kill "$FIRST_PID" "$OTHER_PID" 2>/dev/null; }

# Clicks into the first editor's text, as a user switching back does.
click_first() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$FIRST_WIN")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.5
}
# The question of the first editor ("Vorkam"), focused; fails when none came.
question() { # description
    local id
    if id=$(wait_window "Vorkam" 10); then
        xdotool windowfocus --sync "$id" 2>/dev/null
        sleep 0.3
        ok "$1"
        return 0
    fi
    fail "$1: no question came"
    return 1
}
background() { xdotool windowfocus --sync "$OTHER_WIN"; sleep 0.5; }
# The probe reads the window titled so: the first editor's, while the other
# editor runs too.
text_of_first() { probe text "watched.txt - Vorkam"; }

# ---------------------------------------------------------------- 1 --
background
printf 'changed by another program\r\n' >"$FILE"
click_first
if question "unmodified: the change is asked about on activation"; then
    shot 1-question
    key y
fi
expect_probe 'changed by another program\r\n' "Y reloads the file's new text" text "watched.txt - Vorkam"

# ---------------------------------------------------------------- 2 --
xdotool windowfocus --sync "$FIRST_WIN"
key ctrl+End
xdotool type --delay 50 "mine"
background
printf 'second change\r\n' >"$FILE"
click_first
if question "modified: the change is asked about on activation"; then
    shot 2-question-modified
    key Return
fi
expect_probe 'changed by another program\r\nmine' "Return (the default) keeps the user's text" text "watched.txt - Vorkam"
[ "$(cat "$FILE")" = $'second change\r' ] && ok "the other program's file is untouched" ||
    fail "the file was changed: $(od -c "$FILE" | head -3)"
xdotool windowfocus --sync "$FIRST_WIN"
key ctrl+s
if question "Ctrl+S of a file changed on disk asks first"; then
    shot 3-save-question
    key y
fi
sleep 1
[ "$(cat "$FILE")" = $'changed by another program\r\nmine' ] && ok "Y writes the user's text over it" ||
    fail "the file holds: $(od -c "$FILE" | head -3)"

# ---------------------------------------------------------------- 3 --
background
rm -f "$FILE"
click_first
sleep 1
[ -z "$(xdotool search --name '^Vorkam$' 2>/dev/null | head -n 1)" ] && ok "a deleted file gives no box" ||
    fail "a box came for the deleted file"
# The other editor goes, so that the probe reads the first one.
probe close "Untitled - Vorkam"
EDITOR_PID=$OTHER_PID
expect_exit "the other editor"
WIN=$FIRST_WIN
EDITOR_PID=$FIRST_PID
expect status0 "$(winpath "$FILE") was deleted or renamed by another program; Save writes it back" \
    "the status bar says the file is gone, once"
expect modified 1 "the text is marked modified: it is no longer on disk"
shot 4-deleted
xdotool windowfocus --sync "$FIRST_WIN"
key ctrl+s
sleep 1
[ "$(cat "$FILE" 2>/dev/null)" = $'changed by another program\r\nmine' ] && ok "Ctrl+S writes it back" ||
    fail "the file was not written back"
close_editor
finish
