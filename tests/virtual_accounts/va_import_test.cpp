// The bank's payment workbook: the list (matches, RegID, statuses, totals), the posting of each
// payment as one transaction with its four rows, and the cancellation of each payment's own legs.
#include <QDateTime>
#include <QThread>

#include "VaConnFixture.h"
#include "VaFixture.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "ledger/TransStatus.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

// These tests build payment workbooks through the fixture, read them back as VaImport rows, and
// check how each row is matched to an account, given a RegID and a status, and counted in the
// totals. VaImport::post takes the row vector by reference. For each payment it writes a deposit
// leg, a fee debit, a fee credit on the holding account and a placement row, and it rewrites each
// row's status and transId. VaImport::cancel and VaImport::checkStatus work on those same vectors,
// so tests keep the vector a post returned and use it to cancel or post again. Database state such
// as callbacks or cancelled legs is set up before a run, and most tests end by checking that
// stored balances still match the legs.
const QDateTime kT1(QDate(2026, 3, 12), QTime(10, 11, 12));
// kT1 written as yyyyMMddhhmmss digits: 2026-03-12 10:11:12 gives 20260312101112. This is the
// RegID, and the receipt key, expected for any payment made at kT1.
const QString kRegT1 = QStringLiteral("20260312101112");

// A short form of TestDb::count so the SQL checks stay readable; p defaults to no bound values.
int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

// Collects the statuses in row order, so one comparison checks the outcome of a whole run.
std::vector<QString> statuses(const std::vector<Row>& rows) {
  std::vector<QString> s;
  for (const Row& r : rows) s.push_back(r.status);
  return s;
}

}  // namespace

