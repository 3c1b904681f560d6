// The main roads through the programme screens: the item editor, the re-registration desk and the
// class migration.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ProgFixture.h"
#include "core/Session.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerDialog.h"
#include "core/ui/Twips.h"
#include "programmes/BeasiswaService.h"
#include "programmes/Register.h"
#include "programmes/frmKelasMigrasi.h"
#include "programmes/frmSetupDaftarUlang.h"
#include "programmes/frmTabTransBeasiswa.h"
#include "programmes/frmTabTransBeasiswaEdit.h"
#include "programmes/frmTabTransDU.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"

using namespace ProgFixture;

namespace {

class ProgScreens : public ProgTest {
protected:
  void SetUp() override {
    ProgTest::SetUp();
    registerProgrammeScreens();
    // the account picker as far as its pick goes: Nu'man's account
    ScreenRegistry::instance().addModal(
        QStringLiteral("frmTabCari"),
        ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
    ScreenRegistry::instance().setModalRunner([](QDialog* d) {
      auto* picker = qobject_cast<PickerDialog*>(d);
      if (!picker) return;
      QStringList row(13);
      using namespace PickedAccount;
      row[NasabahID] = QStringLiteral("01.1.00002");
      row[Rekening] = kN;
      row[Alternatif] = QStringLiteral("01100002");
      row[Nama] = QStringLiteral("Nu'man Hakim\\");
      row[Alamat] = QStringLiteral("Jl. Mawar 1");
      row[Produk] = QStringLiteral("01 : TABUNGAN SANTRI");
      row[Kelas] = QStringLiteral("P-7A");
      picker->take(row);
    });
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    ProgTest::TearDown();
  }
};

}  // namespace

TEST_F(ProgScreens, ItemEditorAddsLooksTheHolderUpAndEdits) {
  frmSetupDaftarUlang f;
  f.show();
  MessageScript msgs;
  QTest::keyClicks(f.txtNama, "Seragam");
  QTest::keyClicks(f.txtNominal, "150000");
  EXPECT_EQ(f.txtNominal->text(), "150.000");
  QTest::keyClicks(f.txtRekening, "01.102.0001");
  EXPECT_EQ(f.txtRekNama->text(), "");  // eleven characters: looked up, no such account
  QTest::keyClicks(f.txtRekening, "1");
  EXPECT_EQ(f.txtRekNama->text(), "PANITIA DAFTAR ULANG");
  QTest::keyClicks(f.txtKdStatus, "1");
  EXPECT_EQ(f.cboStatus->currentText(), "1 : Aktif");
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.txtJumlah->text(), "1");
  EXPECT_EQ(f.ListView1->cell(0, 1), "01");
  EXPECT_EQ(f.ListView1->cell(0, 5), "PANITIA DAFTAR ULANG");
  EXPECT_EQ(f.txtNama->text(), "");
  EXPECT_EQ(f.txtNominal->text(), "0");
  // the Picker fills account and holder
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  EXPECT_EQ(f.txtRekening->text(), kN);
  EXPECT_EQ(f.txtRekNama->text(), "Nu'man Hakim\\");
  // a double click loads the row; a code that is no item of the list counts as not chosen
  f.ListView1->setCurrentRow(0);
  emit f.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(f.txtKode->text(), "01");
  EXPECT_EQ(f.txtRekening->text(), kR1);
  EXPECT_EQ(f.txtRekNama->text(), "PANITIA DAFTAR ULANG");
  f.txtKdStatus->setText("7");
  EXPECT_EQ(f.cboStatus->currentIndex(), -1);
  msgs.clear();
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Status belum dipilih!"});
  EXPECT_EQ(f.focusWidget(), f.cboStatus);
}

