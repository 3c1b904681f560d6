#pragma once
// Shared steps of the list benchmarks: the data set scripts/bench made (its scale and sizes), a
// statement sent raw with every value read, a window shown and painted, a word typed key by key
// and waited for, and the printed table of figures.

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "core/db/DbConnection.h"
#include "core/ui/ListView.h"

namespace ListBench {

// "school" or "10x", as scripts/bench says; empty when not started by it.
inline QString scale() { return qEnvironmentVariable("OLVENIX_BENCH_SCALE"); }
inline int students() { return qEnvironmentVariableIntValue("OLVENIX_BENCH_STUDENTS"); }
inline int accounts() { return qEnvironmentVariableIntValue("OLVENIX_BENCH_ACCOUNTS"); }

// A goal's name with the scale it was measured at, as the run's summary names it.
inline std::string atScale(const std::string& what) { return what + " at " + scale().toStdString() + " scale"; }

// The benchmarks only run on the throwaway server of scripts/bench, which made their data.
inline bool onBenchServer() {
  if (qEnvironmentVariable("OLVENIX_BENCH_SERVER") == QLatin1String("throwaway") && students() > 0) return true;
  std::fprintf(stderr, "run the list benchmarks through scripts/bench (its own throwaway server and data)\n");
  return false;
}

// The goal of a typed word's last key, beyond the pause before the search: 100 ms at school
// scale, 500 ms at ten times that.
inline double keyGoalMs() { return scale() == QLatin1String("10x") ? 500.0 : 100.0; }

// Milliseconds of one run of f.
inline double ms(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

// The median of `runs` runs of f (after one run to warm the caches).
inline double medianMs(int runs, const std::function<void()>& f) {
  f();
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) v.push_back(ms(f));
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The statement sent on conn and every value of every row read, nothing kept. -1: it failed.
inline int rawStatement(DbConnection& conn, const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(conn.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    for (const QVariant& v : params) q.addBindValue(v);
    ok = ok && q.exec();
  }
  BenchCheck::statementRan(ok, q.lastError().text());
  if (!ok) {
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
    return -1;
  }
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) {
      const QVariant v = q.value(i);
      (void)v;
    }
    ++rows;
  }
  return rows;
}

// Shows w, waits until it is on screen and has handled its events, and paints it whole.
inline void showAndPaint(QWidget* w) {
  w->show();
  (void)QTest::qWaitForWindowExposed(w, 5000);
  QCoreApplication::processEvents();
  (void)w->grab();
}

// One key as the keyboard delivers it.
inline void key(QLineEdit* box, QChar c) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(box, &press);
  QApplication::sendEvent(box, &release);
}

struct TypedWord {
  double slowestKeyMs = 0;   // the longest a key held the window (no statement runs on a key)
  double lastKeyMs = 0;      // from the last key to the list painted: the pause, the search, the paint
  double beyondPauseMs = 0;  // lastKeyMs less the pause
};

