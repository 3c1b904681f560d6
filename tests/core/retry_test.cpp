// A service transaction that the server aborts with a deadlock runs again from its start; a lock
// wait that ran out and everything else is reported once and leaves nothing behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

class RetryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS t_retry (id INT NOT NULL PRIMARY KEY, "
                       "n INT NOT NULL DEFAULT 0) ENGINE=InnoDB"));
    TestDb::grantToProgram(QStringLiteral("t_retry"));
    TestDb::exec(QStringLiteral("DELETE FROM t_retry"));
    TestDb::exec(QStringLiteral("INSERT INTO t_retry (id) VALUES (1), (2)"));
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_retry"));
    DbTest::TearDown();
  }
  static ServiceOutcome failed(DbConnection& c) { return ServiceOutcome::serverError(c.lastError()); }
  static int n(int id) { return TestDb::count(QStringLiteral("SELECT n FROM t_retry WHERE id = ?"), {id}); }
};

// A row another session holds past the connection's wait is not waited for again: the work is
// rolled back (its first statement does not stand) and ends once, in the program's words.
TEST_F(RetryTest, ALockWaitThatRanOutIsNotRunAgainAndEndsWithAWord) {
  DbConnection& conn = KoneksiUtama();
  ASSERT_TRUE(conn.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
  DbConnection holder;
  TestDb::openAsApp(holder);
  DbTransaction held(holder);
  ASSERT_TRUE(holder.Execute(QStringLiteral("UPDATE t_retry SET n = 100 WHERE id = 2")));

  int attempts = 0;
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 2"))) return failed(conn);
    return {};
  });
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(o.message, lockWaitText());
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(conn.inTransaction());
  held.commit();
  EXPECT_EQ(n(1), 0);
  EXPECT_EQ(n(2), 100);
}

// Two clerks of the login take rows 1 and 2 in opposite orders: the server ends the lighter
// transaction (this one) with a deadlock, and it runs again from its start after the other
// committed. Both clerks' work stands, each once.
TEST_F(RetryTest, ADeadlockRunsTheLoserAgain) {
  DbConnection& conn = KoneksiUtama();
  const int deadlocksBefore =
      TestDb::count(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                   "WHERE VARIABLE_NAME = 'INNODB_DEADLOCKS'"));
  // rows 11 to 30, written out (the login may not read the server's sequence tables)
  QStringList rows;
  for (int id = 11; id <= 30; ++id) rows << QStringLiteral("(%1)").arg(id);
  const QString heavier = QStringLiteral("INSERT INTO t_retry (id) VALUES ") + rows.join(QLatin1Char(','));
  std::atomic<bool> otherDone{false};
  std::thread other;
  int attempts = 0;
  QStringList otherFailures;  // written by the other thread, read after it was joined
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    if (attempts == 1) {
      // Another clerk, heavier (more rows written), takes row 2 and then waits for row 1.
      other = std::thread([&] {
        DbConnection c;
        TestDb::openAsApp(c);
        DbTransaction tx(c);
        for (const QString& sql : {heavier, QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 2"),
                                   QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 1")})
          if (!c.Execute(sql)) otherFailures << sql + QStringLiteral(": ") + c.lastError();
        if (!tx.commit()) otherFailures << QStringLiteral("COMMIT: ") + c.lastError();
        c.release();
        otherDone = true;
      });
      // Wait (bounded) until the other clerk waits for our lock. The server refreshes its list of
      // transactions only when it was not read for 100 ms: a quicker poll keeps reading an old copy.
      for (int i = 0; i < 60 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                                             "WHERE trx_state = 'LOCK WAIT'")) == 0;
           ++i)
        QThread::msleep(150);
    }
    // Now row 2: a deadlock; the server aborts the lighter transaction, ours.
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 2"))) return failed(conn);
    return {};
  });
  other.join();
  EXPECT_TRUE(otherDone);
  EXPECT_TRUE(otherFailures.isEmpty()) << otherFailures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                         "WHERE VARIABLE_NAME = 'INNODB_DEADLOCKS'")),
            deadlocksBefore + 1);
  EXPECT_EQ(n(1), 11);
  EXPECT_EQ(n(2), 11);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_retry WHERE id BETWEEN 11 AND 30")), 20);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_retry")), 22);
}

