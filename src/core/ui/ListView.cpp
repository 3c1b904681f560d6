#include "core/ui/ListView.h"

#include <QApplication>
#include <QElapsedTimer>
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

}  // namespace

QVariant ListModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || i.row() >= int(rows_.size())) return {};
  const Row& r = at(i.row());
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
  at(i.row()).checked = v.toInt() == Qt::Checked;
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
  Row& r = at(row);
  if (r.source >= 0) {
    r.cells = maker_ ? maker_(r.source) : QStringList();
    r.source = -1;
  }
  return r.cells;
}

ListSort::CellOf ListModel::cellReader(int column) const {
  // The rows are read in the order rows_ holds them (a sorted list's places would read them all
  // over its memory), each with its place.
  std::vector<int> placeOf;
  if (!place_.empty()) {
    placeOf.resize(place_.size());
    for (size_t p = 0; p < place_.size(); ++p) placeOf[size_t(place_[p])] = int(p);
  }
  return [this, column, placeOf = std::move(placeOf)](int i) -> ListSort::Cell {
    const Row& r = rows_[size_t(i)];
    const int place = placeOf.empty() ? i : placeOf[size_t(i)];
    if (r.source >= 0) {
      if (lazy_) return {lazy_->cell(r.source, column), nullptr, place};
      cellsOf(place);
    }
    return {{}, &cellOf(r.cells, column), place};
  };
}

void ListModel::sort(int column, Qt::SortOrder order) {
  ListSort sort(rowCount(), column, order);
  sort.work(std::numeric_limits<qint64>::max(), cellReader(column));
  applyOrder(sort);
}

void ListModel::applyOrder(const ListSort& sort) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const int count = rowCount();
  const int sorted = std::min(sort.rows(), count);
  // the places of the rows kept by an index (the chosen row first of all), before and after
  const QModelIndexList before = persistentIndexList();
  std::vector<int> kept;
  kept.reserve(size_t(before.size()));
  for (const QModelIndex& i : before)
    if (i.row() < sorted) kept.push_back(i.row());
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  std::vector<int> keptAt(kept.size(), -1);
  std::vector<int> places(static_cast<size_t>(count));
  for (int i = 0; i < sorted; ++i) {
    const int r = sort.rowAt(i);
    places[size_t(i)] = place_.empty() ? r : place_[size_t(r)];
    if (!kept.empty()) {
      const auto k = std::lower_bound(kept.begin(), kept.end(), r);
      if (k != kept.end() && *k == r) keptAt[size_t(k - kept.begin())] = i;
    }
  }
  for (int i = sorted; i < count; ++i)  // rows added since the sort began
    places[size_t(i)] = place_.empty() ? i : place_[size_t(i)];
  place_ = std::move(places);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    int row = i.row();
    if (row < sorted) row = keptAt[size_t(std::lower_bound(kept.begin(), kept.end(), row) - kept.begin())];
    after << (row >= 0 ? index(row, i.column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::rowsAdded() {
  if (place_.empty()) return;
  for (size_t i = place_.size(); i < rows_.size(); ++i) place_.push_back(int(i));
}

void ListModel::clearRows() {
  rows_.clear();
  rows_.shrink_to_fit();
  place_.clear();
  place_.shrink_to_fit();
}

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)), sliceTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("ListView1"));
  sliceTimer_->setSingleShot(true);
  connect(sliceTimer_, &QTimer::timeout, this, &ListView::addSlice);
  sortTimer_ = new QTimer(this);
  sortTimer_->setSingleShot(true);
  connect(sortTimer_, &QTimer::timeout, this, &ListView::sortTurn);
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
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            firstRowAsked_ = false;  // (setCurrentRow asks again after this)
            emit currentRowChanged(cur.isValid() ? cur.row() : -1);
          });
  // a load: the columns are fitted once the rows stand
  connect(model_, &QAbstractItemModel::modelReset, this, &ListView::fitColumnsLater);
  // Rows put in place or moved (a load, a sort): what is on screen is painted again. Told before
  // the view itself hears of the change, which may lay the rows out at once.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { owed_ = Owed::Other; });
  connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this,
          [this] { owed_ = placing_ && owed_ == Owed::Nothing ? Owed::Order : Owed::Other; });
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
  if (owed_ == Owed::Order) {
    // Rows put in other places by a sort: the tree's items of a flat list (one a place, the same
    // places) stand, laying out every row again would only make them anew.
    owed_ = Owed::Nothing;
    paintOwed_ = isVisible();
    QAbstractItemView::doItemsLayout();  // the scroll bars and a paint of what is on screen
    return;
  }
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
  // A sort's next turn due now waits a moment too (it could fire in the turn that paints): a key
  // that came during the paint is answered before it.
  if (sortTimer_->isActive()) sortTimer_->start(kSortAfterPaintMs);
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
  dropSort();
  sortMemory_.release();
  packed_.reset();
  model_->beginResetModel();
  model_->cols_ = columns;
  model_->clearRows();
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
  dropSort();
  sortMemory_.release();
  packed_.reset();
  model_->beginResetModel();
  model_->clearRows();
  model_->maker_ = nullptr;
  model_->lazy_.reset();
  model_->endResetModel();
}

