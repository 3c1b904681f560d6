// The payment history of one student and the correction of one payment.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "FeeFixture.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "fees/FeeHistory.h"
#include "fees/FeeScreens.h"
#include "fees/Register.h"
#include "fees/frmTabInfoSpp.h"
#include "fees/frmTabInfoSppEdit.h"
#include "fees/frmTabInfoSppHistory.h"
#include "support/MessageScript.h"

using namespace FeeFixture;

namespace {

// Each fragment is appended to the list statement. It keeps only code 14 legs whose
// counter-account is the account named by the RekSekolah setting (or, for kMakanQ below,
// RekMakan), ordered by date and then id.
const QString kPondok = QStringLiteral(
    "AND trans_kode = '14' AND trans_ob_rekening = (SELECT app_text FROM set_app WHERE app_case = 'RekSekolah' "
    "LIMIT 1) ORDER BY trans_tanggal, trans_id");
const QString kMakanQ = QStringLiteral(
    "AND trans_kode = '14' AND trans_ob_rekening = (SELECT app_text FROM set_app WHERE app_case = 'RekMakan' "
    "LIMIT 1) ORDER BY trans_tanggal, trans_id");

// Fee data is seeded and the fee screens registered so that ScreenRegistry can create them by
// name. Both query settings are then written to match the constants above.
class FeeHistoryTest : public FeeTest {
public:
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    setApp(QStringLiteral("QueryPondok"), kPondok);
    setApp(QStringLiteral("QueryMakan"), kMakanQ);
  }
  // A fee pair as the run posts it: debit 0114<rest> on the student, credit 0115<rest> on the
  // receiving account, one receipt, validated.
  void pair(const QString& rest, const QString& rek, const QString& tujuan, qint64 n, int status = 1,
            const QDate& tanggal = QDate(), const QString& creditKode = QStringLiteral("15")) {
    // An invalid (default) date puts the pair four days into period 1.
    const QDate t = tanggal.isValid() ? tanggal : periodStart(1).addDays(4);
    // This is the debit leg: id "0114"+rest on the student, the amount paid out, counter-account
    // tujuan, and receipt "14" followed by the student's account.
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, "
                       "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                       "trans_reg_alias) VALUES (?, ?, '14', '01', ?, GetTabNasabahID(?), ?, 1, ?, CONCAT('14', ?), "
                       "CONCAT('Auto Pembayaran ', ?), ?, NOW(), NOW(), 'AutoSPP')"),
        {QStringLiteral("0114") + rest, t, rek, rek, n, tujuan, rek, rek, status});
    // This is the credit leg: id "0115"+rest on tujuan, with the amount paid in. It shares the
    // debit's receipt, which ties the two legs together. Passing creditKode "14" lets a test build
    // a credit leg that is not coded as a credit.
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_ob_jenis, trans_ob_rekening, "
                       "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                       "trans_reg_alias) VALUES (?, ?, ?, '01', ?, GetTabNasabahID(?), ?, 1, '', CONCAT('14', ?), "
                       "CONCAT('Auto Pembayaran ', ?), ?, NOW(), NOW(), 'AutoSPP')"),
        {QStringLiteral("0115") + rest, t, creditKode, tujuan, tujuan, n, rek, rek, status});
    // Both balances are recomputed, so stored() equals legsSum() for either account after a pair.
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {tujuan});
  }
  std::vector<FeeLegRow> list(const QString& rek, const QString& fragment) {
    std::vector<FeeLegRow> rows;
    // The list always starts from periodStart(1), the first day of the seeded school year.
    const ServiceOutcome o = FeeHistory::list(KoneksiUtama(), rek, periodStart(1), fragment, &rows);
    EXPECT_TRUE(o.ok()) << o.message.toStdString();
    return rows;
  }
  QString alias(const QString& id) {
    return TestDb::scalar(QStringLiteral("SELECT trans_reg_alias FROM data_tabungan_trans WHERE trans_id = ?"), {id})
        .toString();
  }
  // Adding masuk and keluar gives a leg's amount whichever side it sits on, since one of the two
  // is zero.
  qint64 amount(const QString& id) {
    return Money::fromVariant(TestDb::scalar(QStringLiteral("SELECT trans_jumlah_masuk + trans_jumlah_keluar FROM "
                                                            "data_tabungan_trans WHERE trans_id = ?"),
                                             {id}))
        .roundedRupiah();
  }
};

}  // namespace

