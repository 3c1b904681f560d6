// The bank's workbook against the money: a payment the bank connector holds in any state is the
// connector's, and the history's re-post leaves a payment the import posted; amount cells that
// are not whole rupiah above zero are never posted; a cancelled payment takes its placement row
// with it; a long customer name is cut only in the stored descriptions; a workbook of another
// layout is not listed.
#include <QDir>
#include <QFile>

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include "VaConnFixture.h"
#include "VaFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/XlsxWriterLib.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TwoClerks.h"
#include <atomic>
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/frmTabImportVA.h"
#include "virtual_accounts/frmTabTransBrowseVA.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

const QDateTime kT1(QDate(2026, 3, 12), QTime(10, 11, 12));

int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

// The placements still counted against the deposits still standing: the same money.
void expectPlacementsMatchDeposits() {
  EXPECT_EQ(TestDb::scalar("SELECT CAST(COALESCE(SUM(trans_debet), 0) AS SIGNED) FROM data_aba_trans "
                           "WHERE trans_status IN (0, 1)")
                .toLongLong(),
            TestDb::scalar("SELECT CAST(COALESCE(SUM(trans_jumlah_masuk), 0) AS SIGNED) FROM data_tabungan_trans "
                           "WHERE trans_id LIKE 'VA%' AND trans_kode = '13' AND trans_status IN (0, 1)")
                .toLongLong());
}

}  // namespace

// A callback of the same number, time (to the second) and amount makes the payment the
// connector's whatever its state; the list says so and "Insert " leaves it, and a list read
// before the callback came is refused by the check inside the payment's transaction.
TEST_F(VaTest, ACallbackOfTheSamePaymentCountsWhateverItsState) {
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status, trans_kuitansi) VALUES "
      "('VC1320260312001', '2026-03-12', '13', '01', ?, 10001, 1, 'T1'), "
      "('VC1320260312002', '2026-03-12', '13', '01', ?, 10002, 9, 'T2')",
      {kA, kA});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  struct Case {
    const char* what;
    int status;           // callback_status
    const char* transid;  // callback_transid
    qint64 paid;          // the callback's amount
    int secondLater;      // the callback's time after the workbook's
    QString expected;     // the workbook row's status
  };
  const std::vector<Case> cases{
      {"recorded, not posted yet", 0, "", 10000, 0, "CALLBACK"},
      {"posted by the connector", 1, "VC1320260312001", 10001, 0, "CALLBACK"},
      {"posted, the posting cancelled since", 1, "VC1320260312002", 10002, 0, "CALLBACK"},
      {"no account carried the number then", 2, "", 10003, 0, "CALLBACK"},
      {"a re-post of another day refused", 4, "", 10004, 0, "CALLBACK"},
      {"a report the bank repeated", -1, "", 10005, 0, "NONE"},
      {"another amount", 0, "", 99999, 0, "NONE"},
      {"another second", 0, "", 10007, 1, "NONE"},
      {"left to the import by the connector, the import's posting gone", 5, "", 10008, 0, "NONE"},
  };
  std::vector<Payment> book;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const QDateTime when = kT1.addSecs(qint64(i) * 10);
    TestDb::exec(
        "INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, callback_transid, "
        "callback_status) VALUES (?, ?, ?, ?, ?, ?)",
        {kVaA, when.date(), when.addSecs(c.secondLater), c.paid, QString::fromLatin1(c.transid), c.status});
    book.push_back(pay(kVaA, QStringLiteral("AHMAD"), when, double(10000 + i)));
  }
  const std::vector<Row> read = importRows(dir_, book);
  ASSERT_EQ(read.size(), cases.size());
  int postable = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(read[i].status, cases[i].expected);
    if (cases[i].expected == VaImport::kNone) ++postable;
  }
  EXPECT_EQ(VaImport::postableCount(read), postable);

  // A list read before the connector recorded anything: every row says NONE. The check made
  // again inside each payment's transaction refuses the connector's ones, as the connector's.
  std::vector<Row> stale = read;
  for (Row& r : stale) r.status = VaImport::kNone;
  const int before = count("SELECT COUNT(*) FROM data_tabungan_trans");
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), stale, settings());
  EXPECT_EQ(r.done, postable);
  EXPECT_EQ(r.connector, int(cases.size()) - postable);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_EQ(int(r.refusals.size()), int(cases.size()) - postable);
  for (const VaImport::RunResult::Refusal& f : r.refusals) {
    SCOPED_TRACE(cases[size_t(f.row)].what);
    EXPECT_EQ(cases[size_t(f.row)].expected, QStringLiteral("CALLBACK"));
    EXPECT_EQ(f.reason, VaImport::kMilikKonektorText);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), before + 3 * postable);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), postable);
  expectBalancesMatchLegs();
}

