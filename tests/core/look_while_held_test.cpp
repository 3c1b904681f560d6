// A look-up after a lost commit answer while the lost posting's transaction is still open on the
// server: its COMMIT never arrived (a link gone half-open), so its rows and its entry's key are
// held, unseen by any other session. The look-up cannot read the key and cannot close it: it says
// "not known", never "not there", and nothing is posted twice, whatever the held posting does
// afterwards (committed late, or dropped by the server), and when it ends while the look waits,
// the look says what became of it.

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>

#include "core/AppSettings.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "support/TestDb.h"

namespace {

// The lost posting's session: the program's login on a connection of its own thread, the work row
// and the entry's key written in a transaction that stays open as a posting's does right before
// its COMMIT, until the test ends it: committed (the COMMIT came after all) or rolled back (the
// server dropped the session), `afterMs` after it is told.
class HeldPosting {
public:
  HeldPosting(const QString& key, const QString& kind, const QString& result) {
    std::promise<bool> written;
    std::future<bool> ready = written.get_future();
    thread_ = std::thread([this, key, kind, result, w = std::move(written)]() mutable {
      DbConnection conn;
      TestDb::openAsApp(conn);
      PostingEntry entry(kind);
      const bool ok = conn.isOpen() && conn.beginTransaction() &&
                      conn.Execute(QStringLiteral("INSERT INTO t_held_work (what) VALUES (?)"), {result}) &&
                      writeEntry(conn, entry, key, result).ok();
      if (!ok) ADD_FAILURE() << "the held posting could not be written: " << conn.lastError().toStdString();
      w.set_value(ok);
      std::future<End> told = end_.get_future();
      const End e = told.get();
      QThread::msleep(static_cast<unsigned long>(e.afterMs));
      if (e.commit) {
        if (!conn.commit()) ADD_FAILURE() << "the held posting's commit failed: " << conn.lastError().toStdString();
      } else {
        conn.rollback();
      }
      conn.Close();
      ended_ = true;
    });
    ok_ = ready.get();
  }
  ~HeldPosting() {
    if (!told_) end(false, 0);
    thread_.join();
  }
  HeldPosting(const HeldPosting&) = delete;
  HeldPosting& operator=(const HeldPosting&) = delete;

  bool ok() const { return ok_; }
  void end(bool commit, int afterMs) {
    told_ = true;
    end_.set_value({commit, afterMs});
  }
  bool ended() const { return ended_; }

private:
  struct End {
    bool commit;
    int afterMs;
  };
  std::promise<End> end_;
  std::thread thread_;
  bool ok_ = false;
  bool told_ = false;
  std::atomic<bool> ended_{false};
};

class LookWhileHeld : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec("CREATE TABLE IF NOT EXISTS t_held_work (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))");
    TestDb::exec("DELETE FROM t_held_work");
    TestDb::grantToProgram("t_held_work");
    DbOptions o;
    o.socket = TestDb::socket();
    o.lockWait = 2;  // the clerk's press waits at most this for a row the held posting has
    const AppSettings& s = AppSettings::current();
    conn_.Open(QString(), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
    ASSERT_TRUE(conn_.isOpen()) << conn_.lastError().toStdString();
  }
  void TearDown() override {
    conn_.Close();
    TestDb::exec("DROP TABLE IF EXISTS t_held_work");
    DbTest::TearDown();
  }
  // The clerk's press of the entry: the work row and the entry's key, one transaction.
  ServiceOutcome press(PostingEntry& entry, const QString& what) {
    TxOptions opt;
    opt.entry = &entry;
    opt.entryResult = [&] { return what; };
    return runTransaction(
        conn_,
        [&]() -> ServiceOutcome {
          if (!conn_.Execute("INSERT INTO t_held_work (what) VALUES (?)", {what}))
            return ServiceOutcome::serverError(conn_.lastError());
          return {};
        },
        opt);
  }
  static int rows() { return TestDb::count("SELECT COUNT(*) FROM t_held_work"); }
  static QVariant keyRow(const QString& key, bool* there) {
    *there = TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ?", {key}) == 1;
    return TestDb::scalar("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?", {key});
  }
  DbConnection conn_;
};