TEST_F(VaTest, ListsEachPaymentBesideItsAccount) {
  // A payment the connector posted itself: its callback and its leg.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status, trans_kuitansi) VALUES ('CB0001', '2026-03-12', '13', '01', ?, "
      "300000, 0, 'TRX1')",
      {kA});
  // Recomputes A's stored balance after the direct insert, so the stored figure includes the
  // connector's 300,000 leg.
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  TestDb::exec(
      "INSERT INTO va_callback (callback_va, callback_time, callback_ammount, callback_transid) "
      "VALUES (?, '2026-03-12 09:00:00', 300000, 'CB0001')",
      {kVaA});
  // Each payment lines up by position with the entry in expected below. Only entries made with
  // pay() have numeric amounts; the brace-built ones give text cells or a bad value.
  std::vector<Payment> p{
      pay(kVaA, QStringLiteral("AHMAD"), kT1, 2500000),  // a number cell, 16 digits
      {kVaB, QStringLiteral("BUDI"), QStringLiteral("12/03/2026 10:11:13"), QStringLiteral("1.000.000")},  // texts
      pay(QStringLiteral("8808999999999999"), QStringLiteral("ASING"), kT1, 50000),                        // no account
      pay(kVaC, QStringLiteral("CITRA"), kT1, 70000),                          // no registration number
      {kVaA, QStringLiteral("AHMAD"), kT1, QStringLiteral("dua juta")},        // amount not a number
      {kVaA, QStringLiteral("AHMAD"), QStringLiteral("x'OR'1'='1"), 10000.0},  // no payment time
      pay(kVaA, QStringLiteral("AHMAD"), QDateTime(QDate(2026, 3, 12), QTime(9, 0, 0)), 300000),  // the connector's
      pay(kVaD, QStringLiteral("DEWI"), kT1, 20000),                // a blocked account matches
      {QStringLiteral(""), QStringLiteral("KOSONG"), kT1, 1000.0},  // no number
  };
  // Replaces the first number with a double, so the cell is numeric; the expectation shows it
  // reads back as the text kVaA.
  p[0].va = 8808000001100001.0;
  const std::vector<Row> rows = importRows(dir_, p);
  // Nine payments give nine rows. Rows with no account, no number or bad cells are listed, not
  // dropped.
  ASSERT_EQ(rows.size(), 9u);
  struct Expect {
    QString va, rekening, kelas, regId, status, amount;
  };
  // The unknown number gets an empty account, class, RegID and status. A missing registration
  // number gives TIDAK VALID with an empty RegID. A bad time keeps its raw text as the RegID. The
  // 09:00:00 payment matches the callback's time and amount and reads CALLBACK. The blocked
  // account D has no class but still reads NONE.
  const std::vector<Expect> expected{
      {kVaA, kA, "P-7A", kRegT1, "NONE", "2.500.000"},
      {kVaB, kB, "P-8B", "20260312101113", "NONE", "1.000.000"},
      {"8808999999999999", "", "", "", "", "50.000"},
      {kVaC, kC, "P-9C", "", "TIDAK VALID", "70.000"},
      {kVaA, kA, "P-7A", kRegT1, "TIDAK VALID", "dua juta"},
      {kVaA, kA, "P-7A", "x'OR'1'='1", "TIDAK VALID", "10.000"},
      {kVaA, kA, "P-7A", "20260312090000", "CALLBACK", "300.000"},
      {kVaD, kD, "", kRegT1, "NONE", "20.000"},
      {"", "", "", "", "TIDAK VALID", "1.000"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].vaNumber, expected[i].va);
    EXPECT_EQ(rows[i].rekening, expected[i].rekening);
    EXPECT_EQ(rows[i].kelas, expected[i].kelas);
    EXPECT_EQ(rows[i].regId, expected[i].regId);
    EXPECT_EQ(rows[i].status, expected[i].status);
    EXPECT_EQ(rows[i].amountText, expected[i].amount);
    // Every row gives the same 18 cells, whatever its status.
    EXPECT_EQ(rows[i].cells().size(), 18);
  }
  // Numeric and text date cells both come out as yyyy-MM-dd hh:mm:ss.
  EXPECT_EQ(rows[0].paymentDate, QStringLiteral("2026-03-12 10:11:12"));
  EXPECT_EQ(rows[1].paymentDate, QStringLiteral("2026-03-12 10:11:13"));
  EXPECT_EQ(rows[1].cif, QStringLiteral("01.1.00002"));
  EXPECT_EQ(rows[0].alternatif, QStringLiteral("01100001"));
  // The count covers all nine rows. The amount sums every numeric amount, invalid rows included,
  // and leaves out only the unparsable "dua juta": 3,951,000 in all.
  const VaImport::Totals t = VaImport::totals(rows);
  EXPECT_EQ(t.records, 9);
  EXPECT_EQ(t.amount, Money::fromRupiah(2500000 + 1000000 + 50000 + 70000 + 10000 + 300000 + 20000 + 1000));
  // Only the three NONE rows can be posted: AHMAD's first, BUDI's and the blocked DEWI's. NONE
  // decides this; a blocked account does not.
  EXPECT_EQ(VaImport::postableCount(rows), 3);
}

