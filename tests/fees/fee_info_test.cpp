// The fee information of one student and its printed statement.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "FeeFixture.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "fees/FeeScreens.h"
#include "fees/Register.h"
#include "fees/frmTabInfoSpp.h"
#include "fees/rptSppMakan.h"

using namespace FeeFixture;

namespace {

class FeeInfoTest : public FeeTest {
protected:
  // Registering the fee screens lets ScreenRegistry build "frmTabInfoSpp". The office name and
  // address set here are the header that the print test expects (the name in upper case). The
  // fixed clock makes the printed "Tanggal 01-09-2026, Jam 14:30:15" exact.
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    session().xNamaKantor = QStringLiteral("Pondok Pesantren Contoh");
    session().xAlamatKantor = QStringLiteral("Jl. Pesantren 1, Kota");
    Clock::setNow(QDateTime(QDate(2026, 9, 1), QTime(14, 30, 15)));
  }
  // Builds the window through the registry with the account as its arguments, as the program opens
  // it. The returned unique_ptr owns the dialog, so it is deleted when the test ends.
  std::unique_ptr<frmTabInfoSpp> open(const FeeAccount& a) {
    QDialog* d = ScreenRegistry::instance().create(QStringLiteral("frmTabInfoSpp"), nullptr, ScreenArgs::with(a));
    auto* f = qobject_cast<frmTabInfoSpp*>(d);
    EXPECT_NE(f, nullptr);
    f->show();
    return std::unique_ptr<frmTabInfoSpp>(f);
  }
};

}  // namespace

TEST_F(FeeInfoTest, ShowsTheStudentsPeriodsWithWhatWasPaid) {
  feeLeg(kA, kSekolah, 250000, 1);
  feeLeg(kA, kMakan, 50000, 0);
  auto f = open({kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A")});
  EXPECT_EQ(f->txtNoRekening->text(), kA);
  EXPECT_EQ(f->txtNama->text(), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f->txtKelas->text(), QStringLiteral("P-7A"));
  ASSERT_EQ(f->ListView1->rowCount(), 12);
  // Column 2 is copied from the list itself, so its text is never fixed here. Columns 1 and 3–6
  // are checked against expected text. Row 0 reads 100.000 + 50.000 = 150.000 and counts as LUNAS.
  const QStringList first{QString(),
                          periodCode(1),
                          f->ListView1->cell(0, 2),
                          QStringLiteral("100.000"),
                          QStringLiteral("50.000"),
                          QStringLiteral("150.000"),
                          QStringLiteral("LUNAS")};
  // Column 0 is expected empty and is skipped. The streamed c names the column that differs.
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(f->ListView1->cell(0, c), first[c]) << c;
  // The third period shows 50.000 in the school column and 0 for meals, and is still BELUM.
  EXPECT_EQ(f->ListView1->cell(2, 3), QStringLiteral("50.000"));
  EXPECT_EQ(f->ListView1->cell(2, 4), QStringLiteral("0"));
  EXPECT_EQ(f->ListView1->cell(2, 6), QStringLiteral("BELUM"));
  // an account without a fee schedule shows an empty list
  auto g = open({kC, QStringLiteral("Citra Lestari"), QStringLiteral("I-9A")});
  EXPECT_EQ(g->ListView1->rowCount(), 0);
}

TEST_F(FeeInfoTest, PrintsTheShownPeriodsWithTheirTotals) {
  feeLeg(kN, kSekolah, 250000, 1);
  feeLeg(kN, kMakan, 50000, 1);
  auto f = open({kN, QStringLiteral("Nu'man Hakim\\"), QStringLiteral("P-7A")});
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("spp.pdf"));
  ASSERT_TRUE(f->Cetak(ReportOutput::Pdf, pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("PONDOK PESANTREN CONTOH")));
  EXPECT_TRUE(text.contains(QStringLiteral("Jl. Pesantren 1, Kota")));
  EXPECT_TRUE(text.contains(QStringLiteral("LAPORAN PEMBAYARAN BULANAN")));
  EXPECT_TRUE(text.contains(QStringLiteral("Nu'man Hakim\\ - P-7A")));
  // lineWith picks the printed line that holds the period label from column 2. That line carries
  // the period number, "Bulan", the label, the three amounts and the status.
  const QString p1 = lineWith(text, f->ListView1->cell(0, 2));
  EXPECT_EQ(p1, QStringLiteral("1 Bulan %1 100.000 50.000 150.000 LUNAS").arg(f->ListView1->cell(0, 2)));
  EXPECT_EQ(lineWith(text, f->ListView1->cell(11, 2)),
            QStringLiteral("12 Bulan %1 0 0 0 BELUM").arg(f->ListView1->cell(11, 2)));
  // The totals are the column sums of the twelve rows: 250.000 school plus 50.000 meals gives
  // 300.000.
  EXPECT_EQ(lineWith(text, QStringLiteral("Total")), QStringLiteral("Total 250.000 50.000 300.000"));
  EXPECT_TRUE(text.contains(QStringLiteral("Dicetak oleh admin, Tanggal 01-09-2026, Jam 14:30:15")));
  // the shared table holds the rows as printed, in period order, and the lock is free again
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_spp_cetak")), 12);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT temp_periode FROM temp_spp_cetak ORDER BY temp_id LIMIT 1")).toString(),
      periodCode(1));
  // OFFSET 2 is the third printed row, whose school instalment must be the 50.000 shown in the
  // list.
  EXPECT_EQ(Money::fromVariant(TestDb::scalar(QStringLiteral("SELECT temp_angsuran_spp FROM temp_spp_cetak "
                                                             "ORDER BY temp_id LIMIT 1 OFFSET 2")))
                .roundedRupiah(),
            50000);
  // IS_FREE_LOCK gives 1 only when no session holds the named lock, so the print must have
  // released it.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT IS_FREE_LOCK('temp_spp_cetak')")), 1);
}

TEST_F(FeeInfoTest, AStatementWithoutRowsHasEmptyTotals) {
  auto f = open({kC, QStringLiteral("Citra Lestari"), QStringLiteral("I-9A")});
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("kosong.pdf"));
  ASSERT_TRUE(f->Cetak(ReportOutput::Pdf, pdf));
  const QString text = pdfText(pdf);
  // An account with no rows prints the word Total with no amounts, and leaves the shared table
  // empty.
  EXPECT_EQ(lineWith(text, QStringLiteral("Total")), QStringLiteral("Total"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_spp_cetak")), 0);
}