TEST_F(ProgScreens, ReRegistrationDeskPaysTheTickedItems) {
  TestDb::exec(
      QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status) VALUES "
                     "('01', 'Seragam', ?, 150000, '1'), ('02', 'Kitab', ?, 75000, '0'), "
                     "('03', 'Asrama', ?, 400000, '1')"),
      {kR1, kR2, kR1});
  frmTabTransDU f;
  f.show();
  MessageScript msgs;
  ASSERT_EQ(f.ListView1->rowCount(), 3);
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Kantor belum dipilih!");
  // a stored photograph that does not decode leaves the box empty
  TestDb::exec(
      QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES ('01.1.00002', 'bukan gambar')"));
  f.txtKdKantor->setText("01");
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_EQ(f.txtNoRekening->text(), kN);
  EXPECT_EQ(f.txtSaldo->text(), "500.000");
  EXPECT_TRUE(f.picFoto->picture().isNull());
  f.ListView1->setChecked(0, true);
  f.ListView1->setChecked(1, true);
  EXPECT_EQ(f.txtJumlahList->text(), "2");
  EXPECT_EQ(f.txtTotalBayar->text(), "225.000");
  EXPECT_EQ(f.txtSisaSaldo->text(), "275.000");
  f.ListView1->setChecked(2, true);
  EXPECT_EQ(f.txtSisaSaldo->text(), "-125.000");
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Sisa Saldo tidak boleh dibawah NOL"});
  f.ListView1->setChecked(2, false);
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Validasi Sukses"});
  EXPECT_EQ(stored(kN), 275000);
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = 'DU0110100002'")),
      4);
  expectBalancesEqualLegs();
  // cleared, the office kept, the ticks gone with the reload
  EXPECT_EQ(f.txtNoRekening->text(), "");
  EXPECT_EQ(f.txtSaldo->text(), "0");
  EXPECT_EQ(f.txtJumlahList->text(), "0");
  EXPECT_EQ(f.txtKdKantor->text(), "01");
  EXPECT_FALSE(f.ListView1->isChecked(0));
  // "Baru " keeps the ticks but not their count, so the count refuses until a tick changes
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  f.ListView1->setChecked(0, true);
  QTest::mouseClick(f.cmdBaru, Qt::LeftButton);
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_TRUE(f.ListView1->isChecked(0));
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Jumlah list tidak boleh NOL"});
}

TEST_F(ProgScreens, MigrationMovesAndRemovesOneStudentAtATime) {
  TestDb::exec(
      QStringLiteral("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (1, '2024/2025'), (2, '2025/2026')"));
  TestDb::exec(QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES ('P-7A', 1), ('P-8A', 2)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode) VALUES "
      "('01.1.00001', '01100001', 'P-7A', '2024/2025'), ('01.1.00002', '01100002', 'P-7A', '2024/2025')"));
  frmKelasMigrasi f;
  f.show();
  MessageScript msgs;
  f.cboPeriodeAwal->setCurrentText("2024/2025");
  f.cboKelasAwal->setCurrentIndex(f.cboKelasAwal->findText("P-7A"));
  emit f.cboKelasAwal->activated(f.cboKelasAwal->currentIndex());
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.txtJumlah->text(), "2");
  EXPECT_EQ(f.ListView1->cell(1, 1), "2");
  EXPECT_EQ(f.ListView1->cell(1, 4), "Nu'man Hakim\\");
  f.ListView1->setCurrentRow(1);
  emit f.ListView1->rowDoubleClicked(1);
  EXPECT_EQ(msgs.last(), "Periode tidak boleh kosong!");
  f.cboPeriodeAkhir->setCurrentText("2025/2026");
  emit f.ListView1->rowDoubleClicked(1);
  EXPECT_EQ(msgs.last(), "Pilih kelas akhir!");
  f.cboKelasAkhir->setCurrentIndex(f.cboKelasAkhir->findText("P-8A"));
  emit f.cboKelasAkhir->activated(f.cboKelasAkhir->currentIndex());
  EXPECT_EQ(f.ListView2->rowCount(), 0);
  msgs.clear();
  emit f.ListView1->rowDoubleClicked(1);
  EXPECT_TRUE(msgs.texts().isEmpty());
  ASSERT_EQ(f.ListView2->rowCount(), 1);
  EXPECT_EQ(f.ListView2->cell(0, 3), "01100002");
  EXPECT_EQ(f.txtJumlah2->text(), "1");
  // removal asks first; No keeps the row
  f.ListView2->setCurrentRow(0);
  msgs.answer(false);
  emit f.ListView2->rowDoubleClicked(0);
  EXPECT_EQ(msgs.last(), "Apakah yakin akan menghapus data ini?");
  EXPECT_EQ(f.ListView2->rowCount(), 1);
  emit f.ListView2->rowDoubleClicked(0);
  EXPECT_EQ(f.ListView2->rowCount(), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_kelas")), 2);
}

