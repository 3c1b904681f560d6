// The fee run's Preview, its chunks and the fee reports are long works: with a lock wait of 1 s
// (a statement's bound of 2 s) and the server made slow by the test (a trigger that sleeps), each
// ends as the server ends it instead of being taken for a silent server; with the server stopped
// part way the clerk has the word within the bound, and once the server answers again the Preview
// it was drawing is stopped there: its session gone, the run's lock free for the next Preview.

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "FeeFixture.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "fees/FeeReports.h"
#include "fees/FeeRun.h"
#include "fees/Register.h"
#include "fees/frmSppAuto.h"
#include "support/MessageScript.h"
#include "support/ServerStop.h"
#include "transactions/LedgerCheck.h"

using namespace FeeFixture;

namespace {

class FeeLongWorkTest : public FeeTest {
protected:
  void SetUp() override {
    FeeTest::SetUp();
    session().xRekSekolah = kSekolah;
    session().xRekMakan = kMakan;
    // two students with the balance for what they owe
    cashLeg(kA, 150000, 0);
    cashLeg(kB, 300000, 0);
    DbConnection::setAnswerMarginMs(1000);
    DbConnection::OpenArgs a = KoneksiUtama().openArgs();
    a.options.lockWait = 1;
    KoneksiUtama().Open(a);
    ASSERT_TRUE(KoneksiUtama().isOpen());
    ASSERT_EQ(KoneksiUtama().statementBoundMs(), 2000);
  }
  void TearDown() override {
    for (const char* t : {"uji_lambat_saldo", "uji_lambat_lajur", "uji_lambat_entri"})
      TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(t));
    FeeRun::releaseLock(KoneksiUtama());
    DbConnection::setAnswerMarginMs(DbConnection::kAnswerMarginSeconds * 1000);
    FeeTest::TearDown();
  }
  // Each row the server writes into `table` takes it `seconds` more.
  static void slow(const char* name, const char* table, double seconds) {
    TestDb::exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET @uji_lambat = SLEEP(%3)")
                     .arg(QLatin1String(name), QLatin1String(table))
                     .arg(seconds));
  }
};

}  // namespace

// The Preview, the twelve-period report, the recap and the run's chunk each take the server longer
// than the statement's bound; each ends with the server's rows, the connection kept, and the money
// the run posted adds up.
TEST_F(FeeLongWorkTest, ThePreviewTheReportsAndTheRunFinishWhileTheServerWorks) {
  slow("uji_lambat_saldo", "kerja_tmp_spp_saldo", 1.5);
  const qint64 id = KoneksiUtama().sessionId();
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(FeeRun::acquireLock(KoneksiUtama()).ok());
  std::vector<FeeBillRow> rows;
  const ServiceOutcome preview = FeeRun::loadBills(KoneksiUtama(), &rows);
  EXPECT_TRUE(preview.ok()) << preview.message.toStdString();
  EXPECT_GE(t.elapsed(), 3000) << "the server was not slow: the case shows nothing";
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(KoneksiUtama().sessionId(), id) << "the Preview's connection was cut";

  slow("uji_lambat_lajur", "kerja_temp_spp_lajur", 1.5);
  std::vector<LajurRow> lajur;
  t.restart();
  const ServiceOutcome report = FeeReports::lajur(KoneksiUtama(), QLatin1Char('1'), &lajur);
  EXPECT_TRUE(report.ok()) << report.message.toStdString();
  EXPECT_GE(t.elapsed(), 3000);
  EXPECT_FALSE(lajur.empty());

  // one chunk whose key takes the server 3 s to write
  slow("uji_lambat_entri", "set_entri", 3);
  ServiceOutcome refused;
  const FeeRunResult r = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused);
  EXPECT_TRUE(refused.ok()) << refused.message.toStdString();
  EXPECT_TRUE(FeeRun::didAll(r)) << FeeRun::endText(r).toStdString();
  EXPECT_EQ(KoneksiUtama().sessionId(), id);
  for (const QString& rek : {kA, kN, kB, kSekolah, kMakan}) EXPECT_EQ(stored(rek), legsSum(rek)) << rek.toStdString();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// The server stops answering while the Preview draws: the clerk reads the program's word within the
