/*
 * Writes list views to .xlsx workbooks in three ways. ExportToXL picks a dated file in the export
 * folder, lets writeList stream a titled, typed and formatted sheet through the libxlsxwriter
 * functions behind lx(), then opens the file and reports its path. ExportListview either writes a
 * new table of texts through writeTable or, with append, unzips an existing workbook, finds the
 * named sheet through workbook.xml and its relationships, splices inline-string rows into its XML
 * and zips it again. writeTable and appendRows stage into a hidden temporary file beside the
 * target and rename it over the target at the end. cellText bounds and escapes cell texts before
 * they are written.
 */
#include "core/spreadsheet/ListExport.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/TextParse.h"
#include "core/spreadsheet/XlsxWriterLib.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowHold.h"

Q_LOGGING_CATEGORY(lcExport, "olvenix.export", QtWarningMsg)

namespace {

// Every libxlsxwriter call goes through this table; its loaded flag and error text are checked
// before any workbook exists.
const XlsxWriterLib& lx() { return xlsxLib(); }

// A function-local static keeps the opener set by setOpener for later ExportToXL calls; an empty
// opener means the desktop's default handler is used.
ListExport::Opener& openerSlot() {
  static ListExport::Opener opener;
  return opener;
}

bool openWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// A text as a cell can hold it: at most kMaxCellChars characters (never half a surrogate pair),
// and a literal "_xHHHH_" kept literal (spreadsheets read that pattern as a character code).
QString cellText(const QString& text, int* cutCells) {
  QString t = text;
  auto cut = [&t] {
    t.truncate(ListExport::kMaxCellChars);
    if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
  };
  if (t.size() > ListExport::kMaxCellChars) {
    cut();
    ++*cutCells;
  }
  // The cheap contains check spares the regex for most texts. The lookahead replaces only the
  // underscore, so "_x0041_" becomes "_x005F_x0041_", which a spreadsheet reads back as the
  // literal text.
  if (t.contains(QLatin1String("_x"), Qt::CaseInsensitive)) {
    static const QRegularExpression code(QStringLiteral("_(?=[xX][0-9A-Fa-f]{4}_)"));
    t.replace(code, QStringLiteral("_x005F_"));
    // The escape lengthens the text, so it is cut again, but it is not counted a second time.
    if (t.size() > ListExport::kMaxCellChars) cut();
  }
  return t;
}

QString lxwText(lxw_error e) { return QString::fromUtf8(lx().lxw_strerror(e)); }

// A libxlsxwriter workbook that is freed unwritten unless it was closed.
class Book {
public:
  Book(const QString& path, bool constantMemory)
      : path_(QFile::encodeName(path)), tmpdir_(QFile::encodeName(AppPaths::tempDir())) {
    lxw_workbook_options opt{};
    opt.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // opt.tmpdir points into tmpdir_, so that byte array must outlive the workbook; as a member,
    // it does.
    opt.tmpdir = tmpdir_.data();
    opt.use_zip64 = LXW_TRUE;
    // When the library is not loaded, wb_ stays null, and callers detect that through get().
    if (lx().loaded) wb_ = lx().workbook_new_opt(path_.constData(), &opt);
  }
  ~Book() {
    if (wb_) lx().lxw_workbook_free(wb_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;
  lxw_workbook* get() const { return wb_; }
  lxw_error close() {
    // workbook_close writes the file and frees the workbook, so wb_ is cleared to keep the
    // destructor from freeing it again.
    lxw_error e = lx().workbook_close(wb_);
    wb_ = nullptr;
    return e;
  }

private:
  QByteArray path_, tmpdir_;
  lxw_workbook* wb_ = nullptr;
};

// Column widths in characters of the default font: at least a short number, at most a long name.
constexpr int kMinColumnChars = 6;
constexpr int kMaxColumnChars = 60;

lxw_format* arial8(lxw_workbook* wb, bool bold, const char* numFormat = nullptr) {
  lxw_format* f = lx().workbook_add_format(wb);
  lx().format_set_font_name(f, "Arial");
  lx().format_set_font_size(f, 8);
  if (bold) lx().format_set_bold(f);
  if (numFormat) lx().format_set_num_format(f, numFormat);
  return f;
}

// Hides the progress bar however the export ends.
struct ProgressGuard {
  QPointer<QProgressBar> bar;
  ~ProgressGuard() {
    if (bar) bar->hide();
  }
};

// Bijective base 26: index 27 gives n=28, letter (27%26)=B, then n=1 gives A, so the result is
// "AB".
QString columnName(int index) {  // 0 -> "A", 26 -> "AA"
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

// Reads the leading letters in the same base: for "AB12", n becomes 1, then 1*26+2=28, and 27 is
// returned.
int columnIndex(QStringView ref) {  // "AB12" -> 27; -1 when it has no letters
  int n = 0;
  int i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i) n = n * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
  return i == 0 ? -1 : n - 1;
}

// Moves a finished temporary file over the target (atomically where the system allows).
QString replaceFile(const QString& from, const QString& to) {
  std::error_code ec;
  // Staging in the target's own folder keeps this a rename within one file system; an existing
  // target is replaced.
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                          std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
  if (ec)
    return QStringLiteral("Cannot write the file %1: %2")
        .arg(QDir::toNativeSeparators(to), QString::fromStdString(ec.message()));
  return {};
}

// The cells of one list row that a table of texts holds: the given list columns in order.
QStringList rowFields(const ListView& list, int row, const QList<int>& fields, int count) {
  const QStringList& cells = list.model()->cellsOf(row);
  QStringList out;
  out.reserve(count);
  for (int k = 0; k < count; ++k) {
    // Positions beyond fields get -1 and therefore an empty cell; appendRows relies on this when
    // the sheet is wider than the list.
    const int c = k < fields.size() ? fields[k] : -1;
    out << (c >= 0 && c < cells.size() ? cells[c] : QString());  // a short row gives empty cells
  }
  return out;
}

// A new workbook whose one sheet is the list as a table of texts.
QString writeTable(const ListView& list, const QString& fileName, const QString& sheetName, const QList<int>& fields) {
  if (sheetName.trimmed().isEmpty()) return QStringLiteral("No sheet name given.");
  const QFileInfo target(fileName);
  // The staging file is a hidden dot-prefixed name in the target's folder. It is opened only to
  // reserve the name and closed so that the library can write to it; QTemporaryFile removes it on
  // an early return.
  QTemporaryFile staging(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
  if (!staging.open())
    return QStringLiteral("Cannot write the file %1: %2")
        .arg(QDir::toNativeSeparators(fileName), staging.errorString());
  staging.close();
  Book book(staging.fileName(), true);
  if (!book.get())
    return lx().loaded ? QStringLiteral("Cannot create the workbook %1.").arg(QDir::toNativeSeparators(fileName))
                       : lx().error;
  const QByteArray name = sheetName.toUtf8();
  // The name is checked first, so an invalid sheet name reports the library's reason rather than
  // just a null worksheet.
  if (lxw_error e = lx().workbook_validate_sheet_name(book.get(), name.constData()); e != LXW_NO_ERROR)
    return QStringLiteral("Invalid sheet name \"%1\": %2").arg(sheetName, lxwText(e));
  lxw_worksheet* ws = lx().workbook_add_worksheet(book.get(), name.constData());
  if (!ws) return QStringLiteral("Invalid sheet name \"%1\".").arg(sheetName);
  int cut = 0;
  const QList<ListColumn>& cols = list.columns();
  for (int k = 0; k < fields.size(); ++k)
    lx().worksheet_write_string(ws, 0, lxw_col_t(k), cellText(cols[fields[k]].header, &cut).toUtf8().constData(),
                                nullptr);
  // Row 0 holds the headers and list row r goes to sheet row r+1; empty cells are skipped, so they
  // stay blank.
  for (int r = 0; r < list.rowCount(); ++r) {
    const QStringList cells = rowFields(list, r, fields, fields.size());
    for (int k = 0; k < cells.size(); ++k) {
      if (cells[k].isEmpty()) continue;
      lx().worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(k), cellText(cells[k], &cut).toUtf8().constData(),
                                  nullptr);
    }
  }
  if (lxw_error e = book.close(); e != LXW_NO_ERROR)
    return QStringLiteral("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(fileName), lxwText(e));
  if (cut > 0) qCWarning(lcExport) << cut << "cell texts cut to" << ListExport::kMaxCellChars << "characters";
  QString err = replaceFile(staging.fileName(), target.absoluteFilePath());
  return err;
}

// ---- adding rows to a sheet of an existing workbook --------------------------------------------

struct ZipEntry {
  QString name;
  QByteArray data;
};

// Reads every entry fully into memory, in archive order; any open or read error makes the whole
// workbook count as unreadable.
bool readZip(const QString& path, std::vector<ZipEntry>& entries) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return false;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return false;
    entries.push_back({zip.getCurrentFileName(), f.readAll()});
    f.close();
    if (f.getZipError() != UNZ_OK) return false;
  }
  zip.close();
  return zip.getZipError() == UNZ_OK;
}

// Writes the entries back in the same order with default deflate compression; a short write or any
// zip error fails the whole write.
bool writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const ZipEntry& e : entries) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
      return false;
    if (f.write(e.data) != e.data.size()) return false;
    f.close();
    if (f.getZipError() != ZIP_OK) return false;
  }
  zip.close();
  return zip.getZipError() == ZIP_OK;
}