// Clashes that each came only after a long wait for a row: the whole action, its runs again
// included, ends once the time since it began passes the connection's wait (and a short margin),
// with the lock-wait word; it does not run the work again and again, each run waiting anew.
TEST_F(RetryTest, ClashesAfterLongWaitsEndTheActionWithinTheConnectionsWait) {
  constexpr int kWait = 5;           // the connection's lock wait, seconds
  constexpr int kHoldMs = 3000;      // each run waits this long for row 2, then the clash
  DbConnection conn;
  TestDb::openAsApp(conn);
  DbConnection::OpenArgs a = conn.openArgs();
  a.options.lockWait = kWait;
  conn.Open(a);
  ASSERT_TRUE(conn.isOpen()) << conn.lastError().toStdString();
  // Another clerk, heavier (more rows written), takes row 2 whenever asked, holds it while this
  // one waits for it, and then asks for row 1: a deadlock whose loser is this one.
  std::atomic<int> asked{0}, holding{0};
  std::atomic<bool> over{false};
  // rows 11 to 30, written out (the login may not read the server's sequence tables)
  QStringList rows;
  for (int id = 11; id <= 30; ++id) rows << QStringLiteral("(%1)").arg(id);
  const QString heavier = QStringLiteral("INSERT INTO t_retry (id) VALUES ") + rows.join(QLatin1Char(','));
  std::thread other([&] {
    DbConnection c;
    TestDb::openAsApp(c);
    for (int done = 0; !over;) {
      if (asked.load() == done) {
        QThread::msleep(5);
        continue;
      }
      ++done;
      DbTransaction tx(c);
      EXPECT_TRUE(c.Execute(heavier)) << c.lastError().toStdString();
      c.Execute(QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 2"));
      holding = done;
      QThread::msleep(kHoldMs);
      c.Execute(QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 1"));
      tx.rollback();
    }
    c.release();
  });
  int attempts = 0;
  QElapsedTimer clock;
  clock.start();
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    const int run = ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    asked = run;
    for (int i = 0; i < 500 && holding.load() < run; ++i) QThread::msleep(5);
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 2"))) return failed(conn);
    return {};
  });
  const qint64 ms = clock.elapsed();
  over = true;
  other.join();
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(o.message, lockWaitText());
  EXPECT_GE(attempts, 2);  // a clash early in the action runs again
  EXPECT_LT(attempts, TxOptions{}.attempts);
  // the last run begins before the wait has passed and may wait once more
  EXPECT_LT(ms, 2 * kWait * 1000 + kRetryMarginMs);
  EXPECT_FALSE(conn.inTransaction());
  EXPECT_EQ(n(1), 0);
  EXPECT_EQ(n(2), 0);
  conn.release();
}

