// Workbook reading: small .xlsx files written here (by libxlsxwriter, or part by part for what it
// cannot write), read back cell by cell; hostile files beside them are refused and leave nothing.
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AppSettings.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/spreadsheet/XlsxWriterLib.h"

using Spreadsheet::WorkbookCell;
using Spreadsheet::WorkbookLimits;
using Spreadsheet::WorkbookReader;
using Type = Spreadsheet::WorkbookCell::Type;

namespace {

// Renders a cell as one string of its kind and content, so a single string comparison checks both.
// Numbers and errors show their stored text rather than a formatted double, so "number
// 8808123456789012" tests the exact digits kept. Dates are shown to the second.
QString show(const WorkbookCell& c) {
  switch (c.type) {
    case Type::Empty:
      return QStringLiteral("empty");
    case Type::Number:
      return QStringLiteral("number ") + c.text;
    case Type::DateTime:
      return QStringLiteral("date ") + c.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Type::Text:
      return QStringLiteral("text ") + c.text;
    case Type::Boolean:
      return c.boolean ? QStringLiteral("bool 1") : QStringLiteral("bool 0");
    case Type::Error:
      return QStringLiteral("error ") + c.text;
  }
  // Reached only for a type value outside the listed cases; the empty result then fails any
  // comparison.
  return {};
}

// One expected cell: the 1-based row and column as the reader takes them, and the string show()
// should give for it.
struct Expect {
  int row, column;
  QString shown;
};

// Checks every listed cell against the reader. The trace names the row and column, so a failure
// says which cell differed, and EXPECT lets the loop go on through the rest.
void expectCells(const WorkbookReader& reader, const QList<Expect>& cases) {
  for (const auto& e : cases) {
    SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(e.row).arg(e.column).toStdString());
    EXPECT_EQ(show(reader.cell(e.row, e.column)).toStdString(), e.shown.toStdString());
  }
}

// Computes the standard zip CRC-32 bit by bit: start from all ones, shift each byte in low bit
// first, and invert at the end. The mask 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is XORed in only on a set bit, without a branch.
quint32 crc32Of(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char ch : data) {
    crc ^= static_cast<quint8>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

using Parts = QList<QPair<QString, QByteArray>>;

// Writes each (name, bytes) pair as one zip entry, in order. With a password the entry is
// encrypted, and its CRC is computed beforehand and handed to open, because QuaZip needs it up
// front for encrypted writing; without one the CRC argument is 0. A failed ASSERT here returns
// from this helper only.
void writeZip(const QString& path, const Parts& parts, const char* password = nullptr) {
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& [name, data] : parts) {
    QuaZipFile file(&zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), password, password ? crc32Of(data) : 0));
    file.write(data);
    file.close();
  }
  zip.close();
  // Checked after close, when the archive's central directory has been written.
  ASSERT_EQ(zip.getZipError(), 0);
}

