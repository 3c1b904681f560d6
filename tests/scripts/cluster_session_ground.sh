#!/usr/bin/env bash
# What a session of the program's login may make or set, tried on a Galera cluster (not part of
# scripts/test; it needs the three nodes):
#
#   scripts/galera run tests/scripts/cluster_session_ground.sh
#
# As the login, with its published password, on node 1: a temporary table in every database it
# can reach is refused, so no RENAME of one can reach the other nodes; after each routine the
# program calls that works with the server's work tables (a failing call too) the session holds
# no temporary table to rename; a running number given or set by the session is refused. Each
# refusal must be the error named, not any error. Then every node must still hold the same tables,
# the legs and the login table among them, be Synced, and apply a leg committed through node 1.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
: "${OLVENIX_GALERA_SOCKET1:?run through scripts/galera run}"
LOGIN=oru-dizurizo
PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
fail=0
node() { local n=$1; shift; local s="OLVENIX_GALERA_SOCKET$n"; mariadb --no-defaults -uroot --socket="${!s}" -N -B "$DB_NAME" "$@"; }
# as_login SQL: the login's session on node 1 runs SQL; prints its error line, empty when it all went through
as_login() {
  mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$OLVENIX_GALERA_SOCKET1" -N -B "$DB_NAME" -e "$1" 2>&1 >/dev/null
}
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
# expect_error WHAT OUTPUT NUMBER: the statements stopped on that error, and no other came
expect_error() {
  local got; got=$(printf '%s\n' "$2" | grep -o '^ERROR [0-9]*' | sort -u | tr '\n' ' ')
  [ "$got" = "ERROR $3 " ] || { echo "FAIL $1: wanted ERROR $3, got '$2'"; fail=1; }
}
# The refusals: a database the login may not make a table in; a table it may not rename; a table
# that is not there; a guard's own refusal.
DB_DENIED=1044; TABLE_DENIED=1142; NO_TABLE=1146; GUARD=1644
tables_of() {  # every table of the program's databases on node N, with its kind
  node "$1" -e "SELECT GROUP_CONCAT(CONCAT(table_schema, '.', table_name, ':', table_type) ORDER BY 1 SEPARATOR ' ')
                  FROM information_schema.tables WHERE table_schema IN ('$DB_NAME', 'wenara-pelk', 'dizurizo-kerja')"
}
before=$(tables_of 1)

echo "-- a temporary table, renamed over the legs and then away"
for db in "\`dizurizo-kerja\`" "\`$DB_NAME\`" "\`wenara-pelk\`" "\`switch-qor\`" "mysql" "test"; do
  expect_error "a temporary table in $db" "$(as_login "CREATE TEMPORARY TABLE $db.w (n INT)")" "$DB_DENIED"
done
expect_error "the rename over the legs" "$(as_login "CREATE TEMPORARY TABLE \`dizurizo-kerja\`.w (n INT);
  RENAME TABLE \`dizurizo-kerja\`.w TO data_tabungan_trans; RENAME TABLE data_tabungan_trans TO trans_gone")" \
  "$DB_DENIED"
expect_error "the rename over the login table" "$(as_login "CREATE TEMPORARY TABLE \`dizurizo-kerja\`.w (n INT);
  RENAME TABLE \`dizurizo-kerja\`.w TO set_program_login; RENAME TABLE set_program_login TO login_gone")" \
  "$DB_DENIED"

echo "-- after each routine that fills work rows (and a failing call), nothing to rename"
rek=$(node 1 -e "SELECT tab_rekening FROM data_tabungan_master ORDER BY tab_rekening LIMIT 1")
nasabah=$(node 1 -e "SELECT nasabah_id FROM data_nasabah_master ORDER BY nasabah_id LIMIT 1" 2>/dev/null)
for call in "CALL DoNasabahProfil('$nasabah')" "CALL HitungSppMakan('$rek')" "CALL TarikTagihanSPP()" \
            "CALL LaporanSppLajur()" "CALL LaporanMakanLajur()" "CALL HitungTagihanBayar('$rek')" \
            "CALL HitungTagihanBayar(REPEAT('x', 300))" "CALL PostingSppBlok('not json', 'not json', '', '')"; do
  sql="$call;"
  names="temp_nasabah_profil temp_spp temp_spp_tagihan temp_spp_lajur temp_makan_lajur temp_tagihan
         tmp_spp_periode tmp_spp_bayar tmp_spp_alokasi tmp_spp_saldo tmp_spp_santri tmp_spp_kunci
         tmp_spp_item tmp_spp_alokasi_blok tmp_spp_lajur"
  n=0
  for name in $names; do sql+=$'\n'"RENAME TABLE $name TO gone_$name;"; n=$((n + 1)); done
  # one session: the call, then every rename, each refused (--force goes on past each refusal)
  errors=$(mariadb --no-defaults --force -u"$LOGIN" -p"$PASSWORD" --socket="$OLVENIX_GALERA_SOCKET1" -N -B \
              "$DB_NAME" <<<"$sql" 2>&1 >/dev/null)
  refused=$(grep -c "^ERROR \($TABLE_DENIED\|$NO_TABLE\) " <<<"$errors")
  [ "$refused" -ge "$n" ] || { echo "FAIL after $call only $refused of $n renames were refused"; fail=1; }
  # Besides the renames' refusals, only the call may fail (the failing call is meant to).
  others=$(grep "^ERROR" <<<"$errors" | grep -vc "^ERROR \($TABLE_DENIED\|$NO_TABLE\) ")
  [ "$others" -le 1 ] || { echo "FAIL after $call other errors came: $errors"; fail=1; }
done

echo "-- a running number the session gives or sets"
expect_error "an explicit leg number" "$(as_login "INSERT INTO data_tabungan_trans (trans_urut, trans_id, trans_tanggal, trans_kode,
  trans_rekening, trans_jumlah_masuk, trans_status) VALUES (9223372036854775807, 'X1', CURDATE(), '01', '$rek', 0, 9)")" \
  "$GUARD"
expect_error "a sign-in number set by insert_id" "$(as_login "SET insert_id = 2147483646;
  INSERT INTO log_login (log_alias) VALUES ('x')")" "$GUARD"

sleep 2
for n in 2 3; do
  expect "node $n holds the same tables" "$(tables_of "$n")" "$before"
done
[ "$(tables_of 1)" = "$before" ] || { echo "FAIL node 1's tables changed"; fail=1; }
for n in 1 2 3; do
  expect "node $n state" "$(node "$n" -e "SHOW STATUS LIKE 'wsrep_local_state_comment'")" "Synced"
done
# A cancelled leg of nothing, committed through node 1, is applied on nodes 2 and 3 (their
# sessions wait until the node has applied what the cluster committed before they read).
expect "a leg committed through node 1" "$(node 1 -e "START TRANSACTION;
  INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, trans_status)
    VALUES ('GALERA-PROBE', CURDATE(), '01', '$rek', 0, 9); COMMIT; SELECT 'ok'" 2>&1)" "ok"
for n in 2 3; do
  expect "node $n applied the leg" "$(node "$n" -e "SET SESSION wsrep_sync_wait = 1;
    SELECT CONCAT('leg ', trans_rekening, ' ', trans_status) FROM data_tabungan_trans WHERE trans_id = 'GALERA-PROBE'" 2>&1)" \
    "leg $rek 9"
done

[ "$fail" -eq 0 ] && echo "cluster session ground: all passed"
exit "$fail"
