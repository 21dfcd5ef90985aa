# Fast typing, as a fast typist or a barcode reader types: each path of the table typed without
# waiting for any window, 40 ms and 0 ms between keys, twice each, and what it stored read back.
# A path that begins right after a start is typed after a fresh start on a fresh copy of the
# prepared data folder, and read back after each try; the other paths are typed one try after
# another in one run of the program, each try leaving its own trace that is read back at the end.
# shellcheck shell=bash

main='FAKTURA - DA'
book='^Kniha pohledávek'
old_row='Starý řádek'
customer='Rychlý odběratel s.r.o.'
companies_db="$work/base/DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB"

hash() { perl -e 'print crypt($ARGV[0], q($y$j9T$7mYRTnwEq7vE6Gm7kJoEj.$))' "$1"; }

# Gives the company database's Admin the password given and adds the user Adam (password adam).
add_users() {
    sql_in "$1" "UPDATE USERS_QV SET PASSWORD = '$(hash "$2")' WHERE USERNAME = 'Admin';
        INSERT INTO USERS_QV (USERNAME, PASSWORD, INDEXZAZNAMU) VALUES ('Adam', '$(hash adam)', NEXT VALUE FOR SI_USERS_QV);
        INSERT INTO USERS_GRANTS (USERNAME, INDEXZAZNAMU) VALUES ('Adam', NEXT VALUE FOR SI_USERS_GRANTS);
        COMMIT" >/dev/null || true
}

# The paths: the function path_<name> types one try at the delay given; "start" paths begin right
# after a fresh start (by start_<name> where the path has one), "run" paths in a running program. JOURNEY_SKIP="fast-<name>" leaves one out.
paths=(
    "wizard start"   # the new-invoice wizard with both questions on clearing the items
    "pick start"     # the wizard, the first goods item picked and its quantity typed, booked
    "quit start"     # Alt+F4 right after the main window shows, answered
    "customer start" # the wizard's address book: a new customer's fields
    "login start"    # the sign-in at the start, typed as soon as the main window shows
    "payment run"    # a bank payment of an EUR invoice from the book, with its boxes
    "signin run"     # a switch to a company whose users sign in, and the sign-in typed at once
)
delays=(40 40 0 0)

# Whether the file holds the text (in code page 1250, as the program's files hold texts).
file_has() {
    LC_ALL=C grep -aqF -- "$(iconv -f UTF-8 -t CP1250 <<<"$2" | head -c -1)" "$1"
}

# The form's VAT date, due date and issue date in the working file (after its series code, a
# counted text, and its number).
working_file_dates() {
    local file length
    file=$(working_file)
    length=$(od -An -t d4 -N 4 "$file" | tr -d ' ')
    od -An -t d4 -j $((4 + length + 4)) -N 12 "$file" | xargs
}

# F2, Yes, the customer chosen in the address book and the book closed, the first series, both
# questions on clearing the items ("Smazat všechny položky faktury ?", "POZOR ! Opravdu smazat…"),
# the goods price list left: the form has today's dates, the due date 14 days on (the customer's),
# and no longer its old row.
path_wizard() {
    xdotool key --delay "$1" F2 Return Return Escape Return Return Return Escape
    wait_idle
    wait_gone 'vymazání všech položek'
    wait_gone '^Ceník zboží'
    wait_active "$main"
    quit_program
    expect_eq "the form's VAT, due and issue dates" "$(working_file_dates)" \
        "$(date +%Y%m%d) $(date -d '+14 days' +%Y%m%d) $(date +%Y%m%d)"
    ! file_has "$(working_file)" "$old_row" || fail "the form still holds its old row"
    log "ok: the old row is gone"
}

# The wizard as above, the first goods item picked (Home, Return), its quantity 7 typed over the
# 1.00 that the pick selects, and the invoice booked (F5, both boxes).
path_pick() {
    xdotool key --delay "$1" F2 Return Return Escape Return Return Return Home Return 7 Return F5 Return Return
    wait_idle
    wait_gone '^Uložení faktury$'
    wait_active "$main"
    quit_program
    expect_eq "the booked rows" "$(sql "SELECT NAZEVPOLOZKY || '|' || CAST(MNOZSTVI AS NUMERIC(12, 2)) || '|' ||
        CAST(CENAPOLOZKY AS NUMERIC(12, 2)) FROM KNIHAFAKTURPOLOZKY")" "Šroub M6|7.00|140.00"
    expect_eq "the booked invoice" "$(sql "SELECT RADADOKLADU || '/' || CISLODOKLADU || ' ' ||
        CAST(CELKEMMD AS NUMERIC(12, 2)) FROM ODBERATELE_311 WHERE MENA <> 'EUR'")" "FA/1 169.40"
}

