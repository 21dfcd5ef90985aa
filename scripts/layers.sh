#!/usr/bin/env bash
# Lists the includes that cross folders and checks them against the floors below: a folder
# includes only the folders it stands on (directly or through another), so no two folders include
# each other. Sources, headers and tests all count for their folder, and so do the libraries and
# folders that the folder's CMakeLists.txt links or takes include directories from. Fails, naming
# the file and line, on an include or a link that runs up or sideways; --list prints the listing
# even when all is well.
#
# The floors, top down. A folder stands on the folders after its colon and on all they stand on;
# the CMake targets of a folder link only these folders.
#
#   program         : warehouseprint invoicebook   main() and the program's own tests
#   bench           : warehouseprint invoicebook   benchmark programs
#   warehouseprint  : warehouse                    the warehouse printouts and the report archive
#   invoicebook     : invoiceprint                 the book, payments, overviews
#   warehouse       : codelists                    warehouse windows and engine
#   invoiceprint    : codelists                    invoice printouts
#   codelists       : invoice                      code lists, price lists, address books
#   invoice         : app                          the main window (the invoice form)
#   app             : lists                        start-up, global tables, users, companies,
#                                                  settings, the database manager; the invoice
#                                                  record and working file; reaches the form
#                                                  only through app/MainForm.h
#   lists           : document                     paged list, pick list, grid, period prompt
#   document        : ui                           KMX, renderer, viewer, PDF, report window
#   ui              : store                        base windows, typed fields, buttons, list box,
#                                                  pictures, input and message boxes, the export
#                                                  window
#   store           : fb                           record store, SQL mode, backup, export writers
#                                                  (no windows)
#   fb              : platform                     the Firebird client layer
#   platform        :                              platcore, platgui, plattest
set -euo pipefail
cd "$(dirname "$0")/.."

list=0
[ "${1:-}" = "--list" ] && list=1

