// A bulk run's window closed while the run lets events run: the run finishes whole, the window
// goes quietly afterwards, nothing is posted twice. No event runs inside a run's transaction, and the
// list read again at a run's end shows that it runs before the one box that tells the end.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "transactions/frmProsesTabBunga.h"

namespace {

class BulkWindowClose : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Clock::setNow(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    Bulk::product(QStringLiteral("01"), 12);
    // enough accounts for the run to let events run on its way
    for (int i = 1; i <= 60; ++i) {
      const QString cif = QStringLiteral("01.1.%1").arg(i, 5, 10, QLatin1Char('0'));
      const QString rek = QStringLiteral("01.101.%1").arg(i, 5, 10, QLatin1Char('0'));
      Bulk::customer(cif, QStringLiteral("Santri %1").arg(i));
      Bulk::account(
          {rek, cif, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("3"), 12, QStringLiteral("0")});
      Bulk::leg(QStringLiteral("M%1").arg(i), rek, QDate(2024, 1, 1), QStringLiteral("00"), 1000000, 0);
      Bulk::recompute(rek);
    }
    session().xTanggalMigrasi = QStringLiteral("2024-01-01");
  }
  void TearDown() override {
    Clock::reset();
    DbTest::TearDown();
  }
};

TEST_F(BulkWindowClose, InterestRunWindowClosedMidRun) {
  MessageScript msgs;
  QPointer<frmProsesTabBunga> f = new frmProsesTabBunga;
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->show();
  f->cboPeriode->setCurrentIndex(1);  // January
  f->txtKdProduk->setText(QStringLiteral("01"));
  f->txtKdKantor->setText(QStringLiteral("01"));
  f->cmdHitung->click();
  ASSERT_EQ(f->ListView1->rowCount(), 60);

  struct Step {
    const char* what;
    QPushButton* button;
    const char* table;
  } steps[] = {{"save", f->cmdSimpan, "SIMPAN"}, {"post", f->cmdValidasi, "VALIDASI"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(f);
    msgs.clear();
    bool closed = false;
    if (QString::fromLatin1(s.what) == QLatin1String("post")) {
      // closed during the run: a menu command while the progress lets events run
      QTimer::singleShot(0, f, [&closed, w = f.data()] {
        closed = true;
        w->close();
      });
    }
    s.button->click();
    ASSERT_TRUE(f);  // the handler came back to its window
    if (!closed) continue;
    EXPECT_EQ(msgs.texts(), QStringList{"Yakin akan menvalidasi data ini?"});  // nothing more shown
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
  }
  // the run went on to its end: every account's interest posted once
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(DISTINCT trans_rekening) FROM data_tabungan_trans "
                                         "WHERE trans_kuitansi = '202401'")),
            60);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM (SELECT trans_rekening, trans_kode FROM "
                                         "data_tabungan_trans WHERE trans_kuitansi = '202401' "
                                         "GROUP BY trans_rekening, trans_kode HAVING COUNT(*) > 1) twice")),
            0);
}

// The save is one transaction: a timer of the window's thread (the session watch's, a box's) never
// fires inside it. Once it is committed the list is read again while the window shows that it runs,
// and then one box tells the end.
TEST_F(BulkWindowClose, InterestSaveRunsNoEventInsideItsTransaction) {
  MessageScript msgs;
  frmProsesTabBunga f;
  f.show();
  f.cboPeriode->setCurrentIndex(1);  // January
  f.txtKdProduk->setText(QStringLiteral("01"));
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.cmdHitung->click();
  ASSERT_EQ(f.ListView1->rowCount(), 60);
  int fired = 0, inside = 0, boxesWhileReading = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &f, [&] {
    ++fired;
    if (KoneksiUtama().inTransaction()) ++inside;
    if (boxesWhileReading < 0 && f.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan")))
      boxesWhileReading = msgs.count();
  });
  watch.start(0);
  msgs.clear();
  f.cmdSimpan->click();
  watch.stop();
  EXPECT_GT(fired, 0);
  EXPECT_EQ(inside, 0) << "an event ran inside the save's transaction";
  EXPECT_EQ(boxesWhileReading, 1) << "the list was not read again before the end was told (the question only)";
  EXPECT_EQ(msgs.texts(), (QStringList{"Yakin akan simpan data ini?", "Proses simpan selesai"}));
  EXPECT_EQ(f.ListView1->cell(0, 17), QStringLiteral("SIMPAN"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_status = 0")), 60);
}

}  // namespace