// Types word into box key by key (keys come faster than the pause), then waits until the search
// ran and paints the window. pending: whether a search still waits for its pause.
inline TypedWord typeWord(QWidget* window, QLineEdit* box, const QString& word, int pauseMs,
                          const std::function<bool()>& pending) {
  TypedWord r;
  box->clear();
  QCoreApplication::processEvents();
  QElapsedTimer t;
  for (const QChar c : word) {
    t.start();
    key(box, c);
    QCoreApplication::processEvents();
    r.slowestKeyMs = std::max(r.slowestKeyMs, double(t.nsecsElapsed()) / 1e6);
  }
  t.start();
  while (pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QCoreApplication::processEvents();
  (void)window->grab();
  r.lastKeyMs = double(t.nsecsElapsed()) / 1e6;
  r.beyondPauseMs = r.lastKeyMs - pauseMs;
  return r;
}

// The turns of the window's own work while a list fills: each turn is one pass of the event loop
// (the posted events, timers and paints that wait, as a key would find them queued before it),
// timed without the waits between passes, when the loop has nothing to do. A key that comes
// while a turn runs waits for its end: the longest turn is the longest a key waits, against the
// 16 ms of a frame.
struct Turns {
  double longestMs = 0;
  // One pass of the event loop; `also` runs first (a key the clerk presses) and counts in the turn.
  void pass(const std::function<void()>& also = {}) {
    QElapsedTimer t;
    t.start();
    if (also) also();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const qint64 ns = t.nsecsElapsed();
    longestMs = std::max(longestMs, double(ns) / 1e6);
    // nothing was waiting: the next pass after a little while (what the background read sends)
    if (ns < 50000) QThread::usleep(200);
  }
  // Passes until done() says the list is whole.
  void until(const std::function<bool()>& done, const std::function<void()>& also = {}) {
    while (!done()) pass(also);
  }
};

// The longest turn against the goal of 16 ms.
// `goal` names the figure in the run's summary of goals.
inline void turnLine(const char* what, double longestMs, const std::string& goal) {
  std::printf("  %-34s longest turn of the window's own work %.1f ms (goal 16 ms: %s)\n", what, longestMs,
              BenchGoal::atMost(atScale(goal), longestMs, 16, "ms"));
}

// The machine's load (the one-minute average) as a figure is taken: a key's answer depends on it.
inline double loadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// A key's answer: Down keys posted to a list every `everyMs` from a thread of their own, as the
// keyboard delivers them whatever the window is doing, each timed from its posting until the
// list's current row has moved and the list's screen is painted with it (the paint's end). A key
// that moves no row (the list's last row) is not counted.
class KeyAnswers : public QObject {
public:
  KeyAnswers(ListView* list, int everyMs) : list_(list), everyMs_(everyMs) {
    clock_.start();
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    moved_ = QObject::connect(list_, &ListView::currentRowChanged, list_, [this] {
      if (handling_ >= 0) moved_keys_.push_back(handling_);
      handling_ = -1;
    });
  }
  ~KeyAnswers() override {
    stop();
    QObject::disconnect(moved_);
    list_->removeEventFilter(this);
    list_->viewport()->removeEventFilter(this);
  }
  void start() {
    stop();
    (void)QInputDevice::primaryKeyboard();  // made here, on the window's thread, before a key needs it
    running_ = true;
    poster_ = std::thread([this] {
      auto next = std::chrono::steady_clock::now();
      while (running_) {
        next += std::chrono::milliseconds(everyMs_);
        {
          // woken at once by stop(): the window's thread never waits for this one's sleep
          std::unique_lock<std::mutex> lock(mutex_);
          if (stopped_.wait_until(lock, next, [this] { return !running_; })) break;
        }
        {
          std::lock_guard<std::mutex> lock(mutex_);
          posted_.push_back(clock_.nsecsElapsed());
        }
        QCoreApplication::postEvent(list_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      }
    });
  }
  // No more keys; those posted are still answered by the loop that runs after.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;
    }
    stopped_.notify_all();
    if (poster_.joinable()) poster_.join();
  }
  std::vector<double> answersMs;  // of every key that moved the row, in ms

  // The figures of a set of answers.
  struct Figures {
    std::vector<double> ms;  // sorted
    explicit Figures(std::vector<double> answers) : ms(std::move(answers)) { std::sort(ms.begin(), ms.end()); }
    double longest() const { return ms.empty() ? 0 : ms.back(); }
    double percentile(double p) const { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; }
    int over(double limit) const { return int(ms.end() - std::upper_bound(ms.begin(), ms.end(), limit)); }
  };

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == list_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
      std::lock_guard<std::mutex> lock(mutex_);
      handling_ = posted_.empty() ? -1 : posted_.front();
      if (!posted_.empty()) posted_.pop_front();
      return false;
    }
    if (o == list_->viewport() && e->type() == QEvent::Paint && !painting_) {
      // the paint itself, then the time of its end
      painting_ = true;
      QCoreApplication::sendEvent(o, e);
      painting_ = false;
      const qint64 now = clock_.nsecsElapsed();
      for (const qint64 t : moved_keys_) answersMs.push_back(double(now - t) / 1e6);
      moved_keys_.clear();
      return true;
    }
    return false;
  }