TEST_F(ProgScreens, ScholarshipWindowAddsPostsOnceAndDeletes) {
  TestDb::exec(
      QStringLiteral("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (1, '2024/2025'), (2, '2025/2026')"));
  Session& s = session();
  s.xRekSumber = kS;
  s.xRekSekolah = kK;
  s.xRekMakan = kMA;
  s.xRekCashout = kC;
  // the editor is filled and saved as a clerk would; the picker answers as in every walk here
  auto picker = [](QDialog* d) {
    QStringList row(13);
    row[PickedAccount::Rekening] = kN;
    row[PickedAccount::Nama] = QStringLiteral("Nu'man Hakim\\");
    row[PickedAccount::Kelas] = QStringLiteral("P-7A");
    qobject_cast<PickerDialog*>(d)->take(row);
  };
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    if (qobject_cast<PickerDialog*>(d)) return picker(d);
    auto* e = qobject_cast<frmTabTransBeasiswaEdit*>(d);
    if (!e) return;
    e->Form_Load();
    QTest::mouseClick(e->cmdCari, Qt::LeftButton);
    e->txtSumber->setText("1500000");
    EXPECT_EQ(e->txtCashout->text(), "1.500.000");
    e->txtSekolah->setText("1000000");
    e->txtMakan->setText("500000");
    QTest::mouseClick(e->cmdSimpan, Qt::LeftButton);
  });
  frmTabTransBeasiswa f;
  f.show();
  MessageScript msgs;
  EXPECT_EQ(f.txtRekSumber->text(), kS);
  EXPECT_EQ(f.txtRekSumberNama->text(), "DANA BEASISWA");
  EXPECT_EQ(f.txtRekCashoutNama->text(), "CASHOUT BEASISWA");
  QTest::mouseClick(f.cmdTambah, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Pilih periode!"});
  f.cboPeriode->setCurrentIndex(f.cboPeriode->findText("2025/2026"));
  msgs.clear();
  QTest::mouseClick(f.cmdTambah, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 2), kN);
  EXPECT_EQ(f.ListView1->cell(0, 6), kK);
  EXPECT_EQ(f.txtJumlah->text(), "1");
  EXPECT_EQ(f.txtTotal->text(), "1.500.000");

  // nothing ticked: the run posts nothing and warns with its count
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Apakah yakin akan validasi data ini? \r\n"
                                       "Hanya data yang terceklis saja yang akan divalidasi",
                                       "Validasi selesai: 0 data tervalidasi.\r\nTidak ada data yang terceklis."}));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'BEASISWA-%'")),
      0);
  f.ListView1->setChecked(0, true);
  // the list is read again while the window shows that it runs, before the one box of the end
  int boxesWhileReading = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &f, [&] {
    if (boxesWhileReading < 0 && f.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan")))
      boxesWhileReading = msgs.count();
  });
  watch.start(0);
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  watch.stop();
  EXPECT_EQ(boxesWhileReading, 1) << "the list was not read again before the end was told (the question only)";
  EXPECT_EQ(msgs.count(), 2) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(msgs.last(), "Validasi Sukses");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(f.ListView1->cell(0, 17), "1");
  EXPECT_FALSE(f.ListView1->isChecked(0));
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'BEASISWA-%'")),
      13);
  // ticked again: nothing posted, the skip counted in a warning
  f.ListView1->setChecked(0, true);
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Validasi selesai: 0 data tervalidasi.\r\n1 data sudah divalidasi sebelumnya dan dilewati.");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'BEASISWA-%'")),
      13);
  // a fresh add over the posted row is refused
  msgs.clear();
  QTest::mouseClick(f.cmdTambah, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{Beasiswa::kSudahDivalidasi});
  expectBalancesEqualLegs();

  // the posted row is neither deleted nor opened for editing
  f.ListView1->setCurrentRow(0);
  msgs.clear();
  QTest::mouseClick(f.cmdHapus, Qt::LeftButton);
  f.ListView1->rowDoubleClicked(0);
  EXPECT_EQ(msgs.texts(), (QStringList{Beasiswa::kTidakDapatDihapus, Beasiswa::kTidakDapatDiubah}));
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 17), "1");

  // an unposted row of another period is deleted, then the empty list's own warnings
  f.cboPeriode->setCurrentIndex(f.cboPeriode->findText("2024/2025"));
  msgs.clear();
  QTest::mouseClick(f.cmdTambah, Qt::LeftButton);
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  f.ListView1->setCurrentRow(0);
  msgs.clear();
  QTest::mouseClick(f.cmdHapus, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Apakah yakin akan menghapus data ini?", "Data telah dihapus"}));
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  EXPECT_EQ(f.txtTotal->text(), "0");
  msgs.clear();
  QTest::mouseClick(f.cmdExport, Qt::LeftButton);
  QTest::mouseClick(f.cmdHapus, Qt::LeftButton);
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Tidak ada data!", "Tidak ada data", "Tidak ada data"}));
}

