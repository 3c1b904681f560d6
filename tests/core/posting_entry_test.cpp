// An entry's key written with its work, and what the program says when the answer to the commit
// is lost: the work is looked up on fresh connections, never posted twice, never guessed.

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <optional>

#include "core/AppSettings.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "support/CutProxy.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"

namespace {

class PostingEntryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec("CREATE TABLE IF NOT EXISTS t_entry_work (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))");
    TestDb::exec("DELETE FROM t_entry_work");
    TestDb::grantToProgram("t_entry_work");
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    proxy_.reset();
    TestDb::exec("DROP TABLE IF EXISTS t_entry_work");
    DbTest::TearDown();
  }
  // The program's login through the proxy, with a short lock wait so that the statement's bound
  // (the wait and its margin) and the look-up's stay short.
  void openThroughProxy(DbConnection& conn) {
    ProgramThroughProxy::open(*proxy_, conn);
    ASSERT_TRUE(conn.isOpen());
  }
  ServiceOutcome post(DbConnection& conn, PostingEntry& entry, const QString& what) {
    TxOptions opt;
    opt.entry = &entry;
    opt.entryResult = [&] { return what; };
    return runTransaction(
        conn,
        [&]() -> ServiceOutcome {
          if (!conn.Execute("INSERT INTO t_entry_work (what) VALUES (?)", {what}))
            return ServiceOutcome::serverError(conn.lastError());
          return {};
        },
        opt);
  }
  int rows() { return TestDb::count("SELECT COUNT(*) FROM t_entry_work"); }
  std::unique_ptr<CutProxy> proxy_;
};

// The network drops at the commit's answer, in each way it can: the look-up tells, the clerk is
// told once, and a second press of the same entry posts nothing more.
TEST_F(PostingEntryTest, ALostCommitAnswerIsLookedUpAndNeverPostsTwice) {
  struct Case {
    const char* what;
    CutProxy::Mode mode;
    int downMs;
    int boundMs;  // armed around the press (0: the statements' own, the lock wait and its margin)
    ServiceOutcome::Kind first;  // what the press that lost its answer ends with
  } cases[] = {
      {"a LAN that drops for 3 s: found within the bound", CutProxy::Drop, 3000, 0, ServiceOutcome::Done},
      {"a network silent for 3 s: found within the bound", CutProxy::Silent, 3000, 0, ServiceOutcome::Done},
      {"a LAN down past the bound: not known, then found", CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs(),
       ProgramThroughProxy::kBoundMs, ServiceOutcome::NotKnown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec("DELETE FROM t_entry_work");
    DbConnection conn;
    openThroughProxy(conn);
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    const QString key = entry.key();
    // the plain commit, or a cluster node's guarded one
    proxy_->armAt([](const QByteArray& sql) { return sql == "COMMIT" || sql.contains("olvenix_tx_commit"); }, c.mode,
                  c.downMs);
    ServiceOutcome o;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      o = post(conn, entry, QStringLiteral("setoran"));
    }
    EXPECT_EQ(proxy_->breaks() > 0, true);
    EXPECT_EQ(o.kind, c.first) << o.message.toStdString();
    EXPECT_EQ(rows(), 1);  // it stood all along
    if (c.first == ServiceOutcome::NotKnown) {
      EXPECT_TRUE(o.message.startsWith(QLatin1String(kNotKnownHead))) << o.message.toStdString();
      EXPECT_TRUE(o.message.contains(QLatin1String("daftar uji")));
      EXPECT_EQ(entry.key(), key);  // kept until the outcome is known
      EXPECT_TRUE(entry.pending());
      // the network back, the clerk presses again: the first posting is found and said
      ASSERT_TRUE(QTest::qWaitFor([&] { return !proxy_->down(); }, 30000));
      const ServiceOutcome again = post(conn, entry, QStringLiteral("setoran"));
      EXPECT_EQ(again.kind, ServiceOutcome::Done) << again.message.toStdString();
      EXPECT_TRUE(again.earlier);
      EXPECT_EQ(again.message, QStringLiteral("setoran"));
      EXPECT_EQ(rows(), 1);
    } else {
      EXPECT_FALSE(o.earlier);
    }
    EXPECT_NE(entry.key(), key);  // known: the window's next entry gets a new key
    EXPECT_FALSE(entry.pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !proxy_->down(); }, 30000));
  }
}