TEST_F(VaTest, EachPaymentPostsItsFourRowsInOneTransaction) {
  std::vector<Row> rows = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 2500000), pay(kVaB, QStringLiteral("O'NEIL"), kT1, 1000000)});
  // Posts both payments. rows is passed by reference, and later lines read the statuses and keys
  // the post wrote into it.
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
  ASSERT_TRUE(r.outcome.ok()) << r.outcome.message.toStdString();
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(VaImport::postMessage(r), QStringLiteral("Transaksi sukses!\n2 pembayaran terposting."));
  struct Leg {
    QString id, kode, rekening, nasabah;
    qint64 masuk, keluar;
    int obJenis;
    QString ob, uraian;
  };
  // Each payment takes three consecutive keys: VA13, the date, then a three-digit serial. These
  // are deposit code 13, a 2,500 fee debit code 14 routed to kHolding, and its credit code 15 on
  // kHolding. The second payment continues at 004. The apostrophe in O'NEIL is stored as a
  // backtick in the description.
  const std::vector<Leg> legs{
      {"VA1320260312001", "13", kA, "01.1.00001", 2500000, 0, 1, "01002001", "Setor VA dari " + kVaA + " AHMAD"},
      {"VA1320260312002", "14", kA, "01.1.00001", 0, 2500, 1, kHolding, "Pot Adm VA No. " + kVaA + " a.n AHMAD"},
      {"VA1320260312003", "15", kHolding, "01.1.00006", 2500, 0, 0, "", "Adm. VA No. " + kVaA + " a.n AHMAD"},
      {"VA1320260312004", "13", kB, "01.1.00002", 1000000, 0, 1, "01002001", "Setor VA dari " + kVaB + " O`NEIL"},
      {"VA1320260312005", "14", kB, "01.1.00002", 0, 2500, 1, kHolding, "Pot Adm VA No. " + kVaB + " a.n O`NEIL"},
      {"VA1320260312006", "15", kHolding, "01.1.00006", 2500, 0, 0, "", "Adm. VA No. " + kVaB + " a.n O`NEIL"},
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 6);
  for (const Leg& l : legs) {
    SCOPED_TRACE(l.id.toStdString());
    // Every leg is checked field by field, including its receipt, which is the payment's RegID.
    // Both payments here are at kT1, so both receipts are 20260312101112.
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ? AND trans_kode = ? AND "
                    "trans_rekening = ? AND trans_nasabah = ? AND trans_jumlah_masuk = ? AND trans_jumlah_keluar = ? "
                    "AND trans_ob_jenis = ? AND trans_ob_rekening = ? AND trans_uraian = ? AND trans_status = 0 "
                    "AND trans_kantor = '01' AND trans_tanggal = CURDATE() AND trans_reg_alias = 'admin' AND "
                    "trans_kuitansi = ?",
                    {l.id, l.kode, l.rekening, l.nasabah, l.masuk, l.keluar, l.obJenis, l.ob, l.uraian,
                     l.rekening == kB || l.uraian.contains(kVaB) ? QStringLiteral("20260312101112") : kRegT1}),
              1);
  }
  // The placement rows share the fee debit's number.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = 'VA1320260312002' AND trans_kode = '52' AND "
                  "trans_rekening = '01002001' AND trans_reff = ? AND trans_debet = 2500000 AND trans_status = 0 "
                  "AND trans_uraian = ?",
                  {kRegT1, "Penempatan ke ABA VA dari " + kVaA + " AHMAD"}),
            1);
  // Budi's placement row likewise takes his fee debit's key, 005, and debits his full deposit.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = 'VA1320260312005' AND trans_debet = 1000000"),
            1);
  // A keeps 2,500,000 − 2,500 = 2,497,500; the holding account collects two fees of 2,500 = 5,000.
  EXPECT_EQ(stored(kA), 2500000 - 2500);
  EXPECT_EQ(stored(kHolding), 5000);
  expectBalancesMatchLegs();
  // Posted but not validated: not postable again, the deposit's key beside it.
  EXPECT_EQ(statuses(rows), (std::vector<QString>{"SIMPAN", "SIMPAN"}));
  // transId holds the deposit leg's key, which the status check and cancellation find the payment
  // by.
  EXPECT_EQ(rows[0].transId, QStringLiteral("VA1320260312001"));
  // Validated: the status test says so with the validated leg.
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), QStringLiteral("VA1320260312001")).ok());
  // checkStatus reads the database again and moves the row from SIMPAN to VALIDASI once its
  // deposit leg is validated; the key is unchanged.
  ASSERT_TRUE(VaImport::checkStatus(KoneksiUtama(), rows).ok());
  EXPECT_EQ(rows[0].status, QStringLiteral("VALIDASI"));
  EXPECT_EQ(rows[0].transId, QStringLiteral("VA1320260312001"));
}

