#include "core/ui/ListView.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QHelpEvent>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "core/ui/Twips.h"

namespace {
// A column of one twip or none is hidden.
int twipsToPx(int twips) { return twips <= 1 ? 0 : Twips::px(twips); }

// One line of text in box as the style draws it (aligned in the box, cut with "..." when it does
// not fit), laid out once: the style lays it out three times (its size, its cut, its drawing).
void drawCellText(QPainter* painter, const QRect& box, const QString& text, const QStyleOptionViewItem& cell) {
  QTextLayout layout(text, cell.font, painter->device());
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(cell.direction);
  layout.setTextOption(option);
  auto lineOf = [&layout, &box] {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.width());
    layout.endLayout();
    return line;
  };
  QTextLine line = lineOf();
  if (line.naturalTextWidth() > box.width()) {
    layout.setText(cell.fontMetrics.elidedText(text, cell.textElideMode, box.width()));
    line = lineOf();
  }
  const Qt::Alignment align = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
  const qreal advance = line.horizontalAdvance();
  const qreal x = (align & Qt::AlignRight)     ? box.width() - advance
                  : (align & Qt::AlignHCenter) ? (box.width() - advance) / 2
                                               : 0;
  const qreal y = (align & Qt::AlignBottom)    ? box.height() - line.height()
                  : (align & Qt::AlignVCenter) ? (box.height() - line.height()) / 2
                                               : 0;
  line.draw(painter, QPointF(box.x() + x, box.y() + y));
}

// The cells as the list draws them, inside the grey rules at their right and foot (drawRow): the
// row under the mouse light blue unless it is the chosen one, else the row's own colours. (A
// style sheet drew the same at several times the cost of a cell, and hid the rows' colours.)
class CellPainter : public QStyledItemDelegate {
  // Where a cell's text goes, a little way inside its rules.
  static QRect textBox(const QStyleOptionViewItem& cell, QStyle* style, const QWidget* view) {
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view).adjusted(margin, 0, -margin, 0);
  }

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(1, 1);  // the rules
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.rect.adjust(0, 0, -1, -1);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    // The style draws the cell without its text (background, chosen row, tick box); the text is
    // drawn here (drawCellText).
    const QString text = cell.text;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    if (!text.isEmpty()) {
      const QRect box = textBox(cell, style, view);
      const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                         : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
      const QPen pen = painter->pen();
      painter->setPen(cell.palette.color(
          group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
      drawCellText(painter, box, text, cell);
      painter->setPen(pen);
    }
  }

  // A cell whose text is cut shows the whole text when the mouse rests on it.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || !index.isValid())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.rect.adjust(0, 0, -1, -1);
    QStyle* style = view ? view->style() : QApplication::style();
    const QRect box = textBox(cell, style, view);
    if (!cell.text.isEmpty() && cell.fontMetrics.horizontalAdvance(cell.text) > box.width()) {
      QToolTip::showText(event->globalPos(), cell.text, view, option.rect);
      return true;
    }
    QToolTip::hideText();
    event->ignore();
    return false;
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if ((option->state & QStyle::State_MouseOver) && !(option->state & QStyle::State_Selected))
      option->backgroundBrush = QColor(0xe5, 0xf1, 0xfb);
  }
};
// The cell k of a row; "" for a cell the row lacks.
const QString& cellOf(const QStringList& cells, int k) {
  static const QString none;
  return k >= 0 && k < cells.size() ? cells[k] : none;
}

