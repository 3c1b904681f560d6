// The bank connector and the workbook import on the same payments: whichever posts first, the
// other leaves the payment (the connector's report of a payment the import posted gets status 5
// and the history says so), also when both run at once; the program's login asks no re-post the
// history would refuse; the connector's login reaches the savings tables only through the
// server's posting; the import's end text counts the connector's payments and the rows whose
// number no account carries.
#include <QDir>

#include "VaConnFixture.h"
#include "VaFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/frmTabImportVA.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

constexpr int kSignal = 1644;
constexpr int kTableAccessDenied = 1142;
constexpr int kRoutineAccessDenied = 1370;

int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

VaImport::Settings today() {
  VaImport::Settings s = settings();
  s.today = QDate::currentDate();
  return s;
}

// The bank reports a payment: a va_callback row asking its posting, as the connector writes it.
void report(qint64 id, const QString& va, const QDateTime& when, qint64 amount, int status = 0,
            const QDate& tanggal = QDate::currentDate()) {
  TestDb::exec(
      "INSERT INTO va_callback (callback_id, callback_va, callback_nama, callback_tanggal, callback_time, "
      "callback_trxid, callback_ammount, callback_transid, callback_status) "
      "VALUES (?, ?, 'SANTRI', ?, ?, ?, ?, '', ?)",
      {id, va, tanggal, when, QStringLiteral("TRX%1").arg(id), amount, status});
}

QString callbackStatuses() {
  return TestDb::scalar("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback").toString();
}

// Every reported payment paid exactly once: by the import's deposit or by the connector's leg.
void expectEachReportPaidOnce() {
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback c WHERE (SELECT COUNT(*) FROM data_tabungan_trans t "
                  "WHERE t.trans_kode = '13' AND t.trans_status IN (0, 1) AND ((t.trans_id LIKE 'VA%' "
                  "AND t.trans_kuitansi = DATE_FORMAT(c.callback_time, '%Y%m%d%H%i%s') "
                  "AND t.trans_jumlah_masuk = c.callback_ammount AND LOCATE(c.callback_va, t.trans_uraian) > 0) "
                  "OR (c.callback_transid <> '' AND t.trans_id = c.callback_transid))) <> 1"),
            0);
  expectBalancesMatchLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

}  // namespace

// Ahmad's payment is imported before the bank reports it; Budi's is reported (and posted by the
// connector) before a list read earlier is posted. Each is paid once: the connector leaves
// Ahmad's to the import with status 5, which the history shows; the import leaves Budi's to the
// connector and counts it as the connector's.
TEST_F(VaTest, ThePaymentIsPaidOnceWhicheverSidePostsFirst) {
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  const std::vector<Row> read = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 80000), pay(kVaB, QStringLiteral("BUDI"), when, 90000)});
  std::vector<Row> ahmad = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 80000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), ahmad, today()).done, 1);

  report(1, kVaA, when, 80000);
  report(2, kVaB, when, 90000);
  {
    ConnectorStandIn bank(QString{});
    ASSERT_TRUE(
        VaConn::waitFor([] { return count("SELECT COUNT(*) FROM va_callback WHERE callback_status = 0") == 0; }));
  }
  EXPECT_EQ(callbackStatuses(), QStringLiteral("5,1"));
  EXPECT_EQ(TestDb::scalar("SELECT callback_transid FROM va_callback WHERE callback_id = 1").toString(), QString());
  EXPECT_EQ(stored(kA), 80000 - 2500);
  EXPECT_EQ(stored(kB), 90000);

  std::vector<Row> stale = read;
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), stale, today());
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.connector, 1);
  EXPECT_EQ(VaImport::postMessage(r), QStringLiteral("Transaksi selesai: 0 pembayaran terposting, 1 ditolak.\n"
                                                     "1 pembayaran sudah terposting sebelumnya.\n"
                                                     "1 pembayaran milik konektor bank (CALLBACK)."));
  EXPECT_EQ(stale[0].status, QStringLiteral("SIMPAN"));
  EXPECT_EQ(stale[1].status, VaImport::kCallback);
  expectEachReportPaidOnce();

  // The history shows what the connector did with each, in words where a number says too little.
  const auto listed = VaHistoryService(KoneksiUtama()).list(QDate::currentDate(), QDate::currentDate(), QString());
  ASSERT_TRUE(listed.ok()) << listed.error().toStdString();
  QStringList statuses;
  for (const VaCallbackRow& c : *listed) statuses << c.trxid + QLatin1Char(':') + c.status;
  EXPECT_EQ(statuses, QStringList({"TRX1:5 VIA IMPORT", "TRX2:1"}));

  // The import's posting cancelled, the payment is the import's to post again.
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), ahmad, today()).done, 1);
  EXPECT_EQ(ahmad[0].status, VaImport::kNone);
  ASSERT_EQ(VaImport::post(KoneksiUtama(), ahmad, today()).done, 1);
  expectEachReportPaidOnce();
}

