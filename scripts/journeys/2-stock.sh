# The warehouse: a stock card, the valuation by FIFO of purchase prices, a receipt of 10 at 100 and
# 10 at 120 and an issue of 15; the card keeps 5 worth 600. On the way: a new company's form holds
# no dates (not "-1") and its warehouse period is the current year. Then a stock item picked into
# an EUR invoice by the wizard: issued in CZK, the row priced in EUR, booked and printed in EUR.
# shellcheck shell=bash

main='FAKTURA - DA'
cards='^Skladové karty$'
year='od: 01\.01\.[0-9]{4} do: 31\.12\.[0-9]{4}$'
receipts="^Příjem skladových položek za období $year"
issues="^Výdej skladových položek za období $year"

step "first start on an empty data folder: the form's dates are empty, its currency CZK"
start_program "$work/data" "$main"
# The working file of the form: the series code (a length and its bytes), the number, the VAT,
# due and issue dates (20000000: no date, shown empty), then two texts, the second the currency.
form=$(working_file)
[ -n "$form" ] || fail "no working file of the form"
skip=$(od -An -t d4 -N4 "$form" | tr -d ' ')
read -r _ vat_date due_date issue_date symbol_length < <(od -An -t d4 -j $((4 + skip)) -N20 "$form")
expect_eq "the form's dates" "$vat_date $due_date $issue_date" "20000000 20000000 20000000"
expect_eq "the form's currency" "$(od -An -c -j $((4 + skip + 20 + symbol_length + 4)) -N3 "$form" | tr -d ' ')" "CZK"

step "Faktura > Sklad, S: the stock cards; F2 a new card"
main_menu_first "$main" 7 # "Sklad"
wait_active '^Sklad - ovládací panel$'
keys s
wait_active "$cards"
keys F2
type_text 'Šroub M8'; keys Return
type_text 'SR8'; keys Return # the code, the last field of a new card
wait_active '^Pořízení nového záznamu$'
keys Escape # no further new card
wait_active "$cards"

step "Ceny > Nastavení oceňování položek: FIFO by purchase prices"
click_in "$cards" -347 -47 # "Ceny"
wait_active '^Ceny$'
click_in '^Ceny$' 100 28 # the menu's first entry
wait_active '^Nastavení způsobu oceňování$'
click_in '^Nastavení způsobu oceňování$' 60 82 # "Metodou FIFO, dle nákupních cen"
click_in '^Nastavení způsobu oceňování$' 287 407 # "Zavřít"
wait_active '^Ceny$'
keys Escape
wait_active "$cards"

# One movement row after F2: the item from the pick list that leaving the empty item field opens,
# the series from F7 on the number (the first row of a document), then the quantity and the unit
# price. The second row of a document copies the number; its quantity field, filled with "0.0", is
# clicked into, and the quantity saved must be the one typed.
movement_row() {
    local window=$1 quantity=$2 price=$3 first=$4
    wait_active "$window"
    keys Return Return # the date, then the empty item field
    wait_active '^Seznam položek$'
    keys Return
    wait_active "$window"
    if [ "$first" = 1 ]; then
        keys Return F7 # the item field again, then the number's series
        wait_active '^Seznam dokladů$'
        keys Return
        wait_active "$window"
        keys Return Return Return # the number, the invoice and the firm
    elif checking click-into-field; then
        # A click right of the quantity's "0.0": typing does what the field shows. Painted
        # selected, the text is replaced; not, the caret stands at its end and BackSpace clears it.
        # The focused field's whole background is coloured, so a selection shows as a colour
        # behind the text (x 450) other than the field's right of it (x 500).
        click_in "$window" 490 69
        if [ "$(pixel_in "$window" 450 64)" = "$(pixel_in "$window" 500 64)" ]; then
            log "the quantity field shows no selection after the click"
            keys BackSpace BackSpace BackSpace
        else
            log "the quantity field shows its text selected after the click"
        fi
    else
        keys Return Return Return Return # the item field again, the number, the invoice, the firm
    fi
    type_text "$quantity"; keys Return
    type_text "$price"; keys Return
}

step "Příjem do skladu: 10 at 100 and 10 at 120 on receipt 1"
click_in "$cards" -101 39 # "Příjem do skladu"
wait_active "$receipts"
keys F2
movement_row "$receipts" 10 100 1
keys F2 F2 # "Stop nový (F2)", then "Nový (F2)" again
movement_row "$receipts" 10 120 0
keys F2 # no further row
keys Escape
wait_gone "$receipts"

