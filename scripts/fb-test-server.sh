#!/usr/bin/env bash
# The loopback Firebird server of the network-mode tests. Run as root.
#
#   eval "$(bash scripts/fb-test-server.sh start)"
#       Builds a private server folder under /tmp (its own firebird.conf, databases.conf and a
#       copy of the security database), gives SYSDBA a random password through the embedded
#       engine while no server runs on that copy, starts the server as user firebird listening
#       on 127.0.0.1 only, and prints the exports the tests read: FB_TEST_SERVER, FB_TEST_USER,
#       FB_TEST_PASSWORD, FB_TEST_DIR (a folder owned by firebird) and QV_FB_TEST_ROOT.
#   bash scripts/fb-test-server.sh stop [ROOT]
#       Stops that server (ROOT defaults to $QV_FB_TEST_ROOT) and removes its folder.
#   bash scripts/fb-test-server.sh restart [ROOT]
#       Stops that server and starts it again on the same port, with the same password and
#       databases (the tests of a lost connection use it on a server of their own).
#
# The system's Firebird configuration and security database are never changed.
set -euo pipefail

fb_root=/usr/lib/x86_64-linux-gnu/firebird/3.0
system_security=/var/lib/firebird/3.0/system/security3.fdb
server_bin=/usr/sbin/firebird

die() {
    echo "fb-test-server: $*" >&2
    exit 1
}

port_busy() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# True while the process runs. An ended one that waits to be reaped (a zombie: the server runs
# orphaned, and whoever adopted it may reap it seconds later) holds no port, file or lock any more.
running() {
    local state
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ]
}

# Ends the server process this script started in ROOT, and only that one, and returns once it has
# ended: a server started next on the same port and lock folder never meets it.
kill_server() {
    local root=$1
    [ -f "$root/server.pid" ] || return 0
    local pid
    pid=$(cat "$root/server.pid")
    # Only the process this script started, and only while it still is our server.
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = firebird ]; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            running "$pid" || break
            sleep 0.2
        done
        # A server still writing its last pages to a busy disk is killed, and ends once the
        # writes under way are done: only then are its port and lock files free for the next.
        if running "$pid"; then
            kill -9 "$pid" 2>/dev/null || true
            for _ in $(seq 1 600); do
                running "$pid" || break
                sleep 0.1
            done
            ! running "$pid" || die "the server $pid of $root did not end"
        fi
    fi
    rm -f "$root/server.pid"
}

check_root() {
    case "$1" in
        /tmp/qv-fbtest-*) ;;
        *) die "not a test server folder: '$1'" ;;
    esac
}

stop_server() {
    local root=$1
    check_root "$root"
    [ -d "$root" ] || return 0
    kill_server "$root"
    rm -rf "$root"
}

# Starts the server of ROOT (no guardian, no -p: -p would ignore the bind address) and waits
# until it listens on the port of its firebird.conf.
launch_server() {
    local root=$1 port
    port=$(sed -n 's/^RemoteServicePort = //p' "$root/firebird.conf")
    [ -n "$port" ] || die "no port in $root/firebird.conf"
    setpriv --reuid=firebird --regid=firebird --init-groups \
        env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" "$server_bin" \
        < /dev/null >> "$root/server.out" 2>&1 &
    echo $! > "$root/server.pid"
    for _ in $(seq 1 50); do
        port_busy "$port" && break
        sleep 0.2
    done
    if ! port_busy "$port"; then
        cat "$root/server.out" >&2 || true
        die "the server did not start listening on 127.0.0.1:$port"
    fi
}

# Stops the server of ROOT and starts it again on the same port with the same databases and
# password: every connection to it is cut, as when an office server restarts.
restart_server() {
    local root=$1
    check_root "$root"
    [ "$(id -u)" = 0 ] || die "must run as root (the server runs as user firebird)"
    [ -f "$root/firebird.conf" ] || die "no test server in '$root'"
    kill_server "$root"
    launch_server "$root"
}

# Stops the server of ROOT and keeps its folder: restart starts it again, as when an office
# server is down for a while.
halt_server() {
    local root=$1
    check_root "$root"
    [ -f "$root/firebird.conf" ] || die "no test server in '$root'"
    kill_server "$root"
}

