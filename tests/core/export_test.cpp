// List export to .xlsx: the written workbooks are read back from their XML parts.
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/LogFile.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

namespace {

// ---- a small reader of what was written ---------------------------------------------------------

QString decodeEscapes(QString s) {  // "_x0001_" -> U+0001, "_x005F_" -> "_"
  // Matches never overlap, and text between matches is copied as it is. In "_x005F_x0041_" the
  // first match takes "_x005F_", so the rest "x0041_" has no leading underscore and stays literal,
  // giving "_x0041_". This is how case G5 reads back its text unchanged.
  static const QRegularExpression code(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  int at = 0;
  for (auto it = code.globalMatch(s); it.hasNext();) {
    auto m = it.next();
    // The four hex digits become one UTF-16 code unit. For example, "a_x0001_b" becomes 'a',
    // U+0001, 'b'.
    out += s.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
    at = m.capturedEnd();
  }
  return out + s.mid(at);
}

// Holds one sheet of a written .xlsx in memory: cells keyed by reference, each row's style, and
// styles already resolved from their cellXfs index to a font and a number format. ok becomes true
// only once the sheet XML parses without error.
struct Workbook {
  struct Cell {
    QString type;   // "n" (number, also dates), "s" / "inlineStr" / "str" (text)
    QString value;  // the number's text or the string itself
    // Index into styles, in cellXfs order. It is 0 when the cell carries no s attribute.
    int style = 0;
  };
  struct Style {
    QString font;
    double size = 0;
    bool bold = false;
    QString numFormat;  // custom format code, "" for General
  };
  bool ok = false;
  QStringList sheetNames;
  QMap<QString, Cell> cells;  // by reference "B3"
  QMap<int, int> rowStyles;   // row number -> style of the row
  int lastRow = 0;
  QList<Style> styles;

  bool has(const QString& ref) const { return cells.contains(ref); }
  // Any type other than "n" counts as text. A cell without a t attribute is stored with type "n"
  // by readWorkbook.
  bool isText(const QString& ref) const { return has(ref) && cells[ref].type != QLatin1String("n"); }
  bool isNumber(const QString& ref) const { return has(ref) && cells[ref].type == QLatin1String("n"); }
  // Returns an empty string for numbers and absent cells, so a number's digits are never taken for
  // text.
  QString text(const QString& ref) const { return isText(ref) ? cells[ref].value : QString(); }
  double number(const QString& ref) const { return cells.value(ref).value.toDouble(); }
  // An index past the end of styles yields a default Style: no font, size 0, not bold.
  Style style(const QString& ref) const { return styles.value(cells.value(ref).style); }
  // A row without an s attribute maps to style 0.
  Style rowStyle(int row) const { return styles.value(rowStyles.value(row)); }
  QStringList allTexts() const {
    QStringList out;
    for (const Cell& c : cells) out << c.value;
    return out;
  }
};

// Returns an empty array on any failure: the archive won't open, the entry is missing, or the
// entry can't be read. Callers treat empty as absent.
QByteArray zipEntry(const QString& file, const QString& name) {
  QuaZip zip(file);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return {};
  QuaZipFile f(&zip);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Stops at the end tag that has the starting element's name. In a rich-text <si> or <is> made of
// several runs, all the <t> texts are joined before the escapes are decoded.
QString elementText(QXmlStreamReader& x) {  // every <t> below the current element
  QString s;
  const QString end = x.name().toString();
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("t")) s += x.readElementText();
    if (x.isEndElement() && x.name() == end) break;
  }
  return decodeEscapes(s);
}

// The sheet is read first, and if it is missing the result keeps ok false. The shared strings must
// be collected before the cells, because an "s" cell stores only an index into them.
Workbook readWorkbook(const QString& file, const QString& sheet = QStringLiteral("xl/worksheets/sheet1.xml")) {
  Workbook wb;
  const QByteArray sheetXml = zipEntry(file, sheet);
  if (sheetXml.isEmpty()) return wb;
  QStringList shared;
  // shared keeps the <si> order, so a cell's <v> index picks the matching string.
  for (QXmlStreamReader x(zipEntry(file, QStringLiteral("xl/sharedStrings.xml"))); !x.atEnd();) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si")) shared << elementText(x);
  }
  for (QXmlStreamReader x(zipEntry(file, QStringLiteral("xl/workbook.xml"))); !x.atEnd();) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
      wb.sheetNames << x.attributes().value(QLatin1String("name")).toString();
  }
  // styles: cellXfs -> font and number format
  {
    QMap<int, QString> numFmts;
    QList<Workbook::Style> fonts;
    QXmlStreamReader x(zipEntry(file, QStringLiteral("xl/styles.xml")));
    // section remembers the last container entered. This lets <b>, <sz> and <name> be attributed
    // to the most recent <font>, and lets <xf> be kept only under cellXfs.
    QString section;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        const QString n = x.name().toString();
        if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
          section = n;
        else if (n == QLatin1String("numFmt"))
          numFmts[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
              x.attributes().value(QLatin1String("formatCode")).toString();
        else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
          fonts << Workbook::Style{};
        else if (section == QLatin1String("fonts") && !fonts.isEmpty()) {
          if (n == QLatin1String("b")) fonts.last().bold = true;
          if (n == QLatin1String("sz")) fonts.last().size = x.attributes().value(QLatin1String("val")).toDouble();
          if (n == QLatin1String("name")) fonts.last().font = x.attributes().value(QLatin1String("val")).toString();
        } else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
          // A missing fontId resolves to a default font. A numFmtId with no <numFmt> entry, which
          // covers every built-in format, reads as "".
          Workbook::Style s = fonts.value(x.attributes().value(QLatin1String("fontId")).toInt());
          s.numFormat = numFmts.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
          // The position in wb.styles equals the xf's position in cellXfs, which is what a cell's
          // s attribute refers to.
          wb.styles << s;
        }
      }
    }
  }
  QXmlStreamReader x(sheetXml);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("row")) {
      const int r = x.attributes().value(QLatin1String("r")).toInt();
      // lastRow is the largest r seen, whether or not that row holds any cells.
      wb.lastRow = std::max(wb.lastRow, r);
      if (x.attributes().hasAttribute(QLatin1String("s")))
        wb.rowStyles[r] = x.attributes().value(QLatin1String("s")).toInt();
    } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
      const QString ref = x.attributes().value(QLatin1String("r")).toString();
      Workbook::Cell c;
      // A cell without t is a number by the format's default.
      c.type = x.attributes().hasAttribute(QLatin1String("t")) ? x.attributes().value(QLatin1String("t")).toString()
                                                               : QStringLiteral("n");
      c.style = x.attributes().value(QLatin1String("s")).toInt();
      bool any = false;
      while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("v")) {
          const QString v = x.readElementText();
          // For "s" cells the value is an index into shared. An index out of range yields an empty
          // string.
          c.value = c.type == QLatin1String("s") ? shared.value(v.toInt()) : v;
          any = true;
        } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
          c.value = elementText(x);
          any = true;
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
          break;
        }
      }
      if (any) wb.cells[ref] = c;  // a cell with only a style is an empty cell
    }
  }
  // Only errors in the sheet XML are reflected here. Parse errors in the other parts are not
  // checked.
  wb.ok = !x.hasError();
  return wb;
}

