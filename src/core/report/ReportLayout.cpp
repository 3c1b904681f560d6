/*
 * Builds the items of a report band, finds them by name, and converts page sizes between twips and
 * points (20 twips per point). Each add method sets the shared box through placeItem, then that
 * kind's own fields, and returns a reference the caller can go on setting; the items sit in a
 * deque, so those references stay valid as more are added.
 */
#include "core/report/ReportLayout.h"

// Only warnings and worse are logged from this category by default.
Q_LOGGING_CATEGORY(lcReport, "olvenix.report", QtWarningMsg)

namespace {
ReportItem& placeItem(std::deque<ReportItem>& items, ReportItemKind kind, const QString& name, int x, int y, int w,
                      int h) {
  ReportItem it;
  it.kind = kind;
  it.name = name;
  it.x = x;
  it.y = y;
  it.w = w;
  it.h = h;
  items.push_back(std::move(it));
  return items.back();
}
}  // namespace

ReportItem& ReportBand::addLabel(const QString& name, int x, int y, int w, int h, const QString& text,
                                 const ReportFont& font, Qt::Alignment align) {
  ReportItem& it = placeItem(items_, ReportItemKind::Label, name, x, y, w, h);
  it.text = text;
  it.font = font;
  it.align = align;
  return it;
}

ReportItem& ReportBand::addField(const QString& name, int x, int y, int w, int h, const QString& column,
                                 FieldFormat format, const ReportFont& font, Qt::Alignment align) {
  ReportItem& it = placeItem(items_, ReportItemKind::Field, name, x, y, w, h);
  it.column = column;
  it.format = format;
  it.font = font;
  it.align = align;
  return it;
}

ReportItem& ReportBand::addPicture(const QString& name, int x, int y, int w, int h, const QImage& picture,
                                   const QString& column, PictureSizing sizing) {
  ReportItem& it = placeItem(items_, ReportItemKind::Picture, name, x, y, w, h);
  it.picture = picture;
  it.column = column;
  it.sizing = sizing;
  return it;
}

ReportItem& ReportBand::addLine(const QString& name, int x1, int y1, int x2, int y2, int widthTwips) {
  // Width and height are the differences between the end points, so a line from (100,50) to
  // (400,50) gets w=300, h=0, while x2/y2 keep the absolute end.
  ReportItem& it = placeItem(items_, ReportItemKind::Line, name, x1, y1, x2 - x1, y2 - y1);
  it.x2 = x2;
  it.y2 = y2;
  it.lineWidth = widthTwips;
  return it;
}

ReportItem& ReportBand::addBox(const QString& name, int x, int y, int w, int h, int widthTwips) {
  ReportItem& it = placeItem(items_, ReportItemKind::Box, name, x, y, w, h);
  it.lineWidth = widthTwips;
  return it;
}

ReportItem& ReportBand::item(const QString& name) {
  for (ReportItem& it : items_)
    if (it.name == name) return it;
  qCWarning(lcReport) << "no report item named" << name;
  // A missing name yields one shared, hidden item that is reset on every miss, so settings made on
  // it never print and do not carry over to the next miss.
  static ReportItem dummy;
  dummy = ReportItem();
  dummy.visible = false;
  return dummy;
}

const ReportItem* ReportBand::find(const QString& name) const {
  for (const ReportItem& it : items_)
    if (it.name == name) return &it;
  return nullptr;
}

QPageSize ReportPage::customSize(int widthTwips, int heightTwips) {
  // Twips become points by dividing by 20, e.g. 11906 wide gives 595.3 pt.
  return QPageSize(QSizeF(widthTwips / 20.0, heightTwips / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void ReportPage::setMargins(int left, int top, int right, int bottom) {
  marginLeft = left;
  marginTop = top;
  marginRight = right;
  marginBottom = bottom;
}

int ReportPage::paperWidth() const {
  const QSizeF pt = size.size(QPageSize::Point);
  // Landscape swaps the sides; the result goes back to twips, e.g. 595 pt gives 11900.
  const double w = orientation == QPageLayout::Landscape ? pt.height() : pt.width();
  return qRound(w * 20);
}

int ReportPage::paperHeight() const {
  const QSizeF pt = size.size(QPageSize::Point);
  const double h = orientation == QPageLayout::Landscape ? pt.width() : pt.height();
  return qRound(h * 20);
}