start_server() {
    [ "$(id -u)" = 0 ] || die "must run as root (the server runs as user firebird)"
    [ -x "$server_bin" ] || die "$server_bin missing: run scripts/setup.sh --server"
    id firebird >/dev/null 2>&1 || die "user firebird missing: run scripts/setup.sh --server"
    [ -f "$system_security" ] || die "$system_security missing"
    command -v isql-fb >/dev/null || die "isql-fb missing: run scripts/setup.sh"

    # Starts that run at once (tests that start a server of their own) choose their ports one at a
    # time, and a port stays reserved while a server folder names it, also while its server is
    # halted: otherwise two servers chose one free port, or a halted server's port went to another.
    exec 9> /tmp/qv-fbtest.ports.lock
    flock 9
    local reserved
    reserved=$(sed -n 's/^RemoteServicePort = //p' /tmp/qv-fbtest-*/firebird.conf 2>/dev/null || true)
    # 3050 is the port of the machine's own Firebird service, which may come up at any time.
    local port=""
    for p in $(seq 3051 3099); do
        if ! port_busy "$p" && ! grep -qx "$p" <<< "$reserved"; then
            port=$p
            break
        fi
    done
    [ -n "$port" ] || die "no free port in 3051-3099"

    local root
    root=$(mktemp -d /tmp/qv-fbtest-XXXXXX)
    # From here on a failure removes what was made.
    cleanup_root=$root
    trap '[ -z "$cleanup_root" ] || stop_server "$cleanup_root"' EXIT
    mkdir "$root/lock" "$root/data" "$root/intl"
    for f in plugins.conf fbtrace.conf firebird.msg plugins lib UDF intl/fbintl.conf; do
        ln -s "$fb_root/$f" "$root/$f"
    done
    # The character sets module must be a real file under the root: through a symbolic link
    # the engine loads it but knows no character set (WIN1250 "is not defined").
    cp "$fb_root/intl/libfbintl.so" "$root/intl/"
    cp "$system_security" "$root/security3.fdb"
    cat > "$root/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $root/security3.fdb
UdfAccess = None
EOF
    # The folder now reserves its port: the next start may choose.
    exec 9>&-
    cat > "$root/databases.conf" <<EOF
security.db = $root/security3.fdb
{
	RemoteAccess = false
}
EOF
    chown -R firebird:firebird "$root"
    chmod 0750 "$root"
    chmod 0700 "$root/lock"

    local raw password
    raw=$(head -c 512 /dev/urandom | tr -dc 'A-Za-z0-9')
    password=${raw:0:24}
    [ "${#password}" -ge 16 ] || die "could not make a password"

    # SYSDBA's password is set by the embedded engine on the private security database, as
    # user firebird so that every file and lock stays the server's. The statement goes on
    # standard input, never on a command line.
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\nquit;\n" "$password" |
        setpriv --reuid=firebird --regid=firebird --init-groups \
            env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" isql-fb -q -user SYSDBA "$root/security3.fdb" \
            > "$root/isql.out" 2>&1 || {
        cat "$root/isql.out" >&2
        die "setting the SYSDBA password failed"
    }

    launch_server "$root"
    cleanup_root=""

    local server="127.0.0.1/$port"
    printf 'export FB_TEST_SERVER=%q\n' "$server"
    printf 'export FB_TEST_USER=SYSDBA\n'
    printf 'export FB_TEST_PASSWORD=%q\n' "$password"
    printf 'export FB_TEST_DIR=%q\n' "$root/data"
    printf 'export QV_FB_TEST_ROOT=%q\n' "$root"
}

case "${1:-}" in
    start) start_server ;;
    stop) stop_server "${2:-${QV_FB_TEST_ROOT:-}}" ;;
    restart) restart_server "${2:-${QV_FB_TEST_ROOT:-}}" ;;
    halt) halt_server "${2:-${QV_FB_TEST_ROOT:-}}" ;;
    *)
        echo "usage: $0 start | stop [ROOT] | restart [ROOT] | halt [ROOT]" >&2
        exit 2
        ;;
esac
