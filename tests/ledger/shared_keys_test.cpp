// Keys under a prefix that two writers share with different widths: the teller's deposit (code
// 01, 4 digits) and the counter top-up (code 01, 3 digits) on office+"01"+date. The next number
// of either is one more than the largest value of its last digits among all keys under the
// prefix, whatever their length and whoever wrote them; a width that is full refuses and posts
// nothing. The server keeps that largest value in a counter row per prefix and width, so a
// deposit reads as much on a day of ten thousand keys as on a quiet one.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "ledger/TransPosting.h"

using namespace TransFixture;

namespace {

class SharedKeys : public TransTest {
protected:
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

// A teller deposit on kA or a counter top-up on kB, at office 01 on the day.
TransLeg deposit(const QDate& day, bool topup, qint64 amount = 1000) {
  TransLeg l;
  l.kode = QStringLiteral("01");
  l.key = topup ? TransKeys::topup(QStringLiteral("01"), l.kode, day)
                : TransKeys::teller(QStringLiteral("01"), l.kode, day);
  l.tanggal = day;
  l.kantor = QStringLiteral("01");
  l.rekening = topup ? kB : kA;
  l.nasabah = topup ? kCifB : kCifA;
  l.masuk = Money::fromRupiah(amount);
  l.uraian = QStringLiteral("uji");
  l.alias = QStringLiteral("kasir");
  l.checkBalance = !topup;
  return l;
}

// Keys from..to under the prefix, `width` digits each, written by the server itself as another
// desk or an administrator would (no draw, no amount).
void fill(const QString& prefix, int from, int to, int width = 4) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_status) SELECT CONCAT(?, LPAD(seq, %3, '0')), CURDATE(), '01', "
                              "'01', '', 9 FROM seq_%1_to_%2")
                   .arg(from)
                   .arg(to)
                   .arg(width),
               {prefix});
}

// Whether a transaction of the server waits for a row lock (the engine's list of transactions;
// information_schema.INNODB_TRX leaves out some that wait).
bool lockWaits() {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SHOW ENGINE INNODB STATUS"), TestDb::admin())) return false;
  const QString status = rs.text(QStringLiteral("Status"));
  return status.mid(status.indexOf(QLatin1String("\nTRANSACTIONS\n"))).contains(QLatin1String("LOCK WAIT"));
}

// Every key, width and writer alike, in the order the steps run: each step is a posting (teller
// or top-up) with the key it must draw ("" for a refusal because the width is full), or a key
// written or taken away directly as root. Walked through both forms a posting takes: folded into
// the server's PostingLeg, and statement by statement with the client's draw (a cluster node's).
TEST_F(SharedKeys, EachWidthContinuesFromTheLargestOfItsDigitsAmongAllKeysOfThePrefix) {
  enum Who { Teller, Topup, RootInsert, RootDelete };
  struct Step {
    const char* what;
    Who who;
    QString rest;  // after the prefix: the key expected ("" refused), written or taken away
  } steps[] = {
      {"a top-up key on file", RootInsert, "007"},
      {"it lends the teller's window the prefix's last digit", Teller, "5008"},
      {"the teller's key gives the top-up its last three digits", Topup, "009"},
      {"and the top-up's the teller", Teller, "5010"},
      {"a key another writer puts in once the counters exist", RootInsert, "5042"},
      {"the top-up continues after it", Topup, "043"},
      {"the teller too", Teller, "5044"},
      {"a shorter key above the teller's window", RootInsert, "500"},
      {"the teller continues after it", Teller, "5501"},
      {"a key whose window holds no number", RootInsert, "55AB"},
      {"counts for no width", Topup, "502"},
      {"the largest keys taken away", RootDelete, "5501"},
      {"of both widths", RootDelete, "502"},
      {"the largest left on file counts", Teller, "5501"},
      {"a teller's key fills the top-up's three digits", RootInsert, "0999"},
      {"the top-up is refused", Topup, ""},
      {"the teller goes on", Teller, "5502"},
      {"the top-up stays refused", Topup, ""},
      {"the teller's four digits filled", RootInsert, "9999"},
      {"the teller is refused", Teller, ""},
      {"and the top-up", Topup, ""},
  };
  struct Form {
    const char* what;
    bool guarded;
    QDate day;
  } forms[] = {{"folded", false, QDate(2024, 1, 15)}, {"statement by statement", true, QDate(2024, 2, 15)}};
  for (const Form& f : forms) {
    const QString prefix = QStringLiteral("0101") + f.day.toString(QStringLiteral("yyyyMMdd"));
    DbConnection conn;
    TestDb::openAsApp(conn);
    conn.setGuardTransactions(f.guarded);
    int i = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(f.what) + ", step " + std::to_string(++i) + ": " + s.what);
      if (s.who == RootInsert) {
        TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode) "
                                    "VALUES (?, ?, '01')"),
                     {prefix + s.rest, f.day});
        continue;
      }
      if (s.who == RootDelete) {
        TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_id = ?"), {prefix + s.rest});
        TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {s.rest.size() == 4 ? kA : kB});
        continue;
      }
      const TransLeg leg = deposit(f.day, s.who == Topup);
      const int legsBefore = legCount();
      const qint64 before = stored(leg.rekening);
      const PostingResult r = TransPosting::post(conn, {leg});
      if (s.rest.isEmpty()) {
        EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
        EXPECT_EQ(r.outcome.message, keyFullText());
        EXPECT_EQ(legCount(), legsBefore);
        EXPECT_EQ(stored(leg.rekening), before);
      } else {
        ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
        EXPECT_EQ(r.keys, QStringList{prefix + s.rest});
        EXPECT_EQ(stored(leg.rekening), before + 1000);
      }
    }
    conn.Close();
  }
}