// A run whose work takes longer than the connection's wait and then meets a clash that cost
// milliseconds (a deadlock found at once) runs again: the work is not a wait. The second run
// commits; the other clerk's work stands too.
TEST_F(RetryTest, ALongRunWhoseClashCostNothingRunsAgain) {
  constexpr int kWait = 3;  // the connection's lock wait, seconds
  DbConnection conn;
  TestDb::openAsApp(conn);
  DbConnection::OpenArgs a = conn.openArgs();
  a.options.lockWait = kWait;
  conn.Open(a);
  ASSERT_TRUE(conn.isOpen()) << conn.lastError().toStdString();
  QStringList rows;
  for (int id = 11; id <= 30; ++id) rows << QStringLiteral("(%1)").arg(id);
  const QString heavier = QStringLiteral("INSERT INTO t_retry (id) VALUES ") + rows.join(QLatin1Char(','));
  std::atomic<bool> waiting{false};
  std::thread other;
  QStringList otherFailures;
  int attempts = 0;
  QElapsedTimer clock;
  clock.start();
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    if (attempts == 1) {
      // the work: longer than the wait and its margin, waiting for nothing
      if (!conn.Execute(QStringLiteral("DO SLEEP(?)"), {kWait + kRetryMarginMs / 1000 + 2})) return failed(conn);
      // another clerk, heavier, takes row 2 and waits for row 1
      other = std::thread([&] {
        DbConnection c;
        TestDb::openAsApp(c);
        DbTransaction tx(c);
        for (const QString& sql : {heavier, QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 2")})
          if (!c.Execute(sql)) otherFailures << sql + QStringLiteral(": ") + c.lastError();
        waiting = true;
        if (!c.Execute(QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 1")))
          otherFailures << QStringLiteral("row 1: ") + c.lastError();
        if (!tx.commit()) otherFailures << QStringLiteral("COMMIT: ") + c.lastError();
        c.release();
      });
      while (!waiting) QThread::msleep(5);
      QThread::msleep(300);  // its UPDATE of row 1 is waiting now
    }
    // row 2: a deadlock, found at once; the server ends the lighter transaction, this one
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 2"))) return failed(conn);
    return {};
  });
  const qint64 ms = clock.elapsed();
  other.join();
  EXPECT_TRUE(otherFailures.isEmpty()) << otherFailures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(o.ok()) << o.message.toStdString() << " after " << ms << " ms";
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(n(1), 11);
  EXPECT_EQ(n(2), 11);
  conn.release();
}

// One statement that changes many rows meets rows other clerks hold one after another, each
// for less than the connection's wait (so no wait of its own ends it): bounded as a whole, it
// ends with the lock-wait word and none of its rows changed; left alone it waits for them all.
TEST_F(RetryTest, AStatementThatWaitsForRowsInTurnEndsWithinItsBoundAndChangesNothing) {
  constexpr int kWait = 3;      // the connection's lock wait, seconds
  constexpr int kBound = 4;     // the statement's bound, seconds
  constexpr int kHoldMs = 2500; // each clerk holds its row this long (less than the wait) ...
  constexpr int kEveryMs = 2000;  // ... and the next one takes its row this much later
  TestDb::exec(QStringLiteral("INSERT INTO t_retry (id) VALUES (3), (4)"));
  DbConnection conn;
  TestDb::openAsApp(conn);
  DbConnection::OpenArgs a = conn.openArgs();
  a.options.lockWait = kWait;
  conn.Open(a);
  ASSERT_TRUE(conn.isOpen()) << conn.lastError().toStdString();
  struct Case {
    const char* what;
    bool bounded;
  };
  for (const Case& c : {Case{"bounded", true}, Case{"left alone", false}}) {
    SCOPED_TRACE(c.what);
    std::atomic<int> holding{0};
    std::vector<std::thread> clerks;
    QStringList failures;
    std::mutex m;
    for (int id = 2; id <= 4; ++id)
      clerks.emplace_back([&, id] {
        QThread::msleep(static_cast<unsigned long>((id - 2) * kEveryMs));
        DbConnection h;
        TestDb::openAsApp(h);
        DbTransaction tx(h);
        if (!h.Execute(QStringLiteral("UPDATE t_retry SET n = 100 WHERE id = ?"), {id})) {
          std::lock_guard<std::mutex> g(m);
          failures << h.lastError();
        }
        ++holding;
        QThread::msleep(kHoldMs);
        tx.rollback();
        h.release();
      });
    while (holding.load() == 0) QThread::msleep(5);
    QElapsedTimer clock;
    clock.start();
    const QString sql = QStringLiteral("UPDATE t_retry SET n = n + 1 ORDER BY id");
    const bool ok = c.bounded ? executeWithinBound(conn, sql, {}, kBound) : conn.Execute(sql);
    const qint64 ms = clock.elapsed();
    for (std::thread& t : clerks) t.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    if (c.bounded) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(conn.lastError(), lockWaitText());
      EXPECT_EQ(conn.lastErrorNumber(), DbErr::LockWaitTimeout);
      EXPECT_LT(ms, kBound * 1000 + 1500);
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT SUM(n) FROM t_retry")), 0);  // nothing of it stands
      // the session's later statements are not bounded
      EXPECT_TRUE(conn.Execute(QStringLiteral("DO SLEEP(?)"), {kBound + 1})) << conn.lastError().toStdString();
    } else {
      // what the bound is for: without it the statement waits for every clerk in turn
      EXPECT_TRUE(ok) << conn.lastError().toStdString();
      EXPECT_GT(ms, kBound * 1000);
      TestDb::exec(QStringLiteral("UPDATE t_retry SET n = 0"));
    }
  }
  // with nobody holding a row it runs, and its work stands
  EXPECT_TRUE(executeWithinBound(conn, QStringLiteral("UPDATE t_retry SET n = n + 1"), {}, kBound))
      << conn.lastError().toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT SUM(n) FROM t_retry")), 4);
  conn.release();
}

// A work table of the server's routines that is full (the server's error 1114, its room spent):
// the clerk reads the program's own words, what to tell the administrator, and not the server's
// English; the work is not run again and leaves nothing.
TEST_F(RetryTest, AFullWorkTableEndsOnceWithTheProgramsWords) {
  TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_retry_full"));
  // a MEMORY table made by a session that gave it little room (its room is fixed when made)
  TestDb::exec(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
  TestDb::exec(QStringLiteral("CREATE TABLE t_retry_full (v CHAR(200) NOT NULL) ENGINE=MEMORY"));
  TestDb::exec(QStringLiteral("SET SESSION max_heap_table_size = 1073741824"));
  TestDb::grantToProgram(QStringLiteral("t_retry_full"));
  DbConnection& conn = KoneksiUtama();
  // more rows than the table has room for (the login may not read the server's sequence tables)
  const QString fill = QStringLiteral(
      "INSERT INTO t_retry_full (v) WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 900) "
      "SELECT 'x' FROM r");
  EXPECT_FALSE(conn.Execute(fill));
  EXPECT_EQ(conn.lastErrorNumber(), DbErr::TableFull);
  EXPECT_EQ(conn.lastError(), workTableFullText());
  int attempts = 0;
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    if (!conn.Execute(fill)) return failed(conn);
    return {};
  });
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(o.message, workTableFullText());
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(conn.inTransaction());
  EXPECT_EQ(n(1), 0);
  TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_retry_full"));
}

