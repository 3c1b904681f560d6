// The teller form, the counter top-up and the transaction browser walked through their controls.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TransFixture.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "transactions/Register.h"
#include "transactions/frmTabMutasi.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransBrowse.h"
#include "transactions/frmTabTransTopup.h"

using namespace TransFixture;

namespace {

// The account picker as far as its pick goes: it hands back a canned row, one per mode.
void fakeAccountPicker() {
  ScreenRegistry::instance().addModal(QStringLiteral("frmTabCari"),
                                      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs& a) -> QDialog* {
                                        auto* d = new PickerDialog(p);
                                        // The picker takes the mode from the screen's arguments as
                                        // its object name, so the runner below can tell a
                                        // withdrawal pick from every other pick.
                                        d->setObjectName(a.view);  // the mode, for the runner below
                                        return d;
                                      }));
  // The runner stands in for running each modal. A dialog that is not a picker is left alone and
  // gives back no row; a picker is handed one row and takes it.
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    if (!picker) return;
    // Thirteen empty strings, filled by PickedAccount's column indexes; a column not set below
    // stays empty.
    QStringList row(13);
    using namespace PickedAccount;
    // The "TarikTabungan" mode gets kB with only its number and holder; any other mode gets kA
    // with the holder id, the alternative number, address, product and class. The browser's Mutasi
    // step below expects this name back whole.
    if (d->objectName() == "TarikTabungan") {
      row[Rekening] = kB;
      row[Nama] = "Budi O'Neil";
    } else {
      row[NasabahID] = kCifA;
      row[Rekening] = kA;
      row[Alternatif] = "0110100001";
      row[Nama] = "Ahmad Fauzi";
      row[Alamat] = "Jl. Mawar 1";
      row[Produk] = "01 : TABUNGAN SANTRI";
      row[Kelas] = "P-7A";
    }
    picker->take(row);
  });
}

// Each test starts at 09:00 on 10 May 2024, with the working date and user set and kA holding one
// leg of 100,000. Reports are accepted without output. TearDown drops the runner so no later test
// meets this picker.
class TransScreens : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    registerTransactionScreens();
    fakeAccountPicker();
    Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    session().xTanggalKerja = QStringLiteral("10-05-2024");
    session().xUserAlias = QStringLiteral("kasir");
    // A credit of 100,000 with status 1; it is the opening balance the teller shows as "100.000".
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    Report::setHandler([](const ReportDocument&, ReportOutput) { return true; });
  }
  void TearDown() override {
    Report::clearHandler();
    ScreenRegistry::instance().setModalRunner(nullptr);
    TransTest::TearDown();
  }
};

// Code 14 locks the deposit and opens the withdrawal and the counter-account search. Choosing
// Kantin fills the counter-account and the description. 100,000 less 40,000 leaves 60,000 on kA,
// and Kantin receives 40,000.
TEST_F(TransScreens, TellerTransferToASelfServiceProduct) {
  frmTabTrans f;
  f.txtKdKantor->setText("01");
  EXPECT_EQ(f.cboKantor->currentText(), "01 : CABANG SATU");
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_EQ(f.txtNoRekening->text(), kA);
  EXPECT_EQ(f.txtSaldoAwal->text(), "100.000");
  QTest::keyClicks(f.txtKdJenis, "14");
  EXPECT_EQ(f.cboJenis->currentText(), "14 : Pindah Buku");
  EXPECT_TRUE(f.txtJumlahSetor->isReadOnly());
  EXPECT_FALSE(f.txtJumlahTarik->isReadOnly());
  EXPECT_TRUE(f.cmdCariOb->isEnabled());
  f.cboKhusus->setCurrentIndex(f.cboKhusus->findText("01 : Kantin"));
  EXPECT_EQ(f.txtOBRekening->text(), kKantin);
  EXPECT_EQ(f.txtOBNama->text(), "Kantin Pondok");
  EXPECT_EQ(f.txtKeterangan->text(), "Kantin 01.101.00001 a.n Ahmad Fauzi");
  QTest::keyClicks(f.txtJumlahTarik, "40000");
  // Typed amounts come back with dots between thousands.
  EXPECT_EQ(f.txtJumlahTarik->text(), "40.000");
  EXPECT_EQ(f.txtSaldoAkhir->text(), "60.000");

  MessageScript msgs;
  msgs.answer(false);  // no slip
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Validasi Sukses", "Apakah akan mencetak validasi?"}));
  EXPECT_EQ(stored(kA), 60000);
  EXPECT_EQ(stored(kKantin), 40000);
  // The description chosen with the product is stored on the posted leg as it was shown.
  EXPECT_EQ(
      TestDb::scalar("SELECT trans_uraian FROM data_tabungan_trans WHERE trans_id = '0114202405100002'").toString(),
      "Kantin 01.101.00001 a.n Ahmad Fauzi");
  // cleared for the next one, the office and the date kept
  EXPECT_EQ(f.txtNoRekening->text(), "");
  EXPECT_EQ(f.txtKdJenis->text(), "");
  // After a posting the opening balance is cleared to "0", unlike the "" of a balance that could
  // not be read.
  EXPECT_EQ(f.txtSaldoAwal->text(), "0");
  EXPECT_EQ(f.txtKdKantor->text(), "01");
  EXPECT_EQ(f.txtTanggalTrans->text(), "10-05-2024");
}

