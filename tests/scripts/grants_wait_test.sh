#!/usr/bin/env bash
# The grants' apply waits a bounded time for what a session of the program's login holds: with a
# table the triggers are on held in an open transaction of the login, the apply ends within its
# bound, says whose session holds it (its connection and user@host) and changes nothing; a clerk's
# write on that table meanwhile goes through within a clerk's wait. The holder is named from the
# server's list of metadata locks (the plugin metadata_lock_info, loaded by the apply for the
# moment when it is not), even when an older transaction of another session stands open. Once the
# holder is gone, the apply goes through.
# An open transaction alone names no one: a clerk's older transaction on a table the apply does
# not touch is never named as the holder, with the plugin loaded beforehand, loaded by the apply,
# or not to be loaded (the apply then says it cannot tell and lists both sessions).
# A hold that begins after the apply's look (while it applies the rights) leaves the guards'
# triggers all as they were, and the apply ends in its own words; a hold that ends within the
# apply's wait lets every trigger be replaced.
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
# The sessions the test started that still sleep, ended (the server's own process is a job of this
# shell too: not by kill).
end_sleepers() {
  for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'"); do
    as_root -e "KILL $id" 2>/dev/null
  done
  wait_sleepers_gone
}
wait_sleepers_gone() {
  for _ in $(seq 1 50); do
    [ "$(as_root -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'")" = 0 ] && return
    sleep 0.1
  done
}
sleeper_id() {  # the newest session of the login sleeping in SLEEP($1)
  local id=""
  for _ in $(seq 1 100); do
    id=$(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '$LOGIN' AND STATE = 'User sleep'
                      AND INFO LIKE '%SLEEP($1)%' ORDER BY ID DESC LIMIT 1")
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
plugin_loaded() {
  as_root -e "SELECT COUNT(*) FROM information_schema.plugins WHERE plugin_name = 'METADATA_LOCK_INFO'"
}

# A clerk's transaction X on a table the apply does not touch, and 1.5 s later a clerk's
# transaction H on a table the triggers are on: H holds, X does not. Whatever the plugin's state,
# the apply never names X as the holder nor tells root to end it.
for mode in loaded-by-the-apply loaded-before not-to-be-loaded; do
  extra=""
  [ "$mode" = loaded-before ] && as_root -e "INSTALL SONAME 'metadata_lock_info'"
  [ "$mode" = not-to-be-loaded ] && extra=", @olvenix_grants_load_plugin = 0"
  as_login -e "START TRANSACTION; SELECT COUNT(*) FROM data_nasabah_master; SELECT SLEEP(121);" >/dev/null 2>&1 &
  X=$(sleeper_id 121)
  sleep 1.5
  as_login -e "START TRANSACTION; SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = 'x'; SELECT SLEEP(122);" \
    >/dev/null 2>&1 &
  H=$(sleeper_id 122)
  if [ -z "$X" ] || [ -z "$H" ]; then echo "FAIL ($mode): no sessions X and H"; fail=1; end_sleepers; continue; fi
  before=$(state)
  out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
          --init-command="SET @olvenix_grants_table_wait = $WAIT, @olvenix_grants_tries = $TRIES$extra" \
          "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1); rc=$?
  [ "$rc" -ne 0 ] || { echo "FAIL ($mode): the apply went on past a held table"; fail=1; }
  expect_eq "what the apply changed ($mode)" "$(state)" "$before"
  expect "the apply's word ($mode)" "$out" "nothing was changed"
  case "$out" in *"Connection $X of $LOGIN@localhost holds"*|*"held by connection $X "*|*"KILL $X)"*|*"KILL $X;"*)
    echo "FAIL ($mode): the apply named X ($X), which holds nothing: $out"; fail=1 ;; esac
  if [ "$mode" = not-to-be-loaded ]; then
    expect "the apply cannot tell ($mode)" "$out" "Which one this run cannot tell"
    expect "X listed ($mode)" "$out" "Connection $X of $LOGIN@localhost may hold it: a transaction open"
    expect "H listed ($mode)" "$out" "Connection $H of $LOGIN@localhost may hold it: a transaction open"
    case "$out" in *"held by connection"*|*KILL*) echo "FAIL ($mode): a session named: $out"; fail=1 ;; esac
    expect_eq "no plugin loaded ($mode)" "$(plugin_loaded)" "0"
  else
    expect "the apply names H ($mode)" "$out" \
      "The table data_tabungan_trans is held by connection $H of $LOGIN@localhost and was not free"
    expect "the apply's remedy ($mode)" "$out" "(KILL $H)"
    expect "what H has open ($mode)" "$out" "Connection $H of $LOGIN@localhost holds data_tabungan_trans: a transaction open"
  fi
  [ "$mode" = loaded-by-the-apply ] && {
    expect "the apply says it loaded the plugin" "$out" "loaded to read the server's list of metadata locks and removed again"
    expect_eq "the plugin removed again" "$(plugin_loaded)" "0"; }
  [ "$mode" = loaded-before ] && {
    expect_eq "the plugin loaded before stays" "$(plugin_loaded)" "1"
    as_root -e "UNINSTALL SONAME 'metadata_lock_info'"; }
  case "$out" in *"ERROR 1205"*|*"Lock wait timeout"*) echo "FAIL ($mode): the server's word: $out"; fail=1 ;; esac
  end_sleepers
