/*
 * Holds one process-wide SheetModel that the template procedures work on in turn. BukaExcel or
 * BukaWorkbook resets it; BukaWorkbook can also load a tab-separated template from the program's
 * resources. IsiSel and HapusRange edit it, and TampilExcel shows a copy, or hands that copy to a
 * test handler. pages lays the sheet out as landscape report pages that repeat columns 1 and 2,
 * and saveXlsx writes it out through the functions of xlsxLib().
 */
#include "core/spreadsheet/TemplateSheet.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QToolBar>

#include "core/AppSettings.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportPreview.h"
#include "core/spreadsheet/ListExport.h"
#include "core/spreadsheet/XlsxWriterLib.h"
#include "core/ui/Messages.h"

namespace {
// Function-local statics, so the one sheet and the test handler exist on first use and are shared
// by every procedure here.
SheetModel& current() {
  static SheetModel sheet;
  return sheet;
}
TemplateSheet::PreviewHandler& handler() {
  static TemplateSheet::PreviewHandler h;
  return h;
}
constexpr int kRowHeight = 285;  // twips
}  // namespace

// The program's resources, linked from the core library (the template definitions among them).
static void loadCoreResources() {
  // Q_INIT_RESOURCE runs once per process; the flag makes later BukaWorkbook calls skip it.
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(olvenix_core);
}

SheetModel& xlSheet() { return current(); }

void BukaExcel(int) { current() = SheetModel(); }

bool BukaWorkbook(const QString& fileName, const QString&, const QString&) {
  // The sheet is reset before the lookup, so a template that does not exist leaves an empty sheet
  // behind.
  current() = SheetModel();
  if (fileName.isEmpty()) return true;
  loadCoreResources();
  // "\template\TksLajur.xls" and "template/TksLajur.xls" name the same template
  QString base = fileName;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // completeBaseName drops the folder and the extension, so "\template\TksLajur.xls" becomes
  // "TksLajur", looked up as "template/TksLajur.txt" in the resources.
  base = QFileInfo(base).completeBaseName();
  QFile f(QStringLiteral(":/olvenix/template/%1.txt").arg(base));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  SheetModel& s = current();
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Each line is a kind followed by tab-separated fields. Blank lines and "#" lines are skipped
    // and unknown kinds are ignored. A missing or non-numeric field reads as 0, and setCell then
    // drops a cell with row or column 0.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList p = line.split(QLatin1Char('\t'));
    const QString kind = p.value(0);
    if (kind == QLatin1String("title"))
      s.title = p.value(1);
    else if (kind == QLatin1String("width"))
      s.setColumnWidth(p.value(1).toInt(), p.value(2).toInt());
    else if (kind == QLatin1String("bold"))
      s.setBold(p.value(1).toInt());
    else if (kind == QLatin1String("cell"))
      s.setCell(p.value(1).toInt(), p.value(2).toInt(), p.value(3));
  }
  return true;
}

void IsiSel(int row, int column, const QString& text) { current().setCell(row, column, text); }

// Only the column is used and the row range is ignored, so the whole sheet column goes.
void HapusRange(int, int, int column) { current().deleteColumn(column); }