int ListView::addRow(const QStringList& cells) {
  finishFilling();  // the row goes below every row given before it
  packed_.reset();
  const int r = model_->rowCount();
  model_->beginInsertRows({}, r, r);
  model_->rows_.push_back({cells, false, {}, {}, -1});
  model_->rowsAdded();
  model_->endInsertRows();
  return r;
}

void ListView::setRows(std::vector<QStringList>&& rows) {
  dropSort();
  packed_.reset();
  model_->beginResetModel();
  model_->clearRows();
  model_->maker_ = nullptr;
  model_->lazy_.reset();
  model_->rows_.reserve(rows.size());
  for (auto& c : rows) model_->rows_.push_back({std::move(c), false, {}, {}, -1});
  model_->endResetModel();
  if (sortColumn_ >= 0) sortRows();
}

void ListView::setLazyRows(int count, std::function<QStringList(int)> make) {
  packed_.reset();
  setMadeRows(count, std::move(make), nullptr);
  if (sortColumn_ >= 0) sortRows();
}

void ListView::setMadeRows(int count, std::function<QStringList(int)> make, PackedRowsPtr from) {
  dropSort();
  model_->beginResetModel();
  model_->clearRows();
  model_->maker_ = std::move(make);
  model_->lazy_ = std::move(from);
  model_->rows_.resize(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) model_->rows_[size_t(i)].source = i;
  model_->endResetModel();
}

void ListView::setPacked(PackedRowsPtr rows, int count) {
  const int n = rows ? rows->size() : 0;
  packed_.reset();
  setMadeRows(count < 0 ? n : std::min(count, n), [rows](int i) { return rows->row(i); }, rows);
  packed_ = std::move(rows);
}

bool ListView::rowsToCome() const { return packed_ && rowCount() < packed_->size(); }

bool ListView::filling() const { return rowsToCome() || fillSorting_; }

void ListView::appendPacked(int upTo) {
  const int from = rowCount();
  if (!packed_ || upTo <= from) return;
  model_->beginInsertRows({}, from, upTo - 1);
  model_->rows_.resize(size_t(upTo));
  for (int i = from; i < upTo; ++i) model_->rows_[size_t(i)].source = i;
  model_->rowsAdded();
  model_->endInsertRows();
}

void ListView::showRows(PackedRowsPtr rows, Adding adding) {
  if (!rows) rows = std::make_shared<PackedRows>();
  const int shown = rowCount();
  const bool wasFilling = filling();
  const bool inTurns = adding == Adding::InSlices;
  if (packed_ && rows->size() >= shown && rows->startsWith(*packed_, shown)) {
    // The rows shown stay; the rest are added below them (the same rows: nothing to add). A
    // sorted list takes them at once and is sorted again, the clerk's row with it (the same rows
    // while they are sorted InSlices: the sort goes on; AtOnce: it ends now).
    model_->maker_ = [rows](int i) { return rows->row(i); };
    model_->lazy_ = rows;
    packed_ = std::move(rows);
    if (sortColumn_ >= 0 && (rowsToCome() || (fillSorting_ && !inTurns))) {
      appendPacked(packed_->size());
      sortAgain(inTurns);
    } else if (!inTurns) {
      appendPacked(packed_->size());
    }
    if (wasFilling && !filling()) emit allRowsShown();
  } else {
    if (sortColumn_ >= 0 || !inTurns)
      setPacked(std::move(rows));  // a sorted list is sorted whole
    else
      setPacked(std::move(rows), sliceRows_);
    if (sortColumn_ >= 0) sortAgain(inTurns);
    // Rows put in place on screen are laid out and their columns fitted in this turn, so that the
    // turn that paints them does only that.
    if (isVisible()) fitColumns();
  }
  if (!rowsToCome() || sliceTimer_->isActive()) return;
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
  if (e->type() == nextSortTurnEvent()) {
    sortPosted_ = false;
    if (sort_ && !sortTimer_->isActive()) sortTimer_->start(0);
    return true;
  }
  if (e->type() != nextSliceEvent()) return QTreeView::event(e);
  slicePosted_ = false;
  if (rowsToCome() && !sliceTimer_->isActive()) sliceTimer_->start(0);
  return true;
}