// Counts days from 1899-12-30, so 1899-12-31 gives 1 and 1900-01-01 gives 2. A time of day is
// added as a fraction of 86400 seconds.
double serial(const QDate& d) { return QDate(1899, 12, 30).daysTo(d); }  // spreadsheet day number

// Every export lands in a temporary folder of its own test; opening records the file instead.
class Export : public ::testing::Test {
protected:
  void SetUp() override {
    oldTmp_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp_.path().toUtf8());
    // The user's documents folder is the test's own.
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", tmp_.filePath("home").toUtf8());
    // The fixed clock makes the file names ("... 2025-12-13 10.20.30.xlsx") and the E3 serial
    // predictable.
    Clock::setNow(QDateTime(QDate(2025, 12, 13), QTime(10, 20, 30)));
    // The lambda captures this, so TearDown clears the opener before the fixture goes away.
    ListExport::setOpener([this](const QString& p) {
      opened_ << p;
      return openResult_;
    });
  }
  void TearDown() override {
    ListExport::setOpener(nullptr);
    // TMPDIR is unset when it had no value before, rather than being left set to an empty string.
    if (oldTmp_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", oldTmp_);
    qputenv("HOME", oldHome_);
    Clock::reset();
  }
  // The folder that these tests expect ExportToXL to create under the redirected HOME.
  QString exportFolder() const { return QFileInfo(tmp_.filePath("home/Documents/OLVENIX")).absoluteFilePath(); }
  QTemporaryDir tmp_;
  QByteArray oldTmp_;
  QByteArray oldHome_;
  QStringList opened_;
  bool openResult_ = true;
  MessageScript msgs_;
};