// Each check must fail in turn before the next is reached, so the order of the steps matters:
// office, amount, balance, date, then the server.
TEST_F(TransScreens, TellerChecksFocusDateQuestionAndFailureKeepInputs) {
  frmTabTrans f;
  f.show();
  MessageScript msgs;
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Kantor belum dipilih!");
  EXPECT_EQ(f.focusWidget(), f.cboKantor);

  f.txtKdKantor->setText("01");
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  QTest::keyClicks(f.txtKdJenis, "01");
  QTest::keyClicks(f.txtJumlahSetor, "5000");
  // switching to a withdrawal resets the deposit and brings the closing balance back
  f.txtKdJenis->setText("02");
  EXPECT_EQ(f.txtJumlahSetor->text(), "0");
  EXPECT_EQ(f.txtSaldoAkhir->text(), "100.000");
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Jumlah tarik tidak boleh NOL");
  EXPECT_EQ(f.focusWidget(), f.txtJumlahTarik);

  // 100,001 would leave -1 and is refused; 100,000 leaves exactly 0, which the last step posts.
  QTest::keyClicks(f.txtJumlahTarik, "100001");
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Saldo akhir kurang dari nol");
  f.txtJumlahTarik->setText("100000");

  // a back-dated working date asks first; No posts nothing and keeps the inputs
  f.txtTanggalTrans->setText("09-05-2024");
  msgs.clear();
  msgs.answer(false);
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Tanggal transaksi bukan tanggal sekarang, yakin akan melanjutkan?"});
  EXPECT_EQ(legCount(), 1);
  EXPECT_EQ(f.txtJumlahTarik->text(), "100.000");

  // the server refusing the insert: the error, nothing posted, the inputs kept
  f.txtTanggalTrans->setText("10-05-2024");
  // The trigger makes every insert fail. It is dropped first in case it is left over, and dropped
  // right after the click so the final posting goes through.
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_gagal");
  TestDb::exec(
      "CREATE TRIGGER t_uji_gagal BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'server menolak'");
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_gagal");
  // Only the error is shown: no success message and no slip question.
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:\n"));
  EXPECT_EQ(legCount(), 1);
  EXPECT_EQ(f.txtNoRekening->text(), kA);
  EXPECT_EQ(f.txtJumlahTarik->text(), "100.000");
  // and once the server takes it: a withdrawal to exactly 0 is posted
  msgs.clear();
  msgs.answer(false);
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts().value(0), "Validasi Sukses");
  EXPECT_EQ(stored(kA), 0);
}

// The top-up list starts empty; the clerk's day has no top-ups yet.
TEST_F(TransScreens, TopupPostsAndListsTheClerksDay) {
  frmTabTransTopup f;
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  f.cboKantor->setCurrentIndex(f.cboKantor->findText("01 : CABANG SATU"));
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  f.cboJenis->setCurrentIndex(0);
  EXPECT_EQ(f.txtKdJenis->text(), "01");
  EXPECT_EQ(f.txtKeterangan->text(), "Topup saldo dari 01.101.00001 an. Ahmad Fauzi");
  QTest::keyClicks(f.txtJumlahSetor, "25000");
  MessageScript msgs;
  // Yes prints the slip, which the fixture's report handler accepts.
  msgs.answer(true);  // print the slip
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Validasi Sukses", "Apakah akan mencetak validasi?"}));
  EXPECT_EQ(stored(kA), 125000);
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 1), "010120240510001");
  EXPECT_EQ(f.ListView1->cell(0, 9), "Simpan");
  // The new row has status "Simpan", and such rows are left out of the total.
  EXPECT_EQ(f.txtJumlahMasuk->text(), "0");  // saved rows are not summed
  // a second posting without the code again is refused
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Jenis transaksi belum dipilih!");
}