// Writes raw bytes; the file is closed when f goes out of scope, so it is complete before the
// caller reads it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Returns an empty array when the file cannot be opened.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A workbook written part by part: sheet XML given as its <sheetData> rows.
struct HandBook {
  // Selects the 1904 date system in workbookPr, under which the same serial lands 1462 days later
  // than in the 1900 system.
  bool date1904 = false;
  // Written as the workbookView's activeTab; it need not name an existing sheet.
  int activeTab = 0;
  QByteArray rows;                  // of the first sheet
  QByteArray secondRows;            // of a second sheet, when not empty
  QList<QByteArray> sharedStrings;  // none: no sharedStrings part at all
  // Builds a minimal workbook. The workbook, relationships, styles and first sheet are always
  // present; the second sheet and the shared strings only when given. The relationships always
  // list sharedStrings, so a book without them points at a part that is absent, and the reader
  // must cope with that.
  Parts parts() const {
    const QByteArray ns =
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    QByteArray workbook = "<?xml version=\"1.0\"?><workbook " + ns + ">";
    workbook += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    workbook += "<bookViews><workbookView activeTab=\"" + QByteArray::number(activeTab) + "\"/></bookViews><sheets>";
    workbook += "<sheet name=\"Satu\" sheetId=\"1\" r:id=\"rId1\"/>";
    // The second sheet uses rId4 rather than the next number, so the reader has to follow
    // relationship ids, not their order.
    if (!secondRows.isEmpty()) workbook += "<sheet name=\"Dua\" sheetId=\"2\" r:id=\"rId4\"/>";
    workbook += "</sheets></workbook>";
    // Sheet 1's target is relative to xl/, while sheet 2's is absolute from the package root. Both
    // ways of naming a part must resolve to the right zip entry.
    QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    // Styles: 0 General, 1 built-in 14 (date), 2 a custom date with a locale, 3 a number whose
    // format holds "d" and "s" only inside quotes, 4 built-in 3 ("#,##0").
    const QByteArray styles = "<?xml version=\"1.0\"?><styleSheet " + ns +
                              "><numFmts count=\"2\">"
                              "<numFmt numFmtId=\"164\" formatCode=\"[$-421]dd mmmm yyyy\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"0&quot; days&quot;\"/></numFmts>"
                              "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                              "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                              "<xf numFmtId=\"165\"/><xf numFmtId=\"3\"/></cellXfs></styleSheet>";
    // Wraps the given rows in a worksheet that carries the same namespaces as the workbook.
    auto sheet = [&](const QByteArray& r) {
      return "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + r + "</sheetData></worksheet>";
    };
    // The content types part is present but lists nothing, and the reading tests pass with it that
    // way.
    Parts p{{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
            {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", rels},
            {"xl/styles.xml", styles},
            {"xl/worksheets/sheet1.xml", sheet(rows)}};
    if (!secondRows.isEmpty()) p.append({"xl/worksheets/sheet2.xml", sheet(secondRows)});
    if (!sharedStrings.isEmpty()) {
      QByteArray sst = "<?xml version=\"1.0\"?><sst " + ns + ">";
      // Each entry becomes one <si> in list order, so an entry's index in sharedStrings is the
      // number a t="s" cell gives.
      for (const auto& s : sharedStrings) sst += "<si>" + s + "</si>";
      p.append({"xl/sharedStrings.xml", sst + "</sst>"});
    }
    return p;
  }
};

// Each test gets its own temporary directory, removed with the fixture; path() names a file inside
// it.
class WorkbookReaderTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }

  // The bank's kind of workbook, by the writer the exports use. constantMemory makes it write
  // inline strings instead of the shared string table.
  void writeBankBook(const QString& file, bool constantMemory) {
    // The writer library is loaded at run time. When it is not, the test stops here with the load
    // error.
    const auto& x = xlsxLib();
    ASSERT_TRUE(x.loaded) << x.error.toStdString();
    // Zero-initialised, so every option but constant_memory keeps its default.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? 1 : 0;
    // Encoded with the file-system encoding, so a path with non-ASCII characters still reaches the
    // C library correctly.
    const QByteArray name = QFile::encodeName(file);
    lxw_workbook* book = x.workbook_new_opt(name.constData(), &options);
    ASSERT_NE(book, nullptr);
    // A first sheet that is not active: reading "Lain" instead of "Bayar" would show "not this
    // sheet" in A1.
    lxw_worksheet* other = x.workbook_add_worksheet(book, "Lain");
    x.worksheet_write_string(other, 0, 0, "not this sheet", nullptr);
    lxw_worksheet* s = x.workbook_add_worksheet(book, "Bayar");
    // Makes the second sheet the active one, which is the sheet the reader must choose.
    x.worksheet_activate(s);
    lxw_format* stamp = x.workbook_add_format(book);
    x.format_set_num_format(stamp, "dd/mm/yyyy hh:mm:ss");
    lxw_format* dayOnly = x.workbook_add_format(book);
    x.format_set_num_format(dayOnly, "d/m/yyyy");
    lxw_format* grouped = x.workbook_add_format(book);
    x.format_set_num_format(grouped, "#,##0");
    // The library counts rows and columns from 0 while the reader counts from 1, so (0, 0) here is
    // A1, read as cell (1, 1).
    x.worksheet_write_string(s, 0, 0, "VA", nullptr);
    x.worksheet_write_string(s, 0, 1, "Amount", nullptr);
    x.worksheet_write_number(s, 1, 0, 1234567, nullptr);
    x.worksheet_write_number(s, 1, 1, 2500000, grouped);
    // Written as a date-time with a date format, it must read back as a date, exact to the second.
    lxw_datetime when{2026, 3, 12, 10, 11, 12};
    x.worksheet_write_datetime(s, 1, 2, &when, stamp);
    // A plain serial with a date-only format: 46093 is 2026-03-12 in the 1900 system, so it reads
    // as that day at midnight.
    x.worksheet_write_number(s, 1, 3, 46093, dayOnly);
    x.worksheet_write_boolean(s, 1, 4, 1, nullptr);
    // The formula's cached result, twice 2500000, is what the reader reports, and it reports it as
    // a number.
    x.worksheet_write_formula_num(s, 1, 5, "=B2*2", nullptr, 5000000);
    x.worksheet_write_string(s, 1, 6, "x'OR'1'='1", nullptr);
    // A string of digits with leading zeros must stay text and keep its zeros.
    x.worksheet_write_string(s, 1, 7, "0088081234567890", nullptr);
    x.worksheet_write_number(s, 1, 8, -12.5, nullptr);
    x.worksheet_write_string(s, 4, 0, "last in A", nullptr);
    x.worksheet_write_string(s, 5, 11, "far right", nullptr);  // column L, past what is kept
    // Closing is what writes the file; until then nothing is on disk.
    ASSERT_EQ(x.workbook_close(book), LXW_NO_ERROR);
  }
};

