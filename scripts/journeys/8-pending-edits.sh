# What a field shows is what the command uses, by real keys: a price typed over the first row's
# price and F5 pressed without leaving the field books the typed price; a new customer's name
# typed and a click on another line of the address book keeps the name in the new record; a
# paste of two lines and a tab into the one-line name stores them as one line with blanks.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Adresář odběratelů$'

step "first start on an empty data folder"
start_program "$work/data" "$main"

step "the dates; the first row: Cihla at 100, ticked; 250 typed over the price and F5 without Tab"
# The date fields (from x 150, y 64, 24 apart below the 20 high menu bar).
click_in "$main" 220 84
type_text 14.12.2026
click_in "$main" 220 108
type_text 14.12.2026
click_in "$main" 220 132
type_text 28.12.2026
# The first row's name field (from x 70, y 210 in the form's layout, below the 20 high menu bar).
click_in "$main" 100 $((20 + 210 + 4))
type_text 'Cihla'; keys Return
type_text 100; keys Return
type_text 1; keys Return
type_text ks; keys Return
type_text Z; keys Return
click_in "$main" 734 $((20 + 210 + 9)) # the row's check box
click_in "$main" 100 $((20 + 210 + 4))
keys Return # to the price, its "100.00" selected
type_text 250
book_invoice "$main"

step "Číselníky > Adresář odběratelů: Alfa, then a new record whose name is followed by a click on Alfa's line"
main_menu "$main" Right Return
wait_active "$book"
keys F2
type_text 'Alfa'
keys Tab # the new record is left: its next one is offered
wait_active '^Pořízení nového záznamu$'
keys Escape
wait_active "$book"
keys F2
type_text 'Klik test'
# The list's first line: Alfa (the list stands right of the fields, its lines from y 47).
click_in "$book" 650 55
wait_idle
if xdotool search --onlyvisible --name '^Poradce$' >/dev/null 2>&1; then
    fail "a box after the click"
fi

step "a new record: two lines and a tab pasted into the name"
wait_active "$book"
keys F2
printf 'Line one\nLine two\tTabbed' | xclip -selection clipboard 2>/dev/null
keys ctrl+v
keys Tab
wait_active '^Pořízení nového záznamu$'
keys Escape
wait_active "$book"
keys Escape
wait_gone "$book"
wait_active "$main"
quit_program

expect_eq "the booked price" "$(sql "SELECT CAST(CENAZAMJ AS NUMERIC(12, 2)) FROM KNIHAFAKTURPOLOZKY")" "250.00"
expect_eq "the customers" "$(sql "SELECT NAZEVFIRMY FROM ADRESY ORDER BY INDEXZAZNAMU")" "Alfa
Klik test
Line one Line two Tabbed"
