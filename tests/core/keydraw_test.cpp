// The key-draw service against the real server: formats, widening, refusal, the cost of a draw
// on a large table, and what two clerks drawing at once do to each other.
#include <QSet>
#include <atomic>
#include <thread>

#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

const QString kTable = QStringLiteral("t_keydraw");

KeyDrawSpec keyRule(const QString& prefix, int width = 5, bool widen = true) {
  return {kTable, QStringLiteral("k"), prefix, width, widen};
}

// Handler_read_* of the session: how many index entries and rows the server touched.
qint64 rowsTouched(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"), conn)) return -1;
  qint64 n = 0;
  for (; !rs.AtEnd(); rs.MoveNext()) n += rs.integer(QStringLiteral("Value"));
  return n;
}

// Inserts count keys prefix + 00001.. through the server's own sequence (fast set-up).
void fill(const QString& prefix, int count) {
  TestDb::exec(
      QStringLiteral("INSERT INTO t_keydraw (k) SELECT CONCAT(?, LPAD(seq, 5, '0')) FROM seq_1_to_%1").arg(count),
      {prefix});
}

// Inserts the numbers from..to under the prefix, each zero-padded to `width` digits.
void fillWidth(const QString& prefix, int from, int to, int width) {
  TestDb::exec(QStringLiteral("INSERT INTO t_keydraw (k) SELECT CONCAT(?, LPAD(seq, %3, '0')) FROM seq_%1_to_%2")
                   .arg(from)
                   .arg(to)
                   .arg(width),
               {prefix});
}

}  // namespace

class KeyDrawTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS t_keydraw (k VARCHAR(20) NOT NULL PRIMARY KEY, "
                       "note VARCHAR(20) NOT NULL DEFAULT '') ENGINE=InnoDB"));
    TestDb::grantToProgram(QStringLiteral("t_keydraw"));
    TestDb::exec(QStringLiteral("DELETE FROM t_keydraw"));
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS t_keydraw"));
    DbTest::TearDown();
  }
};

