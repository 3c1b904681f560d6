#pragma once
// Runs a layout over its rows into pages, and paints the pages on a printer or a PDF.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/report/ReportLayout.h"

class DbRecordSource;
class QFont;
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

// The rows a report reads in order: a loaded record source, or a statement read a block at a
// time (ReportRows). The layer stands on one row at a time and steps back at most one row.
class ReportRowSource {
public:
  virtual ~ReportRowSource() = default;
  virtual void moveTo(int row) = 0;  // 0-based; past the end = at the end
  virtual bool atEnd() const = 0;
  virtual const DbRecordSource& here() const = 0;  // standing on the current row
  // The server's text when reading a row failed (the report then ends early and is not shown).
  virtual QString failure() const { return {}; }
  // Whether the current row can be read without waiting for rows the server is still preparing.
  virtual bool ready() const { return true; }
};

// A report laid out page by page as its pages are asked for: the first page costs one page of
// layout, whatever the number of rows. The pager keeps the last few pages it laid out and, every
// few pages, a copy of the run between two rows; an earlier page is laid out again from the
// nearest such copy, never from the start. Neither grows with the rows beyond those small
// copies. A layout's format steps must keep their state in their bands (see ReportLayout): a
// page may be laid out more than once.
class ReportPager {
public:
  // started: a layout whose start step has run; rows: its rows (null = a report without rows),
  // read in order from the row the layout needs. The pager moves the rows; it copies the layout.
  ReportPager(const ReportLayout& started, DbRecordSource* rows);
  ReportPager(const ReportLayout& started, std::shared_ptr<ReportRowSource> rows);
  // The pages of a laid-out document, as they are.
  explicit ReportPager(ReportDocument doc);
  ~ReportPager();
  ReportPager(const ReportPager&) = delete;
  ReportPager& operator=(const ReportPager&) = delete;

  const QString& caption() const;
  const ReportPage& paper() const;
  // The items of page n (1-based), laid out when first asked for; null past the last page. The
  // items stay valid until the next call.
  const std::vector<ReportItem>* page(int n);
  // Lays out up to `count` further pages, stopping early at rows the server is still preparing
  // (ReportRowSource::ready) rather than wait for them; true once the report is laid out to its end.
  bool layOutMore(int count);
  bool complete() const;
  int pagesLaidOut() const;  // pages laid out so far (all of them once complete)
  int pageCount();           // lays the rest out first when needed
  int detailCount() const;   // detail bands printed; final once complete
  // Whether an item prints the page count ("%2"): such pages wait for pageCount().
  bool printsPageCount() const;
  // What "%2" prints on a page: the page count when the layout prints it (laid out to the end
  // first), else the page's own number.
  int countFor(int page);
  // The rows' failure, if reading them failed (see ReportRowSource).
  QString failure() const;
  // Pages will be asked for in their order only (print, PDF): no copies of the run are kept, so
  // memory stays flat in the pages too. An earlier page is still laid out, from the start.
  void forwardOnly();

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

namespace ReportEngine {

// Receives each finished page (1-based number) with its items as the layout runs.
using PageSink = std::function<void(int pageNumber, std::vector<ReportItem>& items)>;

// Runs the layout's start step (headings, opening its rows).
void start(ReportLayout& layout);

// Whether an item prints the page count ("%2"), which needs the pages counted first.
bool printsPageCount(const ReportLayout& layout);

// Paints pages [fromPage, toPage] of a pager (1-based; 0 = first / last) on a device as paint()
// does, laying each out as it comes. Returns the number of pages painted.
int paintPages(ReportPager& pager, QPainter& painter, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

// Paints one page's items with the painter standing at the paper's top-left corner, scaled so
// that one unit is one twip: the layout's margins are added here. pages is what "%2" prints.
void paintPageItems(const ReportPage& page, const std::vector<ReportItem>& items, QPainter& painter, int n, int pages);

// The rows of a loaded record source (null = none) as a report reads them.
std::shared_ptr<ReportRowSource> loadedRows(DbRecordSource* rows);

// Runs the layout: its start step, then its bands, the detail once per row of rows, read forward
// from the first row in the statement's order. rows may be null (a report without rows).
// The layout's items keep the values of the last run afterwards.
ReportDocument build(ReportLayout& layout, DbRecordSource* rows);
ReportDocument build(ReportLayout& layout, const std::shared_ptr<ReportRowSource>& rows);

// The font an item's text is painted with: its size in twips, as pages are painted.
QFont fontOf(const ReportFont& font);

// Text of a field's value in the given format ("" for NULL).
QString formatValue(const QVariant& value, FieldFormat format);

// Paints pages [fromPage, toPage] (1-based; 0 = from the first / to the last) on a device whose
// paper has the document's size and whose painting starts at the paper's corner (no margins).
void paint(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

}  // namespace ReportEngine
