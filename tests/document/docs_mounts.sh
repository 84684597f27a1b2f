#!/usr/bin/env bash
# Sets up (and takes down) the folders that the save fault tests write into:
#   full/      a tmpfs of 256 KiB holding old.txt, nearly filled; inside it
#              nonew/ (immutable) with old.txt, and long.../ with o.txt, a
#              folder whose path leaves no room for a temporary file's name
#   readonly/  a read-only bind mount of a folder holding old.txt
#   nonew/     a folder that takes no new file (immutable) holding old.txt
# Mounting needs root; a folder that cannot be set up gets a <folder>.skip
# file saying why, and its test skips with that text.
#
#   docs_mounts.sh setup|cleanup FOLDER
set -u
action=$1
root=${2:?usage: docs_mounts.sh setup|cleanup FOLDER}

cleanup() {
    chattr -i "$root/nonew" "$root/full/nonew" 2>/dev/null
    for m in "$root/readonly" "$root/full"; do
        if mountpoint -q "$m" 2>/dev/null; then
            umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
        fi
    done
    rm -rf "$root"
}

# Marks one folder as not available, with the reason the tests print.
skip() { # folder reason
    echo "$2" >"$root/$1.skip"
    echo "docs_mounts: $1: $2"
}

old_text() { printf 'old text, line 1\r\nold text, line 2\r\n'; }

# A folder under full/ whose Windows path (Z: and the host path) is 250
# characters long with its closing backslash: a file name of up to 9
# characters still fits MAX_PATH, the editor's temporary name (15) does not.
long_folder() {
    local left=$((250 - 2 - ${#root} - 6 - 1 - 4)) path="$root/full/long"
    [ "$left" -ge 1 ] || return 1
    # Parts of at most 200 characters (a file system takes 255).
    while [ "$left" -gt 200 ]; do
        path="$path$(printf 'g%.0s' $(seq 199))/"
        left=$((left - 200))
    done
    echo "$path$(printf 'g%.0s' $(seq "$left"))"
}

setup() {
    cleanup
    mkdir -p "$root/full" "$root/readonly" "$root/readonly.src" "$root/nonew"
    if [ "$(id -u)" -ne 0 ]; then
        for f in full readonly nonew; do skip $f "not root: cannot set up the fault folders"; done
        return 0
    fi
    if mount -t tmpfs -o size=256k,mode=0777 vkdocsfull "$root/full" 2>/dev/null; then
        old_text >"$root/full/old.txt"
        mkdir "$root/full/nonew"
        old_text >"$root/full/nonew/old.txt"
        chattr +i "$root/full/nonew" 2>/dev/null || skip full.nonew "this file system cannot make a folder immutable"
        if ! long=$(long_folder); then
            skip full.long "the build folder's path is too long for the long folder"
        elif ! { mkdir -p "$long" && old_text >"$long/o.txt"; }; then
            skip full.long "cannot make the long folder"
        fi
        # Leave about 16 KiB free: the tests' texts need more.
        dd if=/dev/zero of="$root/full/filler" bs=1k count=228 2>/dev/null
    else
        skip full "mounting a tmpfs is not allowed here"
    fi
    old_text >"$root/readonly.src/old.txt"
    if ! mount --bind "$root/readonly.src" "$root/readonly" 2>/dev/null; then
        skip readonly "bind mounts are not allowed here"
    elif ! mount -o remount,bind,ro "$root/readonly" 2>/dev/null; then
        skip readonly "read-only remounts are not allowed here"
    fi
    old_text >"$root/nonew/old.txt"
    chattr +i "$root/nonew" 2>/dev/null || skip nonew "this file system cannot make a folder immutable"
    echo "docs_mounts: set up in $root"
}

case $action in
    setup) setup ;;
    cleanup) cleanup ;;
    *) echo "usage: $0 setup|cleanup FOLDER" >&2; exit 2 ;;
esac
