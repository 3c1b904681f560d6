// The bill register's editor: a bill taken from its list shows the bill as it is now (its amount,
// what is paid of it, the rest), not the list's copy, and an edit over another clerk's change of
// the bill since it was taken is refused and writes nothing.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "BillFixture.h"
#include "bills/BillService.h"
#include "bills/frmTabTagihanTambah.h"
#include "bills/frmTagihan.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using namespace BillFixture;

namespace {

QString bill(int id) {
  return TestDb::scalar(
             "SELECT CONCAT_WS('|', tagihan_nominal, tagihan_keterangan) FROM data_tagihan "
             "WHERE tagihan_id = ?",
             {id})
      .toString();
}

TEST_F(BillTest, ABillTakenFromTheRegisterShowsTheBillAsItIsNow) {
  const int id = registerBill(kA, 80000);
  MessageScript msgs;
  frmTagihan reg;
  ASSERT_EQ(reg.ListView1->rowCount(), 1);
  // another clerk raises the bill and a payment of 30,000 is made on it after the list was read
  TestDb::exec(
      "UPDATE data_tagihan SET tagihan_nominal = 90000, tagihan_keterangan = 'Buku dan LKS' "
      "WHERE tagihan_id = ?",
      {id});
  registerPayment(id, QStringLiteral("KTGH20250101000001"), 30000);
  emit reg.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(reg.txtTagihan->text(), "90.000");
  EXPECT_EQ(reg.txtKeterangan->text(), "Buku dan LKS");
  EXPECT_EQ(reg.txtDibayar->text(), "30.000");
  EXPECT_EQ(reg.txtSisaTagihan->text(), "60.000");
  reg.cmdSimpan->click();
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(bill(id), "90000.00|Buku dan LKS");
}

TEST_F(BillTest, AnEditOverAnotherClerksChangeOfTheBillIsRefused) {
  const int id = registerBill(kA, 80000);
  MessageScript msgs;
  frmTagihan reg;
  emit reg.ListView1->rowDoubleClicked(0);
  ASSERT_EQ(reg.txtID->text(), QString::number(id));
  TestDb::exec("UPDATE data_tagihan SET tagihan_nominal = 90000 WHERE tagihan_id = ?", {id});
  reg.txtKeterangan->setText("Buku paket");
  reg.cmdSimpan->click();
  EXPECT_EQ(msgs.texts(), QStringList{Bills::kDiubah});
  EXPECT_EQ(bill(id), "90000.00|Buku");
  // taken again, the edit goes through
  msgs.clear();
  emit reg.ListView1->rowDoubleClicked(0);
  reg.txtKeterangan->setText("Buku paket");
  reg.cmdSimpan->click();
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(bill(id), "90000.00|Buku paket");
}

// The additional bills' entry screen: a bill taken from its list is the bill as it is now.
TEST_F(BillTest, AnAdditionalBillTakenFromTheEntryListShowsTheBillAsItIsNow) {
  const QString kode = additionalBill(kA, 50000);
  MessageScript msgs;
  frmTabTagihanTambah f;
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  TestDb::exec(
      "UPDATE data_tagihan SET tagihan_nominal = 65000, tagihan_keterangan = 'Kaos olahraga' "
      "WHERE tagihan_kode = ?",
      {kode});
  emit f.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(f.txtKode->text(), kode);
  EXPECT_EQ(f.txtBayar->text(), "65.000");
  EXPECT_EQ(f.txtKeterangan->text(), "Kaos olahraga");
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
}

}  // namespace
