#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the embedded default database.
# Arguments go to the program (for example --data DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
QV_BUILD_TYPE=${QV_BUILD_TYPE:-Release} QV_BUILD_DIR=${QV_BUILD_DIR:-build-release} bash scripts/build.sh
exec "${QV_BUILD_DIR:-build-release}/program/quorvel" "$@"
