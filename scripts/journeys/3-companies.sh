# Two companies and a backup: Data > "Zálohovat data" writes an owner-only backup file and Esc
# closes its result window; a customer chosen on the form; a new company made and switched to from
# Účtovaná firma, and back by "Přepnout firmu": after each switch the main window is shown, not
# minimised, active, and its form holds the customer of its own company only.
# shellcheck shell=bash

main='FAKTURA - DA'
# The customer field of the form (x 560-740, y 51-69 in the window, below the menu bar).
customer_field=(566 54 168 12)

# The main menu's Číselníky > Nastavení > "Účtovaná firma": the company window.
company_window() {
    main_menu "$main" Right Down Down Down Down Right Down Return
    wait_active '^Účtovaná firma$'
}

# Whether the form's customer field shows a customer (its background alone when empty).
customer_shown() {
    [ "$(colours_in "$main" "${customer_field[@]}")" -gt 2 ]
}

# After a switch: the advisor's box, then the main window shown and active; its form shows a
# customer (shown) or none (empty).
after_switch() {
    wait_active '^Poradce$'
    keys Return
    wait_gone '^Účtovaná firma$'
    wait_active "$main"
    expect_eq "the main window's state" "$(window_state "$main")" Normal
    if [ "$1" = shown ]; then
        customer_shown || fail "the form shows no customer"
    else
        ! customer_shown || fail "the form still shows a customer"
    fi
    log "ok: the customer field is $1"
}

step "first start on an empty data folder"
start_program "$work/data" "$main"

step "Data > Zálohovat data: Ano, the result window, Esc closes it"
main_menu "$main" Right Right Right Return # "Data", its first entry
question=$(wait_window '^Zálohování dat$')
wait_active '^Zálohování dat$'
keys Return # "Zálohovat data do složky …?"
wait_window_other '^Zálohování dat$' "$question" >/dev/null
wait_active '^Zálohování dat$'
# The window stays while the engine works (its button greyed); the result line under the list
# (x 10-620, y 340-372) is written when the backup has ended.
wait_painted '^Zálohování dat$' 10 340 600 32 60
backup=$(wait_file "$work/data" 'Zaloha_Fakt_DATAQUORVEL_*.FBK')
expect_eq "the backup file's mode" "$(stat -c %a "$backup")" 600
expect_eq "the backup folder's mode" "$(stat -c %a "$(dirname "$backup")")" 700
keys Escape
wait_gone '^Zálohování dat$'
wait_active "$main"

step "F7 beside Odběratel: a new customer chosen from the address book"
click_in "$main" 752 59
wait_active '^Adresář odběratelů$'
keys F2
type_text 'Zelenina Hruška s.r.o.'; keys Return
type_text '12345678'; keys Return Return
type_text 'Jan Novák'; keys Return
type_text 'Příčná 5'; keys Return
type_text '11000'; keys Return
type_text 'Praha'; keys Return Return Return Return Return
wait_active 'Pořízení nového záznamu'
keys Escape # no further new record
wait_active '^Adresář odběratelů$'
keys Return # the new record is chosen
keys Escape
wait_gone '^Adresář odběratelů$'
wait_active "$main"
customer_shown || fail "the form shows no customer"
log "ok: the customer is on the form"

step "Účtovaná firma > Nová firma: Pobočka Brno, switched to"
company_window
keys n
wait_active '^Založení nové účtované firmy$'
type_text 'Pobočka Brno'; keys Return
wait_active '^Změna účtované firmy$'
keys Return # "Přejít na firmu Pobočka Brno?"
after_switch empty

step "Účtovaná firma > Přepnout firmu: back to Hlavní firma"
company_window
keys p
wait_active '^Seznam účtovaných firem$'
keys Return # the first company of the list
wait_active '^Změna účtované firmy$'
keys Return
after_switch shown # the first company's own form, with the customer chosen there
quit_program

companies=$(find "$data_folder" -iname SEZNAMUCETNICHJEDNOTEK.FDB -print -quit)
expect_eq "the companies" "$(printf 'SET HEADING OFF;\nSELECT TRIM(NAZEVUJ) || %s || TRIM(SOUBORUJ) FROM SEZNAMUJ ORDER BY INDEXZAZNAMU;\n' "' '" |
    isql-fb -q -user SYSDBA -charset UTF8 "$companies" | sed -e 's/[[:space:]]*$//' | grep -v '^$')" \
    "$(printf 'Hlavní firma DATAQUORVEL.FDB\nPobočka Brno DATAQUORVEL2.FDB')"
expect_eq "the first company's customer" "$(sql 'SELECT TRIM(NAZEVFIRMY) FROM ADRESY')" "Zelenina Hruška s.r.o."