private:
  ListView* list_;
  int everyMs_;
  QElapsedTimer clock_;
  std::thread poster_;
  std::atomic<bool> running_{false};
  std::mutex mutex_;
  std::condition_variable stopped_;
  std::deque<qint64> posted_;       // the keys posted and not yet handled
  qint64 handling_ = -1;            // the key being handled (its posting)
  std::vector<qint64> moved_keys_;  // keys that moved the row, not yet painted
  bool painting_ = false;
  QMetaObject::Connection moved_;
};

// The key's answer against the goal of 16 ms (a frame), with the load it was taken at.
inline void answerLine(const char* what, const KeyAnswers::Figures& k, double load, const std::string& goal) {
  std::printf(
      "  %-34s a key's answer (a Down every 20 ms, posted to painted): longest %.1f ms, 99th %.1f, median %.1f; "
      "%d of %d keys over 16 ms; load %.1f (goal 16 ms: %s)\n",
      what, k.longest(), k.percentile(0.99), k.percentile(0.5), k.over(16), int(k.ms.size()), load,
      BenchGoal::atMost(atScale(goal), k.longest(), 16, "ms"));
}

// ---- a header click, as the clerk waits for it --------------------------------------------------

// Whether the list is still sorting in turns (a list that sorts within the click never is).
template <class List>
bool stillSorting(const List& list) {
  if constexpr (requires { list.sorting(); })
    return list.sorting();
  else
    return false;
}

// A click on a column's header as the mouse gives it (the column must be within the view's width).
inline void clickHeader(QHeaderView* h, int column) {
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

// Notes when the view's rows were last painted (the paint's end).
class PaintSeen : public QObject {
public:
  explicit PaintSeen(QWidget* viewport) : viewport_(viewport) { viewport_->installEventFilter(this); }
  ~PaintSeen() override { viewport_->removeEventFilter(this); }
  bool painted = false;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == viewport_ && e->type() == QEvent::Paint && !inside_) {
      inside_ = true;
      QCoreApplication::sendEvent(o, e);
      inside_ = false;
      painted = true;
      return true;
    }
    return false;
  }

private:
  QWidget* viewport_;
  bool inside_ = false;
};

struct ClickWait {
  double ms = 0;           // from the click until the sorted rows are painted
  double longestTurn = 0;  // the longest turn of the window's own work meanwhile (the click's own included)
};

// A click on the header of column, timed until the view's rows are painted sorted: the click (the
// sort, or its first turn), the turns of a sort that goes on after it, the paint. The view is
// shown; a paint owed from before is taken first.
inline ClickWait clickUntilPainted(QAbstractItemView* view, QHeaderView* header, int column,
                                   const std::function<bool()>& sorting) {
  QCoreApplication::processEvents();
  PaintSeen seen(view->viewport());
  ClickWait w;
  QElapsedTimer all, turn;
  all.start();
  turn.start();
  clickHeader(header, column);
  w.longestTurn = double(turn.nsecsElapsed()) / 1e6;
  while (sorting() || !seen.painted) {
    turn.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    w.longestTurn = std::max(w.longestTurn, double(turn.nsecsElapsed()) / 1e6);
    if (!sorting() && !seen.painted && all.elapsed() > 10000) break;  // no paint came: time what there is
  }
  w.ms = double(all.nsecsElapsed()) / 1e6;
  return w;
}

inline ClickWait clickUntilPainted(QTreeView* view, int column, const std::function<bool()>& sorting) {
  return clickUntilPainted(view, view->header(), column, sorting);
}