// The connector's stand-in records a payment and posts it a moment later; the import run in
// between leaves it to the connector: one credit in the end.
TEST_F(VaTest, APaymentTheConnectorHoldsUnpostedIsLeftToIt) {
  ConnectorStandIn bank(QStringLiteral("delay 1500\npay ") + kVaA + QStringLiteral(" 90000 TRX9 AHMAD\n"));
  ASSERT_TRUE(
      VaConn::waitFor([] { return count("SELECT COUNT(*) FROM va_callback WHERE callback_trxid = 'TRX9'") == 1; }));
  const QDateTime when =
      TestDb::scalar("SELECT callback_time FROM va_callback WHERE callback_trxid = 'TRX9'").toDateTime();
  const bool pending = count(
                           "SELECT COUNT(*) FROM va_callback WHERE callback_trxid = 'TRX9' AND callback_status = 0 AND "
                           "callback_transid = ''") == 1;
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 90000)});
  EXPECT_EQ(rows[0].status, QStringLiteral("CALLBACK"));
  rows[0].status = VaImport::kNone;  // as a list read a moment earlier would say
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.connector, 1);
  ASSERT_TRUE(VaConn::waitFor([] {
    return count("SELECT COUNT(*) FROM va_callback WHERE callback_trxid = 'TRX9' AND callback_status = 1") == 1;
  }));
  bank.stop();
  EXPECT_TRUE(pending) << "the stand-in posted before the import looked: the pending state was not tried";
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)", {kA}),
            1);
  EXPECT_EQ(stored(kA), 90000);
  expectBalancesMatchLegs();
}

// From the other side: the history's re-post is refused for a payment the import posted, and
// allowed again once that posting is cancelled.
TEST_F(VaTest, ARepostOfAPaymentTheImportPostedIsRefused) {
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 80000)});
  ASSERT_EQ(rows[0].status, QStringLiteral("NONE"));
  VaImport::Settings s = settings();
  s.today = QDate::currentDate();
  ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, s).done, 1);
  // The connector recorded the same payment afterwards and could not post it; and another
  // payment of the same number.
  TestDb::exec(
      "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount, "
      "callback_transid, callback_status) VALUES (71, ?, CURDATE(), ?, 80000, '', 2), "
      "(72, ?, CURDATE(), ?, 70000, '', 2)",
      {kVaA, when, kVaA, when});
  VaHistoryService history(KoneksiUtama());
  const ServiceOutcome refused = history.repost(QStringLiteral("71"));
  EXPECT_EQ(refused.kind, ServiceOutcome::Refused);
  EXPECT_EQ(refused.message, VaHistoryService::kSudahImport);
  EXPECT_TRUE(history.repost(QStringLiteral("72")).ok());
  EXPECT_EQ(TestDb::scalar("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback").toString(),
            QStringLiteral("2,0"));
  // The import's posting cancelled: the connector may post it.
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), rows, s).done, 1);
  EXPECT_TRUE(history.repost(QStringLiteral("71")).ok());
  expectBalancesMatchLegs();
}