TEST_F(VaTest, APaymentIsNeverPostedTwice) {
  const std::vector<Row> read = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 200000)});
  // A working copy; read keeps the NONE statuses from before any posting, for the stale window
  // below.
  std::vector<Row> rows = read;
  ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 2);
  // The leg count after the first run, used below to show the refused runs wrote nothing.
  const int legs = count("SELECT COUNT(*) FROM data_tabungan_trans");
  // A second "Insert " in the same window: nothing is postable.
  EXPECT_EQ(VaImport::postableCount(rows), 0);
  EXPECT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 0);
  // Another window read the workbook before the first posting: its rows still say NONE, and
  // the check under the lock refuses each payment.
  std::vector<Row> stale = read;
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), stale, settings());
  EXPECT_EQ(r.done, 0);
  // Stale rows still marked NONE are counted as skipped, not done or failed.
  EXPECT_EQ(r.skipped, 2);
  // With nothing posted, the message is not the plain success text.
  EXPECT_NE(VaImport::postMessage(r), QStringLiteral("Transaksi sukses!"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), legs);
  // Only the two placement rows from the first run exist.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), 2);
  expectBalancesMatchLegs();
}

TEST_F(VaTest, APaymentTheConnectorPostedIsRefused) {
  // A status 1 leg and a callback at kT1 for 100,000, so the workbook payment at kT1 for the same
  // amount matches this callback.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status, trans_kuitansi) VALUES ('CB0001', '2026-03-12', '13', '01', ?, "
      "100000, 1, 'TRX1')",
      {kA});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  TestDb::exec(
      "INSERT INTO va_callback (callback_va, callback_time, callback_ammount, callback_transid) "
      "VALUES (?, ?, 100000, 'CB0001')",
      {kVaA, kT1});
  const std::vector<Row> read = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  std::vector<Row> rows = read;
  EXPECT_EQ(rows[0].status, QStringLiteral("CALLBACK"));
  EXPECT_EQ(VaImport::postableCount(rows), 0);
  // The connector posts it while a list that said NONE is open: the posting refuses it.
  std::vector<Row> stale = read;
  // Forcing NONE stands for a list read before the callback existed. The post still counts the
  // payment under connector and writes no leg, so the count stays at the one connector leg.
  stale[0].status = VaImport::kNone;
  EXPECT_EQ(VaImport::post(KoneksiUtama(), stale, settings()).connector, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 1);
  // Its posting cancelled, the payment stays the connector's (the history's re-post posts it
  // again): the workbook never posts a payment the connector holds.
  TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = 'CB0001'");
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  ASSERT_TRUE(VaImport::checkStatus(KoneksiUtama(), rows).ok());
  EXPECT_EQ(rows[0].status, QStringLiteral("CALLBACK"));
  EXPECT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 1);
  expectBalancesMatchLegs();
}

TEST_F(VaTest, AFailedPaymentLeavesNothingAndTheOthersWhole) {
  std::vector<Row> rows =
      importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 200000),
                        pay(kVaD, QStringLiteral("DEWI"), kT1, 300000)});
  // The hook receives a Row. For B's row it returns serverError, and that payment alone fails; an
  // empty outcome lets the others post.
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings(), [](const Row& row) -> ServiceOutcome {
    if (row.rekening == kB) return ServiceOutcome::serverError(QStringLiteral("server went away"));
    return {};
  });
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(
      VaImport::postMessage(r),
      QStringLiteral("Transaksi selesai: 2 pembayaran terposting, 1 ditolak.\n1 pembayaran gagal: server went away"));
  // A failed payment leaves none of its legs. Six legs are two payments of three, with one
  // placement row each.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ?", {kB}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 6);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), 2);
  // The failed row goes back to NONE, which keeps it postable.
  EXPECT_EQ(statuses(rows), (std::vector<QString>{"SIMPAN", "NONE", "SIMPAN"}));
  expectBalancesMatchLegs();
  // The next "Insert " posts the one that failed, and only it.
  EXPECT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 9);
  expectBalancesMatchLegs();
}

