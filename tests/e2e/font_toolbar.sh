#!/usr/bin/env bash
# End to end: a user starts Vorkam.exe on an account without settings, looks
# at the toolbar (a screenshot is kept for a person to look at), picks Tahoma
# 20 in View > Font by the keyboard, hides the toolbar with View > Tools bar,
# drags the window by its caption and its corner, and exits. Started again,
# the editor comes up with all of it: read back through the registry, the
# window's placement, the bars and the height of the text's lines.
#
#   font_toolbar.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
mkdir -p "$OUT"
source "$(dirname "$0")/e2e_lib.sh"

KEY='HKCU\SOFTWARE\Tavo\Vorkam\1.0'

# One stored value as the registry tool prints it: type and data.
stored() { wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { print $2, $3 }'; }

expect_stored() { # name "TYPE data"
    local got
    got=$(stored "$1")
    [ "$got" = "$2" ] && ok "$1 stored as $2" || fail "$1 is stored as [$got], expected [$2]"
}

# Two lines of text; the distance between their tops is the font's line
# height in the edit control.
line_height() {
    local y0 y1
    read -r _ y0 < <(probe point 0)
    read -r _ y1 < <(probe point 4)
    echo $((y1 - y0))
}

reset_settings

# ---------------------------------------------------------------- first run --
start_editor
editor_window 'Untitled - Vorkam'
read -r wx wy ww wh < <(probe rect)
[ "$wx $wy $ww $wh" = "20 40 580 400" ] && ok "default placement" || fail "placement $wx $wy $ww $wh"
read -r tx ty tw th tv < <(probe child 3)
read -r ex ey _ _ _ < <(probe child 1)
[ "$tv" = 1 ] && [ "$th" = 28 ] && ok "toolbar shown, 28 high" || fail "toolbar: $tx $ty $tw $th visible $tv"
[ "$ey" = $((ty + 28)) ] && ok "edit control below the toolbar" || fail "edit control at $ey, toolbar at $ty"
sleep 0.5
shot toolbar -crop "${tw}x${th}+${tx}+${ty}"
shot toolbar_window -crop "${ww}x${wh}+${wx}+${wy}"

xdotool type --delay 30 "ab"
key Return
xdotool type --delay 30 "cd"
expect_probe 'ab\r\ncd' "two lines typed" edit
default_height=$(line_height)
echo "line height with the default font: $default_height"

# View > Font, by the keyboard: the face, two tabs to the size, Enter.
key alt+v f
if focus_window Font "View > Font opens the Font dialog"; then
    xdotool type --delay 40 "Tahoma"
    key Tab Tab
    xdotool type --delay 40 "20"
    key Return
    wait_gone Font
fi
chosen_height=$(line_height)
echo "line height with Tahoma 20: $chosen_height"
[ "$chosen_height" -gt "$default_height" ] && ok "the chosen font is on the control" ||
    fail "line height $chosen_height after the Font dialog, $default_height before"

# View > Tools bar hides it; the edit control moves to the top. (Its check
# mark is another process's menu, which Wine does not show to vkprobe; the
# window tests check the marks.)
key alt+v t
expect_probe 0 "toolbar hidden" visible 3
read -r _ ey2 _ _ _ < <(probe child 1)
[ "$ey2" = "$ty" ] && ok "edit control at the top of the client area" || fail "edit control at $ey2, not $ty"

# The window dragged by its caption 100 pixels right and down, then by its
# lower right corner 100 wider and 60 higher.
xdotool mousemove $((wx + 280)) $((wy + 11)) mousedown 1
sleep 0.2
xdotool mousemove $((wx + 330)) $((wy + 61))
sleep 0.2
xdotool mousemove $((wx + 380)) $((wy + 111))
sleep 0.2
xdotool mouseup 1
sleep 0.3
xdotool mousemove $((wx + 100 + ww - 2)) $((wy + 100 + wh - 2)) mousedown 1
sleep 0.2
xdotool mousemove $((wx + 100 + ww + 48)) $((wy + 100 + wh + 28))
sleep 0.2
xdotool mousemove $((wx + 100 + ww + 98)) $((wy + 100 + wh + 58))
sleep 0.2
xdotool mouseup 1
expect_probe "$((wx + 100)) $((wy + 100)) $((ww + 100)) $((wh + 60))" "window moved and resized" rect

close_editor
expect_stored FontName "REG_SZ Tahoma"
expect_stored ShowToolbar "REG_DWORD 0x0"
expect_stored ShowStatus "REG_DWORD 0x1"
expect_stored nWindowPosX "REG_DWORD $(printf '0x%x' $((wx + 100)))"
expect_stored nWindowPosY "REG_DWORD $(printf '0x%x' $((wy + 100)))"
expect_stored nWindowPosDX "REG_DWORD $(printf '0x%x' $((ww + 100)))"
expect_stored nWindowPosDY "REG_DWORD $(printf '0x%x' $((wh + 60)))"
height=$(stored Height)
case "$height" in
    "REG_DWORD 0xffffff"??) ok "Height stored as a negative character height ($height)" ;;
    *) fail "Height is stored as [$height]" ;;
esac

# --------------------------------------------------------------- second run --
start_editor
editor_window 'Untitled - Vorkam'
expect_probe "$((wx + 100)) $((wy + 100)) $((ww + 100)) $((wh + 60))" "placement restored" rect
expect_probe 0 "toolbar still hidden" visible 3
read -r _ ey3 _ _ _ < <(probe child 1)
read -r _ cy _ _ < <(probe rect)
[ $((ey3 - cy)) = $((ey2 - wy)) ] && ok "edit control at the top again" ||
    fail "edit control $((ey3 - cy)) below the window's top, expected $((ey2 - wy))"
xdotool type --delay 30 "ab"
key Return
xdotool type --delay 30 "cd"
expect_probe 'ab\r\ncd' "two lines typed again" edit
restored_height=$(line_height)
[ "$restored_height" = "$chosen_height" ] && ok "the chosen font is back ($restored_height)" ||
    fail "line height $restored_height after the restart, $chosen_height before"
shot toolbar_restored -crop "$((ww + 100))x$((wh + 60))+$((wx + 100))+$((wy + 100))"
close_editor
reset_settings
finish
