#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the network-mode tests run against a
# loopback Firebird server that lives only while the tests run; last the journeys drive the built
# program under a virtual screen by real keys and clicks.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/setup.sh --server --journeys
bash scripts/layers.sh
# QV_SANITIZE=1: the tests on a build with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own; any report fails the test that made it.
if [ "${QV_SANITIZE:-}" = 1 ]; then
    export QV_BUILD_DIR="${QV_BUILD_DIR:-build-sanitize}"
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:exitcode=86${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    set -- -DQV_SANITIZE=ON "$@"
fi
bash scripts/build.sh "$@"

server_env=$(bash scripts/fb-test-server.sh start)
eval "$server_env"
unset server_env
# The server stops and its folder goes whatever happens to the tests.
trap 'bash "$top/scripts/fb-test-server.sh" stop "$QV_FB_TEST_ROOT"' EXIT

ctest_status=0
(cd "${QV_BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)") || ctest_status=$?
if [ "$ctest_status" != 0 ]; then
    bash scripts/ctest-failures.sh "${QV_BUILD_DIR:-build}"
    exit "$ctest_status"
fi
# Every PDF the tests wrote, read word by word: no word off its page or over another word.
python3 scripts/pdf-words.py "${QV_BUILD_DIR:-build}/test-output"
# A sanitizer build runs several times slower: its journeys give each window a minute.
[ "${QV_SANITIZE:-}" = 1 ] && export JOURNEY_TIMEOUT="${JOURNEY_TIMEOUT:-60}"
# The program of the journeys knows nothing of the test server.
env -u FB_TEST_SERVER -u FB_TEST_USER -u FB_TEST_PASSWORD -u FB_TEST_DIR bash scripts/journeys.sh