const ZipEntry* findEntry(const std::vector<ZipEntry>& entries, const QString& name) {
  for (const ZipEntry& e : entries)
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

// The path inside the package of the worksheet named sheetName (names compare without case).
QString sheetPath(const std::vector<ZipEntry>& entries, const QString& sheetName) {
  // The sheet is resolved in two steps: first the sheet element's id attribute in workbook.xml,
  // matched by local name so the prefixed r:id is found, then the Relationship with that Id. Its
  // Target is relative to xl/ unless it starts with "/", so "worksheets/sheet1.xml" becomes
  // "xl/worksheets/sheet1.xml".
  const ZipEntry* wbXml = findEntry(entries, QStringLiteral("xl/workbook.xml"));
  const ZipEntry* rels = findEntry(entries, QStringLiteral("xl/_rels/workbook.xml.rels"));
  if (!wbXml || !rels) return {};
  QString relId;
  for (QXmlStreamReader x(wbXml->data); !x.atEnd();) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet") &&
        x.attributes().value(QLatin1String("name")).compare(sheetName, Qt::CaseInsensitive) == 0) {
      for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == QLatin1String("id")) relId = a.value().toString();
      break;
    }
  }
  if (relId.isEmpty()) return {};
  for (QXmlStreamReader x(rels->data); !x.atEnd();) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
        x.attributes().value(QLatin1String("Id")) == relId) {
      const QString target = x.attributes().value(QLatin1String("Target")).toString();
      return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    }
  }
  return {};
}

