// The virtual-account roads when the answer to a commit is lost: the program reaches the test
// server over the office network (conn.dat 1) through a proxy that breaks it at the answer of the
// commit, with the network back within the action's bound, down for longer than the bound, or
// gone silent. A payment, a withdrawal request or a request row is counted as what it is (posted,
// not saved, or not known yet, never failed while it stands), and a second press or a run again
// never posts it twice.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>

#include "../transactions/LedgerCheck.h"
#include "VaFixture.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "support/ProgramThroughProxy.h"
#include "virtual_accounts/VaEditorService.h"
#include "virtual_accounts/VaKolektifService.h"
#include "virtual_accounts/VaTarikService.h"
#include "virtual_accounts/frmTabImportVA.h"

using namespace VaFixture;

namespace {

int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

// The lock wait the program is set to here (the statements' own bound is this and 10 s), and the
// bound armed around an action whose answer is cut: its look-up after a lost answer ends within it.
constexpr int kLockWait = 1;
constexpr int kBoundMs = ProgramThroughProxy::kBoundMs;

// How the network breaks at the commit's answer, under which bound (0: the statements' own), and
// whether the outcome is then not known.
struct Cut {
  const char* what;
  CutProxy::Mode mode;
  int downMs;
  int boundMs;
  bool notKnown;
};
// Back within the look-up's bound; down past the look; silent until the commit's bound cut it (the
// press's bound less the look-up's share), and back within the look-up after that.
const Cut kBackSoon{"dropped, back in 2 s", CutProxy::Drop, 2000, 0, false};
const Cut kDownLong{"dropped, down past the look", CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs(),
                    kBoundMs, true};
const Cut kSilent{"silent, back after the commit's bound", CutProxy::Silent,
                  int(kBoundMs - lookShareOf(kBoundMs)) + 1000, kBoundMs, false};

// Runs the action under the cut's bound.
template <class F>
auto underBound(const Cut& cut, F action) {
  std::optional<StatementBound> bound;
  if (cut.boundMs) bound.emplace(cut.boundMs);
  return action();
}

// The plain COMMIT that ends a transaction (not a session's set-up naming READ-COMMITTED).
const auto kCommit = [](const QByteArray& sql) { return sql.trimmed() == "COMMIT"; };

class VaLostAnswerTest : public VaTest {
protected:
  void SetUp() override {
    VaTest::SetUp();
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
    // The program's settings: the office server (network 1) is the proxy, and a short lock wait.
    ProgramThroughProxy::pointAt(*proxy_, kLockWait);
    session().xVaPenampungan = kHolding;
    session().xVaBiayaAdmin = QStringLiteral("2500");
  }
  void TearDown() override {
    KoneksiUtama().Close(QDeadlineTimer(500));
    proxy_.reset();
    VaTest::TearDown();
  }
  // Waits until the network is back (a generous bound: "does not hang").
  void waitNetworkBack() {
    QElapsedTimer t;
    t.start();
    while (proxy_->down() && t.elapsed() < 60000) QThread::msleep(100);
    ASSERT_FALSE(proxy_->down());
  }
  std::unique_ptr<CutProxy> proxy_;
};

// The import's legs, placements and entries' keys as the server has them.
int vaLegs() { return count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'VA%' AND trans_status IN (0, 1)"); }
int vaDeposits() {
  return count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'VA%' AND trans_kode = '13' "
               "AND trans_status IN (0, 1)");
}
int placements() { return count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_status IN (0, 1)"); }

// Four payments, two a chunk.
std::vector<Payment> fourPayments() {
  const QDateTime t(QDate(2026, 3, 12), QTime(9, 0, 0));
  return {pay(kVaA, QStringLiteral("AHMAD"), t, 50000), pay(kVaB, QStringLiteral("BUDI"), t.addSecs(1), 60000),
          pay(kVaA, QStringLiteral("AHMAD"), t.addSecs(2), 70000), pay(kVaB, QStringLiteral("BUDI"), t.addSecs(3), 80000)};
}

}  // namespace

// The run's second chunk loses its commit's answer. Back soon or after a silence within the
// look-up: the chunk stands and counts as posted. Down longer than the bound: its two payments are
// not known yet (never failed) and the end text says how many and where to see them. In every
// case the network back, a run again of the same workbook posts nothing twice.
TEST_F(VaLostAnswerTest, AnImportChunkWhoseCommitAnswerIsLostCountsWhatStands) {
  const std::vector<Payment> book = fourPayments();
  for (const Cut& cut : {kBackSoon, kDownLong, kSilent}) {
    SCOPED_TRACE(cut.what);
    TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_id LIKE 'VA%'");
    TestDb::exec("DELETE FROM data_aba_trans");
    TestDb::exec("DELETE FROM set_entri");
    for (const QString& a : {kA, kB, kHolding}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {a});
    std::vector<VaImport::Row> rows = importRows(dir_, book);
    ASSERT_EQ(VaImport::postableCount(rows), 4);
    VaImport::Settings s = settings();
    s.chunk = 2;
    int written = 0;
    // Armed inside the second chunk's transaction: the network breaks at the answer of its COMMIT.
    const auto armSecond = [&](const VaImport::Row&) -> ServiceOutcome {
      if (++written == 3) proxy_->armAt(kCommit, cut.mode, cut.downMs);
      return {};
    };
    PostingEntry entry(QStringLiteral("va-import"), VaImport::entryWhere());
    const VaImport::RunResult r =
        underBound(cut, [&] { return VaImport::post(KoneksiUtama(), rows, s, armSecond, {}, &entry); });
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.message.toStdString();
    // Both chunks stand whatever the clerk was told.
    EXPECT_EQ(vaDeposits(), 4);
    EXPECT_EQ(vaLegs(), 12);
    EXPECT_EQ(placements(), 4);
    EXPECT_EQ(r.failed, 0) << r.firstError.toStdString();
    if (cut.notKnown) {
      EXPECT_EQ(r.done, 2);
      EXPECT_EQ(r.notKnown, 2);
      EXPECT_FALSE(r.complete());
      EXPECT_TRUE(entry.pending());
      const QString text = VaImport::postMessage(r);
      EXPECT_TRUE(text.startsWith(QStringLiteral("Transaksi selesai: 2 pembayaran terposting, 0 ditolak.")))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("2 pembayaran belum diketahui hasilnya")) &&
                  text.contains(VaImport::entryWhere()))
          << text.toStdString();
    } else {
      EXPECT_EQ(r.done, 4);
      EXPECT_EQ(r.notKnown, 0);
      EXPECT_TRUE(r.complete());
      EXPECT_EQ(VaImport::postMessage(r), QStringLiteral("Transaksi sukses!\n4 pembayaran terposting."));
      EXPECT_FALSE(entry.pending());
    }
    waitNetworkBack();
    // The same workbook again: every payment is found posted, nothing is posted twice.
    std::vector<VaImport::Row> again = importRows(dir_, book);
    EXPECT_EQ(VaImport::postableCount(again), 0);
    for (VaImport::Row& row : again) row.status = VaImport::kNone;  // a list read before the run
    const VaImport::RunResult r2 = VaImport::post(KoneksiUtama(), again, s, {}, {}, &entry);
    EXPECT_EQ(r2.done, 0);
    EXPECT_EQ(r2.skipped, 4);
    EXPECT_EQ(r2.failed + r2.notKnown, 0);
    EXPECT_EQ(vaDeposits(), 4);
    EXPECT_EQ(vaLegs(), 12);
    EXPECT_EQ(placements(), 4);
    expectBalancesMatchLegs();
    LedgerCheck::expectStoredBalancesAsRecomputed();
  }
}