// Amount cells, numbers and texts alike: whole rupiah above zero within an amount column, else
// "TIDAK VALID", never posted and counted 0.
TEST_F(VaTest, AmountCellsMustBeWholeRupiahAboveZero) {
  struct Case {
    const char* what;
    Cell amount;
    QString shown, status;
    qint64 posted;  // the deposit, 0 when not postable
  };
  const std::vector<Case> cases{
      {"a number", 2500000.0, "2.500.000", "NONE", 2500000},
      {"a number written with decimals", 1500.0, "1.500", "NONE", 1500},
      {"a number with a fraction", 12.5, "12,5", "TIDAK VALID", 0},
      {"zero", 0.0, "0", "TIDAK VALID", 0},
      {"above any amount", 1e20, "1E+20", "TIDAK VALID", 0},
      {"a tiny fraction", 0.0000001, "1E-07", "TIDAK VALID", 0},
      {"a negative number", -5000.0, "-5.000", "TIDAK VALID", 0},
      {"seventeen digits", 12345678901234568.0, "12.345.678.901.234.570", "TIDAK VALID", 0},
      {"a text", QStringLiteral("1.000.000"), "1.000.000", "NONE", 1000000},
      {"a text zero", QStringLiteral("0"), "0", "TIDAK VALID", 0},
      {"a text with a decimal comma", QStringLiteral("12,5"), "12,5", "TIDAK VALID", 0},
  };
  std::vector<Payment> book;
  for (size_t i = 0; i < cases.size(); ++i)
    book.push_back({kVaA, QStringLiteral("AHMAD"), kT1.addSecs(qint64(i)), cases[i].amount});
  std::vector<Row> rows = importRows(dir_, book);
  ASSERT_EQ(rows.size(), cases.size());
  qint64 total = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(rows[i].amountText, cases[i].shown);
    EXPECT_EQ(rows[i].status, cases[i].status);
    total += cases[i].posted;
  }
  EXPECT_EQ(VaImport::totals(rows).amount, Money::fromRupiah(total));
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
  EXPECT_EQ(r.done, 3);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? AND trans_kode = '13'",
                    {VaImport::regIdOf(rows[i].paymentDate)}),
              cases[i].posted > 0 ? 1 : 0);
  }
  // No fee without its deposit.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '14'"), 3);
  EXPECT_EQ(stored(kA), total - 3 * 2500);
  expectBalancesMatchLegs();
  // "Insert " again: nothing left to post, and it says so with what stands of each row.
  const VaImport::RunResult again = VaImport::post(KoneksiUtama(), rows, settings());
  EXPECT_TRUE(again.nothingToDo());
  EXPECT_EQ(VaImport::postMessage(again),
            VaImport::kTidakAdaYangDiposting +
                QStringLiteral("\n3 pembayaran sudah terposting sebelumnya.\n8 baris TIDAK VALID: nomor VA, tanggal "
                               "bayar, jumlah atau nomor registrasi santri tidak dapat dipakai."));
}

// "Batal " voids a payment's placement row with its legs, in the same transaction; another
// payment's stays.
TEST_F(VaTest, ACancelledPaymentTakesItsPlacementWithIt) {
  std::vector<Row> both =
      importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 60000), pay(kVaB, QStringLiteral("BUDI"), kT1, 40000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), both, settings()).done, 2);
  expectPlacementsMatchDeposits();
  std::vector<Row> one = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 60000)});
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), one, settings()).done, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = 'VA1320260312002' AND trans_status = 9"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = 'VA1320260312005' AND trans_status = 0"), 1);
  EXPECT_EQ(TestDb::scalar("SELECT CAST(SUM(trans_debet) AS SIGNED) FROM data_aba_trans WHERE trans_status IN (0, 1)")
                .toLongLong(),
            40000);
  expectPlacementsMatchDeposits();
  expectBalancesMatchLegs();
  // Posted again, it is placed again; a cancellation that is refused leaves the placement.
  ASSERT_EQ(VaImport::post(KoneksiUtama(), one, settings()).done, 1);
  expectPlacementsMatchDeposits();
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_keluar, trans_status) VALUES ('0102202603120001', CURDATE(), '02', '01', ?, 50000, 1)",
      {kA});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  EXPECT_EQ(VaImport::cancel(KoneksiUtama(), one, settings()).failed, 1);
  expectPlacementsMatchDeposits();
  expectBalancesMatchLegs();
}