// Runs the same checks over both ways of storing strings: the shared string table and inline
// strings.
TEST_F(WorkbookReaderTest, ReadsTheActiveSheetWrittenByTheExportWriter) {
  for (const bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    const QString file = path(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    writeBankBook(file, inlineStrings);
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.error().toStdString();
    EXPECT_EQ(reader.format(), WorkbookReader::Format::Xlsx);
    EXPECT_EQ(reader.sheetName(), QStringLiteral("Bayar"));
    EXPECT_EQ(reader.lastRow(), 6);  // the value in L6 counts, though L is not kept
    // Rows 3 and 4 are never written and read as empty. Row 0, row 7 and column 10 lie outside
    // anything written, and they also give empty cells rather than an error.
    expectCells(reader, {
                            {1, 1, "text VA"},
                            {1, 2, "text Amount"},
                            {2, 1, "number 1234567"},
                            {2, 2, "number 2500000"},
                            {2, 3, "date 2026-03-12 10:11:12"},
                            {2, 4, "date 2026-03-12 00:00:00"},
                            {2, 5, "bool 1"},
                            {2, 6, "number 5000000"},
                            {2, 7, "text x'OR'1'='1"},
                            {2, 8, "text 0088081234567890"},
                            {2, 9, "number -12.5"},
                            {2, 10, "empty"},
                            {3, 1, "empty"},
                            {5, 1, "text last in A"},
                            {6, 12, "empty"},
                            {7, 1, "empty"},
                            {0, 1, "empty"},
                        });
  }
}

// Builds the sheet part by part to reach cell forms libxlsxwriter does not produce. These are
// rich-text runs with phonetic runs, escaped characters, error values, formulas with and without a
// cached value, ISO dates, and rows and cells with no reference.
TEST_F(WorkbookReaderTest, ReadsCellKindsTheWriterCannotMake) {
  HandBook book;
  // Shared strings 0 to 3 are, in order: plain text; two runs making "kata " with the phonetic run
  // left out; "_x0041_B", whose escape reads as "A"; and an empty text.
  book.sharedStrings = {"<t>kata</t>", "<r><t>ka</t></r><r><t xml:space=\"preserve\">ta </t></r><rPh><t>x</t></rPh>",
                        "<t>_x0041_B</t>", "<t></t>"};
  book.rows =
      "<row r=\"1\">"
      "<c r=\"A1\"><v>8808123456789012</v></c>"  // 16 digits, exact
      "<c r=\"B1\" s=\"1\"><v>1</v></c>"         // built-in date
      "<c r=\"C1\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"D1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"  // formula: its cached text
      "<c r=\"E1\"><f>A1*2</f></c>"                                // no cached value
      "<c r=\"F1\" t=\"inlineStr\"><is><r><t>ab</t></r><r><t>c</t></r><rPh><t>zz</t></rPh></is></c>"
      "<c r=\"G1\" t=\"s\"><v>0</v></c>"
      "<c r=\"H1\" t=\"b\"><v>0</v></c>"
      "<c r=\"I1\" s=\"2\"><v>46093.5</v></c>"  // custom date format
      "<c r=\"J1\" s=\"3\"><v>7</v></c>"        // \"days\" is quoted: a number
      "</row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
      "<c r=\"C2\" t=\"s\"><v>3</v></c><c r=\"D2\" s=\"4\"><v>2500000</v></c>"
      "<c r=\"E2\" t=\"d\"><v>2026-03-12T10:11:12</v></c><c r=\"F2\" s=\"1\"><v>-3</v></c></row>"
      "<row><c><v>31</v></c><c t=\"inlineStr\"><is><t>next</t></is></c></row>"  // no references
      "<row r=\"9\"><c r=\"B9\" s=\"1\"/></row>";                               // style only: not used
  const QString file = path("hand.xlsx");
  writeZip(file, book.parts());
  WorkbookReader reader;
  ASSERT_TRUE(reader.open(file)) << reader.error().toStdString();
  // Row 9 holds only a styled cell with no value, so the last row is 3: the row that follows row 2
  // without a reference.
  EXPECT_EQ(reader.lastRow(), 3);
  // A3 and B3 come from the row with no references. It takes row number 3 after row 2, and its
  // cells take columns 1 and 2 by position. The empty shared string in C2 reads as an empty cell,
  // not as empty text.
  expectCells(reader, {
                          {1, 1, "number 8808123456789012"},
                          {1, 2, "date 1900-01-01 00:00:00"},
                          {1, 3, "error #N/A"},
                          {1, 4, "text ab"},
                          {1, 5, "empty"},
                          {1, 6, "text abc"},
                          {1, 7, "text kata"},
                          {1, 8, "bool 0"},
                          {1, 9, "date 2026-03-12 12:00:00"},
                          {1, 10, "number 7"},
                          {2, 1, "text kata "},
                          {2, 2, "text AB"},
                          {2, 3, "empty"},
                          {2, 4, "number 2500000"},
                          {2, 5, "date 2026-03-12 10:11:12"},
                          {2, 6, "number -3"},  // no date before the first day
                          {3, 1, "number 31"},
                          {3, 2, "text next"},
                      });
}

// Each case writes a two-sheet book, then checks which sheet is read and how B1's serial turns
// into a date.
TEST_F(WorkbookReaderTest, PicksTheActiveSheetAndTheDateSystem) {
  // The last case sets activeTab 7 with only two sheets; the reader falls back to the first sheet.
  struct Case {
    const char* name;
    bool date1904;
    int activeTab;
    QString sheet, a1, b1;
  } cases[] = {
      {"1900, first sheet", false, 0, "Satu", "text satu", "date 2026-03-12 10:11:12"},
      {"1904, first sheet", true, 0, "Satu", "text satu", "date 2030-03-13 10:11:12"},
      {"1900, second sheet active", false, 1, "Dua", "number 2", "empty"},
      {"active tab out of range", false, 7, "Satu", "text satu", "date 2026-03-12 10:11:12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandBook book;
    book.date1904 = c.date1904;
    book.activeTab = c.activeTab;
    // B1's serial is 46093.424444444445. 46093 days is 2026-03-12 in the 1900 system, and the
    // fraction times 86400 gives 36672 seconds, which is 10:11:12. In the 1904 system the same
    // serial lands 1462 days later, on 2030-03-13.
    book.rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>satu</t></is></c>"
        "<c r=\"B1\" s=\"1\"><v>46093.424444444445</v></c></row>";
    // The row says 4 but its cell says A1. The active-second case expects the value at (1, 1), so
    // the cell's own reference decides its row.
    book.secondRows = "<row r=\"4\"><c r=\"A1\"><v>2</v></c></row>";  // no sharedStrings part at all
    // The pointer difference gives each case its own file name.
    const QString file = path(QStringLiteral("sheets%1.xlsx").arg(&c - cases));
    writeZip(file, book.parts());
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.error().toStdString();
    EXPECT_EQ(reader.sheetName(), c.sheet);
    EXPECT_EQ(show(reader.cell(1, 1)), c.a1);
    EXPECT_EQ(show(reader.cell(1, 2)), c.b1);
  }
}

// Tests the two free functions directly, without opening any workbook file.
TEST(WorkbookDates, SerialNumbersAndFormats) {
  struct Serial {
    double serial;
    bool date1904;
    const char* shown;
  } serials[] = {
      {1, false, "1900-01-01 00:00:00"},
      {59, false, "1900-02-28 00:00:00"},
      {60, false, "1900-02-28 00:00:00"},
      {61, false, "1900-03-01 00:00:00"},
      {0, true, "1904-01-01 00:00:00"},
      {1.75, true, "1904-01-02 18:00:00"},
      {45657.999999999, false, "2025-01-01 00:00:00"},  // rounds up over midnight
      {-1, false, ""},
      {3e6, false, ""},
  };
  // Serial 60 is 29 February 1900, a day the 1900 system counts but which did not exist. It reads
  // as 28 February, so 59 and 60 show the same day and 61 is 1 March. In the 1904 system, 0 is the
  // first day and 1.75 is the next day at 18:00, 0.75 of 24 hours. 45657.999999999 rounds up to
  // the next midnight. -1 and 3e6 give no valid date and show as an empty string.
  for (const auto& s : serials) {
    SCOPED_TRACE(s.serial);
    const QDateTime when = Spreadsheet::workbookSerialToDateTime(s.serial, s.date1904);
    EXPECT_EQ(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), s.shown);
  }
  struct Format {
    const char* code;
    bool date;
  } formats[] = {
      {"d/m/yyyy", true},
      {"yyyy-mm-dd hh:mm", true},
      {"[$-421]dd mmmm yyyy", true},
      {"[h]:mm", true},
      {"mm:ss", true},
      {"General", false},
      {"#,##0", false},
      {"0\" days\"", false},
      {"[Red]0.00", false},
      {"\\d0", false},
      {"0.00E+00", false},
      {"@", false},
      {"_-* #,##0_-", false},
  };
  // Day, month, year, hour, minute and second letters make a date format only outside quotes,
  // escapes and colour brackets. "[$-421]" is a locale prefix before a real date. "0\" days\""
  // hides its d and s in quotes, "\\d" escapes its d, and the d in "[Red]" does not count.
  for (const auto& f : formats) {
    SCOPED_TRACE(f.code);
    EXPECT_EQ(Spreadsheet::isDateFormatCode(QString::fromLatin1(f.code)), f.date);
  }
}

// Opens a good workbook first, then each bad file into the same reader, so each refusal must also
// clear what the earlier open kept: no format, no rows, and an empty A1. Every bad file is named
// .xls, so its kind is told from the content, not from the name.
TEST_F(WorkbookReaderTest, RefusesWhatIsNotAWorkbookAndKeepsNothing) {
  const QString good = path("good.xlsx");
  writeBankBook(good, false);
  // The good file's bytes, cut short below to make broken zips.
  const QByteArray goodBytes = readBytes(good);

  HandBook manyRows;
  // Twelve rows of one cell each, two past the maxRows of 10 in small.
  for (int r = 1; r <= 12; ++r)
    manyRows.rows += QByteArray("<row r=\"") + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                     "\"><v>1</v></c></row>";
  HandBook longShared;
  // 50 characters, against the maxTextLength of 20.
  longShared.sharedStrings = {"<t>" + QByteArray(50, 'a') + "</t>"};
  longShared.rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  HandBook longInline;
  longInline.rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(50, 'a') + "</t></is></c></row>";
  HandBook badIndex;
  badIndex.sharedStrings = {"<t>a</t>"};
  // Index 5 in a table that holds one string.
  badIndex.rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>";
  HandBook badXml;
  badXml.rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>";  // the row is never closed
  HandBook badRef;
  // Rows start at 1, so A0 names no cell.
  badRef.rows = "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>";
  HandBook bomb;  // 2 MB of comments: no text run, only the inflated size breaks a bound
  // Eight bytes of comment repeated 262144 times inflate to 2 MiB, twice maxInflatedBytes, while
  // compressing to little.
  bomb.rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray("<!-- -->").repeated(256 * 1024);

  Parts notWorkbook{{"readme.txt", "hello"}};
  // The five parts of an empty book plus 30 more make 35 entries, past the maxZipEntries of 20.
  Parts manyEntries = HandBook{}.parts();
  for (int i = 0; i < 30; ++i) manyEntries.append({QStringLiteral("xl/media/p%1.bin").arg(i), "x"});

  // The eight given bytes followed by 4096 zeros; the last case expects this compound file to be
  // rejected as a broken .xls.
  QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  ole2 += QByteArray(4096, '\0');
  QByteArray encryptedOle2 = ole2;
  // Puts the name EncryptedPackage at offset 1024, each character followed by a zero byte, 32
  // bytes in all. With it, the file must be refused as password-protected rather than as broken.
  encryptedOle2.replace(1024, 32, QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));

  // Each case using small or tinyFile passes every bound but the one it names.
  WorkbookLimits small;
  small.maxRows = 10;
  small.maxTextLength = 20;
  small.maxZipEntries = 20;
  small.maxInflatedBytes = 1024 * 1024;
  WorkbookLimits tinyFile;
  tinyFile.maxFileBytes = 100;

  // Bytes cases are written as given. Zip and EncryptedZip cases go through writeZip, the latter
  // with a password.
  enum Kind { Bytes, Zip, EncryptedZip };
  struct Case {
    const char* name;
    Kind kind;
    QByteArray bytes;
    Parts parts;
    WorkbookLimits limits;
    // A fragment that the error message must contain.
    const char* says;
  } cases[] = {
      {"0-byte file", Bytes, {}, {}, {}, "kosong"},
      {"HTML table named .xls",
       Bytes,
       "<html><head><meta charset=\"utf-8\"></head><body><table><tr><td>8808</td></tr></table></body></html>",
       {},
       {},
       "tabel HTML"},
      {"HTML with a byte-order mark",
       Bytes,
       "\xEF\xBB\xBF<!DOCTYPE html>\n<TABLE><TR><TD>1</TD></TR></TABLE>",
       {},
       {},
       "tabel HTML"},
      {"XML table named .xls",
       Bytes,
       "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook "
       "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet/></Workbook>",
       {},
       {},
       "XML Spreadsheet 2003"},
      {"other XML", Bytes, "<?xml version=\"1.0\"?><root/>", {}, {}, "dokumen XML"},
      {"text", Bytes, "VA;Amount\n8808;2500\n", {}, {}, "bukan workbook Excel (.xlsx atau .xls)"},
      {"truncated zip", Bytes, goodBytes.left(goodBytes.size() / 2), {}, {}, "rusak atau terpotong"},
      {"zip with its end cut off", Bytes, goodBytes.left(goodBytes.size() - 30), {}, {}, "rusak atau terpotong"},
      {"file over the size bound", Bytes, goodBytes, {}, tinyFile, "terlalu besar"},
      {"zip that is not a workbook", Zip, {}, notWorkbook, {}, "arsip zip"},
      {"too many zip entries", Zip, {}, manyEntries, small, "terlalu banyak bagian"},
      {"zip bomb", Zip, {}, bomb.parts(), small, "setelah dibuka"},
      {"rows past the bound", Zip, {}, manyRows.parts(), small, "lebih dari 10 baris"},
      {"long shared string", Zip, {}, longShared.parts(), small, "lebih dari 20 karakter"},
      {"long inline string", Zip, {}, longInline.parts(), small, "lebih dari 20 karakter"},
      {"shared string index out of range", Zip, {}, badIndex.parts(), {}, "rusak"},
      {"sheet XML cut short", Zip, {}, badXml.parts(), {}, "rusak"},
      {"bad cell reference", Zip, {}, badRef.parts(), {}, "rusak"},
      {"password on the zip", EncryptedZip, {}, HandBook{}.parts(), {}, "password"},
      {"password-protected workbook", Bytes, encryptedOle2, {}, {}, "password"},
      {"compound file the .xls reader rejects", Bytes, ole2, {}, {}, ".xls rusak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("bad%1.xls").arg(&c - cases));
    if (c.kind == Bytes)
      writeBytes(file, c.bytes);
    else
      writeZip(file, c.parts, c.kind == EncryptedZip ? "secret" : nullptr);
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(good));
    // A default WorkbookLimits {} leaves the reader on its own bounds.
    EXPECT_FALSE(reader.open(file, c.limits));
    EXPECT_TRUE(reader.error().contains(QString::fromLatin1(c.says))) << reader.error().toStdString();
    EXPECT_EQ(reader.format(), WorkbookReader::Format::None);
    EXPECT_EQ(reader.lastRow(), 0);
    EXPECT_TRUE(reader.cell(1, 1).isEmpty());
  }
  // A path that does not exist fails at open with its own message, on a fresh reader.
  WorkbookReader reader;
  EXPECT_FALSE(reader.open(path("missing.xlsx")));
  EXPECT_TRUE(reader.error().contains(QStringLiteral("tidak dapat dibuka")));
}