// The cancellation of listed payments, one transaction each: the first one's commit answer lost
// for longer than the bound is not known yet (it stands), the run stops there and the rest are
// counted not tried; the network back, a cancellation again cancels the rest and nothing twice.
TEST_F(VaLostAnswerTest, ACancellationWhoseAnswerIsLostIsNotKnownAndNeverCancelledTwice) {
  const std::vector<Payment> book = fourPayments();
  std::vector<VaImport::Row> rows = importRows(dir_, book);
  const VaImport::RunResult posted = VaImport::post(KoneksiUtama(), rows, settings());
  ASSERT_EQ(posted.done, 4);
  PostingEntry entry(QStringLiteral("va-import"), VaImport::entryWhere());
  proxy_->armAt(kCommit, CutProxy::Drop, kDownLong.downMs);
  const VaImport::RunResult r =
      underBound(kDownLong, [&] { return VaImport::cancel(KoneksiUtama(), rows, settings(), {}, &entry); });
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.notKnown, 1);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.notProcessed, 3);  // not tried: neither failed nor refused
  EXPECT_TRUE(entry.pending());
  const QString text = VaImport::cancelMessage(r);
  EXPECT_TRUE(text.contains(QStringLiteral("1 pembayaran belum diketahui hasilnya")) &&
              text.contains(VaImport::entryWhere()) &&
              text.contains(notProcessedText(3, QStringLiteral("pembayaran"))))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("ditolak"))) << text.toStdString();
  EXPECT_EQ(vaDeposits(), 3);  // the first cancellation stands
  EXPECT_EQ(placements(), 3);
  waitNetworkBack();
  std::vector<VaImport::Row> again = importRows(dir_, book);
  const VaImport::RunResult r2 = VaImport::cancel(KoneksiUtama(), again, settings(), {}, &entry);
  EXPECT_EQ(r2.done, 3);
  EXPECT_EQ(r2.skipped, 1);
  EXPECT_EQ(r2.failed + r2.notKnown, 0);
  EXPECT_FALSE(entry.pending());
  EXPECT_EQ(vaDeposits(), 0);
  EXPECT_EQ(placements(), 0);
  expectBalancesMatchLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// Through the import window, by keys: the workbook read, "Insert " pressed with the space key and
