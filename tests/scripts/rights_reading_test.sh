#!/usr/bin/env bash
# How scripts/sql-rights.pl reads what the login needs, on a small made-up schema, audit log and
# source (no server): a statement put together from pieces (a named text in an UPDATE's SET list,
# a named table function joined in an UPDATE, "sql += ... ON DUPLICATE KEY UPDATE") needs what the
# whole statement needs; a statement a guard refused (1644) needs nothing; the kept list is held
# to the measure both ways; and the measured table it writes stands for the suite's statements
# and must be what the sources need today.
set -euo pipefail
PL="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/sql-rights.pl"
WORK="$(mktemp -d /tmp/olvenix-rights-reading.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
fail=0

printf '%s\n' d$'\t'data_x$'\t'x_id d$'\t'data_x$'\t'x_nama d$'\t'data_x$'\t'x_kelas d$'\t'data_x$'\t'x_status \
  d$'\t'data_y$'\t'y_rek d$'\t'data_y$'\t'y_st d$'\t'data_z$'\t'z_id d$'\t'data_z$'\t'z_rek \
  d$'\t'log_login$'\t'log_id d$'\t'log_login$'\t'log_alias >"$WORK/schema.tsv"
mkdir -p "$WORK/src"
cat >"$WORK/src/a.cpp" <<'CPP'
namespace {
const char* const kChunk = "JSON_TABLE(?, '$[*]' COLUMNS (rek VARCHAR(20) PATH '$.r')) j";
}
void save(DbConnection& conn, const QVariantList& p) {
  const QString columns = QStringLiteral("x_nama = ?, x_kelas = ?, ");
  conn.Execute(QStringLiteral("UPDATE data_x SET ") + columns + QStringLiteral("x_status = ? WHERE x_id = ?"), p);
}
void post(DbConnection& conn, const QString& json) {
  const QString chunk = QString::fromLatin1(kChunk);
  conn.Execute(QStringLiteral("UPDATE data_y b JOIN ") + chunk + QStringLiteral(" ON b.y_rek = j.rek SET b.y_st = 1"),
               {json});
}
void mark(DbConnection& conn, int n) {
  QString sql = QStringLiteral("INSERT INTO data_z (z_id, z_rek) VALUES ");
  for (int i = 0; i < n; ++i) {
    sql += i == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
  }
  sql += QStringLiteral(" ON DUPLICATE KEY UPDATE z_rek = z_rek");
  conn.Execute(sql, {});
}
CPP
# The login's statements as the audit log has them: a read and an add of the audit table, and a
# change of its running number that the guard refused.
cat >"$WORK/audit.log" <<'LOG'
20261215 10:00:00,h,app,localhost,7,101,QUERY,d,'SELECT log_alias FROM log_login',0
20261215 10:00:01,h,app,localhost,7,102,QUERY,d,'INSERT INTO log_login (log_alias) VALUES (\'kasir\')',0
20261215 10:00:02,h,app,localhost,7,103,QUERY,d,'UPDATE log_login SET log_id = log_id + 1000 WHERE log_id = 1',1644
LOG
kept() {  # kept ROWS: a grants file whose table loop keeps ROWS (JSON)
  printf "FROM JSON_TABLE('\n[%s]', '\$[*]' COLUMNS (x INT PATH '\$[0]')) j\n" "$1" >"$WORK/grants.sql"
}
X='["", "data_x", "SELECT", ["x_kelas", "x_nama", "x_status"]]'
Y='["", "data_y", "SELECT", ["y_st"]]'
Z='["", "data_z", "SELECT, INSERT", ["z_id", "z_rek"]]'
L='["", "log_login", "SELECT, INSERT", []]'
run() {  # run ARGS...: the verdict lines and the status
  local out rc
  out=$(perl "$PL" --schema "$WORK/schema.tsv" --db d --kept "$WORK/grants.sql" --src "$WORK/src" --quiet "$@" 2>&1)
  rc=$?
  printf '%s\n' "$out" | grep -E '^(NEEDED|KEPT|MEASURED)' | sed 's/ (give.*//; s/ (from .*//; s/ (scripts.*//' || true
  echo "status $rc"
}
check() {  # check WHAT WANTED GOT
  if [ "$2" != "$3" ]; then
    echo "FAIL $1:"; echo "  wanted: $2" | tr '\n' ' '; echo; echo "  got:    $3" | tr '\n' ' '; echo
    fail=1
  fi
}