// statement's bound and nothing is listed; once the server answers again the draw is stopped
// there (its session gone well before it would have ended), so the run's lock is free: the next
// Preview takes it and lists the bills.
TEST_F(FeeLongWorkTest, APreviewWhoseServerStopsIsSaidWithinTheBoundAndStoppedOnTheServer) {
  slow("uji_lambat_saldo", "kerja_tmp_spp_saldo", 20);
  ASSERT_TRUE(FeeRun::acquireLock(KoneksiUtama()).ok());
  const qint64 id = KoneksiUtama().sessionId();
  ServerStopAfter stop(700, 20000);
  QElapsedTimer t;
  t.start();
  std::vector<FeeBillRow> rows;
  const ServiceOutcome o = FeeRun::loadBills(KoneksiUtama(), &rows);
  const qint64 took = t.elapsed();
  stop.release();
  EXPECT_FALSE(o.ok());
  EXPECT_EQ(o.message, silentServerText());  // a preview saves nothing
  EXPECT_LE(took, 3500);
  EXPECT_TRUE(rows.empty());
  TestDb::waitUntil(
      [&] { return TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}) == 0; },
      12000);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}), 0)
      << "the draw the program gave up still runs on the server";
  TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_saldo"));
  const ServiceOutcome again = FeeRun::acquireLock(KoneksiUtama());
  EXPECT_TRUE(again.ok()) << again.message.toStdString();
  EXPECT_TRUE(FeeRun::loadBills(KoneksiUtama(), &rows).ok());
  EXPECT_FALSE(rows.empty());
}

// While the Preview draws, the window shows what runs and for how long and answers Batal: the
// clerk reads that nothing was kept, the list stays empty, and the draw is stopped on the server
// at once (no session of the login runs it any more); the window's next Preview lists the bills.
TEST_F(FeeLongWorkTest, TheWindowShowsThePreviewRunningAndBatalStopsItOnTheServer) {
  registerFeeScreens();
  slow("uji_lambat_saldo", "kerja_tmp_spp_saldo", 20);
  // sessions at work on a statement for a second or more (the window's own connection waits idle)
  auto drawing = [] {
    return TestDb::count(
        "SELECT COUNT(*) FROM information_schema.processlist WHERE command IN ('Query', 'Execute') "
        "AND id <> CONNECTION_ID() AND time >= 1");
  };
  MessageScript script;
  frmSppAuto f;
  f.show();
  QString shown;
  int drawingSeen = 0;
  QTimer::singleShot(1500, &f, [&] {
    auto* panel = f.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
    ASSERT_NE(panel, nullptr) << "the window shows nothing of the work";
    EXPECT_TRUE(panel->isVisible());
    shown = panel->findChild<QLabel*>(QStringLiteral("lblProses"))->text();
    drawingSeen = drawing();
    panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
  });
  QElapsedTimer t;
  t.start();
  f.cmdPreview->click();
  EXPECT_LT(t.elapsed(), 5000) << "Batal did not end the wait";
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Preview tagihan SPP sedang berjalan... 0:0"))) << shown.toStdString();
  EXPECT_EQ(drawingSeen, 1);
  EXPECT_EQ(script.last(), LongWorkRun::stoppedText(QStringLiteral("Preview tagihan SPP")));
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  TestDb::waitUntil([&] { return drawing() == 0; }, 5000);
  EXPECT_EQ(drawing(), 0) << "the draw the clerk stopped still runs on the server";
  TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_saldo"));
  script.clear();
  f.cmdPreview->click();
  EXPECT_GT(f.ListView1->rowCount(), 0) << script.last().toStdString();
  f.cmdKeluar->click();
}