TEST_F(RetryTest, OtherOutcomesAreReportedOnceAndLeaveNothing) {
  struct Case {
    const char* what;
    bool retryOnDuplicateKey;
    ServiceOutcome::Kind kind;
    int attempts;
    int duplicateFrom;  // the body's insert collides on attempts below this
  } cases[] = {
      {"a refusal", false, ServiceOutcome::Refused, 1, 0},
      {"a row that is gone", false, ServiceOutcome::NotFound, 1, 0},
      {"a failed statement", false, ServiceOutcome::ServerError, 1, 0},
      {"a duplicate key without a key draw", false, ServiceOutcome::ServerError, 1, 99},
      {"a duplicate key of a key draw runs again", true, ServiceOutcome::Done, 3, 3},
      {"a duplicate key that stays is reported after the last run", true, ServiceOutcome::ServerError, 4, 99},
  };
  DbConnection& conn = KoneksiUtama();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("DELETE FROM t_retry WHERE id > 2"));
    int attempts = 0;
    TxOptions opts;
    opts.retryOnDuplicateKey = c.retryOnDuplicateKey;
    opts.attempts = 4;
    const ServiceOutcome o = runTransaction(
        conn,
        [&]() -> ServiceOutcome {
          ++attempts;
          if (!conn.Execute(QStringLiteral("INSERT INTO t_retry (id) VALUES (?)"), {100 + attempts}))
            return failed(conn);
          if (c.kind == ServiceOutcome::Refused) return ServiceOutcome::refuse(QStringLiteral("Tidak boleh!"));
          if (c.kind == ServiceOutcome::NotFound) return ServiceOutcome::notFound();
          if (attempts < c.duplicateFrom && !conn.Execute(QStringLiteral("INSERT INTO t_retry (id) VALUES (1)")))
            return failed(conn);
          if (c.kind == ServiceOutcome::ServerError && c.duplicateFrom == 0 &&
              !conn.Execute(QStringLiteral("INSERT INTO tidak_ada VALUES (1)")))
            return failed(conn);
          return {};
        },
        opts);
    EXPECT_EQ(o.kind, c.kind) << o.message.toStdString();
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_retry WHERE id > 2")),
              c.kind == ServiceOutcome::Done ? 1 : 0);
    EXPECT_FALSE(conn.inTransaction());
  }
}

