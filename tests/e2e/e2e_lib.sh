# What the end-to-end scripts share, sourced by each after it has set BIN
# (the folder of Vorkam.exe and the probe), OUT (its output folder) and,
# where it is not vkprobe.exe, PROBE (the probe's file name):
# the checks' tally, the running editor and its end, the probe, keys,
# windows and screenshots. DISPLAY and WINEPREFIX come from the environment
# (vorkam.sh test). A script that has more to undo at its end defines
# on_exit; it runs after the editor has been ended.
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}

FAILURES=0
EDITOR_PID=
WIN=
KEY_PAUSE=${KEY_PAUSE:-0.2} # seconds after each key of key()

fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
ok() { echo "ok: $*"; }

e2e_cleanup() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null
    fi
    if declare -F on_exit >/dev/null; then on_exit; fi
}
trap e2e_cleanup EXIT

# The editor's settings, gone: a fresh start, or nothing left behind.
reset_settings() { wine reg delete 'HKCU\SOFTWARE\Tavo' /f >/dev/null 2>&1; }

winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
# Recovery copies of the editors a script starts go to a folder of its own,
# so one that a script has to kill never shows up in another's start.
export VORKAM_RECOVERY_DIR
VORKAM_RECOVERY_DIR=$(winpath "$OUT/recovery")
probe() { (cd "$BIN" && wine "${PROBE:-vkprobe.exe}" "$@" 2>/dev/null) | tr -d '\r'; }
key() { xdotool key --delay 80 "$@"; sleep "$KEY_PAUSE"; }

# Waits until the probe with these arguments prints the expected text
# (events arrive asynchronously), then reports a mismatch once.
expect_probe() { # expected description probe-arguments...
    local want=$1 description=$2 got=
    shift 2
    for _ in $(seq 1 50); do
        got=$(probe "$@")
        [ "$got" = "$want" ] && { ok "$description"; return 0; }
        sleep 0.1
    done
    fail "$description: $* is [$got], expected [$want]"
    return 1
}
expect() { expect_probe "$2" "$3" "$1"; } # what expected description

# Prints the id of the first window that xdotool search finds with these
# arguments once there is one; fails after the seconds given. A search that
# meets a window while it is destroyed fails at once (BadWindow), so it is
# made again rather than waited on with --sync.
find_window() { # seconds search-arguments...
    local deadline=$((SECONDS + $1)) id
    shift
    while :; do
        id=$(xdotool search --limit 1 "$@" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Prints the id of a top-level window titled exactly so (a pattern) once
# there is one; fails after the seconds given (default 20).
wait_window() { find_window "${2:-20}" --name "^$1\$"; }

# Whether the window is on the screen (mapped and viewable).
is_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# Presses the key in the dialog with this title once it is on the screen
# and waits for the dialog to close. A window can carry its title before it
# is shown and takes keys, so a key pressed then is lost: while the dialog
# is still shown 5 s after the key, the key is pressed again (at most three
# times). Prints the dialog's id; fails when it never showed or never closed,
# listing the windows on the screen then.
press_in_dialog() { # title key [seconds to wait for it]
    local id tries
    if ! id=$(find_window "${3:-20}" --onlyvisible --name "^$1\$"); then
        echo "no dialog '$1' on the screen; shown: $(shown_windows)" >&2
        return 1
    fi
    for tries in 1 2 3; do
        xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null
        sleep 0.3
        xdotool key "$2"
        for _ in $(seq 1 50); do
            is_shown "$id" || { echo "$id"; return 0; }
            sleep 0.1
        done
        echo "dialog '$1' still shown after $2 (try $tries)" >&2
    done
    echo "dialog '$1' never closed; shown: $(shown_windows)" >&2
    return 1
}

# The titles of the windows on the screen, for a failure's message.
shown_windows() { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'; }

# Waits until no top-level window has the title (at most 5 s); fails if one
# still has it.
wait_gone() { # title
    for _ in $(seq 1 50); do
        [ -z "$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)" ] && return 0
        sleep 0.1
    done
    return 1
}

expect_gone() { # title description
    if wait_gone "$1"; then ok "$2"; else fail "$2: a window titled '$1' is open"; fi
}

# Waits for the window and gives it the keyboard focus. With a description
# it reports the result; without, it prints the window's id.
focus_window() { # title [description]
    local id
    if ! id=$(wait_window "$1"); then
        [ $# -lt 2 ] || fail "$2: no window titled '$1'"
        return 1
    fi
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
    if [ $# -ge 2 ]; then ok "$2"; else echo "$id"; fi
}

# Starts Vorkam.exe in BIN with the arguments given.
start_editor() { # [argument...]
    (cd "$BIN" && exec wine Vorkam.exe "$@") &
    EDITOR_PID=$!
}

# Waits for the editor's main window with this title and focuses it (WIN);
# without one the script cannot go on.
editor_window() { # title
    WIN=$(wait_window "$1" 30) || { fail "no window titled '$1'"; exit 1; }
    xdotool windowfocus --sync "$WIN"
    sleep 0.3
}

# Waits for the editor to end (at most 10 s) and checks its exit code.
expect_exit() { # [description]
    local rc what=${1:+$1: }
    for _ in $(seq 1 100); do
        kill -0 "$EDITOR_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$EDITOR_PID" 2>/dev/null; then
        fail "${what}the editor is still running"
        return 1
    fi
    wait "$EDITOR_PID"
    rc=$?
    EDITOR_PID=
    [ "$rc" -eq 0 ] && ok "${what}exit code 0" || fail "${what}exit code $rc"
}

# Alt+F4 on the main window; a question about unsaved text is answered No.
close_editor() {
    [ -z "$WIN" ] || xdotool windowfocus "$WIN" 2>/dev/null
    key alt+F4
    local prompt
    for _ in $(seq 1 30); do
        kill -0 "$EDITOR_PID" 2>/dev/null || break
        prompt=$(xdotool search --name '^Vorkam$' 2>/dev/null | head -n 1)
        if [ -n "$prompt" ]; then
            xdotool windowfocus "$prompt" 2>/dev/null
            key n
        fi
        sleep 0.2
    done
    expect_exit
}

# A screenshot of the screen, or of the part that import's options name,
# kept in OUT for a person to look at.
shot() { # name [import options...]
    local file=$OUT/$1.png
    shift
    import -window root "$@" "$file" && echo "screenshot: $file"
}

# The end of a script: its exit code says whether every check passed.
finish() {
    [ "$FAILURES" -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
    echo "all checks passed"
}
