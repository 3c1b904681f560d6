/*
 * Builds the shared world of the virtual-account tests and checks their money. seed fills the
 * transaction codes, one product, five customers and their accounts. importRows writes a bank
 * payment workbook from Payment rows, reads it back through the spreadsheet reader, and lists and
 * matches its rows on the main connection. stored and legsSum read an account's balance and the
 * sum of its counted legs, and expectBalancesMatchLegs compares the two for all five accounts.
 * openBank logs a DbConnection in as the bank connector once its SQL script has been applied.
 */
#include "VaFixture.h"

#include <QDir>
#include <QFile>

#include "core/Money.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/spreadsheet/XlsxWriterLib.h"

namespace VaFixture {

void seed() {
  TestDb::exec(
      "INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
      "('13', 'Setor Antar Bank', 1, 1), ('14', 'Pindah Buku', 1, 1), ('15', 'Pindah Buku Masuk', 1, 0)");
  TestDb::exec("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('01', 'TABUNGAN SANTRI')");
  // The doubled quote is SQL escaping, so the stored name is Budi O'Neil. Dewi and the holding
  // customer have an empty class.
  TestDb::exec(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas) VALUES "
      "('01.1.00001', '01', 'Ahmad Fauzi', 'P-7A'), ('01.1.00002', '01', 'Budi O''Neil', 'P-8B'), "
      "('01.1.00003', '01', 'Citra', 'P-9C'), ('01.1.00004', '01', 'Dewi', ''), "
      "('01.1.00006', '01', 'Penampungan VA', '')");
  // The nine placeholders bind in the order of the list below. Each student account takes its
  // account number, then its virtual-account number. The holding account takes only its number and
  // has an empty tab_va_bni. Citra's account has no alternative number, and Dewi's has status 2
  // where the others have 1.
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
      "tab_tgl_buka, tab_alternatif, tab_va_bni) VALUES "
      "(?, '01', '01.1.00001', '01', 1, '2024-01-02', '01100001', ?), "
      "(?, '01', '01.1.00002', '01', 1, '2024-01-02', '01100002', ?), "
      "(?, '01', '01.1.00003', '01', 1, '2024-01-02', '', ?), "
      "(?, '01', '01.1.00004', '01', 2, '2024-01-02', '01100004', ?), "
      "(?, '01', '01.1.00006', '01', 1, '2024-01-02', '', '')",
      {kA, kVaA, kB, kVaB, kC, kVaC, kD, kVaD, kHolding});
}

Payment pay(const QString& va, const QString& customer, const QDateTime& when, double amount) {
  return {va, customer, when, amount};
}

