// The virtual-account import's run and cancellation and the balances recompute are long works:
// with a lock wait of 1 s (a statement's bound of 2 s) and the server made slow by the test (a
// trigger that sleeps), each ends as the server ends it instead of being taken for a silent server,
// and the money adds up; with the server stopped part way the clerk has the word within the bound,
// nothing of the work stands, and once the server answers again the work's statement is stopped
// there (its session gone well before it would have ended); the work done again then stands.

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "VaFixture.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/BalanceRecompute.h"
#include "support/ServerStop.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

const QDateTime kT1(QDate(2026, 3, 12), QTime(10, 11, 12));

class VaLongWorkTest : public VaTest {
protected:
  void SetUp() override {
    VaTest::SetUp();
    DbConnection::setAnswerMarginMs(1000);
    DbConnection::OpenArgs a = KoneksiUtama().openArgs();
    a.options.lockWait = 1;
    KoneksiUtama().Open(a);
    ASSERT_TRUE(KoneksiUtama().isOpen());
    ASSERT_EQ(KoneksiUtama().statementBoundMs(), 2000);
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat"));
    TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS uji_batas"));
    DbConnection::setAnswerMarginMs(DbConnection::kAnswerMarginSeconds * 1000);
    VaTest::TearDown();
  }
  // Each row the server writes into `table` (`event`: INSERT or UPDATE) takes it `seconds` more;
  // the bound the server holds the statement to is noted in uji_batas.
  static void slow(const char* event, const char* table, double seconds) {
    TestDb::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS uji_batas (detik DOUBLE NOT NULL)"));
    TestDb::exec(QStringLiteral("DELETE FROM uji_batas"));
    TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat BEFORE %1 ON %2 FOR EACH ROW BEGIN "
                                "INSERT INTO uji_batas VALUES (@@SESSION.max_statement_time); "
                                "SET @uji_lambat = SLEEP(%3); END")
                     .arg(QLatin1String(event), QLatin1String(table))
                     .arg(seconds));
  }
  std::vector<Row> twoPayments() {
    return importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), kT1, 2500000),
                             pay(kVaB, QStringLiteral("O'NEIL"), kT1.addSecs(5), 1000000)});
  }
};

// What a work did: whether it did all it was asked, and else the clerk's word.
struct Done {
  bool all = false;
  QString word;
};

// One long work, its set-up (no trigger yet) and what makes the server slow at it.
struct Work {
  const char* what;
  const char* event;
  const char* table;
  double seconds;  // each row written takes the server that much longer: each statement past its bound
  int bound;       // the work's own bound, held by the server
  std::function<void(std::vector<Row>&)> before;  // on the rows read
  std::function<Done(std::vector<Row>&)> run;
  std::function<void()> expectMoney;  // after the work did all
};

std::vector<Work> works() {
  const auto posted = [] {
    EXPECT_EQ(stored(kA), 2500000 - 2500);
    EXPECT_EQ(stored(kB), 1000000 - 2500);
    EXPECT_EQ(stored(kHolding), 5000);
    expectBalancesMatchLegs();
  };
  return {
      // one chunk whose entry key takes the server long to write
      {"the import's run", "INSERT", "set_entri", 3, VaImport::kRunBoundSeconds, [](std::vector<Row>&) {},
       [](std::vector<Row>& rows) {
         const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, settings());
         return Done{r.outcome.ok() && r.done == 2 && r.failed == 0, r.firstError};
       },
       posted},
      // each payment's cancellation writes its part's key
      {"the import's cancellation", "INSERT", "set_entri", 3, VaImport::kRunBoundSeconds,
       [](std::vector<Row>& rows) { ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 2); },
       [](std::vector<Row>& rows) {
         const VaImport::RunResult r = VaImport::cancel(KoneksiUtama(), rows, settings());
         return Done{r.done == 2 && r.failed == 0, r.firstError};
       },
       [] {
         for (const QString& a : {kA, kB, kHolding}) EXPECT_EQ(stored(a), 0) << a.toStdString();
         expectBalancesMatchLegs();
         EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_aba_trans WHERE trans_status IN (0, 1)"), 0);
       }},
      // every account's balance, stale before, rewritten one row after the other
      {"the balances recompute", "UPDATE", "data_tabungan_master", 1, BalanceRecompute::kBoundSeconds,
       [](std::vector<Row>& rows) {
         ASSERT_EQ(VaImport::post(KoneksiUtama(), rows, settings()).done, 2);
         TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 1"));
       },
       [](std::vector<Row>&) {
         const bool ok = BalanceRecompute::run(KoneksiUtama());
         return Done{ok, KoneksiUtama().lastError()};
       },
       posted},
  };
}

}  // namespace

