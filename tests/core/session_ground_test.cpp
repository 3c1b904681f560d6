// What a session of the program's login sets never moves the server's rules: the guards and the
// server's functions read the server's clock (not the session's SET timestamp or time_zone), and a
// guard that decides from other rows decides on what is committed, whatever isolation level the
// session chose.
#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

constexpr int kSignal = 1644;

class SessionGround : public DbTest {};

// The server's today, yymmdd, read in an administrator's session (the server's clock and zone).
QString serverDay() {
  return TestDb::scalar(QStringLiteral("SELECT DATE_FORMAT(CURDATE(), '%y%m%d')")).toString();
}

qint64 connectionId(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), conn)) return 0;
  return rs.integer(QStringLiteral("id"));
}

}  // namespace

// The server's own keys carry the server's date, whatever clock and time zone the session sets:
// a clock at 2020, a day back, and zones far east and west of the server's (where the session's
// "today" is another day for half of every day).
TEST_F(SessionGround, TheServersKeysCarryTheServersDate) {
  DbConnection& app = KoneksiUtama();
  const char* sessions[] = {
      "SET timestamp = UNIX_TIMESTAMP('2020-01-01 10:00:00'), time_zone = DEFAULT",
      "SET timestamp = UNIX_TIMESTAMP() - 86400, time_zone = DEFAULT",
      "SET timestamp = DEFAULT, time_zone = '+13:00'",
      "SET timestamp = DEFAULT, time_zone = '-12:00'",
      "SET timestamp = UNIX_TIMESTAMP() + 86400 * 400, time_zone = '+13:00'",
  };
  for (const char* session : sessions) {
    SCOPED_TRACE(session);
    ASSERT_TRUE(app.Execute(QLatin1String(session))) << app.lastError().toStdString();
    const QString before = serverDay();
    ASSERT_EQ(before.size(), 6);
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT CreateIDTransTabungan('01', '01') AS k"), app))
        << rs.lastError().toStdString();
    const QString key = rs.text(QStringLiteral("k"));
    rs.Close();
    const QString after = serverDay();  // the day may turn while the key is made
    EXPECT_TRUE(key.startsWith(QStringLiteral("0101S") + before) || key.startsWith(QStringLiteral("0101S") + after))
        << key.toStdString() << " on the server's " << before.toStdString();
  }
  ASSERT_TRUE(app.Execute(QStringLiteral("SET timestamp = DEFAULT, time_zone = DEFAULT")));
}

// "Re-Post" of a bank payment is for a payment of the server's today only: a session that sets its
// clock a day back (or its time zone to where yesterday still runs) cannot set yesterday's refused
// payment (4) back to 0 for the connector to post; today's payment may still be asked again
// whatever the session's clock says.
TEST_F(SessionGround, ARepostIsForAPaymentOfTheServersToday) {
  DbConnection& app = KoneksiUtama();
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount, "
      "callback_transid, callback_status) VALUES "
      "(1, '9881', CURDATE() - INTERVAL 1 DAY, NOW() - INTERVAL 1 DAY, 90000, '', 4), "
      "(2, '9882', CURDATE(), NOW(), 90000, '', 2)"));
  const char* sessions[] = {
      "SET timestamp = UNIX_TIMESTAMP() - 86400, time_zone = DEFAULT",
      "SET timestamp = DEFAULT, time_zone = '-12:00'",
      "SET timestamp = UNIX_TIMESTAMP() - 86400, time_zone = '-12:00'",
  };
  for (const char* session : sessions) {
    SCOPED_TRACE(session);
    ASSERT_TRUE(app.Execute(QLatin1String(session))) << app.lastError().toStdString();
    EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = 1")));
    EXPECT_EQ(app.lastErrorNumber(), kSignal) << app.lastError().toStdString();
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT callback_status FROM va_callback WHERE callback_id = 1")), 4);
  }
  ASSERT_TRUE(app.Execute(QStringLiteral("SET timestamp = UNIX_TIMESTAMP() + 86400 * 3, time_zone = '+13:00'")));
  EXPECT_TRUE(app.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = 2")))
      << app.lastError().toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT callback_status FROM va_callback WHERE callback_id = 2")), 0);
  ASSERT_TRUE(app.Execute(QStringLiteral("SET timestamp = DEFAULT, time_zone = DEFAULT")));
}

