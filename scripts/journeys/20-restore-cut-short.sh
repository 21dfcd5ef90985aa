# The program ends while the restore of a large company database runs (Data > Obnovit data ze
# zálohy, Ano, the backup typed into the file dialog, and the screen gone or a request to end a
# moment later, at several moments): the restore is completed as the user asked, or nothing of it is
# left; the next start tells what became of it before anything else, and the company database stays
# its owner's only (600) and validates clean.
# shellcheck shell=bash

main='FAKTURA - DA'
addresses=400000
record="$work/data/obnova_dat.txt"

# The rows added after the backup: 1 while the company database holds the data of before the
# restore, 0 once the backup's data took its place.
after_backup() {
    sql "SELECT COUNT(*) FROM ADRESY WHERE NAZEVFIRMY = 'Po záloze'"
}

screen_up() {
    if [ -z "${xvfb_pid:-}" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        start_screen
    fi
}

add_row_after_backup() {
    printf '%s\n' "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) SELECT 'Po záloze', MAX(INDEXZAZNAMU) + 1 FROM ADRESY;" \
        'COMMIT;' | isql-fb -q -user SYSDBA -charset UTF8 "$db" || fail "the row after the backup could not be added"
}

step "the program on a new data folder, ended: its company database, the owner's only"
start_program "$work/data" "$main"
quit_program
expect_eq "the exit status" "$program_status" 0
db=$(company_database)
[ -n "$db" ] || fail "no company database in $work/data"
expect_eq "the company database's mode" "$(stat -c %a "$db")" 600

step "$addresses addresses, a backup of them, and one address more"
add_addresses "$addresses" "$db"
backup="$work/zaloha/Zaloha_Fakt_DATA.FBK"
mkdir -p "$work/zaloha"
gbak -b -user SYSDBA "$db" "$backup" >"$JOURNEY_ARTIFACTS/${journey_name}-gbak.log" 2>&1 ||
    fail "the backup could not be made: $(tail -n 3 "$JOURNEY_ARTIFACTS/${journey_name}-gbak.log")"
add_row_after_backup
expect_eq "the rows after the backup" "$(after_backup)" 1

restored=0
# From right after the file is chosen, while the engine restores, to the swap after it.
for round in "screen 0.5" "screen 2" "screen 4" "request 0.3" "request 2.5"; do
    read -r how delay <<<"$round"
    if [ "$how" = screen ]; then what="the screen gone"; else what="a request to end (SIGTERM)"; fi
    step "Data > Obnovit data ze zálohy, Ano, the backup chosen, and $what $delay s later"
    if [ "$(after_backup)" != 1 ]; then
        add_row_after_backup
    fi
    screen_up
    start_program "$work/data" "$main"
    main_menu "$main" Right Right Right Down Return # "Data", "Obnovit data ze zálohy"
    wait_active '^Obnova dat ze zálohy$'
    keys Return # "Spustit obnovu dat?"
    wait_active '^(Otevřít|Open)$'
    keys ctrl+a
    type_text "$backup"
    keys Return
    sleep "$delay"
    if [ "$how" = screen ]; then
        stop_screen
        wait_program_end
        expect_eq "the exit status after the screen ended" "$program_status" 1
    else
        kill -TERM "$program_pid"
        wait_program_end
        expect_eq "the exit status after the request to end" "$program_status" 0
    fi
    [ -z "$(find "$work/data" -name '*_obnova_*' -print -quit)" ] ||
        fail "a restored database was left beside the company database: $(find "$work/data" -name '*_obnova_*')"
    [ ! -e "$work/data/quorvel-engine.open" ] || fail "the engine marker stayed: a database was not closed"
    expect_eq "the company database's mode" "$(stat -c %a "$db")" 600
    if [ "$(after_backup)" = 0 ]; then
        restored=$((restored + 1))
        [ -n "$(find "$work/data" -name '*_puvodni_*' -print -quit)" ] || fail "the old database was not kept"
        [ -e "$record" ] || fail "the restore was completed at the end but nothing is left to tell the next start"
        log "ok: the restore was completed as the program ended"
    else
        log "ok: the company database is as it was"
    fi

    step "the next start: what became of the restore is told before anything else"
    screen_up
    if [ -e "$record" ]; then
        launch_window "$work/data" '^Obnova dat$'
        wait_active '^Obnova dat$'
        shot told
        keys Return
        wait_window "$main" >/dev/null
        wait_idle
        wait_active "$main"
        [ ! -e "$record" ] || fail "the restore's record stayed after it was told"
        log "ok: the box told it"
    else
        start_program "$work/data" "$main"
    fi
    quit_program
    expect_eq "the exit status" "$program_status" 0
    expect_validates "$db"
done
[ "$restored" -gt 0 ] || fail "no round completed the restore"
