#!/usr/bin/env bash
# End to end: a user starts Vorkam.exe, opens Help > About Vorkam from the
# keyboard, reads it, closes it with Esc and closes the editor. A screenshot
# of the About box is kept for a person to look at.
#
#   about_e2e.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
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

# Help > About Vorkam: Alt+H opens the Help menu, A is the item's access key.
key alt+h a
if ! wait_window 'About Vorkam' 10 >/dev/null; then
    fail "Alt+H, A brought no window titled 'About Vorkam'"
else
    ok "Alt+H, A opens 'About Vorkam'"
    expect_probe "1.1.5.2" "version line" item "About Vorkam" 1004
    expect_probe "0" "the main window waits while the box is open" enabled
    sleep 0.5 # let the banner and the link paint
    shot about_box
    key Escape
    expect_gone 'About Vorkam' "Esc closes the box"
    expect_probe "1" "the main window takes input again" enabled
fi

key alt+F4
expect_exit
reset_settings
finish
