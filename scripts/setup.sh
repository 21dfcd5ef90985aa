#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Idempotent and non-interactive; run as root on Debian 12. Starts no Firebird server and
# leaves one that ran before running (the office's server on this machine).
#   scripts/setup.sh            build, program and tests
#   scripts/setup.sh --server   also the Firebird network server (network-mode tests only)
#   scripts/setup.sh --screen   also Xvfb and the screenshot tools
#   scripts/setup.sh --journeys also Xvfb, a window manager, xdotool, xclip and the X tools for the journeys
set -euo pipefail

# True while the Firebird server of this machine runs (systemd's unit or the server's process).
firebird_running() {
    if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet firebird3.0 2>/dev/null; then
        return 0
    fi
    pgrep -x firebird >/dev/null 2>&1
}

stop_firebird() {
    if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet firebird3.0 2>/dev/null; then
        systemctl stop firebird3.0 || true
    fi
    if pgrep -x firebird >/dev/null 2>&1 && [ -x /etc/init.d/firebird3.0 ]; then
        /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    fi
}

# Installs the packages and leaves the Firebird server as it was found: a server that ran before
# (the office's server on this machine) keeps running; one that a package script started anyway
# is stopped, since the program uses the embedded engine.
install_leaving_firebird_as_found() { # packages
    local ran_before=0
    firebird_running && ran_before=1
    apt-get update -q
    apt-get install -y -q --no-install-recommends "$@"
    if [ "$ran_before" = 0 ] && firebird_running; then
        stop_firebird
    fi
}

# Sourced (by the test of the functions above), it defines them only.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

want_server=0
want_screen=0
want_journeys=0
for arg in "$@"; do
    case "$arg" in
        --server) want_server=1 ;;
        --screen) want_screen=1 ;;
        --journeys) want_journeys=1 ;;
        *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done

packages=(
    g++ cmake ninja-build ccache pkg-config
    qtbase5-dev qtbase5-private-dev libqt5printsupport5 qttranslations5-l10n libxcb1-dev
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
    libhpdf-dev zlib1g-dev libcrypt-dev libicu-dev
    fonts-liberation2
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils python3
)
[ "$want_server" = 1 ] && packages+=(firebird3.0-server)
[ "$want_screen" = 1 ] && packages+=(xvfb x11-utils imagemagick)
[ "$want_journeys" = 1 ] && packages+=(xvfb openbox xdotool xclip x11-utils x11-xkb-utils imagemagick)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "setup.sh: these packages are missing and only root can install them: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Keep package scripts from starting services (the Firebird server among them).
    policy=/usr/sbin/policy-rc.d
    made_policy=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' > "$policy"
        chmod 755 "$policy"
        made_policy=1
    fi
    trap '[ "$made_policy" = 1 ] && rm -f "$policy"' EXIT
    install_leaving_firebird_as_found "${missing[@]}"
fi
exit 0
