// The paper a report was laid out on goes to the printer with the job, whatever the printer's
// default or a print dialog chose; a printer that cannot take it is said so and prints nothing.

#include <gtest/gtest.h>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "core/report/Report.h"
#include "support/MessageScript.h"

namespace {

QString runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A legal page whose last line lies below the end of an A4 sheet.
ReportDocument legalReport() {
  ReportLayout l;
  l.caption = QStringLiteral("TRANSAKSI RINCI");
  l.page.size = QPageSize(QPageSize::Legal);
  l.page.setMargins(720, 720, 720, 720);
  l.reportHeader.height = 18500;
  l.reportHeader.addLabel("atas", 0, 0, 4000, 300, "BARISATAS");
  l.reportHeader.addLabel("bawah", 0, 18000, 4000, 300, "BARISBAWAH");  // 18720 twips: past A4's 16838
  return ReportEngine::build(l, nullptr);
}

// A printer that takes A4 only, as an office printer without a legal tray: it keeps A4 whatever
// paper it is asked for, and counts the jobs it was given.
class A4OnlyPrintEngine : public QPrintEngine {
public:
  QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
  bool newPage() override { return true; }
  bool abort() override { return true; }
  int metric(QPaintDevice::PaintDeviceMetric m) const override {
    return m == QPaintDevice::PdmDpiX || m == QPaintDevice::PdmDpiY || m == QPaintDevice::PdmPhysicalDpiX ||
                   m == QPaintDevice::PdmPhysicalDpiY
               ? 72
               : 1000;
  }
  QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
  void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
    if (key == PPK_QPageLayout) {
      const QPageLayout l = value.value<QPageLayout>();
      if (l.pageSize().id() == QPageSize::A4) layout = l;
    }
  }
  QVariant property(PrintEnginePropertyKey key) const override {
    switch (key) {
      case PPK_QPageLayout:
        return QVariant::fromValue(layout);
      case PPK_PrinterName:
        return QStringLiteral("Kantor-A4");
      case PPK_FullPage:
        return true;
      default:
        return {};
    }
  }
};

class CountingPaintEngine : public QPaintEngine {
public:
  int jobs = 0;
  bool begin(QPaintDevice*) override {
    ++jobs;
    return true;
  }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  Type type() const override { return QPaintEngine::User; }
};

class A4OnlyPrinter : public QPrinter {
public:
  A4OnlyPrinter() { setEngines(&print, &paint); }
  A4OnlyPrintEngine print;
  CountingPaintEngine paint;
};

TEST(ReportPaper, TheLayoutsPaperGoesWithTheJobOverAnA4Default) {
  Report::clearHandler();
  const ReportDocument doc = legalReport();
  QTemporaryDir dir;
  const QString file = dir.filePath("cetak.pdf");
  // The printer as a print dialog leaves it for an office printer whose default is A4: A4 paper,
  // and the printer's own option naming A4.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                     QStringList{QStringLiteral("PageSize"), QStringLiteral("A4"),
                                                 QStringLiteral("job-priority"), QStringLiteral("50")});
  MessageScript msgs;
  ASSERT_TRUE(Report::printOn(doc, printer));
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_TRUE(runTool("pdfinfo", {file}).contains("612 x 1008 pts"));  // legal, not A4
  const QString text = runTool("pdftotext", {file, "-"});
  EXPECT_TRUE(text.contains("BARISATAS"));
  EXPECT_TRUE(text.contains("BARISBAWAH"));  // the last line reaches the paper
  // the dialog's paper option is gone; the others stay
  const QStringList options =
      printer.printEngine()->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList();
  EXPECT_FALSE(options.contains("PageSize"));
}

TEST(ReportPaper, APrinterThatCannotTakeThePaperIsToldAndPrintsNothing) {
  Report::clearHandler();
  const ReportDocument legal = legalReport();
  A4OnlyPrinter printer;
  MessageScript msgs;
  EXPECT_FALSE(Report::printOn(legal, printer));
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_TRUE(msgs.last().contains("Kantor-A4"));
  EXPECT_TRUE(msgs.last().contains("216 x 356 mm"));
  EXPECT_EQ(printer.paint.jobs, 0);  // no page cut short reaches the paper

  // an A4 report prints on it without a word
  ReportLayout a4;
  a4.reportHeader.height = 400;
  a4.reportHeader.addLabel("x", 0, 0, 2000, 300, "A4");
  msgs.clear();
  EXPECT_TRUE(Report::printOn(ReportEngine::build(a4, nullptr), printer));
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(printer.paint.jobs, 1);
}

}  // namespace
