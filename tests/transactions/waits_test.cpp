// What a clerk meets when another session holds what the action needs (an account's row, a work
// table, a posting prefix's named lock): the action ends within the connection's wait with the
// program's lock-wait text and saves nothing, and while a posting waits for an account's row it
// holds no lock the other clerks of its office need. The waits are made short here (the
// connection's DbOptions::lockWait) and each action is bound by that one wait and a margin: an
// action that waited the server's own wait, or ran a lock wait again, fails the bound.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "ledger/TransKeys.h"
#include "ledger/TransPosting.h"
#include "transactions/TellerService.h"

using namespace TransFixture;

namespace {

const QDate kHari(2024, 5, 10);
// Above the configured wait: the statements of a posting on a busy test machine. Below one more
// wait, so that a lock wait run again does not pass.
constexpr qint64 kMarginMs = 2000;
qint64 boundMs(int waitSeconds) { return waitSeconds * 1000 + kMarginMs; }

TellerInput deposit(const QString& rekening, const QString& nasabah, qint64 amount) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = rekening;
  in.nasabah = nasabah;
  in.kode = QStringLiteral("01");
  in.setor = QString::number(amount);
  in.tarik = QStringLiteral("0");
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  in.keterangan = QStringLiteral("setoran");
  in.tanggal = kHari;
  in.alias = QStringLiteral("kasir");
  return in;
}

// A clerk's connection as the program opens it, waiting at most `seconds` for what another holds.
void openClerk(DbConnection& conn, int seconds, bool guarded) {
  TestDb::openAsApp(conn);
  DbConnection::OpenArgs a = conn.openArgs();
  a.options.lockWait = seconds;
  conn.Open(a);
  ASSERT_TRUE(conn.isOpen()) << conn.lastError().toStdString();
  conn.setGuardTransactions(guarded);
}

// Waits (at most `boundMs`) until `sql` counts at least one row. The server refreshes what
// information_schema.innodb_trx shows only when it was not read for 0.1 s: the look pauses
// longer than that between reads, or it would read the same old picture again and again.
bool waitFor(const QString& sql, const QVariantList& params = {}, qint64 bound = 30000) {
  QElapsedTimer clock;
  clock.start();
  do {
    if (TestDb::count(sql, params) > 0) return true;
    QThread::msleep(150);
  } while (clock.elapsed() < bound);
  return false;
}

int legsOf(const QString& rekening) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                      "AND trans_tanggal = ?"),
                       {rekening, kHari});
}

class Waits : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    addLeg("0101202401010002", kB, QDate(2024, 1, 1), 5000, 0, 1);
  }
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

// An account's row held by another session: the teller's deposit on it ends with the program's
// text, and meanwhile another teller of the same office deposits on another account (the waiting
// posting holds no prefix lock: the other's wait for it is shorter than the first one's wait).
TEST_F(Waits, AHeldAccountRowEndsTheDepositWithAWordAndBlocksNoOtherClerk) {
  for (const bool guarded : {false, true}) {
    SCOPED_TRACE(guarded ? "statement by statement" : "folded");
    DbConnection holder;
    TestDb::openAsApp(holder);
    ASSERT_TRUE(holder.Execute(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(holder.Execute(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master "
                                              "WHERE tab_rekening = ? FOR UPDATE"),
                               {kA}));
    // a connection belongs to the thread that opened it: the first clerk's is opened in its own
    std::atomic<qint64> firstId{0};
    std::atomic<bool> firstStillInTransaction{true};
    PostingResult waited;
    qint64 waitedMs = 0;
    constexpr int kFirstWait = 4, kSecondWait = 1;
    std::thread t([&] {
      DbConnection first;
      openClerk(first, kFirstWait, guarded);
      firstId = first.serverConnectionId();
      QElapsedTimer clock;
      clock.start();
      waited = Teller::post(first, deposit(kA, kCifA, 25000));
      waitedMs = clock.elapsed();
      firstStillInTransaction = first.inTransaction();
      first.Close();
    });
    for (int i = 0; i < 3000 && firstId == 0; ++i) QThread::msleep(10);
    ASSERT_NE(firstId.load(), 0);
    // the first clerk waits for the held row (looked at within its wait)
    EXPECT_TRUE(waitFor(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                       "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                        {firstId.load()}, kFirstWait * 1000));
    DbConnection second;
    openClerk(second, kSecondWait, guarded);
    const PostingResult other = Teller::post(second, deposit(kB, kCifB, 7000));
    EXPECT_TRUE(other.ok()) << other.outcome.message.toStdString();
    t.join();
    holder.Execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(waited.outcome.kind, ServiceOutcome::ServerError);
    EXPECT_EQ(waited.outcome.message, lockWaitText());
    EXPECT_GE(waitedMs, kFirstWait * 1000 - 500);  // it did wait for the row
    EXPECT_LT(waitedMs, boundMs(kFirstWait));
    EXPECT_EQ(legsOf(kA), 0);
    EXPECT_FALSE(firstStillInTransaction.load());
    // the clerk tries again once the row is free
    const PostingResult again = Teller::post(second, deposit(kA, kCifA, 25000));
    EXPECT_TRUE(again.ok()) << again.outcome.message.toStdString();
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_tanggal = ?"), {kHari});
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kB});
  }
}

// A posting prefix's named lock held by another session: the next deposit at the office ends with
// the program's text (not the server's), and nothing is saved.
TEST_F(Waits, AHeldPrefixLockEndsTheDepositWithAWord) {
  const QString lock = QStringLiteral("olvenix.trans.") + TransKeys::teller(QStringLiteral("01"), QStringLiteral("01"), kHari).prefix;
  for (const bool guarded : {false, true}) {
    SCOPED_TRACE(guarded ? "statement by statement" : "folded");
    DbConnection holder;
    TestDb::openAsApp(holder);
    DbRecordSource got;
    ASSERT_TRUE(got.Open(QStringLiteral("SELECT GET_LOCK(?, 0) AS ok"), holder, {lock}));
    ASSERT_EQ(got.integer(QStringLiteral("ok")), 1);
    DbConnection clerk;
    constexpr int kWait = 3;
    openClerk(clerk, kWait, guarded);
    QElapsedTimer clock;
    clock.start();
    const PostingResult r = Teller::post(clerk, deposit(kA, kCifA, 25000));
    EXPECT_LT(clock.elapsed(), boundMs(kWait));
    EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
    EXPECT_EQ(r.outcome.message, lockWaitText());
    EXPECT_EQ(legsOf(kA), 0);
    EXPECT_FALSE(clerk.inTransaction());
    // and the clerk's own account rows were let go with the failed begin
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                           "WHERE trx_mysql_thread_id = ?"),
                            {clerk.serverConnectionId()}),
              0);
    holder.Close();
  }
}