// Two sessions of the program's login. The second cancels a leg without committing: the last
// counted leg of a posted scholarship's chain, or the leg a posted bank payment stands on. The
// first, at each isolation level, then closes that scholarship or sets that payment back to
// waiting: the guard waits for the second, which rolls back, and then refuses (the chain counts,
// the posting stands); had the second committed, the same change goes through.
TEST_F(SessionGround, AGuardDecidesOnCommittedRowsWhateverTheIsolationLevel) {
  struct Case {
    const char* what;
    const char* cancel;  // the second session's change, left uncommitted
    const char* change;  // the first session's change the guard judges
    const char* state;   // the guarded row's state
    const char* kept;    // ... after the refusal
    const char* moved;   // ... after the change went through
  } cases[] = {
      {"close a scholarship whose chain counts", "UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = 'BS1'",
       "UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = 101",
       "SELECT beasiswa_status FROM data_trans_beasiswa WHERE beasiswa_id = 101", "1", "9"},
      {"delete a scholarship whose chain counts", "UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = 'BS2'",
       "DELETE FROM data_trans_beasiswa WHERE beasiswa_id = 102",
       "SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_id = 102", "1", "0"},
      {"set a posted bank payment back to waiting",
       "UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = 'VC1'",
       "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 1",
       "SELECT callback_status FROM va_callback WHERE callback_id = 1", "1", "0"},
  };
  const char* levels[] = {"READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"};
  auto seed = [] {
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    TestDb::exec(QStringLiteral("DELETE FROM data_trans_beasiswa"));
    TestDb::exec(QStringLiteral("DELETE FROM va_callback"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
        "trans_kuitansi, trans_status) VALUES ('VC1', CURDATE(), '13', '01.101.00001', 90000, 'R1', 1), "
        "('BS1', CURDATE(), '01', '01.102.00003', 50000, 'BEASISWA-101', 1), "
        "('BS2', CURDATE(), '01', '01.102.00003', 50000, 'BEASISWA-102', 1)"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount, "
        "callback_transid, callback_status) VALUES (1, '9881', CURDATE(), NOW(), 90000, 'VC1', 1)"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_trans_beasiswa (beasiswa_id, beasiswa_periode, beasiswa_rekening, beasiswa_bayar_sumber, "
        "beasiswa_status) VALUES (101, 'P', '01.101.00002', 50000, 1), (102, 'P', '01.101.00003', 50000, 9)"));
  };
  DbConnection second;
  TestDb::openAsApp(second);
  ASSERT_TRUE(second.isOpen());
  for (const Case& c : cases) {
    for (const char* level : levels) {
      for (const bool commit : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, %2, the second session %3")
                         .arg(QLatin1String(c.what), QLatin1String(level),
                              commit ? QStringLiteral("commits") : QStringLiteral("rolls back"))
                         .toStdString());
        seed();
        ASSERT_TRUE(second.Execute(QStringLiteral("START TRANSACTION")));
        ASSERT_TRUE(second.Execute(QLatin1String(c.cancel))) << second.lastError().toStdString();
        std::atomic<qint64> firstId{0};
        std::atomic<bool> done{false};
        bool accepted = false;
        QString error;
        std::thread first([&] {
          DbConnection conn;
          TestDb::openAsApp(conn);
          if (conn.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL %1").arg(QLatin1String(level)))) {
            firstId = connectionId(conn);
            accepted = conn.Execute(QLatin1String(c.change));
            if (!accepted) error = conn.lastError();
          } else {
            error = conn.lastError();
          }
          conn.release();
          done = true;
        });
        // The first session's statement waits for the second's row lock (or is done already).
        // The server refreshes its list of transactions only after 0.1 s without a read of it.
        bool waited = false;
        while (!done && !waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          waited = firstId != 0 &&
                   TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                                "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                                 {firstId.load()}) > 0;
        }
        EXPECT_TRUE(second.Execute(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")));
        first.join();
        EXPECT_TRUE(waited) << "the guard decided without waiting for the uncommitted change";
        EXPECT_EQ(accepted, commit) << error.toStdString();
        EXPECT_EQ(TestDb::scalar(QLatin1String(c.state)).toString(),
                  QLatin1String(commit ? c.moved : c.kept));
      }
    }
  }
  second.release();
}
