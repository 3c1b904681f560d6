#!/usr/bin/env bash
# The rows a connection keeps for itself (a passbook page's lines, a statement's lines, a routine's
# lists) do not outlive the server: on a server of its own, loaded from db/ as db_load loads it,
# the program's login leaves rows in the work tables and the server restarts; a connection given
# the same number afterwards reads none of them through the views, before it calls anything.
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

# A work table opened afresh after the start takes the room of the session that opens it first:
# a session of the program (which gives itself 1 GB, DbConnection) writes 20,000 lines, about
# 26 MB, beyond the server's own 16 MB.
echo "the server's room for a MEMORY table: $(sql_root -N -B -e "SELECT @@GLOBAL.max_heap_table_size")"
big=$(as_login "INSERT INTO temp_tabungan_mutasi (temp_no, temp_user)
  SELECT a.d * 10000 + b.d * 1000 + c.d * 100 + e.d * 10 + f.d, 'x'
    FROM (SELECT 0 AS d UNION ALL SELECT 1) a
    CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL
                SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) b
    CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL
                SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) c
    CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL
                SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) e
    CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL
                SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) f;
  SELECT COUNT(*) FROM temp_tabungan_mutasi" 2>&1)
[ "$big" = 20000 ] || { echo "FAIL 20,000 lines in a table opened by the program's session: $big"; fail=1; }

[ $fail -eq 0 ] && echo "all passed"
exit $fail
