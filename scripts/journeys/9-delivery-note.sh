# The directly drawn delivery note: an invoice for a customer whose name, street and town take 60
# characters, with an item of 60, opened from the main menu (Faktura, "Dodací list - přímý tisk"),
# printed to a file through the print dialog and read back word by word: every word of the
# customer and the item on the page, none off it or over another.
# shellcheck shell=bash

main='FAKTURA - DA'
note='^Tiskové sestavy$'
customer='Mňoukání a vrčení, Ďáblova dílna Skvělý Příliš žluťoučký kůň'
street='Náměstí Růženky Ďáblové u Kamenného mostu 1024/8, dvůr Růžen'
town='Horní Dolní Čmelákov nad Orlicí u Brna, okres Jablonec čmelá'
item='Výrobek01 úpěl Ďáblova Skvělý Příliš Růženka kůň řeřicha ŽŮŠ'

step "first start; the new-invoice wizard with a new customer of long names"
start_program "$work/data" "$main"
wizard_new_customer "$main" "$customer" 87654321 'Eva Malá' "$street" 60200 "$town"

step "one row of a long name, ticked into the invoice"
first_invoice_row "$main" "$item" 350 2 ks Z

step "Faktura, Dodací list - přímý tisk: the note on the screen"
main_menu_first "$main" 10
wait_active "$note"
shot note

step "F6: the print dialog, printed to the file it proposes"
find "$work/data" -iname '*.pdf' -delete
keys F6
wait_active '^Tisk$'
shot print-dialog
keys Return
wait_active '^Morvanika Quorvel$'
keys Return
pdf=$(wait_file "$work/data" '*.pdf')
wait_active "$note"

step "the printed file read back word by word"
words=$(pdftotext -layout "$pdf" - | tr -s ' \n' '\n\n')
for text in "$customer" "$street" "$town" "$item" 700.00; do
    for word in $text; do
        grep -Fxq -- "$word" <<<"$words" || fail "the note's PDF lacks \"$word\" of \"$text\""
    done
    log "ok: every word of \"$text\""
done
mkdir -p "$work/note"
cp "$pdf" "$work/note/"
faults=$(python3 scripts/pdf-words.py "$work/note" 2>&1) || fail "the note's PDF: $faults"
log "ok: no word off the page or over another"

keys Escape
wait_gone "$note"
wait_active "$main"
quit_program