// A held Enter on "Validasi" posts nothing the clerk did not confirm: the press and its repeats
// ask nothing, the question comes when the key comes up, and "No" posts nothing; a press and a
// release still press the button once, and "Yes" posts the row's chain once.
TEST_F(ProgScreens, AHeldEnterOnValidasiAsksOnItsReleaseAndPostsOnlyWhatIsConfirmed) {
  TestDb::exec(QStringLiteral("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (2, '2025/2026')"));
  Session& s = session();
  s.xRekSumber = kS;
  s.xRekSekolah = kK;
  s.xRekMakan = kMA;
  s.xRekCashout = kC;
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, beasiswa_nama, beasiswa_kelas, "
          "beasiswa_rek_sumber, beasiswa_rek_sekolah, beasiswa_rek_makan, beasiswa_rek_cashout, beasiswa_bayar_sumber, "
          "beasiswa_bayar_sekolah, beasiswa_bayar_makan, beasiswa_bayar_cashout, beasiswa_status) "
          "VALUES ('2025/2026', '%1', 'Nu''man Hakim', 'P-7A', '%2', '%3', '%4', '%5', 1500000, 1000000, 500000, 0, 0)")
          .arg(kN, kS, kK, kMA, kC));
  frmTabTransBeasiswa f;
  f.show();
  f.cboPeriode->setCurrentIndex(f.cboPeriode->findText("2025/2026"));
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  f.ListView1->setChecked(0, true);
  auto legs = [] {
    return TestDb::count(
        QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'BEASISWA-%'"));
  };
  MessageScript msgs;
  f.cmdValidasi->setFocus();
  QTest::keyPress(f.cmdValidasi, Qt::Key_Return);
  for (int i = 0; i < 20; ++i) {  // the key held: its repeats, each a release and a press
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(f.cmdValidasi, &up);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(f.cmdValidasi, &down);
  }
  EXPECT_EQ(msgs.count(), 0) << "asked while the key was still down";
  EXPECT_EQ(legs(), 0);
  msgs.answer(false);
  QTest::keyRelease(f.cmdValidasi, Qt::Key_Return);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Apakah yakin akan validasi data ini?"));
  EXPECT_EQ(legs(), 0);
  EXPECT_EQ(f.ListView1->cell(0, 17), "0");

  msgs.clear();
  f.cmdValidasi->setFocus();
  QTest::keyClick(f.cmdValidasi, Qt::Key_Return);
  EXPECT_EQ(msgs.texts().size(), 2);
  EXPECT_EQ(msgs.last(), "Validasi Sukses");
  EXPECT_EQ(legs(), 13);
  expectBalancesEqualLegs();
}

// The account reads beside the boxes say why they failed (once per look-up), and leave the boxes
// as they were.
TEST_F(ProgScreens, FailedAccountReadsSayWhy) {
  {
    frmSetupDaftarUlang f;
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    f.txtRekening->setText("01.102.00001");  // one look-up
    EXPECT_EQ(f.txtRekNama->text(), "");
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().contains("data_tabungan_master")) << msgs.last().toStdString();
  }
  {
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    frmTabTransBeasiswa f;
    int holders = 0;
    for (const QString& t : msgs.texts()) holders += t.contains("data_tabungan_master") ? 1 : 0;
    EXPECT_GE(holders, 1);
    EXPECT_LE(holders, 2) << msgs.texts().join(" | ").toStdString();  // not one box per account
  }
}

