#!/usr/bin/env bash
# The grants as db_load applies them, on a server of the test's own:
#  - no statement of db/grants.sql is ever callable by the program's login: the routines earlier
#    versions kept on the server while they ran (olvenix_exec, olvenix_grant_tables,
#    olvenix_apply_login) are refused to it before a run, all through one (a loop of calls while
#    db_load runs gets none through) and after it, and a run drops any an earlier version left;
#  - a run executes no failing statement and leaves no [ERROR] line in the server's log: on a
#    fresh load, again on a loaded one, and on a login that still holds what earlier versions gave
#    it (EXECUTE and row rights on the whole database, LOCK TABLES), which it then no longer holds;
#    a run on rights that are already right grants and revokes nothing;
#  - olvenix_reopen_trigger_tables, called by the login in a loop while a transaction holds a
#    table with triggers open, closes the tables once (that one close gives up within its bound),
#    and a call while another runs, or within the cool-down after a close, closes nothing; the
#    login can neither read nor move the time of the last close.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-grantsrun.XXXXXX)"
STARTED=()
cleanup() {
  local p
  for p in "${STARTED[@]}"; do kill "$p" 2>/dev/null; done
  db_stop "$WORK"
  rm -rf "$WORK"
}
trap cleanup EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }

fail=0
LOGIN=oru-dizurizo
PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
[ -n "$PASSWORD" ] || { echo "no shipped password in db/olvenix.ini.default"; exit 1; }
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
as_login() {  # as_login SQL: the statement's error line, empty when it went through
  mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$DB_SOCKET" -N -B "$DB_NAME" -e "$1" 2>&1 >/dev/null
}
expect() {  # expect WHAT GOT WANTED-SUBSTRING
  case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac
}
expect_empty() { [ -z "$2" ] || { echo "FAIL $1: $2"; fail=1; }; }

