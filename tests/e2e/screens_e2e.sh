#!/usr/bin/env bash
# End to end: Vorkam.exe started on a file at 96 and at 192 DPI (dpi_runner
# sets the user's LogPixels for it), as a user on a screen of 100% and of
# 200% sees it: the window's default size, the toolbar's height and the
# status bar's panes (caret, zoom, line breaks, encoding) for that DPI, and
# at 96 DPI the zoom by Ctrl+Plus, Ctrl+Minus and Ctrl+0. A
# screenshot of the main window at each DPI is kept for a person to look at:
# <output folder>/main_window_96dpi.png and main_window_192dpi.png.
#
#   screens_e2e.sh <folder of Vorkam.exe, dpi_runner.exe and vkprobe.exe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
mkdir -p "$OUT"
source "$(dirname "$0")/e2e_lib.sh"

SAMPLE=$OUT/sample.txt
printf 'Vorkam at every scale\nThe toolbar, the text and the status bar\nfollow the screen\xe2\x80\x99s DPI.\n' >"$SAMPLE"

for dpi in 96 192; do
    echo "--- $dpi DPI"
    reset_settings
    (cd "$BIN" && exec wine dpi_runner.exe "$dpi" Vorkam.exe "$(winpath "$SAMPLE")") &
    EDITOR_PID=$!
    editor_window 'sample.txt - Vorkam'
    scaled() { echo $(((($1) * dpi + 48) / 96)); }
    read -r wx wy ww wh < <(probe rect)
    [ "$ww $wh" = "$(scaled 580) $(scaled 400)" ] && ok "default size ${ww}x${wh}" ||
        fail "window ${ww}x${wh} at $dpi DPI, expected $(scaled 580)x$(scaled 400)"
    read -r _ _ _ th tv < <(probe child 3)
    [ "$th" = "$(scaled 28)" ] && [ "$tv" = 1 ] && ok "toolbar $th high" || fail "toolbar $th high (visible $tv)"
    expect status1 'Line 1, Column 1' "caret pane"
    expect status2 '100%' "zoom pane"
    expect status3 'Unix (LF)' "line-break pane"
    expect status4 'UTF-8 without BOM' "encoding pane"
    sleep 0.5
    shot "main_window_${dpi}dpi" -crop "${ww}x${wh}+${wx}+${wy}"
    if [ "$dpi" = 96 ]; then
        # View > Zoom by the keys a user presses: the line height follows.
        read -r _ y0 < <(probe point 0)
        read -r _ y1 < <(probe point 23)
        key ctrl+plus
        key ctrl+plus
        expect status2 '120%' "Ctrl+Plus twice"
        read -r _ z0 < <(probe point 0)
        read -r _ z1 < <(probe point 23)
        [ $((z1 - z0)) -gt $((y1 - y0)) ] && ok "lines $((z1 - z0)) high at 120%, $((y1 - y0)) at 100%" ||
            fail "line height $((z1 - z0)) at 120%, $((y1 - y0)) at 100%"
        shot main_window_96dpi_zoom120 -crop "${ww}x${wh}+${wx}+${wy}"
        key ctrl+minus
        expect status2 '110%' "Ctrl+Minus"
        key ctrl+0
        expect status2 '100%' "Ctrl+0"
    fi
    close_editor
done
finish
