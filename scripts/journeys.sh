#!/usr/bin/env bash
# The journeys: the built program started on a new data folder under a virtual screen with a
# window manager and driven only by real key and mouse events (xdotool), as a user drives it; what
# it wrote is read back from the company database (isql-fb), the PDF files (pdftotext) and its
# folder. Needs a build (scripts/build.sh) and scripts/setup.sh --journeys.
#   scripts/journeys.sh                  every journey
#   scripts/journeys.sh first-day ...    the journeys named (file names under scripts/journeys/)
# JOURNEY_SKIP names checks to leave out (see checking in scripts/journeys/lib.sh); unset or
# empty: all.
# A failed journey leaves a screenshot and the program's output in $JOURNEY_ARTIFACTS
# (/tmp/quorvel-journeys unless set). The database engine of each journey keeps its locks in the
# journey's own folder, so a journey that fails cannot block another engine of the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
export QV_BUILD_DIR="${QV_BUILD_DIR:-build}"
case "$QV_BUILD_DIR" in /*) ;; *) QV_BUILD_DIR="$top/$QV_BUILD_DIR" ;; esac
[ -x "$QV_BUILD_DIR/program/quorvel" ] || { echo "journeys: build the program first" >&2; exit 1; }
for tool in Xvfb openbox xdotool xclip xprop xwininfo xkbcomp import isql-fb pdftotext pdfinfo od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "journeys: $tool is missing; run scripts/setup.sh --journeys" >&2; exit 1; }
done

names=("$@")
if [ "${#names[@]}" -eq 0 ]; then
    for f in scripts/journeys/[0-9]*.sh; do
        names+=("$(basename "$f" .sh)")
    done
fi

export JOURNEY_ARTIFACTS="${JOURNEY_ARTIFACTS:-/tmp/quorvel-journeys}"
export JOURNEY_SKIP="${JOURNEY_SKIP:-}"
rm -rf "$JOURNEY_ARTIFACTS"
mkdir -p "$JOURNEY_ARTIFACTS"
failed=()
for name in "${names[@]}"; do
    file=$(ls scripts/journeys/"$name".sh scripts/journeys/[0-9]*-"$name".sh 2>/dev/null | head -n1 || true)
    [ -n "$file" ] || { echo "journeys: no journey $name" >&2; exit 2; }
    name=$(basename "$file" .sh)
    echo "journey $name"
    start=$SECONDS
    # Each journey in a shell of its own, on a screen and data folder of its own.
    if bash -c 'set -euo pipefail; source scripts/journeys/lib.sh; journey_name=$1; work="";
                trap "stop_program; stop_screen; [ -z \"\$work\" ] || rm -rf \"\$work\"" EXIT;
                start_screen; work=$(mktemp -d); export FIREBIRD_LOCK="$work/firebird-lock"; mkdir "$FIREBIRD_LOCK";
                source "$2"' journey "$name" "$file"; then
        echo "journey $name passed in $((SECONDS - start)) s"
    else
        echo "journey $name FAILED after $((SECONDS - start)) s"
        failed+=("$name")
    fi
done
if [ "${#failed[@]}" -gt 0 ]; then
    # Why, last: the end of the output is what a CI record keeps.
    [ -f "$JOURNEY_ARTIFACTS/failures.txt" ] && head -c 3000 "$JOURNEY_ARTIFACTS/failures.txt"
    echo "journeys failed: ${failed[*]} (screenshots in $JOURNEY_ARTIFACTS)"
    exit 1
fi
echo "all ${#names[@]} journeys passed"
