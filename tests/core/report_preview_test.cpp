// The real preview window and the printer without a dialog, without the test hook.

#include <gtest/gtest.h>
#include <QApplication>
#include <QPrinterInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "core/report/Report.h"
#include "core/report/ReportPreview.h"
#include "support/MessageScript.h"

namespace {

TEST(ReportPreview, PreviewWindowShowsEveryPageAndCloses) {
  Report::clearHandler();
  // A4 with 1440 margins is 13958 twips high: the heading and the closing part share no page
  ReportLayout l;
  l.caption = QStringLiteral("Uji Pratinjau");
  l.reportHeader.height = 5000;
  l.reportHeader.addLabel("a", 0, 0, 4000, 300, "AWAL");
  l.reportFooter.height = 10000;
  l.reportFooter.addLabel("b", 0, 0, 4000, 300, "AKHIR");
  ReportDocument doc = ReportEngine::build(l, nullptr);
  ASSERT_EQ(doc.pageCount(), 2);

  int shownPages = -1;
  QString title;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dlg = dynamic_cast<ReportPreview*>(modal);
    if (!dlg) {
      ADD_FAILURE() << "no preview window";
      if (modal) modal->close();
      return;
    }
    title = dlg->windowTitle();
    shownPages = dlg->pageCount();
    dlg->reject();
  });
  EXPECT_TRUE(Report::preview(doc));
  EXPECT_EQ(title, "Uji Pratinjau");
  EXPECT_EQ(shownPages, 2);
}

TEST(ReportPreview, PrintWithoutAPrinterWarns) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
  Report::clearHandler();
  MessageScript ms;
  ReportLayout l;
  l.detail.height = 300;
  l.detail.addLabel("baris", 0, 0, 4000, 300, "BARIS");
  EXPECT_FALSE(Report::show(l, nullptr, ReportOutput::Print));
  ASSERT_EQ(ms.count(), 1);
  EXPECT_EQ(ms.last(), "Printer tidak ditemukan!");
  EXPECT_EQ(ms.lastIcon(), MsgIcon::Warning);
}

// Printing from the preview by keyboard alone: Ctrl+P wherever the focus is in the window, and
// the "Cetak" button (a printer drawn on it, not a disk) reached by Tab from the page box and
// pressed with Space or Enter. Each opens the print dialog, closed here with nothing printed.
TEST(ReportPreview, PrintsByCtrlPAndByItsButtonInTheTabOrder) {
  Report::clearHandler();
  MessageScript ms;
  ReportLayout l;
  l.caption = QStringLiteral("Uji Cetak");
  l.reportHeader.height = 600;
  l.reportHeader.addLabel("a", 0, 0, 4000, 300, "CETAK BUKU SIMPANAN");
  ReportPager pager(ReportEngine::build(l, nullptr));
  ReportPreview preview(pager);
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  auto* page = preview.findChild<QSpinBox*>(QStringLiteral("spnHalaman"));
  auto* print = preview.findChild<QPushButton*>(QStringLiteral("cmdCetak"));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), "Cetak");
  EXPECT_TRUE(print->toolTip().startsWith("Cetak")) << print->toolTip().toStdString();
  EXPECT_FALSE(print->icon().isNull());
  EXPECT_NE(print->icon().pixmap(32).toImage(),
            preview.style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32).toImage());
  auto* sheet = preview.findChild<QWidget*>(QStringLiteral("scrPratinjau"));
  EXPECT_EQ(preview.focusWidget(), sheet);  // the window starts on the page

  // the print dialog each key opens, closed at once
  int dialogs = 0;
  auto closeDialogs = [&] {
    auto* timer = new QTimer(&preview);
    QObject::connect(timer, &QTimer::timeout, [&dialogs, timer] {
      if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        ++dialogs;
        d->reject();
        timer->deleteLater();
      }
    });
    timer->start(10);
  };
  struct Case {
    const char* what;
    std::function<void()> keys;
  } cases[] = {
      {"Ctrl+P in the page box",
       [&] {
         page->setFocus();
         QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
       }},
      {"Ctrl+P on the page",
       [&] {
         page->setFocus();
         QTest::keyClick(page, Qt::Key_Tab);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
       }},
      {"Tab to Cetak, Space",
       [&] {
         page->setFocus();
         for (int i = 0; i < 3 && QApplication::focusWidget() != print; ++i)
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), print);
         QTest::keyClick(print, Qt::Key_Space);
       }},
      {"Tab to Cetak, Enter",
       [&] {
         page->setFocus();
         for (int i = 0; i < 3 && QApplication::focusWidget() != print; ++i)
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), print);
         QTest::keyClick(print, Qt::Key_Return);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    dialogs = 0;
    closeDialogs();
    c.keys();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(preview.isVisible());
    QApplication::processEvents();
  }
  EXPECT_EQ(ms.count(), 0) << ms.last().toStdString();
}

}  // namespace