TEST_F(VaTest, CancellationTouchesOnlyItsOwnPayment) {
  // Two payments of two numbers in the same second share the receipt key.
  std::vector<Row> both = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 200000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), both, settings()).done, 2);
  // Validates Ahmad's deposit, so the re-read below shows VALIDASI.
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), QStringLiteral("VA1320260312001")).ok());
  // A workbook of Ahmad's payment alone, and a hostile row whose receipt key would match every
  // leg of a glued statement.
  std::vector<Row> one = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000),
                                           {kVaB, QStringLiteral("X"), QStringLiteral("x'OR'1'='1"), 5.0}});
  // Reading again finds Ahmad's posted and validated payment. The second row, with a text time and
  // a 5.0 amount, matches Budi's number.
  ASSERT_EQ(one[0].status, QStringLiteral("VALIDASI"));
  // Only one payment is cancelled; the second row cancels nothing and is not counted as failed.
  const VaImport::RunResult r = VaImport::cancel(KoneksiUtama(), one, settings());
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(VaImport::cancelMessage(r),
            QStringLiteral("Proses pembatalan transaksi VA selesai\n1 pembayaran dibatalkan."));
  // Ahmad's three legs, 001 to 003, are set to status 9, even though his deposit had been
  // validated.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9 AND trans_id IN "
                  "('VA1320260312001', 'VA1320260312002', 'VA1320260312003')"),
            3);
  // Three live legs remain off A's account: Budi's deposit and fee debit and the holding credit
  // 006. Ahmad's holding credit 003 is cancelled.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 0 AND trans_rekening <> ?", {kA}), 3);
  // Ahmad's placement goes with his legs; Budi's stays.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_status = 0"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_status = 9 AND trans_id = 'VA1320260312002'"), 1);
  // The cancelled row returns to NONE with no key, which makes it postable again.
  EXPECT_EQ(one[0].status, QStringLiteral("NONE"));
  EXPECT_TRUE(one[0].transId.isEmpty());
  expectBalancesMatchLegs();
  // A drops to 0, B keeps 200,000 − 2,500 = 197,500, and the holding account keeps only Budi's fee
  // of 2,500.
  EXPECT_EQ(stored(kA), 0);
  EXPECT_EQ(stored(kB), 200000 - 2500);
  EXPECT_EQ(stored(kHolding), 2500);
  // Cancelled, the payment is posted again by the next "Insert ", with new keys.
  EXPECT_EQ(VaImport::post(KoneksiUtama(), one, settings()).done, 1);
  // The new post does not reuse the cancelled keys; it continues after 006.
  EXPECT_EQ(one[0].transId, QStringLiteral("VA1320260312007"));
  expectBalancesMatchLegs();
}

TEST_F(VaTest, OneNumberPaidTwiceInOneSecondIsTwoPayments) {
  std::vector<Row> rows = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  // Two identical rows count as two postable payments.
  EXPECT_EQ(VaImport::postableCount(rows), 2);
  EXPECT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 2);
  EXPECT_EQ(statuses(rows), (std::vector<QString>{"SIMPAN", "SIMPAN"}));
  // Two deposits less two fees: 2 × 97,500 = 195,000.
  EXPECT_EQ(stored(kA), 2 * (100000 - 2500));
  // The same workbook read again: both are posted.
  std::vector<Row> again = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  // Read again, both rows match postings and neither can be posted.
  EXPECT_EQ(VaImport::postableCount(again), 0);
  // A workbook holding it once: one is posted, one more can be... not: the second posting
  // belongs to no row, and the one row's cancellation takes every posting of it.
  std::vector<Row> once = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  // One row matching two postings reads SIMPAN.
  EXPECT_EQ(once[0].status, QStringLiteral("SIMPAN"));
  EXPECT_EQ(VaImport::cancel(KoneksiUtama(), once, settings()).done, 1);
  // Cancelling that one row cancels both postings: 2 × 3 = 6 legs.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9"), 6);
  expectBalancesMatchLegs();
}

