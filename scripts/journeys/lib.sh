# Helpers of the journeys (sourced by scripts/journeys.sh): a virtual screen with a window
# manager, the program on a data folder of its own, real key and mouse events through xdotool,
# and what the program wrote read back from the company database, the PDF files and the folder.
# A failed step saves a screenshot and stops the journey.
#
# How a wait ends. Every wait polls for the state it needs (a window shown, active, gone; the
# program waiting for input; a file) and tells a slow machine from a fault by the program's work,
# never by a fixed time alone: its span (JOURNEY_TIMEOUT seconds unless the wait gives another)
# starts again whenever the program and the processes it started have worked meanwhile (used a
# twentieth of a processor over a span), so a busy machine
# only makes the wait longer. A wait fails when the program did not work for a whole span while
# the state did not come (it is stuck, or it waits for input while it shows something else), at
# once when the program ended while a start waited for its window, and after JOURNEY_WAIT_CAP
# seconds in all whatever the program does (work without end).

: "${JOURNEY_TIMEOUT:=20}"    # seconds a wait lasts without any work of the program
: "${JOURNEY_WAIT_CAP:=900}"  # seconds a wait lasts at most
: "${JOURNEY_ARTIFACTS:=/tmp/quorvel-journeys}"
: "${QV_BUILD_DIR:=build}"

journey_name=""
journey_step=0
program_pid=""
launched_pids=()
data_folder=""

log() { printf '  %s\n' "$*" >&2; }

# Saves the screen as <journey>-<step>-<what>.png in the artefacts folder.
shot() {
    mkdir -p "$JOURNEY_ARTIFACTS"
    import -window root "$JOURNEY_ARTIFACTS/${journey_name}-$(printf '%02d' "$journey_step")-$1.png" \
        2>/dev/null || true
}

fail() {
    log "FAILED: $*"
    # Also kept for the run's closing lines.
    printf '%s, step %02d: %s\n' "$journey_name" "$journey_step" "$*" >>"$JOURNEY_ARTIFACTS/failures.txt" || true
    shot failed
    log "screenshot: $JOURNEY_ARTIFACTS/${journey_name}-$(printf '%02d' "$journey_step")-failed.png"
    log "windows: $(visible_windows | tr '\n' '|')"
    stop_program
    exit 1
}

step() {
    journey_step=$((journey_step + 1))
    log "$(printf '%02d' "$journey_step") $*"
}

# Whether the check with the name runs: JOURNEY_SKIP names the checks left out (of a fault not yet
# mended); the journey then goes the way around it that a user finds.
checking() {
    [[ " ${JOURNEY_SKIP:-} " != *" $1 "* ]]
}

# A virtual screen of its own (1280 x 1024, 96 dpi) with the window manager on it.
start_screen() {
    start_screen_once && return 0
    # A start that failed ends what it started, so no screen or manager is left running.
    stop_screen
    return 1
}

