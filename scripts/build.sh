#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present). Extra arguments go to cmake.
# QV_BUILD_TARGETS (blank-separated) builds only those targets and what they need; by default all.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QV_BUILD_DIR:-build}
# Warnings are errors on every build, so a build that passes here passes in CI too.
werror=${QV_WERROR:-ON}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-Debug}" -DQV_WERROR="$werror" "$@"
targets=()
for target in ${QV_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
