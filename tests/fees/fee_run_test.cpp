// The automatic fee deduction: the legs each student gets, money adding up at every account, a
// failing student among posted ones, runs cut off and started again, a second workstation.

#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>

#include "FeeFixture.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "fees/FeeRun.h"
#include "fees/Register.h"
#include "fees/frmSppAuto.h"
#include "ledger/TransPosting.h"
#include "ledger/TransStatus.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"

using namespace FeeFixture;

namespace {

class FeeRunTest : public FeeTest {
protected:
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    session().xRekSekolah = kSekolah;
    session().xRekMakan = kMakan;
  }
  void TearDown() override {
    FeeRun::releaseLock(KoneksiUtama());
    FeeTest::TearDown();
  }
  // Afresh, Ahmad and Budi with money to pay their fees.
  void startWithTwoPaying() {
    TearDown();
    SetUp();
    cashLeg(kA, 150000, 0);
    cashLeg(kB, 300000, 0);
  }
  // The window shown and its Preview pressed: the two students' three bills listed.
  static void previewed(frmSppAuto& f) {
    f.show();
    f.cmdPreview->click();
    ASSERT_EQ(f.ListView1->rowCount(), 3);
  }
  std::vector<FeeBillRow> bills() {
    std::vector<FeeBillRow> rows;
    const ServiceOutcome o = FeeRun::loadBills(KoneksiUtama(), &rows);
    EXPECT_TRUE(o.ok()) << o.message.toStdString();
    return rows;
  }
  FeeRunResult run(const std::vector<FeeBillRow>& rows, const std::function<bool(int, int)>& progress = {},
                   int chunk = FeeRun::kChunk) {
    ServiceOutcome refused;
    FeeRunResult r = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused, progress, chunk);
    EXPECT_TRUE(refused.ok()) << refused.message.toStdString();
    return r;
  }
  // Every stored balance equals the sum of its account's counted legs.
  void expectBalancesAddUp() {
    for (const QString& rek : {kA, kN, kB, kC, kSekolah, kMakan}) {
      SCOPED_TRACE(rek.toStdString());
      EXPECT_EQ(stored(rek), legsSum(rek));
    }
  }
  qint64 paid(const QString& rek, const QString& tujuan) {
    return Money::fromVariant(
               TestDb::scalar(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_keluar), 0) FROM "
                                             "data_tabungan_trans WHERE trans_rekening = ? AND "
                                             "trans_ob_rekening = ? AND trans_kode = '14' AND trans_status IN (0, 1)"),
                              {rek, tujuan}))
        .roundedRupiah();
  }
  // A second desk pays Ahmad's fees (an amount to the school account, one to the meal account;
  // 0 pays nothing) by transfers through the ledger, on a connection of its own.
  void payAtAnotherDesk(qint64 spp, qint64 makan, const QString& uraian) {
    DbConnection other;
    TestDb::openAsApp(other);
    for (const auto& [amount, tujuan] : {std::pair{spp, kSekolah}, std::pair{makan, kMakan}}) {
      if (amount == 0) continue;
      TransLeg d;
      d.serverKey = true;
      d.tanggal = serverToday();
      d.kode = TransPosting::kKodeTransfer;
      d.kantor = QStringLiteral("01");
      d.rekening = kA;
      d.keluar = Money::fromRupiah(amount);
      d.obJenis = 1;
      d.obRekening = tujuan;
      d.uraian = uraian;
      d.alias = QStringLiteral("meja2");
      EXPECT_TRUE(TransPosting::post(other, TransPosting::transferPair(d, tujuan)).ok());
    }
    other.Close();
  }
};

}  // namespace

