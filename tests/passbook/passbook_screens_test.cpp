// The passbook and report windows as clerks meet them: on a small screen, in the preview's title,
// and closed while an export runs.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "PassbookFixture.h"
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

TEST_F(PassbookTest, PassbookWindowShowsItsButtonsOnA1366x768Screen) {
  struct Case {
    const char* screen;
    QRect available;
    bool scrolls;
  } cases[] = {
      {"1366x768 less the task bar", {0, 0, 1366, 728}, true},
      {"1920x1080", {0, 0, 1920, 1040}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    frmTabBukuCetak f;
    const QSize design = f.size().expandedTo(f.minimumSizeHint());
    ASSERT_GT(design.height() + 30, 728) << "the window is no longer taller than a small screen";
    EXPECT_EQ(DialogLook::fitToScreen(&f, c.available), c.scrolls);
    if (!c.scrolls) {
      EXPECT_EQ(f.findChild<QScrollArea*>(), nullptr);
      continue;
    }
    EXPECT_LE(f.height() + 30, c.available.height());
    f.show();
    QApplication::processEvents();
    auto* area = f.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    for (QPushButton* b : {f.cmdKeluar, f.cmdCetak}) {
      area->ensureWidgetVisible(b);
      const QPoint mid = b->mapTo(area->viewport(), b->rect().center());
      EXPECT_TRUE(area->viewport()->rect().contains(mid)) << b->objectName().toStdString();
    }
  }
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

TEST_F(PassbookTest, WindowsClosedWhileTheirExportRunsGoQuietlyAfterIt) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  ListExport::setOpener([](const QString&) { return true; });
  MessageScript msgs;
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
    QPointer<QWidget> w = c.make();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->findChild<ListView*>("ListView1")->setRows(std::vector<QStringList>(rows));
    w->show();
    auto* exportButton = w->findChild<QPushButton*>("cmdExport");
    ASSERT_NE(exportButton, nullptr);
    QTimer::singleShot(0, w, [w] { w->close(); });
    exportButton->click();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->findChild<QProgressBar*>("pb1")->isHidden());
    EXPECT_EQ(msgs.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
  }
  ListExport::setOpener(nullptr);
  qputenv("HOME", oldHome);
}

}  // namespace