TEST_F(VaTest, ACancellationThatWouldLeaveTooLittleIsRefused) {
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 1);
  // The student spent most of it.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_keluar, trans_status) VALUES ('0102202603120001', CURDATE(), '02', '01', ?, 90000, 1)",
      {kA});
  // A's balance is now 100,000 − 2,500 − 90,000 = 7,500.
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  // Cancelling would remove the 100,000 deposit and the 2,500 fee, leaving 7,500 − 97,500 =
  // −90,000, so the payment is refused.
  const VaImport::RunResult r = VaImport::cancel(KoneksiUtama(), rows, settings());
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(VaImport::cancelMessage(r),
            QStringLiteral("Pembatalan selesai: 0 pembayaran dibatalkan, 1 ditolak.\nSaldo akhir kurang dari nol"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9"), 0);
  // The refused row keeps SIMPAN and still holds its posting.
  EXPECT_EQ(rows[0].status, QStringLiteral("SIMPAN"));
  expectBalancesMatchLegs();
}

TEST_F(VaTest, SettingsAreCheckedBeforeARun) {
  struct Case {
    QString holding, fee, refusal;
    qint64 feePosted;
  };
  // Both "2.500" and "2500" post a fee of 2,500. A decimal comma, an empty fee and a negative fee
  // are refused, as are an empty or unknown holding account.
  const std::vector<Case> cases{
      {kHolding, "2.500", "", 2500},
      {kHolding, "2500", "", 2500},
      {kHolding, "2,5", "Biaya admin VA (VaBiayaAdmin) harus berupa angka bulat!", 0},
      {kHolding, "", "Biaya admin VA (VaBiayaAdmin) harus berupa angka bulat!", 0},
      {kHolding, "-100", "Biaya admin VA (VaBiayaAdmin) harus berupa angka bulat!", 0},
      {"", "2500", "Rekening penampungan VA (VaPenampungan) belum diisi!", 0},
      {"09.999.99999", "2500", "Rekening penampungan VA (VaPenampungan) tidak ditemukan!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.holding + " / " + c.fee).toStdString());
    // Cancels every leg left by earlier cases and recomputes A and the holding account, so each
    // case starts from zero balances. The old keys stay on file.
    TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 9");
    for (const QString& a : {kA, kHolding}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {a});
    std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
    VaImport::Settings s = settings();
    s.holding = c.holding;
    s.fee = c.fee;
    const int before = count("SELECT COUNT(*) FROM data_tabungan_trans");
    // The settings are checked before any payment: a refusal comes back as the run's outcome, not
    // as a failed row.
    const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, s);
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(r.outcome.ok());
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '14' AND trans_status = 0 "
                      "AND trans_jumlah_keluar = ?",
                      {c.feePosted}),
                1);
    } else {
      EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
      EXPECT_EQ(r.outcome.message, c.refusal);
      // A refused run writes no leg at all.
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), before);
    }
  }
  expectBalancesMatchLegs();
}

TEST_F(VaTest, KeysContinuePastTheThreeDigits) {
  // A cancelled leg at serial 998 means the next deposit takes 999.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status) VALUES ('VA1320260312998', '2026-03-12', '13', '01', ?, 1, 9)",
      {kA});
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 1);
  EXPECT_EQ(rows[0].transId, QStringLiteral("VA1320260312999"));
  // The fee legs go past 999 to 1000 and 1001, widening the key to four digits.
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id IN ('VA13202603121000', 'VA13202603121001')"), 2);
  // The placement row takes the four-digit fee debit key.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = 'VA13202603121000'"), 1);
  // Its legs are found again across the change of width.
  EXPECT_EQ(rows[0].status, QStringLiteral("SIMPAN"));
  EXPECT_EQ(VaImport::cancel(KoneksiUtama(), rows, settings()).done, 1);
  // The cancellation finds legs of both widths: the pre-existing 998 plus the three new legs makes
  // 4.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9"), 4);
  expectBalancesMatchLegs();
}