// Each fee goes as a pair: the debit on the student to the school (or meal) account, the credit
// on that account, one receipt "14" + the account, the credit found from the debit's key.
TEST_F(FeeRunTest, EachStudentGetsItsPairsAsTheLegTableGivesThem) {
  cashLeg(kA, 1000000, 0);
  feeLeg(kA, kSekolah, 100000, 1);  // the first period's boarding fee is paid already
  cashLeg(kA, 100000, 0);           // (and the balance stays 1,000,000)
  cashLeg(kN, 150000, 0);           // Nu'man: one period exactly
  const std::vector<FeeBillRow> rows = bills();
  const FeeRunResult r = run(rows);
  EXPECT_EQ(r.units, 2);
  EXPECT_EQ(r.posted, 2);
  EXPECT_EQ(r.failed, 0);
  // Ahmad: the first period's meal only, then three periods of both: 1 + 6 pairs
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' "
                                         "AND trans_kuitansi = ?"),
                          {QStringLiteral("14") + kA}),
            14);
  EXPECT_EQ(paid(kA, kSekolah), 400000);
  EXPECT_EQ(paid(kA, kMakan), 200000);
  EXPECT_EQ(paid(kN, kSekolah), 100000);
  EXPECT_EQ(paid(kN, kMakan), 50000);
  // Nu'man's boarding pair, column by column
  DbRecordSource d;
  ASSERT_TRUE(d.Open(QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_kode = '14' "
                                    "AND trans_ob_rekening = ?"),
                     TestDb::admin(), {kN, kSekolah}));
  ASSERT_EQ(d.Count(), 1);
  const QString debitId = d.text("trans_id");
  EXPECT_TRUE(debitId.startsWith(QStringLiteral("0114")));
  EXPECT_LE(debitId.size(), 19);
  EXPECT_EQ(d.text("trans_kantor"), QStringLiteral("01"));
  EXPECT_EQ(d.text("trans_nasabah"), QStringLiteral("01.1.00002"));
  EXPECT_EQ(d.money("trans_jumlah_keluar").roundedRupiah(), 100000);
  EXPECT_EQ(d.money("trans_jumlah_masuk").roundedRupiah(), 0);
  EXPECT_EQ(d.integer("trans_ob_jenis"), 1);
  EXPECT_EQ(d.text("trans_kuitansi"), QStringLiteral("14") + kN);
  EXPECT_EQ(d.text("trans_uraian"), QStringLiteral("Auto Pembayaran Uang Pondok 01.101.00002 an. Nu'man Hakim\\"));
  EXPECT_EQ(d.integer("trans_status"), 0);
  EXPECT_EQ(d.text("trans_reg_alias"), QStringLiteral("AutoSPP"));
  EXPECT_EQ(d.Value("trans_tanggal").toDate(), serverToday());
  DbRecordSource c;
  ASSERT_TRUE(c.Open(QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_id = ?"), TestDb::admin(),
                     {QStringLiteral("0115") + debitId.mid(4, 15)}));
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.text("trans_kode"), QStringLiteral("15"));
  EXPECT_EQ(c.text("trans_rekening"), kSekolah);
  EXPECT_EQ(c.text("trans_nasabah"), QStringLiteral("01.1.00091"));
  EXPECT_EQ(c.money("trans_jumlah_masuk").roundedRupiah(), 100000);
  EXPECT_EQ(c.money("trans_jumlah_keluar").roundedRupiah(), 0);
  EXPECT_EQ(c.integer("trans_ob_jenis"), 1);
  EXPECT_EQ(c.text("trans_ob_rekening"), QString());
  EXPECT_EQ(c.text("trans_kuitansi"), QStringLiteral("14") + kN);
  EXPECT_EQ(c.text("trans_uraian"), d.text("trans_uraian"));
  EXPECT_EQ(c.integer("trans_status"), 0);
  // every credit leg pairs with a debit leg
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans c JOIN data_tabungan_trans d "
                                         "ON c.trans_id = CONCAT('0115', SUBSTRING(d.trans_id, 5, 15)) "
                                         "WHERE c.trans_reg_alias = 'AutoSPP' AND d.trans_kode = '14' "
                                         "AND c.trans_jumlah_masuk = d.trans_jumlah_keluar")),
            9);
  expectBalancesAddUp();
  EXPECT_EQ(stored(kN), 0);
  // the students' schedules follow the run
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_spp_detail WHERE detail_tabungan = ? AND "
                                         "detail_status_spp = 1 AND detail_status_makan = 1"),
                          {kA}),
            4);
}

// The run posts through the ledger: the lists hear of it once, when it ends, and a fee pair is
// a transfer the ledger cancels whole, from either leg.
TEST_F(FeeRunTest, APostedFeePairIsOneTransferToTheLedger) {
  cashLeg(kN, 150000, 0);
  QStringList heard;
  const QMetaObject::Connection c = QObject::connect(&DataEvents::instance(), &DataEvents::changed,
                                                     [&](const QString& kind, const QString&) { heard << kind; });
  const FeeRunResult r = run(bills());
  QObject::disconnect(c);
  ASSERT_EQ(r.posted, 1);
  EXPECT_EQ(heard, (QStringList{DataKind::Transactions, DataKind::Accounts}));
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT trans_id FROM data_tabungan_trans WHERE trans_rekening = ? "
                                     "AND trans_kode = '14' ORDER BY trans_id"),
                      TestDb::admin(), {kN}));
  QStringList debits;
  for (; !rs.AtEnd(); rs.MoveNext()) debits << rs.text(QStringLiteral("trans_id"));
  ASSERT_EQ(debits.size(), 2);
  const QStringList credits{QStringLiteral("0115") + debits[0].mid(4), QStringLiteral("0115") + debits[1].mid(4)};
  for (const QString& k : debits + credits)
    ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), k).ok()) << k.toStdString();
  // the boarding pair from its credit on the school account, the meal pair from its debit
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), credits[0]).ok());
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), debits[1]).ok());
  for (const QString& k : debits + credits) {
    SCOPED_TRACE(k.toStdString());
    EXPECT_EQ(
        TestDb::scalar(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?"), {k}).toInt(),
        9);
  }
  EXPECT_EQ(stored(kN), 150000);
  expectBalancesAddUp();
}

