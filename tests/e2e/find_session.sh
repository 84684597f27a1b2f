#!/usr/bin/env bash
# End to end: a user opens a text in Vorkam.exe, searches with Ctrl+F, Enter,
# Enter again, Esc and F3 up to the "Cannot find" notice, replaces every occurrence with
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
KEY_PAUSE=0.3
source "$(dirname "$0")/e2e_lib.sh"

TEXT=$OUT/find.txt
printf 'alpha beta alpha beta\r\ngamma alpha\r\nlast line' >"$TEXT"
reset_settings

start_editor "$(winpath "$TEXT")"
editor_window 'find.txt - Vorkam'
expect edit 'alpha beta alpha beta\r\ngamma alpha\r\nlast line' "the text is open"

# Find: Ctrl+F, type, Enter, Enter again (the dialog keeps the focus, so
# the second Enter searches on and types nothing); Esc gives the focus back
# to the text, then F3 from the editor.
key ctrl+Home
key ctrl+f
focus_window Find "Ctrl+F opens Find"
xdotool type --delay 50 alpha
sleep 0.2
key Return
expect selection "0 5" "Enter finds the first alpha"
key Return
expect selection "11 16" "Enter again finds the second"
expect edit 'alpha beta alpha beta\r\ngamma alpha\r\nlast line' "the second Enter typed nothing"
key Escape
expect_gone Find "Esc closes the dialog"
key F3
expect selection "29 34" "F3 from the text finds the third"
key F3
focus_window Vorkam "F3 after the last one: the not-found notice"
key Return
expect_gone Vorkam "the notice is closed"
expect selection "29 34" "no wrap-around: the selection stays"

# Replace All: Ctrl+H (the Find dialog gives way), the replacement, Alt+A.
xdotool windowfocus --sync "$WIN"
key ctrl+Home
key ctrl+h
focus_window Replace "Ctrl+H opens Replace"
expect_gone Find "the Find dialog is closed"
key Tab
xdotool type --delay 50 omega
sleep 0.2
key alt+a
expect edit 'omega beta omega beta\r\ngamma omega\r\nlast line' "Replace All replaces all three"
expect modified 1 "the document is modified"
expect title "find.txt - Vorkam" "title after Replace All"
key Escape
expect_gone Replace "Esc closes the Replace dialog"

# Go to line 3.
xdotool windowfocus --sync "$WIN"
key ctrl+g
focus_window 'Go to\.\.\.' "Ctrl+G opens Go to"
xdotool type --delay 50 3
key Return
expect_gone 'Go to\.\.\.' "the Go to dialog is closed"
expect selection "36 36" "the caret at the start of line 3"

shot find_session

# Close without saving.
xdotool windowfocus --sync "$WIN"
close_editor
[ "$(cat "$TEXT")" = "$(printf 'alpha beta alpha beta\r\ngamma alpha\r\nlast line')" ] && ok "the file is unchanged" ||
    fail "the file was changed"
reset_settings
finish