# Every statement that fails on this server, in any session, is written to sql_errors.log in its
# data folder, with the session's user (root's are db_load's) and ERROR (a warning, such as an
# INSERT IGNORE's duplicate, is no failure).
sql_root -e "INSTALL SONAME 'sql_errlog'" || { echo "no sql_errlog plugin"; exit 1; }
ERRLOG="$WORK/data/sql_errors.log"
ROOT_ERROR='^[0-9-]* *[0-9:]* root\[root\] @ [^ ]* \[[^]]*\] ERROR'
root_failures() { grep -c "$ROOT_ERROR" "$ERRLOG" 2>/dev/null; }
log_errors() { grep -c '\[ERROR\]' "$WORK/error.log" 2>/dev/null; }
# applied WHAT COMMAND...: COMMAND ran, and no statement of root's failed meanwhile, nor did the
# server log an error
applied() {
  local what=$1; shift
  local f0 e0 out
  f0=$(root_failures); e0=$(log_errors)
  out=$("$@" 2>&1) || { echo "FAIL $what: $out"; fail=1; }
  if [ "$(root_failures)" != "$f0" ]; then
    echo "FAIL $what: $(($(root_failures) - f0)) failing statements, the first:"
    grep "$ROOT_ERROR" "$ERRLOG" | tail -n +$((f0 + 1)) | head -3 | cut -c1-300
    fail=1
  fi
  [ "$(log_errors)" = "$e0" ] || { echo "FAIL $what: the server logged an error"; grep '\[ERROR\]' "$WORK/error.log" | tail -3; fail=1; }
}
grants_only() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" < "$ROOT/db/grants.sql"; }
rights() {  # the login's rights, one line each, in a fixed order
  as_root -e "SHOW GRANTS FOR '$LOGIN'@'localhost'" | sort
}
helpers_left() {
  as_root -e "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = DATABASE()
                AND routine_name IN ('olvenix_exec', 'olvenix_grant_tables', 'olvenix_apply_login')"
}
# Each helper of earlier versions, called by the login with what would leave a trace: a login of
# its own making, every table's rights for it, the grants applied anew. One line per call that
# went through.
HELPER_CALLS=(
  "CALL olvenix_exec('CREATE USER IF NOT EXISTS ''olvenix-probe''@''localhost'' IDENTIFIED BY ''x''', FALSE)"
  "CALL olvenix_grant_tables('''olvenix-probe''@''localhost''', TRUE)"
  "CALL olvenix_apply_login()"
)
helper_calls_through() {
  local c
  for c in "${HELPER_CALLS[@]}"; do [ -z "$(as_login "$c")" ] && echo "through: $c"; done
}
probe_made() { as_root -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'olvenix-probe'"; }

# A fresh server: every statement of db/ goes through, the grants' too.
applied "db_load on a fresh server" db_load
expect "db_load on a fresh server: no helper left" "$(helpers_left)" "0"
expect_empty "before a run: no helper may be called" "$(helper_calls_through)"
fresh_rights=$(rights)
expect_empty "no database-wide right" "$(printf '%s\n' "$fresh_rights" | grep 'ON `[^`]*`\.\*')"
expect_empty "no CREATE TEMPORARY TABLES anywhere" "$(printf '%s\n' "$fresh_rights" | grep 'TEMPORARY')"
expect_empty "the work schema: nothing (the transaction marks through their two calls alone)" \
  "$(printf '%s\n' "$fresh_rights" | grep '`dizurizo-kerja`')"
expect "the transaction marks' calls" "$(printf '%s\n' "$fresh_rights" | grep -c 'EXECUTE ON PROCEDURE `dizurizo-adm`.`olvenix_tx_')" "2"
expect_empty "no right on every database" "$(printf '%s\n' "$fresh_rights" | grep 'ON \*\.\*' | grep -v '^GRANT USAGE ON')"
expect_empty "no LOCK TABLES" "$(printf '%s\n' "$fresh_rights" | grep 'LOCK TABLES')"

# Again on a loaded server: nothing to grant or revoke, and nothing is.
status() { as_root -e "SELECT SUM(VARIABLE_VALUE) FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME IN ('COM_GRANT', 'COM_REVOKE')"; }
before=$(status)
applied "the grants again" grants_only
expect "the grants again grant and revoke nothing" "$(status)" "$before"
expect "the grants again: the same rights" "$(rights)" "$fresh_rights"

# What earlier versions of the grants gave the login, and the helpers a run of one left behind:
# gone after one run, without a failing statement.
as_root -e "
  GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON \`dizurizo-adm\`.* TO '$LOGIN'@'localhost';
  GRANT SELECT, INSERT, UPDATE, DELETE ON \`wenara-pelk\`.* TO '$LOGIN'@'localhost';
  GRANT CREATE TEMPORARY TABLES ON \`dizurizo-kerja\`.* TO '$LOGIN'@'localhost';
  GRANT UPDATE ON \`dizurizo-kerja\`.olvenix_tx_mark TO '$LOGIN'@'localhost';
  GRANT SELECT, INSERT, UPDATE, DELETE ON va_callback TO '$LOGIN'@'localhost';
  GRANT SELECT ON set_program_login TO '$LOGIN'@'localhost';
  GRANT EXECUTE ON FUNCTION GetNasabahNama TO '$LOGIN'@'localhost';
  GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE HitungTabSaldoAll TO '$LOGIN'@'localhost';
  REVOKE EXECUTE ON FUNCTION GetStatusTrans FROM '$LOGIN'@'localhost';
  CREATE TABLE olvenix_gone (n INT);
  GRANT SELECT ON olvenix_gone TO '$LOGIN'@'localhost';
  DROP TABLE olvenix_gone;
  CREATE PROCEDURE olvenix_exec(IN stmt TEXT, IN may_fail BOOLEAN) BEGIN END;
  CREATE PROCEDURE olvenix_grant_tables(IN account TEXT, IN grant_rights BOOLEAN) BEGIN END;
  CREATE PROCEDURE olvenix_apply_login() BEGIN END;"
expect "an earlier version's helpers are there" "$(helpers_left)" "3"
applied "db_load over an earlier version's rights and helpers" db_load
expect "an earlier version's helpers are gone" "$(helpers_left)" "0"
expect "an earlier version's rights are gone" "$(rights)" "$fresh_rights"
expect "no LOCK TABLES for the login" "$(as_login 'LOCK TABLES log_login READ')" "ERROR 1044"
expect "no EXECUTE on the connector's posting" "$(as_login 'CALL VaCallbackPost(0)')" "ERROR 1370"

# All through a run: a loop of the login's calls of the helpers while the grants run (db_load's
# last file; earlier versions kept their helpers on the server all through it).
(
  while [ ! -e "$WORK/loaded" ]; do
    helper_calls_through >>"$WORK/through"
    echo x >>"$WORK/calls"
  done
) &
STARTED+=($!)
loop=$!
# Three runs at least, and as many more (up to 20) as the loop needs to call the helpers three
# times meanwhile: on a loaded machine a client's start may take longer than a run.
for run in $(seq 1 20); do
  applied "the grants while the login calls the helpers" grants_only
  [ "$run" -ge 3 ] && [ "$(wc -l <"$WORK/calls" 2>/dev/null || echo 0)" -ge 3 ] && break
done
touch "$WORK/loaded"
wait "$loop"
expect_empty "during the runs: no helper call went through" "$(cat "$WORK/through" 2>/dev/null)"
rounds=$(wc -l <"$WORK/calls" 2>/dev/null || echo 0)
[ "${rounds:-0}" -ge 3 ] || { echo "FAIL the loop called the helpers only ${rounds:-0} times"; fail=1; }
expect_empty "after the runs: no helper may be called" "$(helper_calls_through)"
expect "no login made by a helper" "$(probe_made)" "0"

# olvenix_reopen_trigger_tables, called by the login while a root session's transaction holds
# a table with triggers open: 20 calls close the tables once (one FLUSH per table, the held one
# tried again until the call's bound), and that close gives up on the held table (the server's
# lock-wait error) instead of waiting for the transaction.
flushes() { as_root -e "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'COM_FLUSH'"; }
tables=$(as_root -e "SELECT COUNT(DISTINCT event_object_schema, event_object_table) FROM information_schema.TRIGGERS
                     WHERE trigger_schema IN (DATABASE(), 'wenara-pelk')")
reopen() { as_login "CALL olvenix_reopen_trigger_tables()"; }
hold() {  # hold SQL: a root session that runs SQL, then waits (ended by end_holds)
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" -e "$1; SELECT SLEEP(60)" >/dev/null 2>&1 &
  STARTED+=($!)
  for _ in $(seq 1 100); do
    [ "$(as_root -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(60)'")" = 1 ] && return 0
    sleep 0.1
  done
  echo "FAIL the holding session did not start"; fail=1
}
end_holds() {
  local id
  for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(60)'"); do
    as_root -e "KILL $id"
  done
}
as_root -e "DELETE FROM set_trigger_reopen"
hold "BEGIN; SELECT COUNT(*) FROM data_tagihan_trans"
before=$(flushes)
first=$(reopen)
expect "the first call gives up on the held table" "$first" "ERROR 1205"
closed=$(flushes)
[ "$closed" -gt "$((before + tables))" ] || { echo "FAIL the first call closed $((closed - before)) times"; fail=1; }
# The 19 calls go through one session: on a loaded machine 19 clients' starts alone could outlast
# the cool-down.
others=$(as_login "$(for _ in $(seq 2 20); do printf 'CALL olvenix_reopen_trigger_tables(); '; done)")
expect_empty "the 19 calls after it" "$others"
[ "$(flushes)" = "$closed" ] || { echo "FAIL the 19 calls after the first closed tables"; fail=1; }
end_holds

# Within the cool-down after a close (the held transaction gone), a call closes nothing; once
# the last close is long past, it does. The close is dated now: the clients started since the first
# call may have taken seconds on a loaded machine.
as_root -e "UPDATE set_trigger_reopen SET reopen_time = olvenix_now()"
before=$(flushes)
expect_empty "a call within the cool-down" "$(reopen)"
expect "a call within the cool-down closes nothing" "$(flushes)" "$before"
as_root -e "UPDATE set_trigger_reopen SET reopen_time = reopen_time - INTERVAL 1 MINUTE"
expect_empty "a call after the cool-down" "$(reopen)"
[ "$(flushes)" = "$((before + tables))" ] || { echo "FAIL a call after the cool-down closed $(($(flushes) - before)) tables of $tables"; fail=1; }

# One call at a time: while another session's call runs (it holds the node's turn), a call
# returns at once and closes nothing, the cool-down long past.
as_root -e "UPDATE set_trigger_reopen SET reopen_time = reopen_time - INTERVAL 1 MINUTE"
hold "CALL olvenix_giliran_ambil('olvenix_reopen_trigger_tables', 10, @g)"
before=$(flushes)
expect_empty "a call while another runs" "$(reopen)"
expect "a call while another runs closes nothing" "$(flushes)" "$before"
end_holds

# The time of the last close is not the login's to read or move.
expect "the login reads the last close" "$(as_login 'SELECT * FROM set_trigger_reopen')" "ERROR 1142"
expect "the login moves the last close" \
  "$(as_login "UPDATE set_trigger_reopen SET reopen_time = '2000-01-01'")" "ERROR 1142"
expect "the login forgets the last close" "$(as_login 'DELETE FROM set_trigger_reopen')" "ERROR 1142"

[ "$fail" -eq 0 ] && echo "grants run: ok"
exit "$fail"