namespace TemplateSheet {

void setPreviewHandler(PreviewHandler h) { handler() = std::move(h); }

ReportDocument pages(const SheetModel& sheet) {
  ReportDocument doc;
  doc.caption = sheet.title;
  doc.page.orientation = QPageLayout::Landscape;
  doc.page.setMargins(720, 720, 720, 720);
  const int width = doc.page.printWidth();
  // At least two columns, so columns 1 and 2 are laid out even on a sheet with fewer.
  const int lastRow = sheet.lastRow(), lastColumn = std::max(sheet.lastColumn(), 2);
  const int fixedWidth = sheet.columnWidth(1) + sheet.columnWidth(2);
  int column = 3;
  // Runs at least once, so a sheet of two columns or fewer still gets one page.
  do {
    // columns 1 and 2, then as many of the others as the page holds (at least one)
    std::vector<int> cols{1, 2};
    int used = fixedWidth;
    // The first extra column is taken even when it overflows the page, so each page advances at
    // least one column and the loop ends. For example, with a print width of 14000 and every
    // column 1100 wide, the fixed 2200 leaves room for ten more (13200 in all); an eleventh would
    // reach 14300 and starts the next page.
    while (column <= lastColumn && (cols.size() == 2 || used + sheet.columnWidth(column) <= width)) {
      used += sheet.columnWidth(column);
      cols.push_back(column++);
    }
    std::vector<ReportItem> items;
    int x = 0;
    for (int c : cols) {
      const int w = sheet.columnWidth(c);
      for (int r = 1; r <= lastRow; ++r) {
        const QString text = sheet.cell(r, c);
        if (text.isEmpty()) continue;
        ReportItem it;
        // A name like "R3C5" is unique per cell on a page.
        it.name = QStringLiteral("R%1C%2").arg(r).arg(c);
        it.text = text;
        it.x = x;
        // Rows sit at fixed 285-twip steps from the top, so a row with no text on this page still
        // keeps its space.
        it.y = (r - 1) * kRowHeight;
        it.w = w;
        it.h = kRowHeight;
        it.font.size = 8;
        it.font.bold = sheet.bold(r);
        items.push_back(it);
      }
      x += w;
    }
    doc.pages.push_back(std::move(items));
  } while (column <= lastColumn);
  return doc;
}

bool saveXlsx(const SheetModel& sheet, const QString& path, const QString& password, QString* error) {
  const XlsxWriterLib& x = xlsxLib();
  if (!x.loaded) {
    if (error) *error = x.error;
    return false;
  }
  const QByteArray file = path.toUtf8();
  lxw_workbook_options opt{};
  lxw_workbook* wb = x.workbook_new_opt(file.constData(), &opt);
  if (!wb) {
    if (error) *error = QStringLiteral("file cannot be made");
    return false;
  }
  lxw_worksheet* ws = x.workbook_add_worksheet(wb, nullptr);
  lxw_format* bold = x.workbook_add_format(wb);
  x.format_set_bold(bold);
  for (int c = 1; c <= sheet.lastColumn(); ++c)
    x.worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), sheet.columnWidth(c) / 120.0, nullptr);
  for (auto it = sheet.cells().cbegin(); it != sheet.cells().cend(); ++it) {
    const QByteArray text = it.value().toUtf8();
    // The sheet counts rows and columns from 1 and the library from 0, hence the -1 on both.
    // Boldness follows the row.
    x.worksheet_write_string(ws, lxw_row_t(it.key().first - 1), lxw_col_t(it.key().second - 1), text.constData(),
                             sheet.bold(it.key().first) ? bold : nullptr);
  }
  // pass stays alive past the protect call because constData points into it.
  const QByteArray pass = password.toUtf8();
  if (!password.isEmpty()) x.worksheet_protect(ws, pass.constData(), nullptr);
  // Nothing is complete on disk until workbook_close, which also frees wb. Its error code is what
  // a write failure reports.
  const lxw_error e = x.workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    if (error) *error = QString::fromUtf8(x.lxw_strerror(e));
    return false;
  }
  return true;
}

}  // namespace TemplateSheet

void TampilExcel(QWidget* parent) {
  // A copy, so the save action writes exactly the sheet that was shown.
  const SheetModel sheet = current();
  if (handler()) {
    handler()(sheet);
    return;
  }
  ReportPager pager(TemplateSheet::pages(sheet));
  ReportPreview preview(pager, parent);
  QAction* save = preview.toolBar()->addAction(QStringLiteral("Simpan .xlsx"));
  // The lambda holds the sheet by value and the preview by reference. The preview outlives every
  // trigger because exec blocks until the dialog closes.
  QObject::connect(save, &QAction::triggered, &preview, [&preview, sheet] {
    // An untitled sheet is saved as "Lembar". An empty path means the export folder could not be
    // made, and it gets the same warning as a failed write.
    const QString path = ListExport::fileForTitle(sheet.title.isEmpty() ? QStringLiteral("Lembar") : sheet.title);
    QString error;
    if (path.isEmpty() || !TemplateSheet::saveXlsx(sheet, path, AppSettings::current().templatePassword, &error)) {
      Messages::warning(QStringLiteral("File tidak dapat disimpan!\n") + error, &preview);
      return;
    }
    Messages::information(QStringLiteral("Disimpan ke ") + path, &preview);
  });
  preview.exec();
}
