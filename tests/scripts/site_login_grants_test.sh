#!/usr/bin/env bash
# A site's own login for the program, applied as README says, on a server of its own (loaded
# from db/ as db_load loads it): the grants refuse a login that does not exist yet, the
# database's root and a login that serves the bank's connector, each with a line saying why, and
# change nothing (no right, no login, no routine left behind); once the site's login exists they
# bind it in every trigger, the shipped login (whose password is public) can no longer sign in,
# and a later run of the grants without the login (db_load after an update) keeps the site's
# login and never brings the shipped one back, also where an earlier version of the grants was
# applied for the site's login.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e
WORK="$(mktemp -d /tmp/olvenix-sitelogin.XXXXXX)"
trap 'db_stop "$WORK"; rm -rf "$WORK"' EXIT
db_start "$WORK" >/dev/null || { echo "no server"; exit 1; }
db_load >"$WORK/load.log" 2>&1 || { cat "$WORK/load.log"; exit 1; }

fail=0
SHIPPED_PASSWORD=$(sed -n 's/^password="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$ROOT/db/olvenix.ini.default" | head -1)
SITE_PASSWORD='kantor#rahasia-77'
as_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" -N -B "$DB_NAME" "$@"; }
as_login() {  # as_login USER PASSWORD SQL: the statement's error line, empty when it went through
  mariadb --no-defaults -u"$1" -p"$2" --socket="$DB_SOCKET" -N -B "$DB_NAME" -e "$3" 2>&1 >/dev/null
}
# README's recipe (the site's host is localhost here: this server listens on its socket alone)
apply_site_grants() {
  mariadb --no-defaults -uroot --socket="$DB_SOCKET" \
    --init-command="SET @olvenix_login='kantor-app', @olvenix_host='localhost'" "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1
}
expect() {  # expect WHAT GOT WANTED-SUBSTRING
  case "$2" in *"$3"*) ;; *) echo "FAIL $1: wanted '$3', got '$2'"; fail=1 ;; esac
}
expect_empty() { [ -z "$2" ] || { echo "FAIL $1: $2"; fail=1; }; }
# Every right and login of the server, the login the grants applied last and the routines: what a
# refused run must leave as it found it.
server_state() {
  as_root -e "SET SESSION group_concat_max_len = 16777216;
    SELECT CONCAT_WS('\n',
      (SELECT GROUP_CONCAT(User, '@', Host, ':', Priv ORDER BY User, Host SEPARATOR ';') FROM mysql.global_priv),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', User, Host, Db, Select_priv, Insert_priv, Update_priv, Delete_priv,
         Execute_priv, Lock_tables_priv, Create_tmp_table_priv) ORDER BY User, Host, Db SEPARATOR ';') FROM mysql.db),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', User, Host, Db, Table_name, Table_priv, Column_priv)
         ORDER BY User, Host, Db, Table_name SEPARATOR ';') FROM mysql.tables_priv),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', User, Host, Db, Table_name, Column_name, Column_priv)
         ORDER BY User, Host, Db, Table_name, Column_name SEPARATOR ';') FROM mysql.columns_priv),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', User, Host, Db, Routine_type, Routine_name, Proc_priv)
         ORDER BY User, Host, Db, Routine_type, Routine_name SEPARATOR ';') FROM mysql.procs_priv),
      (SELECT GROUP_CONCAT(CONCAT_WS(':', User, Host, Role) ORDER BY User, Host, Role SEPARATOR ';') FROM mysql.roles_mapping),
      (SELECT CONCAT(login_user, '@', login_host) FROM set_program_login),
      (SELECT GROUP_CONCAT(routine_name ORDER BY routine_name) FROM information_schema.routines
        WHERE routine_schema = DATABASE()))"
}
# The routines earlier versions of the grants kept on the server while they ran (and left there
# when a run stopped part way): any login that could call them ran statements as root.
helpers_left() {
  as_root -e "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = DATABASE()
                AND routine_name IN ('olvenix_exec', 'olvenix_grant_tables', 'olvenix_apply_login')"
}
# refused WHAT OUTPUT WHY BEFORE: a run of the grants that stopped with a line saying why and
# changed nothing
refused() {
  expect "$1: the line" "$2" "$3"
  local now; now=$(server_state)
  if [ "$now" != "$4" ]; then
    echo "FAIL $1: changed:"
    diff <(printf '%s\n' "$4" | tr ';' '\n') <(printf '%s\n' "$now" | tr ';' '\n') | head -20
    fail=1
  fi
  expect "$1: no helper left" "$(helpers_left)" "0"
}

