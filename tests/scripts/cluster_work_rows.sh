#!/usr/bin/env bash
# Rows a connection keeps for itself stay with it on a Galera cluster (not part of scripts/test; it
# needs the three nodes):
#
#   scripts/galera run tests/scripts/cluster_work_rows.sh
#
# Every node numbers its connections from 1, so a busy office's nodes hand out the same numbers.
# Two sessions of the program's login, one on node 1 and one on node 2, carrying the same
# connection number, each write the lines of the three printouts (a passbook page, an account
# statement, the monthly recap of an account) for their own account, interleaved: each reads back
# only its own lines, and node 3 holds none of them.
# Then the work tables' ground on every node: their room as each node made them (before any call
# mended it), the upkeep switched on by a sign-in and kept on when db/ is applied again, and the
# upkeep's rounds on nodes 2 and 3 (a killed connection's many lines while a clerk prints, while a
# session of the login holds the named locks the upkeep once took, and a table filled by two
# killed programs).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
: "${OLVENIX_GALERA_SOCKET1:?run through scripts/galera run}"
LOGIN=$(sed -n '/^\[db\]/,/^\[/s/^user=//p' "$ROOT/db/olvenix.ini.default" | head -1)
PASSWORD=$(sed -n '/^\[db\]/,/^\[/s/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
fail=0
GDIR_OUT="$(mktemp /tmp/olvenix-cluster-rows.XXXXXX)"
trap 'rm -f "$GDIR_OUT" "$GDIR_OUT".a "$GDIR_OUT".b "$GDIR_OUT".k' EXIT
sock() { local s="OLVENIX_GALERA_SOCKET$1"; echo "${!s}"; }
node() { local n=$1; shift; mariadb --no-defaults -uroot --socket="$(sock "$n")" -N -B "$DB_NAME" "$@"; }
as_login() { local n=$1; shift; mariadb --no-defaults --unbuffered -u"$LOGIN" -p"$PASSWORD" --socket="$(sock "$n")" -N -B "$DB_NAME" -e "$1"; }
# round N: one round of the upkeep on node N as the event runs it, its turn taken first (waiting
# up to 70 s for a round of the event that runs meanwhile)
round() {
  node "$1" <<'SQL'
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE g TINYINT DEFAULT 0;
  DECLARE i INT DEFAULT 0;
  WHILE NOT g AND i < 700 DO
    CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, g);
    IF NOT g THEN DO SLEEP(0.1); END IF;
    SET i = i + 1;
  END WHILE;
END//
DELIMITER ;
CALL olvenix_kerja_bersih();
SQL
}

# Each node's work tables had their room before any call mended them (read by scripts/galera right
# after db/ was loaded, before its sign-in call on every node): the nodes' own setting gives it,
# whichever session or applier made or opened them first.
for n in 1 2 3; do
  r="OLVENIX_GALERA_ROOM$n"
  echo "node $n: the smallest work table's room before any call ${!r:-?}"
  [ "${!r:-0}" -ge 268435456 ] || { echo "FAIL node $n made its work tables with a room of ${!r:-?} (max_heap_table_size)"; fail=1; }
done

# Two accounts with a validated leg each (the recap reads them), written as root through node 1.
A=CL.001.00001; B=CL.001.00002
node 1 -e "INSERT IGNORE INTO data_tabungan_master (tab_rekening, tab_kantor, tab_status) VALUES ('$A', 'CL', 1), ('$B', 'CL', 1);
  INSERT IGNORE INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah,
    trans_jumlah_masuk, trans_status, trans_reg_alias)
  VALUES ('CL01A', '2026-12-01', '01', 'CL', '$A', '', 300000, 1, 'cluster'),
         ('CL01B', '2026-12-02', '01', 'CL', '$B', '', 7000, 1, 'cluster')" || { echo "FAIL the accounts were not written"; exit 1; }
sleep 1
echo "accounts: $A $B"

write_sql() {  # write_sql ACCOUNT MARK: what a clerk's printouts write for the account
  echo "CALL olvenix_kerja_kosong('temp_tabungan_mutasi');
    INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, '$2'), (2, '$2');
    CALL olvenix_kerja_kosong('temp_tab_mutasi');
    INSERT INTO temp_tab_mutasi (temp_id, temp_tanggal, temp_kode, temp_jumlah_masuk, temp_uraian)
      SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, '$2' FROM data_tabungan_trans
       WHERE trans_rekening = '$1' AND trans_status = 1;
    CALL LaporanTabRekapBulanan('$1', '2000-01-01', '2099-12-31');"
}
read_sql="SELECT CONCAT('passbook ', COALESCE(GROUP_CONCAT(DISTINCT temp_user), '-')) FROM temp_tabungan_mutasi;
  SELECT CONCAT('statement ', COALESCE(GROUP_CONCAT(DISTINCT temp_uraian), '-')) FROM temp_tab_mutasi;
  SELECT CONCAT('recap ', COALESCE(GROUP_CONCAT(DISTINCT temp_rekening), '-')) FROM temp_tab_lap_bulanan;"