// Only validated rows count in the totals: B1 gives 1,500,000 in and B3 gives 100,000 out. B2 is
// not validated, and B4 (status 9) shows as "Delete" in red.
TEST_F(TransScreens, BrowserValidatesCancelsMarksAndTotals) {
  addLeg("B1", kA, QDate(2024, 5, 10), 1500000, 0, 1, "01", "2024-05-10 08:00:00");
  addLeg("B2", kA, QDate(2024, 5, 10), 250000, 0, 0, "01", "2024-05-10 08:01:00");
  addLeg("B3", kB, QDate(2024, 5, 10), 0, 100000, 1, "02", "2024-05-10 08:02:00");
  addLeg("B4", kB, QDate(2024, 5, 10), 50000, 0, 9, "01", "2024-05-10 08:03:00");
  frmTabTransBrowse b;
  // Before any preview the label keeps its design text, and the empty list refuses validation.
  EXPECT_EQ(b.lblJumlahData->text(), "JumlahData");
  EXPECT_EQ(b.dtAwal->date(), QDate(2024, 5, 10));
  MessageScript msgs;
  QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Tidak ada data!");
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  ASSERT_EQ(b.ListView1->rowCount(), 4);
  EXPECT_EQ(b.lblJumlahData->text(), "Jumlah : 4");
  EXPECT_EQ(b.txtJumlahMasuk->text(), "1.500.000");
  EXPECT_EQ(b.txtJumlahKeluar->text(), "100.000");
  EXPECT_EQ(b.ListView1->cell(3, 9), "Delete");
  EXPECT_EQ(b.ListView1->model()->data(b.ListView1->model()->index(3, 1), Qt::ForegroundRole).value<QColor>(),
            QColor(255, 0, 0));
  EXPECT_EQ(b.ListView1->cell(0, 14), "Ahmad Fauzi");
  EXPECT_EQ(b.ListView1->cell(0, 13), "P-7A");

  struct Step {
    int row;
    QPushButton* button;
    bool yes;
    QStringList texts;
    QString masuk;
  };
  // Row 0 (B1) is already validated and refused again. B2, not yet validated, cannot be cancelled.
  // No leaves B2 as it is; Yes adds its 250,000, giving 1,750,000. Cancelling B1 takes 1,500,000
  // off, leaving 250,000. The deleted B4 cannot be printed.
  const Step steps[] = {
      {0, b.cmdValidasi, true, {"Data tidak dapat divalidasi!"}, "1.500.000"},
      {1, b.cmdBatal, true, {"Data tidak dapat divalidasi!"}, "1.500.000"},
      {1, b.cmdValidasi, false, {"Apakah yakin akan memvalidasi data ini?"}, "1.500.000"},
      {1, b.cmdValidasi, true, {"Apakah yakin akan memvalidasi data ini?", "Data telah divalidasi"}, "1.750.000"},
      {0, b.cmdBatal, true, {"Apakah yakin akan membatalkan data ini?", "Data telah dihapus"}, "250.000"},
      {3, b.cmdCetak, true, {"Data ini tidak dapat di cetak validasi!"}, "250.000"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.texts.join(" | ").toStdString());
    b.ListView1->setCurrentRow(s.row);
    msgs.clear();
    msgs.answer(s.yes);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), s.texts);
    EXPECT_EQ(b.txtJumlahMasuk->text(), s.masuk);
  }
  // The opening 100,000 plus B2's 250,000; cancelling B1 removed its 1,500,000.
  EXPECT_EQ(stored(kA), 350000);  // B1 cancelled: 100.000 + 250.000

  // validated by another clerk after this list was loaded: refused, and the list shows it
  addLeg("B5", kA, QDate(2024, 5, 10), 1000, 0, 0, "01", "2024-05-10 08:04:00");
  // The list is loaded while B5 is unvalidated, then B5 is validated behind the list's back. Row 4
  // is B5, the latest by time.
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'B5'");
  b.ListView1->setCurrentRow(4);
  msgs.clear();
  msgs.answer(true);
  QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts().last(), "Data tidak dapat divalidasi!");
  EXPECT_EQ(b.ListView1->cell(4, 9), "Validasi");

  // "Mutasi" hands the row's account and name to the statement
  QString shown;
  // The runner replaces showing the statement, so it calls Form_Load itself before reading what
  // the browser handed over.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* m = qobject_cast<frmTabMutasi*>(d);
    ASSERT_NE(m, nullptr);
    m->Form_Load();
    shown = m->txtNoRekening->text() + " " + m->txtNamaLengkap->text();
  });
  // Row 2 is B3, on kB.
  b.ListView1->setCurrentRow(2);
  QTest::mouseClick(b.cmdMutasi, Qt::LeftButton);
  EXPECT_EQ(shown, kB + " Budi O'Neil");
}

