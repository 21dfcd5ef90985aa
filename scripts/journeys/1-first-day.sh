# The first day: a new customer with Czech letters chosen in the new-invoice wizard, three rows at
# 21 %, 12 % and 0 %, the invoice booked as FA/1 and printed into a PDF file; then the end and a
# new start with everything still there: the invoice in the book of the current year, paid in cash
# from the book, the palette's "Zaplacené" filter, the debtors list from the book's overviews with
# its viewer's tool panel on top, and Esc closing the book.
# shellcheck shell=bash

main='FAKTURA - DA'

step "first start on an empty data folder"
start_program "$work/data" "$main"

step "F2: the new-invoice wizard, a new customer in the address book"
keys F2
wait_active '^Nová faktura$'
keys Return
wait_active '^Adresář odběratelů$'
keys F2
type_text 'Žluťoučký kůň s.r.o.'; keys Return
type_text '12345678'; keys Return Return
type_text 'Jan Novák'; keys Return
type_text 'Příčná 5'; keys Return
type_text '11000'; keys Return
type_text 'Česká Lípa'; keys Return Return Return Return Return
wait_active 'Pořízení nového záznamu'
keys Escape # no further new record
wait_active '^Adresář odběratelů$'
keys Return # the new record is chosen: the form takes the customer, the wizard opens its series
wait_window '^Číselník dokladů$' >/dev/null

step "Esc closes the address book without a click; the series and the price list of the wizard"
if ! checking esc-after-choice; then
    click_in '^Adresář odběratelů$' 4 4
    wait_active '^Adresář odběratelů$'
fi
wizard_to_form "$main"

step "three rows at 21 %, 12 % and 0 %, each ticked into the invoice"
keys Return Return Return Return Return # from the customer to the first row's name
row() {
    type_text "$1"; keys Return
    type_text "$2"; keys Return
    type_text 1; keys Return
    type_text ks; keys Return
    type_text "$3"; keys Return
}
row 'Šroub žlutý' 1000 Z
row 'Kniha česká' 1000 S
row 'Poštovné' 476 0
# The row check boxes: no key reaches them. In the form's layout (below the 20 high menu bar) the
# boxes stand from x 726, 17 wide, beside the rows that begin at y 210, 22 apart.
for r in 0 1 2; do
    click_in "$main" 734 $((20 + 210 + 9 + 22 * r))
done

step "F3 finds a row by the letters of its name: its name field is painted in the found colour"
keys F3
wait_active '^Zadejte hledaný text$'
type_text 'Kniha'; keys Return
wait_active '^Morvanika Quorvel$' # "Bylo nalezeno 1 položek."
keys Return
wait_active "$main"
# The name field of row 2 (from x 70, y 232 in the form's layout).
expect_eq "the colour of row 2's name" "$(pixel_in "$main" 100 $((20 + 232 + 4)))" "F5C592"
expect_eq "the colour of row 3's name" "$(pixel_in "$main" 100 $((20 + 254 + 4)))" "$(pixel_in "$main" 100 $((20 + 210 + 4)))"

step "F5: booked as FA/1"
keys F5
question=$(wait_window '^Uložení faktury$')
wait_active '^Uložení faktury$'
keys Return # "Uložit fakturu ...?"
wait_window_other '^Uložení faktury$' "$question" >/dev/null
wait_active '^Uložení faktury$'
keys Return # the invoice saved
wait_active "$main"

step "F6: the invoice in the viewer, its PDF button"
keys F6
wait_active '^Tisk dokladů$'
keys F6
wait_window '^Faktura s rámečky$' 30 >/dev/null
wait_window '^Ovládací panel dokladů$' >/dev/null
shot viewer
# The PDF button, the second of the tool panel's three buttons (59 wide, from x 5). No program for
# PDF files here: a box names the file.
panel=$(viewer_tool_panel '^Faktura s rámečky$')
click_window "$panel" 93 20
wait_window '^QuorvelDocument$' >/dev/null
wait_active '^QuorvelDocument$'
shot pdf-saved
keys Return

pdf=$(find "$work/data" -iname '*.pdf' -print -quit)
[ -n "$pdf" ] || fail "no PDF file written"
text=$(pdftotext -layout "$pdf" -)
for expected in 'Žluťoučký kůň s.r.o.' 'Česká Lípa' 'Šroub žlutý' '21%' '12%' '0%' '2806.00'; do
    expect_contains "the PDF" "$text" "$expected"
