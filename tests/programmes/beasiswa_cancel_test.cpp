// A scholarship's row follows its chain: a row the program adds starts unposted, and a posted row
// whose chain was cancelled leg by leg in a leg browser is closed with its last counted leg, so
// its period and account can be paid again, once.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "ProgFixture.h"
#include "core/db/Koneksi.h"
#include "ledger/TransStatus.h"
#include "programmes/BeasiswaService.h"
#include "programmes/Register.h"

using namespace ProgFixture;

namespace {

constexpr int kSignal = 1644;

Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

Beasiswa::Input input(const QString& periode, const QString& rekening, const QString& kode = {}) {
  const QString amount = QStringLiteral("100.000");  // all of it for school
  return {
      kode,  periode, rekening, QStringLiteral("Siswa"), QStringLiteral("P-7A"), amount, amount, QStringLiteral("0"),
      amount};
}

QString lastRow() {
  return TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
}

QString addAndPost(DbConnection& conn, const QString& periode, const QString& rekening) {
  EXPECT_TRUE(Beasiswa::save(conn, input(periode, rekening), accounts(), "admin").ok());
  const QString id = lastRow();
  const Beasiswa::RunResult r = Beasiswa::post(conn, {id}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(r.posted, 1) << r.failures.join(QLatin1Char('\n')).toStdString();
  return id;
}

int statusOf(const QString& id) {
  return TestDb::scalar(QStringLiteral("SELECT beasiswa_status FROM data_trans_beasiswa WHERE beasiswa_id = ?"), {id})
      .toInt();
}

// The counted legs of a row's chain.
int countedLegs(const QString& id) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                      "AND trans_status IN (0, 1)"),
                       {QStringLiteral("BEASISWA-") + id});
}

// Scholarships of the pair paid out of the source account: the counted deposits of its rows.
int paidOut(const QString& periode, const QString& rekening) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa b JOIN data_tabungan_trans t "
                                      "ON t.trans_kuitansi = CONCAT('BEASISWA-', b.beasiswa_id) "
                                      "WHERE b.beasiswa_periode = ? AND b.beasiswa_rekening = ? "
                                      "AND t.trans_rekening = ? AND t.trans_kode = '01' AND t.trans_status IN (0, 1)"),
                       {periode, rekening, kS});
}