TEST_F(KeyDrawTest, DrawsOneMoreThanTheLargestUnderThePrefix) {
  struct Case {
    const char* what;
    QStringList existing;
    QString prefix;
    int width;
    bool widen;
    KeyDraw::Status status;
    QString key;
  } cases[] = {
      {"empty table", {}, "01.1.", 5, true, KeyDraw::Drawn, "01.1.00001"},
      {"the largest, not the last written",
       {"01.1.00041", "01.1.00007"},
       "01.1.",
       5,
       true,
       KeyDraw::Drawn,
       "01.1.00042"},
      {"neighbouring prefixes count alone",
       {"01.1.00041", "02.1.00500", "01.10.0009", "01.1"},
       "02.1.",
       5,
       true,
       KeyDraw::Drawn,
       "02.1.00501"},
      {"a longer prefix that starts the same is not read",
       {"01.1.00041", "01.10.0009"},
       "01.1.",
       5,
       true,
       KeyDraw::Drawn,
       "01.1.00042"},
      {"another kind of key sharing the prefix is no number",
       {"AB123", "A0007"},
       "A",
       4,
       true,
       KeyDraw::Drawn,
       "A0008"},
      {"a shared prefix counts the last digits of a longer key",
       {"P0000099", "P00003"},
       "P",
       5,
       false,
       KeyDraw::Drawn,
       "P00100"},
      {"a shorter key lends the window its prefix's last digit",
       {"010120240115007"},
       "010120240115",
       4,
       false,
       KeyDraw::Drawn,
       "0101202401155008"},
      {"and the shorter width then reads the longer key's last digits",
       {"010120240115007", "0101202401155008"},
       "010120240115",
       3,
       false,
       KeyDraw::Drawn,
       "010120240115009"},
      {"a key whose window holds no number is left out",
       {"P12AB", "P00007", "Q99999"},
       "P",
       5,
       false,
       KeyDraw::Drawn,
       "P00008"},
      {"a shared prefix whose window is full through a longer key refuses",
       {"P0099999"},
       "P",
       5,
       false,
       KeyDraw::Full,
       ""},
      {"pattern characters in the prefix are taken literally",
       {"1_%00005", "1ab00009", "1\\x00011"},
       "1_%",
       5,
       true,
       KeyDraw::Drawn,
       "1_%00006"},
      {"past the width: one wider", {"01.1.99998", "01.1.99999"}, "01.1.", 5, true, KeyDraw::Drawn, "01.1.100000"},
      {"after widening the wider keys continue",
       {"01.1.99999", "01.1.100000", "01.1.100007", "01.1.00005"},
       "01.1.",
       5,
       true,
       KeyDraw::Drawn,
       "01.1.100008"},
      {"widened twice",
       {"01.1.99999", "01.1.999999", "01.1.1000002"},
       "01.1.",
       5,
       true,
       KeyDraw::Drawn,
       "01.1.1000003"},
      {"a shared prefix refuses past its width", {"T01.99998", "T01.99999"}, "T01.", 5, false, KeyDraw::Full, ""},
      {"a shared prefix below its end still draws", {"T01.99998"}, "T01.", 5, false, KeyDraw::Drawn, "T01.99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("DELETE FROM t_keydraw"));
    for (const QString& k : c.existing) TestDb::exec(QStringLiteral("INSERT INTO t_keydraw (k) VALUES (?)"), {k});
    DbTransaction tx(KoneksiUtama());
    const KeyDraw d = drawKey(KoneksiUtama(), keyRule(c.prefix, c.width, c.widen));
    EXPECT_EQ(d.status, c.status) << KoneksiUtama().lastError().toStdString();
    EXPECT_EQ(d.key, c.key);
    if (d.ok()) {
      EXPECT_EQ(d.key, c.prefix + QString::number(d.number).rightJustified(c.width, QLatin1Char('0')));
    }
  }
  EXPECT_EQ(keyFullText(), "Nomor urut transaksi sudah penuh!");
}

// The draw reads the key's index backwards from the end of the prefix: a handful of index
// entries whatever the size of the table, in the middle of the key range or at its end.
TEST_F(KeyDrawTest, ADrawReadsAFewIndexEntriesOnALargeTable) {
  fill(QStringLiteral("01.1."), 30000);
  fill(QStringLiteral("02.1."), 30000);
  fill(QStringLiteral("03.1."), 10);
  DbConnection& conn = KoneksiUtama();
  for (const QString& prefix :
       {QStringLiteral("01.1."), QStringLiteral("02.1."), QStringLiteral("03.1."), QStringLiteral("00.1.")}) {
    SCOPED_TRACE(prefix.toStdString());
    DbTransaction tx(conn);
    const qint64 before = rowsTouched(conn);
    const KeyDraw d = drawKey(conn, keyRule(prefix));
    const qint64 touched = rowsTouched(conn) - before;
    ASSERT_TRUE(d.ok()) << conn.lastError().toStdString();
    EXPECT_LE(touched, 4) << "index entries read by one draw";
  }
  // The server's plan of the draw's read: a range of the primary key, read backwards.
  DbRecordSource plan;
  ASSERT_TRUE(plan.Open(QStringLiteral("EXPLAIN SELECT k FROM t_keydraw WHERE k LIKE '01.1._____' "
                                       "AND SUBSTRING(k, 6) REGEXP '^[0-9]{5}$' ORDER BY k DESC LIMIT 1 FOR UPDATE"),
                        TestDb::admin()));
  EXPECT_EQ(plan.text(QStringLiteral("key")), "PRIMARY");
  EXPECT_EQ(plan.text(QStringLiteral("type")), "range");
  EXPECT_FALSE(plan.text(QStringLiteral("Extra")).contains("filesort"));
}

TEST_F(KeyDrawTest, ClerksOnDifferentPrefixesDoNotWaitForEachOther) {
  fill(QStringLiteral("01.1."), 20);
  fill(QStringLiteral("02.1."), 20);
  fill(QStringLiteral("03.1."), 20);
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(other.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));

  // The first clerk draws on office 02 and keeps the transaction open.
  DbConnection& first = KoneksiUtama();
  DbTransaction held(first);
  const KeyDraw mine = drawKey(first, keyRule(QStringLiteral("02.1.")));
  ASSERT_TRUE(mine.ok());
  ASSERT_TRUE(first.Execute(QStringLiteral("INSERT INTO t_keydraw (k) VALUES (?)"), {mine.key}));

  // Clerks of the neighbouring offices draw, insert and commit without waiting.
  for (const QString& prefix : {QStringLiteral("01.1."), QStringLiteral("03.1.")}) {
    SCOPED_TRACE(prefix.toStdString());
    DbTransaction tx(other);
    const KeyDraw d = drawKey(other, keyRule(prefix));
    ASSERT_TRUE(d.ok()) << other.lastError().toStdString();
    EXPECT_EQ(d.key, prefix + "00021");
    EXPECT_TRUE(other.Execute(QStringLiteral("INSERT INTO t_keydraw (k) VALUES (?)"), {d.key}))
        << other.lastError().toStdString();
    EXPECT_TRUE(tx.commit()) << other.lastError().toStdString();
  }
  // A clerk of the same office waits for the first (and gives up after its one second here).
  {
    DbTransaction tx(other);
    const KeyDraw d = drawKey(other, keyRule(QStringLiteral("02.1.")));
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(other.lastErrorNumber(), DbErr::LockWaitTimeout);
  }
  EXPECT_TRUE(held.commit());
  // Once the first committed, the same office continues after its key.
  DbTransaction tx(other);
  EXPECT_EQ(drawKey(other, keyRule(QStringLiteral("02.1."))).key, "02.1.00022");
}

