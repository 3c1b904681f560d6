/*
 * Reads the values of one worksheet from an .xlsx or .xls file into a grid of WorkbookCell, and
 * refuses files that break the given limits with a message for the user. open checks the file's
 * size and first bytes, then hands zip files to readXlsx and compound documents to readXls.
 * readXlsx streams, in order, the workbook part, its relationships, the styles, the shared strings
 * and the active sheet, all drawing on one inflation budget. readXls pulls the first sheet's cells
 * through FreeXL. Both store cells through put, and any failure goes through refuse, so a failed
 * open leaves an empty reader with only error_ set.
 */
#include "core/spreadsheet/WorkbookReader.h"

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>

#include "core/AppSettings.h"

namespace Spreadsheet {

namespace {

// The largest row and column a worksheet can address. References beyond them make the sheet count
// as damaged.
constexpr int kMaxSheetRow = 1048576;
constexpr int kMaxSheetColumn = 16384;

// Rounds up to whole megabytes: 1 byte gives "1 MB" and 10485761 bytes gives "11 MB".
QString tooBigText(qint64 bytes) { return QStringLiteral("%1 MB").arg((bytes + 1024 * 1024 - 1) / (1024 * 1024)); }

// What a file that is not a zip or a compound document is, told by its first bytes.
QString notAWorkbook(const QByteArray& head) {
  QByteArray text = head;
  // Dropping NUL bytes turns UTF-16 text of ASCII characters into plain bytes, so the same marker
  // tests below also catch UTF-16 files.
  text.replace('\0', QByteArray());  // crude look through UTF-16
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) text.remove(0, 2);
  const QByteArray lower = text.trimmed().toLower();
  // HTML is tested first, then the spreadsheet-XML markers, then any text starting with "<". The
  // more specific message wins because every one of these files also starts with "<".
  if (lower.contains("<html") || lower.contains("<table") || lower.startsWith("<!doctype html"))
    return QStringLiteral(
        "File ini adalah tabel HTML yang diberi nama seperti file Excel, bukan workbook Excel. "
        "Buka file di Excel lalu simpan sebagai workbook (.xlsx).");
  if (lower.contains("urn:schemas-microsoft-com:office:spreadsheet") || lower.contains("<workbook"))
    return QStringLiteral(
        "File ini adalah tabel XML (XML Spreadsheet 2003), bukan workbook Excel. "
        "Buka file di Excel lalu simpan sebagai workbook (.xlsx).");
  if (lower.startsWith("<?xml") || lower.startsWith("<"))
    return QStringLiteral("File ini adalah dokumen XML, bukan workbook Excel.");
  return QStringLiteral("File ini bukan workbook Excel (.xlsx atau .xls).");
}

QString damagedText() { return QStringLiteral("File workbook rusak atau terpotong."); }
QString passwordText() {
  return QStringLiteral("Workbook dilindungi password. Buka file di Excel, hapus password-nya, lalu simpan ulang.");
}
QString rowsText(int maxRows) { return QStringLiteral("Sheet berisi lebih dari %1 baris.").arg(maxRows); }
QString textLengthText(int maxText) {
  return QStringLiteral("Workbook berisi teks lebih dari %1 karakter dalam satu sel.").arg(maxText);
}

// A zip entry read through a budget shared by every part of the workbook: a part that inflates
// past what is left stops the read, whatever sizes the zip's directory claims. The XML parser
// holds a text, an attribute or a tag whole before it hands it on, so the device also stops at a
// run of bytes without a "<" longer than `maxRun`: a text longer than a cell may hold is refused
// after about that many bytes instead of being held whole.
class BudgetDevice : public QIODevice {
public:
  // remaining is held by reference, so every device made in readXlsx draws on the same counter.
  // The device opens itself read-only so the XML reader can use it at once.
  BudgetDevice(QIODevice* inner, qint64& remaining, qint64 maxRun)
      : inner_(inner), remaining_(remaining), maxRun_(maxRun) {
    QIODevice::open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  bool exceeded() const { return exceeded_; }
  bool runTooLong() const { return runTooLong_; }
  bool failed() const { return failed_; }

protected:
  qint64 readData(char* data, qint64 max) override {
    // Once any limit trips, every later read returns -1 and the parser stops. readPart tests these
    // flags before the parser's own error.
    if (exceeded_ || runTooLong_ || failed_) return -1;
    const qint64 n = inner_->read(data, max);
    if (n < 0) {
      failed_ = true;
      return -1;
    }
    // A chunk that exceeds what is left is refused whole and not subtracted, so bytesRead_ counts
    // only accepted bytes.
    if (n > remaining_) {
      exceeded_ = true;
      return -1;
    }
    remaining_ -= n;
    // Finds the last "<" in the chunk. The run restarts after it, or grows by the whole chunk when
    // there is none. For example, with run_ 100, a 4096-byte chunk without "<" gives 4196; a chunk
    // whose last "<" is at index 4000 gives 95.
    qint64 last = -1;
    for (qint64 i = n - 1; i >= 0 && last < 0; --i)
      if (data[i] == '<') last = i;
    run_ = last >= 0 ? n - last - 1 : run_ + n;
    if (run_ > maxRun_) {
      runTooLong_ = true;
      return -1;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QIODevice* inner_;
  qint64& remaining_;
  qint64 maxRun_;
  qint64 run_ = 0;  // bytes since the last "<"
  bool exceeded_ = false;
  bool runTooLong_ = false;
  bool failed_ = false;
};

// The longest run without a "<" that a text of maxText characters can take in the XML: a
// character written as a reference ("&#65535;") or an escape ("_x000D_") takes up to 8 bytes.
qint64 maxRunFor(int maxText) { return 10LL * std::max(1, maxText) + 4096; }

// "_x000D_" -> U+000D, as the workbook's XML escapes characters it cannot hold.
QString decodeEscapes(const QString& s) {
  // Most texts hold no "_x", and they return at once without any regular-expression work.
  if (!s.contains(QLatin1String("_x"))) return s;
  // Only exactly four hex digits between "_x" and "_" count; any other "_x" stays as written. For
  // example, "A_x000D_B" becomes "A", U+000D, "B".
  static const QRegularExpression code(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype at = 0;
  for (auto it = code.globalMatch(s); it.hasNext();) {
    const auto m = it.next();
    // Copies the text before each match, then the one character the hex code names.
    out += s.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
    at = m.capturedEnd();
  }
  return out + s.mid(at);
}

// Text of a rich or plain string (<si> or <is>): its <t> runs, phonetic runs left out.
// Returns false when the text grows past maxText.
bool readRichText(QXmlStreamReader& xml, const QString& endName, int maxText, QString& out) {
  // Counts open rPh elements, so <t> runs inside them are left out even when nested.
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      if (xml.name() == endName) break;
      if (xml.name() == QLatin1String("rPh")) --phonetic;
    } else if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh")) {
        ++phonetic;
      } else if (xml.name() == QLatin1String("t") && phonetic == 0) {
        // readElementText consumes the <t> through its end tag, so the loop never sees that end.
        // The length is tested after each whole run is added.
        out += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (out.size() > maxText) return false;
      }
    }
  }
  // Escapes are decoded after the length test, so a text is measured in its longer, escaped form.
  out = decodeEscapes(out);
  return true;
}

// "BC12" -> column 55, row 12; false when it is not a cell reference.
bool parseRef(QStringView ref, int& column, int& row) {
  int c = 0, r = 0, i = 0;
  // The letters build a base-26 number with A as 1, so "BC" gives 2*26+3 = 55. A fourth letter, or
  // a letter outside A-Z, is refused.
  for (; i < ref.size() && ref[i].isLetter(); ++i) {
    const char16_t ch = ref[i].toUpper().unicode();
    if (ch < u'A' || ch > u'Z' || i >= 3) return false;
    c = c * 26 + (ch - u'A' + 1);
  }
  // A reference needs both letters and digits: "12" or "BC" alone is refused.
  if (i == 0 || i == ref.size()) return false;
  for (; i < ref.size(); ++i) {
    // Testing r before each multiplication keeps a long digit string from overflowing an int. The
    // final test catches the last digit.
    if (!ref[i].isDigit() || r > kMaxSheetRow) return false;
    r = r * 10 + (ref[i].unicode() - u'0');
  }
  if (c > kMaxSheetColumn || r < 1 || r > kMaxSheetRow) return false;
  column = c;
  row = r;
  return true;
}

// Built-in ids 14-22 and 45-47 count as dates; every other built-in id counts as a number.
bool builtInDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

}  // namespace

