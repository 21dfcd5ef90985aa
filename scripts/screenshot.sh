#!/usr/bin/env bash
# Starts a program or test under a virtual X screen (1280 x 1024, 96 dpi) and saves a PNG of the
# screen while it runs. With --windows it also lists the program's top-level windows, each with
# its title and the window it is transient for (WM_TRANSIENT_FOR).
#   scripts/screenshot.sh OUTPUT.png [--wait SECONDS] [--windows] COMMAND [ARGUMENTS...]
# Example (the demo window of the platform tests):
#   scripts/screenshot.sh demo.png build/platform/platgui_tests --gtest_filter=Demo.*
# The sample document in the document viewer:
#   scripts/screenshot.sh viewer.png build/document/document_demo
# The database manager's server-name box, and the progress window of a backup:
#   scripts/screenshot.sh wizard.png build/app/dbmanager_demo
#   scripts/screenshot.sh backup.png build/app/dbmanager_demo --backup
# Needs xvfb, x11-utils and imagemagick: scripts/setup.sh --screen installs them.
set -euo pipefail

if [ "$#" -lt 2 ]; then
    echo "usage: $0 OUTPUT.png [--wait SECONDS] [--windows] COMMAND [ARGUMENTS...]" >&2
    exit 2
fi
output=$1
shift
wait_s=5
list_windows=0
while [ "$#" -gt 0 ]; do
    case "$1" in
        --wait) wait_s=$2; shift 2 ;;
        --windows) list_windows=1; shift ;;
        *) break ;;
    esac
done
tools=(Xvfb import)
[ "$list_windows" = 1 ] && tools+=(xwininfo xprop)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is missing; run scripts/setup.sh --screen" >&2; exit 1; }
done

# A free display number, chosen by the server itself.
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$fdfile" ] && break
    sleep 0.1
done
display=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
cleanup() {
    [ -n "${app_pid:-}" ] && kill -KILL "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The program gets the real display and keeps its demo window up a little longer than we wait.
hold_ms=$(( (wait_s + 2) * 1000 ))
DISPLAY=$display QT_QPA_PLATFORM=xcb QV_DEMO_SHOW_MS=$hold_ms "$@" &
app_pid=$!
sleep "$wait_s"
# import reads what the screen shows; xwd -root showed windows raised over others as black.
DISPLAY=$display import -window root "$output"
echo "saved $output"
if [ "$list_windows" = 1 ]; then
    # Top-level windows that have a title or are transient for another: id, title, owner id.
    for id in $(xwininfo -root -children -display "$display" | awk '$1 ~ /^0x/ {print $1}'); do
        props=$(xprop -display "$display" -id "$id" WM_NAME WM_TRANSIENT_FOR 2>/dev/null || true)
        case "$props" in
            *"WM_NAME(UTF8_STRING) ="*|*"WM_NAME(STRING) ="*|*"window id #"*)
                echo "window $id: $(echo "$props" | tr '\n' ' ')" ;;
        esac
    done
fi
# Demos close themselves after the hold time; a program that keeps running (the program itself)
# is ended then.
for _ in $(seq $(( hold_ms / 100 + 20 ))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
