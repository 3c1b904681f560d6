// A posting on a single server takes its prefix locks with the trip that begins its transaction,
// lets them go with the one that ends it, and posts each leg (key, row, balance) in one server
// call. These tests hold what that form must keep: nothing is left behind when the connection dies
// between the trips or a check refuses, the prefix is free again afterwards, the server's key draw
// gives the key the client's draw gives, and the balance check gives what the client's gives.
#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <thread>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/db/DbRecordSource.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "ledger/TransPosting.h"

using namespace TransFixture;

namespace {

const QDate kHari(2024, 5, 10);

class PostingTrips : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
  }
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

// A teller leg on kA: a deposit (amount > 0) or a withdrawal (amount < 0), its balance checked.
TransLeg tellerLeg(qint64 amount, const QDate& tanggal = kHari) {
  TransLeg l;
  l.kode = amount >= 0 ? QStringLiteral("01") : QStringLiteral("02");
  l.key = TransKeys::teller(QStringLiteral("01"), l.kode, tanggal);
  l.tanggal = tanggal;
  l.kantor = QStringLiteral("01");
  l.rekening = kA;
  l.nasabah = kCifA;
  l.masuk = Money::fromRupiah(amount >= 0 ? amount : 0);
  l.keluar = Money::fromRupiah(amount < 0 ? -amount : 0);
  l.uraian = QStringLiteral("uji");
  l.alias = QStringLiteral("kasir");
  l.checkBalance = true;
  return l;
}

QString lockOf(const TransLeg& l) { return QStringLiteral("olvenix.trans.") + l.key.prefix; }

bool lockFree(const QString& name) { return TestDb::scalar("SELECT IS_FREE_LOCK(?)", {name}).toInt() == 1; }

// KILL returns before the session is gone: wait (bounded by rounds, not by time) until the
// server lists it no more, so that what it held is let go.
void killAndWait(qint64 id) {
  TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
  for (int i = 0; i < 200000; ++i) {
    if (TestDb::count("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {id}) == 0) return;
    std::this_thread::yield();
  }
  ADD_FAILURE() << "connection " << id << " still listed after KILL";
}

qint64 trips(DbConnection& c) {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT SUM(VARIABLE_VALUE) AS n FROM information_schema.SESSION_STATUS "
                         "WHERE VARIABLE_NAME IN ('QUESTIONS', 'COM_STMT_PREPARE')"),
          c);
  return rs.integer(QStringLiteral("n"));
}