// A work table of the server's routines locked by one long statement of another session: the
// clerk's server-keyed draw and the bill desk's reload end with the program's text within the
// wait, not when the other statement ends (the server's own bound for a table is a day).
TEST_F(Waits, AWorkTableHeldByALongStatementEndsTheCallWithAWord) {
  struct Case {
    const char* what;
    const char* hold;  // the other session's long statement (cut short afterwards)
    bool mustWait;
    std::function<QString(DbConnection&)> act;  // the clerk's action: its failure text ("" = done)
  } cases[] = {
      {"a server-keyed draw", "SELECT CreateIDTransTabungan('01', '14'), SLEEP(75)", true,
       [](DbConnection& c) {
         TransLeg leg;
         leg.serverKey = true;
         leg.kode = QStringLiteral("13");
         leg.kantor = QStringLiteral("01");
         leg.tanggal = kHari;
         leg.rekening = kA;
         leg.nasabah = kCifA;
         leg.masuk = Money::fromRupiah(1000);
         leg.alias = QStringLiteral("kasir");
         const PostingResult r = TransPosting::post(c, {leg});
         return r.ok() ? QString() : r.outcome.message;
       }},
      {"the bill desk's reload", "SELECT SLEEP(75) FROM temp_tagihan", false,
       [](DbConnection& c) {
         return c.Execute(QStringLiteral("CALL HitungTagihanBayar(?)"), {kA}) ? QString() : c.lastError();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // the other session, in a thread of its own (a connection belongs to the thread that opened it)
    std::atomic<qint64> holderId{0};
    std::thread t([&] {
      DbConnection holder;
      TestDb::openAsRoot(holder);
      // a row of its own for the view to read, so that the statement holds the table while it sleeps
      EXPECT_TRUE(holder.Execute(QStringLiteral("INSERT INTO kerja_temp_tagihan (sesi) VALUES (CONNECTION_ID())")))
          << holder.lastError().toStdString();
      holderId = holder.serverConnectionId();
      holder.Execute(QString::fromLatin1(k.hold));
      holder.Close();  // its work rows go with it
    });
    for (int i = 0; i < 3000 && holderId == 0; ++i) QThread::msleep(10);
    ASSERT_NE(holderId.load(), 0);
    EXPECT_TRUE(waitFor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                       "WHERE ID = ? AND STATE = 'User sleep'"),
                        {holderId.load()}));
    DbConnection clerk;
    constexpr int kWait = 3;
    openClerk(clerk, kWait, false);
    QElapsedTimer clock;
    clock.start();
    const QString failure = k.act(clerk);
    const qint64 ms = clock.elapsed();
    TestDb::exec(QStringLiteral("KILL QUERY %1").arg(holderId.load()));
    t.join();
    // a table held for writing makes the call wait and end with the word; one only read may let it
    // through (a MEMORY table is read under a lock a write of another session need not wait for)
    if (k.mustWait) {
      EXPECT_EQ(failure, lockWaitText());
    } else {
      EXPECT_TRUE(failure.isEmpty() || failure == lockWaitText()) << failure.toStdString();
    }
    EXPECT_LT(ms, boundMs(kWait));
    EXPECT_EQ(legsOf(kA), 0);
  }
}

