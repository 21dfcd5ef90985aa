# The invoice book by keys alone: F8 opens it with its first line current, so Down moves to the
# second invoice and Del and F7 act on that one; after the payment window closes, Down Down and
# F8 load the third invoice into the form. Once with waits between the keys (and the deletion
# refused in between), once typed at once after F8.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Kniha pohledávek'

step "first start on an empty data folder; three invoices of this year in the book"
start_program "$work/data" "$main"
quit_program
year=$(date +%Y)
for number in 1 2 3; do
    sql "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL,
         ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (${year}0601,
         ${year}0615, $number, 'Faktura $number', 0, 1000, 0, 'CZK', 'FA',
         NEXT VALUE FOR SI_ODBERATELE_311);
         INSERT INTO KNIHAFAKTUR (CISLOFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, MENA, RADAFA, INDEXZAZNAMU)
         VALUES ($number, ${year}0601, ${year}0601, ${year}0615, 'CZK', 'FA', NEXT VALUE FOR SI_KNIHAFAKTUR);
         COMMIT" >/dev/null || true # it prints nothing
done
expect_eq "the invoices" "$(sql "SELECT COUNT(*) FROM ODBERATELE_311")" "3"

# The form's invoice number in the working file (after its series code, a counted text).
working_file_number() {
    local file length
    file=$(working_file)
    length=$(od -An -t d4 -N 4 "$file" | tr -d ' ')
    od -An -t d4 -j $((4 + length)) -N 4 "$file" | tr -d ' '
}

# After the payment window of FA/2: Esc closes it, Down Down and F8 ask to load FA/3, Return
# loads it and the book closes.
load_third() {
    keys Escape
    wait_gone '^Faktura č\.'
    wait_active "$book"
    keys Down Down F8
    wait_active '^Otevření faktury$'
    keys Return # "Načíst fakturu do hlavního formuláře?"
    wait_gone "$book"
    wait_active "$main"
    quit_program
    expect_eq "the invoice loaded into the form" "$(working_file_number)" "3"
}

step "F8, then Down, Del refused and F7 once the book takes input: the payment window of FA/2"
start_program "$work/data" "$main"
keys F8
wait_input "$book"
wait_window 'Zobrazit$' >/dev/null
# The lines are 22 px high under the heading at y 50; the due date column begins at x 131.
expect_eq "the first line's colour" "$(pixel_in "$book" 134 70)" "F0F0FF"
keys Down
wait_idle
expect_eq "the second line's colour" "$(pixel_in "$book" 134 92)" "F0F0FF"
expect_eq "the first line's colour after Down" "$(pixel_in "$book" 134 70)" "FFFFFF"
keys Delete
asked=$(wait_window '^Mazání aktuálního záznamu$')
wait_active '^Mazání aktuálního záznamu$'
keys Escape # "Opravdu požadujete odstranění záznamu ?": Ne
wait_window_other '^Mazání aktuálního záznamu$' "$asked" >/dev/null
wait_active '^Mazání aktuálního záznamu$'
keys Return # "Záznam nebyl odstraněn"
wait_input "$book"
expect_eq "the second line's colour after the boxes" "$(pixel_in "$book" 134 92)" "F0F0FF"
keys F7
wait_active '^Faktura č\.  2$'
load_third
expect_eq "the invoices" "$(sql "SELECT COUNT(*) FROM ODBERATELE_311")" "3"

step "F8 Down F7 typed at once: the payment window of FA/2"
start_program "$work/data" "$main"
xdotool key --delay 0 F8 Down F7
wait_active '^Faktura č\.  2$'
load_third
