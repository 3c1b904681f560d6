// The passbook and report windows as clerks meet them: on a small screen, in the preview's title,
// and closed while an export runs.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "PassbookFixture.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PickerDialog.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "passbook/PassbookService.h"
#include "passbook/SavingsReports.h"
#include "passbook/TemplateService.h"
#include "passbook/frmTabBukuCetak.h"
#include "passbook/frmTabLapNominatif.h"
#include "passbook/frmTabLapRekap.h"
#include "passbook/frmTabLapRinci.h"
#include "support/MessageScript.h"

namespace {

// The passbook window shows its boxes and buttons at 1366x768 without scrolling (its legend reads
// down two columns), and its first Tab stop is the account box.
TEST_F(PassbookTest, PassbookWindowShowsItsButtonsOnA1366x768Screen) {
  // One screen to try: a name for the trace and the area the window may take, which for the first
  // case is 728 high because the task bar takes the rest of the 768.
  struct Case {
    const char* screen;
    QRect available;
  } cases[] = {
      {"1366x768 less the task bar", {0, 0, 1366, 728}},
      {"1366x768", {0, 0, 1366, 768}},
      {"1920x1080", {0, 0, 1920, 1040}},
  };
  // Each screen gets a fresh window, so a size fitted for one screen cannot carry over to the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    frmTabBukuCetak f;
    const QSize design = f.size();
    // False here goes with no scroll area being added and the window keeping its design size, so
    // on each of the three screen areas the window is shown as designed.
    EXPECT_FALSE(DialogLook::fitToScreen(&f, c.available)) << design.width() << "x" << design.height();
    EXPECT_EQ(f.findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(f.size(), design);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // frameGeometry counts the title bar and frame, so the whole window, not just its contents,
    // must fit in the available height.
    EXPECT_LE(f.frameGeometry().height(), c.available.height());
    for (QPushButton* b : f.findChildren<QPushButton*>()) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_TRUE(b->isVisible());
      // The button's rectangle, mapped into the window's coordinates, must lie wholly inside the
      // window, not merely be visible somewhere.
      EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())));
    }
    // The ASSERT stops this case if a box is renamed, rather than dereferencing a null widget.
    for (const char* box : {"txtNoRekening", "dtAwal", "dtAkhir", "txtBarisKe", "chkHalamanBaru", "chkLIst"}) {
      auto* w = f.findChild<QWidget*>(QLatin1String(box));
      ASSERT_NE(w, nullptr) << box;
      EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()))) << box;
    }
    // every column of the list shows without a horizontal scroll bar
    QApplication::processEvents();
    // The events processed just before let the list settle its columns, so the scroll bar's
    // visibility is the final one.
    EXPECT_FALSE(f.ListView1->horizontalScrollBar()->isVisible());
    EXPECT_EQ(f.focusWidget(), static_cast<QWidget*>(f.txtNoRekening));
    f.hide();
  }
}

// The account taken in the picker opened by "..." (Space on it), the focus goes on to the first
// date, where the clerk types next, rather than back to "...".
TEST_F(PassbookTest, AnAccountTakenInThePickerLeavesTheClerkOnTheFirstDate) {
  // "..." opens whatever is registered as "frmTabCari"; here that is a bare PickerDialog.
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
  // The runner stands in for running the dialog: it takes a 13-column row at once, with only the
  // account and name filled, so no picker is shown to a person.
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    QStringList row(13);
    row[PickedAccount::Rekening] = QStringLiteral("0101000001");
    row[PickedAccount::Nama] = QStringLiteral("Ahmad Fauzi");
    static_cast<PickerDialog*>(d)->take(row);
  });
  MessageScript msgs;
  frmTabBukuCetak f;
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ASSERT_EQ(QApplication::focusWidget(), f.txtNoRekening);
  QTest::keyClick(f.txtNoRekening, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), f.cmdCari);
  QTest::keyClick(f.cmdCari, Qt::Key_Space);
  // The runner is reset so later tests run their modals normally.
  ScreenRegistry::instance().setModalRunner(nullptr);
  EXPECT_EQ(f.txtNoRekening->text(), "0101000001");
  ASSERT_EQ(QApplication::focusWidget(), f.dtAwal);
  // The digits go in without separators: 01, 05 and 2024 fill day, month and year, giving
  // 01-05-2024.
  QTest::keyClicks(f.dtAwal, "01052024");
  QTest::keyClick(f.dtAwal, Qt::Key_Tab);
  EXPECT_EQ(f.dtAwal->date(), QDate(2024, 5, 1));
  EXPECT_EQ(QApplication::focusWidget(), f.dtAkhir);
}

TEST_F(PassbookTest, PreviewWindowsCarryTheReportsOwnTitle) {
  struct Case {
    ReportLayout layout;
    const char* title;
  } cases[] = {
      {SavingsReports::rptTabTransaksi(QDate(2024, 3, 1), QDate(2024, 3, 31)), "TRANSAKSI RINCI"},
      {SavingsReports::rptTabRekap(QStringLiteral("REKAP TRANSAKSI PER REKENING"), QDate(2024, 3, 1),
                                   QDate(2024, 3, 31)),
       "REKAP TRANSAKSI PER REKENING"},
      {SavingsReports::rptTabRekapHarian(QDate(2024, 3, 1), QDate(2024, 3, 31)), "LAPORAN REKAP TABUNGAN"},
      {SavingsReports::rptTabNominatif(QDate(2024, 3, 31)), "NOMINATIF SIMPANAN"},
      {Passbook::rptMutasiTabungan(TemplateValues(), 1), "CETAK BUKU SIMPANAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.layout.caption, c.title);
  }
}

// HOME points at a temporary folder for this test and is put back at the end; the opener always
// answers true, so opening an exported file launches nothing.
TEST_F(PassbookTest, WindowsClosedWhileTheirExportRunsGoQuietlyAfterIt) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  ListExport::setOpener([](const QString&) { return true; });
  MessageScript msgs;
  // A thousand rows, copied into each window's list, are what the export writes.
  const std::vector<QStringList> rows(1000, QStringList{"", "1", "01-03-2024", "01"});
  struct Case {
    const char* form;
    std::function<QWidget*()> make;
  } cases[] = {
      {"frmTabBukuCetak", [] { return new frmTabBukuCetak; }},
      {"frmTabLapRinci", [] { return new frmTabLapRinci; }},
      {"frmTabLapRekap", [] { return new frmTabLapRekap; }},
      {"frmTabLapNominatif", [] { return new frmTabLapNominatif; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The QPointer turns null once the window is deleted, which is how the last check sees it
    // gone.
    QPointer<QWidget> w = c.make();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->findChild<ListView*>("ListView1")->setRows(std::vector<QStringList>(rows));
    w->show();
    auto* exportButton = w->findChild<QPushButton*>("cmdExport");
    ASSERT_NE(exportButton, nullptr);
    // The close is queued for the first pass of the event loop, so it arrives while the export,
    // started by the click below, is still running.
    QTimer::singleShot(0, w, [w] { w->close(); });
    exportButton->click();
    // The window still exists right after the click: WA_DeleteOnClose only posts a deferred
    // delete.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->findChild<QProgressBar*>("pb1")->isHidden());
    EXPECT_EQ(msgs.count(), 0);
    // Sending the posted DeferredDelete events is what deletes the closed window here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
  }
  // Both the opener and HOME are restored so later tests see the usual environment.
  ListExport::setOpener(nullptr);
  qputenv("HOME", oldHome);
}

}  // namespace