# Whether the screen answers a client: it is up and takes connections.
screen_answers() {
    xprop -root -display "$DISPLAY" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

start_screen_once() {
    local fdfile
    fdfile=$(mktemp)
    # -noreset: a screen without clients resets when its last client leaves, and a client that
    # connects at that moment (a poll of the journeys, the program) is refused.
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fdfile" 2>/dev/null &
    xvfb_pid=$!
    # The screen and its window manager start in their own time on a busy machine: a minute each.
    local deadline=$((SECONDS + 60))
    while [ ! -s "$fdfile" ] && [ "$SECONDS" -le "$deadline" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
        sleep 0.05
    done
    [ -s "$fdfile" ] || { rm -f "$fdfile"; echo "journeys: the virtual screen did not start" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    until screen_answers; do
        if [ "$SECONDS" -gt "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "journeys: the virtual screen on $DISPLAY does not answer" >&2
            return 1
        fi
        sleep 0.05
    done
    # Alt+F4 is left to the program, as on Windows: it closes the window in its place among the
    # keys typed, where the window manager's own binding would close it whenever the manager acts.
    local rc
    rc=$(mktemp --suffix=.xml)
    sed '/<keybind key="A-F4">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$rc"
    # The window manager is up once it owns the screen's selection; one that ended without taking
    # it (it found the screen busy for a moment) is started again.
    local up=0 starts=0
    deadline=$((SECONDS + 60))
    while [ "$up" != 1 ] && [ "$SECONDS" -le "$deadline" ] && [ "$starts" -lt 5 ]; do
        openbox --sm-disable --config-file "$rc" >>"$JOURNEY_ARTIFACTS/${journey_name}-openbox.log" 2>&1 &
        wm_pid=$!
        starts=$((starts + 1))
        while [ "$SECONDS" -le "$deadline" ] && kill -0 "$wm_pid" 2>/dev/null; do
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
                up=1
                break
            fi
            sleep 0.05
        done
        [ "$up" = 1 ] || kill -0 "$xvfb_pid" 2>/dev/null || break
    done
    if [ "$up" != 1 ]; then
        echo "journeys: the window manager did not start on $DISPLAY after $starts starts (its output: $JOURNEY_ARTIFACTS/${journey_name}-openbox.log)" >&2
        return 1
    fi
    czech_keyboard || { echo "journeys: the Czech letters could not be put on the keyboard" >&2; return 1; }
}

# The Czech letters on keys of their own, small and (with Shift) capital, on keys that the US map
# of the screen leaves free or gives to launcher keys: a Czech letter is then typed by its own key,
# as on a Czech keyboard, and not by a key that xdotool maps to it only for the moment of its press
# (a program that reads the key a moment later, on a busy machine, finds another letter or none).
czech_keyboard() {
    local map letters keys i upper defs=""
    letters=(aacute ccaron dcaron eacute ecaron iacute ncaron oacute rcaron scaron tcaron uacute uring yacute zcaron)
    keys=(FK13 FK14 FK15 FK16 FK17 FK18 FK19 FK20 FK21 FK22 FK23 FK24 I120 I149 I154)
    for i in "${!letters[@]}"; do
        upper=$(tr a-z A-Z <<<"${letters[$i]:0:1}")${letters[$i]:1}
        defs+="    key <${keys[$i]}> { [ ${letters[$i]}, $upper ] };\n"
    done
    map=$(mktemp)
    xkbcomp -xkb "$DISPLAY" "$map" 2>/dev/null || { rm -f "$map"; return 1; }
    # The keys' old symbols go; the new ones close the symbols section.
    awk -v drop="$(printf '<%s> ' "${keys[@]}")" -v defs="$defs" '
        /^xkb_symbols/ { symbols = 1 }
        symbols && /^ *key </ && index(drop, $2 " ") { next }
        symbols && /^};/ { symbols = 0; printf "%s", defs }
        { print }' "$map" >"$map.cz"
    xkbcomp -w 0 "$map.cz" "$DISPLAY" 2>/dev/null
    rm -f "$map" "$map.cz"
    # Loaded when xdotool finds the letters on the map.
    [ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -c 'ncaron')" -gt 0 ]
}

stop_screen() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# The work done so far by the program and every process it started, still running or ended:
# processor time in clock ticks.
program_work() {
    if [ -z "$program_pid" ]; then
        echo 0
        return
    fi
    ps -e -o pid=,ppid= 2>/dev/null | awk -v root="$program_pid" '
        { parent[$1] = $2 }
        END {
            tree[root] = 1
            for (grew = 1; grew;) {
                grew = 0
                for (p in parent)
                    if (!(p in tree) && (parent[p] in tree)) { tree[p] = 1; grew = 1 }
            }
            work = 0
            for (p in tree) {
                file = "/proc/" p "/stat"
                if ((getline line < file) > 0) {
                    sub(/^.*\) /, "", line)   # the fields after the command name, from the state on
                    split(line, f, " ")
                    work += f[12] + f[13] + f[14] + f[15]   # its own and its ended children'"'"'s time
                }
                close(file)
            }
            print work
        }'
}

# Starts a wait of the span given (JOURNEY_TIMEOUT unless given). The waiting function declares
# `local wait_span wait_deadline wait_cap wait_work wait_looked`, which these two functions use.
wait_start() {
    wait_span=${1:-$JOURNEY_TIMEOUT}
    wait_deadline=$((SECONDS + wait_span))
    wait_cap=$((SECONDS + JOURNEY_WAIT_CAP))
    wait_work=$(program_work)
    wait_looked=$SECONDS
}

# True while the wait goes on: within its span, which starts again whenever the program has
# worked a twentieth of the span in processor time, and within the cap.
waiting() {
    if [ "$SECONDS" -ne "$wait_looked" ]; then
        wait_looked=$SECONDS
        local work
        work=$(program_work)
        if [ "$work" -lt "$wait_work" ]; then
            wait_work=$work # a process of the tree ended before its parent counted its time
        elif [ $((work - wait_work)) -ge $((wait_span * 5)) ]; then
            wait_work=$work
            wait_deadline=$((SECONDS + wait_span))
        fi
    fi
    [ "$SECONDS" -le "$wait_deadline" ] && [ "$SECONDS" -le "$wait_cap" ]
}

# Whether the program runs (a program that ended is gone, or a zombie until the shell waits).
program_running() {
    [ -n "$program_pid" ] && [ -e "/proc/$program_pid" ] &&
        ! grep -q '^[0-9]* (.*) Z' "/proc/$program_pid/stat" 2>/dev/null
}

# The titles of the program's visible windows, one a line.
visible_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        xdotool getwindowname "$id" 2>/dev/null
    done
}

# Waits until a visible window whose title matches the pattern (a regular expression) exists;
# prints its id.
wait_window() {
    local pattern=$1 id wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start "${2:-}"
    while waiting; do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window \"$pattern\" (the program did no work for ${wait_span} s)"
}

# Waits until a visible window whose title matches the pattern exists that is not the window
# with the id (the next box of the same title); prints its id.
wait_window_other() {
    local pattern=$1 old=$2 id wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while waiting; do
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            if [ "$id" != "$old" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no further window \"$pattern\" (the program did no work for ${wait_span} s)"
}

# Waits until no visible window's title matches the pattern.
wait_gone() {
    local pattern=$1 wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start "${2:-}"
    while waiting; do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window \"$pattern\" is still there (the program did no work for ${wait_span} s)"
}

# Waits until the window with the title pattern has the keyboard focus.
wait_active() {
    local pattern=$1 active wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start "${2:-}"
    while waiting; do
        active=$(xdotool getactivewindow 2>/dev/null || true)
        if [ -n "$active" ] && xdotool getwindowname "$active" 2>/dev/null | grep -Eq -- "$pattern"; then
            return 0
        fi
        sleep 0.1
    done
    fail "the window \"$pattern\" did not become active (the program did no work for ${wait_span} s; active: $(xdotool getactivewindow getwindowname 2>/dev/null))"
}

# Waits until the program has done what it was given: its main thread waits for events (in poll)
# at five looks in a row. Where the kernel does not tell what a thread waits in, it returns at once.
wait_idle() {
    local calm=0 call wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while waiting; do
        call=$(cut -d' ' -f1 "/proc/$program_pid/task/$program_pid/syscall" 2>/dev/null || true)
        case "$call" in
        '') return 0 ;;
        7 | 23 | 232 | 270 | 271 | 281) calm=$((calm + 1)) ;; # poll, select, epoll_wait and kin
        *) calm=0 ;;
        esac
        [ "$calm" -ge 5 ] && return 0
        sleep 0.1
    done
    fail "the program did not come to wait for input within ${JOURNEY_WAIT_CAP} s"
}

