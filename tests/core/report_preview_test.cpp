// The real preview window and the printer without a dialog, without the test hook.

#include <gtest/gtest.h>
#include <QApplication>
#include <QPrinterInfo>
#include <QTimer>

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

}  // namespace
