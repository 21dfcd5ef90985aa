# Input on a desktop shared with other programs: the print dialog's printer list opened by a click
# and by keys takes its own Esc and Return (the dialog stays open and prints nothing until its own
# button); a box the program opens while another program has the keyboard leaves that program's
# keys whole and waits unanswered; and under the window manager's own binding of Alt+F4, Alt+F4 and
# Return typed at once end the program.
# shellcheck shell=bash

main='FAKTURA - DA'
report='^CENÍK VÝROBKŮ: '
dialog='^(Print|Tisk)$'
box='^Morvanika Quorvel$'

# Waits until the program shows a pop-up window (a drop-down list) not among the ids given; prints
# its id.
wait_list() {
    wait_new_untitled "$1"
}

# Waits until the window with the id is no longer visible.
wait_hidden() {
    local deadline=$((SECONDS + JOURNEY_TIMEOUT))
    while xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; do
        [ "$SECONDS" -le "$deadline" ] || fail "the window $1 is still shown after ${JOURNEY_TIMEOUT} s"
        sleep 0.1
    done
}

# The print dialog's printer list: its drop-down field's middle, in the dialog's own coordinates.
printer_list_x=180
printer_list_y=54

step "first start; the products price list's report and its print dialog"
start_program "$work/data" "$main"
main_menu "$main" Right Down Down Down Down Down Return
wait_active '^Ceník výrobků$'
keys F6
wait_window "$report" 30 >/dev/null
find "$work/data" -iname '*.pdf' -delete
click_window "$(viewer_tool_panel "$report")" 34 20
wait_active "$dialog"
shot dialog

# By keys the list opens by Alt+Down each time, the first time after Alt+N (its label) and then
# again on the field that kept the focus.
for case in "keys Escape" "keys Return" "keys alt+Up" "click Return" "click Escape"; do
    read -r how key <<<"$case"
    step "the printer list opened by $how, then $key: the list closes, the dialog stays"
    before=$(untitled_windows)
    if [ "$how" = click ]; then
        click_in "$dialog" "$printer_list_x" "$printer_list_y"
    elif [ "$key" = Escape ]; then
        keys alt+n alt+Down # "Název:" and its list
    else
        keys alt+Down
    fi
    list=$(wait_list "$before")
    keys "$key"
    wait_hidden "$list"
    wait_idle # what the key does to the dialog is done
    wait_active "$dialog"
    [ -z "$(find "$work/data" -iname '*.pdf' -print -quit)" ] || fail "the $key in the list printed"
    log "ok: the dialog is open and nothing is printed"
done

step "the dialog's own button prints"
keys Return
wait_active "$box"
keys Return
wait_file "$work/data" '*.pdf' >/dev/null
log "ok: printed to a file"
wait_gone "$box"
keys Escape
wait_gone "$report"
wait_active '^Ceník výrobků$'
keys Escape
wait_active "$main"
quit_program

# JOURNEY_SKIP="other-program" leaves out the box opened while another program has the keyboard,
# "wm-alt-f4" the window manager's own Alt+F4.
if checking other-program; then
    step "another program has the keyboard when the program opens a box"
    start_program "$work/data" "$main"
    xev -name quorvel-journey-typing -geometry 300x200+900+700 >"$work/xev.txt" 2>/dev/null &
    xev_pid=$!
    other=$(wait_window '^quorvel-journey-typing$')
    xdotool windowactivate --sync "$(wait_window "$main")"
    wait_input "$main"
    # The program is busy (stopped) while Alt+F4 is typed to it and the user goes to the other program;
    # its box opens once it goes on.
    kill -STOP "$program_pid"
    keys alt+F4
    xdotool windowactivate --sync "$other"
    kill -CONT "$program_pid"
    question=$(wait_window "$box")
    xdotool type --delay 40 abc
    xdotool key Return
    deadline=$((SECONDS + JOURNEY_TIMEOUT))
    until grep -q 'Return' "$work/xev.txt"; do
        [ "$SECONDS" -le "$deadline" ] || fail "the other program did not get its Return"
        sleep 0.1
    done
    wait_idle # what the program does with the keys, should it get them, is done
    kill -0 "$program_pid" 2>/dev/null || fail "the keys typed into the other program answered the box"
    xwininfo -id "$question" | grep -q IsViewable || fail "the box is gone"
    typed=$(awk '/KeyPress event/ {press = 1} press && /XLookupString gives/ {print; press = 0}' "$work/xev.txt" |
        grep -o '"[^"]*"' | tr -d '"\n')
    expect_eq "the text the other program got" "$typed" "abc"$'\r'
    xprop -id "$question" WM_HINTS | grep -qi 'urgency' || fail "the box does not ask for attention"
    log "ok: the box waits unanswered and asks for attention"
    kill "$xev_pid" 2>/dev/null || true
    wait "$xev_pid" 2>/dev/null || true

    step "back in the program by a click on its main window: the box still keeps it from input and takes the keys"
    click_window "$(wait_window "$main")" 400 500
    wait_active "$box"
    keys Escape # "Ukončit program?" No
    wait_gone "$box"
    wait_active "$main"
    quit_program
fi

if checking wm-alt-f4; then
    step "the window manager's own Alt+F4 binding: Alt+F4 and Return typed at once end the program"
    manager=$(xprop -root _NET_SUPPORTING_WM_CHECK)
    openbox --replace --sm-disable --config-file /etc/xdg/openbox/rc.xml \
        >>"$JOURNEY_ARTIFACTS/${journey_name}-openbox.log" 2>&1 &
    wm_pid=$!
    deadline=$((SECONDS + 60))
    until [ "$(xprop -root _NET_SUPPORTING_WM_CHECK)" != "$manager" ] &&
        xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do
        [ "$SECONDS" -le "$deadline" ] || fail "the window manager with its own Alt+F4 did not start"
        sleep 0.05
    done
    for try in 1 2 3 4 5 6; do
        delay=$(((try % 2) * 40))
        log "try $try, $delay ms between the keys"
        start_program "$work/data" "$main"
        xdotool key --delay "$delay" alt+F4 Return
        wait_program_end
    done
    log "ok: the program ended each time"
fi