// the question answered; the one chunk's commit answer lost for longer than the bound. The end
// text says the four payments are not known yet and where to see them; the network back, the
// file read again lists them posted and "Insert " posts nothing.
TEST_F(VaLostAnswerTest, TheImportWindowSaysWhatIsNotKnownAndPostsNothingTwice) {
  importRows(dir_, fourPayments());
  const QString path = dir_.filePath(QStringLiteral("bayar1.xlsx"));
  MessageScript msgs;
  frmTabImportVA w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.readFile(path));
  proxy_->armAt(kCommit, CutProxy::Drop, kDownLong.downMs);
  w.cmdInsert->setFocus();
  underBound(kDownLong, [&] { QTest::keyClick(w.cmdInsert, Qt::Key_Space); });
  ASSERT_EQ(msgs.count(), 2) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
  const QString end = msgs.last();
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_TRUE(end.startsWith(QStringLiteral("Transaksi selesai: 0 pembayaran terposting, 0 ditolak.")))
      << end.toStdString();
  EXPECT_TRUE(end.contains(QStringLiteral("4 pembayaran belum diketahui hasilnya")) &&
              end.contains(VaImport::entryWhere()))
      << end.toStdString();
  EXPECT_FALSE(end.contains(QStringLiteral("gagal"))) << end.toStdString();
  EXPECT_EQ(vaDeposits(), 4);
  waitNetworkBack();
  msgs.clear();
  ASSERT_TRUE(w.readFile(path));
  for (const VaImport::Row& r : w.rows()) EXPECT_EQ(r.status, VaImport::kSimpan);
  QTest::keyClick(w.cmdInsert, Qt::Key_Space);
  EXPECT_EQ(msgs.texts(), QStringList{VaImport::kTidakAdaYangDiposting +
                                      QStringLiteral("\n4 pembayaran sudah terposting sebelumnya.")});
  EXPECT_EQ(vaDeposits(), 4);
  EXPECT_EQ(vaLegs(), 12);
  expectBalancesMatchLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// A withdrawal request whose commit answer is lost: back soon or after a silence, the request
