// The setup screens on screen: the collector list with its pick and delete, the self-service
// products' holder lookup, the product editor's rates.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AccountFixture.h"
#include "accounts/frmAfiliasiKolektor.h"
#include "accounts/frmTabMandiri.h"
#include "accounts/frmTabProduk.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using SetupScreen = AccountTest;

// Works through the collector screen from start to finish: the count box, a delete with nothing
// picked, a pick, a confirmation answered No and then Yes, and a new collector after a delete.
TEST_F(SetupScreen, CollectorsPickDeleteOnlyOnYes) {
  frmAfiliasiKolektor f;
  // The list holds the fixture's two collectors and the count box shows that count.
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("2"));
  MessageScript ms;
  // With no row picked, delete only asks for a pick and shows no confirmation.
  f.cmdHapus->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih data!")});
  f.ListView1->setCurrentRow(1);
  // `Pilih` copies row 1 into the boxes, and the office combo follows the office code "02".
  f.Pilih();
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("02001"));
  EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("02"));
  EXPECT_TRUE(f.cboKantor->currentText().startsWith(QStringLiteral("02")));
  EXPECT_EQ(f.txtNama->text(), QStringLiteral("USTDZ. AMINAH"));
  ms.clear();
  // Answering No keeps both the row in the table and the picked code in the box.
  ms.answer(false);
  f.cmdHapus->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Apakah yakin akan menghapus data ini?")});
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM ref_kolektor")), 2);
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("02001"));
  ms.clear();
  ms.answer(true);
  // Answering Yes deletes the row, confirms it, refills the list with one row and empties the
  // boxes.
  f.cmdHapus->click();
  EXPECT_EQ(ms.texts(), (QStringList{QStringLiteral("Apakah yakin akan menghapus data ini?"),
                                     QStringLiteral("Data telah dihapus")}));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM ref_kolektor")), 1);
  EXPECT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_TRUE(f.txtKode->text().isEmpty());
  // A new collector of office 01 after a save: the boxes are emptied, the list refilled.
  ms.clear();
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.txtNama->setText(QStringLiteral("Ust. Baru"));
  // A save with an empty code adds a collector. Office 01 gets the next serial, so "01002" appears
  // in the list and the name box is emptied.
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(f.ListView1->cell(1, 1), QStringLiteral("01002"));
  EXPECT_TRUE(f.txtNama->text().isEmpty());
}

// The holder name follows the account number as it is typed, and Escape does not close this form.
TEST_F(SetupScreen, SelfServiceHolderFollowsTheTypedNumberAndEscDoesNotClose) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"));
  frmTabMandiri f;
  f.show();
  // Ten characters are not yet a full account number, so no holder is shown. The eleventh
  // completes "01.101.00001" and the holder's name appears.
  QTest::keyClicks(f.txtRekening, QStringLiteral("01.101.0000"));
  EXPECT_TRUE(f.txtAtasNama->text().isEmpty());
  QTest::keyClicks(f.txtRekening, QStringLiteral("1"));
  EXPECT_EQ(f.txtAtasNama->text(), QStringLiteral("Ahmad Fauzi"));
  // Escape pressed in the name box must leave the form visible.
  QTest::keyClick(f.txtNama, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.cboStatus->count(), 2);
  f.txtNama->setText(QStringLiteral("KANTIN"));
  f.txtNominal->setText(QStringLiteral("25000"));
  // The amount typed as 25000 is shown grouped as "25.000".
  EXPECT_EQ(f.txtNominal->text(), QStringLiteral("25.000"));
  // The status combo has two entries, and picking index 1 writes code "1" into the code box.
  f.cboStatus->setCurrentIndex(1);
  EXPECT_EQ(f.txtKdStatus->text(), QStringLiteral("1"));
  MessageScript ms;
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  // After the save, the list has the new product with code "01" and its amount shown grouped. The
  // amount box goes back to "0".
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 1), QStringLiteral("01"));
  EXPECT_EQ(f.ListView1->cell(0, 3), QStringLiteral("25.000"));
  EXPECT_EQ(f.txtNominal->text(), QStringLiteral("0"));
}

// The product editor checks the status before reading the rates. A successful save rewrites the
// rate with a decimal point, shows the new code and closes the dialog as accepted.
TEST_F(SetupScreen, ProductEditorWritesRatesWithAPointAndClosesAfterSaving) {
  frmTabProduk f;
  // The view must be set before `Form_Load`, so the form loads in add mode.
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  MessageScript ms;
  f.txtNama->setText(QStringLiteral("TABUNGAN HAJI"));
  // Typing the method code selects the combo entry that starts with "3 :".
  f.txtKdHitung->setText(QStringLiteral("3"));
  EXPECT_TRUE(f.cboHitung->currentText().startsWith(QStringLiteral("3 :")));
  f.txtPerkTabungan->setText(QStringLiteral("2.1.1.09"));
  f.txtPerkBiayaTabungan->setText(QStringLiteral("5.1.1.01"));
  f.txtSukuBunga->setText(QStringLiteral("2,5"));
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Status produk belum diisi!")});
  EXPECT_EQ(f.txtSukuBunga->text(), QStringLiteral("2,5"));  // refused before the rates are read
  // Status code 9 selects the "9 : Delete" entry.
  f.txtKdStatus->setText(QStringLiteral("9"));
  EXPECT_EQ(f.cboStatus->currentText(), QStringLiteral("9 : Delete"));
  ms.clear();
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  // After the save the rate box shows "2.5". The new product got code "03" and the dialog was
  // accepted.
  EXPECT_EQ(f.txtSukuBunga->text(), QStringLiteral("2.5"));
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("03"));
  EXPECT_EQ(f.result(), QDialog::Accepted);
}