// A list or code list whose read fails says why with the server's own text, and stands empty.
TEST_F(ProgScreens, FailedListReadsSayWhy) {
  TestDb::exec(QStringLiteral("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (1, '2025/2026')"));
  TestDb::exec(QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES ('P-7A', 1)"));
  auto expectOneFailure = [](const MessageScript& msgs, const char* table) {
    ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QLatin1String(table))) << msgs.last().toStdString();
  };
  {
    SCOPED_TRACE("scholarship recipients");
    frmTabTransBeasiswa f;
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("data_trans_beasiswa"));
    f.cboPeriode->setCurrentIndex(f.cboPeriode->findText("2025/2026"));
    expectOneFailure(msgs, "data_trans_beasiswa");
    EXPECT_EQ(f.ListView1->rowCount(), 0);
    EXPECT_EQ(f.txtJumlah->text(), "0");
  }
  {
    SCOPED_TRACE("scholarship periods");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("set_periode"));
    frmTabTransBeasiswa f;
    expectOneFailure(msgs, "set_periode");
  }
  {
    SCOPED_TRACE("class migration students");
    frmKelasMigrasi f;
    MessageScript msgs;
    f.cboPeriodeAwal->setCurrentText("2025/2026");
    f.cboKelasAwal->setCurrentIndex(f.cboKelasAwal->findText("P-7A"));
    HiddenTable hidden(QStringLiteral("data_kelas"));
    emit f.cboKelasAwal->activated(f.cboKelasAwal->currentIndex());
    expectOneFailure(msgs, "data_kelas");
    EXPECT_EQ(f.txtJumlah->text(), "0");
  }
  {
    SCOPED_TRACE("class migration classes");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("set_kelas"));
    frmKelasMigrasi f;
    expectOneFailure(msgs, "set_kelas");
  }
  {
    SCOPED_TRACE("re-registration items");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("set_daftar_ulang"));
    frmSetupDaftarUlang f;
    expectOneFailure(msgs, "set_daftar_ulang");
    EXPECT_EQ(f.txtJumlah->text(), "0");
  }
  {
    SCOPED_TRACE("re-registration desk");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("set_daftar_ulang"));
    frmTabTransDU f;
    expectOneFailure(msgs, "set_daftar_ulang");
    EXPECT_EQ(f.ListView1->rowCount(), 0);
  }
}

