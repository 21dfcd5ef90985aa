#!/usr/bin/env bash
# The server machine of an office network, in one command. Run as root on the server:
#
#   bash scripts/office-server.sh [--folder DIR] [--from-station DATA_DIR]
#
#   Installs the Firebird server from Debian, lets it listen on the office network, makes the
#   folder of the company databases (default /srv/quorvel) owned by the server's user, sets the
#   administrator (SYSDBA) password you type, and puts the company databases into the folder:
#   the companies of a station's data folder (--from-station, for example
#   /home/anna/.local/share/quorvel; the program must not run there meanwhile), moved by a backup
#   and a restore, or else a new first company "Hlavní firma" made from schema/. Databases
#   already in the folder are kept. It makes the program's two database logins (their names from
#   store/resources/quorvel.conf) with passwords made at random for this office and keeps them in
#   the company list database, where only SYSDBA may read them: each station takes the
#   application login's password from there when it first logs in as SYSDBA. At the end it
#   prints what each station needs: the server's name and the database folder.
#
#   Run again (for example with --from-station, or after a change of the network), it says first
#   that it restarts the running server, which disconnects every station, and asks before it does;
#   it keeps the SYSDBA password the stations know unless you ask to change it, and keeps the
#   logins' passwords.
#
#   --server HOST   use a Firebird server that already runs at HOST (for example
#                   127.0.0.1/3051) instead of installing and configuring the system's server;
#                   its current SYSDBA password is asked first.
#
# Passwords are read from the terminal (or, without one, a line each from standard input), never
# from the command line; the tools get them through a private file that is removed at the end.
set -euo pipefail

# The SYSDBA password of Debian's file, which Debian's package scripts source as shell.
read_debian_password() { # file
    (
        ISC_PASSWORD=""
        # shellcheck disable=SC1090
        . "$1" >/dev/null 2>&1 || exit 1
        printf '%s' "$ISC_PASSWORD"
    )
}

# Puts the password into Debian's file in single quotes (a quote as '\'' ), so that sourcing the
# file gives exactly its characters and runs nothing of them; its other lines, its owner and its
# mode stay. Read back by sourcing: false, with the file as it was, when that gives another text.
write_debian_password() { # file, password
    local file=$1 password=$2 quoted new
    case "$password" in
        *$'\n'* | *$'\r'*) return 1 ;;
    esac
    quoted=${password//\'/\'\\\'\'}
    new=$(mktemp "$(dirname "$file")/.SYSDBA.XXXXXX") || return 1
    { grep -v '^[[:space:]]*ISC_PASSWORD=' "$file" || true; } > "$new"
    printf "ISC_PASSWORD='%s'\n" "$quoted" >> "$new"
    if [ "$(read_debian_password "$new")" != "$password" ]; then
        rm -f "$new"
        return 1
    fi
    cat "$new" > "$file" && rm -f "$new"
}

# Sourced (by the test of the functions above), it defines them only.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

cd "$(dirname "$0")/.."
top=$(pwd)

die() {
    echo "office-server: $*" >&2
    exit 1
}

folder=/srv/quorvel
station=""
server=""
while [ $# -gt 0 ]; do
    case "$1" in
        --folder) folder=${2:?--folder needs a folder}; shift 2 ;;
        --from-station) station=${2:?--from-station needs a data folder}; shift 2 ;;
        --server) server=${2:?--server needs a host}; shift 2 ;;
        *) die "unknown option $1 (see the head of this script)" ;;
    esac
