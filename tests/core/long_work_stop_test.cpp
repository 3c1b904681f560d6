// What the program gives up of a long work stops on the server: a work whose network drops under it
// (a switch restarting) is stopped by the next connection, so that a retry meets no orphan of its
// own; a work of a program killed part way is stopped at the next start; a work the clerk stops
// never runs again on a new session. A stop counts only when the server says the session is no
// longer there, and never reaches a session the number was given to again; the program's file of
// sessions is there only while it holds one.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <unistd.h>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "core/AppPaths.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/SessionStop.h"
#include "core/ui/LongWorkRun.h"
#include "support/CutProxy.h"
#include "support/TestDb.h"

namespace {

// A long work's statement: it takes the work's named lock (as a run takes its marker) and then
// works on for minutes without looking whether its client is still there.
const QString kLock = QStringLiteral("olvenix-uji-kerja");
const QString kLongWork = QStringLiteral(
    "DO GET_LOCK('olvenix-uji-kerja', 0) + (SELECT COUNT(*) FROM information_schema.columns a, "
    "information_schema.columns b, information_schema.columns c)");

bool sessionThere(qint64 id) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?"), {id}) > 0;
}

// The session runs a statement holding `text` (as root, who sees every session).
bool runs(qint64 id, const QString& text) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ? AND "
                                      "command = 'Query' AND INSTR(info, ?) > 0"),
                       {id, text}) > 0;
}

// A long work on a connection of its own, on a thread of its own (as LongWorkRun runs one).
class WorkThread {
public:
  WorkThread(const DbConnection::OpenArgs& login, const QString& sql, bool read) {
    thread_ = std::thread([this, login, sql, read] {
      DbConnection conn;
      conn.Open(login);
      if (conn.isOpen()) {
        LongWork work(conn, 300);
        session_ = conn.sessionId();
        if (read) {
          DbRecordSource rs;
          ok_ = rs.Open(sql, conn);
        } else {
          ok_ = conn.Execute(sql);
        }
        said_ = conn.lastError();
      } else {
        session_ = -1;
      }
      conn.Close();
      done_ = true;
    });
  }
  ~WorkThread() { join(); }
  // the work's session, once its statement is under way on the server
  qint64 sessionRunning(const QString& text) {
    TestDb::waitUntil([&] { return session_ != 0; }, 10000);
    const qint64 id = session_;
    if (id <= 0 || !TestDb::waitUntil([&] { return runs(id, text); }, 10000)) return 0;
    return id;
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return ok_; }
  QString said() const { return said_; }

private:
  std::thread thread_;
  std::atomic<qint64> session_{0};
  std::atomic<bool> done_{false};
  bool ok_ = false;
  QString said_;
};

// The session of the program's login running a statement holding `text`, other than `besides`; 0
// when none does.
qint64 runningOther(const QString& text, qint64 besides) {
  return TestDb::scalar(QStringLiteral("SELECT MIN(id) FROM information_schema.processlist WHERE id <> CONNECTION_ID() "
                                       "AND id <> ? AND command IN ('Query', 'Execute') AND INSTR(info, ?) > 0"),
                        {besides, text})
      .toLongLong();
}

QStringList sessionFiles() {
  return QDir(AppPaths::logDir()).entryList({QStringLiteral("sesi-kerja-*.txt")}, QDir::Files);
}

// This program's own files of sessions.
QStringList ownSessionFiles() {
  return QDir(AppPaths::logDir())
      .entryList({QStringLiteral("sesi-kerja-%1-*.txt").arg(::getpid())}, QDir::Files);
}

// The threads that try the stops wait while it lives: what a connection's opening stops is seen alone.
struct RetriesHeld {
  RetriesHeld() { SessionStop::holdRetries(true); }
  ~RetriesHeld() { SessionStop::holdRetries(false); }
};

const auto kStopSent = CutProxy::containing("olvenix_batal_putus");

}  // namespace

class LongWorkStopTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
    throughProxy_ = KoneksiUtama().openArgs();
    throughProxy_.host = QStringLiteral("127.0.0.1");
    throughProxy_.port = proxy_->port();
    throughProxy_.options.socket.clear();
  }
  void TearDown() override {
    proxy_.reset();
    DbTest::TearDown();
  }
  std::unique_ptr<CutProxy> proxy_;
  DbConnection::OpenArgs throughProxy_;
};

// The network of a long work drops (every socket closed, new connections refused a while): the clerk
// is told the connection broke at once, and the statement that works on on the server is stopped
// once the program reaches the server again: the same work run again gets its lock and its rows.
// With the thread that tries the stop held, the retry's own connection stops it as it opens, before
// anything of it runs.
TEST_F(LongWorkStopTest, AWorksConnectionResetIsStoppedOnTheServerWhenTheProgramReachesItAgain) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the stopping thread held: the next connection's opening" : "whichever comes first");
    std::optional<RetriesHeld> retries;
    if (held) retries.emplace();
    WorkThread work(throughProxy_, kLongWork, false);
    const qint64 orphan = work.sessionRunning(QStringLiteral("information_schema.columns c"));
    ASSERT_GT(orphan, 0) << "the work never ran";
    proxy_->breakNow(CutProxy::Drop, 1500);
    work.join();
    EXPECT_FALSE(work.ok());
    EXPECT_EQ(work.said(), connectionLostText());
    // the retry: a new connection once the network is back, the same work's lock and its rows
    const int stopsBefore = proxy_->seen(kStopSent);
    DbConnection retry;
    ASSERT_TRUE(TestDb::waitUntil(
        [&] {
          retry.Open(throughProxy_);
          return retry.isOpen();
        },
        15000))
        << retry.lastError().toStdString();
    if (held) {
      EXPECT_EQ(proxy_->seen(kStopSent) - stopsBefore, 1) << "the opening did not stop the lost session";
    }
    EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(orphan); }, 5000))
        << "the statement of the lost connection still works on the server";
    LongWork again(retry, 300);
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT GET_LOCK(?, 10) AS kunci, COUNT(*) AS n FROM data_kantor_master"), retry,
                        {kLock}))
        << rs.lastError().toStdString();
    EXPECT_EQ(rs.integer(QStringLiteral("kunci")), 1) << "the retry met the lost work's orphan";
    EXPECT_EQ(rs.integer(QStringLiteral("n")), TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_kantor_master")));
  }
}

// A program killed while its long work runs on the server leaves its session in its file (this
// program's file, kept as a killed program leaves it); the next start's first connection stops it
// and takes the file away.
TEST_F(LongWorkStopTest, AWorkOfAProgramKilledPartWayIsStoppedAtTheNextStart) {
  const QStringList before = sessionFiles();
  WorkThread work(KoneksiUtama().openArgs(), kLongWork, false);
  const qint64 orphan = work.sessionRunning(QStringLiteral("information_schema.columns c"));
  ASSERT_GT(orphan, 0) << "the work never ran";
  // the killed program's file: what this program wrote while its work runs, no longer locked
  QByteArray written;
  for (const QString& name : sessionFiles()) {
    QFile f(QDir(AppPaths::logDir()).filePath(name));
    if (f.open(QIODevice::ReadOnly)) written += f.readAll();
  }
  ASSERT_TRUE(written.contains(QByteArray("\t") + QByteArray::number(orphan) + '\t'))
      << "the work's session was not written down while it ran";
  const QString left = QDir(AppPaths::logDir()).filePath(QStringLiteral("sesi-kerja-mati.txt"));
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(written);
  }
  EXPECT_TRUE(sessionThere(orphan));
  // the next start: the sign-in's connection
  DbConnection next;
  TestDb::openAsApp(next);
  EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(orphan); }, 5000))
      << "the killed program's work still runs on the server";
  EXPECT_FALSE(QFile::exists(left)) << "the killed program's file was not taken over";
  work.join();
  EXPECT_FALSE(work.ok());
}