set +e
# what the list keeps | what the verdict is
while IFS='|' read -r what rows wanted; do
  kept "$rows"
  check "$what" "$(printf '%b' "$wanted")" "$(run --audit "$WORK/audit.log")"
done <<CASES
the list is what the statements need|$X, $Y, $Z, $L|status 0
a DELETE nothing sends|["", "data_x", "SELECT, DELETE", ["x_kelas", "x_nama", "x_status"]], $Y, $Z, $L|KEPT, NEVER SENT: d.data_x DELETE\nstatus 1
the UPDATE of a column nothing sets|["", "data_x", "SELECT", ["x_id", "x_kelas", "x_nama", "x_status"]], $Y, $Z, $L|KEPT, NEVER SENT: d.data_x UPDATE (x_id)\nstatus 1
a column of the named SET list left out|["", "data_x", "SELECT", ["x_nama", "x_status"]], $Y, $Z, $L|NEEDED, NOT KEPT: d.data_x UPDATE (x_kelas)\nstatus 1
the UPDATE through a named JOIN left out|$X, ["", "data_y", "SELECT", []], $Z, $L|NEEDED, NOT KEPT: d.data_y UPDATE (y_st)\nstatus 1
the ON DUPLICATE KEY UPDATE added on left out|$X, $Y, ["", "data_z", "SELECT, INSERT", []], $L|NEEDED, NOT KEPT: d.data_z UPDATE (z_id)\nNEEDED, NOT KEPT: d.data_z UPDATE (z_rek)\nstatus 1
the running number the guard kept from changing|$X, $Y, $Z, ["", "log_login", "SELECT, INSERT", ["log_id"]]|KEPT, NEVER SENT: d.log_login UPDATE (log_id)\nstatus 1
CASES

# The measured table: written from the log and the sources, it stands for the log after.
kept "$X, $Y, $Z, $L"
perl "$PL" --schema "$WORK/schema.tsv" --db d --kept "$WORK/grants.sql" --src "$WORK/src" \
  --audit "$WORK/audit.log" --measured "$WORK/measured.tsv" --write >/dev/null
check "the table holds the suite's read of the audit table" "1" \
  "$(grep -c $'^log_login\tSELECT\t\tsuite$' "$WORK/measured.tsv")"
check "the table against the list, no log" "status 0" "$(run --measured "$WORK/measured.tsv")"
kept "$X, $Y, $Z, [\"\", \"log_login\", \"SELECT, INSERT, DELETE\", []]"
check "a DELETE of the audit table against the table" "$(printf 'KEPT, NEVER SENT: d.log_login DELETE\nstatus 1')" \
  "$(run --measured "$WORK/measured.tsv")"
kept "$X, $Y, $Z, $L"
# a statement the sources gained since the table was written
printf 'void gone(DbConnection& c) { c.Execute(QStringLiteral("DELETE FROM data_z WHERE z_id = ?"), {1}); }\n' \
  >"$WORK/src/b.cpp"
got=$(run --measured "$WORK/measured.tsv")
check "a statement the table has not seen" \
  "$(printf 'NEEDED, NOT KEPT: d.data_z DELETE\nMEASURED TABLE OUT OF DATE: needed now, not in the table: d.data_z DELETE\nstatus 1')" \
  "$got"
# written again from the sources alone, the table keeps the suite's rights and takes the new one
perl "$PL" --schema "$WORK/schema.tsv" --db d --kept "$WORK/grants.sql" --src "$WORK/src" \
  --measured "$WORK/measured.tsv" --write >/dev/null
check "the suite's rights kept by a write from the sources" "1" \
  "$(grep -c $'^log_login\tSELECT\t\tsuite$' "$WORK/measured.tsv")"
check "the new right written" "1" "$(grep -c $'^data_z\tDELETE\t\tsrc/b.cpp$' "$WORK/measured.tsv")"
rm "$WORK/src/b.cpp"
check "a right of the table no source needs any more" \
  "$(printf 'MEASURED TABLE OUT OF DATE: in the table, needed by no source or routine now: d.data_z DELETE\nstatus 1')" \
  "$(run --measured "$WORK/measured.tsv" | grep -v '^KEPT')"

[ "$fail" -eq 0 ] && echo "rights reading: all passed"
exit "$fail"
