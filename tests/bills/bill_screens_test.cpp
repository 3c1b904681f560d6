// The bill register's main road through its screens: the empty register, a refused save, a
// bill loaded from the list and paid through the payment dialog, the list showing the payment.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "BillFixture.h"
#include "bills/Register.h"
#include "bills/frmTabTagihanTrans.h"
#include "bills/frmTagihan.h"
#include "bills/frmTagihanTrans.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"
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

namespace {
QByteArray jpeg(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return bytes;
}
}  // namespace

TEST_F(BillScreens, MasterDeskPaysATakenBillAndShowsThePayersPhoto) {
  MessageScript msgs;
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  leg(QStringLiteral("SETOR2"), kB, QStringLiteral("01"), 40000, 0);
  const QByteArray photo = jpeg(60, 90);
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES ('01.1.00001', ?), "
                              "('01.1.00003', ?)"),
               {photo, photo.left(photo.size() / 3)});  // the second one cut short
  const QString kode = masterBill(kA, 80000);
  masterBill(kB, 20000);
  frmTagihanTrans desk;
  EXPECT_EQ(desk.txtKdKantor->text(), QStringLiteral("01"));
  EXPECT_EQ(desk.txtJumlah->text(), QStringLiteral("0"));
  EXPECT_EQ(desk.txtJumlahMasuk->text(), QStringLiteral("0"));
  desk.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih rekening!"));
  desk.Command1->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data!"));
  ASSERT_EQ(desk.ListView2->rowCount(), 2);
  const int ahmad = desk.ListView2->findRow(1, kode);
  ASSERT_GE(ahmad, 0);

  // a payer whose photograph cannot be read: an empty pane, the account shown all the same
  desk.ListView2->rowDoubleClicked(1 - ahmad);
  EXPECT_EQ(desk.txtNoRekening->text(), kB);
  EXPECT_EQ(desk.txtNamaLengkap->text(), QStringLiteral("Budi Santoso"));
  EXPECT_TRUE(desk.picFoto->picture().isNull());

  desk.ListView2->rowDoubleClicked(ahmad);
  EXPECT_EQ(desk.txtIDTagihan->text(), kode);
  EXPECT_EQ(desk.txtNasabahID->text(), QStringLiteral("01.1.00001"));
  EXPECT_EQ(desk.txtKelas->text(), QStringLiteral("P-7A"));
  EXPECT_EQ(desk.txtSaldoAwal->text(), QStringLiteral("100.000"));
  EXPECT_EQ(desk.txtSisa->text(), QStringLiteral("80.000"));
  EXPECT_EQ(desk.txtKeterangan->text(), QStringLiteral("Bayar -> Ziarah"));
  EXPECT_FALSE(desk.picFoto->picture().isNull());
  EXPECT_EQ(desk.picFoto->picture().size(), desk.picFoto->drawingArea());  // stretched over the box
  for (const QString& dir : {QCoreApplication::applicationDirPath(), QDir::currentPath()})
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/foto.jpg")));

  desk.txtJumlahBayar->setText(QStringLiteral("30000"));
  EXPECT_EQ(desk.txtJumlahBayar->text(), QStringLiteral("30.000"));
  EXPECT_EQ(desk.txtSaldoAkhir->text(), QStringLiteral("70.000"));
  desk.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Validasi Sukses"));
  EXPECT_TRUE(desk.txtNoRekening->text().isEmpty());
  EXPECT_EQ(desk.txtJumlahBayar->text(), QStringLiteral("0"));
  EXPECT_TRUE(desk.picFoto->picture().isNull());
  const int again = desk.ListView2->findRow(1, kode);
  ASSERT_GE(again, 0);
  EXPECT_EQ(desk.ListView2->cell(again, 11), QStringLiteral("50.000"));
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();

  // a bill entered from the desk shows in its list; a description of apostrophes only is emptied
  // and refused first
  int runs = 0;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    ++runs;
    EXPECT_EQ(d->objectName(), QStringLiteral("frmTagihanDaftar"));
    auto box = [d](const char* n) { return d->findChild<QLineEdit*>(QLatin1String(n)); };
    box("txtNoRekening")->setText(kN);
    box("txtKeterangan")->setText(QStringLiteral("'''"));
    box("txtNominal")->setText(QStringLiteral("15000"));
    box("txtRekTujuan")->setText(kKoperasi);
    EXPECT_EQ(box("txtTujuanNama")->text(), QStringLiteral("KOPERASI PONDOK"));
    d->findChild<QPushButton*>(QStringLiteral("cmdSimpan"))->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Keterangan belum diisi!"));
    EXPECT_TRUE(box("txtKeterangan")->text().isEmpty());
    box("txtKeterangan")->setText(QStringLiteral("Kitab Nu'man"));
    d->findChild<QPushButton*>(QStringLiteral("cmdSimpan"))->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  });
  desk.cmdReset->click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(desk.ListView2->rowCount(), 3);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT tagihan_nama FROM data_tagihan_master WHERE tagihan_rek_sumber = ?"), {kN})
          .toString(),
      QStringLiteral("Kitab Numan"));
}

