// The import window's road (read, "Insert ", "Batal ", a refused file) and the browser of the
// import's legs: its statuses changed from the window, as a table.
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "VaFixture.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "virtual_accounts/frmTabImportVA.h"
#include "virtual_accounts/frmTabTransBrowseVA.h"

using namespace VaFixture;

namespace {
const QDateTime kT1(QDate(2026, 3, 12), QTime(10, 11, 12));

// One payment posted through the service: three legs of today.
void postOne(const QTemporaryDir& dir) {
  std::vector<VaImport::Row> rows = importRows(dir, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  VaImport::Settings s = settings();
  s.today = Clock::today();
  ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, s).done, 1);
}

int legStatus(const QString& id) {
  return TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?", {id}).toInt();
}
}  // namespace

TEST_F(VaTest, ImportWindowReadsPostsAndCancels) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2500");
  // the fixture's workbook, then read by the window
  importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 50000)});
  const QString book = dir_.filePath(QStringLiteral("bayar1.xlsx"));
  ASSERT_TRUE(QFile::exists(book));
  MessageScript msgs;
  frmTabImportVA w;
  EXPECT_EQ(w.ListView1->model()->columnCount(), 11);
  ASSERT_TRUE(w.readFile(book));
  EXPECT_EQ(w.ListView1->model()->columnCount(), 18);
  EXPECT_EQ(w.ListView1->rowCount(), 2);
  EXPECT_EQ(w.txtRecord->text(), QStringLiteral("2"));
  EXPECT_EQ(w.txtAmount->text(), QStringLiteral("150.000"));
  EXPECT_EQ(w.ListView1->cell(0, 16), QStringLiteral("NONE"));
  w.Insert();
  EXPECT_EQ(msgs.texts(), (QStringList{"Terdapat 2 rekening yang akan di validasi,\r\n"
                                       "Yakin akan melanjutkan validasi VA ini ke rekening tabungan?",
                                       "Transaksi sukses!\n2 pembayaran terposting."}));
  EXPECT_EQ(w.ListView1->cell(0, 16), QStringLiteral("SIMPAN"));
  EXPECT_FALSE(w.ListView1->cell(0, 17).isEmpty());
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans"), 6);
  msgs.clear();
  w.Insert();  // nothing left to post: no question, what stands of the list
  EXPECT_EQ(msgs.texts(), QStringList{VaImport::kTidakAdaYangDiposting +
                                      QStringLiteral("\n2 pembayaran sudah terposting sebelumnya.")});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans"), 6);
  msgs.clear();
  w.Batal();
  EXPECT_EQ(msgs.last(), QStringLiteral("Proses pembatalan transaksi VA selesai\n2 pembayaran dibatalkan."));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9"), 6);
  EXPECT_EQ(w.ListView1->cell(0, 16), QStringLiteral("NONE"));
  expectBalancesMatchLegs();
  // A file that is not a workbook: a warning, and the list stays as it was.
  const QString html = dir_.filePath(QStringLiteral("bayar.xls"));
  QFile f(html);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html><body><table><tr><td>VA</td></tr></table></body></html>");
  f.close();
  msgs.clear();
  EXPECT_FALSE(w.readFile(html));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(w.ListView1->rowCount(), 2);
}

TEST_F(VaTest, ImportWindowRefusesARunWithBadSettings) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2,5");
  importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  MessageScript msgs;
  frmTabImportVA w;
  ASSERT_TRUE(w.readFile(dir_.filePath(QStringLiteral("bayar1.xlsx"))));
  w.Insert();
  // refused before the question about the accounts to post
  EXPECT_EQ(msgs.texts(), QStringList({QStringLiteral("Biaya admin VA (VaBiayaAdmin) harus berupa angka bulat!")}));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans"), 0);
}

