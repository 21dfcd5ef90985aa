#!/usr/bin/env bash
# The program (its path the first argument) started on a screen that ends in the first moments of
# the start, as the journeys start it (scripts/journeys/lib.sh): whatever the start was doing when
# the screen went (connecting, the first windows, the data), the program ends with status 0 or 1 and
# never by a signal, an abort or a sanitizer's report. A start with no screen at all says so on its
# standard error and ends with status 1.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:?the program to start}
for tool in Xvfb openbox xprop xkbcomp; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/setup.sh --journeys)"; exit 77; }
done
work=$(mktemp -d)
cleanup() {
    if [ -n "${program_pid:-}" ]; then
        kill -KILL "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_screen
    rm -rf "$work"
}
trap cleanup EXIT
export JOURNEY_ARTIFACTS=$work/artifacts
mkdir -p "$JOURNEY_ARTIFACTS"
# shellcheck source=../journeys/lib.sh
source "$top/scripts/journeys/lib.sh"
journey_name=screen-lost-start
export FIREBIRD_LOCK=$work/firebird-lock
mkdir -p "$FIREBIRD_LOCK"
# The program chooses how it reaches the screen itself.
unset QT_QPA_PLATFORM QT_XCB_GL_INTEGRATION WAYLAND_DISPLAY

failures=0
bad() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Waits for the program started last to end and sets status; a program that has not ended after a
# long while is stuck (a fault as well), killed and reported.
wait_end() {
    local waited=0
    while kill -0 "$program_pid" 2>/dev/null && ! grep -q '^[0-9]* (.*) Z' "/proc/$program_pid/stat" 2>/dev/null; do
        if [ "$waited" -ge 3000 ]; then
            kill -KILL "$program_pid" 2>/dev/null || true
            bad "$1: the program did not end"
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    status=0
    wait "$program_pid" 2>/dev/null || status=$?
    program_pid=""
}

# A status that is an end of the program's own (0 or 1), its standard error free of any crash or
# sanitizer report, and no core file left.
check_end() {
    local what=$1 errors=$2 folder=$3 before=$failures
    case "$status" in
        0 | 1) ;;
        *) bad "$what: status $status$([ "$status" -gt 128 ] && echo " (signal $((status - 128)))")" ;;
    esac
    if grep -qE 'Sanitizer|runtime error:|Segmentation fault|Aborted|core dumped' "$errors"; then
        bad "$what: a crash or sanitizer report on standard error"
    fi
    if [ -n "$(find "$folder" "$work" -maxdepth 1 -name 'core*' -print -quit)" ]; then
        bad "$what: a core file"
    fi
    [ "$failures" -eq "$before" ] || sed 's/^/    /' "$errors" | tail -n 30 >&2
}

# The moments (microseconds after the launch) the screen ends at: thirty over the first moments a
# tester saw crash, and a few before and after them, so that a slow start (a loaded machine, the
# sanitizers) is hit in its later phases as well.
moments=(0 10000 20000)
for i in $(seq 0 29); do
    moments+=($((30000 + i * 50000 / 29)))
done
moments+=(100000 150000 250000 400000 700000 1200000)

# A wait that starts no process (nor a subshell): on a loaded machine a process started between the
# launch and the kill would put the kill late. The time comes from EPOCHREALTIME, in microseconds.
exec {pause_fd}<> <(:)
pause_us() {
    local us=$1 fraction
    [ "$us" -gt 0 ] || return 0
    printf -v fraction '%06d' $((us % 1000000))
    read -r -t "$((us / 1000000)).$fraction" -u "$pause_fd" || true
}

echo "the screen ends at ${#moments[@]} moments of the start"
round=0
for moment in "${moments[@]}"; do
    round=$((round + 1))
    if ! start_screen; then
        bad "round $round: the screen did not start"
        continue
    fi
    data=$work/data-$round
    errors=$work/errors-$round
    launched=${EPOCHREALTIME/./}
    (cd "$work" && exec "$program" --data "$data") 2>"$errors" >/dev/null &
    program_pid=$!
    # The moment is measured from the launch, whatever the launch itself took.
    pause_us $((moment - (${EPOCHREALTIME/./} - launched)))
    kill "$xvfb_pid" 2>/dev/null || true
    ended=$((${EPOCHREALTIME/./} - launched))
    printf -v ended '%d.%03d' $((ended / 1000000)) $((ended / 1000 % 1000))
    stop_screen
    wait_end "round $round"
    echo "  round $round: screen ended ${ended} s after the launch: status $status"
    check_end "round $round (screen ended ${ended} s after the launch)" "$errors" "$data"
    rm -rf "$data"
done

# No screen at all: no display named, and a display where nothing listens.
echo "starts without a screen"
free_display=0
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
    free_display=$((free_display + 1))
done
for display in "" ":$free_display"; do
    data=$work/data-none
    errors=$work/errors-none
    if [ -z "$display" ]; then
        what="no DISPLAY"
        (cd "$work" && unset DISPLAY && exec "$program" --data "$data") 2>"$errors" >/dev/null &
    else
        what="DISPLAY=$display with no screen"
        (cd "$work" && DISPLAY=$display exec "$program" --data "$data") 2>"$errors" >/dev/null &
    fi
    program_pid=$!
    wait_end "$what"
    echo "  $what: status $status"
    check_end "$what" "$errors" "$data"
    [ "$status" = 1 ] || bad "$what: status $status, not 1"
    grep -q '^quorvel: .*display.* is not available' "$errors" ||
        bad "$what: no message about the display on standard error: $(head -c 600 "$errors")"
    rm -rf "$data"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok"
