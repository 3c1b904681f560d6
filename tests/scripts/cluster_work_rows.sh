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
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
: "${OLVENIX_GALERA_SOCKET1:?run through scripts/galera run}"
LOGIN=$(sed -n '/^\[db\]/,/^\[/s/^user=//p' "$ROOT/db/olvenix.ini.default" | head -1)
PASSWORD=$(sed -n '/^\[db\]/,/^\[/s/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
fail=0
GDIR_OUT="$(mktemp /tmp/olvenix-cluster-rows.XXXXXX)"
trap 'rm -f "$GDIR_OUT" "$GDIR_OUT".a "$GDIR_OUT".b' EXIT
sock() { local s="OLVENIX_GALERA_SOCKET$1"; echo "${!s}"; }
node() { local n=$1; shift; mariadb --no-defaults -uroot --socket="$(sock "$n")" -N -B "$DB_NAME" "$@"; }
as_login() { local n=$1; shift; mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$(sock "$n")" -N -B "$DB_NAME" -e "$1"; }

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
# The event that empties the rows of connections that never closed, as each node holds it.
for n in 1 2 3; do
  echo "node $n: event olvenix_kerja_bersih $(node "$n" -e "SELECT status FROM information_schema.events
    WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih'"), scheduler $(node "$n" -e "SELECT @@event_scheduler")"
done
[ $fail -eq 0 ] && echo "all passed"
exit $fail