[ -n "$SHIPPED_PASSWORD" ] || { echo "no shipped password in db/olvenix.ini.default"; exit 1; }
expect_empty "the shipped login signs in after db_load" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')"

# The site's login must be created first: until then the grants refuse and nothing changes.
before=$(server_state)
out=$(apply_site_grants)
refused "grants for a login that does not exist" "$out" "does not exist: create it first" "$before"
expect_empty "the shipped login after the refused grants" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')"
expect "the login kept" "$(as_root -e 'SELECT login_user FROM set_program_login WHERE login_id = 1')" "oru-dizurizo"
# a plain re-apply after the site's login went (renamed or dropped) stops the same way
as_root -e "CREATE USER 'kantor-lama'@'localhost' IDENTIFIED BY '$SITE_PASSWORD'"
mariadb --no-defaults -uroot --socket="$DB_SOCKET" --init-command="SET @olvenix_login='kantor-lama'" \
  "$DB_NAME" < "$ROOT/db/grants.sql" >/dev/null 2>&1
as_root -e "RENAME USER 'kantor-lama'@'localhost' TO 'kantor-lain'@'localhost'"
before=$(server_state)
out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1)
refused "a re-apply after the site's login was renamed" "$out" "'kantor-lama'@'localhost' does not exist" "$before"
# (the server as db_load left it, for what follows: the shipped login applied)
as_root -e "DROP USER 'kantor-lain'@'localhost'; UPDATE set_program_login SET login_user = 'oru-dizurizo'"
db_load >/dev/null 2>&1
expect_empty "the shipped login back" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')"

# Neither the database's root nor a login that serves the bank's connector: one that may add a
# payment to va_callback or call VaCallbackPost, by a grant on the table or routine, the
# database, every database, or a role. The connector's own login first, as the tests make it.
as_root < "$ROOT/tests/support/va_connector_account.sql"
while IFS='|' read -r what login setup why; do
  [ -n "$setup" ] && as_root -e "$setup"
  before=$(server_state)
  out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" --init-command="SET @olvenix_login='$login'" \
    "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1)
  refused "$what" "$out" "$why" "$before"
  expect_empty "$what: the shipped login stays" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')"
done <<'CASES'
the database's root|root||'root'@'localhost' is the database's root
the connector's login|olvenix-bank||'olvenix-bank'@'localhost' serves the bank's connector
a login that may call VaCallbackPost|bank-2|CREATE USER 'bank-2'@'localhost' IDENTIFIED BY 'x'; GRANT EXECUTE ON PROCEDURE VaCallbackPost TO 'bank-2'@'localhost'|serves the bank's connector
a login that may add payments by a column|bank-3|CREATE USER 'bank-3'@'localhost' IDENTIFIED BY 'x'; GRANT INSERT (callback_va) ON va_callback TO 'bank-3'@'localhost'|serves the bank's connector
a login with INSERT on the whole database|bank-4|CREATE USER 'bank-4'@'localhost' IDENTIFIED BY 'x'; GRANT INSERT ON `dizurizo-adm`.* TO 'bank-4'@'localhost'|serves the bank's connector
a login with EXECUTE on every database|bank-5|CREATE USER 'bank-5'@'localhost' IDENTIFIED BY 'x'; GRANT EXECUTE ON *.* TO 'bank-5'@'localhost'|serves the bank's connector
a login whose role may add payments|bank-6|CREATE ROLE olvenix_bank_role; GRANT INSERT ON va_callback TO olvenix_bank_role; CREATE USER 'bank-6'@'localhost' IDENTIFIED BY 'x'; GRANT olvenix_bank_role TO 'bank-6'@'localhost'|serves the bank's connector
CASES
# A grant to PUBLIC is every login's: one that lets any login post a payment, or make a temporary
# table anywhere (a session may rename it over a real table, and a cluster replays the rename on
# its other nodes), refuses the run as a grant of the login's own does; so does a temporary-table
# grant of the login's own on a database the grants do not manage, or through a pattern or a role.
as_root -e "CREATE USER 'kantor-tmp'@'localhost' IDENTIFIED BY 'x'"
while IFS='|' read -r what setup undo why; do
  as_root -e "$setup"
  before=$(server_state)
  out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" --init-command="SET @olvenix_login='kantor-tmp'" \
    "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1)
  refused "$what" "$out" "$why" "$before"
  as_root -e "$undo"
  expect_empty "$what: the shipped login stays" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')"
