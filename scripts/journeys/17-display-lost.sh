# The screen ends under the running program (the X server goes, as when the session of a remote
# desktop breaks): the program ends with status 1 and no crash, and closes its databases first, so
# no engine marker stays for the next start to check; so it does with a box or dialog of a data
# command up, whose command holds a store of its own; the next start on a new screen opens the same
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

# What is up when the screen ends: the window's title, and the keys of the main menu and of the
# boxes before it ("Data" is the fourth menu).
cases=(
    "the backup's question;^Zálohování dat$;Right Right Right Return;"
    "the restore's question;^Obnova dat ze zálohy$;Right Right Right Down Return;"
    "the restore's file dialog;^(Otevřít|Open)$;Right Right Right Down Return;Return"
)
for case in "${cases[@]}"; do
    IFS=';' read -r what title menu answers <<<"$case"
    step "the screen ends with $what up"
    start_screen
    start_program "$work/data" "$main"
    # shellcheck disable=SC2086 # the keys are words
    main_menu "$main" $menu
    if [ -n "$answers" ]; then
        wait_active '^Obnova dat ze zálohy$'
        # shellcheck disable=SC2086
        keys $answers
    fi
    wait_active "$title"
    stop_screen
    wait_program_end
    expect_eq "the exit status after the screen ended" "$program_status" 1
    [ ! -e "$work/data/quorvel-engine.open" ] || fail "the engine marker stayed: a database was not closed"
    [ ! -e "$work/data/obnova_dat.txt" ] || fail "a restore that never began was put on record"
    log "ok: every database was closed"
done

step "a new screen: the program starts on the same data folder and ends as usual"
start_screen
start_program "$work/data" "$main"
quit_program
expect_eq "the exit status" "$program_status" 0
