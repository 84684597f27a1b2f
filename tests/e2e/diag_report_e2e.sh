#!/usr/bin/env bash
# End to end: on a machine without a mail program (Mapi32.dll disabled), a
# user starts the sample host, fails its advanced assertion, clicks "click
# here." in VkDiag's dialog with the mouse, reads the box that says where the
# report went and closes it, the dialog and the host. The report must be on
# the clipboard and handed to the mailto: handler, which here is
# mailto_recorder.exe, put in place of the prefix's own handler for the run
# (Wine's HKEY_CLASSES_ROOT takes no per-user classes) and then put back.
# Screenshots of the dialog and the box are kept for a person to look at.
#
#   diag_report_e2e.sh <folder of vkdiag_sample.exe and the probes> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
PROBE=vkdiagprobe.exe
mkdir -p "$OUT"
source "$(dirname "$0")/e2e_lib.sh"

HOST='VkDiag sample host'
DIALOG='vkdiag_sample.exe - Assertion failed'
BOX='Assertion failed'
RECORD=$OUT/mailto_record.txt
COMMAND='HKCR\mailto\shell\open\command'
HANDLER=$(wine reg query "$COMMAND" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')

on_exit() {
    if [ -n "$HANDLER" ]; then
        wine reg add "$COMMAND" /ve /d "$HANDLER" /f >/dev/null 2>&1
    else
        wine reg delete 'HKCR\mailto' /f >/dev/null 2>&1
    fi
}

# Clicks the middle of control N of the window titled C with the mouse.
click_item() { # title id
    local x y w h
    read -r x y w h <<<"$(probe itemrect "$1" "$2")"
    [ -n "${h:-}" ] || { fail "no control $2 in '$1'"; return 1; }
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
    sleep 0.3
}

rm -f "$RECORD" "$RECORD.tmp"
wine reg add 'HKCR\mailto' /v "URL Protocol" /d "" /f >/dev/null 2>&1
wine reg add "$COMMAND" /ve /d "\"$(winpath "$BIN/mailto_recorder.exe")\" \"%1\"" /f >/dev/null 2>&1

(cd "$BIN" && WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};mapi32=d" VKDIAG_MAILTO_RECORD="$(winpath "$RECORD")" \
    exec wine vkdiag_sample.exe) &
EDITOR_PID=$!
WIN=$(wait_window "$HOST" 30) || { fail "no window titled '$HOST'"; exit 1; }

click_item "$HOST" 102 # "Advanced assertion"
if ! wait_window "$DIALOG" 10 >/dev/null; then
    fail "the button brought no window titled '$DIALOG'"
    exit 1
fi
ok "the advanced assertion shows '$DIALOG'"
sleep 0.5 # let the banner and the link paint
shot report_dialog

click_item "$DIALOG" 1003 # "click here."
if ! wait_window "$BOX" 10 >/dev/null; then
    fail "clicking the link brought no box titled '$BOX'"
else
    ok "clicking the link brings one box"
    expect_probe "An error occurred while sending the e-mail message\\nNo mail program on this computer takes e-mail from other programs (Simple MAPI)\\n\\nThe report is on the clipboard.\\nIt has been handed to the program that opens mailto: links; check the message there and send it." \
        "the box says what happened and where the report is" item "$BOX" 65535
    shot report_box
    key Return
    expect_gone "$BOX" "Enter closes the box"
fi

clip=$(probe clipboard)
case "$clip" in
    'To: '*'\r\nSubject: Vorkam Error Report\r\n\r\nDear author!\r\nWe get an assertion in module vkdiag_sample.exe\r\n'*'\r\nProgram vkdiag_sample.exe, version '*'\r\n<Type your message here...>')
        ok "the report is on the clipboard" ;;
    *) fail "the clipboard holds [$clip]" ;;
esac
for _ in $(seq 1 50); do [ -s "$RECORD" ] && break; sleep 0.1; done
url=$(iconv -f UTF-16LE -t UTF-8 "$RECORD" 2>/dev/null)
case "$url" in
    'mailto:'*'@'*'?subject=Vorkam%20Error%20Report&body=Dear%20author%21%0D%0AWe%20get%20an%20assertion%20in%20module%20vkdiag_sample.exe%0D%0A'*'%3CType%20your%20message%20here...%3E')
        ok "the report was handed to the mailto: handler" ;;
    *) fail "the mailto: handler was handed [$url]" ;;
esac

expect_probe "1" "the dialog takes input again" enabled "$DIALOG"
expect_probe "$DIALOG" "the dialog is the foreground window again" foreground
key Escape
expect_gone "$DIALOG" "Esc closes the dialog"

xdotool windowfocus --sync "$WIN" 2>/dev/null
key alt+F4
expect_exit "the host closes"
finish