// stands and the clerk gets its id; down longer than the bound (asking for the last of the money),
// the clerk reads that it is not known yet and where to see it, and the second press of the same
// entry finds the request instead of asking for the money again or refusing it as too much.
TEST_F(VaLostAnswerTest, AWithdrawalRequestWhoseAnswerIsLostIsAskedOnce) {
  TestDb::exec("INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, "
               "callback_status) VALUES (?, CURDATE(), NOW(), 72000, 1)",
               {kVaA});
  int rows = 0;
  qint64 asked = 0;
  for (const Cut& cut : {kBackSoon, kSilent, kDownLong}) {
    SCOPED_TRACE(cut.what);
    VaTarikService svc(KoneksiUtama(), session());
    PostingEntry entry(QStringLiteral("va-tarik"), VaTarikService::entryWhere());
    proxy_->armAt(kCommit, cut.mode, cut.downMs);
    QString id;
    const ServiceOutcome o = underBound(cut, [&] {
      return svc.request(QStringLiteral("20.000"), VaTarikService::fee(), Clock::today(), &id, &entry);
    });
    ++rows;
    EXPECT_EQ(proxy_->breaks(), rows);
    asked += 24000;
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_tarik"), rows);  // it stands
    if (cut.notKnown) {
      EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
      EXPECT_TRUE(o.message.startsWith(QLatin1String(kNotKnownHead)) &&
                  o.message.contains(VaTarikService::entryWhere()))
          << o.message.toStdString();
      EXPECT_TRUE(entry.pending());
      waitNetworkBack();
      KoneksiUtama().reopen();
      QString again;
      const ServiceOutcome o2 =
          svc.request(QStringLiteral("20.000"), VaTarikService::fee(), Clock::today(), &again, &entry);
      ASSERT_TRUE(o2.ok()) << o2.message.toStdString();
      EXPECT_TRUE(o2.earlier);
      EXPECT_EQ(again, TestDb::scalar("SELECT MAX(tarik_id) FROM va_tarik").toString());
      EXPECT_EQ(count("SELECT COUNT(*) FROM va_tarik"), rows);
    } else {
      ASSERT_TRUE(o.ok()) << o.message.toStdString();
      EXPECT_FALSE(o.earlier);
      EXPECT_EQ(id, TestDb::scalar("SELECT MAX(tarik_id) FROM va_tarik").toString());
      EXPECT_FALSE(entry.pending());
      waitNetworkBack();
    }
    EXPECT_EQ(TestDb::scalar("SELECT CAST(GetVaTotalTarik() AS SIGNED)").toLongLong(), asked);
  }
}