// What a clerk cancels of a school chain (source -> student -> school -> cash-out), in the order
// the balances allow: each transfer by its debit, the deposit into the source account last.
QStringList cancelOrder(const QString& id, const QString& student) {
  QStringList keys;
  const QString kuitansi = QStringLiteral("BEASISWA-") + id;
  for (const QString& from : {kK, student, kS})
    keys << TestDb::scalar(QStringLiteral("SELECT trans_id FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                          "AND trans_kode = '14' AND trans_rekening = ?"),
                           {kuitansi, from})
                .toString();
  keys << TestDb::scalar(QStringLiteral("SELECT trans_id FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                        "AND trans_kode = '01'"),
                         {kuitansi})
              .toString();
  for (const QString& k : keys) EXPECT_FALSE(k.isEmpty());
  return keys;
}

// A cancellation in a leg browser: the leg saved by the run is validated there, then cancelled
// (the other leg of its transfer goes with it). Whether it went through.
bool cancel(DbConnection& conn, const QString& key) {
  const ServiceOutcome v = TransStatus::validate(conn, key);
  EXPECT_TRUE(v.ok()) << key.toStdString() << ": " << v.message.toStdString();
  const ServiceOutcome o = TransStatus::cancel(conn, key);
  EXPECT_TRUE(o.ok()) << key.toStdString() << ": " << o.message.toStdString();
  return o.ok();
}

void expectRefused(const ServiceOutcome& o, const QString& message) {
  EXPECT_EQ(o.kind, ServiceOutcome::Refused) << o.message.toStdString();
  EXPECT_EQ(o.message, message);
}

class BeasiswaCancel : public ProgTest {
protected:
  void SetUp() override {
    ProgTest::SetUp();
    registerProgrammeScreens();  // installs the cancellation's step, as the program does at its start
  }
};

}  // namespace

// A row the program's login adds at any status but 0 would stand as paid with no chain and turn
// the student's real row away; the server refuses it, and the real row is added and paid once.
TEST_F(BeasiswaCancel, ARowTheProgramAddsStartsUnposted) {
  DbConnection& app = KoneksiUtama();
  const struct Case {
    const char* what;
    int status;
    bool refused;
    bool markedPosted = false;  // then marked posted by hand, without a chain
  } cases[] = {
      {"posted, without a chain", 1, true},
      {"deleted", 9, true},
      {"a status no row has", 5, true},
      {"new, as the editor adds it", 0, false},
      {"new, then marked posted without a chain", 0, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString periode = QStringLiteral("P%1").arg(++n);
    const bool added =
        app.Execute(QStringLiteral("INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, "
                                   "beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_cashout, "
                                   "beasiswa_status) VALUES (?, ?, 100000, 100000, 100000, ?)"),
                    {periode, kA, c.status});
    EXPECT_EQ(added, !c.refused) << app.lastError().toStdString();
    if (c.refused) {
      EXPECT_EQ(app.lastErrorNumber(), kSignal);
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_periode = ?"),
                              {periode}),
                0);
    }
    if (c.markedPosted)
      EXPECT_TRUE(app.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 1 "
                                             "WHERE beasiswa_periode = ?"),
                              {periode}))
          << app.lastError().toStdString();
    // the student's own row of the period is added and paid, once
    const QString id = addAndPost(app, periode, kA);
    EXPECT_EQ(statusOf(id), 1);
    EXPECT_EQ(Beasiswa::post(app, {id}, accounts(), QStringLiteral("admin")).posted, 0);
    EXPECT_EQ(paidOut(periode, kA), 1);
  }
  expectBalancesEqualLegs();
}

// The chain is cancelled leg by leg, as the transaction browser does: the row stays posted (and
// refuses add, edit and delete) while a leg counts, and is closed with the last one in the same
// transaction; then the pair is paid again, by an add or by an edit of another row onto it,
// and exactly once.
TEST_F(BeasiswaCancel, AWhollyCancelledChainClosesItsRowAndThePairIsPaidAgain) {
  DbConnection& app = KoneksiUtama();
  const struct Case {
    const char* what;
    std::function<QString(const QString& periode)> payAgain;  // the pair's new row, unposted
  } cases[] = {
      {"added again",
       [&](const QString& periode) {
         EXPECT_TRUE(Beasiswa::save(app, input(periode, kA), accounts(), "admin").ok());
         return lastRow();
       }},
      {"another row edited onto it",
       [&](const QString& periode) {
         EXPECT_TRUE(Beasiswa::save(app, input(periode, kB), accounts(), "admin").ok());
         const QString other = lastRow();
         EXPECT_TRUE(Beasiswa::save(app, input(periode, kA, other), accounts(), "admin").ok());
         return other;
       }},
  };
  // a step of another writer, after the scholarship's, that fails when told to
  static bool failAfter = false;
  TransStatus::addCancelStep(QStringLiteral("uji.gagal"), [](DbConnection&, const TransStatus::CancelledLeg&) {
    return failAfter ? ServiceOutcome::serverError(QStringLiteral("uji gagal")) : ServiceOutcome{};
  });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString periode = QStringLiteral("P%1").arg(++n);
    const QString paid = addAndPost(app, periode, kA);
    const QStringList keys = cancelOrder(paid, kA);
    ASSERT_EQ(keys.size(), 4);
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
      SCOPED_TRACE(keys[i].toStdString());
      ASSERT_TRUE(cancel(app, keys[i]));
      EXPECT_EQ(statusOf(paid), 1);
      expectRefused(Beasiswa::save(app, input(periode, kA), accounts(), "admin"), Beasiswa::kSudahDivalidasi);
      expectRefused(Beasiswa::save(app, input(periode, kA, paid), accounts(), "admin"), Beasiswa::kTidakDapatDiubah);
      expectRefused(Beasiswa::remove(app, paid), Beasiswa::kTidakDapatDihapus);
    }
    EXPECT_EQ(countedLegs(paid), 1);
    // a failure after the last leg's cancellation leaves the leg and the row as they were
    ASSERT_TRUE(TransStatus::validate(app, keys.last()).ok());
    failAfter = true;
    EXPECT_FALSE(TransStatus::cancel(app, keys.last()).ok());
    failAfter = false;
    EXPECT_EQ(countedLegs(paid), 1);
    EXPECT_EQ(statusOf(paid), 1);
    expectBalancesEqualLegs();
    // the last one closes the row
    ASSERT_TRUE(TransStatus::cancel(app, keys.last()).ok());
    EXPECT_EQ(countedLegs(paid), 0);
    EXPECT_EQ(statusOf(paid), 9);
    EXPECT_EQ(paidOut(periode, kA), 0);

    const QString again = c.payAgain(periode);
    EXPECT_NE(again, paid);
    const Beasiswa::RunResult r = Beasiswa::post(app, {paid, again}, accounts(), QStringLiteral("admin"));
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(statusOf(again), 1);
    EXPECT_EQ(countedLegs(again), 7);
    // a second run, and a second add, pay nothing more
    EXPECT_EQ(Beasiswa::post(app, {paid, again}, accounts(), QStringLiteral("admin")).posted, 0);
    expectRefused(Beasiswa::save(app, input(periode, kA), accounts(), "admin"), Beasiswa::kSudahDivalidasi);
    EXPECT_EQ(paidOut(periode, kA), 1);
    // the first row stays closed, as the record of its cancelled chain
    EXPECT_EQ(statusOf(paid), 9);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?"),
                            {QStringLiteral("BEASISWA-") + paid}),
              7);
    expectBalancesEqualLegs();
  }
}

