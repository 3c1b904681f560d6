#include "core/report/ReportEngine.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <deque>
#include <limits>
#include <map>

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

class LoadedRows : public ReportRowSource {
public:
  explicit LoadedRows(DbRecordSource* rows) : rows_(rows) {}
  void moveTo(int row) override { rows_->moveTo(row); }
  bool atEnd() const override { return rows_->AtEnd(); }
  const DbRecordSource& here() const override { return *rows_; }

private:
  DbRecordSource* rows_;
};

class Builder {
public:
  Builder(const ReportLayout& layout, std::shared_ptr<ReportRowSource> rows) : l_(layout), rows_(std::move(rows)) {}

  void setSink(PageSink sink) { sink_ = std::move(sink); }

  // Lays the report out from where the last call stopped (the start, the first time). Between two
  // rows, and after the last, `pause` is asked whether to stop there; a stopped builder is a
  // complete picture of the run at that row (a copy resumes from it). Returns true once the report
  // is laid out to its end.
  bool run(const std::function<bool(const Builder&)>& pause = {}) {
    if (done_) return true;
    if (!begun_) {
      begun_ = true;
      printHeight_ = l_.page.printHeight();
      limit_ = printHeight_ - (l_.pageFooter.visible ? qMax(0, l_.pageFooter.height) : 0);
      if (rows_) rows_->moveTo(0);
      keys_.assign(l_.groups.size(), QString());
      open_ = false;
      row_ = 0;
      startPage(true);
    } else if (rows_) {
      rows_->moveTo(row_);  // another run may have moved the rows since
    }
    while (rows_) {
      // Asked before the rows are: the rows may still be on their way (rowReady).
      if (pause && pause(*this)) return false;
      if (rows_->atEnd()) break;
      ++ctx_.rowNumber;
      ctx_.skip = false;
      ReportBand& d = l_.detail;
      if (format(d)) {
        groupChanges(row_);
        if (mustBreak(d)) breakPage();
        place(d);
        addTotals();
        ++detailCount_;
        rows_->moveTo(++row_);
        if (d.newPageAfter && !rows_->atEnd()) breakPage();
        continue;
      }
      rows_->moveTo(++row_);
    }
    if (open_) closeGroups(0, row_);
    ReportBand& f = l_.reportFooter;
    if (format(f)) {
      if (mustBreak(f)) breakPage();
      place(f);
    }
    finishPage();
    done_ = true;
    return true;
  }

