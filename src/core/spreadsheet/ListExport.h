#pragma once
// Putting a list into a spreadsheet (.xlsx).
//
// ExportToXL writes the rows of a list into a new workbook in the user's export folder
// (title in row 1, column headers in row 2, the rows from row 3; "Arial" 8, rows 1 and 2 bold)
// opens it with the desktop's default program and tells the user where the file was saved. The
// first list column (placeholder or tick column) is left out; right-aligned columns become
// numbers shown "#,##0", columns whose header holds "%" become numbers with their decimals
// (rates), columns headed with "tanggal" or "tgl" become dates, every other column stays text
// exactly as shown (leading zeros, dots). Each column is as wide as its widest text. Hidden
// columns are exported; columns marked secret never are.
//
// The list's window stays in being while the export lets events run; a window asked to close
// meanwhile ends the export quietly with nothing written (see core/ui/WindowHold.h).
//
// ExportListview writes a list as a plain table of texts (a header row of every column's header,
// then one row per list row) into the named sheet of a workbook file.

#include <QString>
#include <functional>

class ListView;
class QProgressBar;

// Returns the file written (empty when nothing was written; the user has been told why).
QString ExportToXL(ListView* list, QProgressBar* progress, const QString& title);

// True when written. A list without columns or an empty file name are refused with a critical
// box titled "ExportListview". With append, the rows are added below the rows of an existing
// sheet of that name, everything else in the file kept as it is.
bool ExportListview(ListView* list, const QString& fileName, const QString& sheetName, bool append);

namespace ListExport {

// A spreadsheet cell holds at most this many characters; longer texts are cut.
constexpr int kMaxCellChars = 32767;
// The user interface gets its turn (progress bar, repaint) after this many rows.
constexpr int kRowsPerYield = 100;

// Hands a written file to the user. The default opens it with the desktop's default program;
// tests put their own in place (nullptr restores the default). Returns whether it was opened.
using Opener = std::function<bool(const QString& path)>;
void setOpener(Opener opener);

// A file name in the user's export folder made from the title and the date and time ("Data
// Nasabah" -> ".../OLVENIX/Data Nasabah 2025-12-13 10.20.30.xlsx"; " (2)", " (3)" ... added when
// that file already exists). Empty when the folder cannot be made.
QString fileForTitle(const QString& title);

struct Outcome {
  bool ok = false;
  QString error;     // why nothing was written
  int cutCells = 0;  // texts cut to kMaxCellChars
};

// The writing step of ExportToXL into a given file, without opening it. A list that goes away
// while the export runs ends it with nothing written.
Outcome writeList(ListView* list, QProgressBar* progress, const QString& title, const QString& path);

}  // namespace ListExport
