// The payment history's list reads the holder's class and name by joins: on the demo data and a
// few rows the demo lacks, over the settings' fragments and a few more, it gives exactly the rows,
// order and texts of the statement that called the name and class lookups per row.

#include <QDir>

#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "fees/FeeHistory.h"
#include "support/TestDb.h"

namespace {

// The statement as it was, with its lookups.
QString lookupForm(const QString& fragment) {
  return QStringLiteral(
             "SELECT trans_id, trans_tanggal, trans_kode, trans_kuitansi, "
             "trans_jumlah_masuk, trans_jumlah_keluar, trans_reg_time, "
             "trans_reg_alias, trans_reg_date, trans_uraian, trans_rekening, "
             "GetTabNasabahKelas(trans_rekening) as Kelas, "
             "GetTabNasabahNama(trans_rekening) as Nama, "
             "GetStatusTrans(trans_status) as Status "
             "FROM data_tabungan_trans "
             "WHERE trans_rekening = ? "
             "AND trans_status=1 AND trans_tanggal >= ? ") +
         fragment;
}

const char* const kColumns[] = {"trans_id",
                                "trans_tanggal",
                                "trans_kode",
                                "trans_kuitansi",
                                "trans_jumlah_masuk",
                                "trans_jumlah_keluar",
                                "trans_reg_time",
                                "trans_reg_alias",
                                "trans_reg_date",
                                "trans_uraian",
                                "trans_rekening",
                                "Kelas",
                                "Nama",
                                "Status"};

// The lookup functions' form runs as root: the program's login may call only what the program
// calls.
std::vector<QStringList> rowsOf(const QString& sql, const QString& rekening, const QString& awal,
                                DbConnection& conn = KoneksiUtama()) {
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(sql, conn, {rekening, awal})) << rs.lastError().toStdString();
  std::vector<QStringList> out;
  for (; rs.IsOpen() && !rs.AtEnd(); rs.MoveNext()) {
    QStringList cells;
    for (const char* c : kColumns) cells << rs.Value(QLatin1String(c)).toString();
    out.push_back(cells);
  }
  return out;
}

class FeeHistoryList : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    for (const char* f : {"db/demo/01_demo.sql", "db/demo/70_fees.sql"})
      TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QLatin1String(f)));
    // What the demo lacks: an account whose holder nobody knows, a leg on an account nobody
    // knows, a holder with an apostrophe and a backslash and no class, legs before the year,
    // saved and cancelled legs, two legs of one second.
    const char* const rows[] = {
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas, "
        "nasabah_status)"
        " VALUES ('99.1.00001', '99', 'Nu''man \\\\', '', 1)",
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status) VALUES"
        " ('99.101.00001', '99', '99.1.00001', '01', 1), ('99.101.00002', '99', '99.9.99999', '01', 1)",
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
        " trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status,"
        " trans_reg_date, trans_reg_time, trans_reg_alias) VALUES"
        " ('0114X0001', CURDATE(), '14', '01', '99.101.00001', 0, 1000, (SELECT app_text FROM set_app WHERE"
        "  app_case = 'RekSekolah' LIMIT 1), '1499.101.00001', 'Pondok', 1, NOW(), '2024-01-01 08:00:00', 'AutoSPP'),"
        " ('0114X0002', CURDATE(), '14', '01', '99.101.00001', 0, 2000, (SELECT app_text FROM set_app WHERE"
        "  app_case = 'RekSekolah' LIMIT 1), '1499.101.00001', 'Pondok', 1, NOW(), '2024-01-01 08:00:00', 'AutoSPP'),"
        " ('0114X0003', CURDATE(), '14', '01', '99.101.00001', 0, 3000, '', '', 'Saved', 0, NOW(), NOW(), 'x'),"
        " ('0114X0004', CURDATE(), '14', '01', '99.101.00001', 0, 4000, '', '', 'Cancelled', 9, NOW(), NOW(), 'x'),"
        " ('0114X0005', '2000-01-01', '14', '01', '99.101.00001', 0, 5000, '', '', 'Old', 1, NULL, NULL, 'x'),"
        " ('0114X0006', CURDATE(), '14', '01', '99.101.00002', 0, 6000, '', '', 'No holder', 1, NOW(), NOW(), 'x'),"
        " ('0114X0007', CURDATE(), '14', '01', '99.999.99999', 0, 7000, '', '', 'No account', 1, NOW(), NOW(), 'x')",
    };
    for (const char* r : rows) TestDb::exec(QString::fromUtf8(r));
  }
};

}  // namespace