// Each work takes the server longer than the statement's bound: it ends with all done, the
// connection kept, and the money adds up.
TEST_F(VaLongWorkTest, EachWorkFinishesWhileTheServerWorks) {
  for (const Work& w : works()) {
    SCOPED_TRACE(w.what);
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat"));
    TestDb::exec(QStringLiteral("DELETE FROM data_aba_trans"));
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
    std::vector<Row> rows = twoPayments();
    w.before(rows);
    slow(w.event, w.table, w.seconds);
    const qint64 id = KoneksiUtama().sessionId();
    QElapsedTimer t;
    t.start();
    const Done d = w.run(rows);
    EXPECT_TRUE(d.all) << d.word.toStdString();
    EXPECT_GE(t.elapsed(), 3000) << "the server was not slow: the case shows nothing";
    EXPECT_EQ(KoneksiUtama().sessionId(), id) << "the work's connection was cut";
    // every slow statement held to the work's own bound by the server
    EXPECT_GT(TestDb::count("SELECT COUNT(*) FROM uji_batas"), 0);
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM uji_batas WHERE detik <> ?", {w.bound}), 0)
        << TestDb::scalar("SELECT MIN(detik) FROM uji_batas").toString().toStdString();
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat"));
    w.expectMoney();
  }
}

// The server stops answering while the work runs: the clerk reads the program's word within the
// statement's bound and nothing of the work stands; once the server answers again the statement
// is stopped there (its session gone), and the work done again stands.
TEST_F(VaLongWorkTest, AWorkWhoseServerStopsIsSaidWithinTheBoundAndStoppedOnTheServer) {
  for (const Work& w : works()) {
    SCOPED_TRACE(w.what);
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat"));
    TestDb::exec(QStringLiteral("DELETE FROM data_aba_trans"));
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
    std::vector<Row> rows = twoPayments();
    w.before(rows);
    const qint64 legs = TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status IN (0, 1)");
    const qint64 stale = TestDb::count("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_saldo_efektif = 1");
    slow(w.event, w.table, 20);
    ASSERT_TRUE(KoneksiUtama().isOpen() || KoneksiUtama().reopen());
    const qint64 id = KoneksiUtama().sessionId();
    ServerStopAfter stop(700, 20000);
    QElapsedTimer t;
    t.start();
    const Done d = w.run(rows);
    const qint64 took = t.elapsed();
    stop.release();
    EXPECT_FALSE(d.all);
    // a posting's transaction cut: nothing saved; the recompute's statement (no transaction of the
    // program's, it may have stood): not known, and running it again is harmless
    EXPECT_EQ(d.word, QString::fromLatin1(w.what).startsWith(QLatin1String("the balances"))
                          ? BalanceRecompute::lostAnswerText()
                          : noAnswerText());
    EXPECT_LE(took, 3500);
    TestDb::waitUntil(
        [&] { return TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}) == 0; },
        12000);
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}), 0)
        << "the work the program gave up still runs on the server";
    // nothing of it stands
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status IN (0, 1)"), legs);
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_saldo_efektif = 1"), stale);
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat"));
    if (stale == 0) expectBalancesMatchLegs();
    const Done again = w.run(rows);
    EXPECT_TRUE(again.all) << again.word.toStdString();
    w.expectMoney();
  }
}
