#!/usr/bin/env bash
# End to end: unsaved text survives an editor that is killed. A user types,
# pauses, types a little more, and the editor's process is ended at once
# (TerminateProcess, no chance to clean up); the next start asks about the
# text and Restore brings back what was typed before the pause. Then two
# editors, each with changes, are killed; the next start asks twice (newest
# first, the other naming a file that has changed on disk since), the first
# restore goes into that window, the second into a new Vorkam of its own,
# whose plain Save writes the restored text. The user's real recovery folder
# in the prefix is used, and a normal exit leaves it empty.
#
#   recovery_e2e.sh <folder of Vorkam.exe and vkprobe.exe> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

BIN=$1
OUT=$2
mkdir -p "$OUT"
source "$(dirname "$0")/e2e_lib.sh"

# %LOCALAPPDATA%\Vorkam\Recovery of the prefix's user, not a test folder.
unset VORKAM_RECOVERY_DIR
REC="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Vorkam/Recovery"
rm -rf "$REC"
on_exit() { rm -rf "$REC"; }

copies() { find "$REC" -maxdepth 1 -name '*.vkr' 2>/dev/null | wc -l; }
files() { find "$REC" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
wait_copies() { # count seconds
    for _ in $(seq 1 $((10 * $2))); do
        [ "$(copies)" -eq "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Ends the editor window's process at once and waits for the shell's job.
kill_editor() { # title pid
    if probe kill "$1" >/dev/null; then ok "'$1' killed"; else fail "cannot kill '$1'"; fi
    wait "$2" 2>/dev/null
}

# Answers the recovery question with Alt and the button's access key.
answer_question() { # key description
    local id
    if ! id=$(wait_window 'Recover unsaved text' 30); then
        fail "$2: no recovery question"
        return 1
    fi
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
    ok "$2: the question is there"
    key "$1"
    wait_gone 'Recover unsaved text' || sleep 0.5
}

# Closes the editor window with the title, answering No to the save prompt.
close_window() { # title
    local id prompt
    id=$(wait_window "$1" 10) || { fail "no window '$1' to close"; return 1; }
    xdotool windowfocus --sync "$id" 2>/dev/null
    key alt+F4
    for _ in $(seq 1 30); do
        [ -z "$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)" ] && return 0
        prompt=$(xdotool search --name '^Vorkam$' 2>/dev/null | head -n 1)
        if [ -n "$prompt" ]; then
            xdotool windowfocus "$prompt" 2>/dev/null
            key n
        fi
        sleep 0.2
    done
    fail "'$1' did not close"
}

reset_settings

# --- one editor, killed within a second of its last keys -----------------
start_editor
FIRST=$EDITOR_PID
editor_window 'Untitled - Vorkam'
xdotool type --delay 30 "Kept before the pause."
if wait_copies 1 6; then ok "a recovery copy after a pause in the typing"; else fail "no recovery copy"; fi
sleep 0.5
xdotool type --delay 30 " lost"
kill_editor 'Untitled - Vorkam' "$FIRST"
EDITOR_PID=
[ "$(copies)" -eq 1 ] && ok "the killed editor's copy is left" || fail "copies after the kill: $(copies)"

start_editor
answer_question alt+r "start after the kill"
shot recovery_restored
editor_window 'Untitled - Vorkam'
expect edit "Kept before the pause." "Restore: the text typed before the pause"
expect modified 1 "the restored text is unsaved"
expect status0 "Modified" "message pane after the restore"
close_editor
[ "$(files)" -eq 0 ] && ok "a normal exit leaves the folder empty" || fail "left in the folder: $(ls "$REC")"

# --- two editors with changes, both killed --------------------------------
printf 'alpha' >"$OUT/alpha.txt"
start_editor "$(winpath "$OUT/alpha.txt")"
PID_A=$EDITOR_PID
editor_window 'alpha.txt - Vorkam'
key ctrl+End
xdotool type --delay 30 " one"
start_editor
PID_B=$EDITOR_PID
editor_window 'Untitled - Vorkam'
xdotool type --delay 30 "two"
if wait_copies 2 8; then ok "two editors keep two copies"; else fail "copies of two editors: $(copies)"; fi
kill_editor 'alpha.txt - Vorkam' "$PID_A"
kill_editor 'Untitled - Vorkam' "$PID_B"
EDITOR_PID=
# The file changes on disk before the next start.
printf 'changed on disk' >"$OUT/alpha.txt"

start_editor
answer_question alt+r "first question (the newest copy)"
if id=$(wait_window 'Recover unsaved text' 20); then
    change=$(probe item 'Recover unsaved text' 1103)
    case $change in
    *"has changed on disk"*) ok "the second question says the file has changed" ;;
    *) fail "the second question does not say the file changed: [$change]" ;;
    esac
    name=$(probe item 'Recover unsaved text' 1101)
    case $name in
    *alpha.txt) ok "the second question names alpha.txt" ;;
    *) fail "the second question names [$name]" ;;
    esac
    shot recovery_second_question
fi
answer_question alt+r "second question"
if wait_window 'alpha.txt - Vorkam' 30 >/dev/null; then
    ok "the second restore opens a Vorkam of its own"
else
    fail "no window 'alpha.txt - Vorkam'"
fi
expect_probe "2" "two editor windows" windows
expect_probe "two" "this window has the newest text" text 'Untitled - Vorkam'
expect_probe "alpha one" "the new window has the other text" text 'alpha.txt - Vorkam'
shot recovery_two_windows

# A plain Save in the new window writes the restored text over the change.
focus_window 'alpha.txt - Vorkam' "focus the restored file's window"
key ctrl+s
for _ in $(seq 1 30); do
    [ "$(cat "$OUT/alpha.txt")" = "alpha one" ] && break
    sleep 0.2
done
[ "$(cat "$OUT/alpha.txt")" = "alpha one" ] && ok "Save writes the restored text" ||
    fail "alpha.txt holds [$(cat "$OUT/alpha.txt")]"

close_window 'alpha.txt - Vorkam'
WIN=$(wait_window 'Untitled - Vorkam' 5)
close_editor
for _ in $(seq 1 30); do
    [ "$(files)" -eq 0 ] && break
    sleep 0.2
done
[ "$(files)" -eq 0 ] && ok "both normal exits leave the folder empty" || fail "left in the folder: $(ls "$REC")"

reset_settings
finish
