// The marks of guarded transactions are out of every session's reach but the server's own two
// calls: a session of the program's login can neither read another's open mark (READ UNCOMMITTED)
// and plant its key, nor lock the table of marks, and a clerk's guarded transactions beside such a
// session go through. A mark's key is drawn afresh for every transaction.
#include <QRandomGenerator>

#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

constexpr int kTableAccessDenied = 1142;

class TxMark : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_mark (id INT NOT NULL PRIMARY KEY, "
                                "n INT NOT NULL DEFAULT 0) ENGINE=InnoDB"));
    TestDb::grantToProgram(QStringLiteral("t_mark"));
    TestDb::exec(QStringLiteral("DELETE FROM t_mark"));
    TestDb::exec(QStringLiteral("INSERT INTO t_mark (id) VALUES (1)"));
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_mark"));
    DbTest::TearDown();
  }
};

// The open marks, read by root past the open transactions.
QList<QByteArray> openMarks() {
  DbConnection root;
  TestDb::openAsRoot(root);
  root.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT mark_key FROM `dizurizo-kerja`.olvenix_tx_mark"), root));
  QList<QByteArray> keys;
  for (; !rs.AtEnd(); rs.MoveNext()) keys << rs.Value(QStringLiteral("mark_key")).toByteArray();
  return keys;
}

TEST_F(TxMark, NoSessionOfTheLoginReadsPlantsOrLocksAnotherMark) {
  DbConnection clerk;
  TestDb::openAsApp(clerk);
  clerk.setGuardTransactions(true);
  ASSERT_TRUE(clerk.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2")));
  DbConnection mallory;
  TestDb::openAsApp(mallory);

  // The clerk's transaction is open; its mark stands, under a key no session of the login can read.
  DbTransaction open(clerk);
  ASSERT_TRUE(open.ok()) << clerk.lastError().toStdString();
  ASSERT_TRUE(clerk.Execute(QStringLiteral("UPDATE t_mark SET n = n + 1 WHERE id = 1")));
  const QList<QByteArray> marks = openMarks();
  ASSERT_EQ(marks.size(), 1);
  ASSERT_TRUE(mallory.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")));
  struct Case {
    const char* what;
    const char* sql;
    bool withKey;
  } refused[] = {
      {"reading the open marks", "SELECT mark_key FROM `dizurizo-kerja`.olvenix_tx_mark", false},
      {"planting the clerk's key", "INSERT INTO `dizurizo-kerja`.olvenix_tx_mark (mark_key) VALUES (?)", true},
      {"locking the table", "SELECT * FROM `dizurizo-kerja`.olvenix_tx_mark FOR UPDATE", false},
      {"emptying the table", "DELETE FROM `dizurizo-kerja`.olvenix_tx_mark", false},
      {"taking the clerk's mark", "DELETE FROM `dizurizo-kerja`.olvenix_tx_mark WHERE mark_key = ?", true},
  };
  ASSERT_TRUE(mallory.Execute(QStringLiteral("START TRANSACTION")));
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(mallory.Execute(QString::fromLatin1(c.sql), c.withKey ? QVariantList{marks.first()} : QVariantList{}));
    EXPECT_EQ(mallory.lastErrorNumber(), kTableAccessDenied) << mallory.lastError().toStdString();
  }
  EXPECT_TRUE(open.commit()) << clerk.lastError().toStdString();

  // The server's own calls, asked by the login for keys of its own and under the strictest
  // isolation, leave nothing held on the table: a search for a key that is not there rolls back.
  ASSERT_TRUE(mallory.Execute(QStringLiteral("ROLLBACK")));
  ASSERT_TRUE(mallory.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE")));
  ASSERT_TRUE(mallory.Execute(QStringLiteral("START TRANSACTION")));
  EXPECT_FALSE(mallory.Execute(QStringLiteral("CALL olvenix_tx_commit(?)"), {QByteArray(16, 'x')}));
  EXPECT_EQ(mallory.lastErrorNumber(), DbErr::Deadlock);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                         "WHERE trx_mysql_thread_id = ?"),
                          {mallory.serverConnectionId()}),
            0);
  // a mark of its own, left open, holds its own key alone
  ASSERT_TRUE(mallory.Execute(QStringLiteral("CALL olvenix_tx_begin(?)"), {QByteArray(16, 'y')}));

  // Beside it, the clerk's guarded transactions go through, each under a key of its own.
  QList<QByteArray> seen;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    DbTransaction tx(clerk);
    ASSERT_TRUE(tx.ok()) << clerk.lastError().toStdString();
    ASSERT_TRUE(clerk.Execute(QStringLiteral("UPDATE t_mark SET n = n + 1 WHERE id = 1")));
    for (const QByteArray& k : openMarks())
      if (k != QByteArray(16, 'y')) seen << k;
    EXPECT_TRUE(tx.commit()) << clerk.lastError().toStdString();
  }
  ASSERT_EQ(seen.size(), 3);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], marks.first());
  mallory.Execute(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT n FROM t_mark WHERE id = 1")), 4);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM `dizurizo-kerja`.olvenix_tx_mark")), 0);
}

}  // namespace
