// The account editor on screen: its load order, the office lock, the code-and-name pairs and
// their side effects, the save road and the hub buttons.
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include "AccountFixture.h"
#include "accounts/frmTabMaster.h"
#include "core/Session.h"
#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PhotoBox.h"
#include "support/MessageScript.h"
#include "support/PickerStandIn.h"

namespace {

// Collects every item text in order, so comparing with a QStringList checks both the entries and
// their order.
QStringList items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

}  // namespace

using AccountEditor = AccountTest;

TEST_F(AccountEditor, OfficeLockAndCollectorsFollowTheOffice) {
  // With a concrete office in the session the editor fills and locks the office box. It loads only
  // that office's collectors and defaults the status and interest method to 1.
  session().xKantor = QStringLiteral("01");
  {
    frmTabMaster f;
    f.view = QStringLiteral("tambah");
    f.Form_Load();
    EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("01"));
    EXPECT_TRUE(f.txtKdKantor->isReadOnly());
    EXPECT_FALSE(f.cboKantor->isEnabled());
    EXPECT_EQ(items(f.cboKolektor), QStringList{QStringLiteral("01001 : UST. HASAN")});
    EXPECT_EQ(f.txtKdStatus->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtKdBunga->text(), QStringLiteral("1"));
    EXPECT_EQ(f.cboStatus->currentText(), QStringLiteral("1 : AKTIF"));
  }
  // Office "00" in the session leaves the office open and empty, and no collectors are loaded
  // until an office is chosen.
  session().xKantor = QStringLiteral("00");
  frmTabMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  EXPECT_TRUE(f.txtKdKantor->text().isEmpty());
  EXPECT_EQ(f.cboKolektor->count(), 0);
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.txtKdKolektor->setText(QStringLiteral("01001"));
  // The items begin with the office code, so MatchStartsWith finds office 02. Choosing it
  // overwrites the typed "01", clears the collector code typed for office 01 and reloads the
  // collector list for office 02.
  f.cboKantor->setCurrentIndex(f.cboKantor->findText(QStringLiteral("02"), Qt::MatchStartsWith));
  EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("02"));
  EXPECT_TRUE(f.txtKdKolektor->text().isEmpty());
  EXPECT_EQ(items(f.cboKolektor), QStringList{QStringLiteral("02001 : USTDZ. AMINAH")});
  // Choosing a product copies its terms; a 16-digit virtual-account number is counted.
  f.txtKdProduk->setText(QStringLiteral("02"));
  EXPECT_EQ(f.txtSetoranMinimal->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f.txtSaldoMinBunga->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f.txtBunga->text(), QStringLiteral("2.5"));
  EXPECT_EQ(f.txtKdBunga->text(), QStringLiteral("2"));
  EXPECT_EQ(f.lblDigit->text(), QStringLiteral("Digit"));
  // The surrounding spaces are not counted: 16 digits are reported, and the empty box earlier
  // showed plain "Digit".
  f.txtVaBni->setText(QStringLiteral(" 9881001122334455 "));
  EXPECT_EQ(f.lblDigit->text(), QStringLiteral("16 digit"));
}

