# The layouts: an invoice for a new customer printed from the print selection in each of its three
# layouts (F7 framed, F8 compact, F9 presentation), each saved by the viewer's PDF button and read
# back; the choice kept for the station at the next start; the material price list opened from the
# main menu.
# shellcheck shell=bash

main='FAKTURA - DA'
selection='^Tisk dokladů$'

step "first start; the new-invoice wizard with a new customer"
start_program "$work/data" "$main"
wizard_new_customer "$main" 'Vzorová odběratelská s.r.o.' 87654321 'Eva Malá' 'Dlouhá 12' 60200 Brno

step "one row, ticked into the invoice, and the invoice booked"
first_invoice_row "$main" 'Kladivo ocelové' 350 2 ks Z
keys F5
question=$(wait_window '^Uložení faktury$')
wait_active '^Uložení faktury$'
keys Return
wait_window_other '^Uložení faktury$' "$question" >/dev/null
wait_active '^Uložení faktury$'
keys Return
wait_active "$main"

# The layout's key in the print selection, F6, then the viewer's PDF button; the PDF is read back:
# its title names the layout, its text the invoice.
print_invoice() {
    local key=$1 title=$2 pdf text
    keys "$key" F6
    wait_window "^$title\$" 30 >/dev/null
    wait_window '^Ovládací panel dokladů$' >/dev/null
    find "$work/data" -iname '*.pdf' -delete
    click_window "$(viewer_tool_panel "^$title\$")" 93 20
    wait_window '^QuorvelDocument$' >/dev/null
    wait_active '^QuorvelDocument$'
    keys Return
    pdf=$(wait_file "$work/data" '*.pdf')
    expect_eq "the PDF's title" "$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')" "$title"
    text=$(pdftotext -layout "$pdf" -)
    for expected in 'Vzorová odběratelská s.r.o.' 'Brno' 'Kladivo ocelové' '700.00'; do
        expect_contains "the PDF of $title" "$text" "$expected"
    done
    wait_gone '^QuorvelDocument$'
    keys Escape
    wait_gone "^$title\$"
    wait_active "$selection"
}

step "F6: the print selection; the invoice in each of its layouts"
keys F6
wait_active "$selection"
shot selection
print_invoice F7 'Faktura s rámečky'
print_invoice F8 'Faktura úsporná'
print_invoice F9 'Faktura prezentační'
keys Escape
wait_active "$main"
quit_program

step "a new start: the print selection keeps the presentation layout"
start_program "$work/data" "$main"
keys F6
wait_active "$selection"
keys F6
wait_window '^Faktura prezentační$' 30 >/dev/null
click_window "$(viewer_tool_panel '^Faktura prezentační$')" 152 20 # "Zavřít"
wait_gone '^Faktura prezentační$'
wait_active "$selection"
keys Escape
wait_active "$main"

step "the main menu: Číselníky, Ceník materiálu"
main_menu "$main" Right Down Down Down Down Down Down Down Return
wait_active '^Ceník materiálu$'
shot material
keys Escape
wait_gone '^Ceník materiálu$'
wait_active "$main"
quit_program