// The program's words for a busy record and for a full work room are messages of their own, not
// headed as a database error (a failed statement keeps the heading). While the clerk's posting
// waits for a record, the window shows the busy pointer, set before the statement started and put
// back when the action ended.
TEST_F(Waits, TheWordOfAWaitStandsAloneAndTheWindowShowsItWorks) {
  std::vector<MessageRecord> boxes;
  Messages::setHandler([&](const MessageRecord& m) {
    boxes.push_back(m);
    return true;
  });
  const QString other = QStringLiteral("Table 'x' doesn't exist");
  const struct {
    QString text, shown;
  } cases[] = {
      {lockWaitText(), lockWaitText()},
      {workTableFullText(), workTableFullText()},
      {other, QStringLiteral("Terjadi kesalahan database:\n") + other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    boxes.clear();
    EXPECT_FALSE(showOutcome(ServiceOutcome::serverError(c.text), nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.shown);
    EXPECT_EQ(boxes[0].icon, MsgIcon::Warning);
  }

  ASSERT_TRUE(BusyCursor::showsWhileStatementsRun());
  QWidget window;
  window.show();
  DbConnection holder;
  TestDb::openAsApp(holder);
  ASSERT_TRUE(holder.Execute(QStringLiteral("START TRANSACTION")));
  ASSERT_TRUE(holder.Execute(
      QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"), {kA}));
  DbConnection clerk;
  openClerk(clerk, 2, false);
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The window's thread is in the statement: another thread looks at the pointer meanwhile.
  std::atomic<bool> looking{true};
  std::atomic<int> seen{-1};
  std::thread watcher([&] {
    while (looking) {
      if (const QCursor* c = QGuiApplication::overrideCursor()) seen = int(c->shape());
      QThread::msleep(20);
    }
  });
  const PostingResult r = Teller::post(clerk, deposit(kA, kCifA, 25000));
  looking = false;
  watcher.join();
  holder.Execute(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(r.outcome.message, lockWaitText());
  EXPECT_EQ(seen.load(), int(Qt::BusyCursor));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // put back after
  boxes.clear();
  showOutcome(r.outcome, &window);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, lockWaitText());
  Messages::clearHandler();
  EXPECT_EQ(legsOf(kA), 0);
}

// The recompute of every account's stored balance reads every counted leg with locks, so it waits
// for each posting under way in turn, each for less than the connection's wait: postings that come
// one after another kept it waiting for more than half a minute with no word. Bounded as a whole,
// it ends with the lock-wait word and changes no balance; once nothing is under way it runs.
TEST_F(Waits, TheBalancesRecomputeEndsWithinItsBoundWhilePostingsComeOneAfterAnother) {
  constexpr int kWait = 3;         // the clerk's lock wait, seconds
  constexpr int kBound = 4;        // the recompute's bound, seconds (the program's: a minute)
  constexpr int kHoldMs = 2500;    // each posting under way holds its new leg this long ...
  constexpr int kEveryMs = 2000;   // ... and the next one begins this much later
  DbConnection clerk;
  openClerk(clerk, kWait, false);
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 1"));  // stale
  const QStringList accounts{kA, kB, kKantin};  // in the order the recompute reads them
  std::atomic<int> begun{0};
  std::vector<std::thread> postings;
  std::vector<QString> failures(accounts.size());
  for (int i = 0; i < accounts.size(); ++i)
    postings.emplace_back([&, i] {
      QThread::msleep(static_cast<unsigned long>(i * kEveryMs));
      DbConnection c;
      TestDb::openAsApp(c);
      DbTransaction tx(c);
      if (!c.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                    "trans_rekening, trans_jumlah_masuk, trans_status, trans_reg_alias) "
                                    "VALUES (?, ?, '01', '01', ?, 1000, 0, 'kasir')"),
                     {QStringLiteral("01012024051090%1").arg(i, 2, 10, QLatin1Char('0')), kHari, accounts[i]}))
        failures[size_t(i)] = c.lastError();
      ++begun;
      QThread::msleep(kHoldMs);
      tx.rollback();
      c.release();
    });
  while (begun.load() == 0) QThread::msleep(5);
  QElapsedTimer clock;
  clock.start();
  const bool ok = executeWithinBound(clerk, QStringLiteral("CALL HitungTabSaldoAll()"), {}, kBound);
  const qint64 ms = clock.elapsed();
  for (std::thread& t : postings) t.join();
  for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
  EXPECT_FALSE(ok);
  EXPECT_EQ(clerk.lastError(), lockWaitText());
  EXPECT_LT(ms, kBound * 1000 + kMarginMs);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_saldo_efektif <> 1")),
            0);  // not one balance of it stands
  // nothing under way: it runs (the balances are checked as recomputed after the test)
  EXPECT_TRUE(executeWithinBound(clerk, QStringLiteral("CALL HitungTabSaldoAll()"), {}, kBound))
      << clerk.lastError().toStdString();
  EXPECT_EQ(stored(kA), 100000);
  clerk.release();
}

}  // namespace
