#!/usr/bin/env bash
# Installs what is needed, builds the program (not the tests or benchmarks) and starts it on the
# embedded default database. Arguments go to the program (for example --data DIR).
# A user's build never fails on a compiler's warning (another compiler may warn where ours does
# not); the test run builds this same build with warnings as errors (QV_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
QV_WERROR=${QV_WERROR:-OFF} QV_BUILD_TYPE=${QV_BUILD_TYPE:-Release} QV_BUILD_DIR=${QV_BUILD_DIR:-build-release} \
    QV_BUILD_TARGETS=quorvel \
    bash scripts/build.sh
exec "${QV_BUILD_DIR:-build-release}/program/quorvel" "$@"
