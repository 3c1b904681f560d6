#pragma once
// A banded report layout: the page, the bands and the items placed on them.
//
// Every position and size is in twips (1440 per inch, 20 per point), measured from the top-left
// corner of the band, the band from the top-left corner of the printable area (inside the
// margins). A layout is filled from a record source while it runs (see ReportEngine.h):
//
//   report header   once, at the top of the first page
//   page header     at the top of every page (below the report header on the first)
//   detail          once per row; a new page starts when the next detail does not fit
//   report footer   once, after the last detail (on a new page when it does not fit)
//   page footer     at the bottom of every page
//
// A band of height 0 without items takes no room.

#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class DbRecordSource;

Q_DECLARE_LOGGING_CATEGORY(lcReport)

struct ReportFont {
  QString family = QStringLiteral("Arial");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;

  static ReportFont of(double size, bool bold = false, const QString& family = QStringLiteral("Arial")) {
    ReportFont f;
    f.size = size;
    f.bold = bold;
    f.family = family;
    return f;
  }
};

enum class ReportItemKind { Label, Field, Picture, Line, Box };

// How a field shows its column's value.
enum class FieldFormat {
  Text,        // as the server gives it
  Angka,       // "#,##0" with "." between thousands, whole rupiah
  Tanggal,     // "dd-mm-yyyy"
  TanggalJam,  // "dd-mm-yyyy hh:mm:ss"
};

enum class PictureSizing {
  Zoom,     // as large as fits, proportions kept, centred
  Stretch,  // over the whole box, proportions not kept
  Clip,     // at its own size (15 twips per pixel) from the top-left corner, cut at the box
};

struct ReportItem {
  ReportItemKind kind = ReportItemKind::Label;
  QString name;
  int x = 0, y = 0, w = 0, h = 0;  // box; a line runs from (x, y) to (x2, y2)
  int x2 = 0, y2 = 0;

  QString text;    // a label's caption; a field's text (filled from its column per row)
  QString column;  // a field's column, or a picture's column holding image bytes
  FieldFormat format = FieldFormat::Text;
  QImage picture;
  PictureSizing sizing = PictureSizing::Zoom;

  ReportFont font;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = false;  // break long text into lines within the width
  bool visible = true;
  bool border = false;       // a frame around a label or field
  bool pageNumbers = false;  // the text is a pattern: "%1" = this page, "%2" = the page count
  QColor color = Qt::black;  // text, line and frame colour
  QColor background;         // invalid = transparent
  int lineWidth = 15;        // twips; lines, frames and boxes
  // A running total (labels and fields of a footer band): the name of a detail item whose
  // printed amount ("#,##0", the "." removed) each detail row adds to this item's own text, so
  // the total is the sum of the amounts as printed. Empty until the first row; a group footer's
  // total starts again after the footer printed, a page footer's on every page.
  QString sumOf;
};

class ReportBand;

// What a band's format step knows when it runs.
struct ReportContext {
  // The report's rows (null for a report without rows), on the row being printed for the detail;
  // for the other bands on the next row to print, or at the end.
  const DbRecordSource* rows = nullptr;
  int rowNumber = 0;   // detail rows taken so far, this one included
  int pageNumber = 1;  // the page being filled (a detail that then moves on still sees the old one)
  bool skip = false;   // set by a format step: leave this band out this time
};

class ReportBand {
public:
  int height = 0;  // twips
  bool visible = true;
  bool newPageAfter = false;  // detail: each row on its own page

  // Runs just before the band is placed, after its fields were filled from the current row.
  std::function<void(ReportBand&, ReportContext&)> onFormat;

  ReportItem& addLabel(const QString& name, int x, int y, int w, int h, const QString& text,
                       const ReportFont& font = {}, Qt::Alignment align = Qt::AlignLeft);
  ReportItem& addField(const QString& name, int x, int y, int w, int h, const QString& column,
                       FieldFormat format = FieldFormat::Text, const ReportFont& font = {},
                       Qt::Alignment align = Qt::AlignLeft);
  // A fixed picture, or (column not empty) the picture whose bytes the row holds in that column.
  ReportItem& addPicture(const QString& name, int x, int y, int w, int h, const QImage& picture = {},
                         const QString& column = {}, PictureSizing sizing = PictureSizing::Zoom);
  ReportItem& addLine(const QString& name, int x1, int y1, int x2, int y2, int widthTwips = 15);
  ReportItem& addBox(const QString& name, int x, int y, int w, int h, int widthTwips = 15);

  // The item of that name; an unknown name gives a detached dummy (and a warning in the log).
  ReportItem& item(const QString& name);
  const ReportItem* find(const QString& name) const;
  void setText(const QString& name, const QString& text) { item(name).text = text; }

  const std::deque<ReportItem>& items() const { return items_; }
  std::deque<ReportItem>& items() { return items_; }

private:
  std::deque<ReportItem> items_;  // a deque keeps references to earlier items valid
};

struct ReportPage {
  QPageSize size = QPageSize(QPageSize::A4);
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  int marginLeft = 1440, marginTop = 1440, marginRight = 1440, marginBottom = 1440;

  // A paper of any size given in twips.
  static QPageSize customSize(int widthTwips, int heightTwips);
  void setMargins(int left, int top, int right, int bottom);

  int paperWidth() const;  // twips, in the chosen orientation
  int paperHeight() const;
  int printWidth() const { return paperWidth() - marginLeft - marginRight; }
  int printHeight() const { return paperHeight() - marginTop - marginBottom; }
};

// A group of consecutive rows that share a key: its header prints before the group's first
// detail, its footer after its last (the footer's fields show the group's last row). Groups
// nest in the order of ReportLayout::groups, the first the outermost.
struct ReportGroup {
  QString column;                                     // the key: this column's text, or
  std::function<QString(const DbRecordSource&)> key;  // this function's text when set
  ReportBand header;
  ReportBand footer;
};

// A layout may be laid out more than once (a preview that repaints, a page count of "%2"):
// every run starts from the layout as its start step left it, so format steps keep their state
// in the band they are handed (its items' texts), never in variables of their own.
struct ReportLayout {
  QString caption;  // title of the preview window and name of the print job
  ReportPage page;
  ReportBand reportHeader;
  ReportBand pageHeader;
  std::vector<ReportGroup> groups;
  ReportBand detail;
  ReportBand reportFooter;
  ReportBand pageFooter;
  // Runs once before anything is placed: headings, and the rows when the layout opens them itself.
  std::function<void(ReportLayout&)> onReportStart;
};