// A student that can no longer be posted is rolled back and counted; the others are posted.
TEST_F(FeeRunTest, AFailingStudentLeavesTheOthersPosted) {
  for (const QString& rek : {kA, kN, kB}) cashLeg(rek, 300000, 0);
  const std::vector<FeeBillRow> rows = bills();
  // between Preview and Validasi: Nu'man's account is closed, Budi withdraws
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 4 WHERE tab_rekening = ?"), {kN});
  cashLeg(kB, 0, 200000);
  const FeeRunResult r = run(rows);
  EXPECT_EQ(r.units, 3);
  EXPECT_EQ(r.posted, 1);
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(r.failures, (QStringList{kN + QStringLiteral(": Rekening tidak aktif"),
                                     kB + QStringLiteral(": Saldo tidak mencukupi")}));
  EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan), 300000);
  EXPECT_EQ(paid(kN, kSekolah) + paid(kN, kMakan) + paid(kB, kSekolah) + paid(kB, kMakan), 0);
  expectBalancesAddUp();
}

// Saved legs count as paid: a run cut off in the middle and started again (a new Preview) posts
// only the rest, and nothing is posted twice.
TEST_F(FeeRunTest, ARunCutOffAndStartedAgainPostsNothingTwice) {
  for (const QString& rek : {kA, kN, kB}) cashLeg(rek, 450000, 0);
  const std::vector<FeeBillRow> first = bills();
  const FeeRunResult cut = run(
      first, [](int i, int) { return i < 1; }, 1);  // a student to a chunk
  EXPECT_TRUE(cut.stopped);
  EXPECT_EQ(cut.posted, 1);
  expectBalancesAddUp();
  const std::vector<FeeBillRow> again = bills();
  QStringList accounts;
  for (const FeeBillRow& b : again)
    if (!accounts.contains(b.rekening)) accounts << b.rekening;
  EXPECT_EQ(accounts, (QStringList{kN, kB}));
  EXPECT_EQ(run(again).posted, 2);
  for (const QString& rek : {kA, kN, kB}) {
    SCOPED_TRACE(rek.toStdString());
    EXPECT_EQ(paid(rek, kSekolah), 300000);
    EXPECT_EQ(paid(rek, kMakan), 150000);
  }
  // nothing left to collect, however often it is drawn
  EXPECT_TRUE(bills().empty());
  expectBalancesAddUp();
  // money put in later pays the next periods only
  cashLeg(kA, 150000, 0);
  const std::vector<FeeBillRow> later = bills();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].periode, periodCode(4));
  EXPECT_EQ(later[0].potSpp.roundedRupiah(), 100000);
  EXPECT_EQ(later[0].potMakan.roundedRupiah(), 50000);
}

// Another desk pays a listed student's fees between Preview and Validasi: the run reads again,
// under the student's lock, what is still owed and collects only that (nothing when nothing is
// owed), says so at its end, and no fee is paid twice.
TEST_F(FeeRunTest, FeesPaidByAnotherDeskSincePreviewAreNotCollectedAgain) {
  struct Case {
    const char* name;
    qint64 spp, makan;  // what the other desk pays of Ahmad's four started periods (400,000 / 200,000)
    int posted, reduced, skipped;
    QString endText;
  };
  const Case cases[] = {
      {"partly", 150000, 0, 2, 1, 0,
       QStringLiteral("Proses validasi selesai: 2 dari 2 santri terposting.\n1 santri dipotong sebagian: sebagian "
                      "tagihannya sudah dibayar sejak Preview")},
      {"one fee wholly", 400000, 0, 2, 1, 0,
       QStringLiteral("Proses validasi selesai: 2 dari 2 santri terposting.\n1 santri dipotong sebagian: sebagian "
                      "tagihannya sudah dibayar sejak Preview")},
      {"wholly", 400000, 200000, 1, 0, 1,
       QStringLiteral("Proses validasi selesai: 1 dari 2 santri terposting.\n1 santri tidak dipotong: tagihannya "
                      "sudah dibayar sejak Preview")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 0"));
    TestDb::exec(QStringLiteral("CALL CreateJadwalSpp()"));
    cashLeg(kA, 1000000, 0);
    cashLeg(kN, 600000, 0);
    const std::vector<FeeBillRow> rows = bills();
    ASSERT_EQ(rows.size(), 8u);
    // the second desk: a transfer from Ahmad to the school (and the meal) account, through the ledger
    payAtAnotherDesk(c.spp, c.makan, QStringLiteral("Beasiswa"));
    const FeeRunResult r = run(rows);
    EXPECT_EQ(r.units, 2);
    EXPECT_EQ(r.posted, c.posted);
    EXPECT_EQ(r.reduced, c.reduced);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(FeeRun::endText(r), c.endText);
    EXPECT_FALSE(FeeRun::didAll(r));  // less than listed: the window warns
    // Ahmad paid each fee once, whoever collected it; Nu'man as listed
    EXPECT_EQ(paid(kA, kSekolah), 400000);
    EXPECT_EQ(paid(kA, kMakan), 200000);
    EXPECT_EQ(paid(kN, kSekolah), 400000);
    EXPECT_EQ(paid(kN, kMakan), 200000);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' "
                                           "AND trans_jumlah_keluar + trans_jumlah_masuk <= 0")),
              0);
    expectBalancesAddUp();
    EXPECT_EQ(stored(kA), 400000);
    // a new Preview finds nothing left to collect
    EXPECT_TRUE(bills().empty());
  }
}

