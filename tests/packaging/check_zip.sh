#!/usr/bin/env bash
# The release zip of one architecture: exactly the deliverables, in a folder
# named like the zip, with the installer of the same name beside it; the two
# modules stripped, built for that architecture and linked statically (no
# DLL of the compiler's runtime), the editor not linked to the library; the
# readme in Windows line breaks, naming the version.
#
#   check_zip.sh <dist folder> <i686|x86_64> <objdump of the toolchain> <output folder>
set -uo pipefail

DIST=$1
ARCH=$2
OBJDUMP=$3
OUT=$4

FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
ok() { echo "ok: $*"; }

shopt -s nullglob
zips=("$DIST"/Vorkam-*-"$ARCH".zip)
if [ ${#zips[@]} -ne 1 ]; then
    echo "FAIL: expected one $ARCH zip in $DIST, found ${#zips[@]}"
    exit 1
fi
ZIP=${zips[0]}
NAME=$(basename "$ZIP" .zip)
VERSION=${NAME#Vorkam-}
VERSION=${VERSION%-"$ARCH"}
[[ $VERSION =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] && ok "zip name $NAME" || fail "no version in the zip name $NAME"
[ -f "$DIST/$NAME-setup.exe" ] && ok "installer $NAME-setup.exe beside it" || fail "no $NAME-setup.exe beside the zip"

expected=$(printf "$NAME/%s\n" README.txt VkDiag.dll VkDiag.h Vorkam.chm Vorkam.exe gpl-3.0-standalone.html \
                                libVkDiag.dll.a samplehost.c vkdiag.chm | sort)
actual=$(unzip -Z1 "$ZIP" | sort)
if [ "$actual" = "$expected" ]; then
    ok "the zip holds exactly the deliverables"
else
    fail "the zip's file list differs from the deliverables:"
    diff <(echo "$expected") <(echo "$actual") | sed -n 's/^[<>]/  &/p'
fi

rm -rf "$OUT"
mkdir -p "$OUT"
unzip -q -d "$OUT" "$ZIP"
case $ARCH in
    x86_64) format=pei-x86-64 ;;
    *) format=pei-i386 ;;
esac
for module in Vorkam.exe VkDiag.dll; do
    file=$OUT/$NAME/$module
    [ -f "$file" ] || continue
    "$OBJDUMP" -f "$file" | grep -q "file format $format" && ok "$module is $format" || fail "$module is not $format"
    if "$OBJDUMP" -t "$file" | grep -q '^no symbols' && ! "$OBJDUMP" -h "$file" | grep -q '\.debug'; then
        ok "$module is stripped"
    else
        fail "$module has symbols or debug sections"
    fi
    dlls=$("$OBJDUMP" -p "$file" | awk '/DLL Name:/ { print $3 }' | tr '\n' ' ')
    if echo "$dlls" | grep -qiE 'libstdc|libgcc|winpthread|msvcp|vcruntime|VkDiag|Mapi32'; then
        fail "$module loads a runtime or deliverable DLL at start: $dlls"
    else
        ok "$module needs only system DLLs: $dlls"
    fi
done
readme=$OUT/$NAME/README.txt
if [ -f "$readme" ]; then
    head -n 1 "$readme" | grep -q "^Vorkam $VERSION and VkDiag " && ok "the readme names version $VERSION" ||
        fail "the readme's first line does not name Vorkam $VERSION"
    [ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] && ok "the readme has CR LF line breaks" ||
        fail "the readme has lines without CR LF"
fi

if [ $FAILURES -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
