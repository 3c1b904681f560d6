#!/usr/bin/env bash
# The kept list of db/grants.sql's table loop as a run of the grants reads it, on a server of its
# own loaded from db/ as db_load loads it: a row that gives an audit table (log_*) more than SELECT
# and INSERT (an UPDATE, a DELETE, the UPDATE of a column) stops the run with a line naming the
# table and what the row asks, and no table's rights change (the audit table keeps the SELECT and
# INSERT the program needs); the list as shipped then goes through and gives what it gave before.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-keptlist.XXXXXX)"
trap 'db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

fail=0
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
expect_eq() { [ "$2" = "$3" ] || { echo "FAIL $1: wanted '$3', got '$2'"; fail=1; }; }
LOGIN=$(as_root -e "SELECT login_user FROM set_program_login WHERE login_id = 1")
# Every table and column right of the program's login.
rights() {
  as_root -e "SET SESSION group_concat_max_len = 16777216;
    SELECT CONCAT_WS('\n',
      (SELECT GROUP_CONCAT(CONCAT_WS(':', Db, Table_name, Table_priv, Column_priv) ORDER BY Db, Table_name SEPARATOR ';')
         FROM mysql.tables_priv WHERE User = '$LOGIN'),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', Db, Table_name, Column_name, Column_priv)
         ORDER BY Db, Table_name, Column_name SEPARATOR ';') FROM mysql.columns_priv WHERE User = '$LOGIN'))"
}
shipped='["", "log_login", "SELECT, INSERT", []]'
[ "$(grep -cF "$shipped" "$ROOT/db/grants.sql")" = 1 ] || { echo "no row '$shipped' in db/grants.sql"; exit 1; }
before=$(rights)
expect "log_login as shipped" "$before" ":log_login:Select,Insert:"

# what the row asks | the row
while IFS='|' read -r asked row; do
  echo "-- log_login given $asked"
  FROM="$shipped" TO="$row" perl -pe 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$ROOT/db/grants.sql" >"$WORK/grants.sql"
  out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" <"$WORK/grants.sql" 2>&1); rc=$?
  [ "$rc" -ne 0 ] || { echo "FAIL log_login given $asked: the run went through"; fail=1; }
  expect "log_login given $asked: the line" "$out" "The kept list gives the audit table $DB_NAME.log_login $asked:"
  now=$(rights)
  if [ "$now" != "$before" ]; then
    echo "FAIL log_login given $asked: the rights changed:"
    diff <(printf '%s\n' "$before" | tr ';' '\n') <(printf '%s\n' "$now" | tr ';' '\n') | head -10
    fail=1
  fi
done <<'CASES'
SELECT, INSERT, UPDATE|["", "log_login", "SELECT, INSERT, UPDATE", []]
SELECT, INSERT, DELETE|["", "log_login", "SELECT, INSERT, DELETE", []]
SELECT, INSERT and UPDATE (log_alias)|["", "log_login", "SELECT, INSERT", ["log_alias"]]
CASES

echo "-- the list as shipped"
out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" <"$ROOT/db/grants.sql" 2>&1); rc=$?
expect_eq "the shipped list goes through" "$rc" "0"
expect_eq "the shipped list gives what it gave" "$(rights)" "$before"

[ "$fail" -eq 0 ] && echo "grants kept list: all passed"
exit "$fail"