# Alt+F4 right after the main window shows, and Return to "Ukončit program?": the program ends.
path_quit() {
    xdotool key --delay "$1" alt+F4 Return
    wait_program_end
    log "ok: the program ended"
}

# The company's users sign in (Adam and Admin, listed so, with passwords of their own); the keys
# are typed as soon as the main window shows, before the user list opens over it.
start_login() {
    local db
    db=$(find "$work/try" -iname 'DATAQUORVEL.FDB' -print -quit)
    add_users "$db" admin
    launch_window "$work/try" "$main"
}

# At the start, typed: the user list "Vyberte uživatele pro přihlášení" on Adam, Down to Admin (the
# second try: Adam himself) and Return, the password and Return, Return to "Uživatel … byl úspěšně
# přihlášen.": the sign-in window goes and the main window takes the keys (Alt+F4, Return).
path_login() {
    local downs=(Down) password=admin
    [ $(($2 % 2)) -eq 1 ] || { downs=(); password=adam; }
    xdotool key --delay "$1" "${downs[@]}" Return
    xdotool type --delay "$1" -- "$password"
    xdotool key --delay "$1" Return Return
    wait_idle
    wait_gone '^Quorvel Admin'
    wait_active "$main"
    quit_program
    log "ok: signed in, and the program ended by its keys"
}

# The wizard's address book: a new customer's fields, stored as typed.
path_customer() {
    typed_ahead_customer "$1" 'Žluťoučký kůň s.r.o.' 12345678 'Jan Novák' 'Příčná 5' 11000 'Česká Lípa'
    keys Return # the new record is chosen
    wait_window '^Číselník dokladů$' >/dev/null
    wizard_to_form "$main"
    quit_program
    expect_eq "the new customer" "$(sql "SELECT NAZEVFIRMY || '|' || ICO || '|' || JMENOPRIJMENI || '|' ||
        ULICECISLODOMU || '|' || PSCODB || '|' || OBEC FROM ADRESY WHERE ICO = '12345678'")" \
        "Žluťoučký kůň s.r.o.|12345678|Jan Novák|Příčná 5|11000|Česká Lípa"
}

# The book (F8) and a click on the try's EUR invoice, then typed: F7 its payment window, F4 and
# Return the first payment document (Banka), F5 and Return booked, Return to "Bezhotovostní platba
# byla zaúčtována", Esc closes the book.
path_payment() {
    keys F8
    wait_active "$book"
    wait_window 'Zobrazit$' >/dev/null
    click_in "$book" 100 $((50 + 22 * $2 - 11)) # the line (lines of 22 px under the heading at y 50)
    wait_active "$book"
    xdotool key --delay "$1" F7 F4 Return F5 Return Return Escape
    wait_idle
    wait_gone "$book"
    wait_active "$main"
}

# Every try paid its own invoice to the bank, in full.
check_payment() {
    expect_eq "the bank payments" "$(sql "SELECT CISLOUHRAZENEHODOKLADU || ':' || KODPLATBY || ':' ||
        CAST(PRIJEM AS NUMERIC(12, 2)) || ':' || MENAPLATBY FROM BANKOVNIUCTY_221 ORDER BY CISLOUHRAZENEHODOKLADU" |
        tr '\n' ' ')" "101:BU:101.00:EUR 102:BU:102.00:EUR 103:BU:103.00:EUR 104:BU:104.00:EUR "
    expect_eq "the paid amounts" "$(sql "SELECT CISLODOKLADU || ':' || CAST(CELKEMDAL AS NUMERIC(12, 2))
        FROM ODBERATELE_311 ORDER BY CISLODOKLADU" | tr '\n' ' ')" "101:101.00 102:102.00 103:103.00 104:104.00 "
}

