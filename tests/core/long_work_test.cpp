// A statement is cut for no answer only when the server does not answer: past its bound the
// program asks the server on another connection whether it still works on it, and waits on while
// it does, up to the work's own bound (LongWork), which the server holds too. A server that stops
// answering part way is said within the statement's bound, and what the program gave up is stopped
// on the server once the server answers again.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <thread>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/ServerStop.h"
#include "support/TestDb.h"

namespace {

// Whether the server still has the session `id` (as root, who sees every session).
bool sessionThere(qint64 id) {
  return TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id}) > 0;
}

}  // namespace

class LongWorkTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // a statement's bound of 2 s: the lock wait (1 s) and a margin of 1 s
    DbConnection::setAnswerMarginMs(1000);
    DbConnection::OpenArgs a = KoneksiUtama().openArgs();
    a.options.lockWait = 1;
    conn_.Open(a);
    ASSERT_TRUE(conn_.isOpen()) << conn_.lastError().toStdString();
  }
  void TearDown() override {
    conn_.Close();
    DbConnection::setAnswerMarginMs(DbConnection::kAnswerMarginSeconds * 1000);
    DbTest::TearDown();
  }
  DbConnection conn_;
};

// Statements that the server works on past their bound end as the server ends them, each road in
// its turn: a plain statement of the window within the action's minute, a long work within its own
// bound; one that runs past the work's bound is ended by the server itself, in the program's words,
// and the session's limit is what it was afterwards.
TEST_F(LongWorkTest, AStatementTheServerWorksOnIsWaitedForUpToItsWorksBound) {
  ASSERT_TRUE(conn_.askable()) << "the window's connection did not make itself known";
  ASSERT_EQ(conn_.statementBoundMs(), 2000);
  struct Case {
    const char* what;
    int workSeconds;  // 0: no long work
    QString sql;
    bool ok;
    QString says;
  };
  // a statement the server keeps busy for about 4 s (a routine's loop, as a long draw does)
  const QString busy4 = QStringLiteral("SELECT SLEEP(4) + COUNT(*) FROM data_kantor_master");
  const Case cases[] = {
      {"a plain statement past its bound", 0, busy4, true, {}},
      {"a long work past the statement's bound", 30, busy4, true, {}},
      {"a long work past its own bound", 2,
       QStringLiteral("SELECT COUNT(*) FROM information_schema.columns a, information_schema.columns b, "
                      "information_schema.columns c"),
       false, workTooLongText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 id = conn_.sessionId();
    QElapsedTimer t;
    t.start();
    bool ok = false;
    {
      std::optional<LongWork> work;
      if (c.workSeconds > 0) work.emplace(conn_, c.workSeconds);
      DbRecordSource rs;
      ok = rs.Open(c.sql, conn_);
    }
    EXPECT_EQ(ok, c.ok) << conn_.lastError().toStdString();
    if (!c.ok) {
      EXPECT_EQ(conn_.lastError(), c.says);
    }
    EXPECT_FALSE(conn_.isDropped()) << "cut while the server worked on it";
    EXPECT_EQ(conn_.sessionId(), id) << "the connection was opened again";
    if (c.ok) {
      EXPECT_GE(t.elapsed(), 3500);
    }
    DbRecordSource limit;
    ASSERT_TRUE(limit.Open(QStringLiteral("SELECT @@SESSION.max_statement_time AS t"), conn_));
    EXPECT_DOUBLE_EQ(limit.Value(QStringLiteral("t")).toDouble(), 0.0) << "the session's limit was not put back";
  }
}

// A server that stops answering while a long work runs: the clerk has the word within the
// statement's bound (the question gets no answer either), and once the server answers again the
// statement it was running is stopped there, its session gone, long before the work would end.
TEST_F(LongWorkTest, AServerStoppedPartWayIsSaidWithinTheBoundAndItsStatementStoppedOnceLetGo) {
  const qint64 id = conn_.sessionId();
  ASSERT_GT(id, 0);
  ServerStopAfter stop(700, 20000);  // the statement is under way on the server
  QElapsedTimer t;
  t.start();
  bool ok = true;
  {
    // a statement that works on for minutes without looking whether its client is still there
    LongWork work(conn_, 300);
    ok = conn_.Execute(QStringLiteral("DO (SELECT COUNT(*) FROM information_schema.columns a, "
                                      "information_schema.columns b, information_schema.columns c)"));
  }
  const qint64 took = t.elapsed();
  const QString said = conn_.lastError();
  stop.release();
  EXPECT_FALSE(ok);
  EXPECT_EQ(said, silentServerText());  // nothing was being saved
  EXPECT_LE(took, 2000 + 1500) << "the word came past the statement's bound";
  EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(id); }, 10000))
      << "the statement the program gave up still runs on the server";
  // the connection opens again for the next statement
  EXPECT_TRUE(conn_.Execute(QStringLiteral("DO 1"))) << conn_.lastError().toStdString();
}