TEST_F(AccountEditor, EditLoadsOfficeBeforeCollectorAndShowsTheProductsCurrentTerms) {
  const QString rek = QStringLiteral("02.101.00001");
  AccountFixture::addAccount(rek, QStringLiteral("02.1.00001"), 2, QStringLiteral("9881"));
  // The stored minimum deposit of 1 is set so that the check below can tell the product's current
  // term (50.000) from the account's stored value.
  TestDb::exec(
      QStringLiteral("UPDATE data_tabungan_master SET tab_kolektor = '02001', tab_min_setoran = 1, "
                     "tab_saldo_efektif = 1234567, tab_syahriah = 350000"));
  TestDb::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('JajanKuotaMinggu', '150000')"));
  frmTabMaster f;
  f.view = QStringLiteral("edit");
  // The opener row carries the account number in its second column, and the first column is left
  // empty.
  f.openerRow = QStringList{QString(), rek};
  f.Form_Load();
  EXPECT_TRUE(f.cmdCari->isHidden());
  EXPECT_EQ(f.txtNoRekening->text(), rek);
  EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("02"));
  EXPECT_EQ(f.txtKdKolektor->text(), QStringLiteral("02001"));
  EXPECT_EQ(f.cboKolektor->currentText(), QStringLiteral("02001 : USTDZ. AMINAH"));
  EXPECT_EQ(f.txtKdStatus->text(), QStringLiteral("2"));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Budi Santoso"));
  EXPECT_EQ(f.txtStambuk->text(), QStringLiteral("S-02.1.00001"));
  EXPECT_EQ(f.txtKelas->text(), QStringLiteral("P-9A"));
  EXPECT_EQ(f.txtSetoranMinimal->text(), QStringLiteral("50.000"));  // the product's term, not the stored 1
  EXPECT_EQ(f.txtSaldoEfektif->text(), QStringLiteral("1.234.567"));
  EXPECT_EQ(f.txtSyahriah->text(), QStringLiteral("350.000"));
  EXPECT_EQ(f.txtJajanKuota->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f.txtJajanSisa->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f.lblDigit->text(), QStringLiteral("4 digit"));
  EXPECT_EQ(f.Kecamatan, QStringLiteral("Cibadak"));
  EXPECT_EQ(f.LahirTanggal, QStringLiteral("2011-02-03"));

  // The hub hands the student card what it shows, and shows the card's artwork in its own box.
  CardHolderArg handed;
  ScreenRegistry::instance().addModal(QStringLiteral("rptKartuSantri"),
                                      ScreenRegistry::Factory([&handed](QWidget* p, const ScreenArgs& a) -> QDialog* {
                                        if (const auto* h = std::any_cast<CardHolderArg>(&a.value)) handed = *h;
                                        return new QDialog(p);
                                      }));
  QImage artwork(40, 25, QImage::Format_RGB32);
  artwork.fill(Qt::green);
  // The runner replaces the modal run. It calls the card's artwork callback with a green image,
  // and the editor must then show that image in picCard.
  ScreenRegistry::instance().setModalRunner([&](QDialog*) {
    if (handed.showArtwork) handed.showArtwork(artwork);
  });
  f.cmdCetak->click();
  // The runner is reset so later tests run their modal dialogs normally.
  ScreenRegistry::instance().setModalRunner(nullptr);
  EXPECT_EQ(handed.nama, QStringLiteral("Budi Santoso"));
  EXPECT_EQ(handed.noRekening, f.txtNoRekening->text());
  EXPECT_EQ(handed.stambuk, QStringLiteral("S-02.1.00001"));
  EXPECT_EQ(handed.vaBni, f.txtVaBni->text());
  EXPECT_EQ(handed.kdPemilik, f.txtKdPemilik->text());
  EXPECT_EQ(handed.kecamatan, QStringLiteral("Cibadak"));
  EXPECT_EQ(handed.lahirTanggal, QStringLiteral("2011-02-03"));
  EXPECT_FALSE(f.picCard->pixmap().isNull());
}

TEST_F(AccountEditor, SaveCleansTheBoxesAndRefusesWithFocus) {
  session().xKantor = QStringLiteral("01");
  frmTabMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  // The editor is shown so focusWidget can report where a refused save puts the focus.
  f.show();
  MessageScript ms;
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih nasabah!")});
  f.txtKode->setText(QStringLiteral("01.1.00001"));
  f.txtKdProduk->setText(QStringLiteral("01"));
  f.txtKdPemilik->setText(QStringLiteral("1"));
  ms.clear();
  // With customer, product and owner filled, the collector is the next check, and the refusal
  // moves focus to the collector combo.
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih kolektor!")});
  ASSERT_NE(f.focusWidget(), nullptr);
  EXPECT_EQ(f.focusWidget()->objectName(), QStringLiteral("cboKolektor"));
  f.txtKdKolektor->setText(QStringLiteral("01001"));
  f.txtRekAlternatif->setText(QStringLiteral(" D'Ali "));
  f.txtBunga->setText(QStringLiteral("2,5"));
  ms.clear();
  // The save trims the alternative name and turns its quote into a backtick, and turns the decimal
  // comma into a dot. The cleaned text is both written back to the boxes and stored.
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.txtRekAlternatif->text(), QStringLiteral("D`Ali"));
  EXPECT_EQ(f.txtBunga->text(), QStringLiteral("2.5"));
  EXPECT_EQ(AccountFixture::column(QStringLiteral("01.101.00001"), QStringLiteral("tab_alternatif")),
            QStringLiteral("D`Ali"));
  EXPECT_EQ(AccountFixture::column(QStringLiteral("01.101.00001"), QStringLiteral("tab_bunga_persen")),
            QStringLiteral("2.5"));
}