step "Výdej ze skladu: 15 on issue note 1"
wait_active "$cards"
click_in "$cards" -101 73 # "Výdej ze skladu"
wait_active "$issues"
keys F2
movement_row "$issues" 15 0 1
keys F2
keys Escape
wait_gone "$issues"

step "Esc closes the cards and the panel, Alt+F4 ends the program"
wait_active "$cards"
keys Escape
wait_active '^Sklad - ovládací panel$'
keys Escape
wait_active "$main"
quit_program

money() { printf 'CAST(%s AS NUMERIC(12, 2))' "$1"; }
expect_eq "the receipts" "$(sql "SELECT KODDOKLADU || '/' || CISLODOKLADU || ' ' || $(money MNOZSTVIMJ) || ' x ' || $(money CENAZAMJNAKUP) FROM SKLADPRIJEM ORDER BY INDEXZAZNAMU")" "$(printf 'PR/1 10.00 x 100.00\nPR/1 10.00 x 120.00')"
expect_eq "the issue" "$(sql "SELECT KODDOKLADU || '/' || CISLODOKLADU || ' ' || $(money MNOZSTVIMJ) FROM SKLADVYDEJ")" "VY/1 15.00"
expect_eq "the card" "$(sql "SELECT NAZEV || ' ' || $(money NAKOUPENOMJ) || ' ' || $(money PRODANOMJ) || ' ' || $(money ZUSTATEKNASKLADEMJ) || ' ' || $(money ZUSTATEKNASKLADECENA) FROM SKLADI")" "Šroub M8 20.00 15.00 5.00 600.00"

step "a stock item into an EUR invoice: issued at 4500 CZK, the row at 25 CZK a euro, booked and printed"
# A customer who pays in EUR and the euro's rate; the rows' items from the warehouse ("S").
sql "INSERT INTO ADRESY (NAZEVFIRMY, ICO, SPLATNOSTDNI, MENAODB, INDEXZAZNAMU)
    VALUES ('Euro Partner s.r.o.', '11223344', 14, 'EUR', NEXT VALUE FOR SI_ADRESY);
    INSERT INTO KURZY VALUES ('EUR', 20000101, 22001231, 25, 0, NEXT VALUE FOR SI_KURZY); COMMIT" >/dev/null || true
start_program "$work/data" "$main"
main_menu_first "$main" 8 # "S"
wait_active "$main"
keys F2
wait_active '^Nová faktura$'
keys Return
wait_active '^Adresář odběratelů$'
keys Return # the customer: the invoice takes the currency EUR
wait_window '^Číselník dokladů$' >/dev/null
wizard_to_row_pick
wait_active '^Sklad$'
keys Return # the card, chosen by a typed Return (not a reader's)
wait_active '^Šroub M8 SR8$'
type_text 2; keys Return
wait_active '^Cena CZK$' # the issue is priced in the national currency
type_text 4500; keys Return
wait_active '^Datum$'
keys Return
wait_active '^Odepsat ze skladu$'
keys Return # "ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"
wait_active "$main"
book_invoice "$main"
print_framed_pdf "$main"
quit_program

expect_eq "the issue, in CZK" "$(sql "SELECT $(money MNOZSTVIMJ) || ' x ' || $(money CENAZAMJNAKUP) FROM SKLADVYDEJ ORDER BY INDEXZAZNAMU DESC ROWS 1")" "2.00 x 4500.00"
expect_eq "the booked row, in EUR" "$(sql "SELECT NAZEVPOLOZKY || '|' || $(money MNOZSTVI) || '|' || $(money CENAZAMJ) || '|' || $(money CENAPOLOZKY) FROM KNIHAFAKTURPOLOZKY")" "Šroub M8|2.00|180.00|360.00"
expect_eq "the booked invoice's currency" "$(sql "SELECT MENA FROM ODBERATELE_311")" "EUR"
pdf=$(find "$work/data" -iname '*.pdf' -print -quit)
[ -n "$pdf" ] || fail "no PDF file written"
text=$(pdftotext -layout "$pdf" -)
for expected in 'Šroub M8' 'EUR' '180.00' '360.00'; do
    expect_contains "the PDF" "$text" "$expected"
done
! grep -q '4500' <<<"$text" || fail "the PDF holds the price in CZK"
log "ok: the PDF holds no price in CZK"
