// The savings recapitulation is a long work: while the server works on it the window shows what
// runs and for how long, an Enter typed ahead stops nothing, and Batal stops it on the server.

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "PassbookFixture.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "passbook/frmTabLapRekap.h"
#include "support/MessageScript.h"

using namespace PassbookFixture;

namespace {

// Sessions other than the test's own at work on a statement for a second or more.
int working() {
  return int(
      TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE command IN ('Query', 'Execute') "
                    "AND id <> CONNECTION_ID() AND time >= 1"));
}

class RecapLongWork : public PassbookTest {
protected:
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_rekap"));
    PassbookTest::TearDown();
  }
};

}  // namespace

TEST_F(RecapLongWork, TheWindowShowsTheRecapRunningAndBatalStopsItOnTheServer) {
  leg(QStringLiteral("R1"), QStringLiteral("2024-03-01"), QStringLiteral("01.101.00001"), QStringLiteral("01"), 100000,
      0);
  leg(QStringLiteral("R2"), QStringLiteral("2024-03-02"), QStringLiteral("01.101.00001"), QStringLiteral("02"), 0,
      25000);
  // each day row the recapitulation writes takes the server 20 s
  TestDb::exec(
      QStringLiteral("CREATE TRIGGER uji_lambat_rekap BEFORE INSERT ON kerja_temp_tab_lap_bulanan "
                     "FOR EACH ROW SET @uji_lambat = SLEEP(20)"));
  MessageScript msgs;
  frmTabLapRekap f;
  f.show();
  f.txtKdJenis->setText(QStringLiteral("05"));
  f.txtNorek->setText(QStringLiteral("01.101.00001"));
  f.dtAwal->setDate(QDate(2024, 3, 1));
  f.dtAkhir->setDate(QDate(2024, 3, 31));
  QString shown;
  bool focusOnBatal = true, openAfterEnter = false;
  int workingSeen = 0;
  QPointer<QDialog> panel;
  QTimer::singleShot(1500, &f, [&] {
    panel = f.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
    ASSERT_NE(panel, nullptr) << "the window shows nothing of the work";
    shown = panel->findChild<QLabel*>(QStringLiteral("lblProses"))->text();
    focusOnBatal = panel->focusWidget() == panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"));
    // an Enter typed ahead for the window lands on the panel: the work goes on
    QTest::keyClick(panel->focusWidget() ? panel->focusWidget() : panel.data(), Qt::Key_Return);
    QTimer::singleShot(500, &f, [&] {
      openAfterEnter = panel && panel->isVisible() && msgs.count() == 0;
      workingSeen = working();
      if (panel) panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
    });
  });
  f.cmdPreview->click();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Rekap tabungan sedang berjalan... 0:0"))) << shown.toStdString();
  EXPECT_FALSE(focusOnBatal) << "the panel opened with the focus on Batal";
  EXPECT_TRUE(openAfterEnter) << "an Enter typed ahead stopped the work";
  EXPECT_EQ(workingSeen, 1) << "the recap did not run on the server";
  // a recap saves nothing: the clerk reads that it stopped
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Rekap tabungan dihentikan.")});
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  TestDb::waitUntil([&] { return working() == 0; }, 10000);
  EXPECT_EQ(working(), 0) << "the recap the clerk stopped still runs on the server";

  TestDb::exec(QStringLiteral("DROP TRIGGER uji_lambat_rekap"));
  msgs.clear();
  f.cmdPreview->click();
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
  EXPECT_EQ(f.ListView1->rowCount(), 2);
  f.close();
}