# Účtovaná firma (by the menu), then typed: P its list, Down to the try's company (Brno, then
# Olomouc, in turn), Return, Yes to "Přejít na firmu", Return to "Nyní pracujete s firmou", then in
# the user list "Vyberte uživatele pro přihlášení" Down from Adam to Admin and Return, the password
# and Return, and Return to "Uživatel Admin byl úspěšně přihlášen.".
path_signin() {
    local downs=(Down) password=brno
    [ $(($2 % 2)) -eq 1 ] || { downs=(Down Down); password=olomouc; }
    main_menu "$main" Right Down Down Down Down Right Down Return
    wait_active '^Účtovaná firma$'
    xdotool key --delay "$1" p "${downs[@]}" Return Return Return Down Return
    xdotool type --delay "$1" -- "$password"
    xdotool key --delay "$1" Return Return
    wait_idle
    wait_gone '^Quorvel Admin'
    wait_gone '^Účtovaná firma$'
    wait_active "$main"
}

# The last switch is the one the settings name.
check_signin() {
    file_has "$data_folder/globParam.dw" 'Pobočka Olomouc' ||
        fail "the settings do not name Pobočka Olomouc"
    log "ok: the settings name Pobočka Olomouc"
}

step "the data folder: a row on the form, a customer, two goods items, four EUR invoices, two companies whose users sign in"
start_program "$work/base" "$main"
click_in "$main" 100 $((20 + 210 + 9)) # the first row's name (from x 70, y 210 in the form's layout)
type_text "$old_row"; keys Return
type_text 10; keys Return Return
click_in "$main" 734 $((20 + 210 + 9)) # its check box
wait_active "$main"
quit_program
file_has "$(working_file)" "$old_row" || fail "the form does not hold its row"
year=$(date +%Y)
statements="INSERT INTO ADRESY (NAZEVFIRMY, ICO, SPLATNOSTDNI, INDEXZAZNAMU)
    VALUES ('$customer', '11223344', 14, NEXT VALUE FOR SI_ADRESY);"
for item in "M6 20" "M8 30"; do
    read -r size price <<<"$item"
    statements+=" INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA3, INDEXZAZNAMU)
        VALUES ('Šroub $size', 'ks', 'Z', $price, NEXT VALUE FOR SI_ZBOZI);"
done
for number in 101 102 103 104; do
    statements+=" INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL,
        ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (${year}0601, ${year}0615,
        $number, 'Faktura $number', 0, $number, 0, 'EUR', 'FA', NEXT VALUE FOR SI_ODBERATELE_311);"
done
sql "$statements COMMIT" >/dev/null || true # it prints nothing
expect_eq "the EUR invoices" "$(sql "SELECT COUNT(*) FROM ODBERATELE_311 WHERE MENA = 'EUR'")" 4
# Two more companies, copies of the first without its invoices, whose users Adam and Admin (listed
# so) sign in with passwords of their own, stored as the program stores them.
file=2
for town in Brno Olomouc; do
    db="$work/base/DataQuorvel/DATAQUORVEL$file.FDB"
    cp "$(company_database)" "$db"
    sql_in "$db" "DELETE FROM ODBERATELE_311; COMMIT" >/dev/null || true
    add_users "$db" "${town,,}"
    sql_in "$companies_db" "INSERT INTO SEZNAMUJ (NAZEVUJ, SOUBORUJ, INDEXZAZNAMU)
        VALUES ('Pobočka $town', 'DATAQUORVEL$file.FDB', NEXT VALUE FOR SI_SEZNAMUJ); COMMIT" >/dev/null || true
    expect_eq "the users of Pobočka $town" "$(sql_in "$db" "SELECT USERNAME FROM USERS_QV ORDER BY USERNAME" | tr '\n' ' ')" "Adam Admin "
    file=$((file + 1))
done

for entry in "${paths[@]}"; do
    read -r path kind <<<"$entry"
    checking "fast-$path" || continue
    [ "$kind" = start ] || {
        rm -rf "$work/try"
        cp -a "$work/base" "$work/try"
        start_program "$work/try" "$main"
    }
    for try in "${!delays[@]}"; do
        delay=${delays[$try]}
        step "$path, try $((try + 1)), $delay ms between keys"
        if [ "$kind" = start ]; then
            rm -rf "$work/try"
            cp -a "$work/base" "$work/try"
            if declare -F "start_$path" >/dev/null; then
                "start_$path"
            else
                launch_program "$work/try" "$main"
            fi
        fi
        "path_$path" "$delay" $((try + 1))
    done
    [ "$kind" = start ] || {
        quit_program
        "check_$path"
    }
done
