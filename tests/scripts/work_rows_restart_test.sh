#!/usr/bin/env bash
# The rows a connection keeps for itself (a passbook page's lines, a statement's lines, a routine's
# lists) do not outlive the server: on a server of its own, loaded from db/ as db_load loads it,
# the program's login leaves rows in the work tables and the server restarts; a connection given
# the same number afterwards reads none of them through the views, before it calls anything.
# A work table's room after a start does not depend on who opened it first: after an
# administrator's catalogue read and a nightly backup, a plain client of the login (no session
# setting of its own) writes a school's fee list and 20,000 printout lines; after another start, a
# session that opens every table first with a tiny room leaves them so only until the program's
# sign-in call (olvenix_kerja_jaga) makes them again at their room.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-restart.XXXXXX)"
trap 'db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

LOGIN=$(sed -n '/^\[db\]/,/^\[/s/^user=//p' "$ROOT/db/olvenix.ini.default" | head -1)
PASSWORD=$(sed -n '/^\[db\]/,/^\[/s/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
# a session of the login as the program opens one: it gives the work tables it opens first after
# the server starts their room (DbConnection)
as_login() {
  mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$DB_SOCKET" -N -B "$DB_NAME" \
    -e "SET SESSION max_heap_table_size = 1073741824; $1"
}
fail=0

# What a connection sees through the three printouts' views and a routine's view.
READ="SELECT CONNECTION_ID(), (SELECT COUNT(*) FROM temp_tabungan_mutasi), (SELECT COUNT(*) FROM temp_tab_mutasi),
             (SELECT COUNT(*) FROM temp_tab_lap_bulanan), (SELECT COUNT(*) FROM temp_tagihan)"

# Connections are numbered afresh after a start: the writing connection's number is taken again
# after the restart by opening connections until the next one carries it.
target=$(( $(as_login "SELECT CONNECTION_ID()") + 2 ))
id=0
while [ "$id" -lt $((target - 1)) ]; do id=$(as_login "SELECT CONNECTION_ID()"); done
before=$(as_login "INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, 'a'), (2, 'b');
  INSERT INTO temp_tab_mutasi (temp_id, temp_kode) VALUES ('X1', '01');
  $READ")
echo "before the restart: $before"
case "$before" in "$target"$'\t'2$'\t'1$'\t'0$'\t'0) ;; *) echo "FAIL the rows were not written as connection $target"; fail=1 ;; esac
[ "$(sql_root -N -B "$DB_NAME" -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = $target")" = 2 ] \
  || { echo "FAIL connection $target's rows are not on file (the client here never empties them at its close)"; fail=1; }

db_stop "$WORK"
db_start "$WORK" >/dev/null || { echo "FAIL the server did not start again"; exit 1; }

id=0
while [ "$id" -lt $((target - 1)) ]; do id=$(as_login "SELECT CONNECTION_ID()"); done
after=$(as_login "$READ")
echo "after the restart:  $after"
case "$after" in "$target"$'\t'0$'\t'0$'\t'0$'\t'0) ;; *) echo "FAIL connection $target after the restart: $after"; fail=1 ;; esac
left=$(sql_root -N -B "$DB_NAME" -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi")
[ "$left" = 0 ] || { echo "FAIL $left work rows outlived the restart"; fail=1; }

# 20,000 passbook lines (about 26 MB, beyond the server's default 16 MB) by a session of the login
# as another client opens one: no session setting of its own.
lines_sql="SET SESSION max_recursive_iterations = 1000000; INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
  WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 20000) SELECT i, 'x' FROM r;
  SELECT COUNT(*) FROM temp_tabungan_mutasi"
