#!/bin/sh
# Run by cups-pdf after each PDF it writes (its PostProcessing command, set
# up by vorkam.sh): puts the PDF's text beside it as NAME.txt, with a form
# feed after each page, so that the print tests under Wine can read what was
# printed. The text file appears whole or not at all.
pdf=$1
case "$pdf" in *.pdf) ;; *) exit 0 ;; esac
txt=${pdf%.pdf}.txt
pdftotext -layout -enc UTF-8 "$pdf" "$txt.part" && chmod 644 "$txt.part" && mv -f "$txt.part" "$txt"
