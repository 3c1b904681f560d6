// What every desk takes from the ledger: the transfer pair built in one place, the account's
// small reads, and the announcement of a committed posting or status change.
#include <gtest/gtest.h>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/DataEvents.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransPosting.h"
#include "ledger/TransStatus.h"
#include "support/HiddenTable.h"

using namespace TransFixture;

namespace {

const QDate kHari(2024, 5, 10);

class Ledger_ : public TransTest {
protected:
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

// Records what DataEvents announced while it lives.
struct Announcements {
  QStringList seen;
  QMetaObject::Connection c;
  Announcements() {
    c = QObject::connect(&DataEvents::instance(), &DataEvents::changed,
                         [this](const QString& kind, const QString& key) { seen << kind + QLatin1Char(':') + key; });
  }
  ~Announcements() { QObject::disconnect(c); }
};

TransLeg debit(qint64 amount) {
  TransLeg d;
  d.key = TransKeys::teller(QStringLiteral("01"), QStringLiteral("14"), kHari);
  d.tanggal = kHari;
  d.kode = QStringLiteral("14");
  d.kantor = QStringLiteral("01");
  d.rekening = kA;
  d.nasabah = kCifA;
  d.keluar = Money::fromRupiah(amount);
  d.obRekening = kB;
  d.kuitansi = QStringLiteral("14-") + rekeningTanpaTitik(kA);
  d.uraian = QStringLiteral("Pindah buku");
  d.alias = QStringLiteral("kasir");
  return d;
}

TEST_F(Ledger_, TransferPairIsTheDebitAndItsCreditUnderTheSamePrefix) {
  const std::vector<TransLeg> pair = TransPosting::transferPair(debit(30000), kB);
  ASSERT_EQ(pair.size(), 2u);
  const TransLeg& c = pair[1];
  EXPECT_EQ(c.kode, "15");
  EXPECT_EQ(c.rekening, kB);
  EXPECT_TRUE(c.nasabah.isEmpty());  // the server's GetTabNasabahID
  EXPECT_EQ(c.masuk.roundedRupiah(), 30000);
  EXPECT_TRUE(c.keluar.isZero());
  EXPECT_TRUE(c.obRekening.isEmpty());
  EXPECT_FALSE(c.saldoAkhir.has_value());
  EXPECT_EQ(c.key.prefix, pair[0].key.prefix);
  EXPECT_EQ(c.kuitansi, pair[0].kuitansi);
  EXPECT_EQ(c.uraian, pair[0].uraian);
  EXPECT_EQ(c.tanggal, kHari);

  addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
  Announcements heard;
  const PostingResult r = TransPosting::post(KoneksiUtama(), pair);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_EQ(r.keys, (QStringList{"0114202405100001", "0114202405100002"}));
  EXPECT_EQ(stored(kA), 70000);
  EXPECT_EQ(stored(kB), 30000);
  // announced once committed: the posting by its last key, and each account it touched
  EXPECT_EQ(heard.seen, (QStringList{DataKind::Transactions + ":0114202405100002", DataKind::Accounts + ":" + kA,
                                     DataKind::Accounts + ":" + kB}));
}

// Legs whose keys the server draws (the key of the server's own writers, which the fee run
// shares): each credit drawn right after its debit shares its rest, the balances move by the legs,
// a bulk run's unit announces nothing, and cancelling either leg of a pair takes its partner.
TEST_F(Ledger_, ServerKeyedPairsPostTogetherAndCancelTogether) {
  addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
  std::vector<TransLeg> legs;
  for (const auto& [to, amount] : {std::pair{kB, 15000}, std::pair{kKantin, 5000}}) {
    TransLeg d = debit(amount);
    d.key = {};
    d.serverKey = true;
    d.obRekening = to;
    const std::vector<TransLeg> pair = TransPosting::transferPair(d, to);
    EXPECT_TRUE(pair[1].serverKey);
    legs.insert(legs.end(), pair.begin(), pair.end());
  }
  Announcements heard;
  const PostingResult r = TransPosting::postUnit(KoneksiUtama(), legs);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_TRUE(heard.seen.isEmpty());
  ASSERT_EQ(r.keys.size(), 4);
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(r.keys[i].startsWith(QStringLiteral("0114S"))) << r.keys[i].toStdString();
    EXPECT_EQ(r.keys[i + 1], QStringLiteral("0115") + r.keys[i].mid(4));
    EXPECT_EQ(
        TestDb::scalar("SELECT trans_kode FROM data_tabungan_trans WHERE trans_id = ?", {r.keys[i + 1]}).toString(),
        QStringLiteral("15"));
  }
  EXPECT_NE(r.keys[0], r.keys[2]);
  EXPECT_EQ(stored(kA), 80000);
  EXPECT_EQ(stored(kB), 15000);
  EXPECT_EQ(stored(kKantin), 5000);
  // the first pair cancelled from its debit, the second from its credit
  for (const QString& k : r.keys) ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), k).ok());
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), r.keys[0]).ok());
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), r.keys[3]).ok());
  for (const QString& k : r.keys)
    EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?", {k}).toInt(), 9)
        << k.toStdString();
  EXPECT_EQ(stored(kA), 100000);
  EXPECT_EQ(stored(kB), 0);
  EXPECT_EQ(stored(kKantin), 0);
}