  ReportLayout& layout() { return l_; }
  int pagesFinished() const { return done_ ? pages_ : pages_ - 1; }
  int pageBeingFilled() const { return pages_; }
  int detailCount() const { return detailCount_; }
  bool done() const { return done_; }
  // Whether the row the run stands on can be read without waiting (see ReportRowSource::ready).
  bool rowReady() const { return !rows_ || rows_->ready(); }

private:
  QString groupKey(const ReportGroup& g) const {
    if (!rows_ || rows_->atEnd()) return {};
    if (g.key) return g.key(rows_->here());
    return rows_->here().text(g.column);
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
    ctx_.rows = rows_ ? &rows_->here() : nullptr;
    if (rows_ && !rows_->atEnd()) {
      const DbRecordSource& r = rows_->here();
      for (ReportItem& it : b.items()) {
        if (it.column.isEmpty()) continue;
        if (it.kind == ReportItemKind::Field) {
          it.text = formatValue(r.Value(it.column), it.format);
        } else if (it.kind == ReportItemKind::Picture) {
          const QVariant v = r.Value(it.column);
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

  ReportLayout l_;
  std::shared_ptr<ReportRowSource> rows_;
  PageSink sink_;
  std::vector<ReportItem> page_;
  std::vector<QString> keys_;
  bool open_ = false;
  bool begun_ = false;
  bool done_ = false;
  int row_ = 0;
  ReportContext ctx_;
  int pages_ = 0;
  int detailCount_ = 0;
  int y_ = 0;
  int limit_ = 0;
  int printHeight_ = 0;
};

}  // namespace

QFont fontOf(const ReportFont& rf) {
  QFont f(rf.family);
  // Painting runs in twips, so the size goes in as "pixels" of one twip (20 per point).
  f.setPixelSize(qMax(1, qRound(rf.size * 20)));
  f.setBold(rf.bold);
  f.setItalic(rf.italic);
  f.setUnderline(rf.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

namespace {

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
      const QRectF target(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2, s.width(),
                          s.height());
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

// How far above and below its box a text may stand (twips): a page's height.
constexpr double kClipAllowance = 20000;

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
      p.setFont(fontOf(it.font));
      p.setPen(it.color);
      int flags = int(it.align) | Qt::TextDontClip;
      if (it.wordWrap) flags |= Qt::TextWordWrap;
      if (it.w > 0) {
        // A text keeps to its own width: what does not fit is cut at the box's left and right
        // sides, so a long name never prints over the column beside it. Above and below the box
        // it may stand out (a line is often a little taller than the band gives it).
        p.save();
        p.setClipRect(QRectF(it.x, it.y - kClipAllowance, it.w, it.h + 2.0 * kClipAllowance), Qt::IntersectClip);
        p.drawText(box, flags, text);
        p.restore();
      } else {
        p.drawText(box, flags, text);
      }
      break;
    }
  }
}

}  // namespace

void start(ReportLayout& layout) {
  if (layout.onReportStart) layout.onReportStart(layout);
}

std::shared_ptr<ReportRowSource> loadedRows(DbRecordSource* rows) {
  if (!rows) return {};
  return std::make_shared<LoadedRows>(rows);
}

bool printsPageCount(const ReportLayout& l) {
  auto in = [](const ReportBand& b) {
    for (const ReportItem& it : b.items())
      if (it.pageNumbers && it.text.contains(QLatin1String("%2"))) return true;
    return false;
  };
  if (in(l.reportHeader) || in(l.pageHeader) || in(l.detail) || in(l.reportFooter) || in(l.pageFooter)) return true;
  for (const ReportGroup& g : l.groups)
    if (in(g.header) || in(g.footer)) return true;
  return false;
}

ReportDocument build(ReportLayout& layout, DbRecordSource* rows) { return build(layout, loadedRows(rows)); }

ReportDocument build(ReportLayout& layout, const std::shared_ptr<ReportRowSource>& rows) {
  ReportDocument doc;
  doc.caption = layout.caption;
  start(layout);
  doc.page = layout.page;  // the start step may set the page
  Builder b(layout, rows);
  b.setSink([&doc](int, std::vector<ReportItem>& items) { doc.pages.push_back(std::move(items)); });
  b.run();
  doc.detailCount = b.detailCount();
  layout = std::move(b.layout());  // the items keep the values of this run
  return doc;
}

void paintPageItems(const ReportPage& page, const std::vector<ReportItem>& items, QPainter& painter, int n, int pages) {
  painter.save();
  painter.translate(page.marginLeft, page.marginTop);
  for (const ReportItem& it : items) drawItem(painter, it, n, pages);
  painter.restore();
}

namespace {
void paintPage(const ReportPage& page, const std::vector<ReportItem>& items, QPainter& painter,
               QPagedPaintDevice& device, int n, int pages) {
  painter.save();
  painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
  paintPageItems(page, items, painter, n, pages);
  painter.restore();
}
}  // namespace

int paintPages(ReportPager& pager, QPainter& painter, QPagedPaintDevice& device, int fromPage, int toPage) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int first = fromPage > 0 ? fromPage : 1;
  int painted = 0;
  for (int n = first; toPage <= 0 || n <= toPage; ++n) {
    const int pages = pager.countFor(n);
    const std::vector<ReportItem>* items = pager.page(n);
    if (!items) break;
    if (painted > 0) device.newPage();
    paintPage(pager.paper(), *items, painter, device, n, pages);
    ++painted;
  }
  return painted;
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

// ---- the pager ----

namespace {
constexpr int kMarkEvery = 16;  // a copy of the run every this many pages
constexpr std::size_t kKeepPages = 8;
}  // namespace

struct ReportPager::Impl {
  std::shared_ptr<ReportRowSource> rows;
  QString caption;
  ReportPage paper;
  bool fromDocument = false;
  ReportDocument doc;
  bool countsPages = false;

  std::unique_ptr<ReportEngine::Builder> front;  // the run that got furthest
  std::map<int, ReportEngine::Builder> marks;    // page being filled -> the run between two rows on it
  int finished = 0;                              // pages the front run has finished
  bool marking = true;                           // copies of the run are kept every few pages

  std::map<int, std::vector<ReportItem>> kept;  // the last pages laid out
  std::deque<int> order;                        // oldest first

  void keep(int n, std::vector<ReportItem>& items) {
    if (kept.find(n) == kept.end()) order.push_back(n);
    kept[n] = std::move(items);
    while (kept.size() > kKeepPages && !order.empty()) {
      if (order.front() == n) {  // the newest stays
        order.push_back(order.front());
        order.pop_front();
        continue;
      }
      kept.erase(order.front());
      order.pop_front();
    }
  }

  // Runs the front on until `target` pages are finished or the report ends; without `wait` it
  // also stops at a row that is not ready yet.
  void advance(int target, bool wait = true) {
    if (!front) return;
    bool stalled = false;
    while (!front->done() && finished < target && !stalled) {
      int markAt = 0;
      front->run([&](const ReportEngine::Builder& b) {
        if (!wait && !b.rowReady()) {
          stalled = true;
          return true;
        }
        const int p = b.pageBeingFilled();
        if (marking && p % kMarkEvery == 1 && marks.find(p) == marks.end()) {
          markAt = p;
          return true;
        }
        return finished >= target;
      });
      if (markAt > 0) marks.emplace(markAt, *front);
    }
  }

  // Lays page n out again from the nearest copy of the run before it.
  void again(int n) {
    auto it = marks.upper_bound(n);
    if (it == marks.begin()) return;
    --it;
    ReportEngine::Builder b = it->second;
    bool got = false;
    b.setSink([&](int p, std::vector<ReportItem>& items) {
      if (p >= n - 1) keep(p, items);  // the page before too: going back goes one page at a time
      if (p >= n) got = true;
    });
    b.run([&](const ReportEngine::Builder&) { return got; });
  }
};

ReportPager::ReportPager(const ReportLayout& started, DbRecordSource* rows)
    : ReportPager(started, ReportEngine::loadedRows(rows)) {}

ReportPager::ReportPager(const ReportLayout& started, std::shared_ptr<ReportRowSource> rows)
    : d_(std::make_unique<Impl>()) {
  d_->rows = rows;
  d_->caption = started.caption;
  d_->paper = started.page;
  d_->countsPages = ReportEngine::printsPageCount(started);
  d_->front = std::make_unique<ReportEngine::Builder>(started, std::move(rows));
  d_->marks.emplace(0, *d_->front);  // the run before its first page
  Impl* d = d_.get();
  d_->front->setSink([d](int n, std::vector<ReportItem>& items) {
    d->finished = n;
    d->keep(n, items);
  });
}

ReportPager::ReportPager(ReportDocument doc) : d_(std::make_unique<Impl>()) {
  d_->caption = doc.caption;
  d_->paper = doc.page;
  d_->fromDocument = true;
  d_->finished = doc.pageCount();
  d_->doc = std::move(doc);
  for (const auto& page : d_->doc.pages)
    for (const ReportItem& it : page)
      if (it.pageNumbers && it.text.contains(QLatin1String("%2"))) d_->countsPages = true;
}

ReportPager::~ReportPager() = default;

const QString& ReportPager::caption() const { return d_->caption; }
const ReportPage& ReportPager::paper() const { return d_->paper; }

const std::vector<ReportItem>* ReportPager::page(int n) {
  if (n < 1) return nullptr;
  if (d_->fromDocument) return n <= d_->doc.pageCount() ? &d_->doc.pages[size_t(n - 1)] : nullptr;
  auto found = d_->kept.find(n);
  if (found != d_->kept.end()) return &found->second;
  if (n > d_->finished)
    d_->advance(n);
  else
    d_->again(n);
  found = d_->kept.find(n);
  return found != d_->kept.end() ? &found->second : nullptr;
}

bool ReportPager::layOutMore(int count) {
  d_->advance(d_->finished + qMax(1, count), false);
  return complete();
}

bool ReportPager::complete() const { return d_->fromDocument || (d_->front && d_->front->done()); }
int ReportPager::pagesLaidOut() const { return d_->finished; }

int ReportPager::pageCount() {
  d_->advance(std::numeric_limits<int>::max());
  return d_->finished;
}

int ReportPager::detailCount() const {
  if (d_->fromDocument) return d_->doc.detailCount;
  return d_->front ? d_->front->detailCount() : 0;
}

bool ReportPager::printsPageCount() const { return d_->countsPages; }

int ReportPager::countFor(int page) { return d_->countsPages ? pageCount() : page; }

void ReportPager::forwardOnly() { d_->marking = false; }

QString ReportPager::failure() const { return d_->rows ? d_->rows->failure() : QString(); }