// A key's answer during header clicks: for each click a list as fresh() gives it (shown, its rows
// as they were read, not sorted; fresh() may delete the one it gave before), its fourth row chosen,
// a Down key every 20 ms from just before the click until the sorted rows are painted, a column of
// `columns` after the other; until about 200 keys are answered or `clicks` clicks are made.
inline std::vector<double> keysWhileSorting(const std::function<ListView*()>& fresh, const std::vector<int>& columns,
                                            int clicks, int* made = nullptr) {
  std::vector<double> answers;
  int i = 0;
  for (; i < clicks && answers.size() < 200; ++i) {
    ListView* lv = fresh();
    lv->setCurrentRow(std::min(3, lv->rowCount() - 1));
    QCoreApplication::processEvents();
    // the window's turns for a while, answering the keys as they come (no sleep on its thread)
    auto turnsFor = [](int ms) {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < ms) QCoreApplication::processEvents();
    };
    KeyAnswers keys(lv, 20);
    keys.start();
    turnsFor(i % 20);  // the click at another moment between two keys each time
    clickUntilPainted(lv, columns[size_t(i) % columns.size()], [lv] { return lv->sorting(); });
    keys.stop();
    turnsFor(30);  // the keys posted last are answered
    answers.insert(answers.end(), keys.answersMs.begin(), keys.answersMs.end());
  }
  if (made) *made = i;
  return answers;
}

// A bare Qt model beside the list: the same rows held as QVariants (amounts as numbers, dates as
// dates, the rest as text) in a plain table model, sorted by a QSortFilterProxyModel in a plain
// QTreeView of the same size and columns, on a header click (setSortingEnabled).
class BareModel : public QAbstractTableModel {
public:
  std::vector<QVariantList> rows;
  int columns = 0;
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : columns; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole || !i.isValid()) return {};
    return rows[size_t(i.row())].value(i.column());
  }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QString::number(s)) : QVariant();
  }
};

enum class Kind { Text, Amount, Date };

// The value of a list's cell as a bare model holds it: an amount "#,##0" as its number, a date
// "dd-MM-yyyy" as a date, any other as its text; an empty cell as nothing.
inline QVariant bareValue(const QString& cell, Kind kind) {
  if (cell.isEmpty()) return {};
  switch (kind) {
    case Kind::Amount: {
      QString digits = cell;
      digits.remove(QLatin1Char('.'));
      digits.replace(QLatin1Char(','), QLatin1Char('.'));
      return digits.toDouble();
    }
    case Kind::Date:
      return QDate::fromString(cell, QStringLiteral("dd-MM-yyyy"));
    case Kind::Text:
      break;
  }
  return cell;
}

// A Qt view of proxy beside list: its columns as wide and as hidden as the list's, sorting on,
// shown at size with its fourth row chosen.
template <class View>
void showBeside(View& view, QSortFilterProxyModel& proxy, QHeaderView* header, const ListView& list, QSize size) {
  view.setModel(&proxy);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int c = 0; c < proxy.columnCount(); ++c) {
    view.setColumnWidth(c, list.columnWidth(c));
    view.setColumnHidden(c, list.isColumnHidden(c));
  }
  header->setSortIndicator(-1, Qt::AscendingOrder);
  view.setSortingEnabled(true);
  view.resize(size);
  showAndPaint(&view);
  view.setCurrentIndex(proxy.index(std::min(3, proxy.rowCount() - 1), 1));
}

// The first click on column's header of such a view (each time on the rows in the order they were read).
inline ClickWait firstClickBeside(QAbstractItemView& view, QSortFilterProxyModel& proxy, QHeaderView* header,
                                  int column) {
  header->setSortIndicator(-1, Qt::AscendingOrder);
  proxy.sort(-1);
  QCoreApplication::processEvents();
  return clickUntilPainted(&view, header, column, [] { return false; });
}

struct BareList {
  BareModel model;
  QSortFilterProxyModel proxy;
  QTreeView view;
  // The rows of list (every cell read: the list's rows are made), kinds[c] the kind of column c.
  BareList(const ListView& list, const std::vector<Kind>& kinds, QSize size) {
    model.columns = list.model()->columnCount();
    model.rows.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
      QVariantList row;
      row.reserve(model.columns);
      for (int c = 0; c < model.columns; ++c)
        row << bareValue(list.cell(r, c), c < int(kinds.size()) ? kinds[size_t(c)] : Kind::Text);
      model.rows.push_back(std::move(row));
    }
    proxy.setSourceModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    showBeside(view, proxy, view.header(), list, size);
  }
  ClickWait firstClick(int column) { return firstClickBeside(view, proxy, view.header(), column); }
};