done

# A hold that begins after the apply's look. A root session holds the apply's own row of
# set_program_login, so that the apply, past its look, waits in applying the rights; meanwhile a
# clerk's transaction takes data_trans_beasiswa, the table of the last trigger statements; then
# the row is let go. "hold": the clerk holds on; "let go": the clerk ends within the apply's wait.
GUARDS="'data_tabungan_trans_status','data_tagihan_trans_status','data_tagihan_bayar_status','data_aba_trans_status',
        'va_callback_status','data_trans_beasiswa_status','data_trans_beasiswa_hapus','data_trans_beasiswa_baru'"
guards() {  # name:created of each of the file's triggers
  as_root -e "SELECT trigger_name, created FROM information_schema.triggers
               WHERE trigger_schema = DATABASE() AND trigger_name IN ($GUARDS) ORDER BY trigger_name"
}
for clerk in hold "let go"; do
  as_root -e "REVOKE INSERT ON log_login FROM '$LOGIN'@'localhost'"
  sleep 0.05  # a trigger made again within the same hundredth of a second would show the same time
  old=$(guards)
  [ "$(echo "$old" | wc -l)" = 8 ] || { echo "FAIL ($clerk): the eight triggers are not there: $old"; fail=1; }
  as_root -e "START TRANSACTION; SELECT login_id FROM set_program_login WHERE login_id = 1 FOR UPDATE;
              SELECT SLEEP(123);" >/dev/null 2>&1 &
  for _ in $(seq 1 100); do
    [ -n "$(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%SLEEP(123)%' AND STATE = 'User sleep'")" ] && break
    sleep 0.1
  done
  start=$(date +%s)
  apply_grants >"$WORK/apply.out" &
  applying=$!
  waiting=""
  for _ in $(seq 1 100); do
    waiting=$(as_root -e "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'")
    [ "$waiting" -gt 0 ] && break
    sleep 0.2
  done
  [ "$waiting" -gt 0 ] || { echo "FAIL ($clerk): the apply never waited for the row"; fail=1; }
  if [ "$clerk" = hold ]; then
    as_login -e "START TRANSACTION; SELECT COUNT(*) FROM data_trans_beasiswa; SELECT SLEEP(124);" >/dev/null 2>&1 &
    H=$(sleeper_id 124)
  else
    as_login -e "START TRANSACTION; SELECT COUNT(*) FROM data_trans_beasiswa; SELECT SLEEP(1.5); COMMIT;" >/dev/null 2>&1 &
    H=$(sleeper_id 1.5)
  fi
  [ -n "$H" ] || { echo "FAIL ($clerk): no clerk's hold"; fail=1; }
  for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%SLEEP(123)%' AND STATE = 'User sleep'"); do
    as_root -e "KILL $id"
  done
  wait "$applying"; rc=$?
  took=$(( $(date +%s) - start ))
  out=$(cat "$WORK/apply.out")
  new=$(guards)
  changed=$(paste <(echo "$old") <(echo "$new") | awk -F '\t' '$1 == $3 && $2 != $4' | wc -l)
  expect_eq "the apply's rights applied ($clerk)" \
    "$(as_root -e "SELECT FIND_IN_SET('Insert', Table_priv) > 0 FROM mysql.tables_priv
                   WHERE User = '$LOGIN' AND Table_name = 'log_login'")" "1"
  if [ "$clerk" = hold ]; then
    [ "$rc" -ne 0 ] || { echo "FAIL ($clerk): the apply went on past a held table"; fail=1; }
    expect_eq "the triggers all as they were ($clerk)" "$new" "$old"
    expect "the apply's word ($clerk)" "$out" \
      "The guards' table data_trans_beasiswa is held by connection $H of $LOGIN@localhost and was not free"
    expect "the apply's word ($clerk)" "$out" "the login's rights were applied and the guards' triggers all left as they were"
    case "$out" in *"ERROR 1205"*|*"Lock wait timeout"*) echo "FAIL ($clerk): the server's word: $out"; fail=1 ;; esac
    [ "$took" -le "$((BOUND + 6))" ] || { echo "FAIL ($clerk): the apply took ${took}s"; fail=1; }  # the tries, after its wait for the row
  else
    expect_eq "the apply ($clerk)" "$rc:$out" "0:"
    expect_eq "every trigger new ($clerk)" "$changed" "8"
  fi
  end_sleepers
done
[ "$fail" -eq 0 ] && echo "grants wait test: ok"
exit "$fail"