// Walks the format code and skips quoted text, escaped characters and bracketed sections. It
// reports a date as soon as a d, m, y, h or s stands outside them. So "dd/mm/yyyy" is a date at
// its first d, "#,##0.00" and "[Red]0.0" are not, and "[h]:mm" is a date through the elapsed-time
// test. An unclosed quote or bracket gives false.
bool isDateFormatCode(const QString& code) {
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == u'"') {  // quoted text
      const qsizetype end = code.indexOf(u'"', i + 1);
      if (end < 0) return false;
      i = end;
    } else if (ch == u'\\' || ch == u'_' || ch == u'*') {  // escaped char, width of a char, fill
      // Skips the next character: after "\" it is a literal, after "_" it only sets a width, and
      // after "*" it is the fill.
      ++i;
    } else if (ch == u'[') {  // [Red], [$-421], [>100]; [h], [mm], [ss] are elapsed times
      const qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0) return false;
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
      // [h], [mm] and [ss] make a date at once. Other bracket content, such as a colour, a locale
      // or a condition, is stepped over.
      if (elapsed.match(inside).hasMatch()) return true;
      i = end;
    } else {
      switch (ch.toLower().unicode()) {
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u's':
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

QDateTime workbookSerialToDateTime(double serial, bool system1904) {
  // NaN, infinity, and serials outside 0 to 2958465 give an invalid QDateTime, which readXlsx
  // takes to mean "keep it a number".
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return {};
  const double day = std::floor(serial);
  // The fraction is rounded to whole milliseconds. A fraction that rounds up to a full day becomes
  // midnight of the next day.
  qint64 ms = std::llround((serial - day) * 86400000.0);
  qint64 days = static_cast<qint64>(day);
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
  // In the 1900 system, serial 1 is 1900-01-01, 59 is 1900-02-28, 60 is 28 February again and 61
  // is 1900-03-01. In the 1904 system, 0 is 1904-01-01.
  QDate date;
  if (system1904)
    date = QDate(1904, 1, 1).addDays(days);
  else if (days < 60)  // before the phantom 29 February 1900
    date = QDate(1899, 12, 31).addDays(days);
  else
    date = QDate(1899, 12, 30).addDays(days);  // 60, the phantom day, reads as 28 February
  // Forces day 60 to 28 February, whatever the branch above produced.
  if (days == 60 && !system1904) date = QDate(1900, 2, 28);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

WorkbookLimits WorkbookLimits::fromSettings() {
  // Only maxRows comes from the settings; every other field keeps a default WorkbookLimits' value.
  WorkbookLimits limits;
  limits.maxRows = AppSettings::current().importMaxRows;
  return limits;
}

// error_ and bytesRead_ are left alone, so refuse can set the error after clearing.
void WorkbookReader::clear() {
  format_ = Format::None;
  sheetName_.clear();
  lastRow_ = 0;
  columns_ = 0;
  rows_.clear();
}

// Always returns false, so callers can write "return refuse(...)".
bool WorkbookReader::refuse(const QString& why) {
  clear();
  error_ = why;
  return false;
}

void WorkbookReader::put(int row, int column, WorkbookCell cell) {
  // Empty cells are never stored. lastRow_ grows for any non-empty cell, even one right of
  // columns_, but only columns 1 to columns_ are kept. For example, with columns_ 3, a value at
  // row 5, column 7 raises lastRow_ to 5 and stores nothing.
  if (cell.isEmpty()) return;
  lastRow_ = std::max(lastRow_, row);
  if (column > columns_) return;
  if (rows_.size() < row) rows_.resize(row);
  auto& cells = rows_[row - 1];
  // A row's vector is sized to columns_ when it is first written, and rows in between stay empty
  // vectors.
  if (cells.size() < columns_) cells.resize(columns_);
  cells[column - 1] = std::move(cell);
}

WorkbookCell WorkbookReader::cell(int row, int column) const {
  // Any position outside what was stored reads as an empty WorkbookCell.
  if (row < 1 || column < 1 || row > rows_.size()) return {};
  const auto& cells = rows_[row - 1];
  if (column > cells.size()) return {};
  return cells[column - 1];
}

bool WorkbookReader::open(const QString& path, const WorkbookLimits& limits) {
  clear();
  error_.clear();
  bytesRead_ = 0;
  // Must be set before any reading because put relies on it; at least 1.
  columns_ = std::max(1, limits.maxColumns);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return refuse(QStringLiteral("File tidak dapat dibuka: %1").arg(file.errorString()));
  // Both size tests come before the header is read, so an empty or oversized file is refused
  // without reading it.
  const qint64 size = file.size();
  if (size == 0) return refuse(QStringLiteral("File kosong (0 byte), bukan workbook Excel."));
  if (size > limits.maxFileBytes)
    return refuse(QStringLiteral("File terlalu besar: lebih dari %1.").arg(tooBigText(limits.maxFileBytes)));
  // The first 4096 bytes decide the format. Zip signatures go to readXlsx, the compound-document
  // signature goes to readXls, and anything else gets a message describing what the file seems to
  // be.
  const QByteArray head = file.read(4096);
  if (head.startsWith(QByteArray("PK\x03\x04", 4)) || head.startsWith(QByteArray("PK\x05\x06", 4))) {
    file.close();
    return readXlsx(path, limits);
  }
  if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
    // A password-protected .xlsx travels as a compound document holding "EncryptedPackage".
    file.seek(0);
    // The whole compound file is read to look for the stream name in UTF-16. maxFileBytes already
    // bounds its size.
    const QByteArray all = file.readAll();
    static const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    if (all.contains(encrypted)) return refuse(passwordText());
    file.close();
    return readXls(path, limits);
  }
  return refuse(notAWorkbook(head));
}

bool WorkbookReader::readXlsx(const QString& path, const WorkbookLimits& limits) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return refuse(damagedText());
  // The entry count is tested before the directory is walked.
  if (zip.getEntriesCount() > limits.maxZipEntries)
    return refuse(
        QStringLiteral("File workbook berisi terlalu banyak bagian (lebih dari %1).").arg(limits.maxZipEntries));
  QHash<QString, QuaZipFileInfo64> entries;
  for (const auto& info : zip.getFileInfoList64()) {
    // Bit 0 of an entry's flags marks it as encrypted, and one such entry refuses the whole file.
    if (info.flags & 1) return refuse(passwordText());
    // Names are keyed in lower case, so part lookups ignore case. setCurrentFile gets the name as
    // stored.
    entries.insert(info.name.toLower(), info);
  }
  if (!entries.contains(QStringLiteral("xl/workbook.xml")))
    return refuse(QStringLiteral("File ini adalah arsip zip, tetapi bukan workbook Excel."));

  // One budget for all parts: every byte inflated from any part comes out of it, so the parts
  // together cannot pass maxInflatedBytes.
  qint64 budget = limits.maxInflatedBytes;
  const QString bombText = QStringLiteral("Isi workbook terlalu besar setelah dibuka (lebih dari %1); file ditolak.")
                               .arg(tooBigText(limits.maxInflatedBytes));
  QString partError;  // set by a parser that refuses what it read
  // Streams one part through `parse`; false (with the refusal done) when it cannot be read.
  auto readPart = [&](const QString& name, bool required, const std::function<bool(QXmlStreamReader&)>& parse) -> bool {
    const QString key = name.toLower();
    if (!entries.contains(key)) {
      if (!required) return true;
      refuse(damagedText());
      return false;
    }
    if (entries.value(key).uncompressedSize > static_cast<quint64>(budget)) {
      refuse(bombText);
      return false;
    }
    if (!zip.setCurrentFile(entries.value(key).name)) {
      refuse(damagedText());
      return false;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
      refuse(damagedText());
      return false;
    }
    BudgetDevice device(&entry, budget, maxRunFor(limits.maxTextLength));
    QXmlStreamReader xml(&device);
    const bool parsed = parse(xml);
    // bytesRead_ shows what has been inflated so far, even when the part is refused just below.
    bytesRead_ = limits.maxInflatedBytes - budget;
    // The device's flags are tested before partError and the parser's error, since a tripped
    // device also makes the parser fail and its message is the more precise one.
    if (device.exceeded()) {
      refuse(bombText);
      return false;
    }
    if (device.runTooLong()) {
      refuse(textLengthText(limits.maxTextLength));
      return false;
    }
    if (!partError.isEmpty()) {
      refuse(partError);
      return false;
    }
    if (!parsed || xml.hasError() || device.failed()) {
      refuse(damagedText());
      return false;
    }
    // Drain what the parser left, so that the zip's checksum is tested on the whole part.
    char sink[4096];
    while (device.read(sink, sizeof sink) > 0) {
    }
    bytesRead_ = limits.maxInflatedBytes - budget;
    if (device.exceeded()) {
      refuse(bombText);
      return false;
    }
    if (device.runTooLong()) {
      refuse(textLengthText(limits.maxTextLength));
      return false;
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK || device.failed()) {
      refuse(damagedText());
      return false;
    }
    return true;
  };

  // The workbook: its sheets, the active one, the date system.
  struct Sheet {
    QString name, relId;
  };
  QVector<Sheet> sheets;
  int activeTab = 0;
  bool seenView = false;
  bool system1904 = false;
  // Only the first workbookView's activeTab counts. date1904 switches serial dates to the 1904
  // system.
  if (!readPart(QStringLiteral("xl/workbook.xml"), true, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
          xml.readNext();
          if (!xml.isStartElement()) continue;
          const auto attrs = xml.attributes();
          if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = attrs.value(QLatin1String("date1904"));
            system1904 = v == QLatin1String("1") || v == QLatin1String("true");
          } else if (xml.name() == QLatin1String("workbookView") && !seenView) {
            seenView = true;
            activeTab = attrs.value(QLatin1String("activeTab")).toInt();
          } else if (xml.name() == QLatin1String("sheet")) {
            Sheet sheet;
            sheet.name = attrs.value(QLatin1String("name")).toString().left(limits.maxTextLength);
            for (const auto& a : attrs)
              if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) sheet.relId = a.value().toString();
            sheets.append(sheet);
          }
        }
        return true;
      }))
    return false;
  if (sheets.isEmpty()) return refuse(QStringLiteral("Workbook tidak berisi sheet."));
  // An activeTab out of range falls back to the first sheet.
  if (activeTab < 0 || activeTab >= sheets.size()) activeTab = 0;

  // Where the parts are.
  QHash<QString, QString> targets;  // relationship id -> part name
  // These names are used when the relationships name no shared-strings or styles part.
  QString sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPart = QStringLiteral("xl/styles.xml");
  // Targets are relative to xl/ unless they start with "/". So "worksheets/sheet1.xml" becomes
  // "xl/worksheets/sheet1.xml" and "/xl/styles.xml" becomes "xl/styles.xml".
  auto partName = [](QString target) {
    target.replace(u'\\', u'/');
    if (target.startsWith(u'/')) return target.mid(1);
    return QStringLiteral("xl/") + target;
  };
  if (!readPart(QStringLiteral("xl/_rels/workbook.xml.rels"), true, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
          xml.readNext();
          if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
          const auto attrs = xml.attributes();
          const QString target = partName(attrs.value(QLatin1String("Target")).toString());
          const auto type = attrs.value(QLatin1String("Type"));
          targets.insert(attrs.value(QLatin1String("Id")).toString(), target);
          // Matching on the end of the type accepts any namespace before it.
          if (type.endsWith(QLatin1String("/sharedStrings"))) sharedStringsPart = target;
          if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
        }
        return true;
      }))
    return false;
  const Sheet& sheet = sheets[activeTab];
  // An active sheet without a relationship makes the file count as damaged.
  if (!targets.contains(sheet.relId)) return refuse(damagedText());
  const QString sheetPart = targets.value(sheet.relId);

  // Number formats: which cell styles show dates.
  QVector<bool> dateStyle;
  // dateStyle is indexed by each xf's position inside cellXfs, which is what a cell's s attribute
  // counts. Each xf is decided as it is read, so a custom numFmt takes effect only if it comes
  // earlier in the part. For example, numFmt 164 "dd/mm/yyyy" followed by a third xf with numFmtId
  // 164 makes dateStyle[2] true.
  if (!readPart(stylesPart, false, [&](QXmlStreamReader& xml) {
        QHash<int, bool> customDate;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
          xml.readNext();
          // inCellXfs keeps the xf entries of other lists out of dateStyle.
          if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
          if (!xml.isStartElement()) continue;
          const auto attrs = xml.attributes();
          if (xml.name() == QLatin1String("numFmt")) {
            customDate.insert(attrs.value(QLatin1String("numFmtId")).toInt(),
                              isDateFormatCode(attrs.value(QLatin1String("formatCode")).toString()));
          } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
          } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
            const int id = attrs.value(QLatin1String("numFmtId")).toInt();
            dateStyle.append(customDate.contains(id) ? customDate.value(id) : builtInDateFormat(id));
          }
        }
        return true;
      }))
    return false;

  QVector<QString> shared;
  // Shared strings are held whole and in order because cells refer to them by index. An over-long
  // one sets partError, so the refusal names the length and not damage.
  if (!readPart(sharedStringsPart, false, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
          xml.readNext();
          if (!xml.isStartElement() || xml.name() != QLatin1String("si")) continue;
          QString text;
          if (!readRichText(xml, QStringLiteral("si"), limits.maxTextLength, text)) {
            partError = textLengthText(limits.maxTextLength);
            return false;
          }
          shared.append(text);
        }
        return true;
      }))
    return false;

  // The sheet itself, streamed: only the cells of the columns kept are held.
  const int maxRows = std::max(1, limits.maxRows);
  if (!readPart(sheetPart, true, [&](QXmlStreamReader& xml) {
        // row and column carry over between cells. A row without r follows the previous row, and a
        // cell without r takes the next column. For example, a row r="4" with cells without r,
        // then r="C4", then without r, gives A4, C4, D4.
        int row = 0, column = 0;
        while (!xml.atEnd()) {
          xml.readNext();
          if (!xml.isStartElement()) continue;
          if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
            if (row < 1 || row > kMaxSheetRow) return false;
            continue;
          }
          if (xml.name() != QLatin1String("c")) continue;
          const auto attrs = xml.attributes();
          const auto ref = attrs.value(QLatin1String("r"));
          if (ref.isEmpty()) {
            ++column;
          } else if (!parseRef(ref, column, row)) {
            return false;
          }
          if (row < 1 || column < 1 || column > kMaxSheetColumn) return false;
          const QString type = attrs.value(QLatin1String("t")).toString();
          const int style = attrs.value(QLatin1String("s")).toInt();
          QString value, inlineText;
          bool hasInline = false;
          // Reads the cell's children up to its end tag. <v> holds the stored value and <is> an
          // inline string; formulas and other children are passed over.
          while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("v")) {
              value = xml.readElementText();
              if (value.size() > limits.maxTextLength) {
                partError = textLengthText(limits.maxTextLength);
                return false;
              }
            } else if (xml.name() == QLatin1String("is")) {
              hasInline = true;
              if (!readRichText(xml, QStringLiteral("is"), limits.maxTextLength, inlineText)) {
                partError = textLengthText(limits.maxTextLength);
                return false;
              }
            }
          }
          // A cell left empty here is dropped by put, so texts that come out empty are not stored.
          WorkbookCell cell;
          if (type == QLatin1String("inlineStr")) {
            if (hasInline && !inlineText.isEmpty()) {
              cell.type = WorkbookCell::Type::Text;
              cell.text = inlineText;
            }
          } else if (value.isEmpty()) {
            // a formula without a cached value, or a cell that only carries a style
          } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            // A shared-string index that is not a number, or is outside the table, makes the sheet
            // count as damaged.
            if (!ok || index < 0 || index >= shared.size()) return false;
            if (!shared[index].isEmpty()) {
              cell.type = WorkbookCell::Type::Text;
              cell.text = shared[index];
            }
          } else if (type == QLatin1String("str")) {
            cell.type = WorkbookCell::Type::Text;
            cell.text = decodeEscapes(value);
          } else if (type == QLatin1String("b")) {
            cell.type = WorkbookCell::Type::Boolean;
            // Any boolean value other than "0" reads as true.
            cell.boolean = value.trimmed() != QLatin1String("0");
          } else if (type == QLatin1String("e")) {
            cell.type = WorkbookCell::Type::Error;
            cell.text = value;
          } else if (type == QLatin1String("d")) {
            // t="d" holds an ISO date. It is rebuilt from its date and clock time, so any offset
            // in the text is dropped.
            const QDateTime when = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (when.isValid()) {
              cell.type = WorkbookCell::Type::DateTime;
              cell.dateTime = QDateTime(when.date(), when.time());
            } else {
              cell.type = WorkbookCell::Type::Text;
              cell.text = value;
            }
          } else {
            // For a numeric cell the style decides between date and number. "45000" with a date
            // style becomes a DateTime through workbookSerialToDateTime; without one it is Number
            // 45000 with text "45000". A serial out of range under a date style stays a Number.
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            // A value that does not parse as a number is kept as an Error cell holding its text.
            if (!ok) {
              cell.type = WorkbookCell::Type::Error;
              cell.text = value;
            } else {
              const QDateTime when = style >= 0 && style < dateStyle.size() && dateStyle[style]
                                         ? workbookSerialToDateTime(number, system1904)
                                         : QDateTime();
              if (when.isValid()) {
                cell.type = WorkbookCell::Type::DateTime;
                cell.dateTime = when;
              } else {
                cell.type = WorkbookCell::Type::Number;
                cell.number = number;
                cell.text = value.trimmed();
              }
            }
          }
          // The row limit counts only rows holding a value, so styled but empty rows past it are
          // accepted.
          if (!cell.isEmpty() && row > maxRows) {
            partError = rowsText(maxRows);
            return false;
          }
          put(row, column, std::move(cell));
        }
        return true;
      }))
    return false;
  // The format and sheet name are set only after every part has been read.
  format_ = Format::Xlsx;
  sheetName_ = sheet.name;
  return true;
}

