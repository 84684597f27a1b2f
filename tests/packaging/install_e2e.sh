#!/usr/bin/env bash
# End to end: a user runs the release installer of this build silently (/S,
# /D= a folder of the test), opens a text file with the installed Vorkam.exe
# through its "Open with" entry, and runs the uninstaller silently, which
# removes everything the installer put in place and keeps the editor's
# settings. The first round starts without a .txt key of the user's own,
# which must be gone again afterwards; the second starts with another
# program in the user's .txt Open with list, which must stay, and
# uninstalls with /REMOVESETTINGS, which removes the settings too. Then,
# with the installed editor running, a silent uninstall and a silent
# reinstall into its folder must fail and leave the install whole; and of
# two installs in two folders, uninstalling the first must leave the
# registration that the second made. Last, a file that another program
# holds must fail the reinstall and the uninstall (and the uninstall must
# keep the uninstaller and the registration, to be run again); a reinstall
# that fails on a file it cannot write must leave the earlier install whole,
# and a first install that fails so must take away what it had put in the
# folder.
#
#   install_e2e.sh <dist folder> <folder of vkprobe.exe and vkpkgprobe.exe>
#                  <wine loader of the build> <output folder>
#
# DISPLAY and WINEPREFIX come from the environment (vorkam.sh test).
set -uo pipefail

DIST=$1
BIN=$2
WINE=$3
OUT=$4
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}
# Shortcuts and associations stay inside the prefix: no menu entries or
# MIME types written to the Unix desktop.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"

FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
ok() { echo "ok: $*"; }
check() { # description command...
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

windows_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

# Wine now and then fails to start a program at all; each probe prints an
# answer, so one that printed nothing is asked again.
retried() { # command...
    local out
    for _ in 1 2 3; do
        out=$("$@")
        [ -n "$out" ] && break
        sleep 0.2
    done
    printf '%s' "$out"
}
pkgprobe() { (cd "$BIN" && "$WINE" vkpkgprobe.exe "$@" 2>&1) | tr -d '\r'; }
probe() { (cd "$BIN" && "$WINE" vkprobe.exe "$@" 2>/dev/null) | tr -d '\r'; }

reg_value() { retried pkgprobe value "$1" "$2"; } # key name ("" for the default)
key_present() { [ "$(retried pkgprobe key "$1")" = present ]; }
key_absent() { [ "$(retried pkgprobe key "$1")" = absent ]; }
reg_delete() { [ "$(retried pkgprobe delete "$1")" = deleted ] || echo "warning: could not delete $1"; }

CLASSES='HKCU\Software\Classes'
APPLICATION_KEY="$CLASSES\\Applications\\Vorkam.exe"
OPEN_WITH_KEY="$CLASSES\\.txt\\OpenWithList\\Vorkam.exe"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorkam'
SETTINGS_KEY='HKCU\SOFTWARE\Tavo\Vorkam\1.0'

shopt -s nullglob
setups=("$DIST"/Vorkam-*-setup.exe)
if [ ${#setups[@]} -ne 1 ]; then
    echo "FAIL: expected one installer in $DIST, found ${#setups[@]}"
    exit 1
fi
SETUP=${setups[0]}
VERSION=$(basename "$SETUP")
VERSION=${VERSION#Vorkam-}
VERSION=${VERSION%%-*}

TARGET=$OUT/installed/Vorkam
WIN_TARGET=$(windows_path "$TARGET")
START_MENU=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs)
INSTALLED=(README.txt Uninstall.exe Uninstall-core.exe VkDiag.dll VkDiag.h Vorkam.chm Vorkam.exe gpl-3.0-standalone.html
           libVkDiag.dll.a vkdiag.chm)

# A clean start: nothing of an earlier run in the folder or the registry,
# and no .txt key in the user's classes (the prefix's own is in HKLM).
rm -rf "$OUT"
mkdir -p "$OUT"
for key in "$APPLICATION_KEY" "$CLASSES\\.txt" "$UNINSTALL_KEY" 'HKCU\SOFTWARE\Tavo\Vorkam'; do reg_delete "$key"; done
[ -n "$START_MENU" ] && rm -rf "$START_MENU/Vorkam"

install() {
    "$WINE" "$SETUP" /S "/D=$WIN_TARGET" </dev/null >/dev/null 2>&1
    local rc=$?
    [ $rc -eq 0 ] || fail "the installer exited with $rc"
}

# The uninstaller copies itself away and returns at once; the copy removes
# the folder. Waits until it has, and until Add/Remove Programs no longer
# names that folder.
uninstall_from() { # folder [extra options...]
    local folder=$1
    shift
    if [ ! -f "$folder/Uninstall.exe" ]; then
        fail "no Uninstall.exe in $folder"
        return
    fi
    "$WINE" "$folder/Uninstall.exe" /S "$@" </dev/null >/dev/null 2>&1
    for _ in $(seq 1 200); do
        [ ! -e "$folder" ] &&
            [ "$(reg_value "$UNINSTALL_KEY" InstallLocation)" != "$(windows_path "$folder")" ] && return 0
        sleep 0.1
    done
}
uninstall() { uninstall_from "$TARGET" "$@"; }

# --- install
install
START_MENU=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs)
installed=$(cd "$TARGET" 2>/dev/null && ls -A | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${INSTALLED[@]}" | sort | tr '\n' ' ')
check "the folder holds the deliverables and the uninstaller [$installed]" [ "$installed" = "$expected" ]
check "a Start-menu entry" [ -f "$START_MENU/Vorkam/Vorkam.lnk" ]
check "Open with names the installed editor" \
    [ "$(reg_value "$APPLICATION_KEY\\shell\\open\\command" "")" = "\"$WIN_TARGET\\Vorkam.exe\" \"%1\"" ]
check "Vorkam.exe is in the .txt Open with list" key_present "$OPEN_WITH_KEY"
check "Add/Remove Programs has the uninstaller" \
    [ "$(reg_value "$UNINSTALL_KEY" UninstallString)" = "\"$WIN_TARGET\\Uninstall.exe\"" ]
check_version() { # description version
    check "$1 has version $VERSION, as the installer's name says [$2]" [ "$2" = "$VERSION" ]
}
check_version "Add/Remove Programs" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)"
check_version "the installed Vorkam.exe" "$(retried pkgprobe version "$WIN_TARGET\\Vorkam.exe")"
check_version "the installer itself" "$(retried pkgprobe version "$(windows_path "$SETUP")")"
check "README.txt names Vorkam's version" grep -q "^Vorkam $VERSION and VkDiag" "$TARGET/README.txt"
check "README.txt names VkDiag's version" \
    grep -q "VkDiag $(retried pkgprobe version "$WIN_TARGET\\VkDiag.dll") " "$TARGET/README.txt"

# --- the installed editor opens a file through Open with
FILE="$OUT/opened with Vorkam.txt"
printf 'Opened from Open with\r\nsecond line\r\n' >"$FILE"
pkgprobe openwith "$(windows_path "$FILE")" >"$OUT/openwith.log" &
OPENER=$!
WIN=$(timeout 30 xdotool search --sync --name '^opened with Vorkam(\.txt)? - Vorkam$' 2>/dev/null | head -n 1)
if [ -n "$WIN" ]; then
    ok "the installed editor shows the file's name in its title"
    check "the installed editor holds the file's text" \
        [ "$(retried probe edit)" = 'Opened from Open with\r\nsecond line\r\n' ]
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool key --delay 80 alt+F4
else
    fail "no editor window for the opened file"
fi
if wait "$OPENER"; then ok "the editor ended with 0"; else fail "the editor ended with $? ($(cat "$OUT/openwith.log"))"; fi
check "the editor wrote its settings" key_present "$SETTINGS_KEY"

# --- uninstall, settings kept
uninstall
check "the uninstaller removed the folder" [ ! -e "$TARGET" ]
check "the uninstaller removed the Start-menu entry" [ ! -e "$START_MENU/Vorkam" ]
for key in "$APPLICATION_KEY" "$OPEN_WITH_KEY" "$UNINSTALL_KEY"; do
    check "the uninstaller removed $key" key_absent "$key"
done
check "the uninstaller removed the .txt key it had made" key_absent "$CLASSES\\.txt"
check "the editor's settings stay" key_present "$SETTINGS_KEY"

# --- again, beside another program's Open with entry, and uninstall with /REMOVESETTINGS
OTHER_KEY="$CLASSES\\.txt\\OpenWithList\\other.exe"
[ "$(retried pkgprobe create "$OTHER_KEY")" = created ] || fail "could not create $OTHER_KEY"
install
check "installed again" [ -f "$TARGET/Vorkam.exe" ]
uninstall /REMOVESETTINGS
check "the second uninstall removed the folder" [ ! -e "$TARGET" ]
check "another program's Open with entry stays" key_present "$OTHER_KEY"
check "the second uninstall removed Vorkam's Open with entry" key_absent "$OPEN_WITH_KEY"
reg_delete "$CLASSES\\.txt"
check "/REMOVESETTINGS removed the settings" key_absent 'HKCU\SOFTWARE\Tavo\Vorkam'

# --- the installed editor running: neither a silent uninstall nor a silent
# reinstall may touch its folder
install
# The folder (each file's size, change time and bytes) and the registration.
snapshot() {
    (cd "$TARGET" && find . -type f -printf '%P %s %C@\n' | sort && md5sum -- * | sort)
    echo "uninstall: $(reg_value "$UNINSTALL_KEY" UninstallString)"
    echo "open with: $(reg_value "$APPLICATION_KEY\\shell\\open\\command" "")"
    key_present "$OPEN_WITH_KEY" && echo "in the .txt Open with list"
    [ -f "$START_MENU/Vorkam/Vorkam.lnk" ] && echo "in the Start menu"
}
(cd "$TARGET" && exec "$WINE" "$TARGET/Vorkam.exe" </dev/null >/dev/null 2>&1) &
EDITOR=$!
WIN=$(timeout 30 xdotool search --sync --name '^Untitled - Vorkam$' 2>/dev/null | head -n 1)
if [ -n "$WIN" ]; then
    before=$(snapshot)
    # In place (_?=), the uninstaller's exit code is its result; run
    # plainly it only starts a copy of itself and says 0.
    "$WINE" "$TARGET/Uninstall.exe" /S "_?=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "a silent uninstall while the editor runs fails [exit code $rc]" [ $rc -ne 0 ]
    after=$(snapshot)
    check "the refused uninstall leaves the install whole" [ "$after" = "$before" ]
    [ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after")
    # Run plainly, the first stage refuses before it hands over.
    "$WINE" "$TARGET/Uninstall.exe" /S </dev/null >/dev/null 2>&1
    rc=$?
    check "a plain silent uninstall while the editor runs returns 3 [$rc]" [ $rc -eq 3 ]
    sleep 2 # time for a copy it might have handed over to
    after=$(snapshot)
    check "the refused plain uninstall leaves the install whole" [ "$after" = "$before" ]
    [ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after")
    "$WINE" "$SETUP" /S "/D=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "a silent reinstall while the editor runs fails [exit code $rc]" [ $rc -ne 0 ]
    after=$(snapshot)
    check "the refused reinstall leaves the install whole" [ "$after" = "$before" ]
    [ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after")
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool key --delay 80 alt+F4
else
    fail "the installed editor shows no window"
fi
if wait "$EDITOR"; then ok "the running editor ended with 0"; else fail "the running editor ended with $?"; fi
uninstall
check "once the editor is closed, the uninstaller removes the folder" [ ! -e "$TARGET" ]
check "... and its registration" key_absent "$UNINSTALL_KEY"

# --- two folders share one registration: the later install's stays when
# the earlier one is uninstalled, and its own uninstaller removes it
# No blank in it: /D= takes the rest of the command line, unquoted.
SECOND=$OUT/installed/Vorkam2
WIN_SECOND=$(windows_path "$SECOND")
install
"$WINE" "$SETUP" /S "/D=$WIN_SECOND" </dev/null >/dev/null 2>&1 || fail "the installer into a second folder exited with $?"
second_registered() { # description
    check "$1: Add/Remove Programs names the second folder" \
        [ "$(reg_value "$UNINSTALL_KEY" UninstallString)" = "\"$WIN_SECOND\\Uninstall.exe\"" ]
    check "$1: Open with names the second folder's editor" \
        [ "$(reg_value "$APPLICATION_KEY\\shell\\open\\command" "")" = "\"$WIN_SECOND\\Vorkam.exe\" \"%1\"" ]
    check "$1: Vorkam.exe is in the .txt Open with list" key_present "$OPEN_WITH_KEY"
    check "$1: the Start-menu entry is there" [ -f "$START_MENU/Vorkam/Vorkam.lnk" ]
}
second_registered "after both installs"
uninstall_from "$TARGET"
check "the first folder's uninstaller removed its folder" [ ! -e "$TARGET" ]
check "the second folder is untouched" [ -f "$SECOND/Vorkam.exe" -a -f "$SECOND/Uninstall.exe" ]
second_registered "after uninstalling the first"
uninstall_from "$SECOND"
check "the second folder's uninstaller removed its folder" [ ! -e "$SECOND" ]
for key in "$APPLICATION_KEY" "$OPEN_WITH_KEY" "$UNINSTALL_KEY"; do
    check "the second folder's uninstaller removed $key" key_absent "$key"
done
check "the second folder's uninstaller removed the Start-menu entry" [ ! -e "$START_MENU/Vorkam" ]

# Starts holding a file of the install ("hold" shares nothing, so it cannot
# even be copied; "hold-readable" lets it be copied but not written), until
# release_file. A holder that ended without holding (Wine now and then fails
# to start a program) is started again.
hold_file() { # mode windows-path
    touch "$FLAG"
    for _ in 1 2 3; do
        rm -f "$OUT/hold.log"
        # Straight to the file, which the loop below reads while it runs (a
        # pipe through tr would keep the line until the end).
        (cd "$BIN" && exec "$WINE" vkpkgprobe.exe "$1" "$2" "$(windows_path "$FLAG")" >"$OUT/hold.log" 2>&1) &
        HOLDER=$!
        for _ in $(seq 1 300); do
            grep -qs holding "$OUT/hold.log" && return 0
            kill -0 "$HOLDER" 2>/dev/null || break
            sleep 0.1
        done
        grep -qs . "$OUT/hold.log" && break # it started and said why not
        kill "$HOLDER" 2>/dev/null
        wait "$HOLDER" 2>/dev/null
    done
    fail "could not hold $2 ($(cat "$OUT/hold.log"))"
    return 1
}
release_file() { rm -f "$FLAG"; wait "$HOLDER"; }
FLAG=$OUT/hold.flag
# The folder's files by their bytes, and the registration.
contents() {
    (cd "$1" && md5sum -- * | sort)
    echo "uninstall: $(reg_value "$UNINSTALL_KEY" UninstallString)"
    echo "open with: $(reg_value "$APPLICATION_KEY\\shell\\open\\command" "")"
    [ -f "$START_MENU/Vorkam/Vorkam.lnk" ] && echo "in the Start menu"
}

# --- an earlier install that a reinstall cannot replace whole: the files
# that were replaced before the one that could not be written are put back
install
# What a different earlier version would have: files of other bytes.
echo "an earlier version" >>"$TARGET/VkDiag.h"
echo "<!-- an earlier version -->" >>"$TARGET/gpl-3.0-standalone.html"
before=$(contents "$TARGET")
if hold_file hold-readable "$WIN_TARGET\\README.txt"; then
    "$WINE" "$SETUP" /S "/D=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "a reinstall that cannot write README.txt fails with exit code 2 [$rc]" [ $rc -eq 2 ]
    after=$(contents "$TARGET")
    check "the failed reinstall leaves the earlier install whole" [ "$after" = "$before" ]
    [ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after")
    release_file
fi
uninstall
check "the earlier install uninstalls" [ ! -e "$TARGET" ]

# --- a first install that fails: a file of the user's in the folder that
# it cannot write; what the installer had put there goes again
mkdir -p "$TARGET"
echo "the user's own notes" >"$TARGET/README.txt"
if hold_file hold-readable "$WIN_TARGET\\README.txt"; then
    "$WINE" "$SETUP" /S "/D=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "an install that cannot write README.txt fails with exit code 2 [$rc]" [ $rc -eq 2 ]
    left=$(cd "$TARGET" && ls -A | tr '\n' ' ')
    check "the failed install takes away what it put in the folder [$left]" [ "$left" = "README.txt " ]
    check "... leaves the user's file as it was" grep -qx "the user's own notes" "$TARGET/README.txt"
    check "... and registers nothing" key_absent "$UNINSTALL_KEY"
    check "... and makes no Start-menu entry" [ ! -e "$START_MENU/Vorkam/Vorkam.lnk" ]
    release_file
fi
rm -rf "$TARGET"

# --- a file held open by another program: the reinstall cannot replace it
# and the uninstall cannot remove it, and both say so
install
if hold_file hold "$WIN_TARGET\\README.txt"; then
    "$WINE" "$SETUP" /S "/D=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "a reinstall that cannot replace a held file fails [exit code $rc]" [ $rc -ne 0 ]
    "$WINE" "$TARGET/Uninstall.exe" /S "_?=$WIN_TARGET" </dev/null >/dev/null 2>&1
    rc=$?
    check "an uninstall that cannot remove a held file fails [exit code $rc]" [ $rc -ne 0 ]
    check "the failed uninstall keeps the uninstaller" [ -f "$TARGET/Uninstall.exe" ]
    check "the failed uninstall keeps the registration" \
        [ "$(reg_value "$UNINSTALL_KEY" UninstallString)" = "\"$WIN_TARGET\\Uninstall.exe\"" ]
    release_file
fi
uninstall
check "released, the file goes with the rest of the folder" [ ! -e "$TARGET" ]
check "... and the registration with it" key_absent "$UNINSTALL_KEY"

if [ $FAILURES -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