TEST_F(FeeHistoryList, JoinedListGivesWhatItsLookupsGave) {
  FeeHistorySettings s;
  ASSERT_TRUE(FeeHistory::readSettings(KoneksiUtama(), &s).ok());
  ASSERT_TRUE(s.awalTahun().isValid());
  ASSERT_FALSE(s.queryPondok.isEmpty());
  const QStringList fragments{
      s.queryPondok,
      s.queryMakan,
      QString(),
      QStringLiteral("ORDER BY trans_id DESC"),
      QStringLiteral("AND data_tabungan_trans.trans_kode = '14' ORDER BY data_tabungan_trans.trans_tanggal, "
                     "data_tabungan_trans.trans_id"),
      QStringLiteral("ORDER BY Nama, trans_id"),
  };
  DbRecordSource accounts;
  ASSERT_TRUE(accounts.Open(QStringLiteral("SELECT DISTINCT trans_rekening FROM data_tabungan_trans ORDER BY 1"),
                            KoneksiUtama()));
  QStringList rekenings;
  for (; !accounts.AtEnd(); accounts.MoveNext()) rekenings << accounts.text(QStringLiteral("trans_rekening"));
  ASSERT_GT(rekenings.size(), 10);
  int listed = 0;
  for (const QString& awal : {s.awalTahun().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("1999-01-01")}) {
    for (const QString& fragment : fragments) {
      // an order the fragment does not fix is compared as a set
      const bool ordered = fragment.contains(QLatin1String("trans_id"));
      for (const QString& rek : rekenings) {
        SCOPED_TRACE((awal + " / " + rek + " / " + fragment).toStdString());
        std::vector<QStringList> expected = rowsOf(lookupForm(fragment), rek, awal, TestDb::admin());
        std::vector<QStringList> joined = rowsOf(FeeHistory::listStatement(fragment), rek, awal);
        if (!ordered) {
          // the settings' order (date and time of the leg) still holds, row for row
          if (fragment.contains(QLatin1String("ORDER BY trans_tanggal, trans_reg_time"))) {
            auto keys = [](const std::vector<QStringList>& rows) {
              QStringList k;
              for (const QStringList& r : rows) k << r[1] + QLatin1Char(' ') + r[6];
              return k;
            };
            ASSERT_EQ(keys(joined), keys(expected));
          }
          std::sort(expected.begin(), expected.end());
          std::sort(joined.begin(), joined.end());
        }
        ASSERT_EQ(joined, expected);
        listed += int(expected.size());
      }
    }
  }
  EXPECT_GT(listed, 100);
  // the edge rows are among them, with their texts
  std::vector<FeeLegRow> rows;
  ASSERT_TRUE(FeeHistory::list(KoneksiUtama(), QStringLiteral("99.101.00001"), s.awalTahun(), QString(), &rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].nama, QStringLiteral("Nu'man \\"));
  EXPECT_EQ(rows[0].kelas, QString());
  for (const char* rek : {"99.101.00002", "99.999.99999"}) {
    SCOPED_TRACE(rek);
    ASSERT_TRUE(FeeHistory::list(KoneksiUtama(), QLatin1String(rek), s.awalTahun(), QString(), &rows).ok());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nama, QString());
    EXPECT_EQ(rows[0].kelas, QString());
    EXPECT_EQ(rows[0].status, QStringLiteral("Validasi"));
  }
}