// A payment's legs cancelled one by one in the transaction browser: the deposit takes the
// payment's placement row with it, in the same transaction; the fee pair alone leaves it, as
// the deposit still stands; another payment's placement stays.
TEST_F(VaTest, TheBrowserCancellingADepositVoidsItsPlacement) {
  struct Case {
    const char* name;
    std::vector<int> legs;      // cancelled in this order: 0 deposit, 1 fee debit, 2 fee credit
    std::vector<int> placed;    // the placement's status after each
  } cases[] = {
      {"the deposit", {0}, {9}},
      {"the fee debit, then the deposit", {1, 0}, {0, 9}},
      {"the fee credit, then the deposit", {2, 0}, {0, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_id LIKE 'VA%'");
    TestDb::exec("DELETE FROM data_aba_trans");
    // Ahmad has money of his own, so the deposit may go while its fee stands.
    TestDb::exec(
        "REPLACE INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_jumlah_masuk, trans_status) VALUES ('0101202603010001', '2026-03-01', '01', '01', ?, 100000, 1)",
        {kA});
    for (const QString& a : {kA, kB, kHolding}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {a});
    std::vector<Row> rows = importRows(
        dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 60000), pay(kVaB, QStringLiteral("BUDI"), kT1, 40000)});
    ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 2);
    TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id LIKE 'VA%'");
    const QString deposit = TestDb::scalar("SELECT trans_id FROM data_tabungan_trans WHERE trans_id LIKE 'VA%' "
                                           "AND trans_kode = '13' AND trans_rekening = ?",
                                           {kA})
                                .toString();
    const QString prefix = deposit.left(12);
    const int n = deposit.mid(12).toInt();
    auto key = [&](int step) { return prefix + QString::number(n + step).rightJustified(3, QLatin1Char('0')); };
    const QString other = TestDb::scalar("SELECT trans_id FROM data_aba_trans WHERE trans_id <> ?", {key(1)}).toString();
    ASSERT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_id = ? AND trans_debet = 60000", {key(1)}), 1);
    for (size_t i = 0; i < c.legs.size(); ++i) {
      MessageScript msgs;
      frmTabTransBrowseVA w;
      w.Preview();
      const int row = w.ListView1->findRow(1, key(c.legs[i]));
      ASSERT_GE(row, 0);
      w.ListView1->setCurrentRow(row);
      w.Batal();
      EXPECT_EQ(msgs.last(), QStringLiteral("Data telah dihapus"));
      EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_aba_trans WHERE trans_id = ?", {key(1)}).toInt(),
                c.placed[i]);
      EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_aba_trans WHERE trans_id = ?", {other}).toInt(), 0);
      expectPlacementsMatchDeposits();
      expectBalancesMatchLegs();
    }
  }
}

// Placements of payments cancelled before a cancelled deposit took its placement along: a load
// of the schema voids each placement whose deposit is cancelled, and a second load changes
// nothing.
TEST_F(VaTest, ALoadOfTheSchemaVoidsThePlacementsOfCancelledDeposits) {
  struct Case {
    const char* name;
    const char* deposit;  // sequence of the deposit; the placement and fee debit take the next
    int depositStatus, feeStatus;
    const char* reff;     // the placement's receipt key ("" for the deposit's own)
    int placed, after;    // the placement's status before and after the load
  } cases[] = {
      {"all legs cancelled", "001", 9, 9, "", 0, 9},
      {"the deposit cancelled, its fee standing", "004", 9, 1, "", 0, 9},
      {"the fee cancelled, the deposit standing", "007", 1, 9, "", 0, 0},
      {"nothing cancelled", "010", 0, 0, "", 1, 1},
      {"the placement of another receipt key", "013", 9, 9, "20260312101112", 0, 0},
      {"a placement numbered one wider", "999", 9, 9, "", 0, 9},
      {"a placement voided already", "1002", 9, 9, "", 9, 9},
  };
  const QString prefix = QStringLiteral("VA1320260312");
  auto next = [&](const char* seq) {
    const QString n = QString::number(QString::fromLatin1(seq).toInt() + 1);
    return prefix + n.rightJustified(3, QLatin1Char('0'));
  };
  for (const Case& c : cases) {
    const QString reg = QStringLiteral("R") + QString::fromLatin1(c.deposit);
    TestDb::exec("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
                 "trans_jumlah_masuk, trans_jumlah_keluar, trans_kuitansi, trans_status) VALUES "
                 "(?, '2026-03-12', '13', '01', ?, 60000, 0, ?, ?), (?, '2026-03-12', '14', '01', ?, 0, 2500, ?, ?)",
                 {prefix + QString::fromLatin1(c.deposit), kA, reg, c.depositStatus, next(c.deposit), kA, reg,
                  c.feeStatus});
    TestDb::exec("INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
                 "trans_reff, trans_debet, trans_status) VALUES (?, '2026-03-12', '52', '01', ?, ?, 60000, ?)",
                 {next(c.deposit), VaImport::kRekeningAba, *c.reff ? QString::fromLatin1(c.reff) : reg, c.placed});
  }
  const QString schema = QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/schema/24_va_import.sql"));
  auto statusOf = [&](const Case& c) {
    return TestDb::scalar("SELECT trans_status FROM data_aba_trans WHERE trans_id = ?", {next(c.deposit)}).toInt();
  };
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    TestDb::runSqlFile(schema);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(statusOf(c), c.after);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), int(std::size(cases)));
  }
}

