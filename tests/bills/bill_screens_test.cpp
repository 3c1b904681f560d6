// The bill register's main road through its screens: the empty register, a refused save, a
// bill loaded from the list and paid through the payment dialog, the list showing the payment.

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "BillFixture.h"
#include "bills/Register.h"
#include "bills/frmTabTagihanTambah.h"
#include "bills/frmTabTagihanTrans.h"
#include "bills/frmTagihan.h"
#include "bills/frmTagihanDaftar.h"
#include "bills/frmTagihanHistory.h"
#include "bills/frmTagihanTrans.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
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

namespace {

// Shows a screen as the clerk sees it and waits until it is drawn.
void shown(QWidget* w) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QCoreApplication::processEvents();
}

// The cell is drawn whole: its column is as wide as its text needs.
bool whole(ListView* l, int row, int column) {
  return l->columnWidth(column) >= l->sizeHintForIndex(l->model()->index(row, column)).width();
}

int columnLength(const char* table, const char* column) {
  return TestDb::count(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
                                      "WHERE table_schema = DATABASE() AND table_name = ? AND column_name = ?"),
                       {QLatin1String(table), QLatin1String(column)});
}

}  // namespace

// The bill desks and the bill editors are worked by keyboard: Enter (or Space) on a listed row
// takes it as a double-click does, and the focus goes on to the box the clerk fills next.
TEST_F(BillScreens, ListedRowsAreTakenByKeyboard) {
  MessageScript msgs;
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  leg(QStringLiteral("SETOR2"), kB, QStringLiteral("01"), 40000, 0);
  const QString kode = masterBill(kA, 80000);
  masterBill(kB, 20000);
  registerBill(kA, 15000);
  additionalBill(kA, 2000);

  frmTagihanTrans desk;
  shown(&desk);
  ListView* bills = desk.ListView2;
  const int ahmad = bills->findRow(1, kode);
  ASSERT_GE(ahmad, 0);
  bills->setFocus();
  bills->setCurrentRow(ahmad);
  QTest::keyClick(bills, Qt::Key_Return);
  EXPECT_EQ(desk.txtIDTagihan->text(), kode);
  EXPECT_EQ(desk.txtNoRekening->text(), kA);
  EXPECT_EQ(desk.focusWidget(), desk.txtJumlahBayar);
  QTest::keyClicks(desk.txtJumlahBayar, QStringLiteral("30000"));  // the "0" is typed over
  EXPECT_EQ(desk.txtJumlahBayar->text(), QStringLiteral("30.000"));
  EXPECT_EQ(desk.txtSaldoAkhir->text(), QStringLiteral("70.000"));
  // the whole bill code shows in its column, and no column runs off the list
  QCoreApplication::processEvents();
  EXPECT_TRUE(whole(bills, ahmad, 1)) << bills->columnWidth(1);
  EXPECT_FALSE(bills->horizontalScrollBar()->isVisible());
  // Space takes the other bill
  bills->setFocus();
  bills->setCurrentRow(1 - ahmad);
  QTest::keyClick(bills, Qt::Key_Space);
  EXPECT_EQ(desk.txtNoRekening->text(), kB);
  EXPECT_EQ(desk.focusWidget(), desk.txtJumlahBayar);
  EXPECT_TRUE(msgs.all().isEmpty()) << msgs.last().toStdString();

  struct Case {
    const char* name;
    std::function<QDialog*()> open;
    const char* list;
    const char* taken;  // a box the row fills
    const char* next;   // where the focus goes
  } cases[] = {
      {"the bill register", [] { return new frmTagihan; }, "ListView1", "txtID", "txtTagihan"},
      {"the additional-bill desk", [] { return new frmTabTagihanTrans; }, "ListView2", "txtNoRekening", "txtBayar"},
      {"the additional-bill entry", [] { return new frmTabTagihanTambah; }, "ListView1", "txtKode", "txtKeterangan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QDialog> d(c.open());
    shown(d.get());
    auto* list = d->findChild<ListView*>(QLatin1String(c.list));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->rowCount(), 0);
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(d->findChild<QLineEdit*>(QLatin1String(c.taken))->text().isEmpty());
    EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(QLatin1String(c.next)));
    EXPECT_TRUE(d->isVisible());  // Enter went to the list, not to a button that closes the window
  }
  EXPECT_TRUE(msgs.all().isEmpty()) << msgs.last().toStdString();
}

// The register opened from the menu, by keys alone: it starts on the amount, Tab goes on to the
// list, an arrow and Enter take a bill, and what the clerk types next lands in its amount.
TEST_F(BillScreens, RegisterTakesABillByKeysAloneAndTheAmountIsTypedNext) {
  MessageScript msgs;
  registerBill(kA, 100000);
  registerBill(kB, 50000);
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QStringLiteral("frmTagihan"), nullptr));
  auto* f = qobject_cast<frmTagihan*>(d.get());
  ASSERT_NE(f, nullptr);
  f->show();
  QApplication::setActiveWindow(f);
  QApplication::processEvents();
  auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  EXPECT_EQ(QApplication::focusWidget(), f->txtTagihan);
  // the list stands below the buttons: Tab reaches it after them
  QStringList passed;
  for (int i = 0; i < 12 && QApplication::focusWidget() != f->ListView1; ++i) {
    press(Qt::Key_Tab);
    passed << QApplication::focusWidget()->objectName();
  }
  ASSERT_EQ(QApplication::focusWidget(), f->ListView1);
  EXPECT_TRUE(passed.contains(QStringLiteral("cmdKeluar"))) << passed.join(' ').toStdString();
  press(Qt::Key_Down);
  const int row = f->ListView1->currentRow();
  ASSERT_GE(row, 0);
  press(Qt::Key_Return);
  EXPECT_EQ(f->txtID->text(), f->ListView1->cell(row, 1));
  ASSERT_EQ(QApplication::focusWidget(), f->txtTagihan);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("75000"));  // over the bill's amount
  EXPECT_EQ(f->txtTagihan->text(), QStringLiteral("75.000"));
  EXPECT_TRUE(msgs.all().isEmpty()) << msgs.last().toStdString();
}