TEST_F(VaTest, BrowserChangesAStatusOnlyFromTheRightOne) {
  struct Case {
    const char* name;
    int leg;          // 0 deposit, 1 fee debit, 2 fee credit
    int before;       // stored status of the legs before
    char action;      // 'V' validate, 'B' cancel, 'C' print
    QString message;  // the last box
    int after;        // the leg's status after
  };
  const std::vector<Case> cases{
      {"validate saved", 0, 0, 'V', "Data telah divalidasi", 1},
      {"validate validated", 0, 1, 'V', "Data tidak dapat divalidasi!", 1},
      {"validate cancelled", 0, 9, 'V', "Data tidak dapat divalidasi!", 9},
      {"cancel saved", 0, 0, 'B', "Data tidak dapat dibatalkan!", 0},
      {"cancel validated", 0, 1, 'B', "Data telah dihapus", 9},
      {"cancel cancelled", 0, 9, 'B', "Data tidak dapat dibatalkan!", 9},
      {"print saved", 0, 0, 'C', "Data ini tidak dapat di cetak validasi!", 0},
      {"cancel validated fee debit", 1, 1, 'B', "Data telah dihapus", 9},
  };
  // Money of its own on the student's account, so that a deposit can be cancelled.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status) VALUES ('0101202401010001', '2024-01-01', '01', '01', ?, 1000000, 1)",
      {kA});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id LIKE 'VA%'");
    postOne(dir_);
    const QString prefix = QStringLiteral("VA13") + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    const int base = TestDb::scalar(
                         "SELECT MAX(CAST(SUBSTRING(trans_id, 13) AS UNSIGNED)) FROM data_tabungan_trans "
                         "WHERE trans_status = 0 AND trans_id LIKE 'VA%'")
                         .toInt() -
                     2;
    const QString id = prefix + QString::number(base + c.leg).rightJustified(3, QLatin1Char('0'));
    if (c.before != 0)
      TestDb::exec("UPDATE data_tabungan_trans SET trans_status = ? WHERE trans_id LIKE 'VA%' AND trans_status = 0",
                   {c.before});
    for (const QString& a : {kA, kHolding}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {a});
    MessageScript msgs;
    frmTabTransBrowseVA w;
    w.Preview();
    ASSERT_GE(w.ListView1->rowCount(), 3);
    const int row = w.ListView1->findRow(1, id);
    ASSERT_GE(row, 0);
    w.ListView1->setCurrentRow(row);
    if (c.action == 'V')
      w.Validasi();
    else if (c.action == 'B')
      w.Batal();
    else
      w.Cetak();
    EXPECT_EQ(msgs.last(), c.message);
    EXPECT_EQ(legStatus(id), c.after);
    EXPECT_EQ(w.ListView1->cell(w.ListView1->findRow(1, id), 9), c.after == 0   ? "Simpan"
                                                                 : c.after == 1 ? "Validasi"
                                                                                : "Delete");
    expectBalancesMatchLegs();
  }
  // The totals count the validated rows only; a cancelled row is listed.
  MessageScript msgs;
  frmTabTransBrowseVA w;
  w.Preview();
  EXPECT_EQ(w.lblJumlahData->text(), QStringLiteral("Jumlah : ") + QString::number(w.ListView1->rowCount()));
  const qint64 masuk =
      Money::fromVariant(TestDb::scalar("SELECT COALESCE(SUM(trans_jumlah_masuk), 0) FROM "
                                        "data_tabungan_trans WHERE trans_status = 1 AND trans_id LIKE 'VA%'"))
          .roundedRupiah();
  EXPECT_GT(masuk, 0);
  EXPECT_EQ(w.txtJumlahMasuk->text(), Fmt::angka(masuk));
  // An end before the start is refused and the list stays.
  const int rows = w.ListView1->rowCount();
  w.dtAkhir->setDate(w.dtAwal->date().addDays(-1));
  w.Preview();
  EXPECT_EQ(msgs.last(), QStringLiteral("Tanggal akhir tidak boleh lebih kecil dari tanggal awal!"));
  EXPECT_EQ(w.ListView1->rowCount(), rows);
}

TEST_F(VaTest, BrowserCancelsAFeeLegWithItsPartnerAcrossAChangeOfWidth) {
  // The day's numbering stands just below a change of width, so that the payment's fee debit
  // takes the last key of one width and its fee credit the first of the next.
  struct Case {
    const char* name;
    int filler;  // cancelled legs 1..filler of the day before the payment
    int leg;            // the leg cancelled in the window: 1 fee debit, 2 fee credit
    QString debit, credit;
  } cases[] = {
      {"fee debit 999, credit 1000: the debit cancelled", 997, 1, "999", "1000"},
      {"fee debit 999, credit 1000: the credit cancelled", 997, 2, "999", "1000"},
      {"fee debit 9999, credit 10000: the debit cancelled", 9997, 1, "9999", "10000"},
      {"fee debit 9999, credit 10000: the credit cancelled", 9997, 2, "9999", "10000"},
  };
  const QString prefix = QStringLiteral("VA13") + Clock::today().toString(QStringLiteral("yyyyMMdd"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_id LIKE 'VA%'");
    TestDb::exec("DELETE FROM data_aba_trans WHERE trans_id LIKE 'VA%'");
    TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_jumlah_masuk, trans_status) "
                                "SELECT CONCAT(?, LPAD(seq, GREATEST(3, LENGTH(seq)), '0')), '2020-01-01', '13', "
                                "'01', ?, 1, 9 FROM seq_1_to_%1")
                     .arg(c.filler),
                 {prefix, kA});
    postOne(dir_);
    const QString debit = prefix + c.debit, credit = prefix + c.credit;
    ASSERT_EQ(TestDb::scalar("SELECT trans_kode FROM data_tabungan_trans WHERE trans_id = ?", {debit}).toString(),
              QStringLiteral("14"));
    ASSERT_EQ(TestDb::scalar("SELECT trans_kode FROM data_tabungan_trans WHERE trans_id = ?", {credit}).toString(),
              QStringLiteral("15"));
    TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id LIKE 'VA%' AND trans_status = 0");
    for (const QString& a : {kA, kHolding}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {a});
    const qint64 studentBefore = stored(kA), holdingBefore = stored(kHolding);
    MessageScript msgs;
    frmTabTransBrowseVA w;
    w.Preview();
    const int row = w.ListView1->findRow(1, c.leg == 1 ? debit : credit);
    ASSERT_GE(row, 0);
    w.ListView1->setCurrentRow(row);
    w.Batal();
    EXPECT_EQ(msgs.last(), QStringLiteral("Data telah dihapus"));
    // Both fee legs go, together: the student has the fee back and the holding account gives it up.
    EXPECT_EQ(legStatus(debit), 9);
    EXPECT_EQ(legStatus(credit), 9);
    EXPECT_EQ(legStatus(prefix + QString::number(c.debit.toInt() - 1)), 1);  // the deposit stands
    const qint64 fee = holdingBefore - stored(kHolding);
    EXPECT_GT(fee, 0);
    EXPECT_EQ(stored(kA) - studentBefore, fee);
    expectBalancesMatchLegs();
  }
}