// How a header click orders a column. By what its cells say, not by the column's alignment:
// every non-empty cell a number (an amount "#,##0" with "." between the thousands and "," before
// decimals, a count, a decimal as the server writes it, a rate followed by "%") sorts by value;
// every non-empty cell a date (dd-MM-yyyy, dd/MM/yyyy, yyyy-MM-dd or yyyy/MM/dd, with or without
// a time of day) by its date and time; every non-empty cell a time of day by the time; anything
// else as text, case aside. A number written with a leading zero ("01", "007") is a code: its
// column sorts as text, so offices, accounts and telephone numbers keep their text order. Empty
// cells come first ascending, last descending; rows with equal keys keep their order.
namespace SortKeys {

bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A value held exactly enough to order amounts of DECIMAL(18,2) and counts: the whole part and
// nine decimals, both carrying the sign.
struct Value {
  qint64 whole = 0, part = 0;
  bool operator<(const Value& o) const { return whole != o.whole ? whole < o.whole : part < o.part; }
};

QStringView trimmed(QStringView t) {
  qsizetype a = 0, b = t.size();
  while (a < b && t[a].isSpace()) ++a;
  while (b > a && t[b - 1].isSpace()) --b;
  return t.mid(a, b - a);
}

// The number a cell writes. grouped: "." between thousands and "," before decimals (the lists'
// "#,##0"); else "." before decimals and no grouping (the server's own text of a decimal).
bool readNumber(QStringView t, bool grouped, Value& v) {
  t = trimmed(t);
  if (t.endsWith(QLatin1Char('%'))) t = trimmed(t.chopped(1));
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == QLatin1Char('-');
  if (negative) ++i;
  const QChar point = grouped ? QLatin1Char(',') : QLatin1Char('.');
  const QChar thousands = QLatin1Char('.');
  qint64 whole = 0;
  int digits = 0, group = 0, groups = 0;
  const qsizetype first = i;
  for (; i < t.size() && t[i] != point; ++i) {
    if (digit(t[i])) {
      if (++digits > 18) return false;
      whole = whole * 10 + (t[i].unicode() - '0');
      ++group;
    } else if (grouped && t[i] == thousands) {
      // the first group has 1 to 3 digits, every later one 3
      if (groups == 0 ? (group < 1 || group > 3) : group != 3) return false;
      ++groups;
      group = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || (groups > 0 && group != 3)) return false;
  if (t[first] == QLatin1Char('0') && digits > 1) return false;  // a code, not a number
  qint64 part = 0;
  if (i < t.size()) {  // the decimals
    int decimals = 0;
    for (++i; i < t.size(); ++i, ++decimals) {
      if (!digit(t[i])) return false;
      if (decimals < 9) part = part * 10 + (t[i].unicode() - '0');
    }
    if (decimals == 0) return false;
    for (; decimals < 9; ++decimals) part *= 10;
  }
  v.whole = negative ? -whole : whole;
  v.part = negative ? -part : part;
  return true;
}

// Digits from t[i] on, at least min and at most max of them, read into n.
bool readDigits(QStringView t, qsizetype& i, int min, int max, int& n) {
  n = 0;
  int k = 0;
  for (; i < t.size() && k < max && digit(t[i]); ++i, ++k) n = n * 10 + (t[i].unicode() - '0');
  return k >= min && (i == t.size() || !digit(t[i]));
}

// A time of day "H:mm" or "H:mm:ss" (a fraction of a second after it is read past) from t[i] to
// the end: its seconds.
bool readTime(QStringView t, qsizetype i, qint64& seconds) {
  int h, m, s = 0;
  if (!readDigits(t, i, 1, 2, h) || i >= t.size() || t[i++] != QLatin1Char(':') || !readDigits(t, i, 2, 2, m))
    return false;
  if (i < t.size() && t[i] == QLatin1Char(':')) {
    ++i;
    if (!readDigits(t, i, 2, 2, s)) return false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
      int ms;
      ++i;
      if (!readDigits(t, i, 1, 6, ms)) return false;
    }
  }
  if (i != t.size() || h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

enum class When { None, Date, Time };

// A date (with or without its time of day), or a time of day alone: its seconds.
When readWhen(QStringView t, qint64& key) {
  t = trimmed(t);
  qsizetype i = 0;
  int a, b, c;
  if (!readDigits(t, i, 1, 4, a)) return When::None;
  if (i < t.size() && t[i] == QLatin1Char(':')) return readTime(t, 0, key) ? When::Time : When::None;
  const qsizetype aDigits = i;
  if (i >= t.size() || (t[i] != QLatin1Char('-') && t[i] != QLatin1Char('/'))) return When::None;
  const QChar sep = t[i++];
  if (!readDigits(t, i, 1, 2, b) || i >= t.size() || t[i++] != sep) return When::None;
  const qsizetype cFrom = i;
  if (!readDigits(t, i, 1, 4, c)) return When::None;
  const bool yearFirst = aDigits == 4;
  if (!yearFirst && i - cFrom != 4) return When::None;
  const QDate d = yearFirst ? QDate(a, b, c) : QDate(c, b, a);
  if (!d.isValid()) return When::None;
  qint64 seconds = 0;
  if (i < t.size()) {
    if (t[i] != QLatin1Char(' ') && t[i] != QLatin1Char('T')) return When::None;
    while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('T'))) ++i;
    if (!readTime(t, i, seconds)) return When::None;
  }
  key = d.toJulianDay() * 86400 + seconds;
  return When::Date;
}

// The rows 0..count-1 in the order of their cells (cell(r)) as the column is read.
std::vector<int> order(int count, const std::function<const QString&(int)>& cell, Qt::SortOrder way) {
  // What the column holds: every non-empty cell read each way until one does not read so.
  bool grouped = true, plain = true, dates = true, times = true;
  bool any = false;
  for (int r = 0; r < count && (grouped || plain || dates || times); ++r) {
    const QString& t = cell(r);
    if (trimmed(t).isEmpty()) continue;
    any = true;
    Value v;
    if (grouped) grouped = readNumber(t, true, v);
    if (plain) plain = readNumber(t, false, v);
    if (dates || times) {
      qint64 k;
      const When w = readWhen(t, k);
      dates = dates && w == When::Date;
      times = times && w == When::Time;
    }
  }
  const bool descending = way == Qt::DescendingOrder;
  std::vector<int> rank;
  rank.reserve(size_t(count));
  if (!any || !(grouped || plain || dates || times)) {
    // As text, case aside: each cell folded once, then compared as it stands.
    struct Keyed {
      QString text;
      int row;
    };
    std::vector<Keyed> keys(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) keys[size_t(r)] = {cell(r).toCaseFolded(), r};
    std::stable_sort(keys.begin(), keys.end(), [descending](const Keyed& x, const Keyed& y) {
      const int c = QtPrivate::compareStrings(x.text, y.text, Qt::CaseSensitive);
      return descending ? c > 0 : c < 0;
    });
    for (const Keyed& k : keys) rank.push_back(k.row);
    return rank;
  }
  // By value or by date: the empty cells before the others (after them descending).
  struct Keyed {
    Value value;
    int row;
  };
  std::vector<Keyed> keys;
  keys.reserve(size_t(count));
  std::vector<int> empty;
  for (int r = 0; r < count; ++r) {
    const QString& t = cell(r);
    Keyed k{{}, r};
    if (trimmed(t).isEmpty()) {
      empty.push_back(r);
      continue;
    }
    if (grouped || plain)
      readNumber(t, grouped, k.value);
    else
      readWhen(t, k.value.whole);
    keys.push_back(k);
  }
  std::stable_sort(keys.begin(), keys.end(), [descending](const Keyed& x, const Keyed& y) {
    return descending ? y.value < x.value : x.value < y.value;
  });
  if (!descending) rank = empty;
  for (const Keyed& k : keys) rank.push_back(k.row);
  if (descending) rank.insert(rank.end(), empty.begin(), empty.end());
  return rank;
}

}  // namespace SortKeys
}  // namespace

