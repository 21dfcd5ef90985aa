#!/usr/bin/env bash
# After a failed ctest run: the failure messages of each failed test, printed last, so that the
# end of the run's output (all a CI log may keep) shows why and not only which.
# Usage: ctest-failures.sh BUILD_DIR
set -uo pipefail
build=${1:?build folder}
failed="$build/Testing/Temporary/LastTestsFailed.log"
log="$build/Testing/Temporary/LastTest.log"
[ -f "$failed" ] && [ -f "$log" ] || exit 0
echo "=== why the failed tests failed ==="
# Each line is "number:name"; a run with many failures shows the first few.
head -n 5 "$failed" | while IFS= read -r line; do
    name=${line#*:}
    echo "--- $name"
    # The test's output as ctest logged it, then its failure lines and what follows each.
    awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Testing: " && $3 == name { inside = 1; next }
        inside && /^<end of output>$/ { exit }
        inside { print }
    ' "$log" |
        grep -a -E -A6 ': Failure$|unexpected box|Sanitizer|runtime error|terminate called|what\(\)|Segmentation|Aborted' |
        grep -a -v -E '^\[ +(OK|RUN|FAILED|PASSED|SKIPPED) +\]|^\[-+\]|^\[=+\]' |
        head -n 24
done