ok=0
for try in 1 2 3 4 5; do
  # bring both nodes' next connection number to the same value
  i1=$(as_login 1 "SELECT CONNECTION_ID()"); i2=$(as_login 2 "SELECT CONNECTION_ID()")
  while [ "$i1" -lt "$i2" ]; do i1=$(as_login 1 "SELECT CONNECTION_ID()"); done
  while [ "$i2" -lt "$i1" ]; do i2=$(as_login 2 "SELECT CONNECTION_ID()"); done
  as_login 1 "SELECT CONCAT('id ', CONNECTION_ID()); $(write_sql "$A" clerkA); DO SLEEP(3); $read_sql" >"$GDIR_OUT.a" 2>&1 &
  pa=$!
  as_login 2 "SELECT CONCAT('id ', CONNECTION_ID()); DO SLEEP(1); $(write_sql "$B" clerkB); DO SLEEP(3); $read_sql" >"$GDIR_OUT.b" 2>&1 &
  pb=$!
  wait $pa; wait $pb
  ida=$(sed -n 's/^id //p' "$GDIR_OUT.a"); idb=$(sed -n 's/^id //p' "$GDIR_OUT.b")
  if [ -n "$ida" ] && [ "$ida" = "$idb" ]; then ok=1; break; fi
  echo "try $try: the sessions were numbered $ida and $idb; again"
done
[ $ok -eq 1 ] || { echo "FAIL no two sessions of one number on nodes 1 and 2"; exit 1; }
echo "both sessions numbered $ida"
echo "node 1:"; sed 's/^/  /' "$GDIR_OUT.a"
echo "node 2:"; sed 's/^/  /' "$GDIR_OUT.b"
for pair in "a:clerkA:$A" "b:clerkB:$B"; do
  IFS=: read -r s mark acct <<<"$pair"
  grep -qx "passbook $mark" "$GDIR_OUT.$s" || { echo "FAIL session $s's passbook lines"; fail=1; }
  grep -qx "statement $mark" "$GDIR_OUT.$s" || { echo "FAIL session $s's statement lines"; fail=1; }
  grep -qx "recap $acct" "$GDIR_OUT.$s" || { echo "FAIL session $s's recap"; fail=1; }