// Each case puts 8 MiB of one letter where a single cell's text comes from. The zip stays under 1
// MiB because the run compresses well. bytesRead must lie between 32767 and 1 MiB, so the reader
// stopped soon after the limit instead of inflating the rest.
TEST_F(WorkbookReaderTest, AHugeTextIsRefusedOnceItPassesTheCellLimitNotHeldWhole) {
  // A small file whose one text inflates to 8 MB, where a cell holds 32,767 characters: the read
  // stops within a few hundred kilobytes of the text, wherever the text sits.
  const QByteArray huge(8 * 1024 * 1024, 'a');
  HandBook shared;
  shared.sharedStrings = {"<t>" + huge + "</t>"};
  shared.rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  HandBook inlineText;
  inlineText.rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + huge + "</t></is></c></row>";
  HandBook formulaText;
  formulaText.rows = "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2</f><v>" + huge + "</v></c></row>";
  HandBook value;
  value.rows = "<row r=\"1\"><c r=\"A1\"><v>" + huge + "</v></c></row>";
  HandBook manyRuns;  // rich text: many short runs that add up
  // One run of 1000 characters followed by 8192 more runs of 1000. No run is long on its own, but
  // together they make about 8.2 million characters, so the limit must apply to the sum of the
  // runs.
  manyRuns.sharedStrings = {"<r><t>" + QByteArray(1000, 'a') + "</t></r>" +
                            QByteArray("<r><t>" + QByteArray(1000, 'b') + "</t></r>").repeated(8 * 1024)};
  manyRuns.rows = shared.rows;
  const struct Case {
    const char* name;
    HandBook book;
  } cases[] = {
      {"shared string", shared},
      {"inline string", inlineText},
      {"formula's text", formulaText},
      {"cell value", value},
      {"rich text of many runs", manyRuns},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("huge%1.xlsx").arg(&c - cases));
    writeZip(file, c.book.parts());
    EXPECT_LT(QFileInfo(file).size(), 1024 * 1024);
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(file));
    EXPECT_EQ(reader.error(), QStringLiteral("Workbook berisi teks lebih dari 32767 karakter dalam satu sel."));
    EXPECT_EQ(reader.lastRow(), 0);
    EXPECT_GT(reader.bytesRead(), 32767);
    EXPECT_LT(reader.bytesRead(), 1024 * 1024);
  }
  // A text at the limit, each character written as a reference of 8 bytes, is still read whole.
  HandBook atLimit;
  // Each reference takes 8 bytes, so the raw text is 262136 bytes, far past the limit in bytes. It
  // still decodes to exactly 32767 characters, so the limit is counted on decoded characters.
  atLimit.rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray("&#12354;").repeated(32767) +
                 "</t></is></c></row>";
  const QString file = path("atlimit.xlsx");
  writeZip(file, atLimit.parts());
  WorkbookReader reader;
  ASSERT_TRUE(reader.open(file)) << reader.error().toStdString();
  EXPECT_EQ(reader.cell(1, 1).text, QString(32767, QChar(12354)));
}

