# Typed fields by real keys: a paste of 300 characters into a new customer's name shows the length
# box once and the address book stores the 255 characters the field shows; a click into a stock
# card's selling price showing 0.00 selects it, so the price typed after the click is the one stored.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Adresář odběratelů$'
cards='^Skladové karty$'

step "first start on an empty data folder"
start_program "$work/data" "$main"

step "Číselníky > Adresář odběratelů, F2: 300 characters pasted into the name"
main_menu "$main" Right Return
wait_active "$book"
keys F2
name=$(printf 'N%.0s' $(seq 150); printf 'v%.0s' $(seq 150))
printf '%s' "$name" | xclip -selection clipboard 2>/dev/null
keys ctrl+v
box=$(wait_window '^Poradce$')
wait_active '^Poradce$'
keys Return
wait_gone '^Poradce$'
wait_active "$book"
keys Tab # the new record is left: its next one is offered
wait_active '^Pořízení nového záznamu$'
keys Escape
wait_active "$book"
if xdotool search --onlyvisible --name '^Poradce$' >/dev/null 2>&1; then
    fail "a second length box"
fi
keys Escape
wait_gone "$book"
wait_active "$main"

step "Faktura > Sklad, S: a new card, then a click into its selling price and 120 typed"
main_menu_first "$main" 7 # "Sklad"
wait_active '^Sklad - ovládací panel$'
keys s
wait_active "$cards"
keys F2
type_text 'Hřebík 40'; keys Return
type_text 'HR40'; keys Return # the code, the last field of a new card
wait_active '^Pořízení nového záznamu$'
keys Escape # no further new card
wait_active "$cards"
# Right of the "0.00" that the first selling price shows: a click that left the caret there would
# make "0.00120" of the price typed.
click_in "$cards" 250 210 # "Prodejní cena CZK: S"
type_text '120'; keys Return

step "Esc closes the cards and the panel, Alt+F4 ends the program"
keys Escape
wait_active '^Sklad - ovládací panel$'
keys Escape
wait_active "$main"
quit_program

expect_eq "the customer's name" "$(sql "SELECT CHAR_LENGTH(NAZEVFIRMY) || ' ' || NAZEVFIRMY FROM ADRESY")" "255 ${name:0:255}"
expect_eq "the customers" "$(sql "SELECT COUNT(*) FROM ADRESY")" "1"
expect_eq "the card's price" "$(sql "SELECT NAZEV || ' ' || CAST(PRODCENA1 AS NUMERIC(12, 2)) FROM SKLADI")" "Hřebík 40 120.00"