// The columns of a typical screen list: placeholder, codes, names, an amount, dates, a hidden
// column and a secret one.
QList<ListColumn> sampleColumns() {
  // A width-0 column flagged secret. Neither its header nor its values may appear anywhere in the
  // workbook.
  ListColumn secret{QStringLiteral("Password"), 0};
  secret.secret = true;
  return {{QString(), 0},
          {QStringLiteral("No. Rekening"), 1500},
          {QStringLiteral("Nama"), 2500},
          {QStringLiteral("Saldo"), 1500, Qt::AlignRight},
          {QStringLiteral("Tgl Buka"), 1200},
          {QStringLiteral("TANGGAL"), 1200},
          {QStringLiteral("Produk"), 0},
          secret,
          {QStringLiteral("Keterangan"), 3000}};
}

}  // namespace

TEST_F(Export, WritesTitleHeadersAndTypedCells) {
  ListView lv;
  lv.setColumns(sampleColumns());
  // Longer than any cell may hold, so the written text must be cut to kMaxCellChars.
  const QString million(1000000, QLatin1Char('x'));
  lv.addRow({"1", "01.1.00001", "Ahmad", "1.234.567", "13-12-2025", "2025-12-13 10:20:30", "01", "rahasia1", "007"});
  lv.addRow({"2", "01.1.00002", "Budi", "-1.000", "2025-01-02", "bukan tanggal", "02", "rahasia2", million});
  lv.addRow({"3", "0012", "Citra", "Rp 2.500,50", "", "15-08-1890", "", "rahasia3", "kode _x0041_ tetap"});
  // Only two values, so the remaining columns of row 6 must come out as empty cells.
  lv.addRow({"4", "0013"});  // a short row
  QProgressBar bar;
  // The export is expected to reset the maximum to the number of rows (4), finish with value 4,
  // and hide the bar.
  bar.setMaximum(5);

  // Returns the saved path, or an empty string when nothing was written.
  const QString path = ExportToXL(&lv, &bar, QStringLiteral("Daftar Rekening"));
  ASSERT_FALSE(path.isEmpty()) << msgs_.texts().join('\n').toStdString();
  EXPECT_EQ(opened_, QStringList{path});
  EXPECT_EQ(QFileInfo(path).absolutePath(), exportFolder());
  EXPECT_EQ(QFileInfo(path).fileName(), "Daftar Rekening 2025-12-13 10.20.30.xlsx");
  ASSERT_EQ(msgs_.count(), 1);  // the saved file is named even when a program opened it
  EXPECT_TRUE(msgs_.last().contains(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(bar.maximum(), 4);
  EXPECT_EQ(bar.value(), 4);

  const Workbook wb = readWorkbook(path);
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.sheetNames, QStringList{"Sheet1"});
  EXPECT_EQ(wb.text("A1"), "Daftar Rekening");
  EXPECT_FALSE(wb.has("B1"));
  // headers of list columns 2..N from column A; the secret column is left out entirely
  const QStringList headers{"No. Rekening", "Nama", "Saldo", "Tgl Buka", "TANGGAL", "Produk", "Keterangan"};
  // List column 1 is a placeholder and is dropped, and the secret column is skipped. That puts
  // "No. Rekening" in A and "Keterangan" in G. QChar(u'A' + k) spells a correct letter only while
  // k is below 26.
  for (int k = 0; k < headers.size(); ++k) EXPECT_EQ(wb.text(QChar(u'A' + k) + QStringLiteral("2")), headers[k]) << k;
  EXPECT_FALSE(wb.has("H2"));
  // Checks every cell, including the data rows, not only the header row.
  for (const QString& t : wb.allTexts()) EXPECT_FALSE(t.startsWith("rahasia") || t == "Password") << t.toStdString();

  enum Kind { Text, Number, Date, Empty };
  struct Case {
    const char* ref;
    Kind kind;
    QString text;
    double value;
    const char* format;
  } cases[] = {
      {"A3", Text, "01.1.00001", 0, ""},
      {"A5", Text, "0012", 0, ""},  // leading zeros stay
      {"B3", Text, "Ahmad", 0, ""},
      {"C3", Number, {}, 1234567, "#,##0"},  // "." groups thousands
      {"C4", Number, {}, -1000, "#,##0"},
      {"C5", Number, {}, 2500.5, "#,##0"},  // "," before the decimals; the currency word goes
      {"C6", Empty, {}, 0, ""},             // short row: empty cells, no failure
      {"D3", Date, {}, serial(QDate(2025, 12, 13)), "dd-mm-yyyy"},
      {"D4", Date, {}, serial(QDate(2025, 1, 2)), "dd-mm-yyyy"},
      {"E3", Date, {}, serial(QDate(2025, 12, 13)) + (10 * 3600 + 20 * 60 + 30) / 86400.0, "dd-mm-yyyy hh:mm:ss"},
      {"E4", Empty, {}, 0, ""},  // no date: an empty cell
      {"D5", Empty, {}, 0, ""},
      {"E5", Text, "15-08-1890", 0, ""},  // before the spreadsheet's first day: its text
      {"F3", Text, "01", 0, ""},          // the hidden column is exported
      {"G3", Text, "007", 0, ""},
      {"G5", Text, "kode _x0041_ tetap", 0, ""},
      {"A6", Text, "0013", 0, ""},
      {"B6", Empty, {}, 0, ""},
  };
  // Numbers and dates are both numeric cells, compared within 1e-6 because times are fractions of
  // a day. For E3, 10:20:30 is 37230 s, and 37230 / 86400 ≈ 0.4309 is added to the date's serial.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    switch (c.kind) {
      case Text:
        EXPECT_TRUE(wb.isText(c.ref));
        EXPECT_EQ(wb.text(c.ref), c.text);
        break;
      case Number:
      case Date:
        ASSERT_TRUE(wb.isNumber(c.ref));
        EXPECT_NEAR(wb.number(c.ref), c.value, 1e-6);
        EXPECT_EQ(wb.style(c.ref).numFormat, c.format);
        break;
      case Empty:
        EXPECT_FALSE(wb.has(c.ref));
        break;
    }
  }
  // a cell holds at most 32,767 characters: the million-character text is cut there
  EXPECT_EQ(wb.text("G4"), million.left(ListExport::kMaxCellChars));

  // "Arial" 8 on every row, rows 1 and 2 bold
  for (int row = 1; row <= 6; ++row) {
    SCOPED_TRACE(row);
    // The row style comes from the row's own s attribute, which covers empty cells in that row as
    // well.
    EXPECT_EQ(wb.rowStyle(row).font, "Arial");
    EXPECT_EQ(wb.rowStyle(row).size, 8);
    EXPECT_EQ(wb.rowStyle(row).bold, row <= 2);
  }
  // A1 is the title and A2 and G2 are headers, so the bold of rows 1 and 2 must reach their cells
  // too.
  for (const char* ref : {"A1", "A2", "G2"}) EXPECT_TRUE(wb.style(ref).bold) << ref;
  for (const char* ref : {"A3", "C3", "D3"}) {
    EXPECT_FALSE(wb.style(ref).bold) << ref;
    EXPECT_EQ(wb.style(ref).font, "Arial") << ref;
    EXPECT_EQ(wb.style(ref).size, 8) << ref;
  }
}

