#pragma once
// The multi-column list of every screen: report view with grid lines, whole-row selection,
// column 0 an empty placeholder (or the tick column "V") so that cell k is column k, a click on a
// header sorts by that column (a second click on it reverses; the header's arrow shows the column
// and the way, the chosen row stays chosen and in view), optional banded colours. A column whose
// cells are all numbers (amounts "#,##0", counts, rates) sorts by their value, one whose cells are
// all dates by their date, any other by its text; numbers written with a leading zero are codes
// and sort as text; empty cells come first (ListSort.h). A sort reads the cells the list holds
// (rows packed as read stay packed) and a long one goes on in turns of the event loop, each a few
// milliseconds, so that keys and paints come between them.
// Model/view underneath: tens of thousands of rows fill at once.
// By keyboard: Enter on the current row does what a double-click on it does (unless the screen
// takes Enter itself); Space toggles the tick in a list with tick boxes and picks the row as
// Enter does in the others. After a load a column that cuts its content widens into the list's
// free space, judged on the rows of the first screenful.

#include <QAbstractTableModel>
#include <QColor>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/db/PackedRows.h"
#include "core/ui/ListSort.h"

struct ListColumn {
  QString header;
  int widthTwips = 1440;                // 0 (or 1) = hidden, still readable and exported
  Qt::Alignment align = Qt::AlignLeft;  // right-aligned columns export as numbers
  bool secret = false;                  // never exported
};

class QTimer;

class ListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(cols_.size()); }
  QVariant data(const QModelIndex& i, int role) const override;
  bool setData(const QModelIndex& i, const QVariant& v, int role) override;
  QVariant headerData(int s, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  void sort(int column, Qt::SortOrder order) override;  // at once
  friend class ListView;

  struct Row {
    QStringList cells;
    bool checked = false;
    QColor fore, back;
    int source = -1;                 // a row still to be made from the row maker (its index there); -1 made
    int foreLast = -1;               // fore colours columns 0..foreLast; -1 every column
    int boldColumn = -1;             // the one cell drawn bold; -1 none
    int boldFrom = -1, boldTo = -1;  // a run of cells drawn bold; -1 none
  };
  // The cells of a row, made on first use when the rows came from a row maker.
  const QStringList& cellsOf(int row) const;
  // A sort's reading of column (made once a sort): a row still packed is read where it is held,
  // any other row as its cells (made first when the row maker has them).
  ListSort::CellOf cellReader(int column) const;
  // Puts the rows in the sort's order (rows added since it began stay below them), the chosen
  // row and every kept index following its row. Only the places move: no row is moved or made.
  void applyOrder(const ListSort& sort);
  // The row shown at place r (rows_ holds them in the order they came).
  Row& at(int r) const { return rows_[size_t(place_.empty() ? r : place_[size_t(r)])]; }
  void rowsAdded();  // rows added at the end of rows_ go below the others
  void clearRows();  // no row
  std::function<QStringList(int)> maker_;
  PackedRowsPtr lazy_;  // the rows maker_ unpacks, when it unpacks packed rows
  QList<ListColumn> cols_;
  mutable std::vector<Row> rows_;
  std::vector<int> place_;  // the row (in rows_) of each place from the top; empty: rows_'s order
  bool checkable_ = false;
  QColor band1_, band2_;
};

class ListView : public QTreeView {
  Q_OBJECT
public:
  explicit ListView(QWidget* parent = nullptr);

  // Columns including column 0 (the placeholder "" / "0" of width 0, or "V" for ticks).
  void setColumns(const QList<ListColumn>& columns);
  const QList<ListColumn>& columns() const { return model_->cols_; }
  void setCheckboxes(bool on);  // column 0 holds a tick box
  bool checkboxes() const { return model_->checkable_; }