TEST_F(BillScreens, AdditionalDeskPaysATakenBill) {
  MessageScript msgs;
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 5000, 0);
  additionalBill(kA, 2000);
  frmTabTagihanTrans desk;
  EXPECT_EQ(desk.ListView1->rowCount(), 0);
  desk.cmdExport->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data!"));
  desk.cmdInfo->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih rekening!"));
  ASSERT_EQ(desk.ListView2->rowCount(), 1);
  desk.ListView2->rowDoubleClicked(0);
  EXPECT_EQ(desk.txtSaldo->text(), QStringLiteral("5.000"));
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("2.000"));
  EXPECT_EQ(desk.txtSisa->text(), QStringLiteral("3.000"));
  EXPECT_EQ(desk.txtKeterangan->text(), QStringLiteral("Tagihan - Seragam"));
  EXPECT_EQ(desk.txtCif->text(), QStringLiteral("01.1.00001"));

  // the account's bills, from "Info "
  int shown = 0;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    ++shown;
    EXPECT_EQ(d->objectName(), QStringLiteral("frmTabTagihan"));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtNorek"))->text(), kA);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtJumlah"))->text(), QStringLiteral("1"));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtTotal"))->text(), QStringLiteral("2000"));
  });
  desk.cmdInfo->click();
  EXPECT_EQ(shown, 1);

  desk.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Validasi Sukses"));
  EXPECT_EQ(desk.ListView2->rowCount(), 0);
  ASSERT_EQ(desk.ListView1->rowCount(), 1);
  EXPECT_EQ(desk.txtJumlah->text(), QStringLiteral("1"));
  EXPECT_EQ(desk.txtTotal->text(), QStringLiteral("2.000"));
  EXPECT_TRUE(desk.txtNoRekening->text().isEmpty());
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();

  // a bill entered through "Tambah Tagihan" shows in the open list when the entry closes
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("frmTabTagihanTambah"));
    auto box = [d](const char* n) { return d->findChild<QLineEdit*>(QLatin1String(n)); };
    box("txtNorek")->setText(kN);
    EXPECT_EQ(box("txtNorekNama")->text(), QStringLiteral("Nu'man Hakim"));
    box("txtNorekTujuan")->setText(kKoperasi);
    box("txtKeterangan")->setText(QStringLiteral("Kaos O'Neil"));
    box("txtBayar")->setText(QStringLiteral("1500"));
    d->findChild<QPushButton*>(QStringLiteral("cmdSimpan"))->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
    EXPECT_TRUE(box("txtNorek")->text().isEmpty());
    EXPECT_EQ(box("txtBayar")->text(), QStringLiteral("0"));
  });
  desk.cmdTambah->click();
  ASSERT_EQ(desk.ListView2->rowCount(), 1);
  EXPECT_EQ(desk.ListView2->cell(0, 5), QStringLiteral("Kaos O`Neil"));
}
