# New records by real keys: a stock card begun with F2 and left by F2 or Esc without input leaves
# no card, the name typed before Esc is kept, a receipt row begun and left by Esc leaves no row,
# and a supplier typed into the card's "Výrobce" opens the supplier list instead of vanishing.
# shellcheck shell=bash

main='FAKTURA - DA'
cards='^Skladové karty$'
receipts='^Příjem skladových položek za období '
panel='^Sklad - ovládací panel$'

step "Sklad, S: F2 then F2, and F2 then Esc, leave no card"
start_program "$work/data" "$main"
main_menu_first "$main" 7 # "Sklad"
wait_active "$panel"
keys s
wait_active "$cards"
keys F2 F2
keys F2 Escape
wait_active "$panel"

step "S again: F2, a name, Esc keeps the card with its name"
keys s
wait_active "$cards"
keys F2
type_text 'Hřebík'
keys Escape
wait_active "$panel"

step "S again: F2 in the receipts, then Esc, leaves no receipt"
keys s
wait_active "$cards"
click_in "$cards" -101 39 # "Příjem do skladu"
wait_active "$receipts"
keys F2 Escape
wait_active "$cards"

step "the card's Výrobce: a typed supplier opens the supplier list"
keys Tab # to the name field
keys Return Return Return Return Return Return # code, unit, VAT, valuation, category, supplier
type_text 'Acme'
keys Return
wait_active '^Číselník dodavatelů$'
keys Escape
wait_active "$cards"
keys Escape
wait_active "$panel"
keys Escape
wait_active "$main"
quit_program

expect_eq "the cards" "$(sql "SELECT NAZEV || ' ' || COALESCE(INDEXVYROBCE, 0) FROM SKLADI")" "Hřebík 0"
expect_eq "the receipts" "$(sql "SELECT COUNT(*) FROM SKLADPRIJEM")" "0"