QVariant ListModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || i.row() >= int(rows_.size())) return {};
  const Row& r = rows_[i.row()];
  if (r.source >= 0) cellsOf(i.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return r.cells.value(i.column());
    case Qt::CheckStateRole:
      if (checkable_ && i.column() == 0) return r.checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(cols_.value(i.column()).align | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      return r.fore.isValid() && (r.foreLast < 0 || i.column() <= r.foreLast) ? QVariant(r.fore) : QVariant();
    case Qt::FontRole:
      if ((r.boldColumn >= 0 && i.column() == r.boldColumn) ||
          (r.boldFrom >= 0 && i.column() >= r.boldFrom && i.column() <= r.boldTo)) {
        QFont bold;  // merged with the list's own font: only the weight changes
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::BackgroundRole:
      if (r.back.isValid()) return r.back;
      if (band1_.isValid()) return (i.row() % 2 == 0) ? band1_ : band2_;
      return {};
    default:
      return {};
  }
}

bool ListModel::setData(const QModelIndex& i, const QVariant& v, int role) {
  if (!i.isValid() || role != Qt::CheckStateRole || !checkable_ || i.column() != 0) return false;
  rows_[i.row()].checked = v.toInt() == Qt::Checked;
  emit dataChanged(i, i, {Qt::CheckStateRole});
  return true;
}

QVariant ListModel::headerData(int s, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || s < 0 || s >= cols_.size()) return {};
  if (role == Qt::DisplayRole) return cols_[s].header;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cols_[s].align | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (checkable_ && i.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

const QStringList& ListModel::cellsOf(int row) const {
  Row& r = rows_[size_t(row)];
  if (r.source >= 0) {
    r.cells = maker_ ? maker_(r.source) : QStringList();
    r.source = -1;
  }
  return r.cells;
}

void ListModel::makeAll() const {
  for (size_t i = 0; i < rows_.size(); ++i) cellsOf(int(i));
}

void ListModel::sort(int column, Qt::SortOrder order) {
  makeAll();
  // Each row's key is read once, then the keys are sorted (ties keep their order).
  const std::vector<int> rank = SortKeys::order(
      int(rows_.size()), [this, column](int r) -> const QString& { return cellOf(rows_[size_t(r)].cells, column); },
      order);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  std::vector<int> newRowOf(rows_.size());
  for (size_t i = 0; i < rank.size(); ++i) {
    newRowOf[rank[i]] = int(i);
    sorted.push_back(std::move(rows_[rank[i]]));
  }
  rows_ = std::move(sorted);
  // The chosen row (and every other kept index) follows its row to the new place.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before)
    after << (i.row() < int(newRowOf.size()) ? index(newRowOf[i.row()], i.column()) : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)), sliceTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("ListView1"));
  sliceTimer_->setSingleShot(true);
  connect(sliceTimer_, &QTimer::timeout, this, &ListView::addSlice);
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setItemDelegate(new CellPainter(this));
  // the chosen row: white on blue, whether the list has the focus or not
  QPalette pal = palette();
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::Highlight, QColor(0x1c, 0x5f, 0xb4));
    pal.setColor(g, QPalette::HighlightedText, Qt::white);
  }
  setPalette(pal);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // No arrow until the clerk sorts: an arrow shown takes room in every header.
  header()->setSortIndicatorShown(false);
  connect(header(), &QHeaderView::sectionClicked, this, &ListView::sortBy);
  connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit rowDoubleClicked(i.row());
  });
  connect(
      selectionModel(), &QItemSelectionModel::currentRowChanged, this,
      [this](const QModelIndex& cur, const QModelIndex&) { emit currentRowChanged(cur.isValid() ? cur.row() : -1); });
  // a load: the columns are fitted once the rows stand
  connect(model_, &QAbstractItemModel::modelReset, this, &ListView::fitColumnsLater);
  // Rows put in place or moved (a load, a sort): what is on screen is painted again. Told before
  // the view itself hears of the change, which may lay the rows out at once.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { owed_ = Owed::Other; });
  connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { owed_ = Owed::Other; });
}