// The school and meal accounts are checked before anything is posted.
TEST_F(FeeRunTest, UnsetReceivingAccountsPostNothing) {
  cashLeg(kA, 1000000, 0);
  const std::vector<FeeBillRow> rows = bills();
  ASSERT_FALSE(rows.empty());
  struct Case {
    QString sekolah, makan;
  };
  for (const Case& c :
       {Case{QString(), kMakan}, Case{kSekolah, QStringLiteral("  ")}, Case{QStringLiteral("09.999.99999"), kMakan}}) {
    SCOPED_TRACE(c.sekolah.toStdString() + "/" + c.makan.toStdString());
    ServiceOutcome refused;
    const FeeRunResult r = FeeRun::run(KoneksiUtama(), rows, c.sekolah, c.makan, &refused);
    EXPECT_EQ(refused.kind, ServiceOutcome::Refused);
    EXPECT_EQ(refused.message, FeeRun::kRekeningBelum);
    EXPECT_EQ(r.posted, 0);
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP'")),
            0);
}

// One run at a time: a second workstation cannot take the run while the first holds it.
TEST_F(FeeRunTest, ASecondWorkstationIsRefused) {
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(FeeRun::acquireLock(KoneksiUtama()).ok());
  ASSERT_TRUE(FeeRun::acquireLock(KoneksiUtama()).ok());  // the same workstation again
  const ServiceOutcome o = FeeRun::acquireLock(other);
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.message, FeeRun::kLockHeld);
  FeeRun::releaseLock(KoneksiUtama());
  EXPECT_TRUE(FeeRun::acquireLock(other).ok());
  FeeRun::releaseLock(other);
  other.Close();
}

// The window: Preview lists the bills, Validasi posts them all and says so; a second window on
// another workstation gets no Preview while the first holds the run; the lock goes with the
// window.
TEST_F(FeeRunTest, TheWindowPreviewsValidatesAndHoldsTheRun) {
  cashLeg(kA, 150000, 0);
  cashLeg(kB, 300000, 0);
  MessageScript script;
  frmSppAuto f;
  f.show();
  f.cmdValidasi->click();
  EXPECT_EQ(script.last(), QStringLiteral("Tidak ada data"));
  f.cmdPreview->click();
  EXPECT_EQ(script.all().at(1).text,
            QStringLiteral("Apakah yakin akan PREVIEW data ini?, Proses ini butuh waktu beberapa menit"));
  ASSERT_EQ(f.ListView1->rowCount(), 3);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("3"));
  EXPECT_EQ(f.ListView1->cell(0, 2), kA);
  EXPECT_EQ(f.ListView1->cell(0, 4), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f.ListView1->cell(0, 11), QStringLiteral("100.000"));
  EXPECT_EQ(f.ListView1->cell(0, 13), QStringLiteral("150.000"));
  EXPECT_EQ(f.ListView1->cell(0, 14), QStringLiteral("0"));
  {
    DbConnection other;
    TestDb::openAsApp(other);
    EXPECT_EQ(FeeRun::acquireLock(other).message, FeeRun::kLockHeld);
    other.Close();
  }
  script.clear();
  f.cmdValidasi->click();
  EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Apakah yakin akan memvalidasi data ini?"),
                                         QStringLiteral("Proses validasi selesai\n2 santri terposting.")}));
  EXPECT_EQ(script.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("0"));  // the count goes with the list
  EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan), 150000);
  EXPECT_EQ(paid(kB, kSekolah) + paid(kB, kMakan), 300000);
  expectBalancesAddUp();
  // "No" to the preview question keeps the list as it was
  script.clear();
  script.answer(false);
  f.cmdPreview->click();
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  f.cmdKeluar->click();
  DbConnection other;
  TestDb::openAsApp(other);
  EXPECT_TRUE(FeeRun::acquireLock(other).ok());
  FeeRun::releaseLock(other);
  other.Close();
}

