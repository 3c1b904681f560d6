#!/usr/bin/env bash
# The grants' apply waits a bounded time for what a session of the program's login holds: with a
# table the triggers are on held in an open transaction of the login, the apply ends within its
# bound, says whose session holds it (its connection and user@host) and changes nothing; a clerk's
# write on that table meanwhile goes through within a clerk's wait. With the server's list of
# metadata locks (the plugin metadata_lock_info) the holder is named even when an older
# transaction of another session stands open. Once the holder is gone, the apply goes through.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-grantswait.XXXXXX)"
trap 'kill $(jobs -p) 2>/dev/null; db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load demo >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

fail=0
LOGIN='oru-dizurizo'
PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
WAIT=2 TRIES=3
BOUND=$((TRIES * (WAIT + 1) + 4))  # each try waits WAIT s and pauses 1 s; a few seconds for the rest
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
as_login() { mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
apply_grants() {
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
    --init-command="SET @olvenix_grants_table_wait = $WAIT, @olvenix_grants_tries = $TRIES" \
    "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1
}
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
expect_eq() { [ "$2" = "$3" ] || { echo "FAIL $1: wanted '$3', got '$2'"; fail=1; }; }
# What an apply changes: the login's rights and the guards' triggers and function.
state() {
  as_root -e "SELECT CONCAT_WS('|',
      (SELECT GROUP_CONCAT(CONCAT(Db, '.', Table_name, ':', Table_priv, ':', Column_priv) ORDER BY Db, Table_name)
         FROM mysql.tables_priv WHERE User = '$LOGIN'),
      (SELECT GROUP_CONCAT(CONCAT(trigger_name, ':', created) ORDER BY trigger_name) FROM information_schema.triggers
        WHERE trigger_schema = DATABASE()),
      (SELECT last_altered FROM information_schema.routines
        WHERE routine_schema = DATABASE() AND routine_name = 'olvenix_bound'),
      (SELECT GROUP_CONCAT(CONCAT(login_id, login_user, login_host)) FROM set_program_login))"
}
LEG=$(as_root -e "SELECT trans_id FROM data_tabungan_trans WHERE trans_status = 1 ORDER BY trans_id LIMIT 1")
[ -n "$LEG" ] || { echo "the demo data has no leg"; exit 1; }
# holder SQL-BEFORE: a session of the login with the posted legs in an open transaction
hold() {
  as_login -e "$1 START TRANSACTION; SELECT COUNT(*) FROM data_tabungan_trans; SELECT SLEEP(120);" >/dev/null 2>&1 &
  local id=""
  for _ in $(seq 1 100); do
    id=$(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '$LOGIN' AND STATE = 'User sleep'
                      AND INFO LIKE '%SLEEP(120)%' ORDER BY ID DESC LIMIT 1")
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

for plugin in without with; do
  if [ "$plugin" = with ]; then
    as_root -e "INSTALL SONAME 'metadata_lock_info'" || { echo "FAIL: the plugin metadata_lock_info did not install"; fail=1; }
    # an older open transaction of another session, on a table the apply does not touch
    mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" \
      -e "START TRANSACTION; SELECT COUNT(*) FROM data_kantor_master; SELECT SLEEP(120);" >/dev/null 2>&1 &
    sleep 1
  fi
  # a right the apply would give back, so that an apply that went on would change it
  as_root -e "REVOKE INSERT ON log_login FROM '$LOGIN'@'localhost'"
  HOLDER=$(hold "")
  [ -n "$HOLDER" ] || { echo "FAIL ($plugin): no holder"; fail=1; continue; }
  before=$(state)
  start=$(date +%s)
  apply_grants >"$WORK/apply.out" &
  applying=$!
  sleep 1
  # a clerk's write on the held table meanwhile, waiting at most a clerk's wait
  clerk_start=$(date +%s)
  clerk=$(as_login -e "SET SESSION lock_wait_timeout = 5, SESSION innodb_lock_wait_timeout = 5;
                       UPDATE data_tabungan_trans SET trans_status = trans_status WHERE trans_id = '$LEG'" 2>&1)
  clerk_took=$(( $(date +%s) - clerk_start ))
  wait "$applying"; rc=$?
  took=$(( $(date +%s) - start ))
  out=$(cat "$WORK/apply.out")
  expect_eq "the clerk's write ($plugin)" "$clerk" ""
  [ "$clerk_took" -lt 5 ] || { echo "FAIL ($plugin): the clerk waited ${clerk_took}s"; fail=1; }
  [ "$rc" -ne 0 ] || { echo "FAIL ($plugin): the apply went on past a held table"; fail=1; }
  [ "$took" -le "$BOUND" ] || { echo "FAIL ($plugin): the apply took ${took}s, more than ${BOUND}s"; fail=1; }
  expect "the apply's word ($plugin)" "$out" "held by connection $HOLDER of $LOGIN@localhost"
  expect "the apply's word ($plugin)" "$out" "nothing was changed"
  expect_eq "what the apply changed ($plugin)" "$(state)" "$before"
  [ "$plugin" = with ] && as_root -e "UNINSTALL SONAME 'metadata_lock_info'"
  # the sessions that held (the server's own process is a job of this shell too: not by kill)
  for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'"); do
    as_root -e "KILL $id" 2>/dev/null
  done
  out=$(apply_grants); rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL ($plugin): the apply with nothing held: $out"; fail=1; }
  expect_eq "the right given back ($plugin)" \
    "$(as_root -e "SELECT FIND_IN_SET('Insert', Table_priv) > 0 FROM mysql.tables_priv
                   WHERE User = '$LOGIN' AND Table_name = 'log_login'")" "1"
done
[ "$fail" -eq 0 ] && echo "grants wait test: ok"
exit "$fail"