bool ListView::picksByKeys() const {
  // the list's own relay of doubleClicked to rowDoubleClicked is one receiver
  return receivers(SIGNAL(rowDoubleClicked(int))) > 0 || receivers(SIGNAL(doubleClicked(QModelIndex))) > 1;
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const bool space = key == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
  const QModelIndex current = currentIndex();
  if (current.isValid() && space && model_->checkable_) {
    const QModelIndex tick = model_->index(current.row(), 0);
    model_->setData(tick, isChecked(current.row()) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    event->accept();
    return;
  }
  if (current.isValid() && (enter || space) && picksByKeys()) {
    // what a double-click on the row does; the key goes no further (not to a dialog's default button)
    emit doubleClicked(current);
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void ListView::rowsInserted(const QModelIndex& parent, int first, int last) {
  // Rows added below a screen full of rows (a long list filling) change nothing on it: no width
  // is fitted again and, while the layout is owed to nothing else, it paints nothing again.
  bool below = owed_ == Owed::RowsBelow;
  if (owed_ == Owed::Nothing && isVisible() && first > 0 && last == rowCount() - 1) {
    // (the layout stands: the row at the foot of the screen is one of the rows there before)
    const QModelIndex foot = indexAt(QPoint(1, viewport()->height() - 1));
    below = foot.isValid() && foot.row() < first;
  }
  owed_ = below ? Owed::RowsBelow : Owed::Other;
  QTreeView::rowsInserted(parent, first, last);
  if (!below) fitColumnsLater();
}

void ListView::doItemsLayout() {
  // Owed only to rows added below those on screen: the rows are laid out again (the scroll bar
  // takes their number) but what is on screen is not painted again for them.
  const bool quiet = owed_ == Owed::RowsBelow && isVisible();
  owed_ = Owed::Nothing;
  if (!quiet) {
    paintOwed_ = isVisible();
    QTreeView::doItemsLayout();
    return;
  }
  viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
  QTreeView::doItemsLayout();
  viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The grey rules at the right and at the foot of each cell of the row (filled, the quickest
  // way to draw them); the cells are drawn inside them, the chosen row's frame over them.
  const QColor rule(0xd0, 0xd0, 0xd0);
  const QRect row = option.rect;
  const QHeaderView* h = header();
  int left = -1, right = -1;
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    const int width = h->sectionSize(c);
    if (h->isSectionHidden(c) || width <= 0) continue;
    const int x = h->sectionViewportPosition(c);
    if (left < 0) left = x;
    right = x + width - 1;
    painter->fillRect(QRect(right, row.top(), 1, row.height()), rule);
  }
  if (left >= 0) painter->fillRect(QRect(left, row.bottom(), right - left + 1, 1), rule);
  QTreeView::drawRow(painter, option, index);
}

void ListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  paintOwed_ = false;
  // The slice that waited for this paint comes a frame after it: a timer due sooner may still
  // fire in the turn that paints.
  if (waitedForPaint_ && sliceTimer_->isActive()) sliceTimer_->start(kFrameMs);
}

void ListView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  fitColumnsLater();
}

void ListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  fitColumnsLater();
}