// "Not there" is said only when it is certain: the look-up closes the key, so that the lost
// posting can no longer stand after it, and the window's next press posts under a new key.
TEST_F(PostingEntryTest, NotThereClosesTheKeyAndTheNextPressPostsOnce) {
  DbConnection conn;
  TestDb::openAsApp(conn);
  PostingEntry entry(QStringLiteral("uji"));
  const QString key = entry.key();
  const EntryLook look = lookEntry(conn.openArgs(), key, entry.kind(), QDeadlineTimer(5000));
  EXPECT_EQ(look.state, EntryLook::NotThere);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ? AND entri_hasil IS NULL", {key}), 1);
  // a posting of the closed key goes on under a new one
  const ServiceOutcome o = post(conn, entry, QStringLiteral("A"));
  EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  EXPECT_FALSE(o.earlier);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_hasil = 'A'"), 1);
  // and a look-up of a key that stood says under what
  DbConnection other;
  TestDb::openAsApp(other);
  TxOptions opt;
  PostingEntry second(QStringLiteral("uji"));
  const QString k2 = second.key();
  ASSERT_TRUE(post(other, second, QStringLiteral("B")).ok());
  const EntryLook found = lookEntry(conn.openArgs(), k2, second.kind(), QDeadlineTimer(5000));
  EXPECT_EQ(found.state, EntryLook::Stands);
  EXPECT_EQ(found.result, QStringLiteral("B"));
}

// A look-up that cannot reach the server says "not known", never "not there".
TEST_F(PostingEntryTest, ALookThatCannotReachTheServerIsNotKnown) {
  DbConnection conn;
  openThroughProxy(conn);
  const DbConnection::OpenArgs args = conn.openArgs();
  conn.Close();
  for (CutProxy::Mode mode : {CutProxy::Drop, CutProxy::Silent}) {
    SCOPED_TRACE(mode == CutProxy::Drop ? "refused" : "silent");
    proxy_->breakNow(mode, 6000);
    QElapsedTimer t;
    t.start();
    const QString key = PostingEntry::drawKey();
    const EntryLook look = lookEntry(args, key, QStringLiteral("uji"), QDeadlineTimer(2500));
    EXPECT_EQ(look.state, EntryLook::NotKnown);
    EXPECT_LT(t.elapsed(), 5000);  // within its bound and a connect's second
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ?", {key}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !proxy_->down(); }, 10000));
  }
}

}  // namespace

namespace {
// A run's part whose key a look-up had closed posts under another key, and a lost answer to that
// commit is looked up under the key the work was written with, not the closed one.
TEST_F(PostingEntryTest, APartPostedUnderAnotherKeyIsLookedUpUnderIt) {
  DbConnection conn;
  openThroughProxy(conn);
  PostingEntry run(QStringLiteral("uji"));
  const QString part = run.partKey(1);
  ASSERT_EQ(lookEntry(conn.openArgs(), part, run.kind(), QDeadlineTimer(5000)).state, EntryLook::NotThere);
  proxy_->armAt([](const QByteArray& sql) { return sql == "COMMIT" || sql.contains("olvenix_tx_commit"); },
                CutProxy::Drop, 2000);
  TxOptions opt;
  opt.entry = &run;
  opt.entryKey = part;
  opt.entryResult = [] { return QStringLiteral("bagian 1"); };
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        if (!conn.Execute("INSERT INTO t_entry_work (what) VALUES ('bagian')"))
          return ServiceOutcome::serverError(conn.lastError());
        return {};
      },
      opt);
  EXPECT_EQ(proxy_->breaks(), 1);
  EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_hasil = 'bagian 1'"), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !proxy_->down(); }, 10000));
}
}  // namespace
