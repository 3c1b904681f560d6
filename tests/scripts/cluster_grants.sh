#!/usr/bin/env bash
# The grants' apply on a Galera cluster's node (not part of scripts/test; it needs the three nodes):
#
#   scripts/galera run tests/scripts/cluster_grants.sh
#
# Applied through node 1 while a clerk's transaction on node 1 holds a table the triggers are on,
# the apply names that clerk's session from the server's list of metadata locks, which it loads
# for the moment on node 1 alone (no node holds the plugin afterwards), and changes no trigger on
# any node. A clerk who begins to hold a table after the apply's look (while it applies the rights)
# leaves every trigger as it was on every node. Applied with nothing held, every trigger of the
# grants is new on node 1 and node 2 alike, and the three nodes stay one cluster.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
: "${OLVENIX_GALERA_SOCKET1:?run through scripts/galera run}"
LOGIN=$(sed -n '/^\[db\]/,/^\[/s/^user=//p' "$ROOT/db/olvenix.ini.default" | head -1)
PASSWORD=$(sed -n '/^\[db\]/,/^\[/s/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
fail=0
OUT="$(mktemp /tmp/olvenix-cluster-grants.XXXXXX)"
trap 'rm -f "$OUT"' EXIT
sock() { local s="OLVENIX_GALERA_SOCKET$1"; echo "${!s}"; }
node() { local n=$1; shift; mariadb --no-defaults -uroot --socket="$(sock "$n")" -N -B "$DB_NAME" "$@"; }
as_login() { local n=$1; shift; mariadb --no-defaults -u"$LOGIN" -p"$PASSWORD" --socket="$(sock "$n")" -N -B "$DB_NAME" -e "$1"; }
apply() {  # apply through node 1 with short waits
  mariadb --no-defaults -uroot --socket="$(sock 1)" \
    --init-command="SET @olvenix_grants_table_wait = 2, @olvenix_grants_tries = 2" "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1
}
expect() { case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac; }
expect_eq() { [ "$2" = "$3" ] || { echo "FAIL $1: wanted '$3', got '$2'"; fail=1; }; }
GUARDS="'data_tabungan_trans_status','data_tagihan_trans_status','data_tagihan_bayar_status','data_aba_trans_status',
        'va_callback_status','data_trans_beasiswa_status','data_trans_beasiswa_hapus','data_trans_beasiswa_baru'"
guards() { node "$1" -e "SELECT trigger_name, created FROM information_schema.triggers
                          WHERE trigger_schema = DATABASE() AND trigger_name IN ($GUARDS) ORDER BY trigger_name"; }
plugins() { local n c=""; for n in 1 2 3; do
  c="$c$(node "$n" -e "SELECT COUNT(*) FROM information_schema.plugins WHERE plugin_name = 'METADATA_LOCK_INFO'")"; done; echo "$c"; }
sleeper() {  # the session of node 1 sleeping in SLEEP($1)
  local id=""
  for _ in $(seq 1 100); do
    id=$(node 1 -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep' AND INFO LIKE '%SLEEP($1)%' LIMIT 1")
    [ -n "$id" ] && break; sleep 0.1
  done; echo "$id"
}
end_sleepers() {
  local id; for id in $(node 1 -e "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'"); do
    node 1 -e "KILL $id" 2>/dev/null; done
  sleep 0.5
}
settle() { sleep 1; }  # what node 1 replicated has reached node 2

# 1. A clerk on node 1 holds data_aba_trans; a clerk's older transaction holds nothing the apply needs.
as_login 1 "START TRANSACTION; SELECT COUNT(*) FROM data_nasabah_master; SELECT SLEEP(131)" >/dev/null 2>&1 &
X=$(sleeper 131); sleep 1.5
as_login 1 "START TRANSACTION; SELECT COUNT(*) FROM data_aba_trans; SELECT SLEEP(132)" >/dev/null 2>&1 &
H=$(sleeper 132)
old1=$(guards 1); old2=$(guards 2)
out=$(apply); rc=$?
[ "$rc" -ne 0 ] || { echo "FAIL a held table: the apply went on"; fail=1; }
expect "a held table: the holder named" "$out" "The table data_aba_trans is held by connection $H of $LOGIN@localhost"
expect "a held table: the plugin loaded for the moment" "$out" "and removed again"
case "$out" in *"connection $X "*|*"KILL $X)"*) echo "FAIL a held table: X ($X) named: $out"; fail=1 ;; esac
expect_eq "a held table: no node holds the plugin" "$(plugins)" "000"
settle
expect_eq "a held table: node 1's triggers" "$(guards 1)" "$old1"
expect_eq "a held table: node 2's triggers" "$(guards 2)" "$old2"
end_sleepers

# 2. A clerk begins to hold data_trans_beasiswa while the apply applies the rights (held there by
# a root session's lock on the apply's own row of set_program_login).
node 1 -e "START TRANSACTION; SELECT login_id FROM set_program_login WHERE login_id = 1 FOR UPDATE; SELECT SLEEP(133)" \
  >/dev/null 2>&1 &
R=$(sleeper 133)
apply >"$OUT" &
applying=$!
for _ in $(seq 1 100); do
  [ "$(node 1 -e "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'")" -gt 0 ] && break
  sleep 0.2
done
as_login 1 "START TRANSACTION; SELECT COUNT(*) FROM data_trans_beasiswa; SELECT SLEEP(134)" >/dev/null 2>&1 &
H=$(sleeper 134)
node 1 -e "KILL $R"
wait "$applying"; rc=$?
out=$(cat "$OUT")
[ "$rc" -ne 0 ] || { echo "FAIL a hold after the look: the apply went on"; fail=1; }
expect "a hold after the look: the apply's word" "$out" \
  "The guards' table data_trans_beasiswa is held by connection $H of $LOGIN@localhost"
expect "a hold after the look: the apply's word" "$out" "the guards' triggers all left as they were"
settle
expect_eq "a hold after the look: node 1's triggers" "$(guards 1)" "$old1"
expect_eq "a hold after the look: node 2's triggers" "$(guards 2)" "$old2"
end_sleepers

# 3. Nothing held: every trigger new on both nodes, the cluster whole.
out=$(apply); rc=$?
expect_eq "nothing held: the apply" "$rc:$out" "0:"
settle
for n in 1 2; do
  old=$([ "$n" = 1 ] && echo "$old1" || echo "$old2")
  changed=$(paste <(echo "$old") <(guards "$n") | awk -F '\t' '$1 == $3 && $2 != $4' | wc -l)
  expect_eq "nothing held: node $n's triggers all new" "$changed" "8"
done
expect_eq "the cluster" "$(node 2 -e "SHOW STATUS LIKE 'wsrep_cluster_size'" | cut -f2):$(node 2 -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" | cut -f2)" "3:Synced"
[ "$fail" -eq 0 ] && echo "cluster grants: all passed"
exit "$fail"