done <<'CASES'
PUBLIC may call VaCallbackPost|GRANT EXECUTE ON PROCEDURE VaCallbackPost TO PUBLIC|REVOKE EXECUTE ON PROCEDURE VaCallbackPost FROM PUBLIC|serves the bank's connector
PUBLIC may add payments|GRANT INSERT ON va_callback TO PUBLIC|REVOKE INSERT ON va_callback FROM PUBLIC|serves the bank's connector
PUBLIC may make temporary tables in another database|GRANT CREATE TEMPORARY TABLES ON `olvenix-other`.* TO PUBLIC|REVOKE CREATE TEMPORARY TABLES ON `olvenix-other`.* FROM PUBLIC|may make temporary tables
PUBLIC may make temporary tables in the work schema|GRANT CREATE TEMPORARY TABLES ON `dizurizo-kerja`.* TO PUBLIC|REVOKE CREATE TEMPORARY TABLES ON `dizurizo-kerja`.* FROM PUBLIC|may make temporary tables
the login may make temporary tables in another database|GRANT CREATE TEMPORARY TABLES ON `olvenix-other`.* TO 'kantor-tmp'@'localhost'|REVOKE CREATE TEMPORARY TABLES ON `olvenix-other`.* FROM 'kantor-tmp'@'localhost'|may make temporary tables
the login may make temporary tables through a pattern|GRANT CREATE TEMPORARY TABLES ON `dizurizo%`.* TO 'kantor-tmp'@'localhost'|REVOKE CREATE TEMPORARY TABLES ON `dizurizo%`.* FROM 'kantor-tmp'@'localhost'|may make temporary tables
CASES
as_root -e "DROP USER 'kantor-tmp'@'localhost'"

expect "the connector keeps its own rights" "$(as_root -e "SHOW GRANTS FOR 'olvenix-bank'@'localhost'")" \
  'GRANT SELECT, INSERT ON `dizurizo-adm`.`va_callback` TO `olvenix-bank`@`localhost`'

as_root -e "CREATE USER 'kantor-app'@'localhost' IDENTIFIED BY '$SITE_PASSWORD'"
out=$(apply_site_grants)
expect "the grants say the shipped login was dropped" "$out" "shipped login 'oru-dizurizo'@'localhost' was dropped"
expect "the shipped login cannot sign in" "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')" "ERROR 1045"
expect "the shipped login is gone" "$(as_root -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'oru-dizurizo'")" "0"

as_root -e "
  INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk,
    trans_status) VALUES ('S9', CURDATE(), '01', '01.401.00001', 50000, 9), ('S0', CURDATE(), '01', '01.401.00001', 20000, 0);
  INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount,
    callback_transid, callback_status) VALUES (7, '98871', CURDATE() - INTERVAL 1 DAY, NOW() - INTERVAL 1 DAY, 90000, '', 2);"
state() {
  as_root -e "SELECT CONCAT_WS('|',
    (SELECT GROUP_CONCAT(trans_id, ':', trans_status ORDER BY trans_id) FROM data_tabungan_trans),
    (SELECT GROUP_CONCAT(callback_id, ':', callback_status) FROM va_callback),
    (SELECT COUNT(*) FROM data_trans_beasiswa))"
}
check_bound() {  # check_bound WHEN: every guard binds the site's login
  local before; before=$(state)
  local what sql
  while IFS='|' read -r what sql; do
    expect "$1: $what" "$(as_login kantor-app "$SITE_PASSWORD" "$sql")" "ERROR 1644"
  done <<'CASES'
a scholarship added posted|INSERT INTO data_trans_beasiswa SET beasiswa_periode = 'P', beasiswa_rekening = '01.401.00001', beasiswa_status = 1
a cancelled leg set back to 1|UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'S9'
a re-post of yesterday's callback|UPDATE va_callback SET callback_status = 0 WHERE callback_id = 7
CASES
  # the connector's posting is not for this login at all
  expect "$1: the connector's posting" "$(as_login kantor-app "$SITE_PASSWORD" 'CALL VaCallbackPost(7)')" "ERROR 1370"
  expect "$1: rows unchanged" "$(state)" "$before"
}
check_bound "after the site's grants"
# the key counters are the server's: no row of the site's login's makes a deposit refuse or skip
expect "the site's login writes no key counter" "$(as_login kantor-app "$SITE_PASSWORD" \
  "INSERT INTO seq_trans_prefix (prefix, width, largest) VALUES ('010120990101', 4, 9999)")" "ERROR 1142"