void ListView::fitColumnsLater() {
  if (fitPending_) return;
  fitPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (fitPending_) fitColumns();  // (unless they were fitted meanwhile)
      },
      Qt::QueuedConnection);
}

std::pair<int, int> ListView::rowsOnScreen() const {
  const int rows = rowCount();
  const int columns = model_->columnCount();
  if (rows == 0 || columns == 0) return {0, 0};
  int top = isVisible() ? indexAt(QPoint(0, 0)).row() : 0;
  if (top < 0) top = 0;
  int firstColumn = 0;
  while (firstColumn < columns && isColumnHidden(firstColumn)) ++firstColumn;
  if (firstColumn == columns) return {top, 0};
  const int rowHeight = sizeHintForIndex(model_->index(top, firstColumn)).height();
  // a list not shown yet has no height of its own: a screenful of a usual list
  int count = !isVisible() ? 40 : rowHeight > 0 ? viewport()->height() / rowHeight + 1 : 1;
  count = std::clamp(std::min(count, rows - top), 0, 200);
  return {top, count};
}

int ListView::contentWidth(int column, int top, int count) const {
  int need = header()->sectionSizeHint(column);
  for (int r = top; r < top + count; ++r) need = std::max(need, sizeHintForIndex(model_->index(r, column)).width());
  return need;
}