TEST_F(RetryTest, InsideAnOpenTransactionTheBodyIsAPartOfIt) {
  DbConnection& conn = KoneksiUtama();
  {
    DbTransaction outer(conn);
    int attempts = 0;
    const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
      ++attempts;
      return conn.Execute(QStringLiteral("UPDATE t_retry SET n = 5 WHERE id = 1")) ? ServiceOutcome{} : failed(conn);
    });
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(conn.inTransaction());  // not committed by the inner part
  }                                     // the outer transaction rolls back
  EXPECT_EQ(n(1), 0);
}

// A cluster node may roll a transaction back when a write from another node aborts it and still
// let the next statements succeed, each committed on its own. Shown here on one server by ending
// the transaction behind the program's back: what ran after it must not stand alone, and the whole
// work runs again.
TEST_F(RetryTest, WorkAfterTheServerEndedTheTransactionIsUndoneAndRunAgain) {
  DbConnection& conn = KoneksiUtama();
  conn.setGuardTransactions(true);
  int attempts = 0;
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1"))) return failed(conn);
    if (attempts == 1 && !conn.Execute(QStringLiteral("ROLLBACK"))) return failed(conn);
    if (!conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 2"))) return failed(conn);
    return {};
  });
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(n(1), 1);
  EXPECT_EQ(n(2), 1);  // not 2: the first run's second statement did not stand on its own

  // After a guarded transaction, committed or not, a statement commits by itself again.
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    {
      DbTransaction tx(conn);
      ASSERT_TRUE(tx.ok());
      ASSERT_TRUE(conn.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1")));
      if (commit) {
        EXPECT_TRUE(tx.commit()) << conn.lastError().toStdString();
      }
    }
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT @@autocommit AS a"), conn));
    EXPECT_EQ(rs.integer(QStringLiteral("a")), 1);
  }
  EXPECT_EQ(n(1), 2);
  conn.setGuardTransactions(false);
}

