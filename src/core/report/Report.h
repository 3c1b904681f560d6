#pragma once
// Where a laid-out report goes: the preview window, the printer (the default one without a
// dialog, or the one the user picks) or a PDF file; and the report record source.
//
// A screen prints a report like this:
//
//   if (!BukaReport(sql, {customerId})) { Messages::dbError(rsReport().lastError()); return; }
//   ReportLayout layout = rptSomething();
//   Report::show(layout, &rsReport(), ReportOutput::Preview, this);
//
// A layout gets its rows passed in; any opened DbRecordSource serves, rsReport() is the shared one.

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/report/ReportEngine.h"
#include "core/report/ReportLayout.h"

class DbRecordSource;
class QPrinter;
class QWidget;

enum class ReportOutput {
  Preview,      // the preview window, modal
  Print,        // the default printer, no dialog
  PrintDialog,  // the print dialog first
  Pdf,          // a PDF file
};

namespace Report {

// Runs the layout over rows (null = no rows) and sends the result to the output; pdfPath only for
// ReportOutput::Pdf. Every output goes through a ReportPager: the preview lays out and paints
// the page it shows (the first at once), printing and PDF files paint each page as soon as it is
// laid out, so a report of any length holds a few pages at a time; a layout that prints the page
// count ("%2") is laid out to its end first, keeping nothing. Shows the busy pointer while the
// layout runs. Returns false when nothing was printed or written (no printer, a cancelled
// dialog, a file that cannot be written).
bool show(ReportLayout& layout, DbRecordSource* rows, ReportOutput output, QWidget* parent = nullptr,
          const QString& pdfPath = {});
// The same over rows read as the layout reaches them (ReportRows): no output holds more than a
// block of rows. Rows that fail to be read half-way show the server's text and nothing is printed
// or written.
bool show(ReportLayout& layout, const std::shared_ptr<ReportRowSource>& rows, ReportOutput output,
          QWidget* parent = nullptr, const QString& pdfPath = {});

bool preview(const ReportDocument& doc, QWidget* parent = nullptr);
// The preview window over a pager (ReportPreview), modal.
bool preview(ReportPager& pager, QWidget* parent = nullptr);
// The print dialog (with the page range) and the chosen pages painted through the pager.
bool printWithDialog(ReportPager& pager, QWidget* parent = nullptr);
bool print(const ReportDocument& doc, QWidget* parent = nullptr);  // default printer
bool printWithDialog(const ReportDocument& doc, QWidget* parent = nullptr);
bool savePdf(const ReportDocument& doc, const QString& path);  // always a real file
// Paints the document on a printer set up elsewhere (the preview's print button, a print
// dialog): the document's paper is given to the printer first (paperFor), whatever the dialog or
// the printer's default chose. False when nothing was printed.
bool printOn(const ReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);
// Gives the printer the document's paper and orientation for the job and drops any paper a print
// dialog named in the printer's own options. A printer that cannot take that paper is told to
// the user (kPesanKertas) and false returned: nothing is printed rather than pages cut short.
bool paperFor(const ReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);
// A layout whose start step has run, laid out and written page by page into a PDF file through
// a ReportPager: a few pages are held at a time, however many rows the report has. A layout that
// prints the page count is laid out to its end first, to count them.
bool streamPdf(const ReportLayout& started, DbRecordSource* rows, const QString& path);

// Test hook: preview and printing hand the document to the handler instead of opening a window
// or a printer; the handler's result is theirs.
using Handler = std::function<bool(const ReportDocument&, ReportOutput)>;
void setHandler(Handler h);
void clearHandler();

// Shown when printing without a dialog finds no printer.
inline const char* const kPesanTanpaPrinter = "Printer tidak ditemukan!";
// Shown when the printer cannot take the report's paper (%1 the printer, %2 the paper).
inline const char* const kPesanKertas =
    "Printer %1 tidak dapat mencetak pada kertas %2.\nLaporan tidak dicetak; pilih printer yang mendukung kertas "
    "tersebut.";

}  // namespace Report

// Opens the rows of a report into the report record source rsReport() on KoneksiUtama(), values
// bound to the "?" of the statement. Returns false when the statement fails; rsReport() is then
// open on no rows and its lastError() holds the server's message.
bool BukaReport(const QString& sql, const QVariantList& params = {});