void ListView::addSlice() {
  if (!rowsToCome()) return;  // the rows were replaced, cleared or added whole meanwhile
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
  if (rowsToCome()) {
    nextSliceAfterInput();
    emit sliceShown();
    return;
  }
  emit allRowsShown();
}

void ListView::stopFilling() {
  if (rowsToCome()) packed_.reset();
  fillSorting_ = false;  // a sort of the rows shown goes on, as a header click's
}

void ListView::finishFilling() {
  if (!rowsToCome()) return;
  appendPacked(packed_->size());
  emit allRowsShown();
}

void ListView::refill(const std::function<PackedRowsPtr()>& read) {
  dropSort();
  packed_.reset();
  model_->beginResetModel();
  model_->clearRows();
  model_->maker_ = nullptr;
  model_->lazy_.reset();
  PackedRowsPtr rows = read();
  const int n = rows ? rows->size() : 0;
  model_->maker_ = [rows](int i) { return rows->row(i); };
  model_->lazy_ = rows;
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
  QStringList& c = model_->at(row).cells;
  while (c.size() <= column) c << QString();
  c[column] = text;
  emit model_->dataChanged(model_->index(row, column), model_->index(row, column));
}

bool ListView::isChecked(int row) const { return row >= 0 && row < rowCount() && model_->at(row).checked; }

void ListView::setChecked(int row, bool on) {
  if (row < 0 || row >= rowCount()) return;
  model_->at(row).checked = on;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, 0), {Qt::CheckStateRole});
}