// A list with columns but no rows still gets its title and header rows, and nothing below them.
TEST_F(Export, EmptyListGivesTitleAndHeadersAndOneColumnOnlyTheTitle) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}, {QStringLiteral("Nama"), 2000}});
  QProgressBar bar;
  bar.setMaximum(77);
  const Workbook empty = readWorkbook(ExportToXL(&lv, &bar, QStringLiteral("Data Rasio")));
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.text("A1"), "Data Rasio");
  EXPECT_EQ(empty.text("A2"), "Kode");
  EXPECT_EQ(empty.text("B2"), "Nama");
  // lastRow 2 shows that no data row, not even an empty one, was written.
  EXPECT_EQ(empty.lastRow, 2);
  EXPECT_EQ(bar.maximum(), 77);  // the maximum is left as it was
  // The bar is hidden even though there were no rows to count.
  EXPECT_TRUE(bar.isHidden());

  ListView one;
  one.setColumns({{QStringLiteral("No"), 500}});
  one.addRow({"1"});
  const Workbook only = readWorkbook(ExportToXL(&one, nullptr, QStringLiteral("Satu")));
  ASSERT_TRUE(only.ok);
  // The only column is list column 1, which is dropped, so the title in A1 is the only cell.
  EXPECT_EQ(only.cells.keys(), QStringList{"A1"});
}