// A customer name longer than a description holds: the payment is posted, each description cut
// to its column, the list keeping the name whole.
TEST_F(VaTest, ALongCustomerNameIsCutOnlyInTheDescriptions) {
  const QString name = QStringLiteral("NAMA PANJANG ") + QString(600, QLatin1Char('X'));
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, name, kT1, 50000)});
  EXPECT_EQ(rows[0].customer, name);
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
  ASSERT_EQ(r.done, 1) << r.firstError.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE CHAR_LENGTH(trans_uraian) = 500 "
                  "AND trans_uraian LIKE CONCAT('%', ?, '% NAMA PANJANG XX%')",
                  {kVaA}),
            3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans WHERE CHAR_LENGTH(trans_uraian) = 255 "
                  "AND trans_uraian LIKE 'Penempatan ke ABA VA dari %'"),
            1);
  EXPECT_EQ(rows[0].status, QStringLiteral("SIMPAN"));
  EXPECT_EQ(stored(kA), 50000 - 2500);
  expectBalancesMatchLegs();
}

// A workbook whose columns are elsewhere is not listed: the window says that no column was
// recognised and keeps its list. A sheet of the header row alone is still an empty list.
TEST_F(VaTest, AWorkbookOfAnotherLayoutIsNotListed) {
  const auto& x = xlsxLib();
  ASSERT_TRUE(x.loaded);
  auto write = [&](const QString& path, bool withRows) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    lxw_workbook* book = x.workbook_new_opt(file.constData(), &options);
    lxw_worksheet* s = x.workbook_add_worksheet(book, "Sheet1");
    const char* headers[] = {"Nama", "Kelas", "Alamat", "Telepon", "Tanggal"};
    for (int c = 0; c < 5; ++c) x.worksheet_write_string(s, 0, lxw_col_t(c), headers[c], nullptr);
    for (int r = 1; withRows && r <= 3; ++r) {
      x.worksheet_write_string(s, lxw_row_t(r), 0, "SANTRI", nullptr);
      x.worksheet_write_string(s, lxw_row_t(r), 1, "7A", nullptr);
      x.worksheet_write_string(s, lxw_row_t(r), 2, "Jl. Satu", nullptr);
      x.worksheet_write_number(s, lxw_row_t(r), 3, 81234567, nullptr);
      x.worksheet_write_number(s, lxw_row_t(r), 7, 5000, nullptr);
    }
    ASSERT_EQ(x.workbook_close(book), LXW_NO_ERROR);
  };
  importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000)});
  const QStringList written = QDir(dir_.path()).entryList({QStringLiteral("bayar*.xlsx")});
  ASSERT_EQ(written.size(), 1);
  MessageScript msgs;
  frmTabImportVA w;
  ASSERT_TRUE(w.readFile(dir_.filePath(written.first())));
  ASSERT_EQ(w.ListView1->rowCount(), 1);
  const QString other = dir_.filePath(QStringLiteral("santri.xlsx"));
  write(other, true);
  EXPECT_FALSE(w.readFile(other));
  EXPECT_EQ(msgs.last(), VaImport::kTidakDikenali);
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(w.ListView1->rowCount(), 1);
  const QString header = dir_.filePath(QStringLiteral("kosong.xlsx"));
  write(header, false);
  msgs.clear();
  EXPECT_TRUE(w.readFile(header));
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(w.ListView1->rowCount(), 0);
  EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0"));
}

