# The README's first command as a new user runs it: scripts/run.sh installs what is missing,
# builds the program as it builds it for a user (here with warnings as errors, so that a warning
# only the optimiser of that build sees fails the run) and starts it on a new data folder. The
# main window shows and takes input, Alt+F4 and "Ukončit program?" end the program cleanly, and
# the folder it made holds the first company whole.
# shellcheck shell=bash

main='FAKTURA - DA'

step "scripts/run.sh builds the program and starts it on a new data folder"
data_folder="$work/readme-data"
# The command alone, as the README gives it: none of the test run's build settings.
env -u QV_BUILD_DIR -u QV_BUILD_TYPE -u QV_BUILD_TARGETS QV_WERROR=ON \
    bash scripts/run.sh --data "$data_folder" >>"$JOURNEY_ARTIFACTS/${journey_name}-program.log" 2>&1 &
program_pid=$!
# The wait holds the whole Release build, which on a clean machine with few cores takes long.
JOURNEY_WAIT_CAP=3600 wait_started "$main"
wait_active "$main"
wait_idle
wait_active "$main"

step "Alt+F4 and Return to \"Ukončit program?\": the program ends cleanly"
quit_program
expect_eq "the program's exit status" "$program_status" 0

step "the data folder holds the first company, owner-only, and nothing half-done"
expect_eq "the data folder's mode" "$(stat -c %a "$data_folder")" 700
expect_eq "the settings file's mode" "$(stat -c %a "$data_folder/quorvel.conf")" 600
for file in globParam.dw DataQuorvel/DATAQUORVEL.FDB DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB \
    "Data/Hlavní firma/obdobi.dw" "Data/Hlavní firma/zodedev.dtw" "Data/Hlavní firma/Sklad/ObdobiSklad.dw"; do
    [ -s "$data_folder/$file" ] || fail "the data folder lacks $file"
done
log "ok: the settings, both databases and the company's station files"
leftovers=$(find "$data_folder" \( -name '*.new' -o -name '*.tmp.*' -o -name 'quorvel-engine.open' \) -print)
expect_eq "files left half-done or open" "$leftovers" ""
expect_eq "the companies" "$(sql_in "$data_folder/DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB" \
    "SELECT NAZEVUJ || '|' || SOUBORUJ FROM SEZNAMUJ")" "Hlavní firma|DATAQUORVEL.FDB"
expect_eq "the company database writes through to the disk" \
    "$(sql "SELECT MON\$FORCED_WRITES FROM MON\$DATABASE")" 1
expect_eq "the own company's row" "$(sql "SELECT COUNT(*) FROM PARAMFIRMA")" 1
