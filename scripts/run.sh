#!/usr/bin/env bash
# Installs what is needed, builds the program (not the tests or benchmarks) and starts it on the
# embedded default database. Arguments go to the program (for example --data DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
QV_BUILD_TYPE=${QV_BUILD_TYPE:-Release} QV_BUILD_DIR=${QV_BUILD_DIR:-build-release} QV_BUILD_TARGETS=quorvel \
    bash scripts/build.sh
exec "${QV_BUILD_DIR:-build-release}/program/quorvel" "$@"