// Every programme window closes with Esc, wherever the focus is, the scholarship editor too
// (without saving, as "Keluar" does).
TEST_F(ProgScreens, EscClosesTheWindows) {
  MessageScript msgs;
  struct Case {
    const char* what;
    std::function<QDialog*()> make;
  } cases[] = {
      {"frmSetupDaftarUlang", [] { return new frmSetupDaftarUlang; }},
      {"frmTabTransDU", [] { return new frmTabTransDU; }},
      {"frmTabTransBeasiswa", [] { return new frmTabTransBeasiswa; }},
      {"frmKelasMigrasi", [] { return new frmKelasMigrasi; }},
      {"frmTabTransBeasiswaEdit", [] { return new frmTabTransBeasiswaEdit; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QDialog> d(c.make());
    d->show();
    QWidget* focus = d->focusWidget() ? d->focusWidget() : d.get();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// The scholarship window shows every column of its list whole, and the holders' names beside the
// four accounts.
TEST_F(ProgScreens, ScholarshipWindowHasRoomForItsColumns) {
  frmTabTransBeasiswa f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  int shown = 0;
  for (int c = 0; c < f.ListView1->columns().size(); ++c) {
    const int design = f.ListView1->columns()[c].widthTwips;
    if (design <= 1) continue;
    SCOPED_TRACE(f.ListView1->columns()[c].header.toStdString());
    EXPECT_GE(f.ListView1->columnWidth(c), Twips::px(design));
    shown += f.ListView1->columnWidth(c);
  }
  EXPECT_LE(shown, f.ListView1->viewport()->width());
  const QString name = QStringLiteral("YAYASAN PONDOK PESANTREN DANA BEASISWA");  // a long holder's name
  for (QLineEdit* box : {f.txtRekSumberNama, f.txtRekSekolahNama, f.txtRekMakanNama, f.txtRekCashoutNama}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(name));
  }
}

// The re-registration desk gives its checklist the room the window has: a dozen items show at
// once, the window fits a 1366x768 screen, and a taller window gives the list the extra room.
TEST_F(ProgScreens, ReRegistrationListShowsADozenItems) {
  TestDb::exec(QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status) "
                              "VALUES ('01', 'Seragam', ?, 150000, '1')"),
               {kR1});
  frmTabTransDU f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  const int rowHeight = f.ListView1->visualRect(f.ListView1->model()->index(0, 1)).height();
  ASSERT_GT(rowHeight, 0);
  EXPECT_GE(f.ListView1->viewport()->height() / rowHeight, 12);
  EXPECT_LE(f.frameGeometry().height(), 728);
  EXPECT_LE(f.frameGeometry().width(), 1366);
  const int listHeight = f.ListView1->height();
  f.resize(f.width(), f.height() + 100);
  QApplication::processEvents();
  EXPECT_EQ(f.ListView1->height(), listHeight + 100);
}

// The class migration by keyboard: Enter on a student moves him as a double-click does and the
// focus stays on the list for the next one; a refusal puts the focus where it is mended; Enter on
// the new list removes, after the question.
TEST_F(ProgScreens, MigrationRunsByKeyboard) {
  TestDb::exec(
      QStringLiteral("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (1, '2024/2025'), (2, '2025/2026')"));
  TestDb::exec(QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES ('P-7A', 1), ('P-8A', 2)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode) VALUES "
      "('01.1.00001', '01100001', 'P-7A', '2024/2025'), ('01.1.00002', '01100002', 'P-7A', '2024/2025')"));
  frmKelasMigrasi f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.activateWindow();
  MessageScript msgs;
  // a combo chosen by arrow keys, as a clerk would
  auto pick = [](QComboBox* cbo, const QString& text) {
    cbo->setFocus();
    for (int i = 0; i < 5 && cbo->currentText() != text; ++i) QTest::keyClick(cbo, Qt::Key_Down);
    ASSERT_EQ(cbo->currentText(), text);
  };
  pick(f.cboPeriodeAwal, "2024/2025");
  pick(f.cboKelasAwal, "P-7A");  // the old list loads
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  f.ListView1->setFocus();
  f.ListView1->setCurrentRow(0);
  QTest::keyClick(f.ListView1, Qt::Key_Return);
  EXPECT_EQ(msgs.texts(), QStringList{"Periode tidak boleh kosong!"});
  EXPECT_EQ(QApplication::focusWidget(), f.cboPeriodeAkhir);
  pick(f.cboPeriodeAkhir, "2025/2026");
  f.ListView1->setFocus();
  QTest::keyClick(f.ListView1, Qt::Key_Return);
  EXPECT_EQ(msgs.last(), "Pilih kelas akhir!");
  EXPECT_EQ(QApplication::focusWidget(), f.cboKelasAkhir);
  pick(f.cboKelasAkhir, "P-8A");  // the new list loads, empty
  EXPECT_EQ(f.ListView2->rowCount(), 0);
  msgs.clear();
  QTest::keyClick(f.cboKelasAkhir, Qt::Key_Tab);  // from the new class straight to the old list
  ASSERT_EQ(QApplication::focusWidget(), f.ListView1);
  QTest::keyClick(f.ListView1, Qt::Key_Return);
  QTest::keyClick(f.ListView1, Qt::Key_Down);
  QTest::keyClick(f.ListView1, Qt::Key_Enter);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(QApplication::focusWidget(), f.ListView1);
  EXPECT_EQ(f.ListView2->rowCount(), 2);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_kelas WHERE kelas_periode = '2025/2026' "
                                         "AND kelas_nama = 'P-8A'")),
            2);
  // the new list by keyboard: Enter asks, and Yes removes
  f.ListView2->setFocus();
  f.ListView2->setCurrentRow(0);
  QTest::keyClick(f.ListView2, Qt::Key_Return);
  EXPECT_EQ(msgs.last(), "Apakah yakin akan menghapus data ini?");
  EXPECT_EQ(f.ListView2->rowCount(), 1);
  EXPECT_TRUE(f.isVisible());  // Enter moved or removed a student; it never closed the window
}