# Waits until the program takes input in the window with the title pattern: the window has the
# focus and the program waits for events, so the start's work is over and a key goes to the window.
wait_input() {
    wait_active "$1"
    wait_idle
    wait_active "$1"
}

# Real key presses to whatever window has the focus, as a user types them.
keys() { xdotool key --delay 40 "$@"; }
# Text typed as a user types it; the Czech letters have keys of their own (czech_keyboard).
type_text() { xdotool type --delay 30 -- "$1"; }

# The window's place and size on the screen: "x y width height" (its own area, without the
# window manager's frame).
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

# A click of the mouse button (1 left, 3 right) at a point of the window with the title pattern,
# in the window's own coordinates from the program's layout; a negative x or y counts from the
# right or bottom edge. For controls that no key reaches.
click_in() {
    local id x y w h px py button=${4:-1}
    id=$(wait_window "$1")
    read -r x y w h < <(window_geometry "$id")
    px=$2
    py=$3
    [ "$px" -ge 0 ] || px=$((w + px))
    [ "$py" -ge 0 ] || py=$((h + py))
    xdotool mousemove --sync $((x + px)) $((y + py)) click "$button"
}

# The main window's menu: a click on the first entry of its menu bar (at the window's top left),
# then the keys given (Right to the next menu, whose first entry is then chosen; Down; Return).
main_menu() {
    local before
    before=$(untitled_windows)
    click_in "$1" 20 10
    wait_new_untitled "$before" >/dev/null
    shift
    keys "$@"
}

