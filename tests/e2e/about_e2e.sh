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

expect() { # expected description probe-arguments...
    local want=$1 what=$2 got=
    shift 2
    for _ in $(seq 1 50); do
        got=$(probe "$@")
        [ "$got" = "$want" ] && { echo "ok: $what"; return 0; }
        sleep 0.1
    done
    fail "$what: [$got], expected [$want]"
    return 1
}

key() { xdotool key --delay 80 "$@"; sleep 0.2; }

wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

(cd "$BIN" && exec wine Vorkam.exe) &
EDITOR_PID=$!
WIN=$(timeout 30 xdotool search --sync --name '^Untitled - Vorkam$' | head -n 1)
[ -n "$WIN" ] || { fail "no window titled 'Untitled - Vorkam'"; exit 1; }
xdotool windowfocus --sync "$WIN"
sleep 0.3

# Help > About Vorkam: Alt+H opens the Help menu, A is the item's access key.
key alt+h a
ABOUT=$(timeout 10 xdotool search --sync --name '^About Vorkam$' | head -n 1)
if [ -z "$ABOUT" ]; then
    fail "Alt+H, A brought no window titled 'About Vorkam'"
else
    echo "ok: Alt+H, A opens 'About Vorkam'"
    expect "1.1.5" "version line" item "About Vorkam" 1004
    expect "0" "the main window waits while the box is open" enabled
    sleep 0.5 # let the banner and the link paint
    import -window root "$OUT/about_box.png" && echo "screenshot: $OUT/about_box.png"
    key Escape
    for _ in $(seq 1 50); do
        [ -z "$(xdotool search --name '^About Vorkam$' 2>/dev/null)" ] && break
        sleep 0.1
    done
    if [ -z "$(xdotool search --name '^About Vorkam$' 2>/dev/null)" ]; then
        echo "ok: Esc closes the box"
    else
        fail "the About box is still open after Esc"
    fi
    expect "1" "the main window takes input again" enabled
fi

key alt+F4
for _ in $(seq 1 50); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
wait "$EDITOR_PID"
rc=$?
EDITOR_PID=
[ $rc -eq 0 ] && echo "ok: exit code 0" || fail "exit code $rc"
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

[ $FAILURES -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