done
[ "$(id -u)" = 0 ] || die "must run as root"
case "$folder" in
    /*) ;;
    *) die "the database folder must be an absolute path: $folder" ;;
esac
folder=${folder%/}
if [ -n "$station" ]; then
    station=$(cd "$station" && pwd) || die "no station data folder $station"
    [ -f "$station/DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB" ] ||
        die "$station holds no company databases (DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB)"
fi

conf=/etc/firebird/3.0/firebird.conf
debian_password=/etc/firebird/3.0/SYSDBA.password

start_system_server() {
    if [ -d /run/systemd/system ]; then
        systemctl enable firebird3.0 >/dev/null 2>&1 || true
        systemctl restart firebird3.0
    else
        /etc/init.d/firebird3.0 restart >/dev/null
    fi
}

wait_for_port() {
    for _ in $(seq 1 50); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.2
    done
    die "the Firebird server does not answer on port $1"
}

private=$(mktemp -d /tmp/qv-office-XXXXXX)
chmod 0700 "$private"
trap 'rm -rf "$private"' EXIT

read_answer() { # prompt, variable: a line from the terminal or standard input
    local value
    if [ -t 0 ]; then
        read -r -p "$1 " value
    else
        echo "$1"
        IFS= read -r value || true
    fi
    printf -v "$2" '%s' "$value"
}

is_yes() {
    case "$1" in
        y | Y | yes | Yes | YES | a | A | ano | Ano) return 0 ;;
        *) return 1 ;;
    esac
}

read_secret() { # prompt, variable
    local value
    if [ -t 0 ]; then
        read -r -s -p "$1: " value
        echo >&2
    else
        IFS= read -r value || true
    fi
    printf -v "$2" '%s' "$value"
}

# The installation's login names of the program (the read-only login second).
conf_value() {
    sed -n "s/^$1=//p" store/resources/quorvel.conf | tr -d '\r' | head -n 1
}
app_user=$(conf_value app_user)
second_user=$(conf_value second_user)
for login in "$app_user" "$second_user"; do
    [[ "$login" =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || die "store/resources/quorvel.conf names no plain login: '$login'"
done

# --- A second run: stations may be working with this server

again=false
[ -e "$folder/SEZNAMUCETNICHJEDNOTEK.FDB" ] && again=true
if [ -z "$server" ] && (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    again=true
    echo "The Firebird server of this machine runs already. This command restarts it: every station"
    echo "working with it is disconnected and loses what it has not saved. Close the program on the"
    echo "stations first."
    read_answer "Restart the Firebird server now? [y/N]" answer
    is_yes "$answer" || die "nothing was changed"
fi

# --- The server

if [ -z "$server" ]; then
    echo "Installing the Firebird server..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends firebird3.0-server firebird3.0-utils >/dev/null
    # Every network interface, not only the loopback one.
    if grep -q '^[[:space:]]*RemoteBindAddress' "$conf"; then
        sed -i 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*/RemoteBindAddress =/' "$conf"
    fi
    start_system_server
    wait_for_port 3050
    server=localhost
    # The password the package gave SYSDBA.
    current=$(read_debian_password "$debian_password") || die "$debian_password cannot be read"
    [ -n "$current" ] || die "$debian_password holds no password"
else
    command -v isql-fb >/dev/null && command -v gbak >/dev/null ||
        die "isql-fb and gbak are missing: apt-get install firebird3.0-utils"
    read_secret "Current SYSDBA password of $server" current
fi

change=true
if $again; then
    echo "The stations know the SYSDBA password; a new one has to be typed on each station again."
    read_answer "Change the SYSDBA password? [y/N]" answer
    is_yes "$answer" || change=false
fi
if $change; then
    read_secret "New SYSDBA password (the stations will ask for it once)" chosen
    if [ -t 0 ]; then
        read_secret "The same password again" repeated
        [ "$chosen" = "$repeated" ] || die "the two passwords differ"
    fi
    [ "${#chosen}" -ge 8 ] || die "the password needs at least 8 characters"
    case "$chosen" in
        *"'"* | *'"'*) die "the password must not contain quotes" ;;
    esac
else
    chosen=$current
fi

printf '%s' "$current" > "$private/current"
# Tools read the password from this file; SQL gets it on standard input.
run_isql() { # database, password file; statements on standard input
    isql-fb -q -b -ch UTF8 -user SYSDBA -fetch_password "$2" "$1" > "$private/isql.out" 2>&1 || {
        cat "$private/isql.out" >&2
        return 1
    }
}

# --- The folder of the company databases

mkdir -p "$folder"
chown firebird:firebird "$folder"
chmod 0770 "$folder"

# --- The administrator's password, changed (or, when kept, checked) in an attachment to a scratch
# database of the folder

scratch="$folder/qv_password_$$.fdb"
if $change; then
    printf "create database '%s';\nalter user SYSDBA password '%s' using plugin Srp;\ncommit;\ndrop database;\n" \
        "$server:$scratch" "$chosen"
else
    printf "create database '%s';\ndrop database;\n" "$server:$scratch"
fi | isql-fb -q -b -user SYSDBA -fetch_password "$private/current" > "$private/isql.out" 2>&1 || {
    cat "$private/isql.out" >&2
    die "the SYSDBA password could not be set (is the current password right?)"
}
printf '%s' "$chosen" > "$private/chosen"
if $change && [ -f "$debian_password" ] && [ "$server" = localhost ]; then
    # Debian's maintenance scripts read the password from here (root only).
    write_debian_password "$debian_password" "$chosen" ||
        die "the new SYSDBA password could not be written into $debian_password; the server has it already"
fi
unset current repeated

# --- The company databases

if [ -e "$folder/SEZNAMUCETNICHJEDNOTEK.FDB" ]; then
    echo "The folder $folder already holds company databases; they are kept."
