#include "core/report/ReportEngine.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include "core/Format.h"
#include "core/Money.h"
#include "core/db/DbRecordSource.h"

namespace ReportEngine {

QString formatValue(const QVariant& value, FieldFormat format) {
  if (value.isNull() || !value.isValid()) return {};
  switch (format) {
    case FieldFormat::Text:
      break;
    case FieldFormat::Angka: {
      bool ok = true;
      Money m;
      switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
          m = Money::fromVariant(value);
          break;
        default:
          m = Money::fromDecimalText(value.toString(), &ok);
      }
      if (ok) return Fmt::angka(m);
      break;  // not a number: shown as it is
    }
    case FieldFormat::Tanggal: {
      const QDate d = value.toDate();
      if (d.isValid()) return Fmt::tanggal(d);
      break;
    }
    case FieldFormat::TanggalJam: {
      const QDateTime t = value.toDateTime();
      if (t.isValid()) return Fmt::tanggal(t.date()) + QLatin1Char(' ') + Fmt::jam(t.time());
      break;
    }
  }
  return value.toString();
}

namespace {

bool isEmptyBand(const ReportBand& b) { return b.height <= 0 && b.items().empty(); }

// The whole-number value of a printed amount ("1.234.567", "-1.000"); 0 for an empty or
// unreadable text.
qint64 printedAmount(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char('.'));
  t = t.trimmed();
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  return ok ? v : 0;
}

class Builder {
public:
  Builder(ReportLayout& layout, DbRecordSource* rows, const PageSink& sink)
      : l_(layout), rows_(rows), sink_(sink) {}

  int run(int* details) {
    printHeight_ = l_.page.printHeight();
    limit_ = printHeight_ - (l_.pageFooter.visible ? qMax(0, l_.pageFooter.height) : 0);
    if (rows_) rows_->MoveFirst();
    keys_.assign(l_.groups.size(), QString());
    open_ = false;

    startPage(true);
    int row = 0;
    while (rows_ && !rows_->AtEnd()) {
      ++ctx_.rowNumber;
      ctx_.skip = false;
      ReportBand& d = l_.detail;
      if (format(d)) {
        groupChanges(row);
        if (mustBreak(d)) breakPage();
        place(d);
        addTotals();
        ++detailCount_;
        rows_->MoveNext();
        ++row;
        if (d.newPageAfter && !rows_->AtEnd()) breakPage();
        continue;
      }
      rows_->MoveNext();
      ++row;
    }
    if (open_) closeGroups(0, row);
    ReportBand& f = l_.reportFooter;
    if (format(f)) {
      if (mustBreak(f)) breakPage();
      place(f);
    }
    finishPage();
    if (details) *details = detailCount_;
    return pages_;
  }

private:
  QString groupKey(const ReportGroup& g) const {
    if (!rows_ || rows_->AtEnd()) return {};
    if (g.key) return g.key(*rows_);
    return rows_->text(g.column);
  }

  // Before the detail of row `row`: the footers of the groups that end and the headers of the
  // groups that begin.
  void groupChanges(int row) {
    if (l_.groups.empty()) return;
    std::size_t first = l_.groups.size();
    for (std::size_t i = 0; i < l_.groups.size(); ++i) {
      const QString k = groupKey(l_.groups[i]);
      if (!open_ || k != keys_[i]) {
        first = i;
        break;
      }
    }
    if (first == l_.groups.size()) return;
    if (open_) closeGroups(first, row);
    for (std::size_t i = first; i < l_.groups.size(); ++i) {
      keys_[i] = groupKey(l_.groups[i]);
      ReportBand& h = l_.groups[i].header;
      if (format(h)) {
        if (mustBreak(h)) breakPage();
        place(h);
      }
    }
    open_ = true;
  }

  // The footers of groups [first, last], innermost first, filled from the group's last row
  // (the row before `row`).
  void closeGroups(std::size_t first, int row) {
    if (rows_) rows_->moveTo(row - 1);
    for (std::size_t i = l_.groups.size(); i-- > first;) {
      ReportBand& f = l_.groups[i].footer;
      if (format(f)) {
        if (mustBreak(f)) breakPage();
        place(f);
      }
      resetTotals(f);
    }
    if (rows_) rows_->moveTo(row);
  }

