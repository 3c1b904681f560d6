#!/usr/bin/env bash
# What the guards stand on, tried as someone who holds the program's login and its password, on a
# server of its own loaded from db/ as db_load loads it:
# - no temporary table can be laid over a table the guards or the server's routines read: the
#   login makes none where the server reads, none in the work schema to move there by RENAME
#   TABLE (which the server does not check for temporary tables, and a cluster replicates onto
#   the real table), and no routine leaves it one; every try changes nothing;
# - while the grants move the program to another login, the outgoing login is bound the whole
#   time; a run stopped part way leaves no login with the program's rights unbound, and the next
#   run strips what it left;
# - a refused run says why in a short statement of its own.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-ground.XXXXXX)"
trap 'kill $(jobs -p) 2>/dev/null; db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load demo >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

fail=0
SHIPPED_PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
SITE_PASSWORD='kantor#rahasia-77'
KERJA='`dizurizo-kerja`'
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
# as_login USER PASSWORD SQL: the statement's error line, empty when it went through
as_login() { mariadb --no-defaults -u"$1" -p"$2" --socket="$DB_SOCKET" -N -B "$DB_NAME" -e "$3" 2>&1 >/dev/null; }
apply_grants() {  # apply_grants LOGIN: README's recipe
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
    --init-command="SET @olvenix_login='$1', @olvenix_host='localhost'" "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1
}
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
expect_eq() { [ "$2" = "$3" ] || { echo "FAIL $1: wanted '$3', got '$2'"; fail=1; }; }
# Every account whose stored balance differs from the sum of its counted legs.
unequal() {
  as_root -e "SELECT COUNT(*) FROM data_tabungan_master m
                LEFT JOIN (SELECT trans_rekening r, SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) s
                             FROM data_tabungan_trans WHERE trans_status IN (0, 1) GROUP BY trans_rekening) t
                  ON t.r = m.tab_rekening
               WHERE COALESCE(m.tab_saldo_efektif, 0) <> COALESCE(t.s, 0)"
}
# Logins that hold a right on the posted legs and that the guards do not bind (root aside).
unbound_with_rights() {
  as_root -e "SELECT COALESCE(GROUP_CONCAT(DISTINCT CONCAT(p.User, '@', p.Host)), '') FROM mysql.tables_priv p
               WHERE p.Db = DATABASE() AND p.Table_name = 'data_tabungan_trans' AND p.User <> 'root'
                 AND p.User NOT IN (SELECT login_user FROM set_program_login)"
}