void ListView::setRowColors(int row, const QColor& fore, const QColor& back, int lastColumn) {
  if (row < 0 || row >= rowCount()) return;
  ListModel::Row& r = model_->at(row);
  r.fore = fore;
  r.back = back;
  r.foreLast = lastColumn;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

void ListView::setCellBold(int row, int column) {
  if (row < 0 || row >= rowCount()) return;
  model_->at(row).boldColumn = column;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

void ListView::setCellsBold(int row, int first, int last, bool on) {
  if (row < 0 || row >= rowCount()) return;
  ListModel::Row& r = model_->at(row);
  r.boldFrom = on ? first : -1;
  r.boldTo = on ? last : -1;
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
}

int ListView::findRow(int column, const QString& key, int from) const {
  for (int r = std::max(from, 0); r < rowCount(); ++r) {
    const ListModel::Row& row = model_->at(r);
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
    firstRowAsked_ = false;
    return;
  }
  setCurrentIndex(model_->index(row, 1 < model_->columnCount() ? 1 : 0));
  // the first row asked for while a sort goes on: the first of the sorted rows once they stand
  firstRowAsked_ = row == 0 && sorting();
}

void ListView::sortBy(int column) {
  if (column < 0 || column >= model_->columnCount()) return;
  if (sortColumn_ == column)
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else {
    sortColumn_ = column;
    sortOrder_ = Qt::AscendingOrder;
  }
  header()->setSortIndicator(sortColumn_, sortOrder_);
  header()->setSortIndicatorShown(true);
  finishFilling();  // the whole list is sorted, the rows still to come too
  if (sort_) {
    // as if the sort under way had ended before this click
    if (sortsAfter_.empty() && sort_->column() == column)
      startSort(column, sortOrder_);  // the same rows the other way
    else if (!sortsAfter_.empty() && sortsAfter_.back().first == column)
      sortsAfter_.back().second = sortOrder_;
    else
      sortsAfter_.emplace_back(column, sortOrder_);
    return;
  }
  startSort(column, sortOrder_);
}

void ListView::startSort(int column, Qt::SortOrder order, bool now) {
  // (runs no longer than a turn's work: a turn set short sorts in short pieces)
  const int run = sortTurnUnits_ > 0 ? std::clamp(sortTurnUnits_, 2, ListSort::kRunLength) : ListSort::kRunLength;
  sort_ = std::make_unique<ListSort>(rowCount(), column, order, run, &sortMemory_);
  sortCells_ = model_->cellReader(column);
  if (now)
    sortTurn();
  else
    nextSortTurnAfterInput();
}

void ListView::sortTurn() {
  if (!sort_) return;
  const ListSort::CellOf& cells = sortCells_;
  QElapsedTimer clock;
  clock.start();
  const qint64 turnNs = qint64(kSortTurnMs) * 1000000;
  const bool whole = sortTurnUnits_ == 0 && sort_->rows() <= kSortAtOnceRows;  // a short list: at once
  qint64 done = 0;
  for (;;) {
    const qint64 step = sortTurnUnits_ > 0 ? sortTurnUnits_ - done : kSortStep;
    if (sort_->work(step, cells)) break;
    done += step;
    if (sortTurnUnits_ > 0 ? done >= sortTurnUnits_ : !whole && clock.nsecsElapsed() >= turnNs) break;
  }
  // The rows are put in order in this turn, unless it has used half its time and more (the rows
  // put in order in a turn of their own then; a short list, sorted at once, always in this one).
  if (sort_->done() && (sortTurnUnits_ > 0 || whole || clock.nsecsElapsed() < turnNs / 2))
    applySort();
  else
    nextSortTurnAfterInput();
}

void ListView::nextSortTurnAfterInput() {
  // as the slices of a fill: after the keys and the paints that wait
  if (sortPosted_ || sortTimer_->isActive()) return;
  sortPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(nextSortTurnEvent()), std::numeric_limits<int>::min());
}

QEvent::Type ListView::nextSortTurnEvent() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

void ListView::applySort() {
  const std::unique_ptr<ListSort> sort = std::move(sort_);
  sortCells_ = nullptr;
  const bool fillEnds = std::exchange(fillSorting_, false);
  const bool first = std::exchange(firstRowAsked_, false);
  applyOrder(*sort);
  if (first) setCurrentRow(0);
  if (currentIndex().isValid()) scrollTo(currentIndex());
  if (!sortsAfter_.empty()) {
    // the next click's sort, after the paint of this one
    const auto [column, way] = sortsAfter_.front();
    sortsAfter_.erase(sortsAfter_.begin());
    startSort(column, way, false);
  }
  if (fillEnds) emit allRowsShown();
}

void ListView::dropSort() {
  sort_.reset();
  sortCells_ = nullptr;
  sortsAfter_.clear();
  fillSorting_ = false;
  firstRowAsked_ = false;
}

void ListView::applyOrder(const ListSort& sort) {
  executeDelayedItemsLayout();  // a layout owed to anything else is done first
  placing_ = true;
  model_->applyOrder(sort);
  placing_ = false;
}

void ListView::sortRows() {
  const bool first = firstRowAsked_ && sorting();
  dropSort();
  ListSort sort(rowCount(), sortColumn_, sortOrder_, ListSort::kRunLength, &sortMemory_);
  sort.work(std::numeric_limits<qint64>::max(), model_->cellReader(sortColumn_));
  applyOrder(sort);
  if (first) setCurrentRow(0);
  header()->setSortIndicator(sortColumn_, sortOrder_);
  header()->setSortIndicatorShown(true);
  if (currentIndex().isValid()) scrollTo(currentIndex());
}

void ListView::sortAgain(bool inTurns) {
  if (!inTurns) {
    sortRows();
    return;
  }
  // As a header click's sort, in turns after the input and paints that wait; the rows are whole
  // once sorted. A short list is sorted before this returns; a longer one is laid out in this
  // turn (as a slice is) and has its first turn of the sort in a turn of its own.
  const bool first = firstRowAsked_ && sorting();
  dropSort();
  firstRowAsked_ = first;
  const bool now = rowCount() <= kSortAtOnceRows;
  if (!now) executeDelayedItemsLayout();
  startSort(sortColumn_, sortOrder_, now);
  fillSorting_ = sorting();
}