// The collective create and the editor's new number: a commit answer lost for longer than the
// bound is not known yet; the second press of the same entry finds the requests instead of
// refusing their numbers as taken or creating anything again. Back soon: done, with its counts.
TEST_F(VaLostAnswerTest, RequestRowsWhoseAnswerIsLostAreWrittenOnce) {
  // Three active accounts without a number, with student numbers.
  TestDb::exec("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_rekening IN (?, ?)", {kA, kB});
  TestDb::exec("UPDATE data_nasabah_master n JOIN data_tabungan_master m ON m.tab_nasabah = n.nasabah_id "
               "SET n.nasabah_alt2 = CONCAT('0110000', RIGHT(m.tab_rekening, 1)) WHERE m.tab_rekening IN (?, ?)",
               {kA, kB});
  TestDb::exec("DELETE FROM va_master");
  VaKolektifService kolektif(KoneksiUtama(), QStringLiteral("admin"));
  const Result<std::vector<VaCandidate>> all = kolektif.candidates();
  ASSERT_TRUE(all) << all.error().toStdString();
  std::vector<VaCandidate> ticked;
  for (const VaCandidate& c : *all)
    if (!c.stambuk.isEmpty() && (c.rekening == kA || c.rekening == kB)) ticked.push_back(c);
  ASSERT_EQ(ticked.size(), 2u);
  const QString exp = QStringLiteral("2030-12-31 23:59:59");
  for (const Cut& cut : {kBackSoon, kDownLong}) {
    SCOPED_TRACE(cut.what);
    TestDb::exec("DELETE FROM va_master");
    TestDb::exec("DELETE FROM temp_va_kolektif");
    TestDb::exec("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_rekening IN (?, ?)", {kA, kB});
    PostingEntry postEntry(QStringLiteral("va-kolektif"), VaKolektifService::postWhere());
    PostingEntry createEntry(QStringLiteral("va-create"), VaKolektifService::createWhere());
    VaPostReport staged;
    ASSERT_TRUE(kolektif.post(ticked, QStringLiteral("98811200"), exp, QStringLiteral("SPP"), &staged, &postEntry).ok());
    proxy_->armAt(kCommit, cut.mode, cut.downMs);
    VaCreateReport report;
    const ServiceOutcome o =
        underBound(cut, [&] { return kolektif.create(exp, QStringLiteral("SPP"), &report, &createEntry); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_master"), 2);
    if (cut.notKnown) {
      EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
      EXPECT_TRUE(o.message.contains(VaKolektifService::createWhere())) << o.message.toStdString();
      waitNetworkBack();
      VaCreateReport again;
      const ServiceOutcome o2 = kolektif.create(exp, QStringLiteral("SPP"), &again, &createEntry);
      ASSERT_TRUE(o2.ok()) << o2.message.toStdString();
      EXPECT_TRUE(o2.earlier);
      EXPECT_EQ(o2.message, QStringLiteral("2 VA dibuat"));
      EXPECT_EQ(count("SELECT COUNT(*) FROM va_master"), 2);
    } else {
      ASSERT_TRUE(o.ok()) << o.message.toStdString();
      EXPECT_FALSE(o.earlier);
      EXPECT_EQ(report.created, 2);
      EXPECT_TRUE(report.notCreated.empty());
      waitNetworkBack();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_master m JOIN va_master v ON v.va_number = m.tab_va_bni "
                    "AND v.va_rekening = m.tab_rekening WHERE m.tab_rekening IN (?, ?)",
                    {kA, kB}),
              2);
  }

  // The editor's new number for an account without one.
  TestDb::exec("DELETE FROM va_master");
  TestDb::exec("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_rekening = ?", {kA});
  VaEditorService editor(KoneksiUtama(), session());
  const QString prefix = AppSettings::current().vaBankPrefix;
  VaInput in;
  in.bank = QStringLiteral("01");
  in.rekening = kA;
  in.stambuk = QStringLiteral("01100001");
  in.number = kVaA;
  in.nama = QStringLiteral("AHMAD");
  in.deskripsi = QStringLiteral("SPP");
  in.type = QStringLiteral("o");
  in.ammount = QStringLiteral("0");
  in.expired = exp;
  PostingEntry entry(QStringLiteral("va-baru"), VaEditorService::entryWhere());
  proxy_->armAt(kCommit, CutProxy::Drop, kDownLong.downMs);
  const ServiceOutcome o = underBound(kDownLong, [&] { return editor.add(in, prefix, nullptr, &entry); });
  ASSERT_NE(o.kind, ServiceOutcome::Refused) << o.message.toStdString();
  EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_master WHERE va_number = ?", {kVaA}), 1);
  waitNetworkBack();
  const ServiceOutcome o2 = editor.add(in, prefix, nullptr, &entry);
  ASSERT_TRUE(o2.ok()) << o2.message.toStdString();
  EXPECT_TRUE(o2.earlier);
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_master WHERE va_number = ?", {kVaA}), 1);
}