# the refusals are the triggers', not missing rights: the program's own moves go through
expect_empty "validate a saved leg" "$(as_login kantor-app "$SITE_PASSWORD" "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'S0'")"

# db/ updated: db_load runs the grants again without the site's login.
out=$(db_load 2>&1)
expect_empty "db_load again says nothing of logins" "$(printf '%s' "$out" | grep -i login)"
expect "the site's login kept" "$(as_root -e 'SELECT login_user FROM set_program_login WHERE login_id = 1')" "kantor-app"
expect "the shipped login stays gone" "$(as_root -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'oru-dizurizo'")" "0"
check_bound "after db_load again"
expect "the site's login keeps its rights" "$(as_root -e "SHOW GRANTS FOR 'kantor-app'@'localhost'")" \
  'ON `dizurizo-adm`.`data_tabungan_trans` TO `kantor-app`@`localhost`'

# A server an earlier version of the grants was applied to, in a copy with the site's login
# written in (the shipped login created beside it, as that version did): db/ updated, db_load
# keeps the site's login and drops the shipped one.
as_root -e "DROP TABLE set_program_login;
  CREATE OR REPLACE FUNCTION olvenix_program_login() RETURNS VARCHAR(80) CHARSET utf8mb4 DETERMINISTIC
    RETURN 'kantor-app';
  CREATE USER 'oru-dizurizo'@'localhost' IDENTIFIED BY '$SHIPPED_PASSWORD';
  GRANT SELECT, INSERT, UPDATE, DELETE ON data_tabungan_trans TO 'oru-dizurizo'@'localhost';"
out=$(db_load 2>&1)
expect "an earlier version's site copy: the shipped login dropped" "$out" "shipped login 'oru-dizurizo'@'localhost' was dropped"
expect "an earlier version's site copy: the site's login kept" "$(as_root -e 'SELECT login_user FROM set_program_login WHERE login_id = 1')" "kantor-app"
expect "an earlier version's site copy: the shipped login cannot sign in" \
  "$(as_login oru-dizurizo "$SHIPPED_PASSWORD" 'SELECT 1')" "ERROR 1045"
check_bound "after an earlier version's site copy"
expect "an earlier version's site copy: its login function is gone" \
  "$(as_root -e "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = DATABASE()
                  AND routine_name = 'olvenix_program_login'")" "0"

# The site moves to another login: the one before loses the program's rights, the rest it keeps.
as_root -e "CREATE USER 'kantor-baru'@'localhost' IDENTIFIED BY '$SITE_PASSWORD';
  GRANT PROCESS ON *.* TO 'kantor-app'@'localhost'"
out=$(mariadb --no-defaults -uroot --socket="$DB_SOCKET" --init-command="SET @olvenix_login='kantor-baru'" \
  "$DB_NAME" < "$ROOT/db/grants.sql" 2>&1)
expect "another login: the one before is told" "$out" "'kantor-app'@'localhost', lost the program's rights"
expect "another login: the one before reads no leg" \
  "$(as_login kantor-app "$SITE_PASSWORD" 'SELECT COUNT(*) FROM data_tabungan_trans')" "ERROR 1044"
expect "another login: the one before keeps its own rights" \
  "$(as_root -e "SHOW GRANTS FOR 'kantor-app'@'localhost'")" "GRANT PROCESS ON *.*"
expect_empty "another login: the one before holds nothing of the program's (the transaction marks included)" \
  "$(as_root -e "SHOW GRANTS FOR 'kantor-app'@'localhost'" | grep -v ' ON \*\.\* ')"
expect "another login: the new one marks its transactions" \
  "$(as_root -e "SHOW GRANTS FOR 'kantor-baru'@'localhost'")" \
  'GRANT EXECUTE ON PROCEDURE `dizurizo-adm`.`olvenix_tx_begin` TO `kantor-baru`@`localhost`'
expect "another login: bound" "$(as_login kantor-baru "$SITE_PASSWORD" \
  "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'S9'")" "ERROR 1644"

[ "$fail" -eq 0 ] && echo "site login: ok"
exit "$fail"
