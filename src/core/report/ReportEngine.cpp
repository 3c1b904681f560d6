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

class Builder {
public:
  Builder(ReportLayout& layout, DbRecordSource* rows) : l_(layout), rows_(rows) {}

  ReportDocument run() {
    doc_.caption = l_.caption;
    doc_.page = l_.page;
    if (l_.onReportStart) l_.onReportStart(l_);
    doc_.page = l_.page;  // the start step may still set the page
    printHeight_ = l_.page.printHeight();
    limit_ = printHeight_ - (l_.pageFooter.visible ? qMax(0, l_.pageFooter.height) : 0);
    if (rows_) rows_->MoveFirst();

    startPage(true);
    while (rows_ && !rows_->AtEnd()) {
      ++ctx_.rowNumber;
      ctx_.skip = false;
      ReportBand& d = l_.detail;
      if (format(d)) {
        if (mustBreak(d)) breakPage();
        place(d);
        ++doc_.detailCount;
        rows_->MoveNext();
        if (d.newPageAfter && !rows_->AtEnd()) breakPage();
        continue;
      }
      rows_->MoveNext();
    }
    ReportBand& f = l_.reportFooter;
    if (format(f)) {
      if (mustBreak(f)) breakPage();
      place(f);
    }
    finishPage();
    return std::move(doc_);
  }

private:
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

  // A band that does not fit goes to the next page, unless that page would hold it no better
  // (a band taller than a page is placed where it is, so a report always ends).
  bool mustBreak(const ReportBand& b) const {
    const int laterTop = l_.pageHeader.visible ? qMax(0, l_.pageHeader.height) : 0;
    return y_ + b.height > limit_ && y_ > laterTop;
  }

  void place(const ReportBand& b) {
    std::vector<ReportItem>& page = doc_.pages.back();
    for (const ReportItem& it : b.items()) {
      if (!it.visible) continue;
      ReportItem p = it;
      p.y += y_;
      p.y2 += y_;
      page.push_back(std::move(p));
    }
    y_ += qMax(0, b.height);
  }

  void startPage(bool first) {
    doc_.pages.emplace_back();
    y_ = 0;
    ctx_.pageNumber = doc_.pageCount();
    if (first && format(l_.reportHeader)) place(l_.reportHeader);
    if (format(l_.pageHeader)) place(l_.pageHeader);
  }

  void finishPage() {
    if (format(l_.pageFooter)) {
      y_ = printHeight_ - qMax(0, l_.pageFooter.height);
      place(l_.pageFooter);
    }
  }

  void breakPage() {
    finishPage();
    startPage(false);
  }

  ReportLayout& l_;
  DbRecordSource* rows_;
  ReportDocument doc_;
  ReportContext ctx_;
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

ReportDocument build(ReportLayout& layout, DbRecordSource* rows) { return Builder(layout, rows).run(); }

void paint(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, int fromPage, int toPage) {
  const int pages = doc.pageCount();
  const int first = fromPage > 0 ? fromPage : 1;
  const int last = toPage > 0 ? qMin(toPage, pages) : pages;
  const double sx = device.logicalDpiX() / 1440.0;
  const double sy = device.logicalDpiY() / 1440.0;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int n = first; n <= last; ++n) {
    if (n > first) device.newPage();
    painter.save();
    painter.scale(sx, sy);
    painter.translate(doc.page.marginLeft, doc.page.marginTop);
    for (const ReportItem& it : doc.pages[n - 1]) drawItem(painter, it, n, pages);
    painter.restore();
  }
}

}  // namespace ReportEngine
