// A scholarship is paid once per period and account: a posted row is never deleted or rewritten,
// no add or edit lands on a period and account already paid, and the run asks "already paid?"
// of every record that can hold the answer (the rows of the pair and their legs), also where an
// earlier version left a posted row marked deleted or a row with legs but no mark.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "ProgFixture.h"
#include "core/db/Koneksi.h"
#include "programmes/BeasiswaService.h"
#include "support/TwoClerks.h"

using namespace ProgFixture;

namespace {

Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

Beasiswa::Input input(const QString& periode, const QString& rekening, const QString& sumber, const QString& kode = {}) {
  return {kode, periode, rekening, QStringLiteral("Siswa"), QStringLiteral("P-7A"), sumber, sumber,
          QStringLiteral("0"), sumber};
}

// The pair's single row, added and posted through the program; its id.
QString addAndPost(const QString& periode, const QString& rekening) {
  EXPECT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, rekening, "100.000"), accounts(), "admin").ok());
  const QString id = TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
  const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {id}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(r.posted, 1) << r.failures.join(QLatin1Char('\n')).toStdString();
  return id;
}

QString addOnly(const QString& periode, const QString& rekening, const QString& sumber = QStringLiteral("50.000")) {
  EXPECT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, rekening, sumber), accounts(), "admin").ok());
  return TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
}

// Scholarships paid out of the source account: its counted deposit legs.
int paidOut() {
  return TestDb::count(
      QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_kode = '01' "
                     "AND trans_kuitansi LIKE 'BEASISWA-%' AND trans_status IN (0, 1)"),
      {kS});
}

QString rowState(const QString& id) {
  return TestDb::scalar(QStringLiteral("SELECT CONCAT(beasiswa_status, ':', beasiswa_rekening, ':', "
                                       "CAST(beasiswa_bayar_sumber AS SIGNED)) FROM data_trans_beasiswa "
                                       "WHERE beasiswa_id = ?"),
                        {id})
      .toString();
}

void expectRefused(const ServiceOutcome& o, const QString& message) {
  EXPECT_EQ(o.kind, ServiceOutcome::Refused) << o.message.toStdString();
  EXPECT_EQ(o.message, message);
}

}  // namespace

TEST_F(ProgTest, AScholarshipIsPaidOncePerPeriodAndAccount) {
  struct Case {
    const char* what;
    // after the pair (periode, kA) was added and posted as row `paid`, tries to pay it again
    std::function<void(const QString& periode, const QString& paid)> attempt;
  } cases[] = {
      {"delete the posted row",
       [](const QString&, const QString& paid) {
         const QString before = rowState(paid);
         expectRefused(Beasiswa::remove(KoneksiUtama(), paid), Beasiswa::kTidakDapatDihapus);
         EXPECT_EQ(rowState(paid), before);
       }},
      {"add the account again",
       [](const QString& periode, const QString& paid) {
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "70.000"), accounts(), "admin"),
                       Beasiswa::kSudahDivalidasi);
         EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_periode = ?"),
                                 {periode}),
                   1);
         EXPECT_EQ(rowState(paid), QStringLiteral("1:%1:100000").arg(kA));
       }},
      {"rewrite the posted row's amounts",
       [](const QString& periode, const QString& paid) {
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "900.000", paid), accounts(), "admin"),
                       Beasiswa::kTidakDapatDiubah);
         EXPECT_EQ(rowState(paid), QStringLiteral("1:%1:100000").arg(kA));
       }},
      {"move the posted row to another student",
       [](const QString& periode, const QString& paid) {
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kN, "100.000", paid), accounts(), "admin"),
                       Beasiswa::kTidakDapatDiubah);
         EXPECT_EQ(rowState(paid), QStringLiteral("1:%1:100000").arg(kA));
       }},
      {"edit another row onto the paid student, then post it",
       [](const QString& periode, const QString&) {
         const QString other = addOnly(periode, kN);
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "50.000", other), accounts(), "admin"),
                       Beasiswa::kSudahDivalidasi);
         EXPECT_EQ(rowState(other), QStringLiteral("0:%1:50000").arg(kN));
       }},
      {"a posted row marked deleted by an earlier version, then added again",
       [](const QString& periode, const QString& paid) {
         TestDb::exec(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = ?"), {paid});
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "70.000"), accounts(), "admin"),
                       Beasiswa::kSudahDivalidasi);
         // the record of the first payment stays
         EXPECT_EQ(rowState(paid), QStringLiteral("9:%1:100000").arg(kA));
       }},
      {"a posted row marked deleted by an earlier version and a new row beside it, posted",
       [](const QString& periode, const QString& paid) {
         TestDb::exec(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = ?"), {paid});
         TestDb::exec(QStringLiteral("INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, "
                                     "beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_cashout, "
                                     "beasiswa_status) VALUES (?, ?, 100000, 100000, 100000, 0)"),
                      {periode, kA});
         const QString again = TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
         const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {again}, accounts(), QStringLiteral("admin"));
         EXPECT_EQ(r.posted, 0);
         EXPECT_EQ(r.skipped, 1);
         EXPECT_EQ(rowState(again), QStringLiteral("0:%1:100000").arg(kA));
       }},
      {"a row with legs but no mark (a run of an earlier version stopped midway)",
       [](const QString& periode, const QString& paid) {
         TestDb::exec(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 0 WHERE beasiswa_id = ?"), {paid});
         const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {paid}, accounts(), QStringLiteral("admin"));
         EXPECT_EQ(r.posted, 0);
         EXPECT_EQ(r.skipped, 1);
         expectRefused(Beasiswa::remove(KoneksiUtama(), paid), Beasiswa::kTidakDapatDihapus);
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "900.000", paid), accounts(), "admin"),
                       Beasiswa::kTidakDapatDiubah);
         expectRefused(Beasiswa::save(KoneksiUtama(), input(periode, kA, "900.000"), accounts(), "admin"),
                       Beasiswa::kSudahDivalidasi);
         EXPECT_EQ(rowState(paid), QStringLiteral("0:%1:100000").arg(kA));
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString periode = QStringLiteral("P%1").arg(++n);
    const QString paid = addAndPost(periode, kA);
    const int before = paidOut();
    c.attempt(periode, paid);
    // a run of every row the period has (deleted ones too) pays nothing more
    QStringList ids;
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT beasiswa_id FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                       "AND beasiswa_rekening = ?"),
                        TestDb::admin(), {periode, kA}));
    for (; !rs.AtEnd(); rs.MoveNext()) ids << rs.text(QStringLiteral("beasiswa_id"));
    const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), ids, accounts(), QStringLiteral("admin"));
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(paidOut(), before);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?"),
                            {QStringLiteral("BEASISWA-") + paid}),
              7);
    expectBalancesEqualLegs();
  }
}