  // Fills the band's fields from the current row and runs its format step.
  // Returns whether the band is to be placed.
  bool format(ReportBand& b) {
    if (!b.visible || isEmptyBand(b)) return false;
    ctx_.rows = rows_;
    if (rows_ && !rows_->AtEnd()) {
      for (ReportItem& it : b.items()) {
        if (it.column.isEmpty()) continue;
        if (it.kind == ReportItemKind::Field) {
          it.text = formatValue(rows_->Value(it.column), it.format);
        } else if (it.kind == ReportItemKind::Picture) {
          const QVariant v = rows_->Value(it.column);
          it.picture = v.isNull() ? QImage() : QImage::fromData(v.toByteArray());
        }
      }
    }
    if (b.onFormat) b.onFormat(b, ctx_);
    const bool placed = !ctx_.skip;
    ctx_.skip = false;
    return placed;
  }

  void addTotalsTo(ReportBand& b) {
    for (ReportItem& it : b.items()) {
      if (it.sumOf.isEmpty()) continue;
      const ReportItem* src = l_.detail.find(it.sumOf);
      if (!src) continue;
      it.text = Fmt::angka(printedAmount(it.text) + printedAmount(src->text));
    }
  }

  void addTotals() {
    for (ReportGroup& g : l_.groups) addTotalsTo(g.footer);
    addTotalsTo(l_.reportFooter);
    addTotalsTo(l_.pageFooter);
  }

  static void resetTotals(ReportBand& b) {
    for (ReportItem& it : b.items())
      if (!it.sumOf.isEmpty()) it.text.clear();
  }

  // A band that does not fit goes to the next page, unless that page would hold it no better
  // (a band taller than a page is placed where it is, so a report always ends).
  bool mustBreak(const ReportBand& b) const {
    const int laterTop = l_.pageHeader.visible ? qMax(0, l_.pageHeader.height) : 0;
    return y_ + b.height > limit_ && y_ > laterTop;
  }

  void place(const ReportBand& b) {
    for (const ReportItem& it : b.items()) {
      if (!it.visible) continue;
      ReportItem p = it;
      p.y += y_;
      p.y2 += y_;
      page_.push_back(std::move(p));
    }
    y_ += qMax(0, b.height);
  }

  void startPage(bool first) {
    page_.clear();
    ++pages_;
    y_ = 0;
    ctx_.pageNumber = pages_;
    if (first && format(l_.reportHeader)) place(l_.reportHeader);
    if (format(l_.pageHeader)) place(l_.pageHeader);
  }

  void finishPage() {
    if (format(l_.pageFooter)) {
      y_ = printHeight_ - qMax(0, l_.pageFooter.height);
      place(l_.pageFooter);
    }
    resetTotals(l_.pageFooter);
    if (sink_) sink_(pages_, page_);
    page_.clear();
  }

  void breakPage() {
    finishPage();
    startPage(false);
  }

  ReportLayout& l_;
  DbRecordSource* rows_;
  const PageSink& sink_;
  std::vector<ReportItem> page_;
  std::vector<QString> keys_;
  bool open_ = false;
  ReportContext ctx_;
  int pages_ = 0;
  int detailCount_ = 0;
  int y_ = 0;
  int limit_ = 0;
  int printHeight_ = 0;
};

