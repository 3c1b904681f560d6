#!/usr/bin/env bash
# The grants' apply loads the plugin metadata_lock_info for a moment to name who holds a table it
# waited for. Loading a plugin waits for the server's table of plugins (mysql.plugin) whatever the
# session's lock_wait_timeout: with an administrator's session holding that table, the apply used
# to wait as long as the administrator held it. It now waits for it at most its table wait, ends
# within its bound, says the plugin could not be loaded because mysql.plugin was held, lists the
# sessions that may hold the guards' table, changes nothing, and leaves no plugin loaded.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-grantsplugin.XXXXXX)"
trap 'kill $(jobs -p) 2>/dev/null; db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load demo >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

fail=0
LOGIN='oru-dizurizo'
PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
WAIT=2 TRIES=2
BOUND=$((TRIES * (WAIT + 1) + 2 * WAIT + 6))  # the tries, the plugin's wait, a few seconds for the rest
ADMIN_HOLDS=60                               # the administrator's hold on mysql.plugin, seconds
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
as_login() { mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
expect_eq() { [ "$2" = "$3" ] || { echo "FAIL $1: wanted '$3', got '$2'"; fail=1; }; }
state() {
  as_root -e "SELECT CONCAT_WS('|',
      (SELECT GROUP_CONCAT(CONCAT(Db, '.', Table_name, ':', Table_priv, ':', Column_priv) ORDER BY Db, Table_name)
         FROM mysql.tables_priv WHERE User = '$LOGIN'),
      (SELECT GROUP_CONCAT(CONCAT(trigger_name, ':', created) ORDER BY trigger_name) FROM information_schema.triggers
        WHERE trigger_schema = DATABASE()))"
}
sleeping() {  # the id of the newest session sleeping in SLEEP($1)
  local id=""
  for _ in $(seq 1 100); do
    id=$(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'
                      AND INFO LIKE '%SLEEP($1)%' ORDER BY ID DESC LIMIT 1")
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
plugin_loaded() {
  as_root -e "SELECT COUNT(*) FROM information_schema.plugins WHERE plugin_name = 'METADATA_LOCK_INFO'"
}

[ "$(plugin_loaded)" = 0 ] || as_root -e "UNINSTALL SONAME 'metadata_lock_info'"
# a clerk's open transaction on the posted legs: the apply waits for it and looks for its holder
as_login -e "START TRANSACTION; SELECT COUNT(*) FROM data_tabungan_trans; SELECT SLEEP(120);" >/dev/null 2>&1 &
HOLDER=$(sleeping 120)
[ -n "$HOLDER" ] || { echo "FAIL: no clerk holding"; exit 1; }
# an administrator's session holding the server's table of plugins
mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
  -e "LOCK TABLES mysql.plugin READ; SELECT SLEEP($ADMIN_HOLDS);" >/dev/null 2>&1 &
ADMIN=$(sleeping "$ADMIN_HOLDS")
[ -n "$ADMIN" ] || { echo "FAIL: no administrator holding"; exit 1; }
# a right the apply would give back, so that an apply that went on would change it
as_root -e "REVOKE INSERT ON log_login FROM '$LOGIN'@'localhost'"
before=$(state)
start=$(date +%s)
out=$(timeout $((ADMIN_HOLDS + 30)) mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
        --init-command="SET @olvenix_grants_table_wait = $WAIT, @olvenix_grants_tries = $TRIES" \
        "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1)
rc=$?
took=$(( $(date +%s) - start ))
[ "$rc" -ne 0 ] || { echo "FAIL: the apply went on past a held table"; fail=1; }
[ "$took" -le "$BOUND" ] || { echo "FAIL: the apply took ${took}s (bound ${BOUND}s): it waited for mysql.plugin"; fail=1; }
expect "the apply's word" "$out" "could not be loaded: mysql.plugin was held for $WAIT s"
expect "the apply's word" "$out" "Connection $HOLDER of $LOGIN@localhost may hold it"
expect_eq "what the apply changed" "$(state)" "$before"
expect_eq "the plugin left loaded" "$(plugin_loaded)" "0"
# the administrator's session still holds mysql.plugin (the apply did not wait it out)
expect_eq "the administrator's session" \
  "$(as_root -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = $ADMIN AND STATE = 'User sleep'")" "1"

for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'"); do
  as_root -e "KILL $id" 2>/dev/null
done
sleep 1
# nothing held: the apply goes through and gives the right back
out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1); rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: the apply with nothing held: $out"; fail=1; }
expect_eq "the right given back" \
  "$(as_root -e "SELECT FIND_IN_SET('Insert', Table_priv) > 0 FROM mysql.tables_priv
                 WHERE User = '$LOGIN' AND Table_name = 'log_login'")" "1"
[ "$fail" -eq 0 ] && echo "all passed"
exit "$fail"