// The import posts 500 payments in chunks of 50 while the bank reports them and the connector's
// stand-in posts what is reported: each chunk's payments are reported while the import holds
// their accounts (the connector waits, then leaves them to the import) together with the next
// chunk's (the connector posts those first, and the import leaves them). Each payment is paid
// once and every balance equals its legs.
TEST_F(VaTest, TheImportAndTheConnectorOnTheSamePaymentsAtOncePayEachOnce) {
  constexpr int kPayments = 500;
  constexpr int kChunk = 50;
  const QString va[] = {kVaA, kVaB, kVaD};
  const QDateTime first(QDate::currentDate(), QTime(8, 0, 0));
  std::vector<Payment> book;
  for (int i = 0; i < kPayments; ++i)
    book.push_back(pay(va[i % 3], QStringLiteral("SANTRI"), first.addSecs(i), double(10000 + i)));
  std::vector<Row> rows = importRows(dir_, book);
  ASSERT_EQ(VaImport::postableCount(rows), kPayments);
  QHash<QString, int> position;
  for (int i = 0; i < kPayments; ++i) position.insert(rows[size_t(i)].regId, i);

  ConnectorStandIn bank(QString{});
  ASSERT_TRUE(bank.running());
  int reportedUpTo = 0;  // payments reported so far, in list order
  auto reportUpTo = [&](int end) {
    for (; reportedUpTo < std::min(end, kPayments); ++reportedUpTo)
      report(reportedUpTo + 1, va[reportedUpTo % 3], first.addSecs(reportedUpTo), 10000 + reportedUpTo);
  };
  VaImport::Settings s = today();
  s.chunk = kChunk;
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, s, [&](const Row& row) -> ServiceOutcome {
    const int chunk = position.value(row.regId) / kChunk;
    reportUpTo((chunk + 2) * kChunk);
    return {};
  });
  EXPECT_EQ(reportedUpTo, kPayments);
  ASSERT_TRUE(VaConn::waitFor([] { return count("SELECT COUNT(*) FROM va_callback WHERE callback_status = 0") == 0; }));
  bank.stop();

  EXPECT_EQ(r.done, kPayments / 2);
  EXPECT_EQ(r.connector, kPayments / 2);
  EXPECT_EQ(r.skipped + r.failed, 0) << r.firstError.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback WHERE callback_status = 5"), kPayments / 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback WHERE callback_status = 1"), kPayments / 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13' AND trans_status IN (0, 1)"),
            kPayments);
  expectEachReportPaidOnce();
  EXPECT_EQ(VaImport::postMessage(r), QStringLiteral("Transaksi selesai: 250 pembayaran terposting, 250 ditolak.\n"
                                                     "250 pembayaran milik konektor bank (CALLBACK)."));
}

// The program's login sets a payment back to "post it" only where the history's "Re-Post" asks
// it: never while the import's deposit of that payment stands, nor for another day's payment.
TEST_F(VaTest, TheProgramsLoginAsksNoRepostTheHistoryRefuses) {
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  std::vector<Row> posted = importRows(
      dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 80000), pay(kVaB, QStringLiteral("BUDI"), when, 90000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), posted, today()).done, 2);
  struct Case {
    const char* what;
    qint64 id;
    const char* va;
    qint64 amount;
    int status;
    int daysAgo;
    bool allowed;
  } cases[] = {
      {"the import's payment, the connector found no account then", 71, "8808000001100001", 80000, 2, 0, false},
      {"the import's payment, left to it by the connector", 72, "0088000001100002", 90000, 5, 0, false},
      {"another payment of the number in that second", 73, "8808000001100001", 70000, 2, 0, true},
      {"another day's payment", 74, "8808000001100001", 60000, 2, 1, false},
  };
  for (const Case& c : cases)
    report(c.id, QString::fromLatin1(c.va), when.addDays(-c.daysAgo), c.amount, c.status,
           QDate::currentDate().addDays(-c.daysAgo));
  VaHistoryService history(KoneksiUtama());
  DbConnection& app = KoneksiUtama();
  auto check = [&](const Case& c, bool allowed) {
    SCOPED_TRACE(c.what);
    const QString before = callbackStatuses();
    EXPECT_EQ(history.repost(QString::number(c.id)).ok(), allowed);
    TestDb::exec("UPDATE va_callback SET callback_status = ? WHERE callback_id = ?", {c.status, c.id});
    EXPECT_EQ(app.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = ?"), {c.id}),
              allowed);
    if (!allowed) {
      EXPECT_EQ(app.lastErrorNumber(), kSignal) << app.lastError().toStdString();
      EXPECT_EQ(callbackStatuses(), before);
    }
    TestDb::exec("UPDATE va_callback SET callback_status = ? WHERE callback_id = ?", {c.status, c.id});
  };
  for (const Case& c : cases) check(c, c.allowed);
  // The import's postings cancelled, its payments may be asked of the connector.
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), posted, today()).done, 2);
  check(cases[0], true);
  check(cases[1], true);
  expectBalancesMatchLegs();
}

