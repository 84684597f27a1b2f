#!/usr/bin/env bash
# Vorkam's one entry point on a Debian machine.
#
#   ./vorkam.sh run [FILE]   install what is missing, build, start the editor
#   ./vorkam.sh test         install what is missing, build both architectures,
#                            run every test under Wine on a virtual display
#   ./vorkam.sh bench [ARGS] build and run the benchmarks (not part of test);
#                            VORKAM_BENCH=bench_codec runs only that one,
#                            VORKAM_BENCH_ARCH=x86_64 the 64-bit build's
#   ./vorkam.sh package      build and make the release zips and installers
#                            of both architectures in dist/
#   ./vorkam.sh build        install and build only
#
# VORKAM_BUILD picks another build folder, VORKAM_DISPLAY_FIRST the first X
# display number tried for Xvfb (parallel runs each take their own range).
# VORKAM_CTEST_ARGS adds arguments to test's ctest runs, such as
# "-R PrintJob" or "--repeat until-fail:3" to look for a flaky test.
# Everything Wine needs lives in build/: a throwaway prefix per architecture,
# never ~/.wine. Every process this script starts is stopped by its PID when
# the script ends, also on failure or Ctrl+C, and so is everything Wine
# started in the prefixes it used; nothing outside them is touched.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Absolute, so that the prefix paths exported to Wine are the ones looked for
# when the script ends.
BUILD=$(realpath -m "${VORKAM_BUILD:-$ROOT/build}")
BUILD32=$BUILD/i686
BUILD64=$BUILD/x86_64
PREFIX32=$BUILD/wineprefix
PREFIX64=$BUILD/wineprefix64
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages, by what needs them.
PACKAGES_BUILD=(cmake make g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
                binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 googletest fp-utils nsis)
PACKAGES_RUN=(wine wine32:i386 wine64 xvfb x11-utils x11-xserver-utils xdotool imagemagick fonts-wine fonts-liberation libchm-bin unzip)
# The print tests print for real (libcups2:i386 lets 32-bit Wine see printers).
PACKAGES_PRINT=(cups cups-bsd printer-driver-cups-pdf libcups2:i386 ghostscript poppler-utils)

log() { printf '[vorkam] %s\n' "$*" >&2; }
die() { printf '[vorkam] error: %s\n' "$*" >&2; exit 1; }

# ---------------------------------------------------------------- packages --

missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
            printf '%s\n' "$p"
        fi
    done
}

ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local cmd="dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        die "missing Debian packages: ${missing[*]}
  install them as root, then run this again:
    sudo sh -c '$cmd'"
    fi
    log "installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Another run on this machine may be installing at the same time: wait
    # for its lock instead of failing.
    apt-get -o DPkg::Lock::Timeout=600 update -q
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# ------------------------------------------------------------------- build --

configure_and_build() { # dir toolchain [extra cmake args...]
    local dir=$1 toolchain=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain" \
              -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$JOBS" "${BUILD_TARGETS[@]}"
}
BUILD_TARGETS=() # --target NAME to build less than everything

build32() { configure_and_build "$BUILD32" toolchain-i686-w64-mingw32.cmake "$@"; }

# Builds with the compiler's lines sent to a log under build/; they are shown
# only when the build fails.
quietly() { # log-name description build-function
    local build_log=$BUILD/$1
    mkdir -p "$BUILD"
    log "$2 (log: $build_log)"
    if ! "$3" >"$build_log" 2>&1; then
        cat "$build_log" >&2
        die "the build failed (log: $build_log)"
    fi
}
build32_quietly() { quietly build-i686.log "building 32-bit" build32; }
build64_quietly() { quietly build-x86_64.log "building 64-bit" build64; }
build64() { configure_and_build "$BUILD64" toolchain-x86_64-w64-mingw32.cmake "$@"; }

# ---------------------------------------------------------------- services --

