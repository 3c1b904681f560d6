// Scholarship posting: each ticked recipient's chain of legs in its own transaction, posted rows
// skipped, a failed chain leaving nothing of itself, and the pooled accounts' balances equal to
// their legs afterwards.
#include <gtest/gtest.h>

#include "ProgFixture.h"
#include "core/db/Koneksi.h"
#include "programmes/BeasiswaService.h"

using namespace ProgFixture;

namespace {

// Period written on every recipient row this file inserts directly.
const QString kPeriode = QStringLiteral("2025/2026");

// The chain accounts posted through, as the expected legs below show: kS takes the money in, kK
// carries school money, kMA carries meal money and kC receives the cash-out.
Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

// A recipient row as the editor saves it; its id.
QString recipient(const QString& rekening, qint64 sekolah, qint64 makan) {
  // Source and cash-out are both the sum of the two parts, which the editor's check requires; for
  // example 300000 + 200000 gives 500000.
  const Money b = Money::fromRupiah(sekolah), m = Money::fromRupiah(makan);
  const QString nama = TestDb::scalar(QStringLiteral("SELECT GetTabNasabahNama(?)"), {rekening}).toString();
  // The row is inserted directly, bypassing Beasiswa::save and its checks. Status 0 marks it
  // unposted, and posting sets it to 1.
  TestDb::exec(QStringLiteral("INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, beasiswa_nama, "
                              "beasiswa_kelas, beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, "
                              "beasiswa_bayar_cashout, beasiswa_status) VALUES (?, ?, ?, 'P-7A', ?, ?, ?, ?, 0)"),
               {kPeriode, rekening, nama, (b + m).toDecimalText(), b.toDecimalText(), m.toDecimalText(),
                (b + m).toDecimalText()});
  // The newest id is the row just inserted, as long as nothing else writes to the table meanwhile.
  return TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
}

// Counts the ledger rows whose receipt is 'BEASISWA-' plus the recipient id. This counts legs even
// for a row deleted to status 9, because deleting leaves the row in place.
int legsOf(const QString& id) {
  return TestDb::count(
      QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa b JOIN data_tabungan_trans t "
                     "ON t.trans_kuitansi = CONCAT('BEASISWA-', b.beasiswa_id) WHERE b.beasiswa_id = ?"),
      {id});
}
// 0 is unposted and 1 is posted, as these tests show; the recipients tests also show a deleted row
// at 9.
int statusOf(const QString& id) {
  return TestDb::scalar(QStringLiteral("SELECT beasiswa_status FROM data_trans_beasiswa WHERE beasiswa_id = ?"), {id})
      .toInt();
}

// One expected ledger row: the transaction code, its own account, the in and out amounts in whole
// rupiah, the opposite account (empty for the opening deposit) and the description prefix, to
// which the recipient's account and name are appended.
struct Leg {
  const char* kode;
  QString rekening;
  qint64 masuk, keluar;
  QString ob;
  const char* uraian;
};

}  // namespace