TEST_F(KeyDrawTest, TwoClerksDrawingOnOnePrefixNeverShareAKeyAndLeaveNoGap) {
  constexpr int kEach = 150;
  std::atomic<int> failures{0};
  std::atomic<int> refusals{0};
  auto clerk = [&](int who) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    TxOptions opts;
    opts.retryOnDuplicateKey = true;
    opts.attempts = 20;
    for (int i = 0; i < kEach; ++i) {
      const ServiceOutcome o = runTransaction(
          conn,
          [&]() -> ServiceOutcome {
            const KeyDraw d = drawKey(conn, keyRule(QStringLiteral("05.1.")));
            if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
            if (!conn.Execute(QStringLiteral("INSERT INTO t_keydraw (k, note) VALUES (?, ?)"),
                              {d.key, QStringLiteral("clerk %1").arg(who)}))
              return ServiceOutcome::serverError(conn.lastError());
            return {};
          },
          opts);
      if (o.kind == ServiceOutcome::ServerError)
        ++failures;
      else if (!o.ok())
        ++refusals;
    }
    conn.release();
  };
  std::thread a(clerk, 1), b(clerk, 2);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(refusals.load(), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_keydraw")), 2 * kEach);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT MAX(k) FROM t_keydraw")).toString(),
            QStringLiteral("05.1.%1").arg(2 * kEach, 5, 10, QLatin1Char('0')));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(DISTINCT note) FROM t_keydraw")), 2);
}