PIDS=()
stop_services() {
    local i pid
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        pid=${PIDS[$i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        # Give each a moment, then make sure.
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    done
    PIDS=()
}
on_exit() {
    local rc=$?
    # Clean-up goes on past any failure and is not cut short by Ctrl+C.
    set +e
    trap "" INT TERM
    end_prefixes
    stop_services
    end_prefix_leftovers
    stop_cups
    exit $rc
}
trap on_exit EXIT
trap 'exit 130' INT TERM

# Starts Xvfb on the first free display from VORKAM_DISPLAY_FIRST on and
# exports DISPLAY. Another run may take the same number at the same moment:
# the display is ours only when the X lock file names our Xvfb; otherwise the
# next number is tried.
start_xvfb() {
    local first=${VORKAM_DISPLAY_FIRST:-91} n xvfb
    for n in $(seq "$first" $((first + 100))); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 </dev/null &
        xvfb=$!
        PIDS+=($xvfb)
        for _ in $(seq 1 100); do
            kill -0 "$xvfb" 2>/dev/null || break
            if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb" ] &&
               DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                log "Xvfb on $DISPLAY"
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null || true
    done
    die "no X display could be started from :$first on"
}

# --------------------------------------------------------- Wine prefixes --

# Wine starts service processes on the script's behalf (services.exe,
# winedevice.exe, plugplay.exe, svchost.exe, rpcss.exe, explorer.exe), and
# they outlive a wineserver that is killed by its PID. So each prefix the
# script used is ended as a whole with `wineserver -k` while its server still
# runs, and a last look through /proc ends whatever still names the prefix in
# its environment, by PID, saying so. Only the exact prefix paths of this run
# are matched: other runs on the machine have prefixes of their own.
PREFIXES_USED=()
use_prefix() { # prefix
    local p
    for p in "${PREFIXES_USED[@]}"; do [ "$p" = "$1" ] && return 0; done
    PREFIXES_USED+=("$1")
}

end_prefix() { # prefix
    [ -d "$1" ] || return 0
    WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 </dev/null || true
    WINEPREFIX=$1 timeout 30 wineserver -w >/dev/null 2>&1 </dev/null || true
}

end_prefixes() {
    local p
    for p in "${PREFIXES_USED[@]}"; do end_prefix "$p"; done
}

# Prints "pid prefix" for every process whose environment holds
# WINEPREFIX=<one of the prefixes given>, exactly; the script itself aside.
prefix_processes() { # prefix...
    local env pid entry p
    for env in /proc/[0-9]*/environ; do
        pid=${env#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] && continue
        # A process may end, or be another user's, while this runs.
        { while IFS= read -r -d '' entry; do
              [[ $entry == WINEPREFIX=* ]] || continue
              for p in "$@"; do
                  if [ "$entry" = "WINEPREFIX=$p" ]; then printf '%s %s\n' "$pid" "$p"; fi
              done
              break
          done <"$env"; } 2>/dev/null || true
    done
}

end_prefix_leftovers() {
    [ ${#PREFIXES_USED[@]} -gt 0 ] || return 0
    local pid prefix cmd
    while read -r pid prefix; do
        cmd=$(tr '\0' ' ' 2>/dev/null </proc/"$pid"/cmdline) || true
        log "WARNING: process $pid of $prefix was still running; ending it: $cmd"
        kill -9 "$pid" 2>/dev/null || true
    done < <(prefix_processes "${PREFIXES_USED[@]}")
}

# Wine maps the Unix root to drive Z:.
windows_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

wine_for_prefix() { # prefix -> loader
    if [ "$1" = "$PREFIX64" ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}

# Creates the prefix once: fonts linked in, Arial/Courier New/Times New Roman
# mapped to Liberation, no window manager handling (fast closes under Xvfb).
make_prefix() { # prefix arch
    local prefix=$1 arch=$2
    use_prefix "$prefix"
    [ -f "$prefix/.vorkam-ready" ] && return 0
    log "creating Wine prefix $prefix ($arch)"
    rm -rf "$prefix"
    mkdir -p "$prefix"
    local loader
    loader=$(wine_for_prefix "$prefix")
    (
        export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        unset DISPLAY
        WINELOADER=$loader $loader wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
    )
    end_prefix "$prefix"
    ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    local stamp
    stamp=$(date +%s)
    cat >>"$prefix/user.reg" <<EOF

[Software\\\\Wine\\\\Fonts\\\\Replacements] $stamp
"Arial"="Liberation Sans"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"

[Software\\\\Wine\\\\X11 Driver] $stamp
"Managed"="N"

[Software\\\\Wine\\\\DllOverrides] $stamp
"mscoree"=""
"mshtml"=""
EOF
    touch "$prefix/.vorkam-ready"
}

# Starts wineserver (persistent) and the keeper for a prefix, outputs sent away.
start_wine_session() { # prefix keeper.exe
    local prefix=$1 keeper=$2 loader
    use_prefix "$prefix"
    loader=$(wine_for_prefix "$prefix")
    export WINEPREFIX=$prefix
    export WINEDEBUG=${WINEDEBUG:--all}
    # No menu builder: the shortcuts that the shell's recent documents make
    # stay inside the prefix, and no short-lived helper windows come and go.
    export WINEDLLOVERRIDES=${VORKAM_DLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
    wineserver -f -p >/dev/null 2>&1 </dev/null &
    PIDS+=($!)
    sleep 0.3
    local ready=$BUILD/keeper-ready.$$
    rm -f "$ready"
    "$loader" "$keeper" "$(windows_path "$ready")" >/dev/null 2>&1 </dev/null &
    PIDS+=($!)
    # The keeper creates the file once its window exists.
    for _ in $(seq 1 300); do
        [ -e "$ready" ] && { rm -f "$ready"; return 0; }
        sleep 0.1
    done
    die "the Wine session in $prefix did not come up"
}

# Ends the session's prefix first, while its wineserver still answers.
stop_wine_session() {
    end_prefix "$WINEPREFIX"
    stop_services
    end_prefix_leftovers
}

# ---------------------------------------------------------------- printing --

# The print tests print to the cups-pdf queue PRINT_QUEUE, made the default
# printer, whose PDFs land in PRINT_OUT (exported as VORKAM_PRINT_OUT). CUPS is
# machine-wide and several test runs may use it at once: each run holds a
# shared lock on CUPS_LOCK while it prints; a run starts cupsd (one run at a
# time) only when no scheduler is running, and stops the one it started by its
# PID once no other run holds the lock. Every job's file name
# carries its job number (cups-pdf Label 1), so jobs of the same document name
# never overwrite each other; cups-pdf writes each PDF's text beside it, and
# the tests find their own printout by that text.
PRINT_QUEUE=PDF
PRINT_OUT=/var/spool/cups-pdf/vorkam
PRINT_TEXT_SCRIPT=/usr/local/lib/vorkam/pdf_text.sh
CUPS_LOCK=/tmp/vorkam-cups.lock
CUPS_HOLDER=""
CUPSD_PID=""

cups_running() { lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }

set_cups_pdf_option() { # key value
    local conf=/etc/cups/cups-pdf.conf
    if grep -q "^$1 " "$conf"; then
        grep -qx "$1 $2" "$conf" || sed -i "s|^$1 .*|$1 $2|" "$conf"
    else
        printf '%s %s\n' "$1" "$2" >>"$conf"
    fi
}

# Output folder and job labels of cups-pdf; the same values every time.
configure_cups_pdf() {
    [ -f /etc/cups/cups-pdf.conf ] || die "/etc/cups/cups-pdf.conf is missing (package printer-driver-cups-pdf)"
    mkdir -p "$PRINT_OUT"
    chmod 1777 "$PRINT_OUT"
    set_cups_pdf_option Out "$PRINT_OUT"
    set_cups_pdf_option Label 1
    # The text of each PDF beside it, for the tests under Wine to read.
    install -D -m 755 "$ROOT/tests/printing/pdf_text.sh" "$PRINT_TEXT_SCRIPT"
    set_cups_pdf_option PostProcessing "$PRINT_TEXT_SCRIPT"
    # Printouts of runs that ended before collecting them.
    find "$PRINT_OUT" -type f -mmin +120 -delete 2>/dev/null || true
}

# The queue, made once; enabled, accepting and the default on every run.
make_print_queue() {
    if ! lpstat -p "$PRINT_QUEUE" >/dev/null 2>&1; then
        # (lpadmin warns that printer drivers are deprecated: said once, not kept)
        lpadmin -p "$PRINT_QUEUE" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null ||
            die "cannot create the print queue $PRINT_QUEUE"
    fi
    cupsenable "$PRINT_QUEUE"
    cupsaccept "$PRINT_QUEUE"
    lpadmin -d "$PRINT_QUEUE" >/dev/null
}

# Call before the Wine session starts: Wine reads the printers when a
# process starts. No lock is held on a descriptor that the run's other
# children (Wine's services, cupsd) could inherit: the run's shared lock is
# held by a flock process of its own, which ends with this script at the
# latest; the start itself is serialised by a second lock.
start_cups() {
    eval "env -u WINEPREFIX flock -s -o '$CUPS_LOCK' tail --pid=$$ -f /dev/null >/dev/null 2>&1 </dev/null &"
    CUPS_HOLDER=$!
    # The holder runs tail once it holds the lock (a run stopping its
    # scheduler may hold the lock for a moment).
    for _ in $(seq 1 300); do pgrep -P "$CUPS_HOLDER" >/dev/null && break; sleep 0.1; done
    pgrep -P "$CUPS_HOLDER" >/dev/null || die "no shared lock on $CUPS_LOCK"
    local fd
    exec {fd}>>"$CUPS_LOCK.start"
    flock -x "$fd"
    configure_cups_pdf
    if ! cups_running; then
        # (without WINEPREFIX: the clean-up of a prefix ends what names it)
        eval "setsid env -u WINEPREFIX /usr/sbin/cupsd -f >/dev/null 2>&1 </dev/null $fd>&- &"
        CUPSD_PID=$!
        for _ in $(seq 1 100); do cups_running && break; sleep 0.1; done
        cups_running || die "cupsd did not start"
        log "cupsd started (PID $CUPSD_PID)"
    else
        log "using the cupsd that is already running"
    fi
    make_print_queue
    exec {fd}>&-
    export VORKAM_PRINT_OUT=$PRINT_OUT VORKAM_PRINT_QUEUE=$PRINT_QUEUE
}

stop_cups() {
    [ -n "$CUPS_HOLDER" ] || return 0
    local tail_pid
    tail_pid=$(pgrep -P "$CUPS_HOLDER" || true)
    kill "$CUPS_HOLDER" ${tail_pid:+"$tail_pid"} 2>/dev/null || true
    wait "$CUPS_HOLDER" 2>/dev/null || true
    CUPS_HOLDER=""
    [ -n "$CUPSD_PID" ] || return 0
    local pid=$CUPSD_PID stop rc=0
    CUPSD_PID=""
    stop="kill $pid 2>/dev/null; for i in \$(seq 1 50); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.1; done; kill -9 $pid 2>/dev/null; exit 0"
    flock -x -n -E 75 -o "$CUPS_LOCK" bash -c "$stop" || rc=$?
    if [ $rc -eq 75 ]; then
        # Other runs still print through it: a waiter stops it by its PID
        # once the last of them lets go of the lock.
        log "cupsd (PID $pid) is in use by another run; it stops when that run ends"
        # (without WINEPREFIX: the clean-up of a prefix ends what names it)
        setsid env -u WINEPREFIX flock -x -o "$CUPS_LOCK" bash -c "$stop" >/dev/null 2>&1 </dev/null &
    fi
}

# -------------------------------------------------------------------- test --

# Runs ctest; tests that fail are run once more, alone. Wine now and then
# fails to start a test program at all (no output, a few milliseconds); a
# test that passes on its second run is named in a warning, one that fails
# twice fails the run.
# The test programs list their cases when ctest first reads the tests
# (discovery), and one listing that fails ends the whole ctest run before any
# test has run. So the lists are made first, by a ctest run that only lists,
# tried up to three times; the run proper then reads the lists kept on disk.
list_ctest() { # dir
    local try
    for try in 1 2 3; do
        (cd "$1" && ctest -N >"$1/ctest-list.log" 2>&1 </dev/null) && return 0
        log "listing the tests of $1 failed (try $try of 3):"
        grep -A 4 -m 1 'Error running test executable' "$1/ctest-list.log" >&2 || tail -n 5 "$1/ctest-list.log" >&2
    done
    return 1
}

run_ctest() { # dir [ctest args...]
    local dir=$1 extra
    shift
    read -ra extra <<<"${VORKAM_CTEST_ARGS:-}"
    set -- "$@" "${extra[@]}"
    list_ctest "$dir" || return 1
    (cd "$dir" && ctest --output-on-failure -j "$JOBS" "$@" </dev/null) && return 0
    local failed=$dir/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed" ] || return 1
    local names
    names=$(cut -d: -f2- "$failed" | tr '\n' ' ')
    log "re-running the failed tests once, alone: $names"
    (cd "$dir" && ctest --output-on-failure --rerun-failed "$@" </dev/null) || return 1
    log "WARNING: failed once and passed when run again alone: $names"
}

cmd_test() {
    ensure_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_RUN[@]}" "${PACKAGES_PRINT[@]}"
    local started
    started=$(date +%s)
    log "building 32-bit"
    build32
    log "building 64-bit"
    build64

    make_prefix "$PREFIX32" win32
    make_prefix "$PREFIX64" win64

    local rc=0
    start_cups
    start_xvfb
    log "32-bit tests"
    start_wine_session "$PREFIX32" "$BUILD32/bin/vkkeeper.exe"
    run_ctest "$BUILD32" || rc=$?
    stop_wine_session
    start_xvfb
    log "64-bit unit, package and VkDiag tests"
    start_wine_session "$PREFIX64" "$BUILD64/bin/vkkeeper.exe"
    run_ctest "$BUILD64" -L 'unit|package|diag' || rc=$?
    stop_wine_session
    stop_cups
    log "tests took $(($(date +%s) - started)) s"
    if [ $rc -ne 0 ]; then
        log "FAILED"
    else
        log "all tests passed"
    fi
    return $rc
}

# --------------------------------------------------------------------- run --

cmd_run() {
    ensure_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_RUN[@]}"
    build32_quietly
    [ -f "$BUILD32/bin/Vorkam.exe" ] || die "Vorkam.exe was not built"
    make_prefix "$PREFIX32" win32
    local file_arg=()
    if [ $# -gt 0 ]; then
        # Hand Wine a Windows path for a file given as a Unix path.
        local f=$1
        case "$f" in
            [A-Za-z]:*) ;;                 # already a Windows path
            *) f=$(windows_path "$f") ;;
        esac
        file_arg=("$f")
    fi
    local virtual=0
    if [ -z "${DISPLAY:-}" ]; then
        start_xvfb
        virtual=1
        log "no DISPLAY set: the editor runs on the virtual display $DISPLAY, where nobody can see it"
        log "  VORKAM_SCREENSHOT=shot.png saves a screenshot after VORKAM_SCREENSHOT_DELAY seconds (default 4);"
        log "  VORKAM_RUN_SECONDS=n closes the editor after n seconds; otherwise stop it with Ctrl+C"
    fi
    export WINEPREFIX=$PREFIX32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
    local rc=0
    (cd "$BUILD32/bin" && exec wine Vorkam.exe "${file_arg[@]}") &
    local editor=$!
    PIDS+=($editor) # stopped with the rest if the script is interrupted
    if [ $virtual -eq 1 ]; then
        (
            local win="" shot=${VORKAM_SCREENSHOT:-}
            for _ in $(seq 1 200); do
                win=$(xdotool search --name ' - Vorkam$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
                sleep 0.1
            done
            if [ -n "$shot" ]; then
                sleep "${VORKAM_SCREENSHOT_DELAY:-4}"
                import -window root "$shot" && log "screenshot saved to $shot"
            fi
            if [ -n "${VORKAM_RUN_SECONDS:-}" ] && [ -n "$win" ]; then
                sleep "$VORKAM_RUN_SECONDS"
                log "closing the editor after ${VORKAM_RUN_SECONDS} s"
                xdotool windowfocus "$win" key alt+F4 2>/dev/null || true
            fi
        ) </dev/null &
        PIDS+=($!)
    fi
    wait "$editor" || rc=$?
    log "Vorkam exited with code $rc"
    return $rc
}

cmd_bench() {
    ensure_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_RUN[@]}"
    local build=$BUILD32 prefix=$PREFIX32
    if [ "${VORKAM_BENCH_ARCH:-i686}" = x86_64 ]; then
        build64
        build=$BUILD64 prefix=$PREFIX64
        make_prefix "$PREFIX64" win64
    else
        build32
        make_prefix "$PREFIX32" win32
    fi
    start_xvfb
    start_wine_session "$prefix" "$build/bin/vkkeeper.exe"
    local b rc=0 loader
    loader=$(wine_for_prefix "$prefix")
    for b in "$build"/bin/${VORKAM_BENCH:-bench_}*.exe; do
        [ -e "$b" ] || continue
        # A benchmark that needs a locale of its own (its ANSI code page)
        # names it in <name>.locale beside it.
        local locale=
        [ -f "${b%.exe}.locale" ] && locale=$(head -n 1 "${b%.exe}.locale")
        log "running $(basename "$b")${locale:+ under $locale}"
        (cd "$build/bin" && env ${locale:+LC_ALL=$locale} "$loader" "$b" "$@" </dev/null) || rc=$?
    done
    return $rc
}

# ----------------------------------------------------------------- package --

# The release packages of both architectures, made by each build's
# vorkam_dist target (packaging/) and copied to dist/.
cmd_package() {
    ensure_packages "${PACKAGES_BUILD[@]}"
    BUILD_TARGETS=(--target vorkam_dist)
    build32_quietly
    build64_quietly
    local dist=$ROOT/dist f
    rm -rf "$dist"
    mkdir -p "$dist"
    cp "$BUILD32"/dist/Vorkam-* "$BUILD64"/dist/Vorkam-* "$dist/"
    for f in "$dist"/*; do
        log "$(printf '%8d bytes  %s' "$(stat -c %s "$f")" "dist/${f##*/}")"
    done
}

case "${1:-}" in
    test) shift; cmd_test "$@" ;;
    run) shift; cmd_run "$@" ;;
    bench) shift; cmd_bench "$@" ;;
    package) shift; cmd_package "$@" ;;
    build) shift; ensure_packages "${PACKAGES_BUILD[@]}"; build32; build64 ;;
    *) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2 ;;
esac
