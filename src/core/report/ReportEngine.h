#pragma once
// Runs a layout over its rows into pages, and paints the pages on a printer or a PDF.

#include <QString>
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