TEST_F(Ledger_, NothingAnnouncedWhenNothingCommitted) {
  Announcements heard;
  const PostingResult r = TransPosting::post(KoneksiUtama(), {debit(1000)}, [](std::vector<TransLeg>&) {
    return ServiceOutcome::refuse(QStringLiteral("tidak"));
  });
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
  EXPECT_TRUE(heard.seen.isEmpty());
  EXPECT_EQ(TransStatus::validate(KoneksiUtama(), "0101209901010001").kind, ServiceOutcome::NotFound);
  EXPECT_TRUE(heard.seen.isEmpty());
  addLeg("0101202405100001", kA, kHari, 10000, 0, 0);
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), "0101202405100001").ok());
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), "0101202405100001").ok());
  EXPECT_EQ(heard.seen, (QStringList{DataKind::Transactions + ":0101202405100001",
                                     DataKind::Transactions + ":0101202405100001", DataKind::Accounts + ":" + kA}));
}

TEST_F(Ledger_, AccountReads) {
  addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
  addLeg("0102202405100001", kA, kHari, 0, 40000, 0, "02");
  addLeg("0101202405110001", kA, kHari.addDays(1), 5000, 0, 9);  // cancelled: never counted
  struct Case {
    QString rekening;
    QDate tanggal;
    qint64 saldo;
  };
  const Case cases[] = {
      {kA, QDate(2023, 12, 31), 0},
      {kA, QDate(2024, 1, 1), 100000},
      {kA, kHari, 60000},
      {kA, kHari.addDays(5), 60000},
      {QStringLiteral("09.999.99999"), kHari, 0},
      {QString(), kHari, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.rekening + " " + c.tanggal.toString()).toStdString());
    const Result<Money> s = Ledger::balanceAt(KoneksiUtama(), c.rekening, c.tanggal);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->roundedRupiah(), c.saldo);
  }
  const auto h = Ledger::holder(KoneksiUtama(), kB);
  ASSERT_TRUE(h.ok() && h->has_value());
  EXPECT_EQ((*h)->nasabah, kCifB);
  EXPECT_EQ((*h)->nama, "Budi O'Neil");
  EXPECT_EQ((*h)->kelas, "P-8B");
  const auto none = Ledger::holder(KoneksiUtama(), "09.999.99999");
  ASSERT_TRUE(none.ok());  // a missing account is no failure
  EXPECT_FALSE(none->has_value());
  {
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    const auto failed = Ledger::holder(KoneksiUtama(), kB);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains("data_tabungan_master"));
  }
}

// Handler_read_* and Com_stmt_prepare of the session: index entries and rows the server touched,
// statements it prepared.
qint64 sessionStatus(const char* like) {
  DbRecordSource rs;
  // fixed text without parameters: the read itself prepares nothing
  if (!rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(like)), KoneksiUtama())) return -1;
  qint64 n = 0;
  for (; !rs.AtEnd(); rs.MoveNext()) n += rs.integer(QStringLiteral("Value"));
  return n;
}

// A deposit as the teller posts it: the balances read under the lock, then the leg.
PostingResult deposit(const QString& rekening, qint64 amount) {
  TransLeg leg;
  leg.key = TransKeys::teller(QStringLiteral("01"), QStringLiteral("01"), kHari);
  leg.tanggal = kHari;
  leg.kode = QStringLiteral("01");
  leg.kantor = QStringLiteral("01");
  leg.rekening = rekening;
  leg.masuk = Money::fromRupiah(amount);
  leg.alias = QStringLiteral("kasir");
  return TransPosting::post(KoneksiUtama(), {leg}, [&](std::vector<TransLeg>& legs) -> ServiceOutcome {
    QString error;
    const auto b = Ledger::lockBalances(KoneksiUtama(), rekening, kHari, &error);
    if (!b) return ServiceOutcome::serverError(error);
    legs.front().saldoAkhir = b->atEnd + legs.front().masuk;
    return {};
  });
}

