#!/usr/bin/env bash
# End to end for documents: the shipped Vorkam.exe as a user runs it.
#  1. started with a UTF-8, Unix-style file on its command line: title and
#     "Saved"; the same file opened with File > Open: the encoding, style and
#     count in the status bar; typed into, saved with Ctrl+S, and the file
#     checked byte for byte (its LF breaks kept); a UTF-8 file without a mark
#     opened with "ANSI" chosen by the keys in the Open dialog's encoding
#     list, then with "Auto-detect"; closed with Alt+F4, exit code 0;
#  2. started with a missing name: the create prompt answered Yes;
#  3. closed with unsaved text: the save prompt answered Cancel (the editor
#     stays), then No (it ends with exit code 0).
# Screenshots of each run stay in the output folder.
#
#   docs_e2e.sh <folder of Vorkam.exe and the probe> <probe.exe> <output folder>
#
# The probe is vkprobe.exe of this folder (title, status0, edit).
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
PROBE=$2
OUT=$3
KEY_PAUSE=0.3
source "$(dirname "$0")/e2e_lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"

# A fresh start: no settings from earlier runs.
reset_settings

# ---------------------------------------------------------------- 1 --
FILE="$OUT/unix notes.txt"
printf '\xEF\xBB\xBFline one\nline two\n' >"$FILE"
start_editor "$(winpath "$FILE")"
if focus_window "unix notes.txt - Vorkam" >/dev/null; then
    ok "command line: title names the file"
else
    fail "command line: no window titled 'unix notes.txt - Vorkam'"
fi
expect status0 "Saved" "command line: status bar reads Saved"
shot 1-command-line

key ctrl+o
if focus_window "Open a File" >/dev/null; then
    xdotool type --delay 30 "$(winpath "$FILE")"
    key Return
    expect status0 "Encoding: UTF-8, Unix style, Characters:  20" "File > Open: document information"
else
    fail "File > Open: no Open dialog"
fi
shot 2-opened

focus_window "unix notes.txt - Vorkam" >/dev/null
xdotool type --delay 50 "new "
expect status0 "Modified" "typing marks the document modified"
key ctrl+s
expect status0 "Saved, Encoding: UTF-8, Unix style" "Ctrl+S saves, and the status bar names what it wrote"
EXPECTED=$OUT/expected.bin
printf '\xEF\xBB\xBFnew line one\nline two\n' >"$EXPECTED"
if cmp -s "$FILE" "$EXPECTED"; then
    ok "the saved file holds exactly the text, UTF-8 with its LF breaks"
else
    fail "the saved file differs: $(od -c "$FILE" | head -5)"
fi
shot 3-saved

BARE="$OUT/bare.txt"
printf 'caf\xC3\xA9\n' >"$BARE"
key ctrl+o
if focus_window "Open a File" >/dev/null; then
    xdotool type --delay 30 "$(winpath "$BARE")"
    # Alt+E moves to the encoding list; Down goes from "Auto-detect" to "ANSI".
    key alt+e
    key Down
    shot 3a-open-as-ansi
    key Return
    expect status0 "Encoding: ANSI, Unix style, Characters:  7" "File > Open as ANSI: the mark-less UTF-8 read as ANSI"
else
    fail "File > Open as ANSI: no Open dialog"
fi
focus_window "bare.txt - Vorkam" >/dev/null
key ctrl+o
if focus_window "Open a File" >/dev/null; then
    xdotool type --delay 30 "$(winpath "$BARE")"
    key Return
    expect status0 "Encoding: UTF-8 without BOM, Unix style, Characters:  6" \
        "File > Open with Auto-detect: UTF-8 without BOM"
else
    fail "File > Open with Auto-detect: no Open dialog"
fi
focus_window "bare.txt - Vorkam" >/dev/null
key alt+F4
expect_exit "closing a saved document"

# ---------------------------------------------------------------- 2 --
MISSING=$OUT/missing.txt
start_editor "$(winpath "$MISSING")"
if focus_window "Vorkam" >/dev/null; then
    shot 4-create-prompt
    key Return
    if focus_window "missing.txt - Vorkam" >/dev/null; then
        ok "Yes in the create prompt opens the new file"
    else
        fail "no window titled 'missing.txt - Vorkam' after Yes"
    fi
    [ -f "$MISSING" ] && [ ! -s "$MISSING" ] && ok "the missing file was created empty" ||
        fail "the missing file was not created empty"
    expect status0 "Encoding: ANSI, Windows style, Characters:  0" "the new file's document information"
else
    fail "no create prompt for a missing file"
fi
key alt+F4
expect_exit "closing the new file"

# ---------------------------------------------------------------- 3 --
start_editor
if focus_window "Untitled - Vorkam" >/dev/null; then
    xdotool type --delay 50 "unsaved words"
    expect status0 "Modified" "typing into the untitled document"
    key alt+F4
    if focus_window "Vorkam" >/dev/null; then
        shot 5-save-prompt
        key Escape
        sleep 0.5
        expect title "Untitled - Vorkam" "Cancel in the save prompt keeps the editor open"
        expect edit "unsaved words" "and the text"
        focus_window "Untitled - Vorkam" >/dev/null
        key alt+F4
        if focus_window "Vorkam" >/dev/null; then
            key n
            expect_exit "No in the save prompt ends the editor"
        else
            fail "no save prompt the second time"
        fi
    else
        fail "no save prompt when closing unsaved text"
    fi
else
    fail "no untitled editor window"
fi

echo "screenshots in $OUT"
finish
