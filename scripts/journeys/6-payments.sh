# Payments from the invoice book, one invoice after another: a click on a line, then Down to the
# next line, and F7 pays the invoice of that line; after each payment the paid line stays the
# current one. A payment above what remains asks first: "Ne" books nothing and goes back to the
# amount, "Ano" books it.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Kniha pohledávek'

step "first start on an empty data folder; four invoices of this year in the book"
start_program "$work/data" "$main"
quit_program
year=$(date +%Y)
for invoice in "1 1000" "2 1000" "3 6050" "4 1000"; do
    read -r number amount <<<"$invoice"
    sql "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL,
         ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (${year}0601,
         ${year}0615, $number, 'Faktura $number', 0, $amount, 0, 'CZK', 'FA',
         NEXT VALUE FOR SI_ODBERATELE_311); COMMIT" >/dev/null || true # it prints nothing
done
expect_eq "the invoices" "$(sql "SELECT COUNT(*) FROM ODBERATELE_311")" "4"

# F4 and the cash series ("Pokladna") in the payment window with the title pattern.
cash_document() {
    keys F4
    wait_active '^Číselník dokladů$'
    keys Down Return
    wait_active "$1"
}

step "the book, a click on the line of FA/2, F7 pays it in cash"
start_program "$work/data" "$main"
keys F8
wait_active "$book"
wait_window 'Zobrazit$' >/dev/null
click_in "$book" 100 83 # the grid's second line (lines of 22 px under the heading at y 50)
wait_active "$book"
keys F7
wait_active '^Faktura č\.  2$'
cash_document '^Faktura č\.  2$'
keys F5
wait_active '^Zaúčtování úhrady$'
keys Return
wait_active '^Úhrada faktury 2$'
keys Return
wait_active "$book"

step "Down to FA/3 (6050.00): 7000 asks about the surplus first; Ne books nothing, Ano books it"
keys Down F7
wait_active '^Faktura č\.  3$'
cash_document '^Faktura č\.  3$'
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text '7000'
for answer in Escape Return; do
    keys F5
    asked=$(wait_window '^Zaúčtování úhrady$')
    wait_active '^Zaúčtování úhrady$'
    keys Return # "Zaúčtovat úhradu ?"
    wait_window_other '^Zaúčtování úhrady$' "$asked" >/dev/null
    wait_active '^Zaúčtování úhrady$'
    keys "$answer" # the surplus question
    [ "$answer" = Return ] || wait_active '^Faktura č\.  3$'
done
wait_active '^Úhrada faktury 3$'
keys Return
wait_active "$book"

step "F7 again opens the invoice just paid; Esc, then Esc in the book closes it"
keys F7
wait_active '^Faktura č\.  3$'
keys Escape
wait_gone '^Faktura č\.'
click_in "$book" 100 83
wait_active "$book"
keys Escape
wait_gone "$book"
wait_active "$main"
quit_program

expect_eq "the paid amounts" "$(sql "SELECT CISLODOKLADU || ':' || CAST(CELKEMDAL AS NUMERIC(12, 2)) FROM ODBERATELE_311 ORDER BY CISLODOKLADU" | tr '\n' ' ')" "1:0.00 2:1000.00 3:7000.00 4:0.00 "
expect_eq "the cash entries" "$(sql "SELECT CISLOUHRAZENEHODOKLADU || ':' || CAST(PRIJEM AS NUMERIC(12, 2)) FROM POKLADNA_211 ORDER BY INDEXZAZNAMU" | tr '\n' ' ')" "2:1000.00 3:7000.00 "
