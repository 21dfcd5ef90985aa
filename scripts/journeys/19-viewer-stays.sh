# F1 opens the help in a viewer that stays open after the program ends (here a stand-in for the
# desktop's opener, first on PATH, that notes what it opens and then waits). The viewer holds none
# of the program's files: the program ends with status 0, and a new start on the same data folder,
# with the viewer still open, shows the main window and no box of a folder in use.
# shellcheck shell=bash

main='FAKTURA - DA'

step "a stand-in for the desktop's opener that stays open"
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened"
echo \$\$ >"$work/viewer.tmp"
mv "$work/viewer.tmp" "$work/viewer.pid"
exec sleep 600
EOF
chmod 700 "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

step "the program on a new data folder; F1 opens the help"
start_program "$work/data" "$main"
keys F1
wait_file "$work" viewer.pid >/dev/null
viewer=$(cat "$work/viewer.pid")
launched_pids+=("$viewer")
expect_contains "what the viewer opened" "$(cat "$work/opened")" "$(realpath "$work/data")/Help/index.htm"

step "the program ends; the viewer stays open and holds no file of the program"
wait_active "$main"
quit_program
expect_eq "the exit status" "$program_status" 0
kill -0 "$viewer" 2>/dev/null || fail "the viewer ended with the program"
if checking viewer-descriptors; then
    held=$(find "/proc/$viewer/fd" -mindepth 1 -maxdepth 1 ! -name 0 ! -name 1 ! -name 2 -printf '%f -> %l\n')
    [ -z "$held" ] || fail "the viewer holds the program's files: $held"
    log "ok: the viewer holds the standard descriptors alone"
fi

step "a new start on the same data folder while the viewer stays open: the main window, no box"
launch_window "$work/data" "($main|^Poradce\$)"
xdotool search --onlyvisible --name '^Poradce$' >/dev/null 2>&1 && fail "the new start was refused in its box"
wait_active "$main"
wait_idle
log "ok: the main window and no box"
quit_program
expect_eq "the exit status" "$program_status" 0
kill "$viewer" 2>/dev/null || true
