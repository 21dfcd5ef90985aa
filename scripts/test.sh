#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the network-mode tests run against a
# loopback Firebird server that lives only while ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/setup.sh --server
bash scripts/layers.sh
bash scripts/build.sh "$@"

server_env=$(bash scripts/fb-test-server.sh start)
eval "$server_env"
unset server_env
# The server stops and its folder goes whatever happens to the tests.
trap 'bash "$top/scripts/fb-test-server.sh" stop "$QV_FB_TEST_ROOT"' EXIT

cd "${QV_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"
