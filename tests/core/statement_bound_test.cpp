// The bound on a statement of the window's thread (AnswerBound, StatementBound) and the program's
// words for a connection: a server that does not answer cuts the statement within its bound, a
// cut never reaches a socket the connection was given anew, a statement the server bounds itself
// waits its own bound, and what the clerk reads of a lost, refused or unready connection is the
// program's own sentence while the server's text goes to the log.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <memory>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/ServerStop.h"
#include "support/TestDb.h"

namespace {

QStringList g_logged;
QtMessageHandler g_before = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
  g_logged << text;
  if (g_before) g_before(type, ctx, text);
}

// What the program writes to its log while it lives.
class LogCapture {
public:
  LogCapture() {
    g_logged.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("olvenix.db.info=true"));
    g_before = qInstallMessageHandler(keepLog);
  }
  ~LogCapture() {
    qInstallMessageHandler(g_before);
    QLoggingCategory::setFilterRules(QString());
  }
  bool holds(const QString& pattern) const {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    for (const QString& l : g_logged)
      if (re.match(l).hasMatch()) return true;
    return false;
  }
  QString all() const { return g_logged.join(QLatin1Char('\n')); }
};

// Waits until the server has ended the connection `id` (a KILL is carried out by its thread).
void waitGone(qint64 id) {
  for (int i = 0; i < 100 && TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id});
       ++i)
    QThread::msleep(20);
}

}  // namespace

class StatementBoundTest : public DbTest {
protected:
  void TearDown() override {
    DbConnection::setIdleCheckAfter(10000);
    DbTest::TearDown();
  }
};

// A connection the server ended while it was idle is opened again before the next statement; the
// look that found it lost must not cut the socket the new connection is given (the same number,
// as the system gives the lowest free one). The server is stopped while the new connection waits
// for its greeting, longer than the look's bound: the new connection still opens once the server
// answers, and the statement runs on it.
TEST_F(StatementBoundTest, TheCutOfALookThatFoundTheConnectionLostNeverShutsTheNewConnection) {
  DbConnection conn;
  TestDb::openAsApp(conn);
  const qint64 id = conn.serverConnectionId();
  ASSERT_GT(id, 0);
  TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
  waitGone(id);
  DbConnection::setIdleCheckAfter(0);  // the next statement looks at the connection first
  QElapsedTimer t;
  bool ran = false;
  {
    StatementBound bound(1500);
    ServerStop stop(3000);  // lets the server go after 3 s, past the look's bound
    ASSERT_TRUE(stop.stopped());
    t.start();
    ran = conn.Execute(QStringLiteral("DO 1"));
  }
  EXPECT_TRUE(ran) << conn.lastError().toStdString();
  EXPECT_GE(t.elapsed(), 2500) << "the new connection did not wait for the stopped server";
  EXPECT_NE(conn.serverConnectionId(), id);
  EXPECT_FALSE(conn.isDropped());
}

// executeWithinBound gives one statement the server's own bound: the session's limit is what it
// was afterwards, and the client waits for the statement that long (not the thread's shorter
// bound), so the server's end of it, not a cut, decides.
TEST_F(StatementBoundTest, AStatementTheServerBoundsWaitsItsBoundAndLeavesTheSessionsLimitAsItWas) {
  DbConnection conn;
  TestDb::openAsApp(conn);
  ASSERT_TRUE(conn.Execute(QStringLiteral("SET SESSION max_statement_time = 7")));
  auto limit = [&conn] {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SELECT @@SESSION.max_statement_time AS t"), conn));
    return rs.Value(QStringLiteral("t")).toDouble();
  };
  {
    StatementBound shortBound(1000);  // the thread's bound, shorter than the statement's own
    EXPECT_TRUE(executeWithinBound(conn, QStringLiteral("DO SLEEP(2)"), {}, 5)) << conn.lastError().toStdString();
    EXPECT_FALSE(conn.isDropped()) << "the statement was cut before its own bound";
    EXPECT_DOUBLE_EQ(limit(), 7.0) << "the session's limit was not put back";
    // one the server ends at its bound: the program's words, the connection kept
    EXPECT_FALSE(executeWithinBound(conn, QStringLiteral("SELECT COUNT(*) FROM information_schema.columns a, "
                                                            "information_schema.columns b, information_schema.columns c"), {}, 1));
    EXPECT_EQ(conn.lastError(), lockWaitText());
    EXPECT_FALSE(conn.isDropped());
    EXPECT_DOUBLE_EQ(limit(), 7.0);
  }
}