  void clear();  // all rows (columns stay)
  // Appends a row; cells[k] is column k (cell 0 usually ""); missing cells read as "".
  int addRow(const QStringList& cells);
  void setRows(std::vector<QStringList>&& rows);  // replaces every row at once
  // Replaces every row with `count` rows whose cells `make(i)` gives when a row is first needed
  // (drawn, read, sorted or exported): a long list shows at once and only what is seen is made.
  void setLazyRows(int count, std::function<QStringList(int)> make);
  // Rows packed as they were read (cell 0 included), shown as they come: rows already shown
  // that are the first rows of `rows` stay where they are (the clerk's row and place too) and
  // the rest are added below them; the same rows change nothing; other rows replace the list.
  // `InSlices` adds them a slice at a time (sliceRows() a turn of the event loop, laid out in that
  // turn; each next slice after the input and the paints that wait), so the window takes keys and
  // paints while a long list fills:
  // filling() says rows are still to come, sliceShown follows each slice and allRowsShown the
  // last. A sorted list takes them at once and is sorted again, the clerk's row kept and in view:
  // `InSlices` in the turns of a header click's sort (filling() until the rows are in order, then
  // allRowsShown; the first row chosen meanwhile is the first of the sorted rows), `AtOnce` before
  // it returns. Whatever else changes the rows (another showRows, a refill, clear, ...) ends the
  // slices of the older rows, and their sort as a fill's.
  enum class Adding { AtOnce, InSlices };
  void showRows(PackedRowsPtr rows, Adding adding = Adding::AtOnce);
  bool filling() const;
  // The rows shown stay, the rest is not added (a sort of them goes on as a header click's, no
  // allRowsShown at its end); the next rows replace them.
  void stopFilling();
  void setSliceRows(int rows) { sliceRows_ = std::max(rows, 1); }
  int sliceRows() const { return sliceRows_; }
  // Replaces every row with the rows `read` returns; the old rows are freed before it runs (one
  // change of the list, nothing is painted in between).
  void refill(const std::function<PackedRowsPtr()>& read);
  int rowCount() const { return model_->rowCount(); }
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  bool isChecked(int row) const;
  void setChecked(int row, bool on);
  // fore colours columns 0..lastColumn of the row (-1: every column); back the whole row.
  void setRowColors(int row, const QColor& fore, const QColor& back = QColor(), int lastColumn = -1);
  void setCellBold(int row, int column);                     // one cell of the row drawn bold (-1: none)
  void setCellsBold(int row, int first, int last, bool on);  // cells first..last bold or not
  // Alternating row colours (row 1 first colour, row 2 second, ...).
  void setBands(const QColor& first, const QColor& second);

  int currentRow() const;  // -1 when none
  void setCurrentRow(int row);
  // The first row from `from` on whose cell in column reads exactly key; -1 when none. Rows not
  // drawn yet are read without being kept.
  int findRow(int column, const QString& key, int from = 0) const;
  // Selects the row whose cell in column reads key (a reload keeps the clerk's row); when no row
  // does, the first row. Returns whether the key was found.
  bool selectByKey(int column, const QString& key);
  // The column and the way of the last sort asked for (the header's arrow shows them at once).
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }
  // As a header click: a list whose sort is short is sorted before it returns; a longer one is
  // sorted in turns (sorting() until its rows are put in order). A click during a sort is taken as
  // if the sort had ended before it: on the same column it turns the sort's way, on another it
  // sorts after it. Rows that replace the list end the sort (a sorted list sorts them itself);
  // rows added meanwhile come below the sorted ones.
  void sortBy(int column);
  bool sorting() const { return sort_ != nullptr; }
  // At most `units` of a sort's work in one turn (ListSort::work), however quick they are; 0 (the
  // default): the turn ends after a few milliseconds.
  void setSortTurnUnits(int units) { sortTurnUnits_ = std::max(units, 0); }

  ListModel* model() const { return model_; }

  // Widens the columns that cut their content (header or the cells of the rows on screen) into
  // the free space at the right, each no wider than its content needs; other columns keep their
  // widths and no horizontal scroll bar appears. Runs by itself after a load and when the list
  // is shown or resized.
  void fitColumns();
  // The width that shows every visible column without a horizontal scroll bar, each at its
  // width or, where its header or the rows on screen need more, at up to twice its width (a
  // date or a key a little too wide for its column; a long free text keeps to the free space):
  // the room a window too small for its list gives it (setMinimumWidth before the window is
  // sized).
  int roomForColumns();

  void doItemsLayout() override;

