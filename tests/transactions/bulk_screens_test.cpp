// The main roads through the bulk screens: the profit-share run (compute, save, post), the
// migration list and its correction, the daily list.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "transactions/RegisterBulk.h"
#include "transactions/frmMigrasiTabungan.h"
#include "transactions/frmMigrasiTabunganEdit.h"
#include "transactions/frmProsesTabBunga.h"
#include "transactions/frmTabTransHarian.h"
#include "transactions/frmTabTransKolektif.h"

namespace {

class BulkScreens : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Clock::setNow(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    Bulk::product(QStringLiteral("01"), 12);
    Bulk::customer(QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"));
    Bulk::customer(QStringLiteral("01.1.00002"), QStringLiteral("Budi"));
    Bulk::account({QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("3"), 12, QStringLiteral("1000")});
    Bulk::account({QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("3"), 12, QStringLiteral("1000")});
    Bulk::leg(QStringLiteral("M1"), QStringLiteral("01.101.00001"), QDate(2024, 1, 1), QStringLiteral("00"), 3650000,
              0);
    Bulk::leg(QStringLiteral("M2"), QStringLiteral("01.101.00002"), QDate(2024, 1, 1), QStringLiteral("00"), 730000, 0);
    Bulk::recompute(QStringLiteral("01.101.00001"));
    Bulk::recompute(QStringLiteral("01.101.00002"));
    // The migration screen's list shows M1 and M2, which are dated 2024-01-01, the same as this
    // migration date.
    session().xTanggalMigrasi = QStringLiteral("2024-01-01");
    registerBulkTransactionScreens();
  }
  void TearDown() override {
    // The correction test installs a runner lambda that captures test locals by reference;
    // clearing it here keeps the lambda from outliving them.
    ScreenRegistry::instance().setModalRunner(nullptr);
    DbTest::TearDown();
  }
};

TEST_F(BulkScreens, InterestRunComputeSaveAndPost) {
  MessageScript msgs;
  frmProsesTabBunga f;
  // Both defaults come from the fixed clock, 2024-02-01.
  EXPECT_EQ(f.dtBuku->date(), QDate(2024, 2, 1));
  EXPECT_EQ(f.txtTahun->text(), QStringLiteral("2024"));
  f.cmdHitung->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih periode!"));
  f.cboPeriode->setCurrentIndex(1);  // "01 : Januari"
  f.txtKdProduk->setText(QStringLiteral("01"));
  f.cmdHitung->click();
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("2"));
  // 3,650,000 x 12 % x 31 / 365 = 37,200; 730,000 -> 7,440
  EXPECT_EQ(f.txtBunga->text(), QStringLiteral("44.640"));
  EXPECT_EQ(f.txtAdmRekening->text(), QStringLiteral("2.000"));
  // 4,380,000 in balances + 44,640 interest − 2,000 fee = 4,422,640.
  EXPECT_EQ(f.txtSaldoAkhir->text(), QStringLiteral("4.422.640"));
  f.cmdSimpan->click();  // the list was computed for every office
  EXPECT_EQ(msgs.last(), QStringLiteral("Kantor belum dipilih!"));
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.cmdSimpan->click();
  // The office was set after the list was computed, so saving is refused until Hitung runs again
  // with the office in place.
  EXPECT_EQ(msgs.last(), QStringLiteral("Data belum dihitung ulang!"));
  f.cmdHitung->click();
  msgs.clear();
  f.cmdSimpan->click();
  // Exactly two messages: the confirmation question, whose title is empty but not null, then the
  // completion text.
  ASSERT_EQ(msgs.count(), 2);
  EXPECT_EQ(msgs.all()[0].text, QStringLiteral("Yakin akan simpan data ini?"));
  EXPECT_EQ(msgs.all()[0].title, QString(""));
  EXPECT_FALSE(msgs.all()[0].title.isNull());
  EXPECT_EQ(msgs.last(), QStringLiteral("Proses simpan selesai"));
  EXPECT_EQ(f.ListView1->cell(0, 17), QStringLiteral("SIMPAN"));
  EXPECT_FALSE(f.pb1->isVisible());
  // The scripted No covers only the next question, because the press after it does post.
  msgs.answer(false);
  f.cmdValidasi->click();  // No: nothing
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 0);
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Data telah selesai di validasi"));
  // Four legs: interest and fee for each of the two accounts.
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 4);
  EXPECT_EQ(f.ListView1->cell(0, 17), QStringLiteral("POSTING"));
  // A third press adds no legs.
  f.cmdValidasi->click();
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 4);
}

