// The bill register's main road through its screens: the empty register, a refused save, a
// bill loaded from the list and paid through the payment dialog, the list showing the payment.

#include <QLineEdit>
#include <QPushButton>

#include "BillFixture.h"
#include "bills/Register.h"
#include "bills/frmTagihan.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using namespace BillFixture;

class BillScreens : public BillTest {
protected:
  void SetUp() override {
    BillTest::SetUp();
    registerBillScreens();
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    BillTest::TearDown();
  }
};

TEST_F(BillScreens, RegisterPaysALoadedBillThroughThePaymentDialog) {
  MessageScript msgs;
  {
    frmTagihan empty;
    EXPECT_EQ(empty.txtJumlahData->text(), QStringLiteral("0"));
    EXPECT_EQ(empty.txtJumlahTagihan->text(), QStringLiteral("0"));
    empty.cmdExport->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data!"));
    empty.cmdHapus->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Pilih data!"));
    empty.txtNorek->setText(kA);
    empty.txtKeterangan->setText(QStringLiteral("Buku"));
    empty.txtTagihan->setText(QStringLiteral("-5000"));
    empty.cmdSimpan->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Tagihan tidak boleh NOL"));
  }
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  const int bill = registerBill(kA, 80000);
  frmTagihan reg;
  ASSERT_EQ(reg.ListView1->rowCount(), 1);
  EXPECT_EQ(reg.txtJumlahTagihan->text(), QStringLiteral("80.000"));
  reg.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(reg.txtID->text(), QString::number(bill));
  EXPECT_EQ(reg.txtSisaTagihan->text(), QStringLiteral("80.000"));

  QString seen;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    seen = d->objectName();
    d->findChild<QLineEdit*>(QStringLiteral("txtRekTujuan"))->setText(kKoperasi);
    d->findChild<QLineEdit*>(QStringLiteral("txtBayar"))->setText(QStringLiteral("30000"));
    d->findChild<QPushButton*>(QStringLiteral("cmdValidasi"))->click();
  });
  reg.cmdBayar->click();
  EXPECT_EQ(seen, QStringLiteral("frmTagihanBayar"));
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi telah divalidasi"));
  ASSERT_EQ(reg.ListView1->rowCount(), 1);
  EXPECT_EQ(reg.ListView1->cell(0, 10), QStringLiteral("30.000"));
  EXPECT_EQ(reg.ListView1->cell(0, 11), QStringLiteral("50.000"));
  EXPECT_TRUE(reg.txtID->text().isEmpty());
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}
