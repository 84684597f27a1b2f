#!/usr/bin/env bash
# End to end: a user types two words and a second line, deletes that line,
# presses Ctrl+Z three times and Ctrl+Y twice, then Ctrl+Shift+Z and
# Ctrl+Backspace, with real keys; the text is read with vkprobe.exe after
# each, and a screenshot is kept.
#
#   undo_session.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
mkdir -p "$OUT"
source "$(dirname "$0")/e2e_lib.sh"

reset_settings
start_editor
editor_window 'Untitled - Vorkam'

# Two words, then a line of its own.
xdotool type --delay 30 "one two"
key Return
xdotool type --delay 30 "line"
expect edit 'one two\r\nline' "typed two words and a line"

# The line deleted: selected from its end to its start, then Del.
key shift+Home Delete
expect edit 'one two\r\n' "the line deleted"

# Three steps back: the deletion, the line, the second word.
key ctrl+z
expect edit 'one two\r\nline' "Ctrl+Z brings the line back"
key ctrl+z
expect edit 'one two' "Ctrl+Z takes back the line break and the line"
key ctrl+z
expect edit 'one' "Ctrl+Z takes back the second word"
# Two forward again.
key ctrl+y
expect edit 'one two' "Ctrl+Y puts the second word back"
key ctrl+y
expect edit 'one two\r\nline' "Ctrl+Y puts the line back"
key ctrl+shift+z
expect edit 'one two\r\n' "Ctrl+Shift+Z deletes the line again"
expect status1 "Line 2, Column 1" "caret pane after Redo"

# Ctrl+Backspace at the start of a line takes the line break, then the word.
key ctrl+BackSpace
expect edit 'one two' "Ctrl+Backspace deletes the line break"
key ctrl+BackSpace
expect edit 'one ' "Ctrl+Backspace deletes the word before the caret"
expect modified 1 "modified"

shot undo_session

close_editor
reset_settings
finish