// Column widths as the sheet declares them (<col min= max= width=>), by column letter.
QMap<QString, double> columnWidths(const QString& file) {
  // Each <col> covers min..max. A letter is made by offset from 'A', which holds only for the
  // first 26 columns.
  QMap<QString, double> out;
  for (QXmlStreamReader x(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"))); !x.atEnd();) {
    if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("col")) continue;
    const int from = x.attributes().value(QLatin1String("min")).toInt();
    const int to = x.attributes().value(QLatin1String("max")).toInt();
    for (int c = from; c <= to; ++c)
      out[QString(QChar(u'A' + c - 1))] = x.attributes().value(QLatin1String("width")).toDouble();
  }
  return out;
}

TEST_F(Export, RatesAreNumbersAndColumnsAreAsWideAsTheirText) {
  ListView lv;
  lv.setColumns({{QString(), 0},
                 {QStringLiteral("Trans ID"), 1800, Qt::AlignCenter},
                 {QStringLiteral("Bunga%"), 800, Qt::AlignCenter},
                 {QStringLiteral("Pajak%"), 800, Qt::AlignCenter},
                 {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                 {QStringLiteral("Kd"), 300}});
  // Rates accept both "2,5" and "0.5" as decimals and keep them with no format. The amount
  // "1.250.000" is read with "." as a thousands separator and formatted "#,##0".
  lv.addRow({"", "0101202401155008", "2,5", "0.5", "1.250.000", "01"});
  // "-" in a rate column is not a number, so it stays text.
  lv.addRow({"", "0101202401155009", "10", "-", "750", "02"});
  const QString path = ExportToXL(&lv, nullptr, QStringLiteral("Bunga"));
  const Workbook wb = readWorkbook(path);
  ASSERT_TRUE(wb.ok);
  struct Case {
    const char* ref;
    bool number;
    QString text;
    double value;
    const char* format;
  } cases[] = {
      {"A3", false, "0101202401155008", 0, ""},  // an id stays text, every digit kept
      {"B3", true, {}, 2.5, ""},                 // a rate keeps its decimals
      {"B4", true, {}, 10, ""},
      {"C3", true, {}, 0.5, ""},
      {"C4", false, "-", 0, ""},  // no number: its text
      {"D3", true, {}, 1250000, "#,##0"},
      {"D4", true, {}, 750, "#,##0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    if (c.number) {
      ASSERT_TRUE(wb.isNumber(c.ref));
      EXPECT_NEAR(wb.number(c.ref), c.value, 1e-9);
      EXPECT_EQ(wb.style(c.ref).numFormat, c.format);
    } else {
      EXPECT_EQ(wb.text(c.ref), c.text);
    }
  }
  // widths from the content: the 16-digit id column holds 16 characters, a short column stays
  // narrow but never below a short number
  const QMap<QString, double> widths = columnWidths(path);
  // With the placeholder dropped, the five remaining list columns take A to E, and each one gets a
  // declared width.
  ASSERT_EQ(widths.keys(), (QList<QString>{"A", "B", "C", "D", "E"}));
  // A 16-digit id needs at least 16 characters.
  EXPECT_GE(widths["A"], 16);
  EXPECT_GE(widths["D"], 9);
  EXPECT_LT(widths["E"], widths["A"]);
  // "Kd" holds two characters but must not be narrower than 6.
  EXPECT_GE(widths["E"], 6);
}

// The cases run in order in one fixture with the clock fixed. The second identical title therefore
// finds its name taken and gets " (2)". "/", ":", "*" and "?" become "_", a path in the title
// can't leave the export folder, and a blank title falls back to "Export". A1 still holds the
// title exactly as given.
TEST_F(Export, FileNamesComeFromTheTitleAndNeverOverwrite) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  lv.addRow({"", "A"});
  struct Case {
    QString title;
    QString file;
  } cases[] = {
      {"Mutasi Simpanan", "Mutasi Simpanan 2025-12-13 10.20.30.xlsx"},
      {"Mutasi Simpanan", "Mutasi Simpanan 2025-12-13 10.20.30 (2).xlsx"},
      {"Laporan 01/12/2025: A*B?", "Laporan 01_12_2025_ A_B_ 2025-12-13 10.20.30.xlsx"},
      {"../../etc/passwd", "_.._etc_passwd 2025-12-13 10.20.30.xlsx"},
      {"   ", "Export 2025-12-13 10.20.30.xlsx"},
  };
  for (const Case& c : cases) {
    const QString path = ExportToXL(&lv, nullptr, c.title);
    EXPECT_EQ(QFileInfo(path).fileName(), c.file) << c.title.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), exportFolder());
    EXPECT_EQ(readWorkbook(path).text("A1"), c.title);
  }
}