QFont toQFont(const ReportFont& rf) {
  QFont f(rf.family);
  // Painting runs in twips, so the size goes in as "pixels" of one twip (20 per point).
  f.setPixelSize(qMax(1, qRound(rf.size * 20)));
  f.setBold(rf.bold);
  f.setItalic(rf.italic);
  f.setUnderline(rf.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QPen toPen(const ReportItem& it) {
  QPen pen(it.color);
  pen.setWidthF(qMax(0, it.lineWidth));  // 0 = the thinnest line the device draws
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QString itemText(const ReportItem& it, int page, int pages) {
  if (!it.pageNumbers) return it.text;
  QString t = it.text;
  t.replace(QLatin1String("%1"), QString::number(page));
  t.replace(QLatin1String("%2"), QString::number(pages));
  return t;
}

void drawPicture(QPainter& p, const ReportItem& it) {
  if (it.picture.isNull() || it.w <= 0 || it.h <= 0) return;
  const QRectF box(it.x, it.y, it.w, it.h);
  const QImage& img = it.picture;
  switch (it.sizing) {
    case PictureSizing::Stretch:
      p.drawImage(box, img);
      break;
    case PictureSizing::Zoom: {
      const double r = qMin(box.width() / img.width(), box.height() / img.height());
      const QSizeF s(img.width() * r, img.height() * r);
      const QRectF target(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2,
                          s.width(), s.height());
      p.drawImage(target, img);
      break;
    }
    case PictureSizing::Clip:
      p.save();
      p.setClipRect(box, Qt::IntersectClip);
      p.drawImage(QRectF(box.x(), box.y(), img.width() * 15.0, img.height() * 15.0), img);
      p.restore();
      break;
  }
}

void drawItem(QPainter& p, const ReportItem& it, int page, int pages) {
  switch (it.kind) {
    case ReportItemKind::Line:
      p.setPen(toPen(it));
      p.drawLine(QPointF(it.x, it.y), QPointF(it.x2, it.y2));
      break;
    case ReportItemKind::Box:
      p.setPen(toPen(it));
      p.setBrush(it.background.isValid() ? QBrush(it.background) : QBrush(Qt::NoBrush));
      p.drawRect(QRectF(it.x, it.y, it.w, it.h));
      p.setBrush(Qt::NoBrush);
      break;
    case ReportItemKind::Picture:
      drawPicture(p, it);
      break;
    case ReportItemKind::Label:
    case ReportItemKind::Field: {
      const QRectF box(it.x, it.y, it.w, it.h);
      if (it.background.isValid()) p.fillRect(box, it.background);
      if (it.border) {
        p.setPen(toPen(it));
        p.drawRect(box);
      }
      const QString text = itemText(it, page, pages);
      if (text.isEmpty()) break;
      p.setFont(toQFont(it.font));
      p.setPen(it.color);
      int flags = int(it.align) | Qt::TextDontClip;
      if (it.wordWrap) flags |= Qt::TextWordWrap;
      p.drawText(box, flags, text);
      break;
    }
  }
}

}  // namespace

void start(ReportLayout& layout) {
  if (layout.onReportStart) layout.onReportStart(layout);
}

int layOut(ReportLayout& layout, DbRecordSource* rows, const PageSink& sink, int* details) {
  return Builder(layout, rows, sink).run(details);
}

bool printsPageCount(const ReportLayout& l) {
  auto in = [](const ReportBand& b) {
    for (const ReportItem& it : b.items())
      if (it.pageNumbers && it.text.contains(QLatin1String("%2"))) return true;
    return false;
  };
  if (in(l.reportHeader) || in(l.pageHeader) || in(l.detail) || in(l.reportFooter) || in(l.pageFooter))
    return true;
  for (const ReportGroup& g : l.groups)
    if (in(g.header) || in(g.footer)) return true;
  return false;
}

ReportDocument build(ReportLayout& layout, DbRecordSource* rows) {
  ReportDocument doc;
  doc.caption = layout.caption;
  start(layout);
  doc.page = layout.page;  // the start step may set the page
  layOut(layout, rows, [&doc](int, std::vector<ReportItem>& items) { doc.pages.push_back(std::move(items)); },
         &doc.detailCount);
  return doc;
}

namespace {
void paintPage(const ReportPage& page, const std::vector<ReportItem>& items, QPainter& painter,
               QPagedPaintDevice& device, int n, int pages) {
  const double sx = device.logicalDpiX() / 1440.0;
  const double sy = device.logicalDpiY() / 1440.0;
  painter.save();
  painter.scale(sx, sy);
  painter.translate(page.marginLeft, page.marginTop);
  for (const ReportItem& it : items) drawItem(painter, it, n, pages);
  painter.restore();
}
}  // namespace

int paintStreamed(const ReportLayout& started, DbRecordSource* rows, QPainter& painter, QPagedPaintDevice& device,
                  int fromPage, int toPage) {
  int pages = 0;
  if (printsPageCount(started)) {
    ReportLayout counting = started;
    pages = layOut(counting, rows, {});
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int first = fromPage > 0 ? fromPage : 1;
  bool painted = false;
  ReportLayout run = started;
  const ReportPage page = started.page;
  return layOut(run, rows, [&](int n, std::vector<ReportItem>& items) {
    if (n < first || (toPage > 0 && n > toPage)) return;
    if (painted) device.newPage();
    painted = true;
    paintPage(page, items, painter, device, n, pages > 0 ? pages : n);
  });
}

void paint(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, int fromPage, int toPage) {
  const int pages = doc.pageCount();
  const int first = fromPage > 0 ? fromPage : 1;
  const int last = toPage > 0 ? qMin(toPage, pages) : pages;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int n = first; n <= last; ++n) {
    if (n > first) device.newPage();
    paintPage(doc.page, doc.pages[n - 1], painter, device, n, pages);
  }
}

}  // namespace ReportEngine