// A save or a posting that passes over rows (posted before, not saved) ends with a warning that
// counts them; one that did every row keeps the plain text (above).
TEST_F(BulkScreens, InterestRunThatPassesRowsOverSaysWhy) {
  MessageScript msgs;
  frmProsesTabBunga f;
  f.cboPeriode->setCurrentIndex(1);  // "01 : Januari"
  f.txtKdProduk->setText(QStringLiteral("01"));
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.cmdHitung->click();
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  f.cmdSimpan->click();
  f.cmdValidasi->click();
  ASSERT_EQ(msgs.last(), QStringLiteral("Data telah selesai di validasi"));
  ASSERT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 4);
  // The cases run in order on one form and rely on the posting above and on each other; through
  // all of them the profit-share legs stay at the four already posted.
  struct Case {
    const char* what;
    std::function<void()> press;
    QString text;
  } cases[] = {
      {"posted again", [&] { f.cmdValidasi->click(); },
       QStringLiteral("Validasi selesai: 0 dari 2 rekening terposting.\n2 rekening sudah terposting sebelumnya.")},
      {"saved again after posting", [&] { f.cmdSimpan->click(); },
       QStringLiteral("Proses simpan selesai: 0 dari 2 rekening tersimpan.\n2 rekening sudah terposting dan tidak "
                      "diubah.")},
      {"another month posted unsaved",
       [&] {
         // February is computed but never saved, so the posting passes over both rows.
         f.cboPeriode->setCurrentIndex(2);  // "02 : Februari"
         f.cmdHitung->click();
         f.cmdValidasi->click();
       },
       QStringLiteral("Validasi selesai: 0 dari 2 rekening terposting.\n2 rekening belum disimpan: tekan Simpan lebih "
                      "dahulu.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.clear();
    c.press();
    EXPECT_EQ(msgs.last(), c.text);
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode IN ('03', '04', '05', '06')")), 4);
  }
}

TEST_F(BulkScreens, MigrationListAndCorrection) {
  MessageScript msgs;
  frmMigrasiTabungan f;
  f.txtKdProduk->setText(QStringLiteral("01"));
  // Called directly instead of waiting for the timer.
  f.DataTabungan();  // what the pause after typing runs
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.txtTotal->text(), QStringLiteral("4.380.000"));
  EXPECT_EQ(f.cboProduk->currentText(), QStringLiteral("01 : Produk 01"));
  // The row order is not assumed; the code finds the row of 01.101.00002.
  int row = f.ListView1->cell(0, 1) == QLatin1String("01.101.00002") ? 0 : 1;
  f.ListView1->setCurrentRow(row);
  // The runner stands in for the dialog's modal run, so the dialog is driven synchronously inside
  // Koreksi below.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* e = qobject_cast<frmMigrasiTabunganEdit*>(d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtNorek->text(), QStringLiteral("01.101.00002"));
    EXPECT_EQ(e->txtTransID->text(), QStringLiteral("M2"));
    EXPECT_EQ(e->txtSaldo->text(), QStringLiteral("730.000"));
    e->txtSaldo->setText(QStringLiteral("x"));
    e->cmdSimpan->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Saldo tidak valid!"));
    e->txtSaldo->setText(QStringLiteral("800000"));
    // The typed amount is reformatted with thousands separators as it is set.
    EXPECT_EQ(e->txtSaldo->text(), QStringLiteral("800.000"));
    e->cmdSimpan->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Simpan Sukses"));
  });
  f.Koreksi();
  // the replacement is saved, not validated: the account leaves the list until it is validated
  EXPECT_EQ(f.ListView1->rowCount(), 1);
  // Only M1's 3,650,000 is left in the total.
  EXPECT_EQ(f.txtTotal->text(), QStringLiteral("3.650.000"));
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00002")), QStringLiteral("800000"));
}

TEST_F(BulkScreens, DailyListTotals) {
  MessageScript msgs;
  frmTabTransHarian f;
  // At the default date, today 2024-02-01, no legs exist.
  f.cmdMutasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data!"));
  f.dtLaporan->setDate(QDate(2024, 1, 1));
  f.txtMasuk->setText(QStringLiteral("1000000"));
  EXPECT_EQ(f.txtMasuk->text(), QStringLiteral("1.000.000"));
  // Only M1's 3,650,000 passes the 1,000,000 entry; 730,000 does not, and the entry of 0 below
  // lets both through.
  f.cmdPreview->click();
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("1"));
  f.txtMasuk->setText(QStringLiteral("0"));
  f.cmdPreview->click();
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("2"));
  EXPECT_EQ(f.txtJumlahMasuk->text(), QStringLiteral("4.380.000"));
  EXPECT_EQ(f.txtJumlahKeluar->text(), QStringLiteral("0"));
}

// The migration list and the daily list say so with the server's text when their read fails,
// and show no rows.
TEST_F(BulkScreens, FailedListReadsShowTheServersText) {
  // The forms are built and their inputs filled before the tables are hidden, so only the reads
  // inside the cases meet the missing table.
  frmMigrasiTabungan m;
  frmTabTransHarian h;
  h.dtLaporan->setDate(QDate(2024, 1, 1));
  frmProsesTabBunga b;
  b.cboPeriode->setCurrentIndex(1);  // "01 : Januari"
  b.txtKdProduk->setText(QStringLiteral("01"));
  frmTabTransKolektif k;
  HiddenTable hidden(QStringLiteral("data_tabungan_trans"));
  struct Case {
    const char* name;
    std::function<void()> read;
    ListView* list;
  } cases[] = {{"migration list",
                [&] {
                  m.txtKdProduk->setText(QStringLiteral("01"));
                  m.DataTabungan();
                },
                m.ListView1},
               {"daily list", [&] { h.cmdPreview->click(); }, h.ListView1},
               {"interest run list", [&] { b.cmdHitung->click(); }, b.ListView1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh script for each case, so last() holds only that case's message.
    MessageScript msgs;
    c.read();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n"))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("data_tabungan_trans"))) << msgs.last().toStdString();
    EXPECT_EQ(c.list->rowCount(), 0);
  }
  {
    SCOPED_TRACE("collective list");
    // data_tabungan_trans is still hidden here as well; the first message names the collective
    // table, and more messages may follow it, hence the check for at least one.
    HiddenTable runs(QStringLiteral("data_tabungan_kolektif"));
    MessageScript msgs;
    k.cmdPreview->click();
    ASSERT_GE(msgs.count(), 1);
    EXPECT_TRUE(msgs.all()[0].text.startsWith(QStringLiteral("Terjadi kesalahan database:\n")))
        << msgs.all()[0].text.toStdString();
    EXPECT_TRUE(msgs.all()[0].text.contains(QStringLiteral("data_tabungan_kolektif")))
        << msgs.all()[0].text.toStdString();
    EXPECT_EQ(k.ListView1->rowCount(), 0);
  }
}

}  // namespace