elif [ -n "$station" ]; then
    # Each database of the station by a backup of its own file and a restore on the server.
    for file in "$station"/DataQuorvel/*.FDB; do
        name=$(basename "$file")
        echo "Moving $name..."
        gbak -b -user SYSDBA "$file" "$private/$name.fbk" ||
            die "the backup of $file failed (does the program still run on that station?)"
        gbak -c -user SYSDBA -fetch_password "$private/chosen" "$private/$name.fbk" "$server:$folder/$name" ||
            die "the restore of $name on the server failed"
        rm -f "$private/$name.fbk"
    done
else
    echo "Making the first company..."
    create() { # file name
        printf "create database '%s' page_size 4096 default character set WIN1250;\ncommit;\n" "$server:$folder/$1" |
            isql-fb -q -b -ch UTF8 -user SYSDBA -fetch_password "$private/chosen" > "$private/isql.out" 2>&1 || {
            cat "$private/isql.out" >&2
            die "the database $1 could not be made"
        }
    }
    create DATAQUORVEL.FDB
    # The schema, then every sequence above its table's largest key, as the program makes it.
    { cat schema/company.sql; cat <<'EOF'
commit;
set term ^ ;
execute block as
    declare t varchar(63);
    declare m integer;
begin
    for select trim(r.rdb$relation_name) from rdb$relations r join rdb$generators g
        on g.rdb$generator_name = 'SI_' || trim(r.rdb$relation_name)
        where r.rdb$system_flag = 0 and r.rdb$view_blr is null into :t do
    begin
        execute statement 'select coalesce(max(INDEXZAZNAMU), 0) from ' || t into :m;
        execute statement 'alter sequence SI_' || t || ' restart with ' || m;
    end
end^
set term ; ^
commit;
EOF
    } | run_isql "$server:$folder/DATAQUORVEL.FDB" "$private/chosen" || die "the schema of the first company failed"
    create SEZNAMUCETNICHJEDNOTEK.FDB
    { cat schema/companies.sql; cat <<'EOF'
commit;
insert into SEZNAMUJ (NAZEVUJ, SOUBORUJ, VYBERZAZNAMU, INDEXZAZNAMU) values ('Hlavní firma', 'DATAQUORVEL.FDB', 0, 1);
alter sequence SI_SEZNAMUJ restart with 1;
commit;
EOF
    } | run_isql "$server:$folder/SEZNAMUCETNICHJEDNOTEK.FDB" "$private/chosen" ||
        die "the list of companies failed"
fi

# --- The program's logins, with passwords of this office kept where only SYSDBA may read them

# The table of the logins' passwords as the company list's schema defines it (a list made before
# it lacks the table).
logins_table=$(sed -n 's/^\(CREATE TABLE QV_DB_LOGINS .*\);[[:space:]]*$/\1/p' schema/companies.sql)
case "$logins_table" in
    "" | *"'"*) die "schema/companies.sql defines no table QV_DB_LOGINS on one line" ;;
esac
new_password() { # 20 letters and digits
    head -c 96 /dev/urandom | base64 -w 0 | tr -dc 'A-Za-z0-9' | cut -c 1-20
}
keep_login() { # login: its kept password, or a new one kept now; the login gets it
    local made
    made=$(new_password)
    [ "${#made}" = 20 ] || die "no random password could be made"
    cat <<EOF
set term ^ ;
execute block as
    declare p varchar(63);
begin
    p = null;
    select LOGIN_PASSWORD from QV_DB_LOGINS where LOGIN_USER = '$1' into :p;
    if (p is null) then
    begin
        p = '$made';
        insert into QV_DB_LOGINS (LOGIN_USER, LOGIN_PASSWORD) values ('$1', :p);
    end
    execute statement 'create or alter user $1 password ''' || p || ''' using plugin Srp';
end^
set term ; ^
commit;
EOF
}
{
    cat <<EOF
set term ^ ;
execute block as
begin
    if (not exists (select 1 from rdb\$relations where rdb\$relation_name = 'QV_DB_LOGINS')) then
        execute statement '$logins_table';
end^
set term ; ^
commit;
EOF
    keep_login "$app_user"
    keep_login "$second_user"
} | run_isql "$server:$folder/SEZNAMUCETNICHJEDNOTEK.FDB" "$private/chosen" ||
    die "the program's database logins could not be made"

# --- What the stations need

if [ "$server" = localhost ]; then
    # A name the stations accept (3 characters or more, not "localhost", which on a station names
    # the station itself), else the address.
    host=$(hostname)
    address=$(hostname -I 2>/dev/null | awk '{print $1}')
    name=$host
    case "$host" in
        localhost | localhost.*) name="" ;;
    esac
    [ "${#name}" -ge 3 ] || name=$address
    [ -n "$name" ] || die "this machine has neither a name nor an address the stations could use"
else
    name=$server
    address=""
fi
echo
echo "The office server is ready. On each station: Síť > \"Nastavit připojení k  serveru\", then"
echo "  server:          $name"
if [ -n "$address" ] && [ "$address" != "$name" ]; then
    echo "                   (or its address $address)"
fi
echo "  database folder: $folder"
if $change; then
    echo "and start the program again; it asks once for the SYSDBA password you chose."
else
    echo "and start the program again; it asks once for the SYSDBA password, which is kept as it was."
fi
