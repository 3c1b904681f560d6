// The period recap and the twelve-period report: totals of a small fixture, the checks of the
// recap's Preview, and the name lookup beside the statement it stands for.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "FeeFixture.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "fees/FeeReports.h"
#include "fees/Register.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"
#include "support/MessageScript.h"

using namespace FeeFixture;

namespace {

class FeeReportTest : public FeeTest {
protected:
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    // Ahmad pays period 1 in full, Nu'man half of its boarding fee, Budi nothing; Budi's
    // meal is overpaid for period 1.
    feeLeg(kA, kSekolah, 100000, 1);
    feeLeg(kA, kMakan, 50000, 1);
    feeLeg(kN, kSekolah, 50000, 0);
    feeLeg(kB, kMakan, 80000, 1);
    ASSERT_TRUE(FeeReports::repost(KoneksiUtama()).ok());
  }
  template <class F>
  std::unique_ptr<F> open(const char* form) {
    QDialog* d = ScreenRegistry::instance().createModal(QString::fromLatin1(form), nullptr);
    auto* f = qobject_cast<F*>(d);
    EXPECT_NE(f, nullptr) << form;
    f->show();
    return std::unique_ptr<F>(f);
  }
};

}  // namespace

TEST_F(FeeReportTest, RecapListsThePeriodWithItsTotals) {
  MessageScript script;
  auto f = open<frmSppRekap>("frmSppRekap");
  // twelve periods offered: none computed on this connection yet, so the school year's
  EXPECT_EQ(f->cboPeriode->count(), 12);
  EXPECT_EQ(f->cboJenis->count(), 3);
  struct Check {
    const char* name;
    QString jenis, periode;
    QString message;
    const char* focus;
  };
  for (const Check& c : {Check{"nothing chosen", {}, {}, QStringLiteral("Pilih jenis pembayaran!"), "cboJenis"},
                         Check{"no period", QStringLiteral("1"), {}, QStringLiteral("Pilih Periode!"), "cboPeriode"},
                         Check{"a period no item has", QStringLiteral("1"), QStringLiteral("190001"),
                               QStringLiteral("Pilih Periode!"), "cboPeriode"}}) {
    SCOPED_TRACE(c.name);
    f->txtKdJenis->setText(c.jenis);
    f->txtKdPeriode->setText(c.periode);
    script.clear();
    f->cmdPreview->click();
    EXPECT_EQ(script.last(), c.message);
  }
  // typing a kind's code selects its item; choosing a period writes its code
  f->txtKdJenis->setText(QStringLiteral("1"));
  EXPECT_EQ(f->cboJenis->currentText(), QStringLiteral("1 : Pembayaran Pondok"));
  f->cboPeriode->setCurrentIndex(0);
  EXPECT_EQ(f->txtKdPeriode->text(), periodCode(1));
  script.clear();
  f->cmdPreview->click();
  EXPECT_TRUE(script.texts().isEmpty());
  ASSERT_EQ(f->ListView1->rowCount(), 3);
  // class then name; boarding billed 100,000 each, paid 100,000, 50,000, 0
  EXPECT_EQ(f->ListView1->cell(0, 2), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f->ListView1->cell(1, 4), kN);
  EXPECT_EQ(f->ListView1->cell(2, 1), QStringLiteral("3"));
  EXPECT_EQ(f->ListView1->cell(1, 6), QStringLiteral("50.000"));
  EXPECT_EQ(f->ListView1->cell(1, 7), QStringLiteral("BELUM"));
  EXPECT_EQ(f->ListView1->cell(1, 9), QStringLiteral("50000"));  // arrears as the server gives them
  EXPECT_EQ(f->ListView1->cell(0, 7), QStringLiteral("LUNAS"));
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("3"));
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("300.000"));
  EXPECT_EQ(f->txtTotalBayar->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtTotalTunggakan->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtSantriMenunggak->text(), QStringLiteral("2"));
  // meal: Budi's payment beyond the first period's fee goes to the second period
  f->txtKdJenis->setText(QStringLiteral("2"));
  f->cmdPreview->click();
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtTotalBayar->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f->txtTotalTunggakan->text(), QStringLiteral("50.000"));
  EXPECT_EQ(f->txtSantriMenunggak->text(), QStringLiteral("1"));
  // the annual kind lists nothing
  f->txtKdJenis->setText(QStringLiteral("3"));
  f->cmdPreview->click();
  EXPECT_EQ(f->ListView1->rowCount(), 0);
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("0"));
  script.clear();
  for (QPushButton* b : {f->cmdMutasi, f->cmdMutasiTab, f->cmdExport}) b->click();
  EXPECT_EQ(script.texts(), QStringList(3, QStringLiteral("Tidak ada data!")));
  script.clear();
  f->isButton1->click();
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Posting sukses")});
}

// The holder's name for the statement comes from a join; it is the name the server's lookup
// (GetNasabahNama of the holder) gives, for every account and for one that does not exist.
TEST_F(FeeReportTest, HolderNameMatchesTheServersLookup) {
  for (const QString& rek : {kA, kN, kC, kSekolah, QStringLiteral("09.999.99999")}) {
    SCOPED_TRACE(rek.toStdString());
    QString nama;
    ASSERT_TRUE(FeeReports::holderName(KoneksiUtama(), rek, &nama).ok());
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT GetNasabahNama(tab_nasabah) as Nama FROM data_tabungan_master  "
                                       "WHERE tab_rekening = ? "),
                        TestDb::admin(), {rek}));
    EXPECT_EQ(nama, rs.text(QStringLiteral("Nama")));
  }
}

TEST_F(FeeReportTest, TwelvePeriodReportTotals) {
  MessageScript script;
  auto f = open<frmSppLajur>("frmSppLajur");
  // no kind chosen: nothing listed, every total 0
  f->cmdPreview->click();
  EXPECT_EQ(f->ListView1->rowCount(), 0);
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtPeriode[0]->text(), QStringLiteral("0"));
  f->cboJenis->setCurrentIndex(1);  // meal
  f->cmdPreview->click();
  ASSERT_EQ(f->ListView1->rowCount(), 3);
  EXPECT_EQ(f->ListView1->columns().size(), 18);
  EXPECT_EQ(f->ListView1->cell(2, 4), kB);
  EXPECT_EQ(f->ListView1->cell(2, 5), QStringLiteral("50.000"));
  EXPECT_EQ(f->ListView1->cell(2, 6), QStringLiteral("30.000"));
  EXPECT_EQ(f->ListView1->cell(2, 17), QStringLiteral("80.000"));
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("3"));
  EXPECT_EQ(f->txtPeriode[0]->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f->txtPeriode[1]->text(), QStringLiteral("30.000"));
  EXPECT_EQ(f->txtPeriode[2]->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("130.000"));
  // a new kind changes nothing until Preview
  f->cboJenis->setCurrentIndex(0);
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("130.000"));
  f->cmdPreview->click();
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("150.000"));
  EXPECT_TRUE(script.texts().isEmpty());
}