// A connection that dies between the posting's trips leaves no leg, no changed balance and no
// held prefix, and the same connection posts again afterwards.
TEST_F(PostingTrips, AConnectionKilledMidPostingLeavesNothingAndFreesThePrefix) {
  enum When { AfterBegin, WhileTheSecondLegWaits };
  struct Case {
    const char* what;
    When when;
  } cases[] = {{"after the trip that began it and took the lock", AfterBegin},
               {"waiting for the receiving account's row", WhileTheSecondLegWaits}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int legsBefore = legCount();
    const qint64 a = stored(kA), b = stored(kB);
    TransLeg debit = tellerLeg(-30000);
    debit.kode = TransPosting::kKodeTransfer;
    debit.key = TransKeys::teller(QStringLiteral("01"), debit.kode, kHari);
    debit.obRekening = kB;
    const std::vector<TransLeg> pair = TransPosting::transferPair(debit, kB);
    // the receiving account's row held by another session: the credit's call waits for it
    DbConnection holder;
    TestDb::openAsApp(holder);
    if (c.when == WhileTheSecondLegWaits) {
      ASSERT_TRUE(holder.beginTransaction());
      ASSERT_TRUE(
          holder.Execute("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE", {kB}));
    }
    // the clerk's connection lives in its own thread, as a connection belongs to the thread that opens it
    std::atomic<qint64> id{0};
    std::atomic<bool> killed{false}, checked{false};
    PostingResult r, again;
    std::thread clerk([&] {
      DbConnection conn;
      TestDb::openAsApp(conn);
      id = conn.serverConnectionId();
      r = TransPosting::post(conn, pair, [&](std::vector<TransLeg>&) {
        if (c.when == AfterBegin) {
          id = -id;  // the begin's trip is done: the main thread kills the connection now
          while (!killed) std::this_thread::yield();
        }
        return ServiceOutcome{};
      });
      while (!checked) std::this_thread::yield();
      // the connection opens itself again and the posting goes through
      again = TransPosting::post(conn, pair);
      conn.Close();
    });
    if (c.when == AfterBegin) {
      while (id >= 0) std::this_thread::yield();
      EXPECT_FALSE(lockFree(lockOf(debit)));  // the begin's trip took it
      killAndWait(-id);
    } else {
      while (id == 0) std::this_thread::yield();
      bool waiting = false;
      for (int i = 0; i < 200000 && !waiting; ++i) {
        // the posting locks its accounts' rows before it takes its prefix: it waits for the
        // receiving account's row there
        waiting = TestDb::count(
                      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? "
                      "AND INFO LIKE 'SELECT tab_rekening INTO v_found FROM data_tabungan_master%'",
                      {id.load()}) > 0;
        if (!waiting) std::this_thread::yield();
      }
      EXPECT_TRUE(waiting) << "the posting never waited for the receiving account";
      killAndWait(id);
      holder.rollback();
    }
    killed = true;
    // the session is gone: what it held is let go and its transaction undone
    EXPECT_EQ(legCount(), legsBefore);
    EXPECT_EQ(stored(kA), a);
    EXPECT_EQ(stored(kB), b);
    EXPECT_TRUE(lockFree(lockOf(debit)));
    checked = true;
    clerk.join();
    holder.Close();
    EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
    EXPECT_TRUE(r.keys.isEmpty());
    ASSERT_TRUE(again.ok()) << again.outcome.message.toStdString();
    EXPECT_EQ(stored(kA), a - 30000);
    EXPECT_EQ(stored(kB), b + 30000);
    EXPECT_TRUE(lockFree(lockOf(debit)));
  }
}

// A posting that is refused or fails leaves nothing, holds no prefix and no transaction; the
// refusals are those of the checks, in both forms a posting takes (folded into few trips on a
// single server, statement by statement on a connection that guards its transactions, as a
// cluster node's does), and a leg that passes carries the same balance after it in both.
TEST_F(PostingTrips, RefusalsAndBalancesAlikeInBothFormsAndNothingLeftBehind) {
  struct Case {
    const char* what;
    std::vector<TransLeg> legs;
    ServiceOutcome::Kind kind;
    QString message;
    qint64 saldoAkhir;  // of the posted leg
  };
  addLeg("0102202405200001", kA, kHari.addDays(10), 0, 40000, 1, QStringLiteral("02"));  // later: 60,000 now
  const Case cases[] = {
      {"a deposit", {tellerLeg(5000)}, ServiceOutcome::Done, {}, 105000},
      {"a withdrawal within both balances", {tellerLeg(-60000)}, ServiceOutcome::Done, {}, 40000},
      {"a withdrawal past the current balance",
       {tellerLeg(-60001)},
       ServiceOutcome::Refused,
       TransPosting::kSaldoKurang,
       0},
      {"a withdrawal past the balance of its date",
       {tellerLeg(-100001, QDate(2024, 1, 2))},
       ServiceOutcome::Refused,
       TransPosting::kSaldoKurang,
       0},
      {"a full sequence", {tellerLeg(1000, QDate(2024, 2, 2))}, ServiceOutcome::Refused, keyFullText(), 0},
  };
  addLeg("0101202402029999", kKantin, QDate(2024, 2, 2), 1, 0);
  for (const bool guarded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (guarded ? ", statement by statement" : ", folded"));
      DbConnection conn;
      TestDb::openAsApp(conn);
      conn.setGuardTransactions(guarded);
      const int legsBefore = legCount();
      const qint64 a = stored(kA);
      const PostingResult r = TransPosting::post(conn, c.legs);
      EXPECT_EQ(r.outcome.kind, c.kind) << r.outcome.message.toStdString();
      EXPECT_EQ(r.outcome.message, c.message);
      EXPECT_FALSE(conn.inTransaction());
      EXPECT_TRUE(lockFree(lockOf(c.legs.front())));
      if (c.kind == ServiceOutcome::Done) {
        ASSERT_EQ(r.keys.size(), 1);
        EXPECT_EQ(legCount(), legsBefore + 1);
        EXPECT_EQ(TestDb::scalar("SELECT trans_saldo_akhir FROM data_tabungan_trans WHERE trans_id = ?", {r.keys[0]})
                      .toDouble(),
                  double(c.saldoAkhir));
        // taken back out, so that each case starts from the same balance
        TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_id = ?", {r.keys[0]});
        TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
      } else {
        EXPECT_TRUE(r.keys.isEmpty());
        EXPECT_EQ(legCount(), legsBefore);
        EXPECT_EQ(stored(kA), a);
      }
      conn.Close();
    }
  }
}