// "Insert " and "Batal " show "n dari N" on the window's bar while they run, keep the window
// drawn, and end with how many payments were posted (or cancelled) and refused.
TEST_F(VaTest, ARunShowsItsProgressAndEndsWithItsCounts) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2500");
  std::vector<Row> rows =
      importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 100000), pay(kVaB, QStringLiteral("BUDI"), kT1, 50000),
                        pay(kVaD, QStringLiteral("DEWI"), kT1, 20000)});
  std::vector<std::pair<int, int>> steps;
  VaImport::Settings one = settings();
  one.chunk = 1;  // a step a payment
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, one, {}, [&](int done, int total) {
    steps.emplace_back(done, total);
    return true;
  });
  EXPECT_EQ(r.done, 3);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), rows, settings()).done, 3);

  const QStringList written = QDir(dir_.path()).entryList({QStringLiteral("bayar*.xlsx")});
  ASSERT_EQ(written.size(), 1);
  MessageScript msgs;
  frmTabImportVA w;
  w.show();
  ASSERT_TRUE(w.readFile(dir_.filePath(written.first())));
  // Another window posted Budi's payment meanwhile: refused under the lock.
  std::vector<Row> other = importRows(dir_, {pay(kVaB, QStringLiteral("BUDI"), kT1, 50000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), other, settings()).done, 1);
  QString shown;
  bool visible = false;
  QTimer::singleShot(0, &w, [&] {
    shown = w.pb1->text();
    visible = w.pb1->isVisible();
  });
  w.Insert();
  EXPECT_TRUE(visible);
  EXPECT_TRUE(shown.endsWith(QStringLiteral(" dari 3"))) << shown.toStdString();
  EXPECT_FALSE(w.pb1->isVisible());
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi selesai: 2 pembayaran terposting, 0 ditolak.\n"
                                        "1 pembayaran sudah terposting sebelumnya."));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  msgs.clear();
  w.Batal();
  EXPECT_EQ(msgs.last(), QStringLiteral("Proses pembatalan transaksi VA selesai\n3 pembayaran dibatalkan."));
  msgs.clear();
  // Nothing to post: said so with the counts, not "Transaksi sukses!".
  w.Insert();
  w.Insert();
  EXPECT_EQ(msgs.last(),
            VaImport::kTidakAdaYangDiposting + QStringLiteral("\n3 pembayaran sudah terposting sebelumnya."));
  expectBalancesMatchLegs();
}

namespace {

// `n` payments of the three students with a registration number, a second apart.
std::vector<Payment> manyPayments(int n) {
  const QString va[] = {kVaA, kVaB, kVaD};
  std::vector<Payment> book;
  for (int i = 0; i < n; ++i)
    book.push_back(pay(va[i % 3], QStringLiteral("SANTRI"), kT1.addSecs(i), double(10000 + i)));
  return book;
}

// Every payment of the list posted exactly once, each fee debit and placement on the number
// after its deposit and each fee credit on the one after that, the keys of the day without a gap.
void expectEachPostedOnce(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.paymentDate.toStdString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13' AND trans_kuitansi = ? "
                    "AND trans_rekening = ? AND trans_jumlah_masuk = ? AND trans_status = 0",
                    {r.regId, r.rekening, r.amount.toDecimalText()}),
              1);
  }
  const int n = int(rows.size());
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'VA1320260312%'"), 3 * n);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), n);
  EXPECT_EQ(TestDb::scalar("SELECT MAX(CAST(SUBSTRING(trans_id, 13) AS UNSIGNED)) FROM data_tabungan_trans "
                           "WHERE trans_id LIKE 'VA1320260312%'")
                .toInt(),
            3 * n);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans d "
                  "JOIN data_tabungan_trans f ON f.trans_id = CONCAT('VA1320260312', "
                  "LPAD(CAST(SUBSTRING(d.trans_id, 13) AS UNSIGNED) + 1, GREATEST(3, LENGTH(CAST(SUBSTRING(d.trans_id, "
                  "13) AS UNSIGNED) + 1)), '0')) AND f.trans_kode = '14' "
                  "AND f.trans_rekening = d.trans_rekening AND f.trans_kuitansi = d.trans_kuitansi "
                  "JOIN data_tabungan_trans c ON c.trans_id = CONCAT('VA1320260312', "
                  "LPAD(CAST(SUBSTRING(d.trans_id, 13) AS UNSIGNED) + 2, GREATEST(3, LENGTH(CAST(SUBSTRING(d.trans_id, "
                  "13) AS UNSIGNED) + 2)), '0')) AND c.trans_kode = '15' "
                  "AND c.trans_rekening = ? AND c.trans_kuitansi = d.trans_kuitansi "
                  "JOIN data_aba_trans a ON a.trans_id = f.trans_id AND a.trans_debet = d.trans_jumlah_masuk "
                  "AND a.trans_reff = d.trans_kuitansi "
                  "WHERE d.trans_kode = '13' AND d.trans_id LIKE 'VA1320260312%'",
                  {kHolding}),
            n);
  expectPlacementsMatchDeposits();
  expectBalancesMatchLegs();
}

}  // namespace