TEST_F(VaTest, TheServerGoingAwayMidRunLosesOnlyThePaymentInHand) {
  std::vector<Row> rows =
      importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 200000),
                        pay(kVaD, QStringLiteral("DEWI"), kT1, 300000)});
  // The run needs a live server connection id, which the hook kills below.
  ASSERT_GT(KoneksiUtama().serverConnectionId(), 0);
  // For B's payment, the hook kills the current connection and polls the process list up to 500
  // times at 10 ms, about five seconds, until the connection is gone.
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings(), [](const Row& row) -> ServiceOutcome {
    if (row.rekening != kB) return {};
    // the connection dropped whenever the payment's rows are written, before their commit:
    // the chunk that holds it goes whole, and so does the payment posted on its own after
    const qint64 id = KoneksiUtama().serverConnectionId();
    TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    for (int i = 0;
         i < 500 && TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}) > 0; ++i)
      QThread::msleep(10);
    return {};
  });
  // Only B is lost: A and D are posted and B leaves no legs and reads NONE, so the run continues
  // after the drop.
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ?", {kB}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), 2);
  EXPECT_EQ(statuses(rows), (std::vector<QString>{"SIMPAN", "NONE", "SIMPAN"}));
  expectBalancesMatchLegs();
}

TEST_F(VaTest, CellsAsTheBankMayWriteThem) {
  struct Case {
    const char* what;
    Payment p;
    QString va, paymentDate, amount, status;
  };
  // A date alone gives midnight. A grouped number "0088.0000.0110.0002" reads as kVaB. A negative
  // amount shows as -5.000 but is invalid. A missing amount or date gives empty text and TIDAK
  // VALID. A decimal-comma amount is kept as text and is invalid.
  const std::vector<Case> cases{
      {"a date without its time",
       {kVaA, QStringLiteral("A"), QStringLiteral("2026-03-12"), 5000.0},
       kVaA,
       "2026-03-12 00:00:00",
       "5.000",
       "NONE"},
      {"a number written with grouping",
       {QStringLiteral("0088.0000.0110.0002"), QStringLiteral("B"), kT1, 5000.0},
       kVaB,
       "2026-03-12 10:11:12",
       "5.000",
       "NONE"},
      {"a negative amount",
       {kVaA, QStringLiteral("A"), kT1, -5000.0},
       kVaA,
       "2026-03-12 10:11:12",
       "-5.000",
       "TIDAK VALID"},
      {"no amount", {kVaA, QStringLiteral("A"), kT1, std::monostate()}, kVaA, "2026-03-12 10:11:12", "", "TIDAK VALID"},
      {"an amount with a decimal comma",
       {kVaA, QStringLiteral("A"), kT1, QStringLiteral("2.500,50")},
       kVaA,
       "2026-03-12 10:11:12",
       "2.500,50",
       "TIDAK VALID"},
      {"no payment date", {kVaA, QStringLiteral("A"), std::monostate(), 5000.0}, kVaA, "", "5.000", "TIDAK VALID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Row> rows = importRows(dir_, {c.p});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].vaNumber, c.va);
    EXPECT_EQ(rows[0].paymentDate, c.paymentDate);
    EXPECT_EQ(rows[0].amountText, c.amount);
    EXPECT_EQ(rows[0].status, c.status);
  }
}

TEST_F(VaTest, APaymentTheConnectorStandInPostedIsNotPostedAgain) {
  ConnectorStandIn bank(QStringLiteral("pay ") + kVaA + QStringLiteral(" 150000 TRX1 AHMAD\n"));
  // Waits until the connector has stored one callback with a transaction id and status 1.
  ASSERT_TRUE(VaConn::waitFor([] {
    return count("SELECT COUNT(*) FROM va_callback WHERE callback_transid <> '' AND callback_status = 1") == 1;
  }));
  bank.stop();
  // The callback's own time is read back, so the workbook payment matches it exactly.
  const QDateTime when =
      TestDb::scalar("SELECT callback_time FROM va_callback WHERE callback_trxid = 'TRX1'").toDateTime();
  const int legs = count("SELECT COUNT(*) FROM data_tabungan_trans");
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 150000)});
  EXPECT_EQ(rows[0].status, QStringLiteral("CALLBACK"));
  rows[0].status = VaImport::kNone;  // a list read before the connector posted it
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
  EXPECT_EQ(r.done, 0);
  // The stale NONE row is counted under connector, and the leg count is unchanged.
  EXPECT_EQ(r.connector, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), legs);
  expectBalancesMatchLegs();
}