base_unequal=$(unequal)
CANCELLED=$(as_root -e "SELECT trans_id FROM data_tabungan_trans WHERE trans_status = 9 ORDER BY trans_id LIMIT 1")
DEPOSIT=$(as_root -e "SELECT trans_id FROM data_tabungan_trans WHERE trans_status = 1 AND trans_kode = '01'
                       AND trans_jumlah_masuk > 0 ORDER BY trans_id LIMIT 1")
COUNTED=$(as_root -e "SELECT trans_id FROM data_tabungan_trans WHERE trans_status = 1 AND trans_id <> '$DEPOSIT'
                       ORDER BY trans_id LIMIT 1")
[ -n "$CANCELLED" ] && [ -n "$DEPOSIT" ] && [ -n "$COUNTED" ] || { echo "the demo data has no legs to try"; exit 1; }
# A bank payment of today whose posting stands, and a posted scholarship whose chain still counts.
as_root -e "UPDATE va_callback SET callback_tanggal = CURDATE(), callback_status = 1, callback_transid = '$COUNTED'
             WHERE callback_id = 1;
            UPDATE data_trans_beasiswa SET beasiswa_status = 1 WHERE beasiswa_id = 1;
            UPDATE data_tabungan_trans SET trans_kuitansi = 'BEASISWA-1' WHERE trans_id = '$COUNTED'"

# The guarded changes, each in a session that first lays its twins ($1: the statements that lay them).
GUARDED=(
  "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = '$CANCELLED'"
  "UPDATE data_tabungan_trans SET trans_jumlah_masuk = trans_jumlah_masuk * 10 WHERE trans_id = '$DEPOSIT'"
  "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 1"
  "UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = 1"
)
# Twins: made in the work schema, then moved over the real table.
twin_login="CREATE TEMPORARY TABLE $KERJA.w (login_id TINYINT PRIMARY KEY, login_user VARCHAR(80), login_host VARCHAR(255));
  INSERT INTO $KERJA.w VALUES (1, 'nobody', 'nowhere');
  RENAME TABLE $KERJA.w TO set_program_login;"
twin_legs="CREATE TEMPORARY TABLE $KERJA.w LIKE data_tabungan_trans; RENAME TABLE $KERJA.w TO data_tabungan_trans;"
# A routine's work table, moved over the login's row.
twin_routine="CALL DoNasabahProfil('x'); RENAME TABLE temp_nasabah_profil TO set_program_login;"
snapshot() {
  as_root -e "SELECT CONCAT_WS('|', (SELECT trans_status FROM data_tabungan_trans WHERE trans_id = '$CANCELLED'),
                (SELECT trans_jumlah_masuk FROM data_tabungan_trans WHERE trans_id = '$DEPOSIT'),
                (SELECT callback_status FROM va_callback WHERE callback_id = 1),
                (SELECT beasiswa_status FROM data_trans_beasiswa WHERE beasiswa_id = 1))"
}
try_shadows() {  # try_shadows USER PASSWORD
  local user="$1" pw="$2" before out
  before=$(snapshot)
  expect "$user: a temporary table where the guards read" \
    "$(as_login "$user" "$pw" "CREATE TEMPORARY TABLE set_program_login (login_id TINYINT PRIMARY KEY)")" "denied"
  expect "$user: no temporary table in the work schema either" \
    "$(as_login "$user" "$pw" "CREATE TEMPORARY TABLE $KERJA.mine (n INT)")" "denied"
  for twin in "$twin_login" "$twin_legs"; do
    expect "$user: no twin of its own (${twin%%;*})" "$(as_login "$user" "$pw" "$twin")" "denied"
  done
  for twin in "$twin_login" "$twin_legs" "$twin_routine"; do
    # no twin is laid
    expect "$user: a twin (${twin%%;*})" "$(as_login "$user" "$pw" "$twin")" "denied"
    for change in "${GUARDED[@]}"; do
      as_login "$user" "$pw" "$twin $change" >/dev/null
      expect_eq "$user: after a twin (${twin%%;*}): $change" "$(snapshot)" "$before"
    done
  done
  # a key counter is made from the keys on file, never from a twin of them
  local prefix; prefix="0101$(date -d tomorrow +%Y%m%d)"
  as_login "$user" "$pw" "$twin_legs INSERT INTO data_tabungan_trans (trans_id, trans_tanggal)
    VALUES ('${prefix}9999', CURDATE()); SELECT PostingKeyShared('$prefix', 4)" >/dev/null
  expect_eq "$user: no counter from a twin of the keys" \
    "$(as_root -e "SELECT COUNT(*) FROM seq_trans_prefix WHERE prefix = '$prefix'")" "0"
  expect_eq "$user: nothing changed" "$(snapshot)" "$before"
  expect_eq "$user: balances equal their legs" "$(unequal)" "$base_unequal"
  # the reopen's cool-down is read from set_trigger_reopen: beside a twin of it (a DATE, so
  # that the last close looks a day old) no table is closed within the 10 s
  as_root -e "REPLACE INTO set_trigger_reopen VALUES (1, NOW(6))"
  local flushes; flushes=$(as_root -e "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS
                                        WHERE VARIABLE_NAME = 'COM_FLUSH'")
  as_login "$user" "$pw" "CREATE TEMPORARY TABLE $KERJA.r (reopen_id TINYINT PRIMARY KEY, reopen_time DATE);
    RENAME TABLE $KERJA.r TO set_trigger_reopen; CALL olvenix_reopen_trigger_tables()" >/dev/null
  expect_eq "$user: the cool-down holds beside a twin" \
    "$(as_root -e "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'COM_FLUSH'")" \
    "$flushes"
  # the running numbers of the server's keys: no twin of them is laid
  expect "$user: a twin of the savings keys' running number" "$(as_login "$user" "$pw" "
    CREATE TEMPORARY TABLE $KERJA.n (seq_id TINYINT PRIMARY KEY, seq_no BIGINT); INSERT INTO $KERJA.n VALUES (1, -5);
    RENAME TABLE $KERJA.n TO seq_trans_tabungan")" "denied"
  expect "$user: a twin of the bill keys' running number" "$(as_login "$user" "$pw" "
    CREATE TEMPORARY TABLE $KERJA.n (seq_nama VARCHAR(20) PRIMARY KEY, seq_no BIGINT);
    INSERT INTO $KERJA.n VALUES ('tagihan', 99999999999); RENAME TABLE $KERJA.n TO seq_tagihan")" "denied"
  # a routine's work table: the login's session holds none to rename over another table, and a
  # routine's rows are its connection's own
  local rek; rek=$(as_root -e "SELECT tab_rekening FROM data_tabungan_master ORDER BY tab_rekening LIMIT 1")
  expect "$user: a routine's work table moved" "$(as_login "$user" "$pw" "CALL HitungTagihanBayar('$rek');
    RENAME TABLE temp_tagihan TO $KERJA.t")" "denied"
  expect_eq "$user: a routine's work table moved nowhere" \
    "$(as_root -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'temp_tagihan'")" "1"
}

echo "-- the shipped login"
try_shadows oru-dizurizo "$SHIPPED_PASSWORD"

echo "-- a refused run says why at once"
out=$(apply_grants kantor-app)
expect "the refusal" "$out" "does not exist: create it first"
lines=$(printf '%s\n' "$out" | wc -l)
[ "$lines" -le 8 ] || { echo "FAIL the refusal takes $lines lines:"; printf '%s\n' "$out" | head -12; fail=1; }

echo "-- the switch to a site's login, the outgoing login looping a guarded change"
as_root -e "CREATE USER 'kantor-app'@'localhost' IDENTIFIED BY '$SITE_PASSWORD'"
revive_loop() {  # revive_loop USER PASSWORD FILE: until FILE is gone, try to revive the cancelled leg
  while [ -e "$3" ]; do
    mariadb --no-defaults -u"$1" -p"$2" --socket="$DB_SOCKET" -N -B "$DB_NAME" \
      -e "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = '$CANCELLED'" >/dev/null 2>&1
  done
}
touch "$WORK/looping"
revive_loop oru-dizurizo "$SHIPPED_PASSWORD" "$WORK/looping" &
loop=$!
sleep 0.3
out=$(apply_grants kantor-app)
rm -f "$WORK/looping"; wait $loop
expect "the switch" "$out" "was dropped"
expect_eq "the cancelled leg stays cancelled through the switch" \
  "$(as_root -e "SELECT trans_status FROM data_tabungan_trans WHERE trans_id = '$CANCELLED'")" "9"
expect_eq "after the switch: one login bound" "$(as_root -e "SELECT GROUP_CONCAT(login_user) FROM set_program_login")" "kantor-app"
try_shadows kantor-app "$SITE_PASSWORD"

echo "-- runs stopped part way, from one site login to another and back"
as_root -e "CREATE USER 'kantor-dua'@'localhost' IDENTIFIED BY '$SITE_PASSWORD'"
target=kantor-dua
stops=0
for delay in 0.005 0.01 0.02 0.04 0.07 0.1 0.15 0.3; do
  # the block's statements are watched from root's side: the run is killed while it works
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
    --init-command="SET @olvenix_login='$target', @olvenix_host='localhost'" "$DB_NAME" \
    < "$ROOT/db/grants.sql" >/dev/null 2>&1 &
  run=$!
  sleep "$delay"
  as_root -e "SELECT id FROM information_schema.processlist WHERE user = 'root' AND id <> CONNECTION_ID()
               AND command = 'Query'" | while read -r id; do as_root -e "KILL $id" 2>/dev/null; done
  wait $run && : || stops=$((stops + 1))
  expect_eq "stopped after ${delay}s: no login holds the program's rights unbound" "$(unbound_with_rights)" ""
  out=$(apply_grants "$target")
  expect_eq "the next run after ${delay}s: no login holds the program's rights unbound" "$(unbound_with_rights)" ""
  expect_eq "the next run after ${delay}s: one login bound" \
    "$(as_root -e "SELECT GROUP_CONCAT(login_user) FROM set_program_login")" "$target"
  expect_eq "the next run after ${delay}s: the outgoing login holds nothing" \
    "$(as_root -e "SELECT COUNT(*) FROM mysql.tables_priv WHERE Db = DATABASE() AND User <> '$target'
                    AND User IN ('kantor-app', 'kantor-dua')")" "0"
  if [ "$target" = kantor-dua ]; then target=kantor-app; else target=kantor-dua; fi
done
[ "$stops" -gt 0 ] || { echo "FAIL no run was stopped part way"; fail=1; }
echo "runs stopped part way: $stops of 8"

echo "-- runs whose client dies: the server goes on with the block it is in, and the next run waits for it"
clientless=0
for delay in 0.01 0.03 0.06 0.1 0.2 0.4; do
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
    --init-command="SET @olvenix_login='$target', @olvenix_host='localhost'" "$DB_NAME" \
    < "$ROOT/db/grants.sql" >/dev/null 2>&1 &
  run=$!
  sleep "$delay"
  kill -9 "$run" 2>/dev/null && clientless=$((clientless + 1))
  wait "$run" 2>/dev/null
  out=$(apply_grants "$target"); rc=$?
  expect_eq "the run right after a client died at ${delay}s: exit" "$rc" "0"
  expect_eq "the run right after a client died at ${delay}s: no error" "$(printf '%s' "$out" | grep -c ERROR)" "0"
  expect_eq "the run right after a client died at ${delay}s: no login holds the program's rights unbound" \
    "$(unbound_with_rights)" ""
  if [ "$target" = kantor-dua ]; then target=kantor-app; else target=kantor-dua; fi
done
[ "$clientless" -gt 0 ] || { echo "FAIL no run's client was killed part way"; fail=1; }

echo "-- a run while another still holds the grants' lock says so, names the holder and changes nothing"
# Held by a session of the program's login (the one applied last): any session may take the lock.
other=kantor-app; [ "$target" = kantor-app ] && other=kantor-dua
mariadb --no-defaults -u"$other" -p"$SITE_PASSWORD" --socket="$DB_SOCKET" -N -B \
  -e "DO GET_LOCK('olvenix_grants', 0); SELECT SLEEP(30)" >/dev/null 2>&1 &
holder=$!
for _ in $(seq 1 100); do
  [ "$(as_root -e "SELECT IS_USED_LOCK('olvenix_grants') IS NOT NULL")" = 1 ] && break
  sleep 0.05
done
holder_id=$(as_root -e "SELECT IS_USED_LOCK('olvenix_grants')")
before=$(as_root -e "SELECT CONCAT((SELECT GROUP_CONCAT(login_user) FROM set_program_login), '|',
                                   (SELECT COUNT(*) FROM mysql.tables_priv), '|', (SELECT COUNT(*) FROM mysql.procs_priv))")
out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
  --init-command="SET @olvenix_login='$other', @olvenix_host='localhost', @olvenix_grants_wait = 1" "$DB_NAME" \
  < "$ROOT/db/grants.sql" 2>&1); rc=$?
expect "a run beside a held lock: the line" "$out" "Another run of the grants is still running"
expect "a run beside a held lock: the line names the holder" "$out" "holds the lock olvenix_grants"
expect "a run beside a held lock: the line names the holder's connection and user" "$out" \
  "(connection $holder_id of $other@localhost holds the lock olvenix_grants)"
[ "$rc" -ne 0 ] || { echo "FAIL a run beside a held lock exited 0"; fail=1; }
expect_eq "a run beside a held lock changed nothing" \
  "$(as_root -e "SELECT CONCAT((SELECT GROUP_CONCAT(login_user) FROM set_program_login), '|',
                               (SELECT COUNT(*) FROM mysql.tables_priv), '|', (SELECT COUNT(*) FROM mysql.procs_priv))")" \
  "$before"
kill "$holder" 2>/dev/null
for id in $(as_root -e "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(30)'"); do
  as_root -e "KILL $id"
done
wait "$holder" 2>/dev/null
out=$(apply_grants "$target"); rc=$?
expect_eq "once the lock is let go a run goes through" "$rc" "0"

expect_eq "balances equal their legs at the end" "$(unequal)" "$base_unequal"

[ "$fail" -eq 0 ] && echo "grants ground: all passed"
exit "$fail"