// Validasi with the run's lock taken at Preview. Another workstation's Preview that asks for the
// lock between the press and the run's first chunk finds it held (the window's connection keeps it
// for the run: it never passes through a moment when it is free) and the run posts the list. A lock
// the window's connection lost meanwhile (its session ended) to another workstation refuses the run
// before anything is posted: the clerk reads why and keeps the list. Once the list is posted, or the
// window gone, the lock is free.
TEST_F(FeeRunTest, ValidasiKeepsTheRunsLockWithNoMomentFreeAndARefusedRunKeepsTheList) {
  if (KoneksiUtama().isClusterNode()) GTEST_SKIP() << "a cluster node takes no lock for the run (it would hold on that node alone)";
  struct Case {
    const char* what;
    bool windowLostIt;  // else another workstation asks for it as the run starts
  };
  const Case cases[] = {{"another workstation asks as the run starts", false},
                        {"the window's session lost it to another workstation", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startWithTwoPaying();
    MessageScript script;
    frmSppAuto f;
    ASSERT_NO_FATAL_FAILURE(previewed(f));
    DbConnection other;
    TestDb::openAsApp(other);
    ServiceOutcome asked = ServiceOutcome::serverError(QStringLiteral("not asked"));
    if (c.windowLostIt) {
      TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(KoneksiUtama().sessionId()));
      ASSERT_TRUE(TestDb::waitUntil([&] { return FeeRun::acquireLock(other).ok(); }, 10000));
    } else {
      // asked on the window's thread (the other workstation's connection lives there) while the
      // run's thread waits at its first check of the lock
      FeeRun::setBeforeLockForTests([&] {
        QMetaObject::invokeMethod(
            &f, [&] { asked = FeeRun::acquireLock(other); }, Qt::BlockingQueuedConnection);
      });
    }
    script.clear();
    f.cmdValidasi->click();
    FeeRun::setBeforeLockForTests(nullptr);
    if (c.windowLostIt) {
      EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Apakah yakin akan memvalidasi data ini?"), FeeRun::kLockHeld}));
      EXPECT_EQ(script.lastIcon(), MsgIcon::Warning);
      EXPECT_EQ(f.ListView1->rowCount(), 3) << "the clerk's list was emptied";
      EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("3"));
      EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan) + paid(kB, kSekolah) + paid(kB, kMakan), 0);
      FeeRun::releaseLock(other);
      // the list kept is posted once the other workstation let the run go
      script.clear();
      f.cmdValidasi->click();
    } else {
      EXPECT_EQ(asked.kind, ServiceOutcome::Refused) << "another workstation took the run's lock at Validasi";
      EXPECT_EQ(asked.message, FeeRun::kLockHeld);
    }
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Apakah yakin akan memvalidasi data ini?"),
                                           QStringLiteral("Proses validasi selesai\n2 santri terposting.")}));
    EXPECT_EQ(f.ListView1->rowCount(), 0);
    EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan), 150000);
    EXPECT_EQ(paid(kB, kSekolah) + paid(kB, kMakan), 300000);
    expectBalancesAddUp();
    // the list posted: the run's lock is free
    EXPECT_TRUE(FeeRun::acquireLock(other).ok());
    FeeRun::releaseLock(other);
    other.Close();
  }
}

// A run that posted less than its list ends with a warning giving the counts and the reasons,
// whether a student failed (Budi's account closed between Preview and Validasi) or was not
// posted without a failure (another desk paid Ahmad's listed fees meanwhile).
TEST_F(FeeRunTest, TheWindowWarnsWithTheCountsWhenARunPostedLessThanListed) {
  struct Case {
    const char* what;
    bool paidElsewhere;  // else Budi's account is closed
    QString end;
    qint64 paidA, paidB;  // what Ahmad and Budi paid to the school and meal accounts in all
  } cases[] = {
      {"Budi's account closed", false,
       QStringLiteral("Proses validasi selesai: 1 dari 2 santri terposting.\n1 santri gagal diproses:\n") + kB +
           QStringLiteral(": Rekening tidak aktif"),
       150000, 0},
      {"Ahmad paid at another desk, no failure", true,
       QStringLiteral("Proses validasi selesai: 1 dari 2 santri terposting.\n"
                      "1 santri tidak dipotong: tagihannya sudah dibayar sejak Preview"),
       150000,  // once, by the other desk
       300000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startWithTwoPaying();
    MessageScript script;
    frmSppAuto f;
    ASSERT_NO_FATAL_FAILURE(previewed(f));
    if (c.paidElsewhere)
      payAtAnotherDesk(100000, 50000, QStringLiteral("Bayar di meja 2"));
    else
      TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 4 WHERE tab_rekening = ?"), {kB});
    script.clear();
    f.cmdValidasi->click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Apakah yakin akan memvalidasi data ini?"), c.end}));
    EXPECT_EQ(script.lastIcon(), MsgIcon::Warning);
    EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan), c.paidA);
    EXPECT_EQ(paid(kB, kSekolah) + paid(kB, kMakan), c.paidB);
    expectBalancesAddUp();
  }
}