// The server's draw inside a posting gives the key the client's key draw gives on the same keys
// on file: widths, widening, prefixes shared by writers of other widths, pattern characters.
TEST_F(PostingTrips, TheServersDrawGivesTheKeyOfTheKeyDraw) {
  struct Case {
    const char* what;
    QStringList existing;
    QString prefix;
    int width;
    bool widen;
  } cases[] = {
      {"nothing under the prefix", {}, "010120240510", 4, false},
      {"the largest, not the last written", {"0102202405100041", "0102202405100007"}, "010220240510", 4, true},
      {"neighbouring prefixes count alone",
       {"0102202405100041", "0102202405110500", "01022024051000099"},
       "010220240511",
       4,
       true},
      {"a shorter key lends the window its prefix's last digit", {"010120240115007"}, "010120240115", 4, false},
      {"the shorter width reads the longer key's last digits",
       {"010120240115007", "0101202401155008"},
       "010120240115",
       3,
       false},
      {"a shared prefix whose window is full refuses", {"0101202405109999"}, "010120240510", 4, false},
      {"past the width: one wider", {"0102202405109998", "0102202405109999"}, "010220240510", 4, true},
      {"after widening the wider keys continue",
       {"0102202405109999", "01022024051010000", "01022024051010007", "0102202405100005"},
       "010220240510",
       4,
       true},
      {"widened twice", {"0102202405109999", "01022024051099999", "010220240510100002"}, "010220240510", 4, true},
      {"a wider key while the width is not full is not read",
       {"VA13202405100500", "VA132024051017000"},
       "VA1320240510",
       3,
       true},
      {"pattern characters in the prefix are taken literally", {"1_%00005", "1ab00009", "1\\x00011"}, "1_%", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_rekening = ?", {kKantin});
    for (const QString& k : c.existing) addLeg(k, kKantin, kHari, 1, 0);
    TransLeg l = tellerLeg(1000);
    l.rekening = kKantin;
    l.nasabah = kCifKantin;
    l.checkBalance = false;
    l.key = {};
    l.key.prefix = c.prefix;
    l.key.width = c.width;
    l.key.widen = c.widen;
    KeyDraw expected;
    {
      DbConnection& conn = KoneksiUtama();
      DbTransaction tx(conn);
      KeyDrawSpec s = l.key;
      s.table = QStringLiteral("data_tabungan_trans");
      s.column = QStringLiteral("trans_id");
      expected = drawKey(conn, s);
      ASSERT_NE(expected.status, KeyDraw::Failed) << conn.lastError().toStdString();
    }
    const PostingResult r = TransPosting::post(KoneksiUtama(), {l});
    if (expected.ok()) {
      ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
      EXPECT_EQ(r.keys, QStringList{expected.key});
    } else {
      EXPECT_EQ(r.outcome.message, keyFullText());
    }
  }
  TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_rekening = ?", {kKantin});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kKantin});
}

// Once its statements are prepared, a teller deposit on a single server makes three trips: the
// begin with the prefix's lock, the leg with its key, balance check and balance, the commit with
// the lock's release.
TEST_F(PostingTrips, ATellerDepositMakesThreeTrips) {
  DbConnection& conn = KoneksiUtama();
  ASSERT_TRUE(TransPosting::post(conn, {tellerLeg(1000)}).ok());
  const qint64 t0 = trips(conn);
  ASSERT_TRUE(TransPosting::post(conn, {tellerLeg(1000)}).ok());
  EXPECT_EQ(trips(conn) - t0 - 1, 3);  // less the reading itself
}

}  // namespace