done

step "Esc closes the viewer (the keyboard is with its tool panel) and the print selection"
wait_gone '^QuorvelDocument$'
keys Escape
wait_gone '^Faktura s rámečky$'
wait_active '^Tisk dokladů$'
keys Escape
wait_active "$main"
quit_program

expect_eq "the booked invoice" "$(sql "SELECT RADADOKLADU || '/' || CISLODOKLADU || ' ' || CAST(CELKEMMD AS NUMERIC(12, 2)) FROM ODBERATELE_311")" "FA/1 2806.00"
expect_eq "the customer" "$(sql "SELECT NAZEVFIRMY FROM ADRESY")" "Žluťoučký kůň s.r.o."

# The book's period is the current year, its end moved to the invoice's due date when that comes
# later (an invoice made in the last days of December).
year=$(date +%Y)
due=$(sql "SELECT DATUMSPLATNOSTIPOHL FROM ODBERATELE_311")
end=$((due > year * 10000 + 1231 ? due : year * 10000 + 1231))
end_text="${end:6:2}\\.${end:4:2}\\.${end:0:4}"

step "a new start: the book of the current year holds FA/1; F7 pays it in cash"
start_program "$work/data" "$main"
book="^Kniha pohledávek od: 01\\.01\\.$year do: $end_text\$"
keys F8
wait_active "$book"
wait_window 'Zobrazit$' >/dev/null
keys F7
wait_active '^Faktura č\.'
keys F4 # the payment document; the amount is the whole 2806.00
wait_active '^Číselník dokladů$'
keys Down Return # Pokladna
wait_active '^Faktura č\.'
keys F5
wait_active '^Zaúčtování úhrady$'
keys Return
wait_active '^Úhrada faktury'
keys Return

step "the palette's Zaplacené filter"
wait_active "$book"
click_in 'Zobrazit$' 79 167 # "Zaplacené"
wait_active "$book"

step "F11, Soupis dlužníků: the viewer's tool panel stands above the viewer"
keys F11
overviews='^Přehledy a tiskové sestavy$'
wait_active "$overviews"
click_in "$overviews" 117 231 # "Soupis dlužníků"
wait_active '^Zadej období$'
keys Tab Return # Return in the last date: the report over the period kept before
debtors='^Soupis dlužníků'
wait_window "$debtors" 30 >/dev/null
panel=$(viewer_tool_panel "$debtors")
viewer=$(printf '0x%x' "$(wait_window "$debtors")")
panel_hex=$(printf '0x%x' "$panel")
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
position() { echo "$stacking" | tr ' ' '\n' | grep -n -x "$1" | cut -d: -f1; }
[ -n "$(position "$panel_hex")" ] && [ "$(position "$panel_hex")" -gt "$(position "$viewer")" ] ||
    fail "the tool panel $panel_hex lies under its viewer $viewer (bottom to top: $stacking)"
read -r px py pw ph < <(window_geometry "$panel")
ground=$(import -window root -crop "1x1+$((px + 2))+$((py + 60))" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1)
expect_eq "the tool panel's ground on the screen" "$ground" "#EDECB0"
shot debtors
keys Escape # the viewer has the keyboard
wait_gone "$debtors"
wait_active "$overviews"
keys Escape
wait_gone "$overviews"
# The book's filter palette may take the keyboard as the overviews go: the book is clicked.
xdotool windowactivate --sync "$(wait_window "$book")" 2>/dev/null || true
wait_active "$book"
keys Escape
wait_gone "$book"
wait_active "$main"
quit_program
expect_eq "the paid invoice" "$(sql "SELECT RADADOKLADU || '/' || CISLODOKLADU || ' ' || CAST(CELKEMMD AS NUMERIC(12, 2)) || ' ' || CAST(CELKEMDAL AS NUMERIC(12, 2)) FROM ODBERATELE_311")" "FA/1 2806.00 2806.00"
expect_eq "the cash entry" "$(sql "SELECT KODPLATBY || '/' || CISLOPLATBY || ' ' || CAST(PRIJEM AS NUMERIC(12, 2)) FROM POKLADNA_211")" "PD/1 2806.00"
