// Closing the tables with triggers (olvenix_reopen_trigger_tables, which the program calls when a
// cluster node kept a table whose triggers it could not read) while other sessions hold some of
// them in open transactions: the call closes every table nobody holds, leaves the held ones as
// they are and says so with the lock-wait error, and never queues for a held table, so that no
// clerk's statement queues behind it. How long a call takes is measured in bench/reopen_bench.cpp.
#include <gtest/gtest.h>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

// `db`.`table` of every table with triggers, in the program's database and the mobile users'.
QStringList tablesWithTriggers() {
  QStringList r;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT DISTINCT CONCAT('`', event_object_schema, '`.`', event_object_table, '`') "
                                     "AS t FROM information_schema.triggers "
                                     "WHERE trigger_schema IN (DATABASE(), 'wenara-pelk')"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) r << rs.text(QStringLiteral("t"));
  return r;
}

// The tables of both databases that the server keeps open (in its table cache), as above.
QSet<QString> openTables() {
  QSet<QString> r;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SHOW OPEN TABLES WHERE `Database` IN ('dizurizo-adm', 'wenara-pelk')"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext())
    r.insert(QStringLiteral("`%1`.`%2`").arg(rs.text(QStringLiteral("Database")), rs.text(QStringLiteral("Table"))));
  return r;
}

}  // namespace

class ReopenTest : public DbTest {
protected:
  // A root session that reads `table` (`db`.`table`) in a transaction it keeps open.
  void hold(const QString& table) {
    auto c = std::make_unique<DbConnection>();
    DbOptions o;
    o.socket = TestDb::socket();
    c->Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
    ASSERT_TRUE(c->isOpen()) << c->lastError().toStdString();
    ASSERT_TRUE(c->Execute(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(c->Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))) << c->lastError().toStdString();
    holders_.push_back(std::move(c));
  }
  void TearDown() override {
    for (auto& c : holders_) {
      c->Execute(QStringLiteral("ROLLBACK"));
      c->release();
    }
    holders_.clear();
    DbTest::TearDown();
  }
  std::vector<std::unique_ptr<DbConnection>> holders_;
};

TEST_F(ReopenTest, ACallClosesTheTablesNobodyHoldsAndNeverQueuesForTheOthers) {
  const QStringList tables = tablesWithTriggers();
  ASSERT_GE(tables.size(), 6);
  ASSERT_TRUE(tables.contains(QStringLiteral("`dizurizo-adm`.`data_tabungan_trans`")));
  ASSERT_TRUE(tables.contains(QStringLiteral("`wenara-pelk`.`data_pengguna_alias`")));
  const QStringList held = {QStringLiteral("`dizurizo-adm`.`data_tagihan_trans`"),
                            QStringLiteral("`dizurizo-adm`.`data_aba_trans`"), QStringLiteral("`dizurizo-adm`.`va_callback`")};
  for (const QString& t : tables) TestDb::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
  for (const QString& t : held) hold(t);
  const QString call = QStringLiteral("CALL olvenix_reopen_trigger_tables()");
  {
    SCOPED_TRACE("which tables a call closes");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));  // no close a moment ago
    DbConnection& login = KoneksiUtama();
    EXPECT_FALSE(login.Execute(call));
    EXPECT_EQ(login.lastErrorNumber(), DbErr::LockWaitTimeout) << login.lastError().toStdString();
    const QSet<QString> open = openTables();
    for (const QString& t : tables) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(open.contains(t), held.contains(t));
    }
  }
  {
    SCOPED_TRACE("a clerk reads while a call runs");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
    DbConnection clerk;
    TestDb::openAsApp(clerk);
    std::atomic<qint64> callerId{0};
    std::atomic<bool> done{false};
    int callError = 0;
    std::thread run([&] {
      DbConnection caller;
      TestDb::openAsApp(caller);
      DbRecordSource id;
      if (id.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), caller)) callerId = id.integer(QStringLiteral("id"));
      id.Close();
      caller.Execute(call);
      callError = caller.lastErrorNumber();
      caller.release();
      done = true;
    });
    while (callerId == 0 && !done) std::this_thread::yield();
    int reads = 0, failedReads = 0, callerQueued = 0;
    while (!done) {
      if (clerk.Execute(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")))
        ++reads;
      else
        ++failedReads;
      callerQueued += TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                   "WHERE ID = ? AND STATE LIKE 'Waiting for table%'"),
                                    {callerId.load()});
    }
    run.join();
    EXPECT_EQ(callError, DbErr::LockWaitTimeout);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(failedReads, 0);
    EXPECT_EQ(callerQueued, 0) << "times the call was seen waiting for a table";
    clerk.release();
  }
}