// Held past the look: not known, the key left alone. A second press while it is still held waits
// for the key's row and ends with the busy words, posting nothing. Then the held posting either
// commits (the same entry pressed again finds it and says it stood) or is dropped by the server
// (the same entry pressed again posts it, once).
TEST_F(LookWhileHeld, HeldPastTheLookIsNotKnownAndNothingIsPostedTwice) {
  for (const bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "the held posting commits later" : "the server drops the held posting");
    TestDb::exec("DELETE FROM t_held_work");
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    const QString key = entry.key();
    HeldPosting held(key, entry.kind(), QStringLiteral("setoran"));
    ASSERT_TRUE(held.ok());

    QElapsedTimer t;
    t.start();
    const EntryLook look = lookEntry(conn_.openArgs(), key, entry.kind(), QDeadlineTimer(2500));
    EXPECT_EQ(look.state, EntryLook::NotKnown);
    EXPECT_LT(t.elapsed(), 6000);  // within its bound and a statement's margin
    entry.notKnown();  // as the press that lost its answer leaves it

    // pressed again while the posting is still held: the key's row waits, the press is refused
    const ServiceOutcome busy = press(entry, QStringLiteral("setoran"));
    EXPECT_EQ(busy.kind, ServiceOutcome::ServerError) << busy.message.toStdString();
    EXPECT_EQ(busy.message, lockWaitText());
    EXPECT_FALSE(busy.earlier);
    EXPECT_TRUE(entry.pending());
    EXPECT_EQ(entry.key(), key);
    EXPECT_EQ(rows(), 0);  // nothing committed yet: neither the held posting nor the press

    held.end(commits, 0);
    while (!held.ended()) QThread::msleep(20);
    bool there = false;
    const QVariant result = keyRow(key, &there);
    EXPECT_EQ(there, commits);  // never closed by the look: a commit still on its way could stand
    if (commits) {
      EXPECT_EQ(result.toString(), QStringLiteral("setoran"));
    }
    EXPECT_EQ(rows(), commits ? 1 : 0);

    const ServiceOutcome again = press(entry, QStringLiteral("setoran"));
    EXPECT_EQ(again.kind, ServiceOutcome::Done) << again.message.toStdString();
    EXPECT_EQ(again.earlier, commits);
    if (commits) {
      EXPECT_EQ(again.message, QStringLiteral("setoran"));
    }
    EXPECT_FALSE(entry.pending());
    EXPECT_EQ(rows(), 1);  // once, either way
  }
}

// The held posting ends while the look waits on its key: committed, the look says it stands and
// under what; rolled back, the key is free, the look closes it and says it is not there, and the
// entry's next press posts under a new key, once.
TEST_F(LookWhileHeld, APostingThatEndsWhileTheLookWaitsIsToldAsItEnded) {
  for (const bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "committed while the look waits" : "rolled back while the look waits");
    TestDb::exec("DELETE FROM t_held_work");
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    const QString key = entry.key();
    HeldPosting held(key, entry.kind(), QStringLiteral("setoran"));
    ASSERT_TRUE(held.ok());
    held.end(commits, 700);
    const EntryLook look = lookEntry(conn_.openArgs(), key, entry.kind(), QDeadlineTimer(8000));
    while (!held.ended()) QThread::msleep(20);
    EXPECT_EQ(look.state, commits ? EntryLook::Stands : EntryLook::NotThere);
    if (commits) {
      EXPECT_EQ(look.result, QStringLiteral("setoran"));
    }
    EXPECT_EQ(rows(), commits ? 1 : 0);
    if (!commits) {
      bool there = false;
      EXPECT_TRUE(keyRow(key, &there).isNull());
      EXPECT_TRUE(there);  // closed: a posting under it can no longer stand
      const ServiceOutcome o = press(entry, QStringLiteral("setoran"));
      EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
      EXPECT_FALSE(o.earlier);
      EXPECT_NE(entry.key(), key);
      EXPECT_EQ(rows(), 1);
    }
  }
}

}  // namespace
