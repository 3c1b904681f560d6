// The bank's workbook matched over a school as it really is: most accounts carry no
// virtual-account number and most legs no receipt key, and the server's statistics say so. The
// match still reads each number and each receipt key through its index: the rows the server
// steps through stay about the rows asked for, never the whole table once per chunk of numbers.
#include "VaFixture.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

constexpr int kPayments = 300;  // more numbers in one statement than the server looks up one by one
const QDateTime kFirst(QDate(2026, 3, 12), QTime(7, 0, 0));

QString numberOf(int seq) {
  return QStringLiteral("8808300000") + QString::number(seq).rightJustified(6, QLatin1Char('0'));
}

qint64 rowsStepped() { return TestDb::rowsStepped(KoneksiUtama()); }

// One payment of each of the school's numbered accounts, a second apart, as the workbook lists them.
std::vector<Row> payments() {
  std::vector<Row> rows;
  for (int i = 1; i <= kPayments; ++i) {
    Row r;
    r.vaNumber = numberOf(i);
    r.vaOk = true;
    r.customer = QStringLiteral("SANTRI %1").arg(i);
    r.paymentTime = kFirst.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    r.paymentDate = r.paymentTime;
    r.amount = Money::fromRupiah(50000);
    r.amountOk = r.amountRead = true;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST_F(VaTest, TheMatchReadsThroughItsIndexesWhateverTheStatistics) {
  // The server looks at the legs' table again by itself after the test, whatever its outcome.
  struct Recalc {
    ~Recalc() {
      TestDb::exec("ALTER TABLE data_tabungan_trans STATS_AUTO_RECALC = DEFAULT");
      TestDb::exec("ANALYZE TABLE data_tabungan_trans");
    }
  } recalc;
  // The accounts the workbook pays into, each with its registration and number.
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
      "tab_tgl_buka, tab_alternatif, tab_va_bni) SELECT CONCAT('03.191.', LPAD(seq, 6, '0')), '03', "
      "CONCAT('03.1.', LPAD(seq, 6, '0')), '01', 1, '2024-01-02', CONCAT('03', LPAD(seq, 6, '0')), "
      "CONCAT('8808300000', LPAD(seq, 6, '0')) FROM seq_1_to_" +
      QString::number(kPayments));
  struct Case {
    const char* school;
    QStringList fill;   // what the school holds beside the accounts paid into
    QStringList empty;  // and takes out again
  };
  const Case cases[] = {
      {"most accounts without a number (a second product's accounts, accounts of staff)",
       {QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                       "tab_status, tab_tgl_buka, tab_alternatif, tab_va_bni) SELECT CONCAT('04.102.', "
                       "LPAD(seq, 6, '0')), '04', CONCAT('04.1.', LPAD(seq, 6, '0')), '01', 1, '2024-01-02', '', '' "
                       "FROM seq_1_to_20000"),
        QStringLiteral("ANALYZE TABLE data_tabungan_master")},
       {QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '04'")}},
      {"most legs without a receipt key, the statistics taken before a month of the import's legs came in",
       {QStringLiteral("ALTER TABLE data_tabungan_trans STATS_AUTO_RECALC = 0"),
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_jumlah_masuk, trans_status, trans_reg_alias) SELECT "
                       "CONCAT('0401202601', LPAD(seq, 8, '0')), '2026-01-05', '01', '04', "
                       "CONCAT('03.191.', LPAD(1 + seq MOD 300, 6, '0')), 1000, 1, 'teller' FROM seq_1_to_20000"),
        QStringLiteral("ANALYZE TABLE data_tabungan_trans"),
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_kuitansi, trans_uraian, trans_jumlah_masuk, trans_status, "
                       "trans_reg_alias) SELECT CONCAT('VA1320260210', LPAD(seq, 4, '0')), '2026-02-10', "
                       "ELT(1 + seq MOD 3, '13', '14', '15'), '01', CONCAT('03.191.', LPAD(1 + seq MOD 300, 6, '0')), "
                       "DATE_FORMAT(TIMESTAMP('2026-02-10 07:00:00') + INTERVAL seq DIV 3 SECOND, '%Y%m%d%H%i%s'), "
                       "'Setor VA', IF(seq MOD 3 = 1, 50000, 0), 1, 'bulanlalu' FROM seq_1_to_3000")},
       {QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias IN ('teller', 'bulanlalu')")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.school);
    for (const QString& s : c.fill) TestDb::exec(s);
    std::vector<Row> rows = payments();
    // What reading the counters itself steps through.
    const qint64 before = rowsStepped();
    const qint64 reading = rowsStepped() - before;
    const qint64 start = rowsStepped();
    const ServiceOutcome o = VaImport::match(KoneksiUtama(), rows);
    const qint64 stepped = rowsStepped() - start - reading;
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    for (int i = 0; i < kPayments; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[size_t(i)].rekening,
                QStringLiteral("03.191.") + QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
      EXPECT_EQ(rows[size_t(i)].status, VaImport::kNone);
    }
    // An account and a receipt key each: a few rows of the index apiece.
    EXPECT_LE(stepped, 4 * kPayments);
    for (const QString& s : c.empty) TestDb::exec(s);
  }
}