std::vector<VaImport::Row> importRows(const QTemporaryDir& dir, const std::vector<Payment>& payments) {
  // Numbered within the test's own folder: its first workbook is always bayar1.xlsx.
  int n = 1;
  while (QFile::exists(dir.filePath(QStringLiteral("bayar%1.xlsx").arg(n)))) ++n;
  // The loop above picks the first unused bayarN.xlsx, so a second call in the same test writes
  // bayar2.xlsx and leaves the earlier workbook in place.
  const QString path = dir.filePath(QStringLiteral("bayar%1.xlsx").arg(n));
  const auto& x = xlsxLib();
  // The xlsx writer is reached through a library loaded at run time; if it did not load, the test
  // fails here with the loader's error text.
  EXPECT_TRUE(x.loaded) << x.error.toStdString();
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook_options options{};
  // Value-initialised options, so every option keeps the library's default.
  lxw_workbook* book = x.workbook_new_opt(name.constData(), &options);
  lxw_worksheet* s = x.workbook_add_worksheet(book, "Sheet1");
  lxw_format* stamp = x.workbook_add_format(book);
  // One date-time number format is shared by every date cell, so PaymentDate cells carry a
  // date-time format.
  x.format_set_num_format(stamp, "dd/mm/yyyy hh:mm:ss");
  const char* headers[] = {"Account",     "Prefix",  "Client", "VA-Number", "Customer",
                           "PaymentDate", "Journal", "Amount", "BillingID", "Currency"};
  for (int c = 0; c < 10; ++c) x.worksheet_write_string(s, 0, lxw_col_t(c), headers[c], nullptr);
  // Writes a Cell by the type it holds: text as UTF-8, a double as a number, a QDateTime as a
  // formatted date-time. A monostate matches no branch, so that cell is left empty, which is how a
  // Payment leaves a column blank.
  auto put = [&](lxw_row_t r, lxw_col_t c, const Cell& cell) {
    if (const auto* t = std::get_if<QString>(&cell)) {
      x.worksheet_write_string(s, r, c, t->toUtf8().constData(), nullptr);
    } else if (const auto* d = std::get_if<double>(&cell)) {
      x.worksheet_write_number(s, r, c, *d, nullptr);
    } else if (const auto* w = std::get_if<QDateTime>(&cell)) {
      // Only whole seconds are carried over; any milliseconds of the QDateTime are dropped.
      lxw_datetime v{w->date().year(), w->date().month(),  w->date().day(),
                     w->time().hour(), w->time().minute(), double(w->time().second())};
      x.worksheet_write_datetime(s, r, c, &v, stamp);
    }
  };
  lxw_row_t r = 1;
  for (const Payment& p : payments) {
    x.worksheet_write_string(s, r, 0, "1234567890", nullptr);
    x.worksheet_write_string(s, r, 1, "88080000", nullptr);
    x.worksheet_write_string(s, r, 2, "PONDOK", nullptr);
    put(r, 3, p.va);
    put(r, 4, p.customer);
    put(r, 5, p.date);
    x.worksheet_write_string(s, r, 6, "J1", nullptr);
    put(r, 7, p.amount);
    x.worksheet_write_string(s, r, 8, "B1", nullptr);
    x.worksheet_write_string(s, r, 9, "IDR", nullptr);
    ++r;
  }
  // Closing the workbook writes the file, and it has to happen before the reader opens path.
  EXPECT_EQ(x.workbook_close(book), LXW_NO_ERROR);
  Spreadsheet::WorkbookReader reader;
  EXPECT_TRUE(reader.open(path)) << reader.error().toStdString();
  std::vector<VaImport::Row> rows = VaImport::rowsOf(reader);
  // The rows are matched against the database before they are returned, so their status and
  // account fields are already filled. A failed match fails the test, but the rows are still
  // returned.
  const ServiceOutcome o = VaImport::match(KoneksiUtama(), rows);
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  return rows;
}

VaImport::Settings settings() {
  return {kHolding, QStringLiteral("2.500"), QStringLiteral("admin"), QDate(2026, 3, 12)};
}

qint64 stored(const QString& rek) {
  return Money::fromVariant(
             TestDb::scalar("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?", {rek}))
      .roundedRupiah();
}

// Counts only legs of status 0 or 1, each as money in less money out less fee. COALESCE turns an
// account with no legs into 0 rather than NULL, so it compares equal to a zero balance.
qint64 legsSum(const QString& rek) {
  return Money::fromVariant(TestDb::scalar("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                                           "trans_jumlah_bea), 0) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                           "AND trans_status IN (0, 1)",
                                           {rek}))
      .roundedRupiah();
}

void expectBalancesMatchLegs() {
  // SCOPED_TRACE adds the account number to any failure, so a mismatch names which of the five
  // accounts broke.
  for (const QString& a : {kA, kB, kC, kD, kHolding}) {
    SCOPED_TRACE(a.toStdString());
    EXPECT_EQ(stored(a), legsSum(a));
  }
}

// Applies the connector login's SQL script through the test helper first, then opens the
// connection over the test server's socket with an empty host and port 0.
void openBank(DbConnection& bank) {
  TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("tests/support/va_connector_account.sql")));
  DbOptions o;
  o.socket = TestDb::socket();
  bank.Open(QString(), QStringLiteral("olvenix-bank"), QStringLiteral("bank-standin"), QStringLiteral("dizurizo-adm"),
            0, o);
}

}  // namespace VaFixture
