#!/usr/bin/env bash
# The work rows' upkeep measured: a connection of the program's login ends (killed) holding a fee
# list and printout lines at a school's size (24,000 fee-list rows in each of the two widest lists,
# written in turn with a working clerk's as many, and 20,000 passbook lines) or ten times that; then one round of the upkeep runs while a clerk prints
# 34 pages of 30 passbook lines on the same node. Printed: how long the round took, the clerk's
# slowest page and all 34 pages, the gone rows left, and how long a connection holding as many
# rows takes to close (its own rows emptied). Also the load of the machine before and after.
#
#   bench/work_rows_upkeep.sh SOCKET [SCALE...]     (a server loaded from db/; SCALE 1 and 10 by default)
#   scripts/galera run bench/work_rows_upkeep.sh    (on each node of the cluster)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DB_NAME=dizurizo-adm
LOGIN=$(sed -n '/^\[db\]/,/^\[/s/^user=//p' "$ROOT/db/olvenix.ini.default" | head -1)
PASSWORD=$(sed -n '/^\[db\]/,/^\[/s/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
if [ $# -gt 0 ] && [ -S "$1" ]; then SOCKETS=("$1"); shift
elif [ -n "${OLVENIX_GALERA_SOCKETS:-}" ]; then IFS=: read -r -a SOCKETS <<<"$OLVENIX_GALERA_SOCKETS"
else echo "usage: $0 SOCKET [SCALE...]"; exit 2; fi
SCALES=("$@"); [ ${#SCALES[@]} -gt 0 ] || SCALES=(1 10)
ms() { echo $(( ($2 - $1) / 1000000 )); }
for sock in "${SOCKETS[@]}"; do
  root() { mariadb --no-defaults -uroot --socket="$sock" -N -B "$DB_NAME" "$@"; }
  login() { mariadb --no-defaults --unbuffered -u"$LOGIN" -p"$PASSWORD" --socket="$sock" -N -B "$DB_NAME" "$@"; }
  for scale in "${SCALES[@]}"; do
    fee=$((24000 * scale)); lines=$((20000 * scale))
    fill="SET SESSION max_recursive_iterations = 10000000;
      INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
        WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < $lines) SELECT i, 'weg' FROM r;"
    # the fee lists: the gone connection's rows written in turn with those of a clerk still
    # working (two fee runs at once), as the table's slots stand after a busy day
    fee_sql() { echo "INSERT INTO kerja_temp_spp_tagihan (sesi, tagihan_periode, tagihan_rekening, tagihan_nama)
        SELECT IF(seq MOD 2, $1, $2), LPAD(seq MOD 12, 6, '0'), CONCAT('96.181.', LPAD(seq DIV 12, 6, '0')), REPEAT('n', 100)
          FROM seq_1_to_$((2 * fee));
      INSERT INTO kerja_tmp_spp_santri (sesi, spp_rekening, spp_pos, spp_nama)
        SELECT IF(seq MOD 2, $1, $2), CONCAT('96.181.', LPAD(seq, 6, '0')), seq, REPEAT('n', 500) FROM seq_1_to_$((2 * fee));"; }
    login -e "SELECT CONNECTION_ID(); DO SLEEP(900)" >/tmp/olvenix-upkeep-live.$$ 2>/dev/null &
    live=$!
    for _ in $(seq 1 600); do [ -s /tmp/olvenix-upkeep-live.$$ ] && break; sleep 0.1; done
    lid=$(head -1 /tmp/olvenix-upkeep-live.$$); rm -f /tmp/olvenix-upkeep-live.$$
    # a connection that is killed holding its rows
    login -e "SELECT CONNECTION_ID(); $fill DO SLEEP(600)" >/tmp/olvenix-upkeep-id.$$ 2>/dev/null &
    holder=$!
    for _ in $(seq 1 600); do [ -s /tmp/olvenix-upkeep-id.$$ ] && break; sleep 0.1; done
    id=$(head -1 /tmp/olvenix-upkeep-id.$$)
    for _ in $(seq 1 600); do
      [ "$(root -e "SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = $id")" = "$lines" ] && break; sleep 0.1
    done
    root -e "$(fee_sql "$id" "$lid")"
    root -e "KILL CONNECTION $id"; wait $holder 2>/dev/null; rm -f /tmp/olvenix-upkeep-id.$$
    # the rows the gone connection holds (a fee list that found its table full holds fewer)
    gone=$(root -e "SELECT (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = $id) +
                           (SELECT COUNT(*) FROM kerja_temp_spp_tagihan WHERE sesi = $id) +
                           (SELECT COUNT(*) FROM kerja_tmp_spp_santri WHERE sesi = $id)")
    sleep 0.3
    load0=$(cut -d' ' -f1 /proc/loadavg)
    # the round takes the node's turn first (a round of the event that runs meanwhile, up to about
    # a minute, is waited for)
    root 2>/dev/null <<'SQL' | tail -1 >/tmp/olvenix-upkeep-ms.$$ &
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE i INT DEFAULT 0;
  SET @g = 0;
  WHILE NOT @g AND i < 1200 DO
    CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @g);
    IF NOT @g THEN DO SLEEP(0.1); END IF;
    SET i = i + 1;
  END WHILE;
END//
DELIMITER ;
SET @t = NOW(6); CALL olvenix_kerja_bersih();
SELECT IF(@g, TIMESTAMPDIFF(MICROSECOND, @t, NOW(6)) DIV 1000, 'no turn');
SQL
    up=$!
    page="SET @p = NOW(6); CALL olvenix_kerja_kosong('temp_tabungan_mutasi'); INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
        WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 30) SELECT i, 'page' FROM r;
        SELECT TIMESTAMPDIFF(MICROSECOND, @p, NOW(6)) DIV 1000 FROM temp_tabungan_mutasi LIMIT 1;"
    pages=$(login -e "$(for _ in $(seq 1 34); do echo "$page"; done)" 2>&1)
    wait $up
    round=$(cat /tmp/olvenix-upkeep-ms.$$); rm -f /tmp/olvenix-upkeep-ms.$$
    worst=$(echo "$pages" | sort -n | tail -1); total=$(echo "$pages" | awk '{s += $1} END {print s}')
    left=$(root -e "SELECT (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = $id) +
                           (SELECT COUNT(*) FROM kerja_temp_spp_tagihan WHERE sesi = $id) +
                           (SELECT COUNT(*) FROM kerja_tmp_spp_santri WHERE sesi = $id)")
    echo "$(basename "$(dirname "$sock")") scale $scale: gone rows $gone; upkeep round $round ms," \
      "left $left; clerk's 34 pages $total ms on the server, slowest page $worst ms; load $load0 -> $(cut -d' ' -f1 /proc/loadavg)"
    # the close: a connection that writes the lines and empties them at its close
    login -e "$fill SELECT NOW(6) INTO @a; CALL olvenix_kerja_tutup(); SELECT TIMESTAMPDIFF(MICROSECOND, @a, NOW(6)) DIV 1000" 2>/dev/null \
      | tail -1 | sed "s/^/  close of a connection holding $lines passbook lines (ms): /"
    root -e "KILL CONNECTION $lid"; wait $live 2>/dev/null
    root -e "CALL olvenix_kerja_bersih()" >/dev/null 2>&1
  done
done
