// The program's login holds, table by table, exactly the verbs of the kept list in db/grants.sql's
// table loop, and the list is exactly what the program was measured to send (db/rights-measured.tsv,
// written by scripts/measure-rights): nothing it never sends, so the money it may only read or add
// to stays out of its reach.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <set>

#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {
constexpr int kTableAccessDenied = 1142;

struct Rights {
  std::set<QString> verbs;  // SELECT, INSERT, UPDATE, DELETE (UPDATE: of the whole row)
  std::set<QString> cols;   // the columns the login may UPDATE, where it may not update the whole row
  bool operator==(const Rights& o) const { return verbs == o.verbs && cols == o.cols; }
};

std::string describe(const Rights& r) {
  QStringList out(r.verbs.begin(), r.verbs.end());
  if (!r.cols.empty()) out << QStringLiteral("UPDATE (%1)").arg(QStringList(r.cols.begin(), r.cols.end()).join(u','));
  return out.join(QStringLiteral(", ")).toStdString();
}

std::set<QString> splitList(const QString& text) {
  std::set<QString> out;
  for (const QString& s : text.split(u',', Qt::SkipEmptyParts)) out.insert(s.trimmed());
  return out;
}

// The kept list: "db.table" => rights, read from the table loop of db/grants.sql.
std::map<QString, Rights> keptList(const QString& programDb, QString* error) {
  QFile f(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/grants.sql")));
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("db/grants.sql cannot be read");
    return {};
  }
  const QString text = QString::fromUtf8(f.readAll());
  const auto m = QRegularExpression(QStringLiteral("JSON_TABLE\\('\\s*(\\[.*?\\])'\\s*,"),
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(text);
  if (!m.hasMatch()) {
    *error = QStringLiteral("no kept list in db/grants.sql");
    return {};
  }
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(m.captured(1).toUtf8(), &pe);
  if (!doc.isArray()) {
    *error = QStringLiteral("the kept list is no JSON array: ") + pe.errorString();
    return {};
  }
  std::map<QString, Rights> out;
  const QStringList order{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                          QStringLiteral("DELETE")};
  for (const QJsonValue& v : doc.array()) {
    const QJsonArray row = v.toArray();
    if (row.size() != 4) {
      *error = QStringLiteral("a row of the kept list has not 4 fields");
      return {};
    }
    const QString db = row[0].toString().isEmpty() ? programDb : row[0].toString();
    const QString key = db + u'.' + row[1].toString();
    const QString verbs = row[2].toString();
    Rights r{splitList(verbs), {}};
    for (const QJsonValue& col : row[3].toArray()) r.cols.insert(col.toString());
    // The verbs in the order the server lists them (the grants compare them so), each known.
    QStringList canonical;
    for (const QString& o : order)
      if (r.verbs.count(o)) canonical << o;
    if (canonical.join(QStringLiteral(", ")) != verbs || (r.verbs.count(QStringLiteral("UPDATE")) && !r.cols.empty()) ||
        out.count(key)) {
      *error = QStringLiteral("row %1 of the kept list: verbs '%2'").arg(key, verbs);
      return {};
    }
    out[key] = r;
  }
  return out;
}

// The measured table (db/rights-measured.tsv, written by scripts/measure-rights --write): "db.table"
// => the rights the program was measured to need there.
std::map<QString, Rights> measuredTable(const QString& programDb, QString* error) {
  QFile f(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/rights-measured.tsv")));
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("db/rights-measured.tsv cannot be read");
    return {};
  }
  std::map<QString, Rights> out;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    const QStringList f4 = line.split(u'\t');
    if (f4.size() != 4 || f4[0].isEmpty() || f4[1].isEmpty() || f4[3].isEmpty()) {
      *error = QStringLiteral("not a line of the measured table: ") + line;
      return {};
    }
    const QString key = f4[0].contains(u'.') ? f4[0] : programDb + u'.' + f4[0];
    if (f4[1] == QLatin1String("UPDATE") && !f4[2].isEmpty())
      out[key].cols.insert(f4[2]);
    else
      out[key].verbs.insert(f4[1]);
  }
  return out;
}
}  // namespace

class TableRights : public DbTest {};

