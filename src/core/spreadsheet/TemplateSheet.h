#pragma once
// The workbook-template procedures: open a template sheet, write texts into its cells, delete
// whole columns, and show the sheet in a modal print preview that also offers to save a copy as
// .xlsx (in the export folder, the sheet protected with the template password of the settings).
// The sheet lives in memory: nothing is written unless the user saves a copy, and the template
// itself never changes. Templates are the program's own definitions (":/olvenix/template/<name>.txt"),
// named after the file the callers give ("\template\TksLajur.xls" -> "TksLajur").

#include <QString>
#include <functional>

#include "core/spreadsheet/SheetModel.h"

struct ReportDocument;
class QWidget;

// Starts a sheet session (the argument is not used).
void BukaExcel(int unused = 0);
// Opens the template of that file name into the current sheet, or a new empty sheet when the name
// is empty. False (and the current sheet empty) when the program has no such template.
bool BukaWorkbook(const QString& fileName, const QString& unused1 = {}, const QString& unused2 = {});
// The cell (row, column), both from 1, := text.
void IsiSel(int row, int column, const QString& text);
// Deletes the whole sheet column of the range (firstRow..lastRow, column); the columns to its
// right move left.
void HapusRange(int firstRow, int lastRow, int column);
// Shows the sheet in the print preview and returns when it is closed. Saves nothing by itself.
void TampilExcel(QWidget* parent = nullptr);

// The current sheet (what the procedures above work on).
SheetModel& xlSheet();

namespace TemplateSheet {
// The pages the preview shows: columns 1 and 2 repeat on every page, the other columns follow in
// order as far as a landscape page holds them.
ReportDocument pages(const SheetModel& sheet);
// Writes the sheet into an .xlsx file, protected with the password when one is given.
bool saveXlsx(const SheetModel& sheet, const QString& path, const QString& password, QString* error = nullptr);
// Test hook: TampilExcel hands the sheet to the handler instead of opening a window.
using PreviewHandler = std::function<void(const SheetModel&)>;
void setPreviewHandler(PreviewHandler h);
}  // namespace TemplateSheet
