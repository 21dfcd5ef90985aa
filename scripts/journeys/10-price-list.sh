# The products price list of a company with three price categories and products of 60-character
# names: opened from the main menu, its report (F6) printed to a file through the print dialog and
# the file read back word by word: every price column, the unit and every word of each name.
# shellcheck shell=bash

main='FAKTURA - DA'
names=('Výrobek01 úpěl Ďáblova Úžasný Příliš Růženka kůň řeřicha ŽŮŠ'
       'Výrobek02 úpěl Ďáblova Úžasný Příliš Růženka kůň řeřicha ŽŮŠ')

step "first start; then three price categories and two products in the company"
start_program "$work/data" "$main"
quit_program
statements="DELETE FROM KATEGORIECEN; DELETE FROM VYROBKY;"
for category in Velkoobchod Maloobchod 'Stálý zákazník'; do
    statements+=" INSERT INTO KATEGORIECEN (NAZEVKATEGORIE, POPISKATEGORIE, SLEVAPROCENTA, INDEXZAZNAMU)
        VALUES ('$category', '', 0, NEXT VALUE FOR SI_KATEGORIECEN);"
done
for name in "${names[@]}"; do
    statements+=" INSERT INTO VYROBKY (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU)
        VALUES ('$name', 'balení12ks', 'Z', 1.25, 2.5, 3.75, NEXT VALUE FOR SI_VYROBKY);"
done
sql "$statements COMMIT" >/dev/null || true
expect_eq "the products" "$(sql 'SELECT COUNT(*) FROM VYROBKY')" 2

step "the main menu: Číselníky, Ceník výrobků; F6 shows its report"
start_program "$work/data" "$main"
main_menu "$main" Right Down Down Down Down Down Return
wait_active '^Ceník výrobků$'
keys F6
report='^CENÍK VÝROBKŮ: '
wait_window "$report" 30 >/dev/null
shot report

step "Tisk in the report's panel: the print dialog prints it to a file"
find "$work/data" -iname '*.pdf' -delete
click_window "$(viewer_tool_panel "$report")" 34 20
wait_active '^(Print|Tisk)'
shot dialog
keys Return
wait_active '^Morvanika Quorvel$'
keys Return
pdf=$(wait_file "$work/data" '*.pdf')
words=$(pdftotext "$pdf" - | tr -s ' \n\f' '\n\n\n')
for word in 1.25 2.50 3.75 balení12ks MJ Velkoobchod Maloobchod Stálý; do
    expect_contains "the printed report's words" "$words" "$word"
done
for name in "${names[@]}"; do
    for word in $name; do
        grep -Fxq -- "$word" <<<"$words" || fail "the printed report lacks the word \"$word\" of \"$name\""
    done
    log "ok: every word of \"$name\""
done
expect_eq "the unit on each row" "$(grep -Fxc 'balení12ks' <<<"$words")" 2
expect_eq "the third price on each row" "$(grep -Fxc '3.75' <<<"$words")" 2

step "Esc closes the report and the price list"
keys Escape
wait_gone "$report"
wait_active '^Ceník výrobků$'
keys Escape
wait_gone '^Ceník výrobků$'
wait_active "$main"
quit_program
