// A connection the server drops (here with KILL from a second connection, which the client sees
// exactly as a server restart) fails the action in progress with the usual database error and
// opens itself again for the next action, never inside a transaction.
#include <QThread>
#include <cstdlib>

#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

// KILL returns before the connection is gone: wait (bounded) until the server lists it no more.
void killId(qint64 id) {
  TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
  for (int i = 0; i < 500; ++i) {
    if (TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?"), {id}) == 0)
      return;
    QThread::msleep(10);
  }
  ADD_FAILURE() << "connection " << id << " still listed after KILL";
}

void kill(DbConnection& conn) {
  const qint64 id = conn.serverConnectionId();
  ASSERT_GT(id, 0);
  killId(id);
}

QString charsetOf(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT @@character_set_client AS cs"), conn)) return {};
  return rs.text(QStringLiteral("cs"));
}

}  // namespace

class ReconnectTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_reconnect (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"));
    TestDb::grantToProgram(QStringLiteral("t_reconnect"));
    TestDb::exec(QStringLiteral("DELETE FROM t_reconnect"));
  }
  void TearDown() override {
    DbConnection::setIdleCheckAfter(10000);
    TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_reconnect"));
    DbTest::TearDown();
  }
  static int rows() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_reconnect")); }
};

TEST_F(ReconnectTest, TheActionAfterALostConnectionRunsOnANewOneWithTheSessionRestored) {
  DbConnection& conn = KoneksiUtama();
  // What else was set on the session is gone with it; the program's own settings come back.
  ASSERT_TRUE(conn.Execute(QStringLiteral("SET NAMES latin1")));
  const qint64 before = conn.serverConnectionId();
  kill(conn);
  // A statement that writes, and a read that may write (a procedure), are never sent twice: they
  // may have landed before the connection was lost.
  struct Step {
    const char* what;
    int kind;  // 0 Execute, 1 a procedure through a record source
  } steps[] = {{"a statement", 0}, {"a procedure", 1}};
  TestDb::exec(QStringLiteral("CREATE OR REPLACE PROCEDURE t_reconnect_add() INSERT INTO t_reconnect (id) VALUES (2)"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The action in progress fails with the server's text ...
    bool ok;
    if (s.kind == 1) {
      DbRecordSource rs;
      ok = rs.Open(QStringLiteral("CALL t_reconnect_add()"), conn);
    } else {
      ok = conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (1)"));
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(DbErr::isConnectionLost(conn.lastErrorNumber())) << conn.lastErrorNumber();
    EXPECT_FALSE(conn.lastError().isEmpty());
    EXPECT_TRUE(conn.isDropped());
    // ... and the next one works on a new connection.
    EXPECT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (?)"), {s.kind == 1 ? 2 : 1}))
        << conn.lastError().toStdString();
    EXPECT_FALSE(conn.isDropped());
    EXPECT_NE(conn.serverConnectionId(), before);
    EXPECT_EQ(charsetOf(conn), "utf8mb4");
    kill(conn);
  }
  EXPECT_EQ(rows(), 2);
  TestDb::exec(QStringLiteral("DROP PROCEDURE IF EXISTS t_reconnect_add"));
}

// The first read after the server dropped a connection that was in use a moment ago (so the idle
// check does not look) opens it again and runs once more: the clerk sees the rows, not an error.
TEST_F(ReconnectTest, AReadMeetingALostConnectionRunsOnceMoreOnANewOne) {
  DbConnection& conn = KoneksiUtama();
  DbConnection::setIdleCheckAfter(-1);  // never checked before use
  ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (5)")));
  ASSERT_TRUE(conn.Execute(QStringLiteral("SET NAMES latin1")));
  const char* const reads[] = {"SELECT COUNT(*) AS n FROM t_reconnect WHERE id = ?",
                               "  select count(*) as n from t_reconnect where id = ?",
                               "WITH x AS (SELECT id FROM t_reconnect WHERE id = ?) SELECT COUNT(*) AS n FROM x"};
  for (const char* sql : reads) {
    SCOPED_TRACE(sql);
    const qint64 before = conn.serverConnectionId();
    kill(conn);
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QLatin1String(sql), conn, {5})) << rs.lastError().toStdString();
    EXPECT_EQ(rs.integer(QStringLiteral("n")), 1);
    EXPECT_TRUE(rs.lastError().isEmpty());
    EXPECT_FALSE(conn.isDropped());
    EXPECT_NE(conn.serverConnectionId(), before);
    EXPECT_EQ(charsetOf(conn), "utf8mb4");
  }
  // A locking read belongs to a transaction's work: it is not run again.
  kill(conn);
  DbRecordSource locking;
  EXPECT_FALSE(locking.Open(QStringLiteral("SELECT id FROM t_reconnect WHERE id = 5 FOR UPDATE"), conn));
  EXPECT_TRUE(DbErr::isConnectionLost(conn.lastErrorNumber())) << conn.lastErrorNumber();
}

