# The invoice book's report of invoices up to 12,345,678.90 to customers of 60-character names:
# the book opened by F8, its report (F6) printed to a file through the print dialog from the
# viewer's panel, and the file read back word by word: every amount of every row and of the foot
# whole, every word of each name.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Kniha pohledávek'
names=('Stavební a obchodní společnost Morvanika Brno, spol. s r. o.'
       'Městská správa nemovitostí a bytového fondu Dobříš, p.o. Říp')

step "first start; then two customers and three invoices of this year in the book"
start_program "$work/data" "$main"
quit_program
year=$(date +%Y)
statements="INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('${names[0]}', 9101);
    INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('${names[1]}', 9102);"
for invoice in "1 12345678.90 0 9101" "2 0 0 9102" "3 1717525.89 1717525.89 9101"; do
    read -r number invoiced paid customer <<<"$invoice"
    statements+=" INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU,
        TEXTPOHL, ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES
        (${year}0601, ${year}0615, $number, 'Faktura $number', $customer, $invoiced, $paid, 'CZK', 'FA',
        NEXT VALUE FOR SI_ODBERATELE_311);"
done
sql "$statements COMMIT" >/dev/null || true # it prints nothing
expect_eq "the invoices" "$(sql "SELECT COUNT(*) FROM ODBERATELE_311")" "3"

step "the book by F8; F6 shows its report in the viewer"
start_program "$work/data" "$main"
keys F8
wait_active "$book"
wait_window 'Zobrazit$' >/dev/null
click_in "$book" 100 61 # the grid's first line (lines of 22 px under the heading at y 50)
wait_active "$book"
book_window=$(xdotool getactivewindow)
keys F6
# The viewer takes the book's caption: it is the other window of that title.
viewer=$(wait_window_other "$book" "$book_window")
shot report

step "Tisk in the viewer's panel: the print dialog prints the report to a file"
find "$work/data" -iname '*.pdf' -delete
click_window "$(viewer_tool_panel_of "$viewer" report)" 34 20
wait_active '^(Print|Tisk)'
shot dialog
keys Return
wait_active '^Morvanika Quorvel$'
keys Return
pdf=$(wait_file "$work/data" '*.pdf')
words=$(pdftotext "$pdf" - | tr -s ' \n\f' '\n\n\n')
# Each row's amounts and the foot's sums: invoiced 14063204.79, paid 1717525.89, unpaid 12345678.90.
for amount in "12345678.90 2" "0.00 3" "1717525.89 3" "14063204.79 1"; do
    read -r value times <<<"$amount"
    expect_eq "the amount $value whole" "$(grep -Fxc -- "$value" <<<"$words")" "$times"
done
if grep -q '[0-9]…\|…[0-9]' <<<"$words"; then
    fail "the printed report cuts a number: $(grep '[0-9]…\|…[0-9]' <<<"$words" | head -n3)"
fi
for name in "${names[@]}"; do
    for word in $name; do
        grep -Fxq -- "$word" <<<"$words" || fail "the printed report lacks the word \"$word\" of \"$name\""
    done
    log "ok: every word of \"$name\""
done

step "Esc closes the report, then the book"
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
keys Escape
wait_start
while xdotool getwindowname "$viewer" >/dev/null 2>&1; do
    waiting || fail "the report is still open"
    sleep 0.1
done
wait_active "$book"
keys Escape
wait_gone "$book"
wait_active "$main"
quit_program