// The cool-down and the call's second are kept on the server's clock, and no session setting
// cuts the list of tables: a session that sets its clock 11 s further before each call still
// closes once in 10 s; a call made with a clock a year ahead bars the reopen for 10 s, not a
// year; a close noted at a moment still to come bars nothing; a short group_concat_max_len
// neither fails the call nor leaves a close noted that never happened; and with the session's
// clock frozen, a call whose table stays held still ends with the lock-wait error while the table
// is held.
TEST_F(ReopenTest, NoSessionSettingMovesTheCoolDownOrTheCallsSecond) {
  const QString call = QStringLiteral("CALL olvenix_reopen_trigger_tables()");
  const QString noted = QStringLiteral("SELECT COUNT(*) FROM set_trigger_reopen");
  DbConnection& login = KoneksiUtama();
  // A table with triggers that the server holds open, and whether a call closed it since.
  auto touch = [] { TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")); };
  auto closed = [] { return !openTables().contains(QStringLiteral("`dizurizo-adm`.`data_tabungan_trans`")); };
  {
    SCOPED_TRACE("a clock 11 s further before each call");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
    ASSERT_TRUE(login.Execute(call)) << login.lastError().toStdString();
    for (int i = 1; i <= 3; ++i) {
      touch();
      ASSERT_TRUE(login.Execute(QStringLiteral("SET timestamp = UNIX_TIMESTAMP() + ?"), {11 * i}));
      EXPECT_TRUE(login.Execute(call)) << login.lastError().toStdString();
      EXPECT_FALSE(closed()) << "call " << i;
    }
    ASSERT_TRUE(login.Execute(QStringLiteral("SET timestamp = DEFAULT")));
  }
  {
    SCOPED_TRACE("a clock a year ahead");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
    ASSERT_TRUE(login.Execute(QStringLiteral("SET timestamp = UNIX_TIMESTAMP() + 366 * 86400")));
    EXPECT_TRUE(login.Execute(call)) << login.lastError().toStdString();
    ASSERT_TRUE(login.Execute(QStringLiteral("SET timestamp = DEFAULT")));
    // 11 s on, on the server's clock
    TestDb::exec(QStringLiteral("UPDATE set_trigger_reopen SET reopen_time = reopen_time - INTERVAL 11 SECOND"));
    touch();
    EXPECT_TRUE(login.Execute(call)) << login.lastError().toStdString();
    EXPECT_TRUE(closed());
  }
  {
    SCOPED_TRACE("a close noted at a moment still to come");
    TestDb::exec(QStringLiteral("REPLACE INTO set_trigger_reopen VALUES (1, NOW(6) + INTERVAL 1 YEAR)"));
    touch();
    EXPECT_TRUE(login.Execute(call)) << login.lastError().toStdString();
    EXPECT_TRUE(closed());
  }
  {
    SCOPED_TRACE("a short group_concat_max_len");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
    ASSERT_TRUE(login.Execute(QStringLiteral("SET SESSION group_concat_max_len = 4")));
    touch();
    EXPECT_TRUE(login.Execute(call)) << login.lastError().toStdString();
    ASSERT_TRUE(login.Execute(QStringLiteral("SET SESSION group_concat_max_len = DEFAULT")));
    EXPECT_TRUE(closed());
    EXPECT_EQ(TestDb::count(noted), 1);
  }
  {
    SCOPED_TRACE("a frozen clock while a table is held");
    TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
    hold(QStringLiteral("`dizurizo-adm`.`data_tagihan_trans`"));
    std::atomic<bool> done{false};
    int callError = -1;
    std::thread run([&] {
      DbConnection caller;
      TestDb::openAsApp(caller);
      if (caller.Execute(QStringLiteral("SET timestamp = UNIX_TIMESTAMP()"))) {
        caller.Execute(call);
        callError = caller.lastErrorNumber();
      }
      caller.release();
      done = true;
    });
    // The table stays held until the call ends, or for far longer than the call's second.
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool endedWhileHeld = done;
    holders_.back()->Execute(QStringLiteral("ROLLBACK"));
    run.join();
    EXPECT_TRUE(endedWhileHeld);
    EXPECT_EQ(callError, DbErr::LockWaitTimeout);
  }
}