// Every chain opens with a code 01 deposit into the source account. Each part then runs as 14/15
// pairs that move the money from source to student, from student to part account, and from part
// account to cash-out.
TEST_F(ProgTest, EachKindOfRecipientPostsItsChainInOrder) {
  struct Case {
    const char* what;
    QString rekening;
    qint64 sekolah, makan;
    std::vector<Leg> legs;
  } cases[] = {
      {"school only",
       kA,
       1000000,
       0,
       {{"01", kS, 1000000, 0, "", "Beasiswa untuk "},
        {"14", kS, 0, 1000000, kA, "Beasiswa Uang Sekolah "},
        {"15", kA, 1000000, 0, kS, "Beasiswa Uang Sekolah "},
        {"14", kA, 0, 1000000, kK, "Beasiswa Uang Sekolah "},
        {"15", kK, 1000000, 0, kA, "Beasiswa Uang Sekolah "},
        {"14", kK, 0, 1000000, kC, "Cashout Beasiswa Uang Sekolah "},
        {"15", kC, 1000000, 0, kK, "Cashout Beasiswa Uang Sekolah "}}},
      {"meal only",
       kB,
       0,
       400000,
       {{"01", kS, 400000, 0, "", "Beasiswa untuk "},
        {"14", kS, 0, 400000, kB, "Beasiswa Uang Makan "},
        {"15", kB, 400000, 0, kS, "Beasiswa Uang Makan "},
        {"14", kB, 0, 400000, kMA, "Beasiswa Uang Makan "},
        {"15", kMA, 400000, 0, kB, "Beasiswa Uang Makan "},
        {"14", kMA, 0, 400000, kC, "Cashout Beasiswa Uang Makan "},
        {"15", kC, 400000, 0, kMA, "Cashout Beasiswa Uang Makan "}}},
      {"both, an apostrophe in the name",
       kN,
       300000,
       200000,
       {{"01", kS, 500000, 0, "", "Beasiswa untuk "},
        {"14", kS, 0, 300000, kN, "Beasiswa Uang Sekolah "},
        {"15", kN, 300000, 0, kS, "Beasiswa Uang Sekolah "},
        {"14", kN, 0, 300000, kK, "Beasiswa Uang Sekolah "},
        {"15", kK, 300000, 0, kN, "Beasiswa Uang Sekolah "},
        {"14", kK, 0, 300000, kC, "Cashout Beasiswa Uang Sekolah "},
        {"15", kC, 300000, 0, kK, "Cashout Beasiswa Uang Sekolah "},
        {"14", kS, 0, 200000, kN, "Beasiswa Uang Makan "},
        {"15", kN, 200000, 0, kS, "Beasiswa Uang Makan "},
        {"14", kN, 0, 200000, kMA, "Beasiswa Uang Makan "},
        {"15", kMA, 200000, 0, kN, "Beasiswa Uang Makan "},
        {"14", kMA, 0, 200000, kC, "Cashout Beasiswa Uang Makan "},
        {"15", kC, 200000, 0, kMA, "Cashout Beasiswa Uang Makan "}}},
  };
  // The cases share one database, so balances accumulate over all three and are checked once at
  // the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString id = recipient(c.rekening, c.sekolah, c.makan);
    // Only this recipient's id is ticked for the run.
    const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {id}, accounts(), QStringLiteral("admin"));
    // ok() here means the run passed the chain-account check that the refusal test below
    // exercises.
    ASSERT_TRUE(r.refused.ok());
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.failed, 0) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(statusOf(id), 1);
    DbRecordSource rs;
    // hari_ini is computed by the server, so the date check uses the server's today and not the
    // test machine's.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT t.*, t.trans_tanggal = CURDATE() AS hari_ini FROM data_tabungan_trans t "
                                       "WHERE trans_kuitansi = ? ORDER BY trans_reg_time, trans_id"),
                        TestDb::admin(), {QStringLiteral("BEASISWA-") + id}));
    ASSERT_EQ(rs.Count(), int(c.legs.size()));
    const QString nama = TestDb::scalar(QStringLiteral("SELECT GetTabNasabahNama(?)"), {c.rekening}).toString();
    QString debitKey;
    // the legs come back in posting order: the server's keys run upwards within a chain
    std::vector<QStringList> got;
    // Column order in each row: 0 id, 1 code, 2 account, 3 in, 4 out, 5 opposite account, 6
    // transfer flag, 7 description, 8 reg alias, 9 status, 10 dated today, 11 office, 12 holder.
    for (; !rs.AtEnd(); rs.MoveNext())
      got.push_back({rs.text("trans_id"), rs.text("trans_kode"), rs.text("trans_rekening"),
                     QString::number(rs.money("trans_jumlah_masuk").roundedRupiah()),
                     QString::number(rs.money("trans_jumlah_keluar").roundedRupiah()), rs.text("trans_ob_rekening"),
                     rs.text("trans_ob_jenis"), rs.text("trans_uraian"), rs.text("trans_reg_alias"),
                     rs.text("trans_status"), rs.text("hari_ini"), rs.text("trans_kantor"), rs.text("trans_nasabah")});
    std::sort(got.begin(), got.end(), [](const QStringList& a, const QStringList& b) {
      return a[0].mid(4) != b[0].mid(4) ? a[0].mid(4) < b[0].mid(4) : a[1] < b[1];
    });
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const Leg& w = c.legs[i];
      const QStringList& g = got[i];
      EXPECT_EQ(g[1], QLatin1String(w.kode));
      EXPECT_TRUE(g[0].startsWith(QStringLiteral("01") + QLatin1String(w.kode))) << g[0].toStdString();
      EXPECT_EQ(g[2], w.rekening);
      EXPECT_EQ(g[3].toLongLong(), w.masuk);
      EXPECT_EQ(g[4].toLongLong(), w.keluar);
      EXPECT_EQ(g[5], w.ob);
      // The opening deposit has no counterpart and flag 0; every transfer leg has flag 1.
      EXPECT_EQ(g[6], w.ob.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
      // For example, kA's school legs read "Beasiswa Uang Sekolah " + kA + " an. " + name.
      EXPECT_EQ(g[7], QLatin1String(w.uraian) + c.rekening + QStringLiteral(" an. ") + nama);
      // The reg alias is "BSW|" followed by the user passed to post.
      EXPECT_EQ(g[8], QStringLiteral("BSW|admin"));
      EXPECT_EQ(g[9], QStringLiteral("0"));
      EXPECT_EQ(g[10], QStringLiteral("1"));
      EXPECT_EQ(g[11], QStringLiteral("01"));
      // The holder is the owner of the leg's own account, not the recipient's.
      EXPECT_EQ(g[12],
                TestDb::scalar(QStringLiteral("SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = ?"),
                               {w.rekening})
                    .toString());
      // a transfer's credit shares its debit's rest
      if (g[1] == QLatin1String("14")) debitKey = g[0];
      // debitKey still holds the preceding 14 leg, because the sort places each credit straight
      // after its debit.
      if (g[1] == QLatin1String("15")) {
        EXPECT_EQ(g[0].mid(4), debitKey.mid(4));
      }
    }
  }
  expectBalancesEqualLegs();
  // the student passes the money on; the cash-out account keeps it all
  EXPECT_EQ(stored(kA), 1000000);
  // kC keeps every cash-out: 1000000 + 400000 + 300000 + 200000 = 1900000.
  EXPECT_EQ(stored(kC), 1900000);
  // kS, kK and kMA each receive exactly what they pass on, so they net to zero; kA likewise nets
  // its 1000000 in and out and ends at its starting balance.
  EXPECT_EQ(stored(kS), 0);
  EXPECT_EQ(stored(kK), 0);
  EXPECT_EQ(stored(kMA), 0);
}