// Only the sessions of the asking login, each under the mark it was made known with, are told of
// or stopped: another login's session is neither said to be worked on nor ended, and a number that
// a server started again gave to another session (made known afresh, under a new mark) is reached
// neither by the question nor by the stop of the session the program gave up.
TEST_F(LongWorkTest, TheQuestionAndTheStopReachOnlyTheSessionTheProgramKnows) {
  DbConnection root;
  TestDb::openAsRoot(root);
  ASSERT_TRUE(root.makeAskable()) << root.lastError().toStdString();
  const qint64 rootId = root.sessionId();
  ASSERT_TRUE(conn_.askable());
  const qint64 self = conn_.sessionId(), mark = conn_.sessionMark();
  struct Case {
    const char* what;
    qint64 session, mark;
    qint64 working;
  } cases[] = {
      {"another login's session", rootId, root.sessionMark(), 0},
      {"the asking session itself, under its mark", self, mark, 1},
      {"the asking session's number under another mark", self, mark ^ 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT olvenix_sesi_bekerja(?, ?) AS a"), conn_, {c.session, c.mark}))
        << rs.lastError().toStdString();
    EXPECT_EQ(rs.integer(QStringLiteral("a")), c.working);
  }
  ASSERT_TRUE(conn_.Execute(QStringLiteral("CALL olvenix_batal_putus(?, ?, @b)"), {rootId, root.sessionMark()}))
      << conn_.lastError().toStdString();
  EXPECT_TRUE(sessionThere(rootId)) << "another login's session was ended";
  // the server started again: its table of known sessions is empty, and the number the program
  // gave up belongs to a session that makes itself known afresh
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(other.askable());
  const qint64 givenUp = other.sessionMark();
  TestDb::exec(QStringLiteral("DELETE FROM set_batal_sesi WHERE sesi = ?"), {other.sessionId()});
  ASSERT_TRUE(other.Execute(QStringLiteral("CALL olvenix_batal_daftar()")));
  const qint64 renewed = TestDb::scalar(QStringLiteral("SELECT tanda FROM set_batal_sesi WHERE sesi = ?"),
                                        {other.sessionId()}).toLongLong();
  ASSERT_NE(renewed, givenUp);
  ASSERT_TRUE(conn_.Execute(QStringLiteral("CALL olvenix_batal_putus(?, ?, @b)"), {other.sessionId(), givenUp}));
  // (a stop closes the session's socket before it returns: its next statement would fail)
  const qint64 otherId = other.sessionId();
  EXPECT_TRUE(other.Execute(QStringLiteral("DO 1"))) << "the stop reached the number's new session";
  EXPECT_EQ(other.sessionId(), otherId);
  ASSERT_TRUE(conn_.Execute(QStringLiteral("CALL olvenix_batal_putus(?, ?, @b)"), {other.sessionId(), renewed}));
  EXPECT_TRUE(TestDb::waitUntil([&] { return !sessionThere(other.sessionId()); }, 3000));
}