// Escapes XML markup and writes control characters other than tab, newline and carriage return in
// the _xHHHH_ form, so U+0001 becomes "_x0001_".
QString xmlText(const QString& text) {
  QString out;
  out.reserve(text.size() + 16);
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == u'&')
      out += QLatin1String("&amp;");
    else if (u == u'<')
      out += QLatin1String("&lt;");
    else if (u == u'>')
      out += QLatin1String("&gt;");
    else if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
      out += QStringLiteral("_x%1_").arg(QString::number(int(u), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    else
      out += ch;
  }
  return out;
}

QString appendRows(const ListView& list, const QString& fileName, const QString& sheetName, const QList<int>& fields) {
  const QString notFound =
      QStringLiteral("The sheet \"%1\" was not found in %2.").arg(sheetName, QDir::toNativeSeparators(fileName));
  // A missing file is reported with the same message as an unknown sheet name.
  if (!QFileInfo::exists(fileName)) return notFound;
  std::vector<ZipEntry> entries;
  if (!readZip(fileName, entries))
    return QStringLiteral("The file %1 is not a readable workbook.").arg(QDir::toNativeSeparators(fileName));
  const QString path = sheetPath(entries, sheetName);
  ZipEntry* sheet = nullptr;
  for (ZipEntry& e : entries)
    if (!path.isEmpty() && e.name.compare(path, Qt::CaseInsensitive) == 0) sheet = &e;
  if (!sheet) return notFound;

  // The table's fields are the columns of the sheet's used range (a column without a header
  // still counts, as it does for the spreadsheet); new rows go below the last row.
  int lastRow = 0, maxCol = -1;
  {
    QXmlStreamReader x(sheet->data);
    int row = 0, col = -1;
    while (!x.atEnd()) {
      if (x.readNext() != QXmlStreamReader::StartElement) continue;
      if (x.name() == QLatin1String("row")) {
        const auto r = x.attributes().value(QLatin1String("r"));
        // A row without an r attribute counts on from the previous row, and a cell without one
        // counts on from the previous cell, as the format allows.
        row = r.isEmpty() ? row + 1 : r.toInt();
        lastRow = std::max(lastRow, row);
        col = -1;
      } else if (x.name() == QLatin1String("c")) {
        const int at = columnIndex(x.attributes().value(QLatin1String("r")));
        col = at >= 0 ? at : col + 1;
        maxCol = std::max(maxCol, col);
      }
    }
    if (x.hasError())
      return QStringLiteral("The file %1 is not a readable workbook.").arg(QDir::toNativeSeparators(fileName));
  }
  // An empty sheet takes its width from the list. Otherwise, list columns beyond the sheet's width
  // are dropped, and positions the list lacks become empty cells.
  const int fieldCount = maxCol >= 0 ? maxCol + 1 : int(fields.size());
  maxCol = std::max(maxCol, fieldCount - 1);

  QString xml = QString::fromUtf8(sheet->data);
  static const QRegularExpression closing(QStringLiteral("</(\\w+:)?sheetData>"));
  static const QRegularExpression empty(QStringLiteral("<(\\w+:)?sheetData\\s*/>"));
  QRegularExpressionMatch m = closing.match(xml);
  // New rows go just before the closing sheetData tag. A sheet with no rows has a self-closing tag
  // instead, which is replaced by an opening and closing pair around the rows.
  const bool selfClosed = !m.hasMatch();
  if (selfClosed) m = empty.match(xml);
  if (!m.hasMatch())
    return QStringLiteral("The file %1 is not a readable workbook.").arg(QDir::toNativeSeparators(fileName));
  const QString p = m.captured(1);  // namespace prefix of the sheet's elements, if any
  QString rows;
  int cut = 0;
  for (int r = 0; r < list.rowCount(); ++r) {
    const int rowNo = lastRow + 1 + r;
    rows += QStringLiteral("<%1row r=\"%2\">").arg(p).arg(rowNo);
    const QStringList cells = rowFields(list, r, fields, fieldCount);
    for (int k = 0; k < cells.size(); ++k) {
      if (cells[k].isEmpty()) continue;
      // Cells are written as inline strings, so the shared strings table is left untouched;
      // xml:space keeps leading and trailing spaces.
      rows += QStringLiteral("<%1c r=\"%2%3\" t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%4</%1t></%1is></%1c>")
                  .arg(p, columnName(k), QString::number(rowNo), xmlText(cellText(cells[k], &cut)));
    }
    rows += QStringLiteral("</%1row>").arg(p);
  }
  if (selfClosed)
    xml.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<%1sheetData>%2</%1sheetData>").arg(p, rows));
  else
    xml.insert(m.capturedStart(), rows);
  // Example: 10 used rows plus 3 list rows over columns A to D set the dimension to "A1:D13". Only
  // an existing dimension element is changed.
  const int newLast = lastRow + int(list.rowCount());
  if (newLast > 0) {
    static const QRegularExpression dim(QStringLiteral("(<(?:\\w+:)?dimension\\s+ref=\")[^\"]*(\")"));
    xml.replace(dim, QStringLiteral("\\1A1:%1%2\\2").arg(columnName(maxCol)).arg(newLast));
  }
  // The changed sheet goes back into the in-memory entries, which are then zipped whole into the
  // staging file.
  sheet->data = xml.toUtf8();

  const QFileInfo target(fileName);
  QTemporaryFile staging(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
  if (!staging.open())
    return QStringLiteral("Cannot write the file %1: %2")
        .arg(QDir::toNativeSeparators(fileName), staging.errorString());
  staging.close();
  if (!writeZip(staging.fileName(), entries))
    return QStringLiteral("Cannot write the file %1.").arg(QDir::toNativeSeparators(fileName));
  if (cut > 0) qCWarning(lcExport) << cut << "cell texts cut to" << ListExport::kMaxCellChars << "characters";
  return replaceFile(staging.fileName(), target.absoluteFilePath());
}

}  // namespace