plain_login() {
  mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$DB_SOCKET" -N -B "$DB_NAME" -e "$1"
}
# a school's fee list: 24,000 rows (2,000 students, 12 periods) in the two widest lists
fee_list_sql="INSERT INTO kerja_temp_spp_tagihan (sesi, tagihan_periode, tagihan_rekening, tagihan_nama)
    SELECT 900001, LPAD(seq MOD 12, 6, '0'), CONCAT('96.181.', LPAD(seq DIV 12, 6, '0')), REPEAT('n', 100)
      FROM seq_1_to_24000;
  INSERT INTO kerja_tmp_spp_santri (sesi, spp_rekening, spp_pos, spp_nama)
    SELECT 900001, CONCAT('96.181.', LPAD(seq, 6, '0')), seq, REPEAT('n', 500) FROM seq_1_to_24000;
  SELECT (SELECT COUNT(*) FROM kerja_temp_spp_tagihan WHERE sesi = 900001) + (SELECT COUNT(*) FROM kerja_tmp_spp_santri WHERE sesi = 900001)"

echo "the server's room for a MEMORY table: $(sql_root -N -B -e "SELECT @@GLOBAL.max_heap_table_size")"
# the tools that touch the server first after the start: a catalogue read and a backup
sql_root -N -B -e "SELECT COUNT(*), MIN(max_data_length) FROM information_schema.tables
                    WHERE table_schema = '$DB_NAME' AND table_name LIKE 'kerja\\_%'" >/dev/null
mariadb-dump --no-defaults -uroot --socket="$DB_SOCKET" --single-transaction "$DB_NAME" >/dev/null 2>"$WORK/dump.err" \
  || { echo "FAIL the backup: $(cat "$WORK/dump.err")"; fail=1; }
room=$(sql_root -N -B "$DB_NAME" -e "SELECT MIN(max_data_length) FROM information_schema.tables
                                      WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\\_%'")
echo "the smallest work table's room after a catalogue read and a backup: $room"
big=$(plain_login "$lines_sql" 2>&1)
[ "$big" = 20000 ] || { echo "FAIL 20,000 lines by a plain client of the login: $big"; fail=1; }
fees=$(sql_root -N -B "$DB_NAME" -e "$fee_list_sql" 2>&1)
[ "$fees" = 48000 ] || { echo "FAIL a school's fee list after a catalogue read and a backup: $fees"; fail=1; }

# After another start, a session that gives every work table a tiny room by opening it first: the
# tables refuse a long printout until the sign-in call makes them again at their room.
db_stop "$WORK"
db_start "$WORK" >/dev/null || { echo "FAIL the server did not start again"; exit 1; }
# the server's own upkeep (every minute) would mend the tables too: its turn is held meanwhile
sql_root -N -B "$DB_NAME" -e "CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @g); SELECT SLEEP(30)" >/dev/null 2>&1 &
sleep 0.5
plain_login "SET SESSION max_heap_table_size = 16384;
  SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE();
  SELECT COUNT(*) FROM temp_tabungan_mutasi; SELECT COUNT(*) FROM temp_spp_tagihan" >/dev/null 2>&1
small=$(sql_root -N -B "$DB_NAME" -e "SELECT max_data_length FROM information_schema.tables
                                       WHERE table_schema = DATABASE() AND table_name = 'kerja_temp_tabungan_mutasi'")
echo "the passbook lines' room after a session of 16 KB opened it first: $small"
refused=$(as_login "$lines_sql" 2>&1)
case "$refused" in *1114*) ;; *) echo "FAIL a tiny table took 20,000 lines (or failed otherwise): $refused"; fail=1 ;; esac
as_login "CALL olvenix_kerja_kosong('temp_tabungan_mutasi'); CALL olvenix_kerja_jaga()" \
  || { echo "FAIL the sign-in call"; fail=1; }
big=$(as_login "$lines_sql" 2>&1)
[ "$big" = 20000 ] || { echo "FAIL 20,000 lines after the sign-in call: $big"; fail=1; }
fees=$(sql_root -N -B "$DB_NAME" -e "$fee_list_sql" 2>&1)
[ "$fees" = 48000 ] || { echo "FAIL a school's fee list after the sign-in call: $fees"; fail=1; }

[ $fail -eq 0 ] && echo "all passed"
exit $fail