TEST_F(ReconnectTest, InsideATransactionNothingRunsOnANewConnection) {
  DbConnection& conn = KoneksiUtama();
  {
    DbTransaction tx(conn);
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (1)")));
    kill(conn);
    EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (2)")));
    // The rest of the transaction would be committed one by one on a new connection: it fails.
    EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (3)")));
    DbRecordSource rs;
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT 1"), conn));
    EXPECT_FALSE(tx.commit());
    EXPECT_TRUE(DbErr::isConnectionLost(conn.lastErrorNumber())) << conn.lastErrorNumber();
  }
  EXPECT_EQ(rows(), 0);  // nothing half done: the server undid the transaction
  // The next transaction runs on a new connection.
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    return conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (4)"))
               ? ServiceOutcome{}
               : ServiceOutcome::serverError(conn.lastError());
  });
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(rows(), 1);
}

TEST_F(ReconnectTest, AConnectionDroppedWhileIdleIsCheckedBeforeTheNextAction) {
  DbConnection& conn = KoneksiUtama();
  DbConnection::setIdleCheckAfter(0);  // every use counts as after a pause
  kill(conn);
  EXPECT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (1)")))
      << conn.lastError().toStdString();
  kill(conn);
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM t_reconnect"), conn)) << rs.lastError().toStdString();
  EXPECT_EQ(rs.integer(QStringLiteral("n")), 1);
}

TEST_F(ReconnectTest, ALostCommitAsksWhetherTheWorkLandedBeforeAnsweringAndRunsNothingAgain) {
  struct Case {
    const char* what;
    bool landed;
    bool ok;
  } cases[] = {{"the work stands: done", true, true}, {"the work is gone: the error", false, false}};
  DbConnection& conn = KoneksiUtama();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("DELETE FROM t_reconnect"));
    int runs = 0;
    int asked = 0;
    TxOptions opts;
    opts.landed = [&] {
      ++asked;
      // Asked on the connection itself, opened again.
      DbRecordSource rs;
      return rs.Open(QStringLiteral("SELECT id FROM t_reconnect WHERE id = 7"), conn) && !rs.AtEnd();
    };
    const ServiceOutcome o = runTransaction(
        conn,
        [&]() -> ServiceOutcome {
          ++runs;
          if (!conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (8)")))
            return ServiceOutcome::serverError(conn.lastError());
          // The connection dies on its way to COMMIT; where the work "landed", a peer wrote it.
          if (c.landed) TestDb::exec(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (7)"));
          killId(conn.serverConnectionId());
          return {};
        },
        opts);
    EXPECT_EQ(o.ok(), c.ok) << o.message.toStdString();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(asked, 1);
    if (!c.ok) {
      EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
    }
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_reconnect WHERE id = 8")), 0);
    EXPECT_FALSE(conn.isDropped());  // the question opened it again
  }
}

// A real restart of the server between two actions. Skipped unless OLVENIX_RESTART_COMMAND names
// a command that restarts the server of OLVENIX_TEST_SOCKET (never the shared test server: run it
// by hand against a throwaway one).
TEST_F(ReconnectTest, ARealServerRestartBetweenTwoActions) {
  const QByteArray restart = qgetenv("OLVENIX_RESTART_COMMAND");
  if (restart.isEmpty()) GTEST_SKIP() << "OLVENIX_RESTART_COMMAND not set";
  DbConnection& conn = KoneksiUtama();
  ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (1)")));
  DbTransaction tx(conn);
  ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (2)")));
  ASSERT_EQ(std::system(restart.constData()), 0);
  TestDb::releaseAdmin();
  // The action in progress fails; nothing of it stands.
  EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (3)")));
  EXPECT_TRUE(DbErr::isConnectionLost(conn.lastErrorNumber())) << conn.lastErrorNumber();
  EXPECT_FALSE(tx.commit());
  // The next action works.
  EXPECT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_reconnect (id) VALUES (4)")))
      << conn.lastError().toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_reconnect")), 2);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_reconnect WHERE id IN (1, 4)")), 2);
}
