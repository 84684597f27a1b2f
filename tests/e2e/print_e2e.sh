#!/usr/bin/env bash
# End to end for printing: the shipped Vorkam.exe started with "/p file.txt"
# loads the file and opens the Print dialog, answered here with Enter (OK);
# the printout on the test printer holds the file's lines page by page, each
# page with the default header (the file's name) and footer (its number); the
# editor stays open with the file and ends with exit code 0 on Alt+F4.
# Before that, a close (WM_CLOSE, as End task sends) while a long document
# prints: the editor ends with exit code 0 and the job is thrown away, not
# printed half blank. Screenshots stay in the output folder.
#
#   print_e2e.sh <folder of Vorkam.exe> <output folder>
#
# DISPLAY, WINEPREFIX and VORKAM_PRINT_OUT (the test printer's folder of
# printouts, each PDF with its text beside it) come from vorkam.sh test.
set -uo pipefail

BIN=$1
OUT=$2
: "${VORKAM_PRINT_OUT:?VORKAM_PRINT_OUT is not set: no test printer}"
source "$(dirname "$0")/e2e_lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"

# Each page's lines without blanks around them, then a "--" line.
pages_of() { awk 'BEGIN { RS = "\f" } { n = split($0, l, "\n"); for (i = 1; i <= n; i++) { gsub(/^[ \t]+|[ \t\r]+$/, "", l[i]); if (l[i] != "") print l[i] } print "--" }' "$1"; }

# A long document, and a close while its "Printing..." window is up.
long_token=vke2elong$$x$RANDOM
long=$OUT/long.txt
for i in $(seq 1 3000); do printf '%s row %04d\r\n' "$long_token" "$i"; done >"$long"
start_editor /p "$(winpath "$long")"
if ! press_in_dialog Print Return 30 >/dev/null; then
    shot no-print-dialog-long
    fail "no Print dialog for the long document, or Enter did not close it"
else
    if wait_window Vorkam 30 >/dev/null; then
        ok "the long document prints"
        shot printing-long
        probe close
        expect_exit "closed while printing"
    else
        shot no-printing-window
        fail "no Printing window for the long document; shown: $(shown_windows)"
    fi
fi
[ -z "$EDITOR_PID" ] || { kill "$EDITOR_PID" 2>/dev/null; EDITOR_PID=; }

token=vke2e$$x$RANDOM
file=$OUT/printed.txt
lines=40
for i in $(seq 1 $lines); do printf '%s line %02d\r\n' "$token" "$i"; done >"$file"
# 25 rows a page on the test printer (A4, 20 mm margins, header and footer):
# two pages, each with the file's name above and its number below.
{
    echo printed.txt
    for i in $(seq 1 25); do printf '%s line %02d\n' "$token" "$i"; done
    echo "Page 1"
    echo --
    echo printed.txt
    for i in $(seq 26 $lines); do printf '%s line %02d\n' "$token" "$i"; done
    echo "Page 2"
    echo --
} >"$OUT/expected.txt"

winfile=$(winpath "$file")
start_editor /p "$winfile"

if ! find_window 30 --onlyvisible --name '^Print$' >/dev/null; then
    shot no-print-dialog
    fail "no Print dialog after Vorkam.exe /p"
elif sleep 0.5 && shot print-dialog && ! press_in_dialog Print Return >/dev/null; then
    fail "Enter did not close the Print dialog"
else
    ok "the Print dialog came up"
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
            ok "the printout holds the file's 40 lines, 25 on page 1 and 15 on page 2, with header and footer"
        else
            fail "the printout differs from the file:"
            diff "$OUT/expected.txt" "$OUT/printed-pages.txt" | head -20
        fi
        rm -f "$printout" "${printout%.txt}.pdf"
    fi
    # The queue prints in order: the long job, had it gone out, would be here.
    long_printout=$(grep -l -- "$long_token" "$VORKAM_PRINT_OUT"/*.txt 2>/dev/null | head -1)
    if [ -z "$long_printout" ]; then
        ok "the job closed while printing was thrown away"
    else
        pages_of "$long_printout" | grep -c -- "$long_token" >"$OUT/long-rows.txt"
        fail "the job closed while printing came out with $(cat "$OUT/long-rows.txt") of its 3000 rows"
        rm -f "$long_printout" "${long_printout%.txt}.pdf"
    fi
fi

# The editor stays open on the file after printing.
if focus_window 'printed.txt - Vorkam' >/dev/null; then
    ok "the editor stays open with the file"
    shot after-printing
    xdotool key alt+F4
else
    fail "no window 'printed.txt - Vorkam' after printing"
fi
expect_exit
finish
