#!/usr/bin/env bash
# The server command's writing of the SYSDBA password into Debian's SYSDBA.password (here a
# temporary copy): sourced back, as Debian's package scripts do, the file gives the very password,
# runs nothing of it, and keeps its other lines and its mode.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../office-server.sh
source "$top/scripts/office-server.sh"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

file=$work/SYSDBA.password
passwords=(
    'dolar$HOME$(touch '"$work"'/ran)'
    'zpetny`touch '"$work"'/ran`apostrof'
    'lomitko\n\\konec\'
    "uvozovka'mezi'\"dvojita\""
    'vse $x `y` \z '"'"' "w" ${HOME} ;&|<>*?~#'
    '   mezery na krajich   '
)
for password in "${passwords[@]}"; do
    printf '# Password for firebird SYSDBA user\n#\nISC_USER=sysdba\nISC_PASSWORD="stare"\n' > "$file"
    chmod 0600 "$file"
    if ! write_debian_password "$file" "$password"; then
        fail "not written: $password"
        continue
    fi
    back=$(
        ISC_PASSWORD=""
        . "$file"
        printf '%s|%s' "$ISC_USER" "$ISC_PASSWORD"
    )
    [ "$back" = "sysdba|$password" ] || fail "sourced back as [$back], written [$password]"
    [ "$(read_debian_password "$file")" = "$password" ] || fail "read back differs: $password"
    [ "$(grep -c '^ISC_PASSWORD=' "$file")" = 1 ] || fail "not one password line: $(cat "$file")"
    [ "$(stat -c %a "$file")" = 600 ] || fail "mode $(stat -c %a "$file")"
    [ -e "$work/ran" ] && fail "sourcing ran a command of: $password"
    rm -f "$work/ran"
done
# A line break cannot be sourced back from one line: refused, the file unchanged.
printf 'ISC_PASSWORD="stare"\n' > "$file"
if write_debian_password "$file" $'dva\nradky'; then
    fail "a password with a line break was written"
fi
[ "$(read_debian_password "$file")" = stare ] || fail "a refused password changed the file"
[ -z "$(find "$work" -name '.SYSDBA.*')" ] || fail "a temporary file was left"

[ "$failures" = 0 ] && echo "ok: every password sourced back unchanged"
