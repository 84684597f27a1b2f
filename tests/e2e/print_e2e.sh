#!/usr/bin/env bash
# End to end for printing: the shipped Vorkam.exe started with "/p file.txt"
# loads the file and opens the Print dialog, answered here with Enter (OK);
# the printout on the test printer holds the file's lines page by page; the
# editor stays open with the file and ends with exit code 0 on Alt+F4.
# Screenshots stay in the output folder.
#
#   print_e2e.sh <folder of Vorkam.exe> <output folder>
#
# DISPLAY, WINEPREFIX and VORKAM_PRINT_OUT (the test printer's folder of
# printouts, each PDF with its text beside it) come from vorkam.sh test.
set -uo pipefail

BIN=$1
OUT=$2
: "${DISPLAY:?DISPLAY is not set}"
: "${WINEPREFIX:?WINEPREFIX is not set}"
: "${VORKAM_PRINT_OUT:?VORKAM_PRINT_OUT is not set: no test printer}"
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
shot() { import -window root "$OUT/$1.png" 2>/dev/null; }

# Each page's lines without blanks around them, then a "--" line.
pages_of() { awk 'BEGIN { RS = "\f" } { n = split($0, l, "\n"); for (i = 1; i <= n; i++) { gsub(/^[ \t]+|[ \t\r]+$/, "", l[i]); if (l[i] != "") print l[i] } print "--" }' "$1"; }

token=vke2e$$x$RANDOM
file=$OUT/printed.txt
lines=40 # 34 lines a page on the test printer: two pages
for i in $(seq 1 $lines); do printf '%s line %02d\r\n' "$token" "$i"; done >"$file"
{
    for i in $(seq 1 34); do printf '%s line %02d\n' "$token" "$i"; done
    echo --
    for i in $(seq 35 $lines); do printf '%s line %02d\n' "$token" "$i"; done
    echo --
} >"$OUT/expected.txt"

winfile=$(winpath "$file")
(cd "$BIN" && exec wine Vorkam.exe /p "$winfile" >/dev/null 2>&1 </dev/null) &
EDITOR_PID=$!

id=$(timeout 30 xdotool search --sync --limit 1 --name '^Print$' 2>/dev/null | head -1)
if [ -z "$id" ]; then
    shot no-print-dialog
    fail "no Print dialog after Vorkam.exe /p"
else
    ok "the Print dialog came up"
    sleep 0.5
    shot print-dialog
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
    xdotool key Return
    printout=
    for _ in $(seq 1 300); do
        printout=$(grep -l -- "$token" "$VORKAM_PRINT_OUT"/*.txt 2>/dev/null | head -1)
        [ -n "$printout" ] && break
        sleep 0.1
    done
    if [ -z "$printout" ]; then
        fail "no printout holds $token"
    else
        pages_of "$printout" >"$OUT/printed-pages.txt"
        if cmp -s "$OUT/expected.txt" "$OUT/printed-pages.txt"; then
            ok "the printout holds the file's 40 lines, 34 on page 1 and 6 on page 2"
        else
            fail "the printout differs from the file:"
            diff "$OUT/expected.txt" "$OUT/printed-pages.txt" | head -20
        fi
        rm -f "$printout" "${printout%.txt}.pdf"
    fi
fi

# The editor stays open on the file after printing.
main=$(timeout 20 xdotool search --sync --limit 1 --name '^printed.txt - Vorkam$' 2>/dev/null | head -1)
if [ -n "$main" ]; then
    ok "the editor stays open with the file"
    shot after-printing
    xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
    sleep 0.3
    xdotool key alt+F4
else
    fail "no window 'printed.txt - Vorkam' after printing"
fi
rc=
for _ in $(seq 1 100); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$EDITOR_PID" 2>/dev/null; then
    fail "the editor did not end on Alt+F4"
else
    wait "$EDITOR_PID"
    rc=$?
    EDITOR_PID=
    [ "$rc" = 0 ] && ok "exit code 0" || fail "exit code $rc"
fi

[ $FAILURES -eq 0 ] && echo "print end to end: all passed" || echo "print end to end: $FAILURES failed"
exit $((FAILURES > 0))
