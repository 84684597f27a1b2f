#!/usr/bin/env bash
# The layering check on small trees of its own: each case plants one include
# in a tree that is otherwise right and tells whether the check must pass or
# fail; a failure must name the planted file and line.
#   check_layers_test.sh CHECKER WORK_DIR
set -u
checker=${1:?usage: check_layers_test.sh CHECKER WORK_DIR}
work=${2:?usage: check_layers_test.sh CHECKER WORK_DIR}

# file | include | expected
cases='
base/settings.cpp|base/base.h|pass
editing/edit_control.cpp|base/base.h|pass
document/load_save.cpp|editing/editing.h|pass
printing/print.cpp|document/document.h|pass
recovery/recovery.cpp|document/document.h|pass
printing/print.cpp|recovery/recovery.h|pass
shell/main_window.cpp|recovery/recovery.h|pass
shell/main.cpp|printing/printing.h|pass
base/status_bar.cpp|resources/resource.h|pass
base/base.h|codec/textcodec.h|pass
codec/textcodec.cpp|codec/textcodec.h|pass
resources/vorkam.rc|resource.h|pass
base/base.h|shell/shell.h|fail
editing/edit_control.cpp|document/document.h|fail
document/document.h|printing/printing.h|fail
document/load_save.cpp|recovery/recovery.h|fail
recovery/recovery.cpp|printing/printing.h|fail
recovery/recovery_prompt.cpp|shell/shell.h|fail
printing/print.cpp|shell/shell.h|fail
base/status_bar.cpp|editing/editing.h|fail
codec/textcodec.cpp|base/base.h|fail
codec/textcodec.h|document/document.h|fail
base/base.h|textcodec.h|fail
resources/vorkam.rc|base/base.h|fail
editing/edit_control.cpp|document.h|fail
editing/edit_control.cpp|../shell/shell.h|fail
shell/main.cpp|toolbar/toolbar.h|fail
'

failures=0
while IFS='|' read -r file include expected; do
    [ -n "$file" ] || continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree"/{codec,base,editing,document,recovery,printing,shell,resources}
    # A right tree: each folder's header includes the one below it.
    printf '#pragma once\n#include "codec/textcodec.h"\n' >"$tree/base/base.h"
    printf '#pragma once\n#include "base/base.h"\n' >"$tree/editing/editing.h"
    printf '#pragma once\n#include "editing/editing.h"\n' >"$tree/document/document.h"
    printf '#pragma once\n#include "document/document.h"\n' >"$tree/recovery/recovery.h"
    printf '#pragma once\n#include "recovery/recovery.h"\n' >"$tree/printing/printing.h"
    printf '#pragma once\n#include "printing/printing.h"\n#include "resource.h"\n' >"$tree/shell/shell.h"
    printf '#pragma once\n' >"$tree/codec/textcodec.h"
    printf '#pragma once\n' >"$tree/resources/resource.h"
    # The planted include on line 3, after two lines of the file's own.
    mkdir -p "$(dirname "$tree/$file")"
    printf '// %s\n\n#include "%s"\n' "$file" "$include" >>"$tree/$file"
    line=$(grep -c '' "$tree/$file")
    output=$(bash "$checker" "$tree" 2>&1)
    rc=$?
    if [ "$expected" = pass ] && [ $rc -ne 0 ]; then
        printf 'FAIL: %s including "%s" should pass; the check said:\n%s\n' "$file" "$include" "$output"
        failures=$((failures + 1))
    elif [ "$expected" = fail ] && { [ $rc -ne 1 ] || ! grep -q "^editor/$file:$line: #include \"$include\"" <<<"$output"; }; then
        printf 'FAIL: %s including "%s" should fail naming editor/%s:%s; the check said (rc %s):\n%s\n' \
            "$file" "$include" "$file" "$line" "$rc" "$output"
        failures=$((failures + 1))
    fi
done <<<"$cases"
rm -rf "$work/tree"
[ $failures -eq 0 ] || exit 1
echo "every case as expected"