// Each connection marks its transactions with a key of its own: two clerks' guarded transactions
// open at once never wait for each other over their marks, and one whose transaction the server
// ended is caught at commit while the other's mark stands and commits. The marks live only as
// long as their transactions.
TEST_F(RetryTest, MarksOfTwoConnectionsNeverMeet) {
  const QString marks = QStringLiteral("SELECT COUNT(*) FROM `dizurizo-kerja`.olvenix_tx_mark");
  DbConnection first, second;
  TestDb::openAsApp(first);
  TestDb::openAsApp(second);
  for (DbConnection* c : {&first, &second}) {
    c->setGuardTransactions(true);
    // a mark that had to wait for the other's would fail at once rather than stand in line
    ASSERT_TRUE(c->Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    DbTransaction a(first);
    ASSERT_TRUE(a.ok()) << first.lastError().toStdString();
    ASSERT_TRUE(first.Execute(QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1")));
    DbTransaction b(second);
    ASSERT_TRUE(b.ok()) << second.lastError().toStdString();
    // two marks, of two keys of 16 bytes (read by root past the open transactions)
    DbConnection root;
    TestDb::openAsRoot(root);
    ASSERT_TRUE(root.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")));
    DbRecordSource open;
    ASSERT_TRUE(open.Open(QStringLiteral("SELECT COUNT(DISTINCT mark_key) AS n, MIN(LENGTH(mark_key)) AS len "
                                         "FROM `dizurizo-kerja`.olvenix_tx_mark"),
                          root));
    EXPECT_EQ(open.integer(QStringLiteral("n")), 2);
    EXPECT_EQ(open.integer(QStringLiteral("len")), 16);
    // the second's transaction ended behind its back; what ran after must not stand
    ASSERT_TRUE(second.Execute(QStringLiteral("ROLLBACK")));
    ASSERT_TRUE(second.Execute(QStringLiteral("UPDATE t_retry SET n = n + 10 WHERE id = 2")));
    EXPECT_FALSE(b.commit());
    EXPECT_EQ(second.lastErrorNumber(), DbErr::Deadlock) << second.lastError().toStdString();
    EXPECT_TRUE(a.commit()) << first.lastError().toStdString();
  }
  EXPECT_EQ(n(1), 2);
  EXPECT_EQ(n(2), 0);
  EXPECT_EQ(TestDb::count(marks), 0);
}

// A table whose triggers the server could not read (a cluster node keeps an open table whose
// triggers a replicated abort cut off while a session read them) is closed on the server once and
// the work runs again on the table opened afresh. A trigger that stays unreadable after that one
// more run, or tables the server could not close (a transaction holds one open), end with a plain
// request to try again, not the server's text. Made here by spoiling the trigger's file while the
// server reads it, then mending the file behind the open table's back.
TEST_F(RetryTest, ATableWhoseTriggersCouldNotBeReadIsOpenedAfreshAndTheWorkRunsAgain) {
  TestDb::exec(
      QStringLiteral("CREATE OR REPLACE TRIGGER t_retry_bu BEFORE UPDATE ON t_retry FOR EACH ROW "
                     "SET NEW.n = NEW.n"));
  const QString dir = TestDb::scalar(QStringLiteral("SELECT @@datadir")).toString();
  const QString db = TestDb::scalar(QStringLiteral("SELECT DATABASE()")).toString();
  QFile file(QDir(dir).filePath(QString(db).replace(QLatin1Char('-'), QStringLiteral("@002d")) +
                                QStringLiteral("/t_retry.TRG")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QByteArray good = file.readAll();
  file.close();
  QByteArray spoilt = good;
  spoilt.replace("FOR EACH ROW SET", "FOR EACH ROW BEGIN SET");  // a body the server cannot read
  ASSERT_NE(spoilt, good);
  auto write = [&file](const QByteArray& bytes) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
  };
  auto spoil = [&] {
    write(spoilt);
    TestDb::exec(QStringLiteral("FLUSH TABLES t_retry"));  // the next open reads the spoilt file
  };
  DbConnection& conn = KoneksiUtama();
  const QString update = QStringLiteral("UPDATE t_retry SET n = n + 1 WHERE id = 1");

  SCOPED_TRACE("the trigger's file mended behind the open table");
  spoil();
  EXPECT_FALSE(conn.Execute(update));
  EXPECT_TRUE(DbErr::isUnreadableTrigger(conn.lastErrorNumber(), conn.lastError()))
      << conn.lastErrorNumber() << " " << conn.lastError().toStdString();
  write(good);
  EXPECT_FALSE(conn.Execute(update)) << "the server keeps the open table with the trigger it could not read";
  int attempts = 0;
  ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(update)) return failed(conn);
    return {};
  });
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(n(1), 1);

  SCOPED_TRACE("the trigger stays unreadable");
  spoil();
  attempts = 0;
  o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(update)) return failed(conn);
    return {};
  });
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(o.message, unreadableTriggerText());
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(n(1), 1);

  SCOPED_TRACE("the tables cannot be closed: another session's transaction holds one");
  spoil();
  EXPECT_FALSE(conn.Execute(update));
  write(good);
  TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));  // no close a moment ago
  TestDb::exec(QStringLiteral("START TRANSACTION"));
  TestDb::scalar(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_trans"));  // a table with triggers
  attempts = 0;
  o = runTransaction(conn, [&]() -> ServiceOutcome {
    ++attempts;
    if (!conn.Execute(update)) return failed(conn);
    return {};
  });
  TestDb::exec(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(o.message, unreadableTriggerText());
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(n(1), 1);
  TestDb::exec(QStringLiteral("FLUSH TABLES t_retry"));
}