// Two clerks cancel the last two counted parts of one chain at the same moment (the deposit into
// the source account and the school's cash-out: no account in common, so neither waits for the
// other's accounts). The first clerk's cancellation is held before its commit while the
// second's runs: the row is closed by whichever sees the other's, in either order.
TEST_F(BeasiswaCancel, TwoClerksCancellingTheLastLegsAtOnceCloseTheRow) {
  cashLeg(kK, 1000000);  // the school account can give back a transfer before its cash-out is cancelled
  const struct Case {
    const char* what;
    int held, other;  // positions in cancelOrder: cash-out 0, student -> school 1, source -> student 2, deposit 3
  } cases[] = {{"the deposit held", 3, 0}, {"the cash-out held", 0, 3}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString id = addAndPost(KoneksiUtama(), QStringLiteral("R%1").arg(++n), kA);
    const QStringList keys = cancelOrder(id, kA);
    ASSERT_EQ(keys.size(), 4);
    ASSERT_TRUE(cancel(KoneksiUtama(), keys[1]));
    ASSERT_TRUE(cancel(KoneksiUtama(), keys[2]));
    for (const int k : {c.held, c.other}) ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), keys[k]).ok());

    DbConnection& first = KoneksiUtama();
    DbTransaction held(first);
    ASSERT_TRUE(TransStatus::cancel(first, keys[c.held]).ok());  // inside the held transaction
    std::atomic<bool> otherDone{false};
    ServiceOutcome second;
    std::thread other([&] {
      DbConnection conn;
      TestDb::openAsApp(conn);
      second = TransStatus::cancel(conn, keys[c.other]);
      conn.release();
      otherDone = true;
    });
    // Wait (bounded) until the second clerk has finished or waits for the first one's locks.
    for (int i = 0; i < 500 && !otherDone &&
                    TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                                 "WHERE trx_state = 'LOCK WAIT'")) == 0;
         ++i)
      QThread::msleep(10);
    EXPECT_TRUE(held.commit());
    other.join();
    EXPECT_TRUE(second.ok()) << second.message.toStdString();
    EXPECT_EQ(countedLegs(id), 0);
    EXPECT_EQ(statusOf(id), 9);
    expectBalancesEqualLegs();
  }
}