bool ListView::shownColumn(int column) const { return !isColumnHidden(column) && !(column == 0 && model_->checkable_); }

int ListView::roomForColumns() {
  ensurePolished();
  const auto [top, count] = rowsOnScreen();
  int room = 0;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    const int width = columnWidth(c);
    room += shownColumn(c) ? std::max(width, std::min(contentWidth(c, top, count), 2 * width)) : width;
  }
  return room + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

void ListView::fitColumns() {
  fitPending_ = false;
  const int columns = model_->columnCount();
  if (!isVisible() || columns == 0) return;
  executeDelayedItemsLayout();
  int free = viewport()->width() - header()->length();
  // a vertical scroll bar that the rows call for but that is not shown yet takes its width
  const QScrollBar* vbar = verticalScrollBar();
  if (!vbar->isVisible() && vbar->maximum() > 0 && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
    free -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbar);
  if (free <= 0) return;

  // Only the rows on screen are measured (a long lazy list stays unmade below them).
  const auto [top, count] = rowsOnScreen();
  std::vector<std::pair<int, int>> lacking;  // (what a column lacks, the column)
  for (int c = 0; c < columns; ++c) {
    if (!shownColumn(c)) continue;
    const int lack = contentWidth(c, top, count) - columnWidth(c);
    if (lack > 0) lacking.push_back({lack, c});
  }
  // The free space shared out smallest lack first: a date or a key a little too wide is shown
  // whole, a long text takes what is left.
  std::sort(lacking.begin(), lacking.end());
  for (size_t i = 0; i < lacking.size() && free > 0; ++i) {
    const int share = free / int(lacking.size() - i);
    const int grow = std::min(lacking[i].first, std::max(share, 1));
    setColumnWidth(lacking[i].second, columnWidth(lacking[i].second) + grow);
    free -= grow;
  }
}

void ListView::setColumns(const QList<ListColumn>& columns) {
  packed_.reset();
  model_->beginResetModel();
  model_->cols_ = columns;
  model_->rows_.clear();
  model_->endResetModel();
  sortColumn_ = -1;
  header()->setSortIndicatorShown(false);
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  for (int i = 0; i < columns.size(); ++i) {
    const int px = twipsToPx(columns[i].widthTwips);
    if (px == 0 && !(i == 0 && model_->checkable_)) {
      setColumnHidden(i, true);
    } else {
      setColumnHidden(i, false);
      setColumnWidth(i, std::max(px, i == 0 && model_->checkable_ ? 24 : 0));
    }
  }
}

void ListView::setCheckboxes(bool on) {
  model_->checkable_ = on;
  if (on && !model_->cols_.isEmpty()) {
    setColumnHidden(0, false);
    setColumnWidth(0, std::max(columnWidth(0), 24));
  }
}

void ListView::clear() {
  packed_.reset();
  model_->beginResetModel();
  model_->rows_.clear();
  model_->rows_.shrink_to_fit();
  model_->maker_ = nullptr;
  model_->endResetModel();
}

int ListView::addRow(const QStringList& cells) {
  finishFilling();  // the row goes below every row given before it
  packed_.reset();
  const int r = model_->rowCount();
  model_->beginInsertRows({}, r, r);
  model_->rows_.push_back({cells, false, {}, {}, -1});
  model_->endInsertRows();
  return r;
}

void ListView::setRows(std::vector<QStringList>&& rows) {
  packed_.reset();
  model_->beginResetModel();
  model_->rows_.clear();
  model_->maker_ = nullptr;
  model_->rows_.reserve(rows.size());
  for (auto& c : rows) model_->rows_.push_back({std::move(c), false, {}, {}, -1});
  model_->endResetModel();
  if (sortColumn_ >= 0) sortRows();
}

