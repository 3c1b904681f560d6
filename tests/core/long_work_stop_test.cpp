// What the program gives up of a long work stops on the server: a work whose network drops under it
// (a switch restarting) is stopped by the next connection, so that a retry meets no orphan of its
// own; a work of a program killed part way is stopped at the next start; a work the clerk stops
// never runs again on a new session.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <thread>

#include "core/AppPaths.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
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
TEST_F(LongWorkStopTest, AWorksConnectionResetIsStoppedOnTheServerWhenTheProgramReachesItAgain) {
  WorkThread work(throughProxy_, kLongWork, false);
  const qint64 orphan = work.sessionRunning(QStringLiteral("information_schema.columns c"));
  ASSERT_GT(orphan, 0) << "the work never ran";
  proxy_->breakNow(CutProxy::Drop, 1500);
  work.join();
  EXPECT_FALSE(work.ok());
  EXPECT_EQ(work.said(), connectionLostText());
  // the retry: a new connection once the network is back, the same work's lock and its rows
  DbConnection retry;
  ASSERT_TRUE(TestDb::waitUntil(
      [&] {
        retry.Open(throughProxy_);
        return retry.isOpen();
      },
      15000))
      << retry.lastError().toStdString();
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