TEST_F(AccountEditor, HubButtonsRefuseUntilSavedAndHandTheirScreensTheAccount) {
  frmTabMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  MessageScript ms;
  struct Case {
    QPushButton* button;
    const char* message;
  } cases[] = {
      {f.cmdProfil, "Pilih data!"},
      {f.cmdMutasi, "Simpan data terlebih dahulu!"},
      {f.cmdCetak, "Pilih data!"},
      {f.cmdPin, "Simpan data terlebih dahulu!"},
      {f.cmdHistory, "Simpan data terlebih dahulu!"},
      {f.cmdInfo, "Pilih No. Rekening tabungan!"},
      {f.cmdTopUp, "Simpan data terlebih dahulu!"},
      {f.cmdFinger, "Rekening belum tersimpan!"},
      {f.cmdTagihan, "Simpan data terlebih dahulu!"},
  };
  // An unsaved new account makes every hub button warn with its own text, as the table lists.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    ms.clear();
    c.button->click();
    EXPECT_EQ(ms.texts(), QStringList{QLatin1String(c.message)});
    EXPECT_EQ(ms.lastIcon(), MsgIcon::Warning);
  }
  // A screen that is not built says so; a built one is handed the account the editor shows.
  f.txtNoRekening->setText(QStringLiteral("01.101.00001"));
  f.txtNamaLengkap->setText(QStringLiteral("Ahmad Fauzi"));
  f.txtKelas->setText(QStringLiteral("P-7A"));
  ms.clear();
  // frmTabMutasi has no registered factory, so the hub reports the missing screen by name with a
  // warning instead of opening anything.
  f.cmdMutasi->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Form frmTabMutasi belum tersedia!")});
  EXPECT_EQ(ms.lastIcon(), MsgIcon::Warning);
  AccountArg seen;
  QString seenView;
  ScreenRegistry::instance().addModal(QStringLiteral("frmTabTagihan"),
                                      ScreenRegistry::Factory([&](QWidget* p, const ScreenArgs& a) -> QDialog* {
                                        if (const auto* v = std::any_cast<AccountArg>(&a.value)) seen = *v;
                                        seenView = a.view;
                                        auto* d = new QDialog(p);
                                        // The dialog accepts itself on the first turn of its own
                                        // event loop, so the modal call returns without input.
                                        QTimer::singleShot(0, d, &QDialog::accept);
                                        return d;
                                      }));
  ms.clear();
  f.cmdTagihan->click();
  EXPECT_EQ(ms.count(), 0);
  EXPECT_EQ(seen.rekening, QStringLiteral("01.101.00001"));
  EXPECT_EQ(seen.nama, QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(seen.kelas, QStringLiteral("P-7A"));
  // The editor passes its own view, "tambah", to the screen it opens.
  EXPECT_EQ(seenView, QStringLiteral("tambah"));
}

