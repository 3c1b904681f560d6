#pragma once
// Runs a layout over its rows into pages, and paints the pages on a printer or a PDF.

#include <QString>
#include <functional>
#include <vector>

#include "core/report/ReportLayout.h"

class DbRecordSource;
class QPainter;
class QPagedPaintDevice;

// The laid-out report: every page with its items at their place on the page (twips from the
// top-left corner of the printable area).
struct ReportDocument {
  QString caption;
  ReportPage page;
  std::vector<std::vector<ReportItem>> pages;
  int detailCount = 0;  // detail bands printed

  int pageCount() const { return static_cast<int>(pages.size()); }
};

namespace ReportEngine {

// Receives each finished page (1-based number) with its items; the page is not kept.
using PageSink = std::function<void(int pageNumber, std::vector<ReportItem>& items)>;

// Runs the layout's start step (headings, opening its rows).
void start(ReportLayout& layout);

// Lays the bands out over the rows, from the first row, handing each page to sink as soon as it
// is complete: only one page's items are held at a time. Returns the number of pages; details
// gets the number of detail bands printed. The start step is not run.
int layOut(ReportLayout& layout, DbRecordSource* rows, const PageSink& sink, int* details = nullptr);

// Whether an item prints the page count ("%2"), which needs the pages counted first.
bool printsPageCount(const ReportLayout& layout);

// Paints a started layout page by page on a device (paper of the layout's size, painting from
// the paper's corner): pages [fromPage, toPage] (1-based; 0 = first / last). Every run starts
// from a copy of the layout, which stays as it is; a layout that prints the page count is laid
// out once more before, to count its pages (its format steps must then keep their state in its
// items). Returns the number of pages laid out.
int paintStreamed(const ReportLayout& started, DbRecordSource* rows, QPainter& painter,
                  QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

// Runs the layout: its start step, then its bands, the detail once per row of rows, read forward
// from the first row in the statement's order. rows may be null (a report without rows).
// The layout's items keep the values of the last run afterwards.
ReportDocument build(ReportLayout& layout, DbRecordSource* rows);

// Text of a field's value in the given format ("" for NULL).
QString formatValue(const QVariant& value, FieldFormat format);

// Paints pages [fromPage, toPage] (1-based; 0 = from the first / to the last) on a device whose
// paper has the document's size and whose painting starts at the paper's corner (no margins).
void paint(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, int fromPage = 0,
           int toPage = 0);

}  // namespace ReportEngine
