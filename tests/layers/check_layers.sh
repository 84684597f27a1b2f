#!/usr/bin/env bash
# Reads every #include "..." of the editor's sources and fails, naming file
# and line, when one runs against the layers: a folder includes only itself
# and the folders below it (codec < base < editing < document < recovery <
# printing < shell).
#   check_layers.sh EDITOR_DIR
# Editor headers are written "<folder>/<name>.h" from editor/ ("resources/..."
# may be included by every folder). One header is included by its bare name,
# as a library header on the include path: resource.h (resources/).
set -u
dir=${1:?usage: check_layers.sh EDITOR_DIR}
[ -d "$dir" ] || { echo "no folder $dir"; exit 2; }
cd "$dir" || exit 2

files=$(find . -type f \( -name '*.h' -o -name '*.c' -o -name '*.cpp' -o -name '*.rc' \) | sed 's|^\./||' | sort)
[ -n "$files" ] || { echo "no sources under $dir"; exit 2; }

awk '
BEGIN {
    n = split("codec base editing document recovery printing shell", order, " ")
    for (i = 1; i <= n; ++i) rank[order[i]] = i
    layers = "codec < base < editing < document < recovery < printing < shell"
    faults = 0
    includes = 0
}
FNR == 1 {
    split(FILENAME, part, "/")
    folder = part[1]
    if (FILENAME !~ /\//) {
        ownRank = -1; ownName = "editor/"
    } else if (folder == "resources") {
        ownRank = 0; ownName = "resources/"
    } else if (folder in rank) {
        ownRank = rank[folder]; ownName = folder "/"
    } else {
        printf "editor/%s: folder %s/ is not one of the layers (%s)\n", FILENAME, folder, layers
        ++faults
        ownRank = 0; ownName = folder "/"
    }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    ++includes
    line = $0
    sub(/^[^"]*"/, "", line)
    sub(/".*$/, "", line)
    where = sprintf("editor/%s:%d", FILENAME, FNR)
    if (line ~ /(^|\/)\.\.(\/|$)/ || line ~ /^\//) {
        printf "%s: #include \"%s\" reaches out of its folder by a path; write \"<folder>/<name>.h\"\n", where, line
        ++faults
    } else if (line !~ /\//) {
        if (line != "resource.h") {
            printf "%s: #include \"%s\" names no folder; write \"<folder>/%s\"\n", where, line, line
            ++faults
        }
    } else {
        target = line
        sub(/\/.*$/, "", target)
        if (target == "resources") {
            # included by every folder
        } else if (!(target in rank)) {
            printf "%s: #include \"%s\": %s/ is not one of the layers (%s)\n", where, line, target, layers
            ++faults
        } else if (rank[target] > ownRank) {
            printf "%s: #include \"%s\" runs upward: %s may include only folders below it (%s)\n", where, line, ownName, layers
            ++faults
        }
    }
}
END {
    if (faults) {
        printf "%d include(s) against the layers\n", faults
        exit 1
    }
    printf "%d includes read, all one way (%s)\n", includes, layers
}
' $files