# The table above, read from this file's header.
declare -A on
folders=()
while IFS= read -r line; do
    if [[ $line =~ ^#\ \ \ ([a-z]+)\ +:((\ [a-z]+)*) ]]; then
        folders+=("${BASH_REMATCH[1]}")
        on[${BASH_REMATCH[1]}]=$(echo "${BASH_REMATCH[2]}" | awk '{$1=$1; print}')
    fi
done < "$0"

# Everything a folder stands on, through the floors.
declare -A below
closure() {
    local f=$1 seen=" " todo="${on[$1]}" g
    while [ -n "${todo// /}" ]; do
        read -r g todo <<< "$todo" || true
        [[ $seen == *" $g "* ]] && continue
        seen+="$g "
        todo+=" ${on[$g]:-}"
    done
    below[$f]=$seen
}
for f in "${folders[@]}"; do
    closure "$f"
    if [[ ${below[$f]} == *" $f "* ]]; then
        echo "layers: the table stands $f on itself" >&2
        exit 2
    fi
done

# Every include line of every folder, resolved to the folder of the included file: "folder/..."
# (and "plat/...") by its first part; a bare or relative name beside the file, in the folder's own
# src/ or test/, or in another folder's src/ or test/ made visible by an include directory.
# System and third-party headers resolve to no folder.
present=()
for f in "${folders[@]}"; do
    [ -d "$f" ] && present+=("$f")
done
arrows=$(mktemp)
trap 'rm -f "$arrows"' EXIT
{
    printf '%s\n' "${folders[@]}" | sed 's/^/folder /'
    find "${present[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) 2>/dev/null | sed 's/^/file /'
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${present[@]}" \
         --include='*.h' --include='*.cpp' --include='*.in' 2>/dev/null | sed 's/^/inc /'
} | awk '
    function norm(path,    n, parts, out, i, k) {
        n = split(path, parts, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "..") k--
            else if (parts[i] != "." && parts[i] != "") out[++k] = parts[i]
        }
        path = out[1]
        for (i = 2; i <= k; i++) path = path "/" out[i]
        return path
    }
    $1 == "folder" { isfolder[$2] = 1; next }
    $1 == "file" { exists[$2] = 1; n = split($2, p, "/"); if (p[2] == "src" || p[2] == "test") visible[p[n]] = visible[p[n]] ? visible[p[n]] : p[1]; next }
    $1 == "inc" {
        line = substr($0, 5)
        file = line; sub(/:.*/, "", file)
        rest = substr(line, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
        inc = rest; sub(/^[^<"]*[<"]/, "", inc); sub(/[>"].*/, "", inc)
        from = file; sub(/\/.*/, "", from)
        dir = file; sub(/\/[^\/]*$/, "", dir)
        top = inc; sub(/\/.*/, "", top)
        to = ""
        if (top == "plat") to = "platform"
        else if (top != inc && (top in isfolder) && ((top "/include/" inc) in exists)) to = top
        else if (norm(dir "/" inc) in exists) { to = norm(dir "/" inc); sub(/\/.*/, "", to) }
        else if ((from "/src/" inc) in exists || (from "/test/" inc) in exists) to = from
        else if (inc in visible) to = visible[inc]
        if (to != "" && to != from) print from, to, file ":" lineno, inc
    }' > "$arrows"

bad=0
while read -r from to where inc; do
    if [[ ${below[$from]} != *" $to "* ]]; then
        echo "$where: $from includes $inc of $to, which does not stand below it" >&2
        bad=1
    fi
done < "$arrows"

# The CMake targets: a folder's libraries link, and its targets take include directories from,
# only the folders it stands on. quorvel_lib, the whole program, is for executables only.
links=$(mktemp)
trap 'rm -f "$arrows" "$links"' EXIT
for f in "${present[@]}"; do
    [ -f "$f/CMakeLists.txt" ] && sed 's/#.*//' "$f/CMakeLists.txt" | tr '\n' ' ' | sed "s#^#$f #"
    echo
done | awk '
    NF == 0 { next }
    {
        folder = $1; text = substr($0, length($1) + 2); cmds[folder] = text
        # The library targets a folder defines.
        rest = text
        while (match(rest, /(qv_library|add_library)\([ ]*[A-Za-z0-9_]+/)) {
            name = substr(rest, RSTART, RLENGTH); sub(/.*\([ ]*/, "", name)
            owner[name] = folder
            rest = substr(rest, RSTART + RLENGTH)
        }
    }
    END {
        for (folder in cmds) {
            rest = cmds[folder]
            while (match(rest, /(qv_library|qv_tests|add_library|target_link_libraries|target_include_directories)\([^)]*\)/)) {
                cmd = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
                target = cmd; sub(/^[a-z_]+\([ ]*/, "", target); sub(/[ )].*/, "", target)
                n = split(cmd, words, /[ ()]+/)
                for (i = 3; i <= n; i++) {
                    w = words[i]
                    if (w in owner && owner[w] != folder)
                        print folder, owner[w], target, w
                    else if (match(w, /^\$\{CMAKE_SOURCE_DIR\}\/[a-z]+/)) {
                        dir = substr(w, 21, RLENGTH - 20)
                        if (dir != folder) print folder, dir, target, w
                    }
                    if (w == "quorvel_lib" && target ~ /^(qv_library|add_library)$/)
                        print folder, "(the whole program)", target, w
                }
            }
        }
    }' > "$links"
while read -r from to target what; do
    if [[ ${below[$from]:-} != *" $to "* ]]; then
        echo "$from/CMakeLists.txt: $target takes $what of $to, which does not stand below $from" >&2
        bad=1
    fi
done < "$links"

# Pairs of folders that include each other (each such pair also fails above).
pairs=$(awk '{print $1, $2}' "$arrows" | sort -u | awk '{seen[$1" "$2]=1} END {for (k in seen) {split(k, p, " "); if (p[1] < p[2] && seen[p[2]" "p[1]]) print p[1] " <-> " p[2]}}')
if [ -n "$pairs" ]; then
    echo "layers: folders that include each other:" >&2
    echo "$pairs" >&2
    bad=1
fi

if [ $list = 1 ] || [ $bad = 1 ]; then
    echo "Cross-folder includes (include lines, folder -> folder):"
    awk '{print $1 " -> " $2}' "$arrows" | sort | uniq -c | sort -k2,2 -k4,4
fi
exit $bad
