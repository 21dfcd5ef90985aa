# The screen ends while the backup of a large company database runs (Data > Zálohovat data, Ano,
# and the screen gone a moment later, at several moments): the program ends with status 1 only
# once the engine's backup and the sweep after it have ended. Every backup file it leaves restores,
# nothing unfinished is left for the restore to offer, and the engine marker is gone with the
# company database validating clean.
# shellcheck shell=bash

main='FAKTURA - DA'
addresses=400000

# Every backup of the data folder that a restore offers (*.FBK) restores, with all the addresses
# (each checked once); no unfinished backup file is left.
checked=" "
check_backups() {
    local backup restored count unfinished
    unfinished=$(find "$work/data" -iname 'Zaloha_Fakt_*' -type f ! -iname '*.FBK' -print)
    [ -z "$unfinished" ] || fail "an unfinished backup was left: $unfinished"
    while IFS= read -r backup; do
        if [ -z "$backup" ] || [[ "$checked" == *" $backup "* ]]; then
            continue
        fi
        checked+="$backup "
        restored="$work/restored.fdb"
        rm -f "$restored"
        gbak -c -user SYSDBA "$backup" "$restored" >"$JOURNEY_ARTIFACTS/${journey_name}-gbak.log" 2>&1 ||
            fail "the backup $(basename "$backup") ($(stat -c %s "$backup") bytes) does not restore: $(tail -n 3 "$JOURNEY_ARTIFACTS/${journey_name}-gbak.log")"
        count=$(sql_in "$restored" "SELECT COUNT(*) FROM ADRESY")
        rm -f "$restored"
        [ "$count" -ge "$addresses" ] || fail "the backup $(basename "$backup") restores $count addresses"
        log "ok: $(basename "$backup") restores, $count addresses"
    done < <(find "$work/data" -iname 'Zaloha_Fakt_*.FBK' -type f -print)
}

# No engine marker stays, and the company database validates clean.
check_database() {
    [ ! -e "$work/data/quorvel-engine.open" ] || fail "the engine marker stayed: a database was not closed"
    expect_validates "$db"
    log "ok: no engine marker"
}

step "the program on a new data folder, ended: its company database"
start_program "$work/data" "$main"
quit_program
expect_eq "the exit status" "$program_status" 0
db=$(company_database)
[ -n "$db" ] || fail "no company database in $work/data"

step "$addresses addresses in the company database: its backup takes seconds"
add_addresses "$addresses" "$db"
expect_eq "the addresses" "$(sql "SELECT COUNT(*) FROM ADRESY WHERE NAZEVFIRMY STARTING WITH 'Odběratel '")" "$addresses"

# From right after Ano, while the engine writes the backup, to the sweep after it.
for delay in 0.05 0.4 1.5 4; do
    step "Data > Zálohovat data, Ano, and the screen gone $delay s later"
    # The screen of the journey's start, then a new one each round.
    if [ -z "${xvfb_pid:-}" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        start_screen
    fi
    start_program "$work/data" "$main"
    main_menu "$main" Right Right Right Return # "Data", its first entry
    wait_window '^Zálohování dat$' >/dev/null
    wait_active '^Zálohování dat$'
    keys Return # "Zálohovat data do složky …?"
    sleep "$delay"
    stop_screen
    wait_program_end
    expect_eq "the exit status after the screen ended" "$program_status" 1
    check_backups
    check_database
done
[ -n "$(find "$work/data" -iname 'Zaloha_Fakt_*.FBK' -type f -print -quit)" ] || fail "no backup was made"
