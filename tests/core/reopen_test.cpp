// Closing the tables with triggers (olvenix_reopen_trigger_tables, which the program calls when a
// cluster node kept a table whose triggers it could not read) while other sessions hold some of
// them in open transactions: the call closes every table nobody holds, leaves the held ones as
// they are and says so with the lock-wait error, and never queues for a held table, so that no
// clerk's statement queues behind it. How long a call takes is measured in bench/reopen_bench.cpp.
#include <gtest/gtest.h>
#include <QSet>
#include <QStringList>
#include <atomic>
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
