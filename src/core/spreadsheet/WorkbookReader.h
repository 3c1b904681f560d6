#pragma once
// Reads one sheet of a workbook chosen by the clerk: .xlsx (the sheet active on opening) or .xls
// (the first sheet). The format is told by the file's first bytes, never by its name. Everything
// read is bounded by WorkbookLimits; a file that is not a workbook, is damaged, protected by a
// password or breaks a bound is refused with a warning text and nothing of it is kept.

#include <QDateTime>
#include <QString>
#include <QVector>

namespace Spreadsheet {

struct WorkbookCell {
  enum class Type { Empty, Number, DateTime, Text, Boolean, Error };
  Type type = Type::Empty;
  // Number: the value as the file writes it ("8808123456789012" stays exact: read long numbers
  // from here, never from `number`); Text: the text; Error: the error code ("#N/A").
  QString text;
  double number = 0;     // Number
  QDateTime dateTime;    // DateTime (local time, no zone)
  bool boolean = false;  // Boolean

  bool isEmpty() const { return type == Type::Empty; }
};

struct WorkbookLimits {
  qint64 maxFileBytes = 64LL * 1024 * 1024;
  int maxZipEntries = 2000;
  qint64 maxInflatedBytes = 512LL * 1024 * 1024;  // all parts read, once inflated
  int maxRows = 100000;                           // a sheet using a row past this is refused
  int maxColumns = 10;                            // columns A.. kept; cells to the right are skipped
  int maxTextLength = 32767;                      // characters of one text (the spreadsheet's own limit)

  // The defaults with the row bound of the settings file (workbook/import_max_rows).
  static WorkbookLimits fromSettings();
};

class WorkbookReader {
public:
  enum class Format { None, Xlsx, Xls };

  // Reads the file's sheet into memory. False with error() set when the file is refused; the
  // reader then holds no rows.
  bool open(const QString& path, const WorkbookLimits& limits = {});

  QString error() const { return error_; }
  Format format() const { return format_; }
  QString sheetName() const { return sheetName_; }
  // Number (1-based) of the last row holding a value in any column; 0 for an empty sheet.
  int lastRow() const { return lastRow_; }
  // 1-based row and column; Empty outside what was read.
  WorkbookCell cell(int row, int column) const;
  // Bytes of the .xlsx file's parts that the last open() inflated and read, refused or not: a
  // refusal stops the read where the bound was passed.
  qint64 bytesRead() const { return bytesRead_; }

private:
  void clear();
  bool refuse(const QString& why);
  bool readXlsx(const QString& path, const WorkbookLimits& limits);
  bool readXls(const QString& path, const WorkbookLimits& limits);
  void put(int row, int column, WorkbookCell cell);

  QString error_;
  Format format_ = Format::None;
  QString sheetName_;
  int lastRow_ = 0;
  int columns_ = 0;
  qint64 bytesRead_ = 0;
  QVector<QVector<WorkbookCell>> rows_;  // rows_[row - 1][column - 1]
};

// Serial day number of a workbook -> date and time; the 1900 system keeps its phantom
// 29 February 1900 (serial 60, read as 28 February). Invalid for negative or absurd serials.
QDateTime workbookSerialToDateTime(double serial, bool system1904);
// True when a number format code shows a date or a time (d, m, y, h or s outside quotes,
// escapes and bracketed colours or locales).
bool isDateFormatCode(const QString& code);

}  // namespace Spreadsheet
