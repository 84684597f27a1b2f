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
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}

KEY='HKCU\SOFTWARE\Tavo\Vorkam\1.0'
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

# Waits until probe <what...> prints the expected text, then reports a
# mismatch once.
expect() { # expected description what...
    local want=$1 description=$2 got=
    shift 2
    for _ in $(seq 1 50); do
        got=$(probe "$@")
        [ "$got" = "$want" ] && { echo "ok: $description"; return 0; }
        sleep 0.1
    done
    fail "$description: $* is [$got], expected [$want]"
    return 1
}

key() { xdotool key --delay 80 "$@"; sleep 0.2; }

# One stored value as the registry tool prints it: type and data.
stored() { wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { print $2, $3 }'; }

expect_stored() { # name "TYPE data"
    local got
    got=$(stored "$1")
    [ "$got" = "$2" ] && echo "ok: $1 stored as $2" || fail "$1 is stored as [$got], expected [$2]"
}

start_editor() {
    (cd "$BIN" && exec wine Vorkam.exe) &
    EDITOR_PID=$!
    WIN=$(timeout 30 xdotool search --sync --name '^Untitled - Vorkam$' | head -n 1)
    [ -n "$WIN" ] || { fail "no window titled 'Untitled - Vorkam'"; exit 1; }
    xdotool windowfocus --sync "$WIN"
    sleep 0.3
}

# Alt+F4; the question about the typed text is answered No.
exit_editor() {
    xdotool windowfocus "$WIN" 2>/dev/null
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
    local rc=$?
    EDITOR_PID=
    [ $rc -eq 0 ] && echo "ok: exit code 0" || fail "exit code $rc"
}

# Two lines of text; the distance between their tops is the font's line
# height in the edit control.
line_height() {
    local y0 y1
    read -r _ y0 < <(probe point 0)
    read -r _ y1 < <(probe point 4)
    echo $((y1 - y0))
}

wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

# ---------------------------------------------------------------- first run --
start_editor
read -r wx wy ww wh < <(probe rect)
[ "$wx $wy $ww $wh" = "20 40 580 400" ] && echo "ok: default placement" || fail "placement $wx $wy $ww $wh"
read -r tx ty tw th tv < <(probe child 3)
read -r ex ey _ _ _ < <(probe child 1)
[ "$tv" = 1 ] && [ "$th" = 28 ] && echo "ok: toolbar shown, 28 high" || fail "toolbar: $tx $ty $tw $th visible $tv"
[ "$ey" = $((ty + 28)) ] && echo "ok: edit control below the toolbar" || fail "edit control at $ey, toolbar at $ty"
sleep 0.5
import -window root -crop "${tw}x${th}+${tx}+${ty}" "$OUT/toolbar.png" && echo "screenshot: $OUT/toolbar.png"
import -window root -crop "${ww}x${wh}+${wx}+${wy}" "$OUT/toolbar_window.png" && echo "screenshot: $OUT/toolbar_window.png"

xdotool type --delay 30 "ab"
key Return
xdotool type --delay 30 "cd"
expect 'ab\r\ncd' "two lines typed" edit
default_height=$(line_height)
echo "line height with the default font: $default_height"

# View > Font, by the keyboard: the face, two tabs to the size, Enter.
key alt+v f
DLG=$(timeout 10 xdotool search --sync --name '^Font$' | head -n 1)
if [ -z "$DLG" ]; then
    fail "no Font dialog"
else
    xdotool windowfocus --sync "$DLG"
    sleep 0.3
    xdotool type --delay 40 "Tahoma"
    key Tab Tab
    xdotool type --delay 40 "20"
    key Return
    for _ in $(seq 1 30); do
        [ -z "$(xdotool search --name '^Font$' 2>/dev/null)" ] && break
        sleep 0.1
    done
fi
chosen_height=$(line_height)
echo "line height with Tahoma 20: $chosen_height"
[ "$chosen_height" -gt "$default_height" ] && echo "ok: the chosen font is on the control" ||
    fail "line height $chosen_height after the Font dialog, $default_height before"

# View > Tools bar hides it; the edit control moves to the top. (Its check
# mark is another process's menu, which Wine does not show to vkprobe; the
# window tests check the marks.)
key alt+v t
expect 0 "toolbar hidden" visible 3
read -r _ ey2 _ _ _ < <(probe child 1)
[ "$ey2" = "$ty" ] && echo "ok: edit control at the top of the client area" || fail "edit control at $ey2, not $ty"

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
expect "$((wx + 100)) $((wy + 100)) $((ww + 100)) $((wh + 60))" "window moved and resized" rect

exit_editor
expect_stored FontName "REG_SZ Tahoma"
expect_stored ShowToolbar "REG_DWORD 0x0"
expect_stored ShowStatus "REG_DWORD 0x1"
expect_stored nWindowPosX "REG_DWORD $(printf '0x%x' $((wx + 100)))"
expect_stored nWindowPosY "REG_DWORD $(printf '0x%x' $((wy + 100)))"
expect_stored nWindowPosDX "REG_DWORD $(printf '0x%x' $((ww + 100)))"
expect_stored nWindowPosDY "REG_DWORD $(printf '0x%x' $((wh + 60)))"
height=$(stored Height)
case "$height" in
    "REG_DWORD 0xffffff"??) echo "ok: Height stored as a negative character height ($height)" ;;
    *) fail "Height is stored as [$height]" ;;
esac

# --------------------------------------------------------------- second run --
start_editor
expect "$((wx + 100)) $((wy + 100)) $((ww + 100)) $((wh + 60))" "placement restored" rect
expect 0 "toolbar still hidden" visible 3
read -r _ ey3 _ _ _ < <(probe child 1)
read -r _ cy _ _ < <(probe rect)
[ $((ey3 - cy)) = $((ey2 - wy)) ] && echo "ok: edit control at the top again" ||
    fail "edit control $((ey3 - cy)) below the window's top, expected $((ey2 - wy))"
xdotool type --delay 30 "ab"
key Return
xdotool type --delay 30 "cd"
expect 'ab\r\ncd' "two lines typed again" edit
restored_height=$(line_height)
[ "$restored_height" = "$chosen_height" ] && echo "ok: the chosen font is back ($restored_height)" ||
    fail "line height $restored_height after the restart, $chosen_height before"
import -window root -crop "$((ww + 100))x$((wh + 60))+$((wx + 100))+$((wy + 100))" "$OUT/toolbar_restored.png" &&
    echo "screenshot: $OUT/toolbar_restored.png"
exit_editor
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

[ $FAILURES -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