// What the clerk reads of a connection that failed, case by case: the program's own sentence, the
// server's text in the log only; a statement the server refused for its own reasons keeps the
// server's text.
TEST_F(StatementBoundTest, AConnectionThatFailedIsSaidInTheProgramsWords) {
  struct Case {
    const char* what;
    // Runs the road; returns what the clerk would read. `bounded` tells the time it may take.
    std::function<QString(DbConnection&)> road;
    QString says;          // the program's words ("" = the server's own text, serverText)
    QString serverText;    // the server's text (a pattern): in the log (or, for "", what the clerk reads)
    int withinMs;
  };
  auto lostInTransaction = [](DbConnection& c) {
    EXPECT_TRUE(c.beginTransaction());
    const qint64 id = c.serverConnectionId();
    TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    waitGone(id);
    EXPECT_FALSE(c.Execute(QStringLiteral("DO 1")));
    const QString said = c.lastError();
    c.rollback();
    return said;
  };
  auto silentServer = [](DbConnection& c) {
    StatementBound bound(1500);
    ServerStop stop(10000);
    DbRecordSource rs;
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT kantor_kode FROM data_kantor_master"), c));
    return rs.lastError();
  };
  auto openWhileSilent = [](DbConnection& c) {
    DbConnection::OpenArgs a = c.openArgs();
    a.options.connectTimeout = 1;
    ServerStop stop(10000);
    c.Open(a);
    EXPECT_FALSE(c.isOpen());
    return c.lastError();
  };
  auto notReady = [](DbConnection& c) {
    EXPECT_FALSE(c.Execute(QStringLiteral(
        "SIGNAL SQLSTATE '08S01' SET MYSQL_ERRNO = 1047, MESSAGE_TEXT = 'WSREP has not yet prepared node for "
        "application use'")));
    return c.lastError();
  };
  auto refused = [](DbConnection& c) {
    EXPECT_FALSE(c.Execute(QStringLiteral("SELECT no_such_column FROM data_kantor_master")));
    return c.lastError();
  };
  const Case cases[] = {
      {"the connection lost under a statement", lostInTransaction, connectionLostText(),
       "Lost connection|has gone away", 5000},
      {"a server that does not answer a read", silentServer, silentServerText(), "Lost connection", 5000},
      {"a connection opened while the server does not answer", openWhileSilent, cannotConnectText(),
       "reading initial communication packet", 5000},
      {"a cluster node not ready yet", notReady, notReadyText(), "WSREP has not yet prepared node", 5000},
      {"a statement the server refused", refused, QString(), "Unknown column 'no_such_column'", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbConnection conn;
    TestDb::openAsApp(conn);
    LogCapture log;
    QElapsedTimer t;
    t.start();
    const QString said = c.road(conn);
    EXPECT_LT(t.elapsed(), c.withinMs) << "waited for the server";
    if (c.says.isEmpty()) {
      EXPECT_TRUE(said.contains(QRegularExpression(c.serverText))) << said.toStdString();
      EXPECT_FALSE(isOwnServerText(said));
    } else {
      EXPECT_EQ(said, c.says);
      EXPECT_TRUE(isOwnServerText(said)) << "shown under the heading of a failed statement";
      EXPECT_TRUE(log.holds(c.serverText)) << log.all().toStdString();
    }
  }
  // the server answers again: the next statement opens the connection and runs
  DbConnection after;
  TestDb::openAsApp(after);
  EXPECT_TRUE(after.Execute(QStringLiteral("DO 1"))) << after.lastError().toStdString();
}