// Four recipients exist, but only a, n and b are ticked; untouched shows that an unticked row
// stays unposted.
TEST_F(ProgTest, AFailedChainLeavesNothingOfItselfAndTheOthersPost) {
  const QString a = recipient(kA, 1000000, 500000);
  const QString untouched = recipient(kB, 200000, 0);
  const QString n = recipient(kN, 300000, 200000);
  // Both parts are nonzero, so this chain has 13 legs: one deposit plus six per part.
  const QString b = recipient(kR1, 100000, 100000);
  // the server refuses the meal cash-out of Nu'man's chain, its twelfth leg
  TestDb::exec(QStringLiteral("CREATE OR REPLACE TRIGGER t_uji_gagal BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                              "BEGIN IF NEW.trans_kuitansi = 'BEASISWA-%1' AND NEW.trans_rekening = '%2' "
                              "AND NEW.trans_kode = '14' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uji gagal'; "
                              "END IF; END")
                   .arg(n, kMA));
  // n sits between a and b, so this checks that a failure mid-run neither undoes a nor stops b.
  const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {a, n, b}, accounts(), QStringLiteral("admin"));
  // The trigger is dropped before the reruns below, so they can post n.
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_gagal"));
  EXPECT_EQ(r.posted, 2);
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.failures.size(), 1);
  EXPECT_TRUE(r.failures[0].startsWith(kN + QStringLiteral(": ")));
  EXPECT_TRUE(r.failures[0].contains(QStringLiteral("uji gagal")));
  EXPECT_EQ(legsOf(a), 13);
  // The eleven legs n wrote before the refused one were rolled back with its transaction.
  EXPECT_EQ(legsOf(n), 0);
  EXPECT_EQ(legsOf(b), 13);
  EXPECT_EQ(legsOf(untouched), 0);
  EXPECT_EQ(statusOf(a), 1);
  EXPECT_EQ(statusOf(n), 0);
  EXPECT_EQ(statusOf(untouched), 0);
  // a's 1500000 plus b's 200000; n's 500000 never reached kC.
  EXPECT_EQ(stored(kC), 1700000);
  expectBalancesEqualLegs();
  bool warning = false;
  // Only the summary line is compared; warning is set because one chain failed.
  EXPECT_EQ(Beasiswa::runMessage(r, &warning).split(QStringLiteral("\r\n")).first(),
            QStringLiteral("Validasi selesai: 2 data tervalidasi, 1 data gagal."));
  EXPECT_TRUE(warning);

  // the next run posts what failed and skips what was posted
  const Beasiswa::RunResult again = Beasiswa::post(KoneksiUtama(), {a, n, b}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(again.posted, 1);
  EXPECT_EQ(again.skipped, 2);
  EXPECT_EQ(legsOf(n), 13);
  EXPECT_EQ(
      Beasiswa::runMessage(again, &warning),
      QStringLiteral("Validasi selesai: 1 data tervalidasi.\r\n2 data sudah divalidasi sebelumnya dan dilewati."));
  // Skipped rows alone are enough to raise the warning.
  EXPECT_TRUE(warning);
  // and a third run posts nothing at all
  const int legs = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans"));
  const Beasiswa::RunResult third = Beasiswa::post(KoneksiUtama(), {a, n, b}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(third.posted, 0);
  EXPECT_EQ(third.skipped, 3);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")), legs);
  expectBalancesEqualLegs();
}

// Each case breaks one chain account: emptied, blank (a single space) or unknown. The whole run is
// refused before any recipient is looked at, so all three counters stay zero.
TEST_F(ProgTest, ARunIsRefusedWhenAChainAccountIsMissing) {
  const QString id = recipient(kA, 1000, 0);
  struct Case {
    const char* what;
    std::function<void(Beasiswa::Accounts&)> change;
  } cases[] = {
      {"no source", [](auto& a) { a.sumber.clear(); }},
      {"no school", [](auto& a) { a.sekolah = QStringLiteral(" "); }},
      {"no meal", [](auto& a) { a.makan.clear(); }},
      {"no cash-out", [](auto& a) { a.cashout.clear(); }},
      {"cash-out unknown", [](auto& a) { a.cashout = QStringLiteral("01.999.00001"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Beasiswa::Accounts a = accounts();
    c.change(a);
    const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {id}, a, QStringLiteral("admin"));
    EXPECT_EQ(r.refused.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.refused.message, Beasiswa::kRekeningBelum);
    EXPECT_EQ(r.posted + r.failed + r.skipped, 0);
  }
  EXPECT_EQ(statusOf(id), 0);
  EXPECT_EQ(legsOf(id), 0);
}

// A deleted row is counted as failed, not skipped, and gets no legs.
TEST_F(ProgTest, ADeletedRecipientIsNotPosted) {
  const QString id = recipient(kA, 1000, 0);
  ASSERT_TRUE(Beasiswa::remove(KoneksiUtama(), id).ok());
  const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), {id}, accounts(), QStringLiteral("admin"));
  EXPECT_EQ(r.posted, 0);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(legsOf(id), 0);
}