TEST_F(KeyDrawTest, AClerkWhoWaitedForThePrefixDrawsAfterTheKeyItsHolderInserted) {
  fill(QStringLiteral("07.1."), 5);
  DbConnection& first = KoneksiUtama();
  DbTransaction held(first);
  const KeyDraw mine = drawKey(first, keyRule(QStringLiteral("07.1.")));  // holds the lock of 00005
  ASSERT_EQ(mine.key, QStringLiteral("07.1.00006"));

  // A second clerk draws on the same prefix while the first has not inserted yet: it finds 00005
  // and waits for its lock.
  QString drawn, insertError;
  std::thread second([&] {
    DbConnection conn;
    TestDb::openAsApp(conn);
    DbTransaction tx(conn);
    const KeyDraw d = drawKey(conn, keyRule(QStringLiteral("07.1.")));
    drawn = d.key;
    if (!conn.Execute(QStringLiteral("INSERT INTO t_keydraw (k, note) VALUES (?, 'second')"), {d.key}))
      insertError = conn.lastError();
    else
      tx.commit();
    conn.release();
  });
  bool waiting = false;
  for (int i = 0; i < 100000 && !waiting; ++i) {
    waiting = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                           "WHERE INFO LIKE 'SELECT l.k AS k%FROM t_keydraw l%FOR UPDATE'")) > 0;
    if (!waiting) std::this_thread::yield();
  }
  EXPECT_TRUE(waiting);
  // The first inserts its key and commits; the second then sees that key, not only the one it
  // waited for: no duplicate to run the transaction again for.
  EXPECT_TRUE(first.Execute(QStringLiteral("INSERT INTO t_keydraw (k) VALUES (?)"), {mine.key}));
  EXPECT_TRUE(held.commit());
  second.join();
  EXPECT_EQ(drawn, QStringLiteral("07.1.00007"));
  EXPECT_TRUE(insertError.isEmpty()) << insertError.toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM t_keydraw WHERE k LIKE '07.1.%'")), 7);
}

// Past the designed width the prefix's range holds keys of several widths, interleaved in the
// index ("999" sorts above "9989", "15000" below "151"): the draw still continues after the
// largest number of the widest width its chain reaches, and reads no wider width before the one
// below it is full.
TEST_F(KeyDrawTest, PastTheDesignedWidthTheDrawContinuesAmongInterleavedWidths) {
  struct Fill {
    int from, to, width;
  };
  struct Case {
    const char* what;
    std::vector<Fill> existing;
    QString key;
  } cases[] = {
      {"three digits full: four", {{1, 999, 3}}, "VA1000"},
      {"four digits under way", {{1, 999, 3}, {1000, 4321, 4}}, "VA4322"},
      {"four digits full: five", {{1, 999, 3}, {1000, 9999, 4}}, "VA10000"},
      {"three widths on file", {{1, 999, 3}, {1000, 9999, 4}, {10000, 15000, 5}}, "VA15001"},
      {"five digits past a leading digit the others share", {{1, 999, 3}, {1000, 9999, 4}, {10000, 19999, 5}},
       "VA20000"},
      {"a wider key while three digits are not full is not read", {{1, 500, 3}, {7000, 7000, 4}}, "VA501"},
      {"a wider key while four digits are not full is not read",
       {{1, 999, 3}, {1000, 4321, 4}, {50000, 50000, 5}},
       "VA4322"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("DELETE FROM t_keydraw"));
    for (const Fill& f : c.existing) fillWidth(QStringLiteral("VA"), f.from, f.to, f.width);
    // a neighbouring prefix of every width stays out
    fillWidth(QStringLiteral("VB"), 1, 20000, 5);
    DbConnection& conn = KoneksiUtama();
    DbTransaction tx(conn);
    const KeyDraw d = drawKey(conn, keyRule(QStringLiteral("VA"), 3, true));
    ASSERT_TRUE(d.ok()) << conn.lastError().toStdString();
    EXPECT_EQ(d.key, c.key);
    EXPECT_EQ(d.number, c.key.mid(2).toLongLong());
    // Drawn again in the same transaction after its insert, it continues with the next number.
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO t_keydraw (k) VALUES (?)"), {d.key}));
    EXPECT_EQ(drawKey(conn, keyRule(QStringLiteral("VA"), 3, true)).number, d.number + 1);
  }
}