// The counter rows are the key draw's alone: the program's login may not write them, and whatever
// prefix and width it hands the draw's function, the rows that makes hold what the keys on file
// hold. A row the keys do not back, left from before (an administrator's, or the login's while it
// still could write the table), goes when db/ is applied. Either way the next posting on the
// prefix draws the next number in its form: none refused, none skipped.
TEST_F(SharedKeys, NothingTheLoginWritesMakesADrawRefuseSkipOrLeaveItsForm) {
  constexpr int kTableAccessDenied = 1142;
  enum Writer { Teller, Topup, DaftarUlang };
  enum How { Row, Call };
  struct Case {
    const char* what;
    How how;          // a row written, or a call of the draw's function
    QString kantor;
    int days;         // after today
    Writer writer;
    int width;        // of the row written, or asked of the function
    qint64 largest;   // in the row written
    int onFile;       // keys 1..onFile of the writer's width already under the prefix
    QString rest;     // of the key the posting draws, after the prefix
  } cases[] = {
      {"tomorrow's deposits at office 01, full", Row, "01", 1, Teller, 4, 9999, 0, "0001"},
      {"today's deposits at an office before its first", Row, "02", 0, Teller, 4, 9999, 0, "0001"},
      {"the counter top-up's three digits, full", Row, "01", 0, Topup, 3, 999, 0, "001"},
      {"re-registration, code 14, full", Row, "01", 0, DaftarUlang, 3, 999, 0, "001"},
      {"a number far ahead of the keys", Row, "03", 0, Teller, 4, 5000, 3, "0004"},
      {"a number below zero", Row, "04", 0, Teller, 4, -5, 0, "0001"},
      {"a width no key has", Row, "05", 0, Teller, 9, 99, 2, "0003"},
      {"the draw's function asked a width no key has", Call, "06", 0, Teller, 9, 0, 2, "0003"},
      {"the draw's function asked a prefix of no shared form", Call, "07", 0, Teller, 4, 0, 2, "0003"},
  };
  struct Form {
    const char* what;
    bool guarded;
    int years;  // the forms draw on prefixes of their own
  } forms[] = {{"folded", false, 0}, {"statement by statement", true, 1}};
  DbConnection& login = KoneksiUtama();
  const QString rowsOutsideTheForms = QStringLiteral(
      "SELECT COUNT(*) FROM seq_trans_prefix WHERE width NOT IN (0, 3, 4) "
      "OR prefix NOT REGEXP '^[0-9]{2}(01|14)[0-9]{8}$'");
  for (const Form& f : forms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.what) + ": " + c.what);
      const QDate day = Clock::today().addDays(c.days).addYears(f.years);
      TransLeg leg = deposit(day, c.writer == Topup);
      leg.kantor = c.kantor;
      if (c.writer == DaftarUlang) {
        leg.kode = QStringLiteral("14");
        leg.key = TransKeys::daftarUlang(c.kantor, day);
      } else {
        leg.key = c.writer == Topup ? TransKeys::topup(c.kantor, leg.kode, day)
                                    : TransKeys::teller(c.kantor, leg.kode, day);
      }
      const QString prefix = leg.key.prefix;
      const int width = c.writer == Teller ? 4 : 3;
      if (c.onFile > 0) fill(prefix, 1, c.onFile, width);
      if (c.how == Row) {
        // refused to the login; written as root, as rows came to be before, then db/ applied
        EXPECT_FALSE(login.Execute(
            QStringLiteral("INSERT INTO seq_trans_prefix (prefix, width, largest) VALUES (?, ?, ?)"),
            {prefix, c.width, c.largest}));
        EXPECT_EQ(login.lastErrorNumber(), kTableAccessDenied) << login.lastError().toStdString();
        TestDb::exec(QStringLiteral("INSERT INTO seq_trans_prefix (prefix, width, largest) VALUES (?, ?, ?)"),
                     {prefix, c.width, c.largest});
        TestDb::runSqlFile(TestDb::sourceDir() + QStringLiteral("/db/schema/22_transactions_extra.sql"));
      } else {
        // the code 02 shares no prefix: "0702" + the date
        const QString asked = c.width == 4 ? c.kantor + QStringLiteral("02") + prefix.mid(4) : prefix;
        DbRecordSource rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT PostingKeyShared(?, ?) AS n"), login, {asked, c.width}))
            << rs.lastError().toStdString();
      }
      EXPECT_EQ(TestDb::count(rowsOutsideTheForms), 0);
      DbConnection conn;
      TestDb::openAsApp(conn);
      conn.setGuardTransactions(f.guarded);
      const qint64 before = stored(leg.rekening);
      const PostingResult r = TransPosting::post(conn, {leg});
      ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
      EXPECT_EQ(r.keys, QStringList{prefix + c.rest});
      EXPECT_EQ(stored(leg.rekening), before + 1000);
      // and the next after it
      EXPECT_EQ(TransPosting::post(conn, {leg}).keys,
                QStringList{prefix + QString::number(c.rest.toInt() + 1).rightJustified(width, QLatin1Char('0'))});
      conn.Close();
    }
  }
}