protected slots:
  void rowsInserted(const QModelIndex& parent, int first, int last) override;

signals:
  void rowDoubleClicked(int row);
  void currentRowChanged(int row);
  void sliceShown();    // a slice of rows shown InSlices was added; more are to come
  void allRowsShown();  // the last slice of rows shown InSlices was added

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void setPacked(PackedRowsPtr rows, int count = -1);
  // Replaces every row with count rows made by make, unpacking from (when it unpacks packed rows).
  void setMadeRows(int count, std::function<QStringList(int)> make, PackedRowsPtr from);
  void appendPacked(int upTo);  // rows of packed_ up to (not including) upTo added below the list
  void addSlice();
  // The next slice, once the input and the paints that wait are taken.
  void nextSliceAfterInput();
  static QEvent::Type nextSliceEvent();
  bool slicePosted_ = false;
  bool rowsToCome() const;  // rows of packed_ not yet added
  void finishFilling();     // the rows still to come added at once
  void sortRows();          // by sortColumn_ and sortOrder_ at once, the chosen row kept in view
  // The rows of a fill sorted again by sortColumn_ and sortOrder_: in turns (the fill goes on
  // until they are in order) or at once.
  void sortAgain(bool inTurns);
  bool fillSorting_ = false;    // the sort under way is a fill's: allRowsShown at its end
  bool firstRowAsked_ = false;  // setCurrentRow(0) during a sort: the first row once it ends
  // A header click's sort: started (its first turn now), its turns, its rows put in order.
  void startSort(int column, Qt::SortOrder order, bool now = true);  // now: its first turn in this one
  void sortTurn();
  void nextSortTurnAfterInput();
  static QEvent::Type nextSortTurnEvent();
  void applySort();
  void dropSort();  // the sort under way and those asked after it ended unfinished
  ListSort::Memory sortMemory_;  // the sorts' keys, kept from one to the next (freed with the rows)
  std::unique_ptr<ListSort> sort_;                       // the sort under way
  ListSort::CellOf sortCells_;                           // and its reading of the cells
  std::vector<std::pair<int, Qt::SortOrder>> sortsAfter_;  // clicks taken during it, in their order
  QTimer* sortTimer_;
  bool sortPosted_ = false;
  int sortTurnUnits_ = 0;
  // A turn of a sort ends after this (a key that comes meanwhile waits for it, then for its own
  // paint: both within a frame) ...
  static constexpr int kSortTurnMs = 4;
  static constexpr int kSortAtOnceRows = 5000;  // ... unless the list is this short: sorted at once
  static constexpr qint64 kSortStep = 1024;     // the work done between looks at the clock
  static constexpr int kSortAfterPaintMs = 1;   // a turn due when the list paints waits this long
  ListModel* model_;
  // The rows as they were read, when the list came packed: it holds the first rowCount() of them,
  // in their order or sorted.
  PackedRowsPtr packed_;
  int sliceRows_ = 2000;
  QTimer* sliceTimer_;           // the next slice
  bool waitedForPaint_ = false;  // the next slice waits for the paint of the rows on screen
  static constexpr int kPaintWaitMs = 50;  // at most
  static constexpr int kFrameMs = 16;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

  // keys and column widths
  bool picksByKeys() const;                  // a double-click on a row does something on this screen
  std::pair<int, int> rowsOnScreen() const;  // the first row on screen and how many are shown
  int contentWidth(int column, int top, int count) const;
  bool shownColumn(int column) const;  // a column of text that is not hidden
  void fitColumnsLater();
  bool fitPending_ = false;
  // What the layout still to be done is owed to: nothing, only rows added below those on screen
  // (it paints nothing again), only a sort that put the rows in other places (the tree's own
  // items, one a place of the flat list, stand as they are: it paints again), or anything else.
  enum class Owed { Nothing, RowsBelow, Order, Other };
  Owed owed_ = Owed::Nothing;
  bool placing_ = false;  // the rows are being put in a sort's order
  void applyOrder(const ListSort& sort);  // the model's, owing only that
  bool paintOwed_ = false;  // the rows on screen changed and are not painted yet
};
