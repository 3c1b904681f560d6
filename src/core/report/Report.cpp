#include "core/report/Report.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "core/db/Koneksi.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/Messages.h"

namespace Report {

namespace {

Handler g_handler;

// The paper of the document, painted from its corner: the layout keeps its own margins.
QPageLayout paperLayout(const ReportDocument& doc) {
  return QPageLayout(doc.page.size, doc.page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void setUpPrinter(QPrinter& printer, const ReportDocument& doc) {
  printer.setFullPage(true);
  printer.setPageLayout(paperLayout(doc));
  printer.setDocName(doc.caption.isEmpty() ? Messages::appTitle() : doc.caption);
  printer.setCreator(Messages::appTitle());
}

bool paintOnPrinter(const ReportDocument& doc, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    qCWarning(lcReport) << "cannot start printing on" << printer.printerName();
    return false;
  }
  int from = 0, to = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  }
  ReportEngine::paint(doc, painter, printer, from, to);
  return painter.end();
}

}  // namespace

void setHandler(Handler h) { g_handler = std::move(h); }
void clearHandler() { g_handler = nullptr; }

bool preview(const ReportDocument& doc, QWidget* parent) {
  if (g_handler) return g_handler(doc, ReportOutput::Preview);
  QPrinter printer(QPrinter::HighResolution);
  setUpPrinter(printer, doc);
  QPrintPreviewDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
  dlg.setWindowTitle(doc.caption.isEmpty() ? Messages::appTitle() : doc.caption);
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                   [&doc](QPrinter* p) { paintOnPrinter(doc, *p); });
  dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
  dlg.exec();
  return true;
}

bool print(const ReportDocument& doc, QWidget* parent) {
  if (g_handler) return g_handler(doc, ReportOutput::Print);
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    Messages::warning(QString::fromUtf8(kPesanTanpaPrinter), parent);
    return false;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  setUpPrinter(printer, doc);
  return paintOnPrinter(doc, printer);
}

bool printWithDialog(const ReportDocument& doc, QWidget* parent) {
  if (g_handler) return g_handler(doc, ReportOutput::PrintDialog);
  QPrinter printer(QPrinter::HighResolution);
  setUpPrinter(printer, doc);
  printer.setFromTo(1, doc.pageCount());
  QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
  dlg.setMinMax(1, qMax(1, doc.pageCount()));
  if (dlg.exec() != QDialog::Accepted) return false;
  return paintOnPrinter(doc, printer);
}

bool savePdf(const ReportDocument& doc, const QString& path) {
  if (path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qCWarning(lcReport) << "cannot write" << path << "-" << file.errorString();
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(paperLayout(doc));
    writer.setTitle(doc.caption);
    writer.setCreator(Messages::appTitle());
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      return false;
    }
    ReportEngine::paint(doc, painter, writer);
    if (!painter.end()) {
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

namespace {

// A started layout painted page by page on a printer: no page is kept once painted.
bool streamOnPrinter(const ReportLayout& started, DbRecordSource* rows, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    qCWarning(lcReport) << "cannot start printing on" << printer.printerName();
    return false;
  }
  int from = 0, to = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  }
  ReportEngine::paintStreamed(started, rows, painter, printer, from, to);
  return painter.end();
}

ReportDocument paperOf(const ReportLayout& started) {
  ReportDocument d;  // the paper and the caption only
  d.caption = started.caption;
  d.page = started.page;
  return d;
}

}  // namespace

bool streamPdf(const ReportLayout& started, DbRecordSource* rows, const QString& path) {
  if (path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qCWarning(lcReport) << "cannot write" << path << "-" << file.errorString();
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(paperLayout(paperOf(started)));
    writer.setTitle(started.caption);
    writer.setCreator(Messages::appTitle());
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      return false;
    }
    ReportEngine::paintStreamed(started, rows, painter, writer);
    if (!painter.end()) {
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

bool show(ReportLayout& layout, DbRecordSource* rows, ReportOutput output, QWidget* parent,
          const QString& pdfPath) {
  // A layout that prints the page count needs every page laid out before the first is painted,
  // and so does the preview, which paints its pages again whenever it is asked to: both are laid
  // out once and kept. Printing and PDF files otherwise paint each page as soon as it is laid out.
  const bool keep = (g_handler && output != ReportOutput::Pdf) || output == ReportOutput::Preview ||
                    ReportEngine::printsPageCount(layout);
  if (keep) {
    ReportDocument doc;
    {
      BusyCursor busy(Qt::WaitCursor);
      doc = ReportEngine::build(layout, rows);
    }
    switch (output) {
      case ReportOutput::Preview: return preview(doc, parent);
      case ReportOutput::Print: return print(doc, parent);
      case ReportOutput::PrintDialog: return printWithDialog(doc, parent);
      case ReportOutput::Pdf: return savePdf(doc, pdfPath);
    }
    return false;
  }
  {
    BusyCursor busy(Qt::WaitCursor);
    ReportEngine::start(layout);
  }
  const ReportDocument paper = paperOf(layout);
  switch (output) {
    case ReportOutput::Pdf: {
      BusyCursor busy(Qt::WaitCursor);
      return streamPdf(layout, rows, pdfPath);
    }
    case ReportOutput::Print: {
      const QPrinterInfo info = QPrinterInfo::defaultPrinter();
      if (info.isNull()) {
        Messages::warning(QString::fromUtf8(kPesanTanpaPrinter), parent);
        return false;
      }
      QPrinter printer(info, QPrinter::HighResolution);
      setUpPrinter(printer, paper);
      BusyCursor busy(Qt::WaitCursor);
      return streamOnPrinter(layout, rows, printer);
    }
    case ReportOutput::PrintDialog: {
      QPrinter printer(QPrinter::HighResolution);
      setUpPrinter(printer, paper);
      QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
      if (dlg.exec() != QDialog::Accepted) return false;
      BusyCursor busy(Qt::WaitCursor);
      return streamOnPrinter(layout, rows, printer);
    }
    case ReportOutput::Preview:
      break;
  }
  return false;
}

}  // namespace Report

bool BukaReport(const QString& sql, const QVariantList& params) {
  return rsReport().Open(sql, KoneksiUtama(), params);
}
