// What the program's own database login may do with the audit tables: add rows and read them,
// never change or delete them.
#include <gtest/gtest.h>
#include <QStringList>

#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {
constexpr int kTableAccessDenied = 1142;

class Grants : public DbTest {};
}  // namespace

TEST_F(Grants, AuditRowsAreAddedAndReadButNeverChangedOrDeleted) {
  DbConnection& app = KoneksiUtama();
  ASSERT_TRUE(
      app.Execute(QStringLiteral("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), "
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
  ASSERT_TRUE(tables.Open(
      QStringLiteral("SELECT c.table_schema AS db, c.table_name AS t, MIN(c.column_name) AS col "
                     "FROM information_schema.columns c "
                     "WHERE c.table_schema IN ('dizurizo-adm', 'wenara-pelk') AND c.table_name LIKE 'log\\_%' "
                     "GROUP BY c.table_schema, c.table_name"),
      TestDb::admin()));
  int seen = 0;
  for (; !tables.AtEnd(); tables.MoveNext(), ++seen) {
    const QString table =
        QStringLiteral("`%1`.`%2`").arg(tables.text(QStringLiteral("db")), tables.text(QStringLiteral("t")));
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
  EXPECT_TRUE(app.Execute(QStringLiteral("DELETE FROM data_nasabah_foto WHERE 1 = 0")))
      << app.lastError().toStdString();
}

// Posted money, as the program's login: a row is added and its status moves forward (saved ->
// validated -> cancelled); an amount changes only where a transfer pair's amount is corrected,
// no row is deleted, and a cancelled or validated row never goes back. Each refusal leaves the
// rows exactly as they were.
TEST_F(Grants, PostedMoneyIsNeverRaisedDeletedOrRevived) {
  constexpr int kColumnAccessDenied = 1143;
  constexpr int kSignal = 1644;
  DbConnection& app = KoneksiUtama();
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_jumlah_keluar, trans_status) VALUES ('G0', '2024-05-01', '01', '01.101.00001', 50000, 0, 0), "
      "('G1', '2024-05-01', '01', '01.101.00001', 75000, 0, 1), ('G9', '2024-05-01', '01', '01.101.00001', 9000, 0, "
      "9), "
      "('T14', '2024-05-01', '14', '01.101.00001', 0, 30000, 1), ('T15', '2024-05-01', '15', '01.101.00002', 30000, 0, "
      "1), "
      "('X14', '2024-05-01', '14', '01.101.00001', 0, 5000, 9)"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) "
                     "VALUES ('B1', 'R1', 1), ('B9', 'R9', 9)"));
  auto snapshot = [] {
    return TestDb::scalar(
               QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_jumlah_masuk, ':', trans_jumlah_keluar, ':', "
                              "trans_rekening, ':', trans_status ORDER BY trans_id) FROM data_tabungan_trans"))
               .toString() +
           TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_kode, ':', trans_reff, ':', trans_status "
                                         "ORDER BY trans_kode) FROM data_tagihan_trans"))
               .toString();
  };
  const QString before = snapshot();
  struct Case {
    const char* what;
    const char* sql;
    int error;
  } forbidden[] = {
      {"raise a validated amount",
       "UPDATE data_tabungan_trans SET trans_jumlah_masuk = trans_jumlah_masuk + 1000000 WHERE trans_id = 'G1'",
       kSignal},
      {"raise a saved amount", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = 1 WHERE trans_id = 'G0'", kSignal},
      {"credit a transfer's debit leg", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = 1 WHERE trans_id = 'T14'",
       kSignal},
      {"debit a transfer's credit leg", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 1 WHERE trans_id = 'T15'",
       kSignal},
      {"a transfer leg to 0", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 0 WHERE trans_id = 'T14'", kSignal},
      {"a cancelled transfer leg", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 7000 WHERE trans_id = 'X14'",
       kSignal},
      {"a new amount and a new status at once",
       "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 7000, trans_status = 9 WHERE trans_id = 'T14'", kSignal},
      {"a leg's code", "UPDATE data_tabungan_trans SET trans_kode = '15' WHERE trans_id = 'T14'", kColumnAccessDenied},
      {"move a leg to another account",
       "UPDATE data_tabungan_trans SET trans_rekening = '01.101.00002' WHERE trans_id = 'G1'", kColumnAccessDenied},
      {"delete a validated row", "DELETE FROM data_tabungan_trans WHERE trans_id = 'G1'", kTableAccessDenied},
      {"delete a saved row", "DELETE FROM data_tabungan_trans WHERE trans_id = 'G0'", kTableAccessDenied},
      {"set a cancelled row back to 0", "UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G9'",
       kSignal},
      {"set a cancelled row back to 1", "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'G9'",
       kSignal},
      {"set a validated row back to 0", "UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G1'",
       kSignal},
      {"a status no leg has", "UPDATE data_tabungan_trans SET trans_status = 5 WHERE trans_id = 'G0'", kSignal},
      {"rewrite a bill payment", "UPDATE data_tagihan_trans SET trans_reff = 'X' WHERE trans_kode = 'B1'",
       kColumnAccessDenied},
      {"delete a bill payment", "DELETE FROM data_tagihan_trans WHERE trans_kode = 'B1'", kTableAccessDenied},
      {"delete an account", "DELETE FROM data_tabungan_master WHERE 1 = 0", kTableAccessDenied},
      {"revive a cancelled bill payment", "UPDATE data_tagihan_trans SET trans_status = 1 WHERE trans_kode = 'B9'",
       kSignal},
  };
  for (const Case& c : forbidden) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Execute(QLatin1String(c.sql)));
    EXPECT_EQ(app.lastErrorNumber(), c.error) << app.lastError().toStdString();
    EXPECT_EQ(snapshot(), before);
  }
  // What the program does with them stays allowed: correct a transfer pair's amount (the fee
  // history's correction), validate a saved row, cancel a validated one.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_jumlah_keluar = 35000, "
                                 "trans_reg_alias = CONCAT('admin', '|', trans_reg_alias) WHERE trans_id = 'T14'")))
      << app.lastError().toStdString();
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_jumlah_masuk = 35000 WHERE trans_id = 'T15'")))
      << app.lastError().toStdString();
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 "
                                 "WHERE trans_id = 'G0' AND trans_status = 0")))
      << app.lastError().toStdString();
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                 "WHERE trans_id = 'G1' AND trans_status = 1")))
      << app.lastError().toStdString();
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 "
                                 "WHERE trans_kode = 'B1' OR trans_reff = 'B1'")))
      << app.lastError().toStdString();
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_status ORDER BY trans_id) "
                                          "FROM data_tabungan_trans WHERE trans_id LIKE 'G%'"))
                .toString(),
            QStringLiteral("G0:1,G1:9,G9:9"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(SUM(trans_jumlah_keluar + trans_jumlah_masuk) AS SIGNED) "
                                          "FROM data_tabungan_trans WHERE trans_id IN ('T14', 'T15')"))
                .toLongLong(),
            70000);
  // An administrator is not bound by the program's rules.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G9'"));
}