// Validated legs from the first day of the school year on, split by the two settings.
TEST_F(FeeHistoryTest, ListsValidatedPaymentsOfTheSchoolYearBySetting) {
  // The large credit ten days before the year funds the account. It is a cash leg and falls before
  // the year, so no list shows it.
  cashLeg(kA, 2000000, 0, 1, periodStart(1).addDays(-10));
  pair(QStringLiteral("A1"), kA, kSekolah, 100000, 1, periodStart(1));              // the first day: listed
  pair(QStringLiteral("A0"), kA, kSekolah, 100000, 1, periodStart(1).addDays(-1));  // the day before: not
  pair(QStringLiteral("A2"), kA, kMakan, 50000);
  pair(QStringLiteral("A3"), kA, kSekolah, 70000, 0);  // saved only: not yet
  pair(QStringLiteral("A4"), kA, kMakan, 30000, 9);    // cancelled: never
  pair(QStringLiteral("B1"), kB, kSekolah, 100000);    // another student
  // Of kA's legs, only A1 is on or after period 1, validated, and sent to the school account. A0
  // is too early, A3 is only saved, A4 is cancelled, and A2 goes to the meal account. With no
  // fragment, A1 and A2 both remain, which gives the 2 below.
  const std::vector<FeeLegRow> pondok = list(kA, kPondok);
  ASSERT_EQ(pondok.size(), 1u);
  EXPECT_EQ(pondok[0].transId, QStringLiteral("0114A1"));
  EXPECT_EQ(pondok[0].status, QStringLiteral("Validasi"));
  EXPECT_EQ(pondok[0].nama, QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(pondok[0].kelas, QStringLiteral("P-7A"));
  const std::vector<FeeLegRow> makan = list(kA, kMakanQ);
  ASSERT_EQ(makan.size(), 1u);
  EXPECT_EQ(makan[0].transId, QStringLiteral("0114A2"));
  // an empty fragment lists every validated leg of the year
  EXPECT_EQ(list(kA, QString()).size(), 2u);

  // create returns a QDialog. The cast checks that the registered name builds the history screen.
  QPointer<QDialog> d = ScreenRegistry::instance().create(
      QStringLiteral("frmTabInfoSppHistory"), nullptr,
      ScreenArgs::with(FeeAccount{kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A")}));
  auto* h = qobject_cast<frmTabInfoSppHistory*>(d.data());
  ASSERT_NE(h, nullptr);
  // Showing the dialog loads its two lists: ListView1 filled by the school query and ListView2 by
  // the meal query.
  h->show();
  EXPECT_EQ(h->ListView1->rowCount(), 1);
  EXPECT_EQ(h->ListView2->rowCount(), 1);
  // Dates appear as dd-MM-yyyy, and amounts use dots as thousands separators, so 100000 appears as
  // "100.000".
  EXPECT_EQ(h->ListView1->cell(0, 2), periodStart(1).toString(QStringLiteral("dd-MM-yyyy")));
  EXPECT_EQ(h->ListView1->cell(0, 7), QStringLiteral("100.000"));
  EXPECT_EQ(h->txtJumlahSpp->text(), QStringLiteral("100.000"));
  EXPECT_EQ(h->txtJumlahMakan->text(), QStringLiteral("50.000"));
  EXPECT_EQ(h->txtQuery->toPlainText(), kPondok);
  EXPECT_TRUE(h->txtQuery->isReadOnly());
  // The dialog was created without a parent, so the test deletes it.
  delete h;
}

// A setting that tries to run a second statement is refused by the server at prepare: nothing
// runs, nothing is listed, and the clerk is told. A school year that is not a date lists nothing.
TEST_F(FeeHistoryTest, HostileOrBrokenSettingsListNothing) {
  pair(QStringLiteral("A1"), kA, kSekolah, 100000);
  // This count is what every case must find afterwards. Each case re-runs SetUp and makes the same
  // pair, so an equal count means the setting's statement added or removed nothing.
  const int legs = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans"));
  struct Case {
    const char* name;
    const char* key;
    QString value;
    QString message;
  };
  const std::vector<Case> cases = {
      {"stacked delete", "QueryPondok", QStringLiteral("; DELETE FROM data_tabungan_trans"),
       QStringLiteral("Terjadi kesalahan database:")},
      {"stacked update", "QueryPondok", QStringLiteral("AND 1=1; UPDATE data_tabungan_trans SET trans_status = 9 "),
       QStringLiteral("Terjadi kesalahan database:")},
      {"year not a date", "TanggalAwalTahun", QStringLiteral("2026-13-01"), FeeHistory::kTanggalSalah},
      {"year missing", "TanggalAwalTahun", QString(), FeeHistory::kTanggalSalah},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    pair(QStringLiteral("A1"), kA, kSekolah, 100000);
    // A null value removes the setting altogether instead of storing an empty text.
    if (c.value.isNull())
      removeApp(QString::fromLatin1(c.key));
    else
      setApp(QString::fromLatin1(c.key), c.value);
    // MessageScript captures the message boxes shown while it lives. The first one must start with
    // the expected text.
    MessageScript script;
    frmTabInfoSppHistory h;
    // The account is set before show, because showing is what loads the lists.
    h.RekeningNo = kA;
    h.show();
    EXPECT_EQ(h.ListView1->rowCount(), 0);
    EXPECT_EQ(h.txtJumlahSpp->text(), QStringLiteral("0"));
    ASSERT_GE(script.count(), 1);
    EXPECT_TRUE(script.all().first().text.startsWith(c.message)) << script.all().first().text.toStdString();
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")), legs);
    // No leg is cancelled, so the stacked UPDATE did not run.
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 9")), 0);
  }
}

// Refusals in order, each leaving both legs as they were.
TEST_F(FeeHistoryTest, CorrectionRefusals) {
  struct Case {
    const char* name;
    std::function<void(FeeHistoryTest&)> setUp;  // makes the pair(s)
    QString transId;
    QString nominal;
    std::function<void()> between;  // after loading, before the correction
    QString message;
  };
  // The order of refusals shows up in "one leg and no amount": a missing credit leg with amount 0
  // yields kTidakDapat, not kNominalNol, so the legs are checked before the amount. Text and
  // negative amounts are treated like 0. In the cases with a between step, the legs are already
  // loaded, so the stale in-memory legs still pass checkCorrection, and the refusal must come from
  // correct reading the rows again.
  const std::vector<Case> cases = {
      {"no leg",
       [](FeeHistoryTest&) {},
       QStringLiteral("0114XX"),
       QStringLiteral("50.000"),
       {},
       FeeHistory::kTidakDapat},
      {"credit leg missing",
       [](FeeHistoryTest& t) {
         t.pair(QStringLiteral("C1"), kA, kSekolah, 100000);
         TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_id = '0115C1'"));
         TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kSekolah});
       },
       QStringLiteral("0114C1"),
       QStringLiteral("50.000"),
       {},
       FeeHistory::kTidakDapat},
      {"one leg and no amount: the legs first",
       [](FeeHistoryTest& t) {
         t.pair(QStringLiteral("C1"), kA, kSekolah, 100000);
         TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_id = '0115C1'"));
         TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kSekolah});
       },
       QStringLiteral("0114C1"),
       QStringLiteral("0"),
       {},
       FeeHistory::kTidakDapat},
      {"amount 0",
       [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"),
       QStringLiteral("0"),
       {},
       FeeHistory::kNominalNol},
      {"amount is text",
       [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"),
       QStringLiteral("lima puluh"),
       {},
       FeeHistory::kNominalNol},
      {"amount negative",
       [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"),
       QStringLiteral("-50.000"),
       {},
       FeeHistory::kNominalNol},
      {"credit leg cancelled", [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"), QStringLiteral("50.000"),
       [] {
         TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = '0115C1'"));
         TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kSekolah});
       },
       FeeHistory::kTidakDapat},
      {"credit leg is no credit",
       [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000, 1, QDate(), QStringLiteral("14")); },
       QStringLiteral("0114C1"),
       QStringLiteral("50.000"),
       {},
       FeeHistory::kTidakDapat},
      {"another receipt", [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"), QStringLiteral("50.000"),
       [] {
         TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_kuitansi = 'X' WHERE trans_id = '0115C1'"));
       },
       FeeHistory::kTidakDapat},
      {"changed by another clerk", [](FeeHistoryTest& t) { t.pair(QStringLiteral("C1"), kA, kSekolah, 100000); },
       QStringLiteral("0114C1"), QStringLiteral("50.000"),
       [] {
         TestDb::exec(
             QStringLiteral("UPDATE data_tabungan_trans SET trans_jumlah_keluar = 90000 WHERE trans_id = '0114C1'"));
         TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
       },
       FeeHistory::kTidakDapat},
      {"balance below zero",
       [](FeeHistoryTest& t) {
         // The student's balance is 150,000 - 100,000 = 50,000. Raising the payment to 200,000
         // takes 100,000 more and would leave -50,000, so the correction is refused.
         cashLeg(kA, 150000, 0);
         t.pair(QStringLiteral("C1"), kA, kSekolah, 100000);
       },
       QStringLiteral("0114C1"),
       QStringLiteral("200.000"),
       {},
       QStringLiteral("Saldo akhir kurang dari nol")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts by running SetUp again, then builds its own pair.
    SetUp();
    c.setUp(*this);
    std::vector<CorrectionLeg> legs;
    ASSERT_TRUE(FeeHistory::loadPair(KoneksiUtama(), c.transId, &legs).ok());
    if (c.between) c.between();
    // A correction prefixes the clerk to the alias, as in "admin|AutoSPP", so an unchanged count
    // of plain 'AutoSPP' legs shows that no leg was rewritten.
    const int before =
        TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP'"));
    Money m;
    ServiceOutcome o = FeeHistory::checkCorrection(legs, c.nominal, &m);
    // correct runs only if checkCorrection passes. A refusal from either step must be Refused with
    // the case's message.
    if (o.ok()) o = FeeHistory::correct(KoneksiUtama(), legs, m, QStringLiteral("admin"));
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(
        TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP'")),
        before);
    // Both balances must still equal the sum of their counted legs.
    for (const QString& rek : {kA, kSekolah}) EXPECT_EQ(stored(rek), legsSum(rek));
  }
}

// From the fee information through the history to the correction: both legs get the amount and
// the alias trail, both balances follow, and the three windows close.
TEST_F(FeeHistoryTest, CorrectionRoadClosesTheThreeWindows) {
  // The student has 1,000,000 in and pays 100,000, leaving 900,000. Correcting the payment to
  // 125,000 leaves 875,000, the value checked below.
  cashLeg(kA, 1000000, 0);
  pair(QStringLiteral("R1"), kA, kSekolah, 100000);
  MessageScript script;
  QPointer<QDialog> info = ScreenRegistry::instance().create(
      QStringLiteral("frmTabInfoSpp"), nullptr,
      ScreenArgs::with(FeeAccount{kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A")}));
  auto* f = qobject_cast<frmTabInfoSpp*>(info.data());
  ASSERT_NE(f, nullptr);
  f->show();
  QStringList seen;
  // the history opens modally: pick the payment and correct it; the correction opens modally too
  QTimer::singleShot(0, [&] {
    auto* h = qobject_cast<frmTabInfoSppHistory*>(QApplication::activeModalWidget());
    if (!h) return;
    // Cell 1 of the history row is the leg's id.
    seen << h->objectName() << h->ListView1->cell(0, 1);
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<frmTabInfoSppEdit*>(QApplication::activeModalWidget());
      if (!e) return;
      // The edit dialog lists both legs of the pair, and its amount box starts at "0".
      seen << e->objectName() << QString::number(e->ListView1->rowCount()) << e->ListView1->cell(0, 1)
           << e->ListView1->cell(1, 1) << e->txtNominal->text();
      // The box shows "125.000" right after setText, which the expected list records.
      e->txtNominal->setText(QStringLiteral("125000"));
      seen << e->txtNominal->text();
      e->cmdValidasi->click();
    });
    h->cmdEditSpp->click();
  });
  f->cmdHistory->click();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("frmTabInfoSppHistory"), QStringLiteral("0114R1"),
                               QStringLiteral("frmTabInfoSppEdit"), QStringLiteral("2"), QStringLiteral("0114R1"),
                               QStringLiteral("0115R1"), QStringLiteral("0"), QStringLiteral("125.000")}));
  EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Apakah yakin akan validasi transaksi ini?"),
                                         QStringLiteral("Validasi Sukses")}));
  // The information window is closed and accepted, so the correction closes all the way back to
  // the first window.
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(amount(QStringLiteral("0114R1")), 125000);
  EXPECT_EQ(amount(QStringLiteral("0115R1")), 125000);
  // The alias trail is the clerk's name, "|", then the previous alias.
  EXPECT_EQ(alias(QStringLiteral("0114R1")), QStringLiteral("admin|AutoSPP"));
  EXPECT_EQ(alias(QStringLiteral("0115R1")), QStringLiteral("admin|AutoSPP"));
  for (const QString& rek : {kA, kSekolah}) EXPECT_EQ(stored(rek), legsSum(rek));
  EXPECT_EQ(stored(kA), 875000);
  // the schedule follows: the first period's boarding fee is paid in full now
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT detail_status_spp FROM data_spp_detail WHERE detail_tabungan = ? "
                                         "AND detail_periode = ?"),
                          {kA, periodCode(1)}),
            1);
  // a second correction puts one more alias in front
  std::vector<CorrectionLeg> legs;
  // A second correction goes straight through FeeHistory without the windows. loadPair must run
  // first to give correct the current legs.
  ASSERT_TRUE(FeeHistory::loadPair(KoneksiUtama(), QStringLiteral("0114R1"), &legs).ok());
  ASSERT_TRUE(FeeHistory::correct(KoneksiUtama(), legs, Money::fromRupiah(90000), QStringLiteral("kasir")).ok());
  EXPECT_EQ(alias(QStringLiteral("0115R1")), QStringLiteral("kasir|admin|AutoSPP"));
  // The window was created without a parent and is deleted here.
  delete f;
}

// "No" to the question changes nothing and leaves the dialog open.
TEST_F(FeeHistoryTest, AnsweringNoChangesNothing) {
  pair(QStringLiteral("N1"), kA, kSekolah, 100000);
  MessageScript script;
  // The confirmation is answered "no".
  script.answer(false);
  frmTabInfoSppEdit e;
  // The id is set before show, because show loads the pair.
  e.TransID = QStringLiteral("0114N1");
  e.show();
  e.txtNominal->setText(QStringLiteral("50000"));
  e.cmdValidasi->click();
  // Only the question appears, with no success message.
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Apakah yakin akan validasi transaksi ini?")});
  EXPECT_TRUE(e.isVisible());
  // The amount and the alias keep their values from the pair.
  EXPECT_EQ(amount(QStringLiteral("0114N1")), 100000);
  EXPECT_EQ(alias(QStringLiteral("0114N1")), QStringLiteral("AutoSPP"));
}