// With maxColumns 2 only columns A and B are kept. B2 holds its number and C2 reads as empty,
// while the last row is still 6, from the value in L6.
TEST_F(WorkbookReaderTest, KeepsOnlyTheColumnsAsked) {
  const QString file = path("cols.xlsx");
  writeBankBook(file, false);
  WorkbookLimits limits;
  limits.maxColumns = 2;
  WorkbookReader reader;
  ASSERT_TRUE(reader.open(file, limits));
  EXPECT_EQ(show(reader.cell(2, 2)), QStringLiteral("number 2500000"));
  EXPECT_TRUE(reader.cell(2, 3).isEmpty());
  EXPECT_EQ(reader.lastRow(), 6);
}

// Saves the current settings to restore them at the end, because setCurrent changes them for every
// later test.
TEST_F(WorkbookReaderTest, TheRowBoundComesFromTheSettings) {
  const AppSettings before = AppSettings::current();
  struct Case {
    const char* line;
    // The expected bound: 0, a non-number and a missing key all fall back to 100000.
    int rows;
  } cases[] = {
      {"import_max_rows=40000", 40000},
      {"import_max_rows=0", 100000},
      {"import_max_rows=many", 100000},
      {"", 100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QString ini = path("olvenix.ini");
    // Each case writes the ini anew, with one line under [workbook], or an empty line for the
    // missing key.
    writeBytes(ini, QByteArray("[workbook]\n") + c.line + "\n");
    AppSettings::setCurrent(AppSettings::load(ini));
    EXPECT_EQ(WorkbookLimits::fromSettings().maxRows, c.rows);
  }
  // The shipped default ini must allow more than 32766 rows.
  AppSettings::setCurrent(AppSettings::load(QString::fromUtf8(OLVENIX_SOURCE_DIR) + "/db/olvenix.ini.default"));
  EXPECT_GT(WorkbookLimits::fromSettings().maxRows, 32766);
  // Reached even when an EXPECT above fails, because EXPECT does not leave the test.
  AppSettings::setCurrent(before);
}

}  // namespace