done
sleep 1
for n in 1 2 3; do
  rows=$(node "$n" -e "SELECT (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user IN ('clerkA', 'clerkB'))
                          + (SELECT COUNT(*) FROM kerja_temp_tab_mutasi WHERE temp_uraian IN ('clerkA', 'clerkB'))")
  echo "node $n keeps $rows of the printouts' lines (the sessions ended without the program's close)"
done
three=$(node 3 -e "SELECT (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi) + (SELECT COUNT(*) FROM kerja_temp_tab_mutasi)
                          + (SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan)")
[ "$three" = 0 ] || { echo "FAIL node 3 holds $three work rows it never wrote"; fail=1; }
# The event that empties the rows of connections that never closed, as each node holds it, and
# after a clerk signed in there (the program's sign-in call): on on every node.
event_on() { node "$1" -e "SELECT status FROM information_schema.events WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih'"; }
for n in 1 2 3; do
  before=$(event_on "$n")
  as_login "$n" "CALL olvenix_kerja_jaga()" || { echo "FAIL the sign-in call on node $n"; fail=1; }
  after=$(event_on "$n")
  echo "node $n: event olvenix_kerja_bersih $before, after a sign-in $after, scheduler $(node "$n" -e "SELECT @@event_scheduler")"
  [ "$after" = ENABLED ] || { echo "FAIL node $n's upkeep is $after after a sign-in"; fail=1; }
done
for n in 1 2 3; do
  [ "$(event_on "$n")" = ENABLED ] || { echo "FAIL node $n's upkeep went off again (another node's sign-in)"; fail=1; }
done
# The sign-in call on node 2, with its event off and a work table made there with a tiny room: both
# mended on node 2 alone (nothing replicated: node 1's count of committed writes stays), and the
# clerk's session still replicates what it writes afterwards.
node 2 -e "SET STATEMENT wsrep_on = OFF FOR ALTER EVENT olvenix_kerja_bersih DISABLE;
  SET SESSION max_heap_table_size = 16384; SET STATEMENT wsrep_on = OFF FOR ALTER TABLE kerja_temp_spp ENGINE = MEMORY"
c1=$(node 1 -e "SHOW STATUS LIKE 'wsrep_last_committed'" | awk '{print $2}')
after=$(as_login 2 "CALL olvenix_kerja_jaga(); SELECT @@SESSION.wsrep_on")
sleep 1
c1b=$(node 1 -e "SHOW STATUS LIKE 'wsrep_last_committed'" | awk '{print $2}')
room2=$(node 2 -e "SELECT max_data_length FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = 'kerja_temp_spp'")
echo "node 2 after the sign-in call: event $(event_on 2), kerja_temp_spp's room $room2, the session's wsrep_on $after; node 1 committed $c1 -> $c1b"
[ "$(event_on 2)" = ENABLED ] || { echo "FAIL node 2's upkeep is off after a sign-in"; fail=1; }
[ "$room2" -ge 268435456 ] || { echo "FAIL node 2's kerja_temp_spp keeps its tiny room"; fail=1; }
[ "$after" = 1 ] || { echo "FAIL the clerk's session on node 2 replicates nothing after the sign-in call"; fail=1; }
[ "$c1" = "$c1b" ] || { echo "FAIL the sign-in call on node 2 replicated a statement"; fail=1; }
[ "$(event_on 1)" = ENABLED ] || { echo "FAIL node 1's upkeep went off"; fail=1; }

# Every node gives a work table its room, whichever node made it: a school's fee list (24,000 rows
# in each of the two widest lists) and 20,000 printout lines on nodes 2 and 3.
for n in 2 3; do
  room=$(node "$n" -e "SELECT MIN(max_data_length) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\\_%'")
  echo "node $n: the smallest work table's room $room"
  fees=$(node "$n" -e "INSERT INTO kerja_temp_spp_tagihan (sesi, tagihan_periode, tagihan_rekening, tagihan_nama)
      SELECT 900001, LPAD(seq MOD 12, 6, '0'), CONCAT('96.181.', LPAD(seq DIV 12, 6, '0')), REPEAT('n', 100) FROM seq_1_to_24000;
    INSERT INTO kerja_tmp_spp_santri (sesi, spp_rekening, spp_pos, spp_nama)
      SELECT 900001, CONCAT('96.181.', LPAD(seq, 6, '0')), seq, REPEAT('n', 500) FROM seq_1_to_24000;
    SELECT (SELECT COUNT(*) FROM kerja_temp_spp_tagihan WHERE sesi = 900001) + (SELECT COUNT(*) FROM kerja_tmp_spp_santri WHERE sesi = 900001);
    DELETE FROM kerja_temp_spp_tagihan WHERE sesi = 900001 LIMIT 30000; DELETE FROM kerja_tmp_spp_santri WHERE sesi = 900001 LIMIT 30000" 2>&1)
  [ "$fees" = 48000 ] || { echo "FAIL node $n: a school's fee list: $fees"; fail=1; }
  lines=$(as_login "$n" "SET SESSION max_recursive_iterations = 1000000;
    INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
      WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 20000) SELECT i, 'x' FROM r;
    SELECT COUNT(*) FROM temp_tabungan_mutasi; CALL olvenix_kerja_tutup()" 2>&1)
  [ "$lines" = 20000 ] || { echo "FAIL node $n: 20,000 printout lines: $lines"; fail=1; }
done

# The upkeep on node 2: a connection that ended with 200,000 lines is emptied in steps while a clerk
# prints 1,000 lines there (30-line pages), and none of the gone lines stays.
as_login 2 "SET SESSION max_recursive_iterations = 1000000;
  INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
    WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 200000) SELECT i, 'weg' FROM r" \
  || { echo "FAIL node 2: 200,000 lines"; fail=1; }
gone=$(node 2 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg'")
echo "node 2: a connection ended with $gone lines"
round 2 >/dev/null &
up=$!
page="CALL olvenix_kerja_kosong('temp_tabungan_mutasi'); INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
  WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 30) SELECT i, 'page' FROM r;
  SELECT COUNT(*) FROM temp_tabungan_mutasi;"
t0=$(date +%s%N)
pages=$(as_login 2 "$(for _ in $(seq 1 34); do echo "$page"; done)" | grep -c '^30$')
t1=$(date +%s%N)
wait $up
echo "node 2: the clerk printed $pages pages of 30 lines in $(( (t1 - t0) / 1000000 )) ms while the upkeep ran"
[ "$pages" = 34 ] || { echo "FAIL node 2: $pages of 34 pages"; fail=1; }
left=$(node 2 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg'")
[ "$left" = 0 ] || { echo "FAIL node 2: the upkeep left $left gone lines"; fail=1; }

# No session of the login stops the upkeep on node 2: one that holds the named locks the upkeep and
# the reopen took before (GET_LOCK) lives on while a killed connection's lines go.
as_login 2 "DO GET_LOCK('olvenix_kerja_bersih', 0); DO GET_LOCK('olvenix_reopen_trigger_tables', 0); DO SLEEP(60)" >/dev/null 2>&1 &
lockholder=$!
sleep 0.5
as_login 2 "SELECT CONNECTION_ID(); SET SESSION max_recursive_iterations = 1000000; INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
  WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 5000) SELECT i, 'weg2' FROM r; DO SLEEP(60)" >"$GDIR_OUT.k" 2>&1 &
killed=$!
for _ in $(seq 1 100); do [ "$(node 2 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg2'")" = 5000 ] && break; sleep 0.1; done
written=$(node 2 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg2'")
[ "$written" = 5000 ] || { echo "FAIL node 2: the killed connection wrote $written of 5,000 lines"; fail=1; }
node 2 -e "KILL $(head -1 "$GDIR_OUT.k")"; wait $killed 2>/dev/null
round 2 >/dev/null
left=$(node 2 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg2'")
echo "node 2: a killed connection's 5,000 lines, a session of the login holding the old locks: $left left after a round"
[ "$left" = 0 ] || { echo "FAIL node 2: the login's session stopped the upkeep ($left lines left)"; fail=1; }
node 2 -e "KILL $(node 2 -e "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'DO SLEEP(60)' LIMIT 1")" 2>/dev/null
wait $lockholder 2>/dev/null

# A printout's table filled by two killed programs (their lines written in turn, 100,000 each) on
# node 3: emptied in steps (a cluster's node takes rows one by one even in a statement that takes
# the whole table), a round working on for up to 50 s; the rounds it took and their time.
as_login 3 "SELECT CONNECTION_ID(); DO SLEEP(60)" >"$GDIR_OUT.a" 2>&1 & pa=$!
as_login 3 "SELECT CONNECTION_ID(); DO SLEEP(60)" >"$GDIR_OUT.b" 2>&1 & pb=$!
sleep 0.5
ka=$(head -1 "$GDIR_OUT.a"); kb=$(head -1 "$GDIR_OUT.b")
node 3 -e "INSERT INTO kerja_temp_tabungan_mutasi (sesi, temp_no, temp_user)
  SELECT IF((seq DIV 1000) MOD 2, $ka, $kb), seq, 'isi' FROM seq_1_to_200000"
node 3 -e "KILL $ka; KILL $kb"; wait $pa $pb 2>/dev/null
t0=$(date +%s%N); rounds=0; left=1
while [ "$left" != 0 ] && [ $rounds -lt 5 ]; do
  round 3 >/dev/null; rounds=$((rounds + 1))
  left=$(node 3 -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'isi'")
done
t1=$(date +%s%N)
echo "node 3: 200,000 lines of two killed programs written in turn: $rounds round(s), $(( (t1 - t0) / 1000000 )) ms, $left left"
[ "$left" = 0 ] || { echo "FAIL node 3: $left lines of the killed programs left after 5 rounds"; fail=1; }

# Applying db/ again through node 1 leaves every node's upkeep on (nothing about the event reaches
# the other nodes when it is as written).
DB_SOCKET="$OLVENIX_GALERA_SOCKET1" db_load >/dev/null 2>&1 || { echo "FAIL db/ applied again through node 1"; fail=1; }
sleep 3
for n in 1 2 3; do
  st=$(node "$n" -e "SET SESSION wsrep_sync_wait = 1; SELECT status FROM information_schema.events WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih'")
  echo "node $n: event olvenix_kerja_bersih $st after db/ was applied again through node 1"
  [ "$st" = ENABLED ] || { echo "FAIL node $n's upkeep is $st after db/ was applied again"; fail=1; }
done

[ $fail -eq 0 ] && echo "all passed"
exit $fail