// A list or a box whose read fails says so with the server's text, and shows nothing it did not
// read.
TEST_F(TransScreens, FailedReadsShowTheServersText) {
  // A read is reported when the first message carries the database prefix and names the table that
  // failed.
  auto reported = [](const MessageScript& msgs, const char* table = "data_tabungan_trans") {
    return !msgs.all().isEmpty() && msgs.all().first().text.startsWith("Terjadi kesalahan database:\n") &&
           msgs.all().first().text.contains(QLatin1String(table));
  };
  {
    SCOPED_TRACE("transaction browser");
    frmTabTransBrowse b;
    // The browser is built before the table is hidden; only its preview fails. The table stays
    // hidden for as long as the HiddenTable lives.
    HiddenTable hidden("data_tabungan_trans");
    MessageScript msgs;
    QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(b.ListView1->rowCount(), 0);
    EXPECT_EQ(b.lblJumlahData->text(), "Jumlah : 0");
    EXPECT_EQ(b.txtJumlahMasuk->text(), "0");
  }
  {
    SCOPED_TRACE("top-up day list and balance");
    HiddenTable hidden("data_tabungan_trans");
    MessageScript msgs;
    // The top-up is built after hiding, because building it already loads the clerk's day list and
    // fails there.
    frmTabTransTopup t;
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(t.ListView1->rowCount(), 0);
    EXPECT_EQ(t.txtJumlahMasuk->text(), "0");
    msgs.clear();
    t.txtKdKantor->setText("01");
    QTest::mouseClick(t.cmdCari, Qt::LeftButton);
    EXPECT_EQ(t.txtNoRekening->text(), kA);
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(t.txtSaldoAwal->text(), "");  // a balance not read is not shown
  }
  {
    SCOPED_TRACE("statement");
    frmTabMutasi m;
    m.RekeningNo = kA;
    m.Form_Load();
    // The statement loads while the table is readable; only DataTrans fails. It shows "0"
    // balances, where the teller shows "".
    HiddenTable hidden("data_tabungan_trans");
    MessageScript msgs;
    m.DataTrans();
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(m.ListView1->rowCount(), 0);
    EXPECT_EQ(m.txtSaldoAwal->text(), "0");
    EXPECT_EQ(m.txtSaldoAkhir->text(), "0");
  }
  {
    SCOPED_TRACE("teller's balances");
    frmTabTrans f;
    f.txtKdKantor->setText("01");
    HiddenTable hidden("data_tabungan_trans");
    MessageScript msgs;
    QTest::mouseClick(f.cmdCari, Qt::LeftButton);
    EXPECT_EQ(f.txtNoRekening->text(), kA);
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(f.txtSaldoAwal->text(), "");  // a balance not read is not shown
    msgs.clear();
    // Setting the counter-account reads its holder, which succeeds, and its balance, which fails,
    // so the error is said once.
    f.txtOBRekening->setText(kB);
    EXPECT_EQ(msgs.count(), 1);  // the holder is read, the balance fails: said once
    EXPECT_TRUE(reported(msgs)) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(f.txtOBNama->text(), "Budi O'Neil");
  }
  {
    SCOPED_TRACE("self-service product's account");
    frmTabTrans f;
    f.txtKdKantor->setText("01");
    QTest::mouseClick(f.cmdCari, Qt::LeftButton);
    QTest::keyClicks(f.txtKdJenis, "14");
    // The product table is hidden only after code 14, so choosing Kantin fails and leaves the
    // counter-account empty.
    HiddenTable hidden("data_mandiri_produk");
    MessageScript msgs;
    f.cboKhusus->setCurrentIndex(f.cboKhusus->findText("01 : Kantin"));
    EXPECT_TRUE(reported(msgs, "data_mandiri_produk")) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(f.txtOBRekening->text(), "");
  }
}

}  // namespace
