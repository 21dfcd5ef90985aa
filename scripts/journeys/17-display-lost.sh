# The screen ends under the running program (the X server goes, as when the session of a remote
# desktop breaks): the program ends with status 1 and no crash, and closes its databases first, so
# no engine marker stays for the next start to check; the next start on a new screen opens the same
# data folder and ends as usual.
# shellcheck shell=bash

main='FAKTURA - DA'

step "the program on a new data folder"
start_program "$work/data" "$main"
[ -e "$work/data/quorvel-engine.open" ] || fail "the running program has no engine marker"

step "the screen ends under it"
stop_screen
wait_program_end
expect_eq "the exit status after the screen ended" "$program_status" 1
[ ! -e "$work/data/quorvel-engine.open" ] || fail "the engine marker stayed: a database was not closed"
log "ok: every database was closed"

step "a new screen: the program starts on the same data folder and ends as usual"
start_screen
start_program "$work/data" "$main"
quit_program
expect_eq "the exit status" "$program_status" 0