void ListView::setLazyRows(int count, std::function<QStringList(int)> make) {
  packed_.reset();
  model_->beginResetModel();
  model_->rows_.clear();
  model_->rows_.shrink_to_fit();
  model_->maker_ = std::move(make);
  model_->rows_.resize(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) model_->rows_[size_t(i)].source = i;
  model_->endResetModel();
  if (sortColumn_ >= 0) sortRows();
}

void ListView::setPacked(PackedRowsPtr rows, int count) {
  const int n = rows ? rows->size() : 0;
  setLazyRows(count < 0 ? n : std::min(count, n), [rows](int i) { return rows->row(i); });
  packed_ = std::move(rows);
}

bool ListView::filling() const { return packed_ && rowCount() < packed_->size(); }

void ListView::appendPacked(int upTo) {
  const int from = rowCount();
  if (!packed_ || upTo <= from) return;
  model_->beginInsertRows({}, from, upTo - 1);
  model_->rows_.resize(size_t(upTo));
  for (int i = from; i < upTo; ++i) model_->rows_[size_t(i)].source = i;
  model_->endInsertRows();
}

void ListView::showRows(PackedRowsPtr rows, Adding adding) {
  if (!rows) rows = std::make_shared<PackedRows>();
  const int shown = rowCount();
  const bool wasFilling = filling();
  if (packed_ && rows->size() >= shown && rows->startsWith(*packed_, shown)) {
    // The rows shown stay; the rest are added below them (the same rows: nothing to add). A
    // sorted list takes them at once and is sorted again, the clerk's row with it.
    model_->maker_ = [rows](int i) { return rows->row(i); };
    packed_ = std::move(rows);
    if (sortColumn_ >= 0 && filling()) {
      appendPacked(packed_->size());
      sortRows();
    } else if (adding == Adding::AtOnce) {
      appendPacked(packed_->size());
      if (wasFilling) emit allRowsShown();
    }
  } else {
    if (sortColumn_ >= 0 || adding == Adding::AtOnce)
      setPacked(std::move(rows));  // a sorted list is sorted whole
    else
      setPacked(std::move(rows), sliceRows_);
    // Rows put in place on screen are laid out and their columns fitted in this turn, so that the
    // turn that paints them does only that.
    if (isVisible()) fitColumns();
  }
  if (!filling() || sliceTimer_->isActive()) return;
  model_->rows_.reserve(size_t(packed_->size()));
  nextSliceAfterInput();
}

void ListView::nextSliceAfterInput() {
  // Posted below every other event: the keys and the paints that wait (a paint is posted too) go
  // first; then the slice comes by a zero timer, in a turn of its own after them.
  if (slicePosted_ || sliceTimer_->isActive()) return;
  slicePosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(nextSliceEvent()), std::numeric_limits<int>::min());
}

QEvent::Type ListView::nextSliceEvent() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool ListView::event(QEvent* e) {
  if (e->type() != nextSliceEvent()) return QTreeView::event(e);
  slicePosted_ = false;
  if (filling() && !sliceTimer_->isActive()) sliceTimer_->start(0);
  return true;
}

void ListView::addSlice() {
  if (!filling()) return;  // the rows were replaced, cleared or added whole meanwhile
  if (paintOwed_ && !waitedForPaint_) {
    // The rows put on screen are painted first, in a turn of their own: the slice comes in the
    // turn after the paint (or after a while, when no paint comes: a window not on screen).
    waitedForPaint_ = true;
    sliceTimer_->start(kPaintWaitMs);
    return;
  }
  waitedForPaint_ = false;
  appendPacked(int(std::min<qint64>(packed_->size(), qint64(rowCount()) + sliceRows_)));
  // The view lays the rows out in this turn, not in a turn of its own that a key would find
  // queued behind the slice.
  executeDelayedItemsLayout();
  if (filling()) {
    nextSliceAfterInput();
    emit sliceShown();
    return;
  }
  emit allRowsShown();
}

void ListView::stopFilling() {
  if (filling()) packed_.reset();
}