// What a deposit reads does not grow with the keys its day already holds under its prefix: a
// deposit on a day of 9,000 keys steps through as many rows as one on a day of 100, in both
// forms (the first deposit of a day, which makes its counter, is not the one counted).
TEST_F(SharedKeys, ADepositReadsNoMoreOnADayOfManyKeys) {
  struct Case {
    const char* what;
    bool guarded;
    QDate day;
  } cases[] = {{"folded", false, QDate(2024, 3, 11)}, {"statement by statement", true, QDate(2024, 3, 12)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString prefix = QStringLiteral("0101") + c.day.toString(QStringLiteral("yyyyMMdd"));
    DbConnection conn;
    TestDb::openAsApp(conn);
    conn.setGuardTransactions(c.guarded);
    fill(prefix, 1, 100);
    ASSERT_TRUE(TransPosting::post(conn, {deposit(c.day, false)}).ok());
    // the statements prepared and the counter made: the next deposit is what every deposit costs
    qint64 t0 = TestDb::rowsStepped(conn);
    PostingResult r = TransPosting::post(conn, {deposit(c.day, false)});
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    const qint64 quiet = TestDb::rowsStepped(conn) - t0;
    EXPECT_EQ(r.keys, QStringList{prefix + QStringLiteral("0102")});
    fill(prefix, 103, 9000);
    t0 = TestDb::rowsStepped(conn);
    r = TransPosting::post(conn, {deposit(c.day, false)});
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    const qint64 busy = TestDb::rowsStepped(conn) - t0;
    EXPECT_EQ(r.keys, QStringList{prefix + QStringLiteral("9001")});
    EXPECT_LE(busy, quiet + 2) << "rows stepped by a deposit on a day of 100 keys: " << quiet;
    conn.Close();
  }
}

// Two clerks on one prefix, one drawing the teller's four digits, the other the top-up's three,
// with no queue of the program's between them (as two cluster nodes' clerks, or an older client):
// the prefix's counter row alone keeps them apart. Every number 1..N is drawn once, in the width
// of the clerk who drew it; the prefix ends in "0" so both widths count one sequence.
// It starts at the moment that decides it, held there: the teller's clerk has drawn the day's
// first number and, before its key is in, keeps its transaction open while the top-up's clerk
// draws. Under the keys alone nothing stands to lock yet, and the top-up would take the same
// number in its own width (a key no unique index refuses); the counter row the teller's draw
// made and locked makes it wait and continue after the teller.
// Then both draw at once.
TEST_F(SharedKeys, TwoClerksOnOnePrefixDrawDistinctConsecutiveNumbers) {
  constexpr int kEach = 60;
  const QDate day(2024, 5, 10);
  const QString prefix = QStringLiteral("010120240510");
  TxOptions opts;
  opts.retryOnDuplicateKey = true;
  opts.attempts = 20;
  // the key drawn by the client's draw, the leg inserted and its balance moved: no named lock
  auto save = [&opts](DbConnection& conn, const TransLeg& leg, QString* key) {
    return runTransaction(
        conn,
        [&]() -> ServiceOutcome {
          const ServiceOutcome in = TransPosting::insertLeg(conn, leg, key);
          return in.ok() ? TransPosting::addToBalances(conn, {leg}) : in;
        },
        opts);
  };
  {
    SCOPED_TRACE("the top-up's clerk draws while the teller's holds the day's first number, not yet in");
    DbConnection teller;
    TestDb::openAsApp(teller);
    const TransLeg tellerLeg = deposit(day, false);
    DbTransaction held(teller);
    const KeyDraw drawn = drawKey(teller, tellerLeg.key);
    const QString tellerKey = drawn.key;
    ASSERT_TRUE(drawn.ok()) << teller.lastError().toStdString();
    EXPECT_EQ(tellerKey, prefix + QStringLiteral("0001"));
    std::atomic<bool> done{false};
    QString topupKey;
    ServiceOutcome topupOutcome;
    std::thread topup([&] {
      DbConnection conn;
      TestDb::openAsApp(conn);
      topupOutcome = save(conn, deposit(day, true), &topupKey);
      conn.release();
      done = true;
    });
    // the top-up's clerk either waits for the teller's lock or has drawn without waiting
    bool waiting = false;
    QElapsedTimer looked;
    looked.start();
    while (!waiting && !done && looked.elapsed() < 30000) {
      waiting = lockWaits();
      if (!waiting) std::this_thread::yield();
    }
    EXPECT_TRUE(waiting) << "the top-up drew " << topupKey.toStdString() << " while the teller held "
                         << tellerKey.toStdString();
    EXPECT_TRUE(TransPosting::insertLegAt(teller, tellerLeg, tellerKey).ok()) << teller.lastError().toStdString();
    EXPECT_TRUE(TransPosting::addToBalances(teller, {tellerLeg}).ok());
    EXPECT_TRUE(held.commit()) << teller.lastError().toStdString();
    topup.join();
    EXPECT_TRUE(topupOutcome.ok()) << topupOutcome.message.toStdString();
    EXPECT_EQ(topupKey, prefix + QStringLiteral("002"));
    teller.release();
  }
  std::atomic<int> failures{0};
  auto clerk = [&](bool topup) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    const TransLeg leg = deposit(day, topup);
    for (int i = 0; i < kEach; ++i)
      if (!save(conn, leg, nullptr).ok()) ++failures;
    conn.release();
  };
  std::thread a(clerk, false), b(clerk, true);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT trans_id, trans_rekening FROM data_tabungan_trans WHERE trans_id LIKE ? "
                                     "ORDER BY CAST(SUBSTRING(trans_id, 13) AS UNSIGNED)"),
                      TestDb::admin(), {prefix + QLatin1Char('%')}));
  int n = 0;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    ++n;
    const bool topup = rs.text(QStringLiteral("trans_rekening")) == kB;
    EXPECT_EQ(rs.text(QStringLiteral("trans_id")), prefix + QString::number(n).rightJustified(topup ? 3 : 4, '0'));
  }
  EXPECT_EQ(n, 2 * kEach + 2);
  EXPECT_EQ(stored(kA), (kEach + 1) * 1000);
  EXPECT_EQ(stored(kB), (kEach + 1) * 1000);
}

}  // namespace