bool WorkbookReader::readXls(const QString& path, const WorkbookLimits& limits) {
  const void* handle = nullptr;
  const QByteArray name = QFile::encodeName(path);
  int rc = freexl_open(name.constData(), &handle);
  // Closes the handle on every return path whenever freexl_open set one.
  struct Closer {
    const void*& h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (rc != FREEXL_OK) return refuse(QStringLiteral("File .xls rusak atau tidak dapat dibaca (kode %1).").arg(rc));
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return refuse(passwordText());
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    return refuse(QStringLiteral("Workbook tidak berisi sheet."));
  // Always the first sheet, not the one that was last active.
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) return refuse(damagedText());
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return refuse(damagedText());
  const char* sheetName = nullptr;
  if (freexl_get_worksheet_name(handle, 0, &sheetName) == FREEXL_OK && sheetName)
    sheetName_ = QString::fromUtf8(sheetName).left(limits.maxTextLength);

  const int maxRows = std::max(1, limits.maxRows);
  // The last row holding a value in any column, looked for from the bottom.
  int last = 0;
  for (unsigned int r = rows; r > 0 && last == 0; --r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r - 1, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL) {
        last = static_cast<int>(r);
        break;
      }
    }
  }
  if (last > maxRows) return refuse(rowsText(maxRows));

  // Only the first columns_ columns are fetched; cells further right are never read.
  const unsigned short read = static_cast<unsigned short>(std::min<int>(columns, columns_));
  const QString sheetKept = sheetName_;
  for (int r = 0; r < last; ++r) {
    for (unsigned short c = 0; c < read; ++c) {
      FreeXL_CellValue v;
      // A cell that FreeXL cannot read is left empty instead of failing the sheet.
      if (freexl_get_cell_value(handle, static_cast<unsigned int>(r), c, &v) != FREEXL_OK) continue;
      WorkbookCell cell;
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell.type = WorkbookCell::Type::Number;
          cell.number = v.value.int_value;
          cell.text = QString::number(v.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          cell.type = WorkbookCell::Type::Number;
          cell.number = v.value.double_value;
          // The shortest text that reads back as the same double, e.g. 0.1 gives "0.1".
          cell.text = QString::number(v.value.double_value, 'g', QLocale::FloatingPointShortest);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
          const QString text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
          // One over-long text refuses the whole file, as in readXlsx.
          if (text.size() > limits.maxTextLength) return refuse(textLengthText(limits.maxTextLength));
          if (!text.isEmpty()) {
            cell.type = WorkbookCell::Type::Text;
            cell.text = text;
          }
          break;
        }
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
          // FreeXL gives dates and times as text, parsed back here with fixed patterns. A pure
          // time is placed on 1899-12-30, and anything that fails to parse is kept as Text.
          const QString text = QString::fromLatin1(v.value.text_value ? v.value.text_value : "");
          QDateTime when;
          if (v.type == FREEXL_CELL_DATE)
            when = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
          else if (v.type == FREEXL_CELL_DATETIME)
            when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
          else
            when = QDateTime(QDate(1899, 12, 30), QTime::fromString(text, QStringLiteral("HH:mm:ss")));
          if (when.isValid()) {
            cell.type = WorkbookCell::Type::DateTime;
            cell.dateTime = when;
          } else {
            cell.type = WorkbookCell::Type::Text;
            cell.text = text;
          }
          break;
        }
        default:
          break;
      }
      // FreeXL counts from 0 and put from 1.
      put(r + 1, c + 1, std::move(cell));
    }
  }
  // lastRow_ becomes the bottom row found by the search, whatever put recorded.
  lastRow_ = last;
  sheetName_ = sheetKept;
  format_ = Format::Xls;
  return true;
}

}  // namespace Spreadsheet