void ListView::finishFilling() {
  if (!filling()) return;
  appendPacked(packed_->size());
  emit allRowsShown();
}

void ListView::refill(const std::function<PackedRowsPtr()>& read) {
  packed_.reset();
  model_->beginResetModel();
  model_->rows_.clear();
  model_->rows_.shrink_to_fit();
  model_->maker_ = nullptr;
  PackedRowsPtr rows = read();
  const int n = rows ? rows->size() : 0;
  model_->maker_ = [rows](int i) { return rows->row(i); };
  model_->rows_.resize(size_t(n));
  for (int i = 0; i < n; ++i) model_->rows_[size_t(i)].source = i;
  model_->endResetModel();
  packed_ = std::move(rows);
  if (sortColumn_ >= 0) sortRows();
}

QString ListView::cell(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  return model_->cellsOf(row).value(column);
}

void ListView::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0) return;
  finishFilling();
  packed_.reset();  // a row changed by hand is no longer the row that was read
  model_->cellsOf(row);
  QStringList& c = model_->rows_[size_t(row)].cells;
  while (c.size() <= column) c << QString();
  c[column] = text;
  emit model_->dataChanged(model_->index(row, column), model_->index(row, column));
}

bool ListView::isChecked(int row) const { return row >= 0 && row < rowCount() && model_->rows_[row].checked; }

void ListView::setChecked(int row, bool on) {
  if (row < 0 || row >= rowCount()) return;
  model_->rows_[row].checked = on;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, 0), {Qt::CheckStateRole});
}

void ListView::setRowColors(int row, const QColor& fore, const QColor& back, int lastColumn) {
  if (row < 0 || row >= rowCount()) return;
  model_->rows_[row].fore = fore;
  model_->rows_[row].back = back;
  model_->rows_[row].foreLast = lastColumn;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

void ListView::setCellBold(int row, int column) {
  if (row < 0 || row >= rowCount()) return;
  model_->rows_[row].boldColumn = column;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

void ListView::setCellsBold(int row, int first, int last, bool on) {
  if (row < 0 || row >= rowCount()) return;
  model_->rows_[row].boldFrom = on ? first : -1;
  model_->rows_[row].boldTo = on ? last : -1;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

int ListView::findRow(int column, const QString& key, int from) const {
  for (int r = std::max(from, 0); r < rowCount(); ++r) {
    const ListModel::Row& row = model_->rows_[size_t(r)];
    // a row not made yet is read and let go: a search of a long list keeps it packed
    if (row.source >= 0 ? model_->maker_ && model_->maker_(row.source).value(column) == key
                        : row.cells.value(column) == key)
      return r;
  }
  return -1;
}

bool ListView::selectByKey(int column, const QString& key) {
  const int r = key.isEmpty() ? -1 : findRow(column, key);
  setCurrentRow(r >= 0 ? r : 0);
  if (r >= 0) scrollTo(model_->index(r, 0));
  return r >= 0;
}

void ListView::setBands(const QColor& first, const QColor& second) {
  model_->band1_ = first;
  model_->band2_ = second;
  viewport()->update();
}

int ListView::currentRow() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void ListView::setCurrentRow(int row) {
  if (row < 0 || row >= rowCount()) {
    setCurrentIndex({});
    return;
  }
  setCurrentIndex(model_->index(row, 1 < model_->columnCount() ? 1 : 0));
}

void ListView::sortBy(int column) {
  if (column < 0 || column >= model_->columnCount()) return;
  if (sortColumn_ == column)
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else {
    sortColumn_ = column;
    sortOrder_ = Qt::AscendingOrder;
  }
  finishFilling();  // the whole list is sorted, the rows still to come too
  sortRows();
}

void ListView::sortRows() {
  model_->sort(sortColumn_, sortOrder_);
  header()->setSortIndicator(sortColumn_, sortOrder_);
  header()->setSortIndicatorShown(true);
  if (currentIndex().isValid()) scrollTo(currentIndex());
}