// A posting's cost does not grow with the account's history: on an account with thousands of
// legs it reads as many index entries as on one with a single leg, and once a connection has
// posted, the next posting prepares no statement again.
TEST_F(Ledger_, APostingReadsTheSameOnAnyHistoryAndPreparesOnce) {
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status) "
      "SELECT CONCAT('H', LPAD(seq, 8, '0')), DATE_ADD('2023-01-01', INTERVAL seq MOD 300 DAY), '01', '01', ?, "
      "10, 1 FROM seq_1_to_3000",
      {kA});
  addLeg("0101202401010001", kB, QDate(2024, 1, 1), 10, 0, 1);
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
  ASSERT_TRUE(deposit(kKantin, 1).ok());  // the connection's first posting prepares its statements

  struct Case {
    QString rekening;
    qint64 reads = 0, prepared = 0;
  } cases[] = {{kB}, {kA}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.rekening.toStdString());
    const qint64 reads = sessionStatus("Handler_read%"), prepares = sessionStatus("Com_stmt_prepare");
    const PostingResult r = deposit(c.rekening, 500);
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    c.reads = sessionStatus("Handler_read%") - reads;
    c.prepared = sessionStatus("Com_stmt_prepare") - prepares;
    EXPECT_EQ(c.prepared, 0);
  }
  EXPECT_LE(cases[1].reads, cases[0].reads + 5) << "index entries read on 3,000 legs against on one";
  EXPECT_EQ(stored(kA), 30000 + 500);
  EXPECT_EQ(stored(kA), legsSum(kA));
  EXPECT_EQ(stored(kB), legsSum(kB));
}

// The transaction table keeps no index twice: each one costs every leg written.
TEST_F(Ledger_, NoIndexOfTheLegsTableIsKeptTwice) {
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT index_name, GROUP_CONCAT(column_name ORDER BY seq_in_index) AS cols "
                                     "FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                     "AND table_name = 'data_tabungan_trans' GROUP BY index_name"),
                      TestDb::admin()));
  QStringList seen;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    const QString cols = rs.text(QStringLiteral("cols"));
    EXPECT_FALSE(seen.contains(cols)) << rs.text(QStringLiteral("index_name")).toStdString() << " repeats "
                                      << cols.toStdString();
    seen << cols;
  }
  EXPECT_GE(seen.size(), 2);
}

// PostingLeg stamps its leg (trans_reg_date, trans_reg_time) with the server's clock: a session
// of the login that moves its own clock (SET timestamp) or its zone still stamps the moment the
// server is at.
TEST_F(Ledger_, PostingLegStampsTheServersTimeWhateverTheSessionsClock) {
  const QString farZone =
      TestDb::scalar(QStringLiteral("SELECT IF(TIMESTAMPDIFF(MINUTE, UTC_TIMESTAMP(), NOW()) = 780, '-11:00', '+13:00')"))
          .toString();
  const struct {
    const char* what;
    QString set;
  } cases[] = {
      {"the session's moment set to 1 January 2001", QStringLiteral("SET timestamp = 978307200")},
      {"the session's zone far from the server's", QStringLiteral("SET time_zone = '%1'").arg(farZone)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbConnection conn;
    TestDb::openAsApp(conn);
    conn.setGuardTransactions(false);  // the leg goes through the server's PostingLeg
    ASSERT_TRUE(conn.Execute(c.set)) << conn.lastError().toStdString();
    // the session's own clock is hours away from the server's
    DbRecordSource clock;
    ASSERT_TRUE(clock.Open(QStringLiteral("SELECT NOW() AS n"), conn)) << clock.lastError().toStdString();
    const QString sessionNow = clock.text(QStringLiteral("n"));
    clock.Close();
    ASSERT_GT(TestDb::scalar(QStringLiteral("SELECT ABS(TIMESTAMPDIFF(MINUTE, ?, SYSDATE()))"), {sessionNow}).toLongLong(),
              60);

    TransLeg leg;
    leg.kode = QStringLiteral("01");
    leg.key = TransKeys::teller(QStringLiteral("01"), leg.kode, kHari);
    leg.tanggal = kHari;
    leg.kantor = QStringLiteral("01");
    leg.rekening = kA;
    leg.nasabah = kCifA;
    leg.masuk = Money::fromRupiah(1000);
    leg.uraian = QStringLiteral("setoran");
    leg.alias = QStringLiteral("kasir");
    const PostingResult r = TransPosting::post(conn, {leg});
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    ASSERT_EQ(r.keys.size(), 1);
    // within a minute of the server's own time (an administrator's session, which sets nothing)
    DbRecordSource stamp;
    ASSERT_TRUE(stamp.Open(QStringLiteral("SELECT ABS(TIMESTAMPDIFF(SECOND, trans_reg_date, SYSDATE())) AS d, "
                                          "ABS(TIMESTAMPDIFF(SECOND, trans_reg_time, SYSDATE())) AS t, "
                                          "trans_reg_date AS stamped "
                                          "FROM data_tabungan_trans WHERE trans_id = ?"),
                           TestDb::admin(), {r.keys.first()}))
        << stamp.lastError().toStdString();
    ASSERT_FALSE(stamp.AtEnd());
    EXPECT_LE(stamp.integer(QStringLiteral("d")), 60) << "stamped " << stamp.text(QStringLiteral("stamped")).toStdString()
                                                      << ", the session's clock read " << sessionNow.toStdString();
    EXPECT_LE(stamp.integer(QStringLiteral("t")), 60);
  }
}

}  // namespace
