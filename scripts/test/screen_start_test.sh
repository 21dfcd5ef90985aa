#!/usr/bin/env bash
# The journeys' screen start (start_screen of scripts/journeys/lib.sh) beside busy processes and X
# clients that connect and leave: every start comes up with its window manager and keyboard map;
# the screen keeps its map when its last client leaves; a window manager that ends without taking
# the screen is started again; a start that fails leaves no screen running.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb openbox xprop xkbcomp; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/setup.sh --journeys)"; exit 77; }
done
work=$(mktemp -d)
busy=()
cleanup() {
    stop_screen
    [ "${#busy[@]}" -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export JOURNEY_ARTIFACTS=$work/artifacts
mkdir -p "$JOURNEY_ARTIFACTS"
# shellcheck source=../journeys/lib.sh
source "$top/scripts/journeys/lib.sh"
journey_name=screen-test

failures=0
bad() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
has_czech_map() {
    [ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -c 'ncaron')" -gt 0 ]
}

# Every processor busy, and clients of the screen coming and going meanwhile.
for _ in 1 2; do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
sh -c 'while :; do xprop -root -display "$(cat "$1" 2>/dev/null)" >/dev/null 2>&1; done' poll "$work/display" &
busy+=($!)

echo "starts beside busy processes"
for round in $(seq 8); do
    if ! start_screen; then
        bad "start $round did not come up"
        continue
    fi
    echo "$DISPLAY" >"$work/display"
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || bad "start $round: no window manager"
    has_czech_map || bad "start $round: no Czech letters on the keyboard"
    # The screen's last client leaves: the screen keeps its state (no reset drops the map).
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    for _ in 1 2 3; do xprop -root >/dev/null 2>&1 || true; done
    sleep 0.2
    has_czech_map || bad "start $round: the keyboard map went when the last client left"
    stop_screen
    kill -0 "$xvfb_pid" 2>/dev/null && bad "start $round: the screen still runs after stop_screen"
done

# A window manager that ends at once the first time is started again.
fakes=$work/bin
mkdir -p "$fakes"
real_openbox=$(command -v openbox)
cat >"$fakes/openbox" <<FAKE
#!/bin/sh
[ -e "$work/started-once" ] || { touch "$work/started-once"; exit 1; }
exec "$real_openbox" "\$@"
FAKE
chmod +x "$fakes/openbox"
echo "a window manager that ends without taking the screen"
if PATH="$fakes:$PATH" start_screen; then
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || bad "the second manager did not take the screen"
    stop_screen
else
    bad "the start gave up after the first manager ended"
fi

# A window manager that never starts: the start fails and ends the screen it started.
printf '#!/bin/sh\nexit 1\n' >"$fakes/openbox"
echo "a window manager that never starts"
if PATH="$fakes:$PATH" start_screen 2>/dev/null; then
    bad "the start passed without a window manager"
fi
kill -0 "$xvfb_pid" 2>/dev/null && bad "the failed start left its screen running"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
