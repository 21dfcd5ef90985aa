# Two programs on one machine: the second one's new data folder has as its database folder a link
# to the first one's, which the running first program holds. The second program says so in its box
# and ends with status 1, leaving every file under the linked folder as it was (names, sizes,
# times, rights and bytes) and no settings of its own, so its next start is a first start again;
# the first program goes on and ends as usual.
# shellcheck shell=bash

main='FAKTURA - DA'

# Every entry under the folder with its type, size, time of the last change and rights, then the
# checksum of every file.
folder_state() {
    (
        cd "$1"
        find . -printf '%p %y %s %T@ %m\n' | sort
        find . -type f -print0 | sort -z | xargs -0 -r sha256sum
    )
}

step "the first program on a new data folder"
start_program "$work/first" "$main"
first_pid=$program_pid
first_folder=$data_folder

step "a second data folder whose database folder is a link to the first one's"
mkdir -p "$work/second"
ln -s "$work/first/DataQuorvel" "$work/second/DataQuorvel"
before=$(folder_state "$work/first/DataQuorvel")

step "the second program is refused in its box"
launch_window "$work/second" '^Poradce$'
box=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Poradce$' | tail -n1)
[ -n "$box" ] || fail "the box is not the second program's"
# The first program has the keyboard: the user clicks the box before answering it.
click_window "$box" 20 20
wait_active '^Poradce$'
keys Return
wait_program_end
expect_eq "the second program's exit status" "$program_status" 1

step "the linked folder is as it was, and the second folder has no settings"
after=$(folder_state "$work/first/DataQuorvel")
[ "$before" = "$after" ] || fail "the linked folder changed: $(diff <(echo "$before") <(echo "$after") | head -n 20)"
log "ok: every file under the linked folder is as it was"
[ ! -e "$work/second/globParam.dw" ] || fail "the refused start wrote its settings"
log "ok: the second data folder has no settings"

step "the first program goes on and ends as usual"
program_pid=$first_pid
data_folder=$first_folder
program_running || fail "the first program ended"
# A click on its title bar (the window manager's frame above the window) gives it the keyboard.
read -r x y w _ < <(window_geometry "$(wait_window "$main")")
xdotool mousemove --sync $((x + w / 2)) $((y - 8)) click 1
wait_active "$main"
quit_program
expect_eq "the first program's exit status" "$program_status" 0
