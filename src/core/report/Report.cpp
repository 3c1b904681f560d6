#include "core/report/Report.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "core/db/Koneksi.h"
#include "core/report/ReportPreview.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowHold.h"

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

// Print options of the CUPS printers (Qt's own key), where a print dialog may name a paper.
const QPrintEngine::PrintEnginePropertyKey kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool samePaper(const QPageLayout& a, const QPageLayout& b) {
  const QSizeF x = a.fullRectPoints().size(), y = b.fullRectPoints().size();
  return qAbs(x.width() - y.width()) < 1.5 && qAbs(x.height() - y.height()) < 1.5;
}

QString paperName(const QPageLayout& l) {
  const QSizeF mm = l.pageSize().size(QPageSize::Millimeter);
  const QString name = l.pageSize().id() == QPageSize::Custom ? QStringLiteral("khusus") : l.pageSize().name();
  return QStringLiteral("%1 (%2 x %3 mm)").arg(name).arg(qRound(mm.width())).arg(qRound(mm.height()));
}

// Whether the printer is painted on for the preview only (its pages are shown, not printed).
bool previewOnly(QPrinter& printer) {
  QPaintEngine* e = printer.paintEngine();
  return e && e->type() == QPaintEngine::Picture;
}

}  // namespace

bool paperFor(const ReportDocument& doc, QPrinter& printer, QWidget* parent) {
  // Right before painting, whatever a dialog or the printer's default has set since: the paper
  // the layout was made for travels with the job, so no page is cut to another paper.
  const QPageLayout want = paperLayout(doc);
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList options = engine->property(kCupsOptions).toStringList();
    QStringList kept;
    static const QStringList paperKeys{QStringLiteral("PageSize"), QStringLiteral("PageRegion"),
                                       QStringLiteral("media"), QStringLiteral("media-size"),
                                       QStringLiteral("fit-to-page")};
    for (int i = 0; i + 1 < options.size(); i += 2)
      if (!paperKeys.contains(options[i], Qt::CaseInsensitive)) kept << options[i] << options[i + 1];
    if (kept.size() != options.size()) engine->setProperty(kCupsOptions, kept);
  }
  printer.setFullPage(true);
  printer.setPageLayout(want);
  if (samePaper(printer.pageLayout(), want) && printer.pageLayout().orientation() == want.orientation()) return true;
  if (previewOnly(printer)) return true;  // the preview shows the pages as laid out
  qCWarning(lcReport) << "printer" << printer.printerName() << "cannot take" << paperName(want);
  Messages::warning(
      QString::fromUtf8(kPesanKertas)
          .arg(printer.printerName().isEmpty() ? QStringLiteral("ini") : printer.printerName(), paperName(want)),
      parent);
  return false;
}