// The run's checks are made under the locks for every student of a chunk at once: a student that
// may no longer be posted is listed with its reason and nothing of it is posted, whatever its place
// in the chunk; the others are posted.
TEST_F(FeeRunTest, RefusedStudentsAreListedWithTheirReasonAndNothingOfThemPosted) {
  // Citra pays fees too here; every student can pay at Preview
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_syahriah = 100000, tab_syahriah2 = 50000 "
                              "WHERE tab_rekening = ?"),
               {kC});
  for (const QString& rek : {kA, kN, kB, kC}) cashLeg(rek, 300000, 0);
  // Citra's later money does not pay today's fees
  cashLeg(kC, 1000000, 0, 0, serverToday().addDays(3));
  const std::vector<FeeBillRow> rows = bills();
  // between Preview and Validasi: Nu'man's account is closed, Budi and Citra withdraw (Citra's
  // stored balance still covers her fees, her balance at the end of today no longer does)
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 4 WHERE tab_rekening = ?"), {kN});
  cashLeg(kB, 0, 200000);
  cashLeg(kC, 0, 200000, 0, serverToday());
  const FeeRunResult r = run(rows);
  EXPECT_EQ(r.units, 4);
  EXPECT_EQ(r.posted, 1);
  EXPECT_EQ(r.failed, 3);
  // in the list's order: class, then name
  EXPECT_EQ(r.failures,
            (QStringList{kC + QStringLiteral(": Saldo tidak mencukupi"), kN + QStringLiteral(": Rekening tidak aktif"),
                         kB + QStringLiteral(": Saldo tidak mencukupi")}));
  EXPECT_EQ(paid(kA, kSekolah) + paid(kA, kMakan), 300000);
  for (const QString& rek : {kN, kB, kC}) {
    SCOPED_TRACE(rek.toStdString());
    EXPECT_EQ(paid(rek, kSekolah) + paid(rek, kMakan), 0);
  }
  expectBalancesAddUp();
  EXPECT_EQ(stored(kC), 1100000);
}

namespace {

// 501 students, one more than a chunk holds, each with two periods' fees to pay.
class FeeChunkTest : public FeeRunTest {
protected:
  void SetUp() override {
    FeeRunTest::SetUp();
    TestDb::exec(
        QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                       "nasabah_kelas) SELECT CONCAT('01.9.', LPAD(seq, 5, '0')), '01', "
                       "CONCAT('Santri ', LPAD(seq, 3, '0')), 'K-1' FROM seq_1_to_501"));
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                       "tab_status, tab_syahriah, tab_syahriah2, tab_saldo_efektif) "
                       "SELECT CONCAT('01.109.', LPAD(seq, 5, '0')), '01', CONCAT('01.9.', LPAD(seq, 5, '0')), "
                       "'01', 1, 100000, 50000, 300000 FROM seq_1_to_501"));
    TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_jumlah_masuk, trans_status, trans_reg_alias) "
                                "SELECT CONCAT('0101U', LPAD(seq, 6, '0')), ?, '01', '01', "
                                "CONCAT('01.109.', LPAD(seq, 5, '0')), 300000, 1, 'uji' FROM seq_1_to_501"),
                 {periodStart(1)});
  }
  static QString student(int i) { return QStringLiteral("01.109.%1").arg(i, 5, 10, QLatin1Char('0')); }
  static qint64 rowsStepped() { return TestDb::rowsStepped(KoneksiUtama()); }
  // Every student of the chunks paid its two periods once; every stored balance equals its legs.
  void expectEachPaidOnce() {
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' "
                                           "AND trans_rekening LIKE '01.109.%'")),
              501 * 4);  // two periods, two fees: four debits each
    EXPECT_EQ(
        TestDb::count(
            QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT trans_rekening, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) "
                "s, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) m FROM data_tabungan_trans "
                "WHERE trans_rekening LIKE '01.109.%' AND trans_kode = '14' AND trans_status IN (0, 1) "
                "GROUP BY trans_rekening) x WHERE x.s = 200000 AND x.m = 100000"),
            {kSekolah, kMakan}),
        501);
    // every credit pairs with its debit, each key once
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans c JOIN data_tabungan_trans d "
                                           "ON c.trans_id = CONCAT('0115', SUBSTRING(d.trans_id, 5, 15)) "
                                           "WHERE c.trans_reg_alias = 'AutoSPP' AND d.trans_kode = '14' "
                                           "AND c.trans_kode = '15' AND c.trans_jumlah_masuk = d.trans_jumlah_keluar "
                                           "AND c.trans_kuitansi = d.trans_kuitansi")),
              501 * 4);
    EXPECT_EQ(TestDb::count(QStringLiteral(
                  "SELECT COUNT(*) FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, "
                  "SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans "
                  "WHERE trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening "
                  "WHERE COALESCE(m.tab_saldo_efektif, 0) <> COALESCE(x.s, 0)")),
              0);
    // the students' fee periods follow
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_spp_detail WHERE detail_tabungan LIKE "
                                           "'01.109.%' AND detail_periode <= ? AND detail_status_spp = 1 "
                                           "AND detail_status_makan = 1"),
                            {periodCode(2)}),
              501 * 2);
  }
};

}  // namespace