// The connector's login posts only through VaCallbackPost, which runs in a transaction of its
// own; the program's login may not call it.
TEST_F(VaTest, TheConnectorsLoginReachesTheSavingsOnlyThroughItsPosting) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  report(1, kVaA, QDateTime(QDate::currentDate(), QTime(9, 30, 0)), 80000);
  struct Case {
    const char* what;
    DbConnection* conn;
    const char* sql;
    int error;
  } refused[] = {
      {"the connector writes a leg itself", &bank,
       "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk) "
       "VALUES ('VC1', CURDATE(), '13', '01.101.00001', 80000)",
       kTableAccessDenied},
      {"the connector moves a balance itself", &bank,
       "UPDATE data_tabungan_master SET tab_saldo_efektif = 80000 WHERE tab_rekening = '01.101.00001'",
       kTableAccessDenied},
      {"the connector marks a payment posted itself", &bank,
       "UPDATE va_callback SET callback_status = 1 WHERE callback_id = 1", kTableAccessDenied},
      {"the program's login posts a payment", &KoneksiUtama(), "CALL VaCallbackPost(1)", kRoutineAccessDenied},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.conn->Execute(QLatin1String(c.sql)));
    EXPECT_EQ(c.conn->lastErrorNumber(), c.error) << c.conn->lastError().toStdString();
  }
  {
    SCOPED_TRACE("inside a transaction of the caller's");
    ASSERT_TRUE(bank.Execute(QStringLiteral("START TRANSACTION")));
    EXPECT_FALSE(bank.Execute(QStringLiteral("CALL VaCallbackPost(1)")));
    EXPECT_EQ(bank.lastErrorNumber(), kSignal) << bank.lastError().toStdString();
    ASSERT_TRUE(bank.Execute(QStringLiteral("ROLLBACK")));
  }
  EXPECT_EQ(callbackStatuses(), QStringLiteral("0"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 0);
  ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(1)"))) << bank.lastError().toStdString();
  EXPECT_EQ(callbackStatuses(), QStringLiteral("1"));
  EXPECT_EQ(stored(kA), 80000);
  expectEachReportPaidOnce();
}

// "Insert " that did less than asked ends with a warning giving each count: the payment the
// connector reported after the list was read is the connector's, and the rows whose number no
// account carries are counted and named.
TEST_F(VaTest, TheImportsEndTextCountsTheConnectorsPaymentsAndTheUnknownNumbers) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2500");
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  const QString unknown1 = QStringLiteral("8808999999999991"), unknown2 = QStringLiteral("8808999999999992");
  importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 80000), pay(kVaB, QStringLiteral("BUDI"), when, 90000),
                    pay(unknown1, QStringLiteral("X"), when, 10000), pay(unknown2, QStringLiteral("Y"), when, 20000),
                    pay(unknown1, QStringLiteral("X"), when.addSecs(1), 30000)});
  MessageScript msgs;
  frmTabImportVA w;
  ASSERT_TRUE(w.readFile(dir_.filePath(QStringLiteral("bayar1.xlsx"))));
  ASSERT_EQ(w.ListView1->cell(1, 16), VaImport::kNone);
  report(1, kVaB, when, 90000);
  const QString unknownLine =
      QStringLiteral("\n3 pembayaran dengan nomor VA yang tidak terdaftar pada rekening mana pun: ") + unknown1 +
      QStringLiteral(", ") + unknown2;
  w.Insert();
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi selesai: 1 pembayaran terposting, 4 ditolak.\n"
                                        "1 pembayaran milik konektor bank (CALLBACK).") +
                             unknownLine);
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(w.ListView1->cell(0, 16), QStringLiteral("SIMPAN"));
  EXPECT_EQ(w.ListView1->cell(1, 16), VaImport::kCallback);
  msgs.clear();
  w.Insert();
  EXPECT_EQ(msgs.texts(), QStringList{VaImport::kTidakAdaYangDiposting +
                                      QStringLiteral("\n1 pembayaran sudah terposting sebelumnya.\n"
                                                     "1 pembayaran milik konektor bank (CALLBACK).") +
                                      unknownLine});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  expectBalancesMatchLegs();
}