namespace {

bool paintOnPrinter(const ReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr) {
  if (!paperFor(doc, printer, parent)) return false;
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

// The pager's pages (the printer's page range, or all) painted on a printer set up elsewhere.
bool pagesOnPrinter(ReportPager& pager, QPrinter& printer, QWidget* parent) {
  ReportDocument paper;
  paper.caption = pager.caption();
  paper.page = pager.paper();
  if (!paperFor(paper, printer, parent)) return false;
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
  ReportEngine::paintPages(pager, painter, printer, from, to);
  const bool ended = painter.end();
  if (!pager.failure().isEmpty()) {  // rows lost half-way: the job is not the whole report
    Messages::dbError(pager.failure(), parent);
    return false;
  }
  return ended;
}

}  // namespace

bool printOn(const ReportDocument& doc, QPrinter& printer, QWidget* parent) {
  return paintOnPrinter(doc, printer, parent);
}

void setHandler(Handler h) { g_handler = std::move(h); }
void clearHandler() { g_handler = nullptr; }

bool preview(const ReportDocument& doc, QWidget* parent) {
  if (g_handler) return g_handler(doc, ReportOutput::Preview);
  ReportPager pager(doc);
  return preview(pager, parent);
}

bool preview(ReportPager& pager, QWidget* parent) {
  ReportPreview dlg(pager, parent ? parent : QApplication::activeWindow());
  dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
  dlg.exec();
  return true;
}

bool printWithDialog(ReportPager& pager, QWidget* parent) {
  ReportDocument paper;
  paper.caption = pager.caption();
  paper.page = pager.paper();
  QPrinter printer(QPrinter::HighResolution);
  setUpPrinter(printer, paper);
  QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
  if (pager.complete()) {  // the page range once the pages are counted; no wait for it
    printer.setFromTo(1, pager.pagesLaidOut());
    dlg.setMinMax(1, qMax(1, pager.pagesLaidOut()));
  }
  if (dlg.exec() != QDialog::Accepted) return false;
  BusyCursor busy(Qt::WaitCursor);
  return pagesOnPrinter(pager, printer, parent);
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
  return paintOnPrinter(doc, printer, parent);
}

bool printWithDialog(const ReportDocument& doc, QWidget* parent) {
  if (g_handler) return g_handler(doc, ReportOutput::PrintDialog);
  QPrinter printer(QPrinter::HighResolution);
  setUpPrinter(printer, doc);
  printer.setFromTo(1, doc.pageCount());
  QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
  dlg.setMinMax(1, qMax(1, doc.pageCount()));
  if (dlg.exec() != QDialog::Accepted) return false;
  return paintOnPrinter(doc, printer, parent);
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
bool streamOnPrinter(const ReportLayout& started, const std::shared_ptr<ReportRowSource>& rows, QPrinter& printer,
                     QWidget* parent) {
  ReportPager pager(started, rows);
  if (!pager.printsPageCount()) pager.forwardOnly();
  return pagesOnPrinter(pager, printer, parent);
}

ReportDocument paperOf(const ReportLayout& started) {
  ReportDocument d;  // the paper and the caption only
  d.caption = started.caption;
  d.page = started.page;
  return d;
}

bool streamPdfFrom(const ReportLayout& started, const std::shared_ptr<ReportRowSource>& rows, const QString& path) {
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
    ReportPager pager(started, rows);
    if (!pager.printsPageCount()) pager.forwardOnly();
    ReportEngine::paintPages(pager, painter, writer);
    // A file cut short by rows that could not be read is not written.
    if (!painter.end() || !pager.failure().isEmpty()) {
      if (!pager.failure().isEmpty())
        qCWarning(lcReport) << "rows of" << started.caption << "not read:" << pager.failure();
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

}  // namespace

bool streamPdf(const ReportLayout& started, DbRecordSource* rows, const QString& path) {
  return streamPdfFrom(started, ReportEngine::loadedRows(rows), path);
}

bool show(ReportLayout& layout, DbRecordSource* rows, ReportOutput output, QWidget* parent, const QString& pdfPath) {
  return show(layout, ReportEngine::loadedRows(rows), output, parent, pdfPath);
}

bool show(ReportLayout& layout, const std::shared_ptr<ReportRowSource>& rows, ReportOutput output, QWidget* parent,
          const QString& pdfPath) {
  // The preview and the dialogs let events run: the asking window stays until it is back.
  WindowHold hold(parent);
  // The test hook gets the whole document. Otherwise every output goes through the pager: the
  // preview lays out and paints the page it shows, printing and PDF files paint each page as
  // soon as it is laid out, so no output holds more than a few pages.
  if (g_handler && output != ReportOutput::Pdf) {
    ReportDocument doc;
    {
      BusyCursor busy(Qt::WaitCursor);
      doc = ReportEngine::build(layout, rows);
    }
    if (rows && !rows->failure().isEmpty()) {  // rows lost half-way: not the whole report
      Messages::dbError(rows->failure(), parent);
      return false;
    }
    switch (output) {
      case ReportOutput::Preview:
        return preview(doc, parent);
      case ReportOutput::Print:
        return print(doc, parent);
      case ReportOutput::PrintDialog:
        return printWithDialog(doc, parent);
      case ReportOutput::Pdf:
        break;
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
      return streamPdfFrom(layout, rows, pdfPath);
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
      return streamOnPrinter(layout, rows, printer, parent);
    }
    case ReportOutput::PrintDialog: {
      QPrinter printer(QPrinter::HighResolution);
      setUpPrinter(printer, paper);
      QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
      if (dlg.exec() != QDialog::Accepted) return false;
      BusyCursor busy(Qt::WaitCursor);
      return streamOnPrinter(layout, rows, printer, parent);
    }
    case ReportOutput::Preview: {
      ReportPager pager(layout, rows);
      {
        BusyCursor busy(Qt::WaitCursor);
        pager.page(1);  // the first page is ready before the window opens
      }
      if (!pager.failure().isEmpty()) {
        Messages::dbError(pager.failure(), parent);
        return false;
      }
      return preview(pager, parent);
    }
  }
  return false;
}

}  // namespace Report

bool BukaReport(const QString& sql, const QVariantList& params) { return rsReport().Open(sql, KoneksiUtama(), params); }