# The program's visible untitled windows (pop-up menus, tool panels), one id a line.
untitled_windows() {
    { xdotool search --onlyvisible --pid "$program_pid" --name '^$' 2>/dev/null || true; } | sort
}

# Waits until the program shows an untitled window that is not among the ids given (a pop-up
# menu); prints its id.
wait_new_untitled() {
    local id wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while waiting; do
        for id in $(untitled_windows); do
            if ! grep -qx "$id" <<<"$1"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no pop-up window (the program did no work for ${wait_span} s)"
}

# The first menu's entry counted from 1: Down to it, Return.
main_menu_first() {
    local i downs=()
    for ((i = 0; i < $2; i++)); do downs+=(Down); done
    main_menu "$1" "${downs[@]}" Return
}

# The tool panel (Tisk, PDF, Zavřít) of the document viewer with the title pattern: the small
# untitled window that the desktop keeps with the viewer; prints its id.
viewer_tool_panel() {
    viewer_tool_panel_of "$(wait_window "$1")" "$1"
}

# The same for the viewer window with the id (a viewer titled like another window); the second
# argument names it in a failure.
viewer_tool_panel_of() {
    local owner id x y w h wait_span wait_deadline wait_cap wait_work wait_looked
    owner=$(printf '0x%x' "$1")
    wait_start
    while waiting; do
        for id in $(xdotool search --onlyvisible --pid "$program_pid" --name '^$' 2>/dev/null); do
            xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "# $owner\$" || continue
            read -r x y w h < <(window_geometry "$id")
            if [ "$w" -lt 300 ] && [ "$h" -lt 150 ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no tool panel over the viewer \"${2:-$1}\""
}

# A click at a point of the window with the id, in its own coordinates, raised above the others.
click_window() {
    local x y w h
    read -r x y w h < <(window_geometry "$1")
    xdotool windowraise "$1"
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

# The colour (RRGGBB) painted at a point of the window with the title pattern.
pixel_in() {
    local id x y w h
    id=$(wait_window "$1")
    read -r x y w h < <(window_geometry "$id")
    import -window root -crop "1x1+$((x + $2))+$((y + $3))" -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#' | tr 'a-f' 'A-F'
}

# The window manager's state of the window with the title pattern: Normal, Iconic or Withdrawn.
window_state() {
    xprop -id "$(wait_window "$1")" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'
}

# How many colours are painted in a rectangle (x y width height) of the window with the title
# pattern: an empty field shows its background alone, a field with text many more.
colours_in() {
    local id x y w h
    id=$(wait_window "$1")
    read -r x y w h < <(window_geometry "$id")
    import -window root -crop "$4x$5+$((x + $2))+$((y + $3))" -depth 8 txt:- 2>/dev/null |
        tail -n +2 | awk '{print $3}' | sort -u | wc -l
}

# Waits until something is painted in a rectangle (x y width height) of the window with the title
# pattern that showed its background alone (a text that appears when work ends).
wait_painted() {
    local pattern=$1 wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start "${6:-}"
    while waiting; do
        [ "$(colours_in "$pattern" "$2" "$3" "$4" "$5")" -gt 1 ] && return 0
        sleep 0.2
    done
    fail "nothing painted in the window \"$pattern\" at $2,$3 (the program did no work for ${wait_span} s)"
}

# The working file of the invoice form in the data folder.
working_file() {
    find "$data_folder" -iname zodedev.dtw -not -path '*/source/*' -print -quit
}

# Waits until a file matching the name pattern appears under the folder; prints its path.
wait_file() {
    local folder=$1 pattern=$2 found wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start "${3:-}"
    while waiting; do
        found=$(find "$folder" -iname "$pattern" -size +0 -print -quit 2>/dev/null)
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    fail "no file $pattern under $folder (the program did no work for ${wait_span} s)"
}

# Starts the program on the data folder and waits until its main window (title pattern) shows and
# is active, as a user who types at once sees it. Its embedded database engine keeps its locks in a
# folder of its own.
launch_program() {
    launch_window "$@"
    wait_active "$2"
}

# The same, but waits only until the main window shows (a window opened over it may take the input).
launch_window() {
    data_folder=$1
    "$QV_BUILD_DIR/program/quorvel" --data "$data_folder" >>"$JOURNEY_ARTIFACTS/${journey_name}-program.log" 2>&1 &
    program_pid=$!
    launched_pids+=("$program_pid")
    wait_started "$2"
}

# Waits until the program just started shows the window with the title pattern; fails at once
# when it ends meanwhile, with the end of its output.
wait_started() {
    local wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while waiting; do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        if ! program_running; then
            log "the program's output ends:"
            tail -n 20 "$JOURNEY_ARTIFACTS/${journey_name}-program.log" >&2 || true
            fail "the program ended before its window \"$1\" showed"
        fi
        sleep 0.1
    done
    fail "no window \"$1\" (the program did no work for ${wait_span} s)"
}

# Starts the program as launch_program does and waits until the main window takes input.
start_program() {
    launch_program "$@"
    wait_idle
    wait_active "$2"
}

# Alt+F4 in the main window (pattern) and Yes to "Ukončit program?": the program ends.
quit_program() {
    keys alt+F4
    wait_active '^Morvanika Quorvel$'
    keys Return
    wait_program_end
}

# Waits for the program to end by itself; its exit status is then in program_status.
wait_program_end() {
    local wait_span wait_deadline wait_cap wait_work wait_looked
    wait_start
    while program_running; do
        waiting || fail "the program did not end"
        sleep 0.1
    done
    program_status=0
    wait "$program_pid" 2>/dev/null || program_status=$?
    program_pid=""
}

# Ends the programs a failed step left running (the step's own first): SIGTERM, which the program
# takes as a request to end, and SIGKILL only when it is still there after a while.
stop_program() {
    local pid
    # The program of the step first, then any other the journey started that still runs.
    for pid in "$program_pid" "${launched_pids[@]}"; do
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null || true
        local i
        for i in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            # A box shown while it ends (a question, an error) is answered.
            [ $((i % 20)) -eq 10 ] && xdotool key Return 2>/dev/null
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    program_pid=""
}

# The new-invoice wizard after its customer is chosen: Esc closes the address book, the first
# series is taken and both questions on clearing the items are answered; the row pick follows.
wizard_to_row_pick() {
    keys Escape
    wait_gone '^Adresář odběratelů$'
    wait_active '^Číselník dokladů$'
    keys Return
    for _ in 1 2; do
        wait_active 'vymazání všech položek'
        keys Return
    done
}

# The same, and the goods price list of the row pick left; the main window (title pattern) has the
# keyboard again.
wizard_to_form() {
    wizard_to_row_pick
    wait_active '^Ceník zboží'
    keys Escape
    wait_active "$1"
}

# F5: the form's invoice booked, both boxes answered; the main window (title pattern) again.
book_invoice() {
    keys F5
    answer_booking "$1"
}

# The booking's two boxes (its question and that the invoice was booked) answered once the save
# command was given; the main window (title pattern) again.
answer_booking() {
    local question
    question=$(wait_window '^Uložení faktury$')
    wait_active '^Uložení faktury$'
    keys Return # "Uložit fakturu ...?"
    wait_window_other '^Uložení faktury$' "$question" >/dev/null
    wait_active '^Uložení faktury$'
    keys Return # the invoice saved
    wait_active "$1"
}

# F6 twice: the invoice in the framed layout saved by the viewer's PDF button, then the viewer and
# the print selection closed by Esc; the main window (title pattern) again.
print_framed_pdf() {
    keys F6
    wait_active '^Tisk dokladů$'
    keys F6
    wait_window '^Faktura s rámečky$' 30 >/dev/null
    wait_window '^Ovládací panel dokladů$' >/dev/null
    click_window "$(viewer_tool_panel '^Faktura s rámečky$')" 93 20 # "PDF"
    wait_active '^QuorvelDocument$'
    keys Return
    wait_gone '^QuorvelDocument$'
    keys Escape
    wait_gone '^Faktura s rámečky$'
    wait_active '^Tisk dokladů$'
    keys Escape
    wait_active "$1"
}

# The first company's database of the data folder.
company_database() {
    find "$data_folder" -iname 'DATAQUORVEL.FDB' -print -quit
}

# One value a line per row (columns separated by '|') of a query on the company database,
# read with the embedded engine once the program has ended.
sql() {
    local db
    db=$(company_database)
    [ -n "$db" ] || fail "no company database in $data_folder"
    sql_in "$db" "$1"
}

# The same on the database file given.
sql_in() {
    printf 'SET HEADING OFF;\nSET LIST OFF;\n%s;\n' "$2" |
        isql-fb -q -user SYSDBA -charset UTF8 "$1" 2>&1 |
        sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'
}

expect_eq() {
    [ "$2" = "$3" ] || fail "$1: expected \"$3\", got \"$2\""
    log "ok: $1 = $3"
}

expect_contains() {
    grep -Fq -- "$3" <<<"$2" || fail "$1: \"$3\" missing in: $(head -c 2000 <<<"$2")"
    log "ok: $1 has \"$3\""
}

# The new-invoice wizard (F2) in the main window (title pattern) with a new customer: name, IČ,
# contact, street, postcode and town typed into a new record of the address book, which the
# wizard then takes; ends in the main window (wizard_to_form).
wizard_new_customer() {
    local main=$1
    keys F2
    wait_active '^Nová faktura$'
    keys Return
    wait_active '^Adresář odběratelů$'
    keys F2
    type_text "$2"; keys Return
    type_text "$3"; keys Return Return
    type_text "$4"; keys Return
    type_text "$5"; keys Return
    type_text "$6"; keys Return
    type_text "$7"; keys Return Return Return Return Return
    wait_active 'Pořízení nového záznamu'
    keys Escape
    wait_active '^Adresář odběratelů$'
    keys Return
    wait_window '^Číselník dokladů$' >/dev/null
    wizard_to_form "$main"
}

# The first item row of the form typed (name, price, quantity, unit, VAT letter) and ticked.
first_invoice_row() {
    local main=$1
    keys Return Return Return Return Return
    type_text "$2"; keys Return
    type_text "$3"; keys Return
    type_text "$4"; keys Return
    type_text "$5"; keys Return
    type_text "$6"; keys Return
    click_in "$main" 734 $((20 + 210 + 9))
}

# Typed ahead in the main window with the delay (ms) between keys: F2 (the new-invoice wizard),
# Return (its question), F2 (a new record in the wizard's address book) and the fields of a customer
# (name, IČ, contact, street, postcode, town); the last Returns leave the record, whose next one is
# offered. Ends in the address book.
typed_ahead_customer() {
    local delay=$1
    xdotool key --delay "$delay" F2 Return F2
    xdotool type --delay "$delay" -- "$2"
    xdotool key --delay "$delay" Return
    xdotool type --delay "$delay" -- "$3"
    xdotool key --delay "$delay" Return Return
    xdotool type --delay "$delay" -- "$4"
    xdotool key --delay "$delay" Return
    xdotool type --delay "$delay" -- "$5"
    xdotool key --delay "$delay" Return
    xdotool type --delay "$delay" -- "$6"
    xdotool key --delay "$delay" Return
    xdotool type --delay "$delay" -- "$7"
    xdotool key --delay "$delay" Return Return Return Return Return
    wait_active '^Pořízení nového záznamu$'
    keys Escape # no further new record
    wait_active '^Adresář odběratelů$'
}

# Adds the number of addresses to the company database given (the program not running), so that
# its backup or restore takes seconds.
add_addresses() {
    printf '%s\n' 'SET TERM ^;' \
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B INTEGER; BEGIN
           SELECT COALESCE(MAX(INDEXZAZNAMU), 0) FROM ADRESY INTO :B;
           WHILE (I <= $1) DO BEGIN
             INSERT INTO ADRESY (NAZEVFIRMY, ICO, JMENOPRIJMENI, ULICECISLODOMU, PSCODB, OBEC, INDEXZAZNAMU)
             VALUES ('Odběratel ' || :I, :I, 'Jan Novák', 'Příčná ' || :I, '11000', 'Praha', :B + :I);
             I = I + 1;
           END
         END^" 'SET TERM ;^' 'COMMIT;' | isql-fb -q -user SYSDBA -charset UTF8 "$2" ||
        fail "the addresses could not be added"
}

# The database given validates clean (the program not running).
expect_validates() {
    local report
    report=$(gfix -v -full -n -user SYSDBA "$1" 2>&1) || fail "the database $(basename "$1") does not validate: $report"
    [ -z "$report" ] || fail "the validation of the database $(basename "$1") reports: $report"
    log "ok: the database $(basename "$1") validates clean"
}
