// The table of connections whose reads may be cancelled (set_batal_sesi) takes its room from the
// session that opens it first after the server starts. One opened first with a small room (a
// plain client of the login with max_heap_table_size at 16 KB) held 29 connections, and the 30th
// could not be made known nor cancelled. A clerk's sign-in and every round of the upkeep give it
// its room again, its rows kept: then every connection is known and its read can be cancelled.

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "support/TestDb.h"

namespace {

const QString kRoom = QStringLiteral(
    "SELECT max_data_length FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = "
    "'set_batal_sesi'");

// Takes the node's upkeep turn (the server's event mends rooms at its rounds), waiting for a round
// under way; true when held.
bool takeUpkeepTurn(DbConnection& root) {
  for (int i = 0; i < 700; ++i) {
    DbRecordSource rs;
    if (!root.Execute(QStringLiteral("CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @giliran)")) ||
        !rs.Open(QStringLiteral("SELECT @giliran AS got"), root))
      return false;
    if (rs.integer("got") == 1) return true;
    QThread::msleep(100);
  }
  return false;
}

}  // namespace

class CancelRoom : public DbTest {};

TEST_F(CancelRoom, TheCancelsTableGetsItsRoomBackAndEveryConnectionCanBeCancelled) {
  struct Case {
    const char* mend;
    bool signIn;  // else a round of the upkeep
  } cases[] = {{"a clerk's sign-in", true}, {"a round of the upkeep", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mend);
    // the upkeep kept from its turn while the table is small
    DbConnection turn;
    TestDb::openAsRoot(turn);
    ASSERT_TRUE(takeUpkeepTurn(turn)) << "a round of the upkeep held its turn for 70 s";
    TestDb::exec(QStringLiteral("DELETE FROM set_batal_sesi"));
    {
      // a plain client of the login with a small room opens the table first after a start
      DbConnection small;
      TestDb::openAsRoot(small);
      ASSERT_TRUE(small.Execute(QStringLiteral("SET SESSION max_heap_table_size = 16384")));
      ASSERT_TRUE(small.Execute(QStringLiteral("ALTER TABLE set_batal_sesi ENGINE = MEMORY")));
      small.Close();
    }
    ASSERT_LT(TestDb::scalar(kRoom).toLongLong(), 65536);

    constexpr int kConnections = 40;
    std::vector<std::unique_ptr<DbConnection>> conns;
    int refused = 0;
    for (int i = 0; i < kConnections; ++i) {
      conns.push_back(std::make_unique<DbConnection>());
      TestDb::openAsApp(*conns.back());
      if (!conns.back()->Execute(QStringLiteral("CALL olvenix_batal_daftar()"))) {
        EXPECT_EQ(conns.back()->lastErrorNumber(), 1114) << conns.back()->lastError().toStdString();
        ++refused;
      }
    }
    EXPECT_GT(refused, 0) << "the small table held all " << kConnections << " connections";

    // the mend
    if (c.signIn) {
      DbConnection clerk;
      TestDb::openAsApp(clerk);
      ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_jaga()"))) << clerk.lastError().toStdString();
      clerk.Close();
    } else {
      // the round runs in the session that holds the turn
      ASSERT_TRUE(turn.Execute(QStringLiteral("CALL olvenix_kerja_bersih()"))) << turn.lastError().toStdString();
    }
    EXPECT_GE(TestDb::scalar(kRoom).toLongLong(), 8388608LL) << "the cancel's table kept its small room";
    // the connections known before the mend are still known, and every other one is made known
    const int knownBefore = kConnections - refused;
    EXPECT_GE(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_batal_sesi")), knownBefore);
    for (auto& conn : conns)
      EXPECT_TRUE(conn->Execute(QStringLiteral("CALL olvenix_batal_daftar()"))) << conn->lastError().toStdString();

    // one more connection, past what the small table held, makes itself known (as a list's
    // reader does) and its read is cancelled by another connection of the login
    std::atomic<qint64> readerId{0};
    std::atomic<bool> known{false};
    std::atomic<qint64> tookMs{-1};
    QThread* read = QThread::create([&] {
      DbConnection reader;
      TestDb::openAsApp(reader);
      known = reader.Execute(QStringLiteral("CALL olvenix_batal_daftar()"));
      readerId = reader.serverConnectionId();
      QElapsedTimer t;
      t.start();
      reader.Execute(QStringLiteral("DO SLEEP(30)"));
      tookMs = t.elapsed();
      reader.Close();
    });
    read->start();
    for (int i = 0; i < 500 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                            "WHERE id = ? AND info LIKE 'DO SLEEP(30)%'"),
                                             {readerId.load()}) == 0;
         ++i)
      QThread::msleep(20);
    EXPECT_TRUE(known.load());
    EXPECT_TRUE(conns.front()->Execute(QStringLiteral("CALL olvenix_batal(?)"), {readerId.load()}))
        << conns.front()->lastError().toStdString();
    read->wait(40000);
    delete read;
    EXPECT_GE(tookMs.load(), 0);
    EXPECT_LT(tookMs.load(), 20000) << "the read ran on: it was not cancelled";
    for (auto& conn : conns) conn->Close();
    turn.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
    turn.Close();
  }
}