// The bill register and its payment history keep the order they were read in: a click on a
// header sorts neither. Their columns show their values whole (the register's date and time),
// and none runs off the edge of its list.
TEST_F(BillScreens, RegisterAndHistoryKeepTheirOrderAndShowTheirColumns) {
  MessageScript msgs;
  const int first = registerBill(kA, 10000, QStringLiteral("Buku"));
  const int second = registerBill(kN, 20000, QStringLiteral("Seragam"));
  registerPayment(second, QStringLiteral("KTGH20261212100000"), 5000);
  registerPayment(second, QStringLiteral("KTGH20261212090000"), 6000);

  frmTagihan reg;
  shown(&reg);
  ListView* list = reg.ListView1;
  ASSERT_EQ(list->rowCount(), 2);
  auto ids = [list] { return QStringList{list->cell(0, 1), list->cell(1, 1)}; };
  const QStringList newestFirst{QString::number(second), QString::number(first)};
  EXPECT_EQ(ids(), newestFirst);
  QHeaderView* h = list->header();
  for (const int column : {1, 4}) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 5));
    EXPECT_EQ(ids(), newestFirst);
  }
  for (int row = 0; row < 2; ++row) {
    EXPECT_TRUE(whole(list, row, 2)) << list->cell(row, 2).toStdString();
    // as the server writes it
    EXPECT_TRUE(QDateTime::fromString(list->cell(row, 2), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
  }
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());

  frmTagihanHistory history(QString::number(second));
  shown(&history);
  ListView* paid = history.ListView1;
  ASSERT_EQ(paid->rowCount(), 2);
  const QStringList order{paid->cell(0, 1), paid->cell(1, 1)};
  h = paid->header();
  for (const int column : {1, 5}) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 5));
    EXPECT_EQ((QStringList{paid->cell(0, 1), paid->cell(1, 1)}), order);
  }
  EXPECT_LE(h->length(), paid->viewport()->width());  // the last column on the list
  EXPECT_FALSE(paid->horizontalScrollBar()->isVisible());
  for (const int column : {1, 2, 7}) EXPECT_TRUE(whole(paid, 0, column)) << column;
}

// Every text box of the bill editors takes at most what its column holds: a long description
// is cut as it is typed, never refused by the server ("Data too long"), and what is proposed
// from a bill of the longest description fits the payment row whole.
TEST_F(BillScreens, EditorBoxesTakeWhatTheirColumnsHold) {
  MessageScript msgs;
  struct Case {
    std::function<QDialog*()> open;
    const char* box;
    const char* table;
    const char* column;
  } cases[] = {
      {[] { return new frmTagihan; }, "txtKeterangan", "data_tagihan", "tagihan_keterangan"},
      {[] { return new frmTagihanDaftar; }, "txtKeterangan", "data_tagihan_master", "tagihan_nama"},
      {[] { return new frmTagihanDaftar; }, "txtRekTujuan", "data_tagihan_master", "tagihan_rek_tujuan"},
      {[] { return new frmTabTagihanTambah; }, "txtKeterangan", "data_tagihan", "tagihan_keterangan"},
      {[] { return new frmTabTagihanTrans; }, "txtKeterangan", "data_tagihan_trans", "trans_keterangan"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> d(c.open());
    SCOPED_TRACE(testing::Message() << d->objectName().toStdString() << "." << c.box);
    auto* box = d->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    const int limit = columnLength(c.table, c.column);
    ASSERT_GT(limit, 0);
    EXPECT_EQ(BoxLength::limitOf(box), limit);
    box->clear();
    QTest::keyClicks(box, QString(limit + 40, QLatin1Char('7')));
    EXPECT_EQ(box->text().size(), limit);
  }

  // the register saves the longest description it takes
  frmTagihan reg;
  reg.txtNorek->setText(kA);
  reg.txtTagihan->setText(QStringLiteral("5000"));
  QTest::keyClicks(reg.txtKeterangan, QString(300, QLatin1Char('b')));
  reg.cmdSimpan->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT MAX(CHAR_LENGTH(tagihan_keterangan)) FROM data_tagihan")),
            columnLength("data_tagihan", "tagihan_keterangan"));

  // a bill of the longest description is taken and paid at the additional-bill desk whole
  leg(QStringLiteral("SETOR1"), kB, QStringLiteral("01"), 9000, 0);
  const QString longest(columnLength("data_tagihan", "tagihan_keterangan"), QLatin1Char('k'));
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan SET tagihan_kode = CreateIDTagihan(), tagihan_tanggal = NOW(), "
                              "tagihan_rekening = ?, tagihan_rekening2 = ?, tagihan_nominal = 2000, "
                              "tagihan_keterangan = ?, tagihan_reg_date = NOW(), tagihan_reg_alias = 'uji'"),
               {kB, kKoperasi, longest});
  frmTabTagihanTrans desk;
  ASSERT_EQ(desk.ListView2->rowCount(), 1);
  desk.ListView2->rowDoubleClicked(0);
  EXPECT_EQ(desk.txtKeterangan->text(), QStringLiteral("Tagihan - ") + longest);
  desk.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Validasi Sukses"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT trans_keterangan FROM data_tagihan_trans")).toString(),
            QStringLiteral("Tagihan - ") + longest);
  for (const QString& r : {kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}