// Batal on a long work's read: the session is ended on the server, and the read is not run again
// on a new connection (the proxy counts the reads that reach the server).
TEST_F(LongWorkStopTest, BatalOnAWorksReadSendsNoSecondRead) {
  const QString read = QStringLiteral("SELECT SLEEP(8) AS uji_baca_sekali");
  WorkThread work(throughProxy_, read, true);
  const qint64 session = work.sessionRunning(QStringLiteral("uji_baca_sekali"));
  ASSERT_GT(session, 0) << "the read never ran";
  stopOnServer(throughProxy_, session);  // as the panel's Batal does
  work.join();
  EXPECT_FALSE(work.ok());
  EXPECT_EQ(proxy_->seen(CutProxy::containing("uji_baca_sekali")), 1) << "the stopped read ran again";
  EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(session); }, 5000));
}

// A session the program gave up is stopped by its number and its mark, and counts as stopped only
// when the server says no session of that number and mark works on there any more. A number that a
// server started again gave to a new session of the program (made known under a new mark) is never
// reached for the one given up; another login's session is left by the server, so the stop is
// tried again by the next connection.
TEST_F(LongWorkStopTest, AStopCountsOnlyWhatTheServerSaysAndNeverReachesTheNumbersNewSession) {
  RetriesHeld held;
  DbConnection root;
  TestDb::openAsRoot(root);
  ASSERT_TRUE(root.makeAskable()) << root.lastError().toStdString();
  DbConnection live;  // the program's connection that the number went to
  live.Open(throughProxy_);
  ASSERT_TRUE(live.askable()) << live.lastError().toStdString();
  const qint64 number = live.sessionId();
  struct Case {
    const char* what;
    qint64 session, mark;
    bool stopped;
  } cases[] = {
      {"the lost session of a number given again", number, live.sessionMark() ^ 1, true},
      {"another login's session", root.sessionId(), root.sessionMark(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = proxy_->seen(kStopSent);
    // given up first; then the number's new session makes itself known, as after a restart
    if (c.session == number) SessionStop::forget(throughProxy_, number, live.sessionMark());
    SessionStop::known(throughProxy_, c.session, c.mark);
    SessionStop::giveUp(throughProxy_, c.session, c.mark, 900);
    if (c.session == number) SessionStop::known(throughProxy_, number, live.sessionMark());
    {
      DbConnection next;
      next.Open(throughProxy_);
      ASSERT_TRUE(next.isOpen()) << next.lastError().toStdString();
    }
    EXPECT_EQ(proxy_->seen(kStopSent) - before, 1);
    DbConnection third;
    third.Open(throughProxy_);
    ASSERT_TRUE(third.isOpen()) << third.lastError().toStdString();
    EXPECT_EQ(proxy_->seen(kStopSent) - before, c.stopped ? 1 : 2)
        << (c.stopped ? "a stopped session was stopped again" : "a session the server left was counted as stopped");
    EXPECT_TRUE(live.Execute(QStringLiteral("DO 1"))) << live.lastError().toStdString();
    EXPECT_EQ(live.sessionId(), number) << "the stop ended the number's new session";
    EXPECT_TRUE(sessionThere(root.sessionId())) << "another login's session was ended";
  }
}

// The program's file of sessions is there while it holds a long work under way or a session still
// to be stopped, and goes with the last of them: a program that ends with nothing to stop leaves no
// file (an empty one would be taken for a killed program's at every sign-in).
TEST_F(LongWorkStopTest, TheProgramsFileIsThereOnlyWhileItHoldsASession) {
  RetriesHeld held;
  ASSERT_TRUE(ownSessionFiles().isEmpty());
  struct Case {
    const char* what;
    std::function<void()> holdAndLet;  // holds a session, looks at the file, lets it go
  } cases[] = {
      {"a long work that ended",
       [] {
         DbConnection conn;
         TestDb::openAsApp(conn);
         {
           LongWork work(conn, 300);
           EXPECT_EQ(ownSessionFiles().size(), 1) << "the work under way was not written down";
           LongWork inner(conn, 300);
         }
         conn.Close();
       }},
      {"a session given up, stopped at the next connection",
       [this] {
         const qint64 gone = 999999999, mark = 12345;
         SessionStop::known(throughProxy_, gone, mark);
         SessionStop::giveUp(throughProxy_, gone, mark, 900);
         EXPECT_EQ(ownSessionFiles().size(), 1) << "the session given up was not written down";
         DbConnection next;
         next.Open(throughProxy_);
         EXPECT_TRUE(next.isOpen()) << next.lastError().toStdString();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.holdAndLet();
    EXPECT_EQ(ownSessionFiles(), QStringList()) << "a file was left behind";
  }
}

// The network of a long work's read resets under it (the monthly recap's read, under the long-work
// panel): the read runs again on a new session, and that session is the same work's: made known
// (asked about past its bound, reachable by Batal), held by the server to the work's own bound, and
// stopped on the server by Batal.
TEST_F(LongWorkStopTest, AWorksReadRunAgainAfterAResetIsTheSameWorkOnItsNewSession) {
  struct Case {
    const char* what;
    int sleepSeconds;  // what the read takes the server
    bool batal;        // the clerk stops it once it runs again
  } cases[] = {
      {"read again to its end", 3, false},
      {"read again and stopped by Batal", 120, true},
  };
  DbConnection main;
  main.Open(throughProxy_);
  ASSERT_TRUE(main.isOpen()) << main.lastError().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString marker = QStringLiteral("uji_baca_lagi_%1").arg(c.sleepSeconds);
    const QString read = QStringLiteral("SELECT @@SESSION.max_statement_time AS batas, CONNECTION_ID() AS sesi, "
                                        "SLEEP(%1) AS %2")
                             .arg(c.sleepSeconds)
                             .arg(marker);
    QWidget window;
    window.show();
    qint64 first = 0, again = 0;
    bool known = false;
    auto rows = std::make_shared<DbRecordSource>();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
      if (first == 0) {
        first = runningOther(marker, 0);
        // the read under way on the server: its connection closed at the proxy's next turn, new ones pass
        if (first > 0) proxy_->breakNow(CutProxy::Silent, 0);
        return;
      }
      if (again == 0) again = runningOther(marker, first);
      if (again == 0) return;
      watch.stop();
      known = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_batal_sesi WHERE sesi = ?"), {again}) == 1;
      if (!c.batal) return;
      auto* panel = window.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
      ASSERT_NE(panel, nullptr);
      panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
    });
    watch.start(50);
    QTimer giveUp;  // a work that never runs again is stopped too, so that the test ends
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &window, [&] {
      if (auto* panel = window.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan")))
        panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
    });
    giveUp.start(60000);
    const ServiceOutcome o =
        LongWorkRun::run(&window, main, QStringLiteral("Rekap uji"), [rows, read](DbConnection& conn) {
          LongWork work(conn, 300);
          if (!rows->Open(read, conn)) return ServiceOutcome::serverError(rows->lastError());
          return ServiceOutcome{};
        });
    watch.stop();
    giveUp.stop();
    ASSERT_GT(first, 0) << "the read never ran";
    ASSERT_GT(again, 0) << "the read did not run again on a new session: " << o.message.toStdString();
    EXPECT_TRUE(known) << "the new session was not made known";
    if (c.batal) {
      EXPECT_EQ(o.message, LongWorkRun::stoppedText(QStringLiteral("Rekap uji")));
      EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(again); }, 10000))
          << "Batal did not stop the read's new session on the server";
    } else {
      ASSERT_TRUE(o.ok()) << o.message.toStdString();
      ASSERT_FALSE(rows->AtEnd());
      EXPECT_EQ(rows->integer(QStringLiteral("sesi")), again);
      EXPECT_DOUBLE_EQ(rows->Value(QStringLiteral("batas")).toDouble(), 300.0)
          << "the new session is not held to the work's bound";
    }
    EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(first); }, 10000))
        << "the read's first session still runs on the server";
  }
}
