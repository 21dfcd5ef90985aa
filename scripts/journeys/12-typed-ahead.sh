# Keys typed ahead, as a fast typist or a barcode reader sends them: right after the main window
# shows, F2 (the new-invoice wizard), Return (its question), F2 (a new record in the wizard's
# address book) and a new customer's fields, 40 ms apart, then once more all at once. Every key
# reaches the window it was meant for: both customers are stored with every field as typed.
# shellcheck shell=bash

main='FAKTURA - DA'
step "right after the main window shows: the wizard and a new customer, 40 ms apart"
launch_program "$work/data" "$main"
typed_ahead_customer 40 'Žluťoučký kůň s.r.o.' 12345678 'Jan Novák' 'Příčná 5' 11000 'Česká Lípa'
keys Return # the new record is chosen: the wizard takes it and opens its series
wait_window '^Číselník dokladů$' >/dev/null
wizard_to_form "$main"

step "the wizard and a second customer typed all at once"
wait_input "$main"
typed_ahead_customer 0 'Řeka a syn' 87654321 'Eva Malá' 'Dlouhá 12' 60200 'Brno'
keys Return
wait_window '^Číselník dokladů$' >/dev/null
wizard_to_form "$main"
quit_program

customer() {
    sql "SELECT NAZEVFIRMY || '|' || ICO || '|' || JMENOPRIJMENI || '|' || ULICECISLODOMU || '|' || PSCODB || '|' || OBEC FROM ADRESY WHERE ICO = '$1'"
}
expect_eq "the customers" "$(sql "SELECT COUNT(*) FROM ADRESY")" "2"
expect_eq "the first customer" "$(customer 12345678)" "Žluťoučký kůň s.r.o.|12345678|Jan Novák|Příčná 5|11000|Česká Lípa"
expect_eq "the second customer" "$(customer 87654321)" "Řeka a syn|87654321|Eva Malá|Dlouhá 12|60200|Brno"