namespace ListExport {

void setOpener(Opener opener) { openerSlot() = std::move(opener); }

// Replaces control and path-forbidden characters with "_", strips leading dots, keeps at most 100
// characters and appends the current time, so "Laba/Rugi" becomes "Laba_Rugi" plus a time stamp.
// An empty result means the export folder is unavailable, and an existing name gets " (2)", " (3)"
// and so on.
QString fileForTitle(const QString& title) {
  QString base;
  for (QChar ch : title) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    base += (ch.unicode() < 0x20 || forbidden.contains(ch)) ? QChar(u'_') : ch;
  }
  base = base.trimmed();
  while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
  base = base.left(100).trimmed();
  if (base.isEmpty()) base = QStringLiteral("Export");
  base += Clock::now().toString(QStringLiteral(" yyyy-MM-dd HH.mm.ss"));
  const QString folder = AppPaths::exportDir();
  if (folder.isEmpty()) return {};
  const QDir dir(folder);
  QString path = dir.filePath(base + QStringLiteral(".xlsx"));
  for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
  return path;
}

// Streams the list into Sheet1 row by row, with the workbook in constant-memory mode, reporting
// progress and letting events run every kRowsPerYield rows. It writes straight to path, and
// deletes that file when closing fails.
Outcome writeList(ListView* listIn, QProgressBar* progressIn, const QString& title, const QString& path) {
  Outcome out;
  QPointer<ListView> list(listIn);
  // The list's window stays while the events run below; a request to close it ends the export.
  WindowHold hold(listIn);
  ProgressGuard guard{progressIn};
  // A list already destroyed gives ok false with no error, for which ExportToXL shows no message.
  if (!list) return out;
  const QList<ListColumn> cols = list->columns();
  const int rows = list->rowCount();
  if (guard.bar) {
    guard.bar->show();
    guard.bar->setValue(0);
    if (rows > 0) guard.bar->setMaximum(rows);
  }

  Book book(path, true);
  if (!book.get()) {
    // When the library loaded but refused the file, the error is just the path; otherwise it is
    // the library's own load message.
    out.error = lx().loaded ? QDir::toNativeSeparators(path) : lx().error;
    return out;
  }
  lxw_worksheet* ws = lx().workbook_add_worksheet(book.get(), "Sheet1");
  lxw_format* plain = arial8(book.get(), false);
  lxw_format* bold = arial8(book.get(), true);
  lxw_format* date = arial8(book.get(), false, "dd-mm-yyyy");
  lxw_format* dateTime = arial8(book.get(), false, "dd-mm-yyyy hh:mm:ss");

  lxw_format* amount = arial8(book.get(), false, "#,##0");

  enum class Kind { Text, Number, Rate, Date };
  struct Col {
    int list;
    Kind kind;
    int chars;  // the widest text of the column, its header included
  };
  std::vector<Col> plan;
  // Column 0 and secret columns are never exported here. A right-aligned column is a Number, a
  // header with "%" is a Rate, and a header with "tanggal" or "tgl" is a Date, checked in that
  // order.
  for (int c = 1; c < cols.size(); ++c) {
    if (cols[c].secret) continue;
    Kind k = Kind::Text;
    if (cols[c].align & Qt::AlignRight)
      k = Kind::Number;
    else if (cols[c].header.contains(QLatin1Char('%')))
      k = Kind::Rate;
    else if (cols[c].header.contains(QLatin1String("tanggal"), Qt::CaseInsensitive) ||
             cols[c].header.contains(QLatin1String("tgl"), Qt::CaseInsensitive))
      k = Kind::Date;
    plan.push_back({c, k, int(cols[c].header.size())});
  }

  // Row 0 holds the title and row 1 the headers, both bold; data starts at sheet row 2.
  lx().worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold);
  lx().worksheet_write_string(ws, 0, 0, cellText(title, &out.cutCells).toUtf8().constData(), bold);
  lx().worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, bold);
  for (size_t k = 0; k < plan.size(); ++k)
    lx().worksheet_write_string(ws, 1, lxw_col_t(k),
                                cellText(cols[plan[k].list].header, &out.cutCells).toUtf8().constData(), bold);

  for (int r = 0; r < rows; ++r) {
    if (r >= list->rowCount()) break;  // the list was refilled meanwhile: only what is left
    const lxw_row_t row = lxw_row_t(r + 2);
    lx().worksheet_set_row(ws, row, LXW_DEF_ROW_HEIGHT, plain);
    const QStringList& cells = list->model()->cellsOf(r);
    for (size_t k = 0; k < plan.size(); ++k) {
      const int c = plan[k].list;
      if (c >= cells.size()) continue;  // a short row: the cell stays empty
      const QString& text = cells[c];
      const lxw_col_t col = lxw_col_t(k);
      // Data widths are capped at kMaxColumnChars before comparing; headers are not, but the clamp
      // below bounds them anyway.
      plan[k].chars = std::max(plan[k].chars, int(std::min<qsizetype>(text.size(), kMaxColumnChars)));
      switch (plan[k].kind) {
        case Kind::Number:
          lx().worksheet_write_number(ws, row, col, NilaiAngka(text), amount);
          break;
        case Kind::Rate: {
          // a rate keeps its decimals: "2,5" and "0.5" are 2.5 and 0.5
          bool ok = false;
          // Only the comma is changed, so a text with thousands points such as "1.234,5" fails to
          // parse and is written as text.
          const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
          if (ok && qIsFinite(v))
            lx().worksheet_write_number(ws, row, col, v, plain);
          else if (!text.isEmpty())
            lx().worksheet_write_string(ws, row, col, cellText(text, &out.cutCells).toUtf8().constData(), plain);
          break;
        }
        case Kind::Date: {
          const QDateTime v = NilaiTanggalWaktu(text);
          if (!v.isValid()) break;       // no date: an empty cell
          if (v.date().year() < 1900) {  // before the spreadsheet's first day: its text
            lx().worksheet_write_string(ws, row, col, NilaiTanggal(text).toUtf8().constData(), plain);
            break;
          }
          const QDate d = v.date();
          const QTime t = v.time();
          plan[k].chars = std::max(plan[k].chars, t == QTime(0, 0) ? 10 : 19);  // as the format shows it
          lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
          lx().worksheet_write_datetime(ws, row, col, &dt, t == QTime(0, 0) ? date : dateTime);
          break;
        }
        case Kind::Text:
          if (!text.isEmpty())
            lx().worksheet_write_string(ws, row, col, cellText(text, &out.cutCells).toUtf8().constData(), plain);
          break;
      }
    }
    // The bar moves only at multiples of kRowsPerYield and reaches rows after the loop.
    if ((r + 1) % ListExport::kRowsPerYield == 0) {
      if (guard.bar) guard.bar->setValue(r + 1);
      // Repaints and timers run; clicks and keys wait, so the list cannot be changed or closed
      // under the export, nor a second export started from it.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      // The Book destructor then frees the unclosed workbook.
      if (!list || hold.closing()) return out;  // the window is going: nothing is written
    }
  }
  if (guard.bar && rows > 0) guard.bar->setValue(rows);
  // Every column as wide as its widest text (within bounds), so that long ids show whole.
  for (size_t k = 0; k < plan.size(); ++k) {
    // Example: a widest text of 12 characters gives 12*1.1+1 = 14.2, while 3 is raised to 6 and
    // gives 7.6.
    const double width = std::clamp(plan[k].chars, kMinColumnChars, kMaxColumnChars) * 1.1 + 1;
    lx().worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), width, nullptr);
  }

  if (lxw_error e = book.close(); e != LXW_NO_ERROR) {
    // The partly written file is removed, so no broken workbook is left at the path.
    QFile::remove(path);
    out.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), lxwText(e));
    qCWarning(lcExport) << "export failed:" << out.error;
    return out;
  }
  if (out.cutCells > 0)
    qCWarning(lcExport) << out.cutCells << "cell texts cut to" << ListExport::kMaxCellChars << "characters";
  out.ok = true;
  return out;
}

}  // namespace ListExport

