#!/usr/bin/env bash
# scripts/setup.sh with the machine's service commands and apt replaced by fakes on PATH: a
# Firebird server that ran before (the office's server on this machine) is still running after,
# with or without packages to install; one that only the package install started is stopped.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fakes=$work/bin
mkdir -p "$fakes"
state=$work/state

# The fake server runs while $state/running exists; every call lands in $state/calls.
cat > "$fakes/systemctl" <<'FAKE'
#!/bin/sh
echo "systemctl $*" >> "$QV_FAKE_STATE/calls"
case "$1" in
    is-active) [ -e "$QV_FAKE_STATE/running" ] ;;
    stop) rm -f "$QV_FAKE_STATE/running" ;;
    *) exit 0 ;;
esac
FAKE
cat > "$fakes/pgrep" <<'FAKE'
#!/bin/sh
[ -e "$QV_FAKE_STATE/running" ]
FAKE
# The install starts the server when the case says so (a package script despite the policy).
cat > "$fakes/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >> "$QV_FAKE_STATE/calls"
if [ "$1" = install ] && [ -e "$QV_FAKE_STATE/install-starts" ]; then
    touch "$QV_FAKE_STATE/running"
fi
exit 0
FAKE
# Every package installed already.
cat > "$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
printf 'install ok installed'
FAKE
chmod 755 "$fakes"/*
export PATH="$fakes:$PATH" QV_FAKE_STATE=$state

failures=0
check() { # name, expected "running" or "stopped"
    local now=stopped
    [ -e "$state/running" ] && now=running
    if [ "$now" = "$2" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1: the server is $now, expected $2; calls:" >&2
        cat "$state/calls" >&2 2>/dev/null || true
        failures=$((failures + 1))
    fi
}
reset() { # running before (0/1), the install starts it (0/1)
    rm -rf "$state"
    mkdir -p "$state"
    : > "$state/calls"
    [ "$1" = 1 ] && touch "$state/running"
    [ "$2" = 1 ] && touch "$state/install-starts"
    return 0
}

# The whole script with nothing to install, the office's server running.
reset 1 0
bash "$top/scripts/setup.sh" --server >/dev/null
check "nothing to install, a running server" running
grep -q '^systemctl stop' "$state/calls" && { echo "FAILED: the script stopped the server" >&2; failures=$((failures + 1)); }

# The install step (the script's own function, without the policy file, which needs root).
# shellcheck source=../setup.sh
source "$top/scripts/setup.sh"
while read -r name before starts expected; do
    reset "$before" "$starts"
    install_leaving_firebird_as_found firebird3.0-server >/dev/null
    check "$name" "$expected"
done <<'CASES'
running-before,install-leaves-it 1 0 running
running-before,install-restarts-it 1 1 running
stopped-before,install-starts-it 0 1 stopped
stopped-before,install-leaves-it 0 0 stopped
CASES
grep -q '^apt-get install' "$state/calls" || { echo "FAILED: apt-get install was not called" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ]