// Rows that were never posted keep the add, the edit and the delete, also in a period where
// another student is paid.
TEST_F(ProgTest, UnpostedRowsKeepAddEditAndDeleteBesidePaidOnes) {
  const QString periode = QStringLiteral("2025/2026");
  addAndPost(periode, kA);
  const QString n = addOnly(periode, kN);
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, kN, "80.000", n), accounts(), "admin").ok());
  EXPECT_EQ(rowState(n), QStringLiteral("0:%1:80000").arg(kN));
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, kB, "30.000", n), accounts(), "admin").ok());
  EXPECT_EQ(rowState(n), QStringLiteral("0:%1:30000").arg(kB));
  // an add replaces the unposted row of the pair
  const QString b = addOnly(periode, kB, QStringLiteral("40.000"));
  EXPECT_NE(b, n);
  EXPECT_EQ(rowState(n), QString());
  EXPECT_EQ(rowState(b), QStringLiteral("0:%1:40000").arg(kB));
  EXPECT_TRUE(Beasiswa::remove(KoneksiUtama(), b).ok());
  EXPECT_EQ(rowState(b), QStringLiteral("9:%1:40000").arg(kB));
  // and one deleted before it was posted does not stop a later add
  const QString again = addOnly(periode, kB, QStringLiteral("45.000"));
  EXPECT_EQ(rowState(again), QStringLiteral("0:%1:45000").arg(kB));
  const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {again}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(r.posted, 1);
  expectBalancesEqualLegs();
}

// Two unposted rows of one pair (an edit may bring them together), both ticked: the run pays one.
TEST_F(ProgTest, TwoUnpostedRowsOfOnePairArePaidOnce) {
  const QString periode = QStringLiteral("2025/2026");
  const QString first = addOnly(periode, kA);
  const QString second = addOnly(periode, kN);
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, kA, "60.000", second), accounts(), "admin").ok());
  const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {first, second}, accounts(), "admin");
  EXPECT_EQ(r.posted, 1);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(paidOut(), 1);
  EXPECT_EQ(rowState(first), QStringLiteral("1:%1:50000").arg(kA));
  EXPECT_EQ(rowState(second), QStringLiteral("0:%1:60000").arg(kA));
  expectBalancesEqualLegs();
}

// Two clerks posting two rows of one period and account at the same moment: one chain is paid,
// the other row is skipped, round after round.
TEST_F(ProgTest, TwoClerksPostingOnePairAtOncePayItOnce) {
  constexpr int kRounds = 6;
  QStringList rows[2];
  for (int r = 0; r < kRounds; ++r) {
    const QString periode = QStringLiteral("R%1").arg(r);
    rows[0] << addOnly(periode, kA);
    const QString other = addOnly(periode, kN);
    ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(periode, kA, "60.000", other), accounts(), "admin").ok());
    rows[1] << other;
  }
  std::atomic<int> clerks{0};
  std::atomic<int> posted{0}, skipped{0};
  const ClerksNumbers result = twoClerksSaving(kRounds, [&](DbConnection& conn, const Session&, QString*) {
    thread_local int who = -1, round = 0;
    if (who < 0) {
      who = clerks++;
      round = 0;
    }
    const Beasiswa::RunResult r =
        Beasiswa::post(conn, {rows[who][round++]}, accounts(), QStringLiteral("kasir%1").arg(who));
    posted += r.posted;
    skipped += r.skipped;
    return r.failed == 0 ? ServiceOutcome{} : ServiceOutcome::serverError(r.failures.join(QLatin1Char('\n')));
  });
  EXPECT_EQ(result.failures, 0);
  EXPECT_EQ(posted.load(), kRounds);
  EXPECT_EQ(skipped.load(), kRounds);
  EXPECT_EQ(paidOut(), kRounds);
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                           "AND beasiswa_status = 1"),
                            {QStringLiteral("R%1").arg(r)}),
              1);
  }
  expectBalancesEqualLegs();
}