// A run of 501 students posts two chunks. Cut between them (the program stopped, the connection
// killed) or failing inside the second, the first chunk stands whole and nothing of the failed
// one; started again, with a new Preview or with the list of the first run, the run posts only
// what is still owed: nothing twice, every stored balance equal to its legs.
TEST_F(FeeChunkTest, ARunCutBetweenChunksPostsNothingTwice) {
  enum Cut { Stopped, Killed, FailingInsert };
  struct Case {
    const char* name;
    Cut cut;
    bool sameList;  // started again on the first run's list, else on a new Preview
    int posted, failed;
  };
  for (const Case& c : {Case{"program stopped after the first chunk, new Preview", Stopped, false, 500, 0},
                        Case{"program stopped after the first chunk, the same list", Stopped, true, 500, 0},
                        // the connection opens itself again and takes the run's lock again
                        Case{"connection killed between the chunks", Killed, false, 501, 0},
                        Case{"failing insert in the second chunk, the same list", FailingInsert, true, 500, 1}}) {
    SCOPED_TRACE(c.name);
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP'"));
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = IF(tab_rekening LIKE "
                       "'01.109.%', 300000, 0)"));
    const std::vector<FeeBillRow> first = bills();
    ASSERT_EQ(FeeRun::units(first).size(), 501u);
    const qint64 id = KoneksiUtama().serverConnectionId();
    if (c.cut == FailingInsert)
      TestDb::exec(QStringLiteral("CREATE OR REPLACE TRIGGER t_uji_gagal BEFORE INSERT ON data_tabungan_trans "
                                  "FOR EACH ROW IF NEW.trans_rekening = '%1' THEN SIGNAL SQLSTATE '45000' "
                                  "SET MESSAGE_TEXT = 'gagal uji'; END IF")
                       .arg(student(501)));
    QList<int> progress;
    const FeeRunResult cut = run(first, [&](int i, int) {
      progress << i;
      if (c.cut == Killed && i == 500) {
        TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
        for (int n = 0; n < 500 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                                "WHERE id = ?"),
                                                 {id}) > 0;
             ++n)
          QThread::msleep(10);
      }
      return c.cut != Stopped;
    });
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS t_uji_gagal"));
    EXPECT_EQ(progress.first(), 500);
    EXPECT_EQ(cut.posted, c.posted);
    EXPECT_EQ(cut.failed, c.failed);
    if (c.failed > 0) {
      ASSERT_EQ(cut.failures.size(), 1);
      EXPECT_EQ(cut.failures[0], student(501) + QStringLiteral(": gagal uji"));
    }
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                           "AND trans_reg_alias = 'AutoSPP'"),
                            {student(501)}),
              c.posted == 501 ? 4 : 0);
    // the run's lock is this connection's (taken again after the connection was lost)
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT IS_USED_LOCK(?)"), {FeeRun::kLockName}).toLongLong(),
              KoneksiUtama().serverConnectionId());
    // started again
    const std::vector<FeeBillRow> again = c.sameList ? first : bills();
    if (!c.sameList) {
      EXPECT_EQ(FeeRun::units(again).size(), size_t(501 - c.posted));
    }
    const FeeRunResult rest = run(again);
    EXPECT_EQ(rest.posted, 501 - c.posted);
    EXPECT_EQ(rest.skipped, c.sameList ? c.posted : 0);
    EXPECT_EQ(rest.failed, 0);
    expectEachPaidOnce();
    EXPECT_TRUE(bills().empty());
    FeeRun::releaseLock(KoneksiUtama());
  }
}

// One chunk (500 students, 2,000 listed amounts) steps through each of its rows a few times: every
// join of the chunk's work tables goes through a key, so what the server reads grows with the
// chunk's rows and never with its students times its amounts.
TEST_F(FeeChunkTest, AChunkReadsItsRowsThroughTheirKeys) {
  const std::vector<FeeBillRow> rows = bills();
  ASSERT_EQ(FeeRun::units(rows).size(), 501u);
  // What reading the counters itself steps through.
  const qint64 before = rowsStepped();
  const qint64 reading = rowsStepped() - before;
  const qint64 start = rowsStepped();
  const FeeRunResult r = run(rows, [](int, int) { return false; });  // the first chunk, then stopped
  const qint64 stepped = rowsStepped() - start - reading;
  EXPECT_EQ(r.posted, 500);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' "
                                         "AND trans_kode = '14'")),
            2000);
  // About 40 rows a listed amount: the JSON lists, the work tables, the students' schedule rows
  // and legs, each a few times. A join of two of the chunk's tables without a key on its column
  // steps through 500 x 2,000 rows.
  EXPECT_LE(stepped, 100 * 2000);
}