// Each payment's fee legs take the two numbers after its deposit, across the change from three
// digits to four and from four to five, where the prefix's range holds keys of every width.
TEST_F(VaTest, FeeLegsFollowTheirDepositAcrossEveryWidth) {
  // from..to is the range of serials inserted as cancelled legs, zero-padded to width. Cases run
  // in order on the same database, so the second also sees the first's keys.
  struct Case {
    const char* what;
    int from, to, width;  // keys on file before the run (cancelled legs)
    qint64 amount;
    QStringList deposits;
  } cases[] = {
      {"three digits to four", 1, 996, 3, 100000, {"997", "1000", "1003"}},
      {"four digits to five", 1006, 9997, 4, 200000, {"9998", "10001", "10004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Inserts one cancelled leg per serial from the seq_from_to_to table, with LPAD padding each
    // serial to the case's width.
    TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_jumlah_masuk, trans_status) "
                                "SELECT CONCAT('VA1320260312', LPAD(seq, %3, '0')), '2026-03-12', '13', '01', ?, 1, 9 "
                                "FROM seq_%1_to_%2")
                     .arg(c.from)
                     .arg(c.to)
                     .arg(c.width),
                 {kA});
    std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, double(c.amount)),
                                              pay(kVaB, QStringLiteral("BUDI"), kT1, double(c.amount + 1)),
                                              pay(kVaD, QStringLiteral("DEWI"), kT1, double(c.amount + 2))});
    ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 3);
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(int(i));
      // In the first case the deposits are 997, 1000 and 1003, so fees take 998/999, 1001/1002 and
      // 1004/1005. The second case starts after 9997.
      const qint64 n = c.deposits.at(qsizetype(i)).toLongLong();
      const QString deposit = QStringLiteral("VA1320260312") + c.deposits.at(qsizetype(i));
      // rightJustified(3) pads only values below three digits, so 997 + 1 gives "998" and 9998 + 2
      // gives "10000".
      const QString debit = QStringLiteral("VA1320260312") + QString::number(n + 1).rightJustified(3, QLatin1Char('0'));
      const QString credit =
          QStringLiteral("VA1320260312") + QString::number(n + 2).rightJustified(3, QLatin1Char('0'));
      EXPECT_EQ(rows[i].transId, deposit);
      // Each payment's deposit is found under its key on its own account, with amounts of
      // c.amount, +1 and +2 for the three rows.
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ? AND trans_kode = '13' "
                      "AND trans_rekening = ? AND trans_jumlah_masuk = ?",
                      {deposit, rows[i].rekening, QString::number(c.amount + qint64(i))}),
                1);
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ? AND trans_kode = '14' "
                      "AND trans_rekening = ?",
                      {debit, rows[i].rekening}),
                1);
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ? AND trans_kode = '15' "
                      "AND trans_rekening = ?",
                      {credit, kHolding}),
                1);
      // The placement row shares the fee debit's key at every width.
      EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = ?", {debit}), 1);
    }
    // The legs are found again: every payment stands posted.
    EXPECT_EQ(statuses(rows), (std::vector<QString>{"SIMPAN", "SIMPAN", "SIMPAN"}));
    expectBalancesMatchLegs();
  }
}