TEST_F(AccountEditor, ThePhotographFollowsTheCustomerBox) {
  QImage red(40, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buf(&jpeg);
  buf.open(QIODevice::WriteOnly);
  red.save(&buf, "JPEG");
  // The photograph is stored as JPEG bytes under the customer id, which is the key the editor
  // looks up from its customer box.
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES ('01.1.00001', ?)"), {jpeg});
  frmTabMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  f.txtKode->setText(QStringLiteral("01.1."));
  EXPECT_TRUE(f.picFoto->picture().isNull());  // no such customer
  f.txtKode->setText(QStringLiteral("01.1.00001"));
  const QImage shown = f.picFoto->picture();
  ASSERT_FALSE(shown.isNull());
  // The picture is scaled to the box's contents rectangle. The centre is checked only for a strong
  // red because JPEG does not keep the exact colour.
  EXPECT_EQ(shown.size(), f.picFoto->contentsRect().size());
  EXPECT_GT(qRed(shown.pixel(shown.width() / 2, shown.height() / 2)), 200);
  f.txtKode->setText(QStringLiteral("01.1.00002"));  // no photograph: the box is cleared
  EXPECT_TRUE(f.picFoto->picture().isNull());
  f.txtKode->setText(QStringLiteral("0101"));  // four characters: nothing is read
  EXPECT_TRUE(f.picFoto->picture().isNull());
}

// After the collector's move, the account's stored collector 01001 is not in the office 01 list.
// The code box keeps it with no combo item selected, and a save stores it unchanged.
TEST_F(AccountEditor, ATypedCodeNoPickerOffersIsNotChosenButAStoredOneStays) {
  const QString rek = QStringLiteral("01.101.00001");
  AccountFixture::addAccount(rek, QStringLiteral("01.1.00001"));
  // The collector moved to office 02 after the account was opened.
  TestDb::exec(QStringLiteral("UPDATE ref_kolektor SET kolektor_kantor = '02' WHERE kolektor_kode = '01001'"));
  frmTabMaster f;
  f.view = QStringLiteral("edit");
  f.openerRow = QStringList{QString(), rek};
  f.Form_Load();
  EXPECT_EQ(f.txtKdKolektor->text(), QStringLiteral("01001"));
  EXPECT_EQ(f.cboKolektor->currentIndex(), -1);
  MessageScript ms;
  // A product code with no product row is refused on save, even though the other fields are valid.
  f.txtKdProduk->setText(QStringLiteral("07"));  // no such product
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih produk!")});
  f.txtKdProduk->setText(QStringLiteral("01"));
  ms.clear();
  f.cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_kolektor")), QStringLiteral("01001"));
}

TEST_F(AccountEditor, TheCustomerSearchNeedsAnOfficeAndThePickedRowFillsTheBoxesInOrder) {
  session().xKantor = QStringLiteral("00");
  frmTabMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  f.show();
  MessageScript ms;
  // Without an office the customer search refuses and moves focus to the office combo.
  f.cmdCari->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih kantor!")});
  ASSERT_NE(f.focusWidget(), nullptr);
  EXPECT_EQ(f.focusWidget()->objectName(), QStringLiteral("cboKantor"));

  // With an office chosen the picker opens as this editor; its row fills the boxes, the id first.
  f.txtKdKantor->setText(QStringLiteral("01"));
  QString mode;
  pickerHandsBack(QStringLiteral("frmNasabahCari"),
                  {"", "01.1.00007", "01", "01100007", "Ahmad", "Jl. Melati", "1", "ANGGOTA", "PNS", "1A ULA"}, &mode);
  QStringList order;
  for (QLineEdit* e : {f.txtKode, f.txtNamaLengkap, f.txtAlt1, f.txtAlamat, f.txtAnggota, f.txtPns, f.txtKelas})
    QObject::connect(e, &QLineEdit::textChanged, [&order, e] { order << e->objectName(); });
  ms.clear();
  f.cmdCari->click();
  EXPECT_EQ(ms.count(), 0);
  EXPECT_EQ(mode, QStringLiteral("TabunganMaster"));
  // Only the first seven changes are compared, so the order in which the boxes are filled is
  // checked even if one of them changes again afterwards.
  EXPECT_EQ(order.mid(0, 7),
            (QStringList{"txtKode", "txtNamaLengkap", "txtAlt1", "txtAlamat", "txtAnggota", "txtPns", "txtKelas"}));
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("01.1.00007"));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Ahmad"));
  EXPECT_EQ(f.txtAlt1->text(), QStringLiteral("01100007"));
  EXPECT_EQ(f.txtAlamat->text(), QStringLiteral("Jl. Melati"));
  EXPECT_EQ(f.txtAnggota->text(), QStringLiteral("ANGGOTA"));
  EXPECT_EQ(f.txtPns->text(), QStringLiteral("PNS"));
  EXPECT_EQ(f.txtKelas->text(), QStringLiteral("1A ULA"));
}