// Returns the written path, or an empty string when there was no list or nothing was written. Once
// the window is closing, the file is not opened and no message follows the writing.
QString ExportToXL(ListView* list, QProgressBar* progress, const QString& title) {
  if (!list) return {};
  // The window that asked stays until its handler is back (the writing and the closing message
  // let events run); one that was asked to go meanwhile gets nothing more.
  WindowHold hold(list);
  const QString path = ListExport::fileForTitle(title);
  if (path.isEmpty()) {
    Messages::warning(
        QStringLiteral("File export tidak dapat ditulis:\n%1")
            .arg(QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                          QStringLiteral("/OLVENIX"))));
    return {};
  }
  const ListExport::Outcome o = ListExport::writeList(list, progress, title, path);
  // A window that was asked to close gets the path when the file was written, but no viewer and no
  // message.
  if (hold.closing()) return o.ok ? path : QString();
  if (!o.ok) {
    if (!o.error.isEmpty()) Messages::warning(QStringLiteral("File export tidak dapat ditulis:\n%1").arg(o.error));
    return {};
  }
  // An opener set through setOpener takes the place of the desktop's default program.
  const ListExport::Opener& open = openerSlot();
  if (open)
    open(path);
  else
    openWithDesktop(path);
  // Whether or not a program opened it, the clerk learns where the file is.
  Messages::information(QStringLiteral("File export tersimpan di:\n%1").arg(QDir::toNativeSeparators(path)));
  return path;
}

// Needs a list with columns and a file name. It writes every non-secret column, column 0 included
// unlike ExportToXL, through writeTable or appendRows, and turns any returned error text into a
// logged critical message and false.
bool ExportListview(ListView* list, const QString& fileName, const QString& sheetName, bool append) {
  const QString title = QStringLiteral("ExportListview");
  if (!list || list->columns().isEmpty()) {
    Messages::critical(QStringLiteral("Listview must be in Report mode."), nullptr, title);
    return false;
  }
  if (fileName.isEmpty()) {
    Messages::critical(QStringLiteral("No filename given."), nullptr, title);
    return false;
  }
  QList<int> fields;  // every list column, the first included; secret ones never
  for (int c = 0; c < list->columns().size(); ++c)
    if (!list->columns()[c].secret) fields << c;
  const QString error =
      append ? appendRows(*list, fileName, sheetName, fields) : writeTable(*list, fileName, sheetName, fields);
  if (!error.isEmpty()) {
    qCWarning(lcExport) << "ExportListview:" << error;
    Messages::critical(error, nullptr, title);
    return false;
  }
  return true;
}
