#!/usr/bin/env bash
# End to end for documents: the shipped Vorkam.exe as a user runs it.
#  1. started with a UTF-8, Unix-style file on its command line: title and
#     "Saved"; the same file opened with File > Open: the encoding, style and
#     count in the status bar; typed into, saved with Ctrl+S, and the file
#     checked byte for byte; closed with Alt+F4, exit code 0;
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
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}
rm -rf "$OUT"
mkdir -p "$OUT"

FAILURES=0
EDITOR_PID=
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
ok() { echo "ok: $*"; }

cleanup() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null
    fi
}
trap cleanup EXIT

winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
probe() { (cd "$BIN" && wine "$PROBE" "$@" 2>/dev/null) | tr -d '\r'; }
shot() { import -window root "$OUT/$1.png" 2>/dev/null; }
key() { xdotool key --delay 80 "$@"; sleep 0.3; }

# Waits until probe <what> prints the expected text, then reports once.
expect() { # what expected description
    local got=
    for _ in $(seq 1 50); do
        got=$(probe "$1")
        [ "$got" = "$2" ] && { ok "$3"; return 0; }
        sleep 0.1
    done
    fail "$3: $1 is [$got], expected [$2]"
    return 1
}

# Waits for a top-level window whose title is exactly the text and gives it
# the keyboard focus; prints its id.
focus_window() { # title
    local id
    id=$(timeout 20 xdotool search --sync --limit 1 --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
    echo "$id"
}

start_editor() { # [argument]
    (cd "$BIN" && exec wine Vorkam.exe "$@" >/dev/null 2>&1 </dev/null) &
    EDITOR_PID=$!
}

# Waits for the editor to end; checks its exit code.
expect_exit() { # description
    local rc
    for _ in $(seq 1 100); do
        kill -0 "$EDITOR_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$EDITOR_PID" 2>/dev/null; then
        fail "$1: the editor is still running"
        return 1
    fi
    wait "$EDITOR_PID"
    rc=$?
    EDITOR_PID=
    [ "$rc" -eq 0 ] && ok "$1: exit code 0" || fail "$1: exit code $rc"
}

# A fresh start: no settings from earlier runs.
wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1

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
expect status0 "Saved" "Ctrl+S saves"
EXPECTED=$OUT/expected.bin
printf '\xEF\xBB\xBFnew line one\r\nline two\r\n' >"$EXPECTED"
if cmp -s "$FILE" "$EXPECTED"; then
    ok "the saved file holds exactly the text, UTF-8 with CR LF"
else
    fail "the saved file differs: $(od -c "$FILE" | head -5)"
fi
shot 3-saved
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

echo "$FAILURES failure(s); screenshots in $OUT"
[ "$FAILURES" -eq 0 ]