// The kept list against the measured table, both ways: a verb (or an UPDATE column) the program
// was measured to need that the list lacks fails, and so does one the list keeps that nothing
// measured ever sent (the login would hold a right the program does not use).
TEST_F(TableRights, TheKeptVerbsAreTheMeasuredOnes) {
  const QString programDb = TestDb::scalar(QStringLiteral("SELECT DATABASE()")).toString();
  QString error;
  const std::map<QString, Rights> kept = keptList(programDb, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const std::map<QString, Rights> measured = measuredTable(programDb, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_GE(measured.size(), 50u);
  const Rights none;
  for (const auto& [k, r] : kept) {
    const auto it = measured.find(k);
    const Rights& m = it == measured.end() ? none : it->second;
    for (const QString& v : r.verbs)
      EXPECT_TRUE(m.verbs.count(v)) << "kept, never sent: " << k.toStdString() << " " << v.toStdString();
    for (const QString& c : r.cols)
      EXPECT_TRUE(m.cols.count(c) || m.verbs.count(QStringLiteral("UPDATE")))
          << "kept, never sent: " << k.toStdString() << " UPDATE (" << c.toStdString() << ")";
  }
  for (const auto& [k, m] : measured) {
    const auto it = kept.find(k);
    const Rights& r = it == kept.end() ? none : it->second;
    for (const QString& v : m.verbs)
      EXPECT_TRUE(r.verbs.count(v)) << "needed, not kept: " << k.toStdString() << " " << v.toStdString();
    for (const QString& c : m.cols)
      EXPECT_TRUE(r.cols.count(c) || r.verbs.count(QStringLiteral("UPDATE")))
          << "needed, not kept: " << k.toStdString() << " UPDATE (" << c.toStdString() << ")";
  }
}

// The list against the server's grant tables, both ways: a verb the login holds beyond the list,
// or a verb of the list the login lacks, fails.
TEST_F(TableRights, TheLoginHoldsExactlyTheKeptVerbs) {
  const QString programDb = TestDb::scalar(QStringLiteral("SELECT DATABASE()")).toString();
  QString error;
  const std::map<QString, Rights> kept = keptList(programDb, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_GE(kept.size(), 50u);

  // What the list may never give: the guards' own tables, the key counters, the server routines'
  // work tables; the audit tables are added to and read, never changed.
  for (const auto& [key, r] : kept) {
    SCOPED_TRACE(key.toStdString());
    const QString table = key.section(u'.', 1);
    EXPECT_FALSE(table == QLatin1String("set_program_login") || table == QLatin1String("set_trigger_reopen") ||
                 table.startsWith(QLatin1String("seq_")) || table.startsWith(QLatin1String("kerja_")));
    if (table.startsWith(QLatin1String("log_"))) {
      EXPECT_EQ(r.verbs.count(QStringLiteral("UPDATE")) + r.verbs.count(QStringLiteral("DELETE")) + r.cols.size(), 0u);
    }
  }

  // The list's tables that the databases hold (a name may be listed before its table exists).
  std::map<QString, Rights> wanted;
  DbRecordSource tables;
  ASSERT_TRUE(tables.Open(QStringLiteral("SELECT CONCAT(table_schema, '.', table_name) AS k, table_type "
                                         "FROM information_schema.tables "
                                         "WHERE table_schema IN (DATABASE(), 'wenara-pelk', 'switch-qor')"),
                          TestDb::admin()))
      << tables.lastError().toStdString();
  int views = 0;
  for (; !tables.AtEnd(); tables.MoveNext()) {
    const QString k = tables.text(QStringLiteral("k"));
    const auto it = kept.find(k);
    if (it == kept.end()) continue;
    wanted[k] = it->second;
    // a view the client reads is read, never written through, but for the two printouts whose
    // lines the client writes itself (their rows emptied through olvenix_kerja_kosong)
    if (tables.text(QStringLiteral("table_type")) == QLatin1String("VIEW")) {
      ++views;
      const bool written = k.endsWith(QLatin1String(".temp_tab_mutasi")) ||
                           k.endsWith(QLatin1String(".temp_tabungan_mutasi"));
      EXPECT_EQ(describe(it->second), written ? "INSERT, SELECT" : "SELECT") << k.toStdString();
    }
  }
  EXPECT_GE(views, 1);

  const QString login = AppSettings::current().dbUser;
  std::map<QString, Rights> held;
  DbRecordSource p;
  ASSERT_TRUE(p.Open(QStringLiteral("SELECT CONCAT(Db, '.', Table_name) AS k, Table_priv AS t FROM mysql.tables_priv "
                                    "WHERE User = ? AND Host = 'localhost' "
                                    "AND Db IN (DATABASE(), 'wenara-pelk', 'switch-qor') "
                                    "AND EXISTS (SELECT 1 FROM information_schema.tables i "
                                    "WHERE i.table_schema = Db AND i.table_name = Table_name)"),
                     TestDb::admin(), {login}))
      << p.lastError().toStdString();
  for (; !p.AtEnd(); p.MoveNext()) {
    const QString k = p.text(QStringLiteral("k"));
    // a table a test makes for itself is granted by that test (TestDb::grantToProgram)
    if (k.section(u'.', 1).startsWith(QLatin1String("t_"))) continue;
    held[k].verbs = splitList(p.text(QStringLiteral("t")).toUpper());
  }
  DbRecordSource c;
  ASSERT_TRUE(c.Open(QStringLiteral("SELECT CONCAT(Db, '.', Table_name) AS k, Column_name AS col, Column_priv AS v "
                                    "FROM mysql.columns_priv WHERE User = ? AND Host = 'localhost' "
                                    "AND Db IN (DATABASE(), 'wenara-pelk', 'switch-qor')"),
                     TestDb::admin(), {login}))
      << c.lastError().toStdString();
  for (; !c.AtEnd(); c.MoveNext()) {
    const QString k = c.text(QStringLiteral("k"));
    if (!held.count(k)) continue;
    for (const QString& v : splitList(c.text(QStringLiteral("v")).toUpper())) {
      if (v == QLatin1String("UPDATE"))
        held[k].cols.insert(c.text(QStringLiteral("col")));
      else
        held[k].verbs.insert(v + QStringLiteral(" (") + c.text(QStringLiteral("col")) + u')');
    }
  }

  for (const auto& [k, r] : held) {
    const auto it = wanted.find(k);
    EXPECT_TRUE(it != wanted.end() && it->second == r)
        << k.toStdString() << ": the login holds " << describe(r) << ", the kept list gives "
        << (it == wanted.end() ? std::string("nothing") : describe(it->second));
  }
  for (const auto& [k, r] : wanted)
    EXPECT_TRUE(held.count(k)) << k.toStdString() << ": the kept list gives " << describe(r)
                               << ", the login holds nothing";
  EXPECT_GE(held.size(), 50u);
}

// What the login may no longer do, as someone holding its password would try it: free the VA
// pool's money by moving or deleting withdrawal requests, zero the fees, delete ledger, bill,
// virtual-account and rights rows. Each is refused and changes nothing.
TEST_F(TableRights, VerbsTheProgramNeverSendsAreRefused) {
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_tarik (tarik_id, tarik_tanggal, tarik_nominal, tarik_total, tarik_status) "
      "VALUES ('TRK-1', NOW(), 10000000, 10000000, 2)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_spp_detail (detail_periode, detail_tabungan, detail_biaya_spp) VALUES ('202405', '01.101.00001', 150000)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_akuntansi_jurnal () VALUES ()"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan (tagihan_kode, tagihan_nominal) VALUES ('TG-1', 50000)"));
  TestDb::exec(QStringLiteral("INSERT INTO va_master (va_number, va_rekening) VALUES ('988001', '01.101.00001')"));
  TestDb::exec(QStringLiteral("INSERT IGNORE INTO admin_rights_lock (lock_id) VALUES (1)"));
  const QString snapshotSql = QStringLiteral(
      "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(tarik_id, ':', tarik_status) FROM va_tarik), "
      "(SELECT GROUP_CONCAT(detail_biaya_spp) FROM data_spp_detail), (SELECT COUNT(*) FROM data_akuntansi_jurnal), "
      "(SELECT COUNT(*) FROM data_tagihan), (SELECT COUNT(*) FROM va_master), (SELECT COUNT(*) FROM admin_rights_lock))");
  const QString before = TestDb::scalar(snapshotSql).toString();
  ASSERT_FALSE(before.isEmpty());

  DbConnection& app = KoneksiUtama();
  for (const char* sql : {
           "UPDATE va_tarik SET tarik_status = 3 WHERE tarik_status = 2",
           "DELETE FROM va_tarik",
           "UPDATE data_spp_detail SET detail_biaya_spp = 0",
           "DELETE FROM data_akuntansi_jurnal",
           "DELETE FROM data_tagihan",
           "DELETE FROM va_master",
           "DELETE FROM admin_rights_lock",
       }) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(app.Execute(QLatin1String(sql)));
    EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied) << app.lastError().toStdString();
  }
  EXPECT_EQ(TestDb::scalar(snapshotSql).toString(), before);
}