// 501 payments: a chunk of 500 and one more, the keys running on across the chunks (and from
// three digits to four) as one payment after the other would draw them.
TEST_F(VaTest, FiveHundredAndOnePaymentsPostAcrossTheChunkBoundary) {
  std::vector<Row> rows = importRows(dir_, manyPayments(501));
  ASSERT_EQ(VaImport::postableCount(rows), 501);
  std::vector<std::pair<int, int>> steps;
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings(), {}, [&](int done, int total) {
    steps.emplace_back(done, total);
    return true;
  });
  EXPECT_EQ(r.done, 501);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 501}, {500, 501}, {501, 501}}));
  EXPECT_EQ(rows[499].transId, QStringLiteral("VA13202603121498"));
  EXPECT_EQ(rows[500].transId, QStringLiteral("VA13202603121501"));
  for (const Row& x : rows) ASSERT_EQ(x.status, QStringLiteral("SIMPAN"));
  expectEachPostedOnce(rows);
}

// The run stops between two chunks (its connection killed, the program gone); a second run
// from the same list, read before the first, posts only the rest.
TEST_F(VaTest, ARunCutOffBetweenChunksPostsNothingTwiceWhenRunAgain) {
  const std::vector<Row> read = importRows(dir_, manyPayments(7));
  VaImport::Settings s = settings();
  s.chunk = 3;
  std::vector<Row> first = read;
  const VaImport::RunResult cut = VaImport::post(KoneksiUtama(), first, s, {}, [](int done, int) {
    if (done < 3) return true;
    TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(KoneksiUtama().serverConnectionId()));
    return false;
  });
  EXPECT_EQ(cut.done, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 9);
  expectBalancesMatchLegs();
  std::vector<Row> again = read;
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), again, s);
  EXPECT_EQ(r.done, 4);
  EXPECT_EQ(r.skipped, 3);
  ASSERT_EQ(r.refusals.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(r.refusals[size_t(k)].row, k);
    EXPECT_EQ(r.refusals[size_t(k)].reason, VaImport::kSudahTerpostingText);
  }
  expectEachPostedOnce(again);
  // And once more: nothing.
  std::vector<Row> third = read;
  EXPECT_EQ(VaImport::post(KoneksiUtama(), third, s).done, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 21);
}

// One payment of a chunk whose rows the server refuses: the chunk goes whole, its payments are
// then posted one by one and only the faulty one is refused, with its reason.
TEST_F(VaTest, AChunkThatFailsIsPostedPaymentByPayment) {
  std::vector<Row> rows = importRows(dir_, manyPayments(5));
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings(), [&](const Row& row) -> ServiceOutcome {
    if (row.regId == rows[2].regId) return ServiceOutcome::serverError(QStringLiteral("baris ditolak server"));
    return {};
  });
  EXPECT_EQ(r.done, 4);
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].row, 2);
  EXPECT_EQ(r.refusals[0].reason, QStringLiteral("baris ditolak server"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?", {rows[2].regId}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_aba_trans"), 4);
  expectPlacementsMatchDeposits();
  expectBalancesMatchLegs();
}

// Two windows post one workbook at the same moment, by chunks: each payment is posted once, by
// whichever locked its accounts first; the other finds it posted.
TEST_F(VaTest, TwoWindowsPostingOneWorkbookPostEachPaymentOnce) {
  const std::vector<Row> read = importRows(dir_, manyPayments(7));
  VaImport::Settings s = settings();
  s.chunk = 3;
  std::atomic<int> done{0}, skipped{0};
  const ClerksNumbers r = twoClerksSaving(1, [&](DbConnection& conn, const Session&, QString* number) {
    std::vector<Row> rows = read;
    const VaImport::RunResult run = VaImport::post(conn, rows, s);
    done += run.done;
    skipped += run.skipped;
    *number = QString::number(quintptr(&conn));
    return run.failed == 0 ? ServiceOutcome() : ServiceOutcome::serverError(run.firstError);
  });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(done.load(), 7);
  EXPECT_EQ(skipped.load(), 7);
  std::vector<Row> rows = read;
  ASSERT_TRUE(VaImport::checkStatus(KoneksiUtama(), rows).ok());
  expectEachPostedOnce(rows);
}