// The bare model a reader may expect: the same values in a QStandardItemModel (an item a cell),
// under a QSortFilterProxyModel in a QTableView with sorting on.
struct StandardList {
  QStandardItemModel model;
  QSortFilterProxyModel proxy;
  QTableView view;
  StandardList(const ListView& list, const std::vector<Kind>& kinds, QSize size) {
    const int columns = list.model()->columnCount();
    model.setColumnCount(columns);
    model.setRowCount(list.rowCount());
    for (int r = 0; r < list.rowCount(); ++r)
      for (int c = 0; c < columns; ++c) {
        auto* item = new QStandardItem;
        item->setData(bareValue(list.cell(r, c), c < int(kinds.size()) ? kinds[size_t(c)] : Kind::Text),
                      Qt::DisplayRole);
        model.setItem(r, c, item);
      }
    proxy.setSourceModel(&model);
    showBeside(view, proxy, view.horizontalHeader(), list, size);
  }
  ClickWait firstClick(int column) { return firstClickBeside(view, proxy, view.horizontalHeader(), column); }
};

// The same values sorted by std::stable_sort, made beforehand (the least any sort of them costs):
// ms of the sort alone.
inline double stableSortMs(const ListView& list, int column, Kind kind) {
  const int n = list.rowCount();
  if (kind == Kind::Text) {
    std::vector<std::pair<QString, int>> v;
    for (int r = 0; r < n; ++r) v.push_back({list.cell(r, column), r});
    return ms([&] {
      std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
      });
    });
  }
  std::vector<std::pair<double, int>> v;
  for (int r = 0; r < n; ++r) {
    const QVariant x = bareValue(list.cell(r, column), kind);
    v.push_back({kind == Kind::Date ? double(x.toDate().toJulianDay()) : x.toDouble(), r});
  }
  return ms([&] { std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; }); });
}

// One line of a first header click: the list's wait beside the bare model's and the bare sort.
inline void clickLine(const char* what, const ClickWait& list, const ClickWait& bare, double stableMs, int rows,
                      const std::string& goal) {
  std::printf(
      "  %-34s %.1f ms until painted (longest turn %.1f ms) beside a bare Qt model %.1f ms (longest turn %.1f), "
      "std::stable_sort of the values alone %.1f ms; %d rows (goal no slower than the bare model: %s)\n",
      what, list.ms, list.longestTurn, bare.ms, bare.longestTurn, stableMs, rows,
      BenchGoal::atMost(atScale(goal), bare.ms > 0 ? list.ms / bare.ms : 1e9, 1.0));
}

inline void header(const char* what) {
  std::printf("\n%s at %s scale (%d students, %d accounts)\n", what, qPrintable(scale()), students(), accounts());
  std::printf("  %-34s %10s %12s %12s %12s %7s\n", "", "screen ms", "statement", "best (join)", "lookups", "rows");
}

// One line of figures: the screen, its statement, the best equivalent, the old lookup form.
inline void line(const char* what, double screen, double statement, double best, double lookups, int rows) {
  auto cellOf = [](double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 1); };
  std::printf("  %-34s %10s %12s %12s %12s %7d\n", what, qPrintable(cellOf(screen)), qPrintable(cellOf(statement)),
              qPrintable(cellOf(best)), qPrintable(cellOf(lookups)), rows);
}

inline void keyLine(const char* what, const TypedWord& w, int pauseMs) {
  const double goal = keyGoalMs();
  std::printf(
      "  %-34s slowest key %.1f ms; last key to painted %.1f ms = %d ms pause + %.1f ms "
      "(goal %.0f ms: %s)\n",
      what, w.slowestKeyMs, w.lastKeyMs, pauseMs, w.beyondPauseMs, goal,
      BenchGoal::atMost(atScale(std::string(what) + ", the last key beyond the pause"), w.beyondPauseMs, goal, "ms"));
}

}  // namespace ListBench