// The window's run answers Batal and Keluar while a chunk's statement runs on the server (the second
// chunk held there by a slow row): the window paints and takes the press at once, the chunk's
// statement is stopped on the server and its transaction rolled back, so the first chunk stands
// whole, nothing of the stopped one stands, the rest is not sent and the end says so in the same
// box, in the clerk's terms; every stored balance equals its legs. A new Preview lists what is
// still owed; Keluar stops the run in the same way and the window goes once the end is told.
TEST_F(FeeChunkTest, BatalDuringAChunkStopsItOnTheServerAndTheFirstChunkStands) {
  // each leg of the last student takes the server 5 s: its chunk is under way until stopped
  TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_spp BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                              "SET @uji_lambat = IF(NEW.trans_rekening = '%1', SLEEP(5), 0)")
                   .arg(student(501)));
  struct DropAtEnd {
    ~DropAtEnd() { TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_spp")); }
  } dropAtEnd;
  const QString autoSpp = QStringLiteral("SELECT COUNT(DISTINCT trans_rekening) FROM data_tabungan_trans "
                                         "WHERE trans_reg_alias = 'AutoSPP' AND trans_kode = '14'");
  auto sleeping = [] {
    return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                        "WHERE id <> CONNECTION_ID() AND state = 'User sleep'"));
  };
  MessageScript script;
  frmSppAuto f;
  f.show();
  f.cmdPreview->click();
  ASSERT_GT(f.ListView1->rowCount(), 0);
  // Presses `button` of the panel once the last student's chunk runs on the server (the window
  // answering meanwhile is what lets this run at all).
  bool pressedWhileRunning = false;
  auto pressDuringChunk = [&](const char* button, int postedBefore) {
    auto* poll = new QTimer(&f);
    QObject::connect(poll, &QTimer::timeout, &f, [&, poll, button, postedBefore] {
      auto* panel = f.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
      if (!panel || !panel->isVisible() || f.pb1->value() != postedBefore || sleeping() == 0) return;
      poll->deleteLater();
      pressedWhileRunning = true;
      panel->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    poll->start(50);
  };
  pressDuringChunk("cmdBatal", 500);
  script.clear();
  f.cmdValidasi->click();
  EXPECT_TRUE(pressedWhileRunning) << "the window did not answer while the chunk ran";
  ASSERT_EQ(script.count(), 2) << script.texts().join(" | ").toStdString();
  const QString end = script.last();
  EXPECT_TRUE(end.startsWith(QStringLiteral("Proses validasi selesai: 500 dari 501 "))) << end.toStdString();
  // the clerk stopped it: said so, never as a server that could not be reached
  EXPECT_TRUE(end.contains(stoppedByClerkText(1, QStringLiteral("santri")))) << end.toStdString();
  EXPECT_FALSE(end.contains(QStringLiteral("server database"))) << end.toStdString();
  EXPECT_FALSE(end.contains(QStringLiteral("gagal"))) << end.toStdString();
  EXPECT_TRUE(TestDb::waitUntil([&] { return sleeping() == 0; }, 10000))
      << "the stopped chunk's statement still runs on the server";
  EXPECT_EQ(TestDb::count(autoSpp), 500);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                         "AND trans_reg_alias = 'AutoSPP'"),
                          {student(501)}),
            0);
  LedgerCheck::expectStoredBalancesAsRecomputed();
  EXPECT_TRUE(f.isVisible()) << "Batal closed the window";
  f.cmdPreview->click();
  EXPECT_GT(f.ListView1->rowCount(), 0) << "what is still owed is not listed";
  // Keluar while the rest's one chunk runs: the end is told, then the window goes
  pressedWhileRunning = false;
  pressDuringChunk("cmdKeluar", 0);
  script.clear();
  f.cmdValidasi->click();
  EXPECT_TRUE(pressedWhileRunning) << "the window did not answer while the chunk ran";
  ASSERT_EQ(script.count(), 2) << script.texts().join(" | ").toStdString();
  EXPECT_TRUE(script.last().startsWith(QStringLiteral("Proses validasi selesai: 0 dari 1 "))) << script.last().toStdString();
  EXPECT_TRUE(script.last().contains(stoppedByClerkText(1, QStringLiteral("santri")))) << script.last().toStdString();
  EXPECT_FALSE(f.isVisible()) << "Keluar left the window open";
  EXPECT_TRUE(TestDb::waitUntil([&] { return sleeping() == 0; }, 10000));
  EXPECT_EQ(TestDb::count(autoSpp), 500);
  LedgerCheck::expectStoredBalancesAsRecomputed();
}
