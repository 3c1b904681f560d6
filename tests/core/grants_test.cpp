// What the program's own database login may do with the audit tables: add rows and read them,
// never change or delete them.
#include <QStringList>
#include <gtest/gtest.h>

#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {
constexpr int kTableAccessDenied = 1142;

class Grants : public DbTest {};
}  // namespace

TEST_F(Grants, AuditRowsAreAddedAndReadButNeverChangedOrDeleted) {
  DbConnection& app = KoneksiUtama();
  ASSERT_TRUE(app.Execute(QStringLiteral("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), "
                                         "log_alias = 'admin', log_kantor = '00'")))
      << app.lastError().toStdString();
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM log_login WHERE log_alias = 'admin'"), app));
  const int rows = int(rs.integer(QStringLiteral("n")));
  EXPECT_GE(rows, 1);
  rs.Close();

  EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE log_login SET log_alias = 'lain'")));
  EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
  EXPECT_FALSE(app.Execute(QStringLiteral("DELETE FROM log_login")));
  EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_alias = 'admin'")), rows);

  // Every audit table of both databases, whichever part of the program writes it.
  DbRecordSource tables;
  ASSERT_TRUE(tables.Open(QStringLiteral("SELECT c.table_schema AS db, c.table_name AS t, MIN(c.column_name) AS col "
                                         "FROM information_schema.columns c "
                                         "WHERE c.table_schema IN ('dizurizo-adm', 'wenara-pelk') AND c.table_name LIKE 'log\\_%' "
                                         "GROUP BY c.table_schema, c.table_name"),
                          TestDb::admin()));
  int seen = 0;
  for (; !tables.AtEnd(); tables.MoveNext(), ++seen) {
    const QString table = QStringLiteral("`%1`.`%2`").arg(tables.text(QStringLiteral("db")), tables.text(QStringLiteral("t")));
    const QString col = QStringLiteral("`%1`").arg(tables.text(QStringLiteral("col")));
    SCOPED_TRACE(table.toStdString());
    EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, col)));
    EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
    EXPECT_FALSE(app.Execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table)));
    EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
    DbRecordSource read;
    EXPECT_TRUE(read.Open(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), app)) << read.lastError().toStdString();
  }
  EXPECT_GE(seen, 3);

  // Other tables keep their row rights.
  EXPECT_TRUE(app.Execute(QStringLiteral("UPDATE data_kantor_master SET kantor_nama = kantor_nama WHERE 1 = 0")))
      << app.lastError().toStdString();
  EXPECT_TRUE(app.Execute(QStringLiteral("DELETE FROM data_nasabah_foto WHERE 1 = 0"))) << app.lastError().toStdString();
}