TEST_F(Export, ExportsStayWhenTheTemporaryFilesGoAndEachProgramHasItsOwnTemporaryFolder) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  lv.addRow({"", "A"});
  // The export folder does not exist before the first export.
  ASSERT_FALSE(QFileInfo::exists(exportFolder()));  // made when missing
  const QString path = ExportToXL(&lv, nullptr, QStringLiteral("Data Nasabah"));
  ASSERT_TRUE(QFileInfo::exists(path));

  const QString temp = AppPaths::tempDir();
  ASSERT_FALSE(temp.isEmpty());
  // The export must not sit inside the program's temporary folder, which gets emptied.
  EXPECT_FALSE(path.startsWith(temp));
  // Not one folder shared by every running program: a folder of its own under the cache folder.
  EXPECT_NE(QFileInfo(temp).fileName(), "tmp");
  // The temporary folder must not be readable by group or others.
  EXPECT_EQ(QFileInfo(temp).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  QFile scratch(QDir(temp).filePath("scratch.tmp"));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.close();

  AppPaths::deleteTempFiles();  // closing a list, opening another view, signing out
  EXPECT_FALSE(scratch.exists());
  AppPaths::removeTempDir();  // the program's end
  EXPECT_FALSE(QFileInfo::exists(temp));
  EXPECT_TRUE(QFileInfo::exists(path));  // the export is the user's: never deleted
  const QString next = AppPaths::tempDir();
  // Once the old folder is removed, asking again creates a new one with a different path.
  EXPECT_NE(next, temp);
  EXPECT_TRUE(QFileInfo(next).isDir());
}

TEST_F(Export, WithoutADefaultProgramTheUserIsToldWhereTheFileIs) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  // Simulates the case where no program opens the file. The user still gets exactly one message
  // naming the path.
  openResult_ = false;
  const QString path = ExportToXL(&lv, nullptr, QStringLiteral("Data COA"));
  ASSERT_TRUE(QFileInfo::exists(path));
  ASSERT_EQ(msgs_.count(), 1);
  EXPECT_TRUE(msgs_.last().contains(QDir::toNativeSeparators(path)));
}

TEST_F(Export, UnwritableFolderWarnsAndWritesNothing) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  lv.addRow({"", "A"});
  const QString missing = tmp_.filePath("no/such/folder/x.xlsx");
  // writeList with a path whose folders are missing must report failure with a message and create
  // nothing.
  const ListExport::Outcome o = ListExport::writeList(&lv, nullptr, QStringLiteral("T"), missing);
  EXPECT_FALSE(o.ok);
  EXPECT_FALSE(o.error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(Export, WindowClosedDuringTheExportStaysUntilItsHandlerIsBack) {
  // A window as the main window shows it: deleted once closed. A close that arrives while the
  // export lets events run ends the export; the window's own handler may still touch its members.
  QPointer<QWidget> window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* lv = new ListView(window);
  auto* bar = new QProgressBar(window);
  lv->setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  lv->setRows(std::vector<QStringList>(1000, QStringList{"", "A"}));
  window->show();
  // The delay of 0 fires on the first turn of the event loop that the export runs. The close
  // schedules a deferred deletion because of WA_DeleteOnClose.
  QTimer::singleShot(0, window, [&window] { window->close(); });
  // A close during the export ends it with no file.
  EXPECT_TRUE(ExportToXL(lv, bar, QStringLiteral("Tutup")).isEmpty());
  ASSERT_TRUE(window);  // still here: the handler goes on safely
  bar->hide();          // what the screens do after an export
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_EQ(msgs_.count(), 0);
  EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty());
  // Delivering the posted DeferredDelete events carries out the deletion queued by the close,
  // after which the QPointer reads null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);  // and goes once the handler is back
}

