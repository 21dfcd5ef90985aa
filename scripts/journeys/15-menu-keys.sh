# The main window's menu by the keyboard: F10, and Alt pressed and released alone, enter the menu
# bar on its first entry, the arrows and Return choose an entry, Esc leaves. Each path is typed at
# once, without waiting for the menu, 40 ms and 0 ms between keys. Then the directly drawn delivery
# note ("Tiskové sestavy") of a ticked row, reached so too, with its floating Tisk/Zavřít tool
# window above it: a click on its Zavřít closes the note. First, leaving the bar keeps the text of
# the field that has the keyboard; last, a price typed, F10, F10 and F5 at once book the typed price.
# shellcheck shell=bash

main='FAKTURA - DA'
currencies='^Seznam měn$'
question='^Nová faktura$'
note='^Tiskové sestavy$'

step "first start"
start_program "$work/data" "$main"

# Waits until the clipboard holds something other than the text given; prints it.
clipboard_other_than() {
    local old=$1 text wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while waiting; do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        if [ "$text" != "$old" ]; then
            printf '%s' "$text"
            return 0
        fi
        sleep 0.1
    done
    fail "nothing was copied (the program did no work for ${wait_span} s)"
}

# Leaving the bar leaves the field with the keyboard (the invoice number) as it was: the next key
# is typed after its text, which Ctrl+A and Ctrl+C then copy.
click_in "$main" 200 $((20 + 30 + 9)) # the invoice number (from x 150, y 30 in the form's layout)
for delay in 35 0; do
    step "\"12\", F10, Esc, \"3\" in the invoice number, $delay ms between keys: it holds \"123\""
    printf 'none' | xclip -selection clipboard 2>/dev/null
    xdotool key --delay "$delay" ctrl+a 1 2 F10 Escape 3 ctrl+a ctrl+c
    expect_eq "the invoice number copied" "$(clipboard_other_than none)" 123
done

for delay in 40 0; do
    step "F10, Číselníky, Texty, Seznam měn, $delay ms between keys: the currency list opens"
    xdotool key --delay "$delay" F10 Right Down Down Down Down Right Down Down Down Return
    wait_active "$currencies"
    keys Escape
    wait_gone "$currencies"
    wait_active "$main"

    step "Alt alone, Faktura, Nová - F2, $delay ms between keys: its question, answered No by Esc"
    xdotool key --delay "$delay" alt Down Return
    wait_active "$question"
    keys Escape
    wait_gone "$question"
    wait_active "$main"

    # Were the bar still entered after an Esc, the next F10 would leave it and the keys after it
    # would go to the form: no question.
    step "Esc leaves the bar, Esc Esc leave an open menu and the bar; then F10, Down, Return, $delay ms"
    xdotool key --delay "$delay" F10 Escape F10 Down Escape Escape F10 Down Return
    wait_active "$question"
    keys Escape
    wait_gone "$question"
    wait_active "$main"
done

step "a row ticked into the invoice, which the note needs"
click_in "$main" 100 $((20 + 210 + 9)) # the first row's name (from x 70, y 210 in the form's layout)
type_text 'Šroub M6'; keys Return
click_in "$main" 734 $((20 + 210 + 9)) # its check box
wait_active "$main"

step "F10, Faktura, Dodací list - přímý tisk: the note with its tool window above it"
xdotool key --delay 40 F10 Down Down Down Down Down Down Down Down Down Down Return
wait_active "$note"
note_id=$(wait_window "$note")
bar=$(viewer_tool_panel_of "$note_id" "Tiskové sestavy")
shot note
# The desktop's stacking, bottom to top: the tool window after the note.
order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' | tr ' ' '\n')
above=$(awk -v note="$(printf '0x%x' "$note_id")" -v bar="$(printf '0x%x' "$bar")" \
    '$0 == note {n = NR} $0 == bar {b = NR} END {print (n && b && b > n) ? "yes" : "no"}' <<<"$order")
expect_eq "the tool window stands above the note" "$above" yes
read -r x y w h < <(window_geometry "$bar")
xdotool mousemove --sync $((x + w * 3 / 4)) $((y + h / 2)) click 1 # Zavřít, where the user sees it
wait_gone "$note"
wait_active "$main"

# The menu bar entered and left between typing and booking leaves the typed text to be booked.
step "the dates, the first row's price 100 and quantity 1"
click_in "$main" 220 84 # the issue, VAT and due dates (from x 150, y 64, 24 apart)
type_text 14.12.2026
click_in "$main" 220 108
type_text 14.12.2026
click_in "$main" 220 132
type_text 28.12.2026
click_in "$main" 100 $((20 + 210 + 9))
keys Return; type_text 100; keys Return; type_text 1; keys Return

step "\"250\" typed over the price, F10, F10, F5 at once: the booking takes 250"
click_in "$main" 100 $((20 + 210 + 9))
keys Return # to the price, its "100.00" selected
xdotool key --delay 0 2 5 0 F10 F10 F5
answer_booking "$main"
quit_program
expect_eq "the booked price" "$(sql "SELECT CAST(CENAZAMJ AS NUMERIC(12, 2)) FROM KNIHAFAKTURPOLOZKY")" "250.00"
