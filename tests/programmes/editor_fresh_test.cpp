// The programmes' editors opened from a list row: the scholarship recipient's editor and the
// re-registration items' editor show the row as it is now, not the list's copy of it, and a save
// over what another clerk saved since the editor read the row is refused and writes nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ProgFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "programmes/BeasiswaService.h"
#include "programmes/DaftarUlangService.h"
#include "programmes/frmSetupDaftarUlang.h"
#include "programmes/frmTabTransBeasiswaEdit.h"
#include "support/MessageScript.h"

using namespace ProgFixture;

namespace {

const QString kPeriode = QStringLiteral("2025/2026");

class ProgEditors : public ProgTest {
protected:
  void SetUp() override {
    ProgTest::SetUp();
    Session& s = session();
    s.xRekSumber = kS;
    s.xRekSekolah = kK;
    s.xRekMakan = kMA;
    s.xRekCashout = kC;
    const Beasiswa::Input in{
        QString(),   kPeriode,  kA,         QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A"), "1.500.000",
        "1.000.000", "500.000", "1.500.000"};
    ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), in, Beasiswa::accountsOfSession(), "admin").ok());
    id_ = TestDb::scalar("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa").toString();
    // the scholarship window's row of the recipient, as its list read it
    listed_ = Beasiswa::rowCells(**Beasiswa::find(KoneksiUtama(), id_));
    DaftarUlang::ItemInput item{QString(), QStringLiteral("Seragam"), kR1, "150.000", "1"};
    ASSERT_TRUE(DaftarUlang::save(KoneksiUtama(), item, "admin").ok());
  }
  QString recipient() const {
    return TestDb::scalar(
               "SELECT CONCAT_WS('|', beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, "
               "beasiswa_bayar_cashout) FROM data_trans_beasiswa WHERE beasiswa_id = ?",
               {id_})
        .toString();
  }
  static QString item() {
    return TestDb::scalar("SELECT CONCAT_WS('|', du_nama, du_nominal) FROM set_daftar_ulang WHERE du_kode = '01'")
        .toString();
  }
  void openRecipient(frmTabTransBeasiswaEdit& e) const {
    e.view = "edit";
    e.arg = BeasiswaEditArg{kPeriode, listed_, {}};
    e.Form_Load();
  }
  QString id_;
  QStringList listed_;
};

// Another clerk moves part of the school share to the meal share after the window listed the
// recipient: the editor opened from the listed row shows the shares as they are now, and saving it
// keeps them.
TEST_F(ProgEditors, TheRecipientsEditorShowsTheRowAsItIsNow) {
  TestDb::exec(
      "UPDATE data_trans_beasiswa SET beasiswa_bayar_sekolah = 800000, beasiswa_bayar_makan = 700000 "
      "WHERE beasiswa_id = ?",
      {id_});
  MessageScript msgs;
  frmTabTransBeasiswaEdit e;
  openRecipient(e);
  EXPECT_EQ(e.txtSekolah->text(), "800.000");
  EXPECT_EQ(e.txtMakan->text(), "700.000");
  QTest::mouseClick(e.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(recipient(), "1500000.00|800000.00|700000.00|1500000.00");
}

// The editor is open when another clerk changes the row: its save is refused and writes nothing;
// opened again, it shows the change and saves.
TEST_F(ProgEditors, ASaveOverAnotherClerksChangeOfTheRecipientIsRefused) {
  MessageScript msgs;
  frmTabTransBeasiswaEdit e;
  openRecipient(e);
  TestDb::exec(
      "UPDATE data_trans_beasiswa SET beasiswa_bayar_sekolah = 800000, beasiswa_bayar_makan = 700000 "
      "WHERE beasiswa_id = ?",
      {id_});
  e.txtNamaLengkap->setText("Ahmad F.");
  QTest::mouseClick(e.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{Beasiswa::kDiubah});
  EXPECT_NE(e.result(), QDialog::Accepted);
  EXPECT_EQ(recipient(), "1500000.00|800000.00|700000.00|1500000.00");
  EXPECT_EQ(TestDb::scalar("SELECT beasiswa_nama FROM data_trans_beasiswa WHERE beasiswa_id = ?", {id_}).toString(),
            "Ahmad Fauzi");
  msgs.clear();
  frmTabTransBeasiswaEdit again;
  openRecipient(again);
  again.txtNamaLengkap->setText("Ahmad F.");
  QTest::mouseClick(again.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(recipient(), "1500000.00|800000.00|700000.00|1500000.00");
}

// The items' editor: a row taken from its list shows the item as it is now; a save over a change
// made after the item was taken is refused and writes nothing.
TEST_F(ProgEditors, TheItemsEditorTakesTheItemAsItIsNowAndRefusesASaveOverAChange) {
  MessageScript msgs;
  frmSetupDaftarUlang f;
  f.show();
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  TestDb::exec("UPDATE set_daftar_ulang SET du_nominal = 175000 WHERE du_kode = '01'");
  f.ListView1->setCurrentRow(0);
  emit f.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(f.txtNominal->text(), "175.000");
  TestDb::exec("UPDATE set_daftar_ulang SET du_nama = 'Seragam Putih' WHERE du_kode = '01'");
  f.txtNominal->setText("200000");
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{DaftarUlang::kDiubah});
  EXPECT_EQ(item(), "Seragam Putih|175000.00");
  msgs.clear();
  emit f.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(f.txtNama->text(), "Seragam Putih");
  f.txtNominal->setText("200000");
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(item(), "Seragam Putih|200000.00");
}

}  // namespace