TEST_F(Export, ListClosedDuringTheExportEndsItWithoutAFile) {
  auto* lv = new ListView;
  lv->setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  std::vector<QStringList> rows(1000, QStringList{"", "A"});
  lv->setRows(std::move(rows));
  QProgressBar bar;
  QTimer::singleShot(0, [lv] { delete lv; });  // runs at the export's first turn of the event loop
  EXPECT_TRUE(ExportToXL(lv, &bar, QStringLiteral("Hilang")).isEmpty());
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_EQ(msgs_.count(), 0);
  EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty());
  // The bar is hidden even when the export ends early.
  EXPECT_TRUE(bar.isHidden());
}

// ---- ExportListview --------------------------------------------------------------------------

TEST_F(Export, ExportListviewRefusesWithItsOwnBoxes) {
  ListView noColumns;
  ListView lv;
  lv.setColumns({{QStringLiteral("No"), 500}, {QStringLiteral("Kode"), 800}});
  struct Case {
    ListView* list;
    QString file;
    const char* text;
  } cases[] = {
      {&noColumns, tmp_.filePath("a.xlsx"), "Listview must be in Report mode."},
      {nullptr, tmp_.filePath("a.xlsx"), "Listview must be in Report mode."},
      {&lv, QString(), "No filename given."},
  };
  for (const Case& c : cases) {
    msgs_.clear();
    // The arguments are the list, the file, the sheet name, and append. A list with no columns and
    // a null list get the same message.
    EXPECT_FALSE(ExportListview(c.list, c.file, QStringLiteral("Sheet1"), false));
    ASSERT_EQ(msgs_.count(), 1);
    EXPECT_EQ(msgs_.all().last().text, c.text);
    EXPECT_EQ(msgs_.all().last().title, "ExportListview");
    EXPECT_EQ(msgs_.all().last().icon, MsgIcon::Critical);
  }
  // No case may leave a file behind.
  EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("a.xlsx")));
}

// Unlike ExportToXL, ExportListview keeps list column 1, writes no title row, and puts the headers
// in row 1. Every value is written as text, and the secret column is still left out.
TEST_F(Export, ExportListviewWritesEveryColumnAsText) {
  ListView lv;
  ListColumn secret{QStringLiteral("Sandi"), 0};
  secret.secret = true;
  lv.setColumns({{QStringLiteral("No"), 500},
                 {QStringLiteral("Menu"), 2000},
                 secret,
                 {QStringLiteral("Akses"), 800, Qt::AlignRight}});
  lv.addRow({"1", "01.02 Setup", "s3cret", "007"});
  lv.addRow({"2"});  // short row
  const QString file = tmp_.filePath("group.xlsx");
  ASSERT_TRUE(ExportListview(&lv, file, QStringLiteral("Sheet1"), false)) << msgs_.last().toStdString();
  const Workbook wb = readWorkbook(file);
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.sheetNames, QStringList{"Sheet1"});
  // "007" stays text even though its column is right-aligned. Row 3 holds only A3 because the
  // second row is short.
  const QMap<QString, QString> expected{{"A1", "No"},          {"B1", "Menu"}, {"C1", "Akses"}, {"A2", "1"},
                                        {"B2", "01.02 Setup"}, {"C2", "007"},  {"A3", "2"}};
  EXPECT_EQ(wb.cells.keys(), expected.keys());
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    EXPECT_TRUE(wb.isText(it.key())) << it.key().toStdString();
    EXPECT_EQ(wb.text(it.key()), it.value()) << it.key().toStdString();
  }
  EXPECT_EQ(msgs_.count(), 0);
}

TEST_F(Export, ExportListviewAppendsBelowTheSheetAndKeepsTheRest) {
  ListView lv;  // the placeholder column has no header: the table still has its column
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}, {QStringLiteral("Nama"), 800}});
  lv.addRow({"1", "0001", "A"});
  const QString file = tmp_.filePath("daftar.xlsx");
  // The first call creates the file with its sheet named "Data".
  ASSERT_TRUE(ExportListview(&lv, file, QStringLiteral("Data"), false));
  lv.clear();
  lv.addRow({"2", "0002 & <b>"});
  lv.addRow({"3", QStringLiteral("tab\there\x01"), "C"});
  // Appending with "data" still finds the sheet "Data", whose name stays as first written. New
  // rows go below the existing ones, starting at row 3.
  ASSERT_TRUE(ExportListview(&lv, file, QStringLiteral("data"), true)) << msgs_.last().toStdString();
  const Workbook wb = readWorkbook(file);
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.sheetNames, QStringList{"Data"});
  // There is no A1, because the empty placeholder header writes no cell. Its data still fills
  // column A.
  const QMap<QString, QString> expected{{"B1", "Kode"},       {"C1", "Nama"}, {"A2", "1"},
                                        {"B2", "0001"},       {"C2", "A"},    {"A3", "2"},
                                        {"B3", "0002 & <b>"}, {"A4", "3"},    {"B4", QStringLiteral("tab\there\x01")},
                                        {"C4", "C"}};
  EXPECT_EQ(wb.cells.keys(), expected.keys());
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(wb.text(it.key()), it.value()) << it.key().toStdString();
  // The dimension must grow to cover the appended rows, A1:C4.
  const QString dims = QString::fromUtf8(zipEntry(file, "xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(dims.contains("<dimension ref=\"A1:C4\"/>"));
}

// Each failing case must leave the bytes of the existing file unchanged and leave no new file
// behind.
TEST_F(Export, ExportListviewFailuresLeaveTheFileAsItWas) {
  ListView lv;
  lv.setColumns({{QStringLiteral("No"), 500}, {QStringLiteral("Kode"), 800}});
  lv.addRow({"1", "0001"});
  const QString file = tmp_.filePath("ada.xlsx");
  ASSERT_TRUE(ExportListview(&lv, file, QStringLiteral("Sheet1"), false));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  struct Case {
    QString file, sheet;
    bool append;
  } cases[] = {
      {file, "Lain", true},                               // the sheet is not there
      {tmp_.filePath("tidak-ada.xlsx"), "Sheet1", true},  // nor the file
      {file, "Bad[name]", false},                         // a sheet name a workbook cannot hold
      {file, "", false},
  };
  for (const Case& c : cases) {
    msgs_.clear();
    EXPECT_FALSE(ExportListview(&lv, c.file, c.sheet, c.append)) << c.sheet.toStdString();
    ASSERT_EQ(msgs_.count(), 1);
    EXPECT_EQ(msgs_.all().last().title, "ExportListview");
    EXPECT_EQ(msgs_.all().last().icon, MsgIcon::Critical);
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("tidak-ada.xlsx")));
  // QDir::Hidden also counts dot-files, so a leftover hidden staging file would be found. Only
  // ada.xlsx may remain.
  EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no staging file left
}

TEST_F(Export, RowsNotYetMadeAreWrittenInFull) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Nomor"), 1000}, {QStringLiteral("Nama"), 1500}});
  // Rows are made on demand by the callback, and the export must ask for every one of them.
  lv.setLazyRows(3, [](int i) {
    return QStringList{QString(), QString::number(i + 1), QStringLiteral("Santri %1").arg(i + 1)};
  });
  QProgressBar bar;
  const QString path = ExportToXL(&lv, &bar, QStringLiteral("Lazy"));
  ASSERT_FALSE(path.isEmpty());
  const Workbook wb = readWorkbook(path);
  ASSERT_TRUE(wb.ok);
  // The placeholder is dropped, so "Nama" lands in B, and data row i + 1 is sheet row i + 3.
  EXPECT_EQ(wb.text("B3"), "Santri 1");
  EXPECT_EQ(wb.text("B5"), "Santri 3");
}

// Runs without the Export fixture, so the log lands in the real data location. Warnings are
// written with their category, "default", while debug lines are dropped. The log file must not be
// readable by group or others.
TEST(LogFileTest, WarningsGoToTheLogFileInTheUsersDataFolderDebugOnlyWhenAskedFor) {
  const QString path = LogFile::install();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
  qWarning("log-test warning %d", 42);
  qDebug("log-test debug line");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("warning default: log-test warning 42"));
  EXPECT_FALSE(text.contains("log-test debug line"));
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}
