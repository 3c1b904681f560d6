#include "core/report/ReportRows.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "core/db/DbConnection.h"
#include "core/db/WorkTable.h"

namespace {
// The numbering column of the kept rows: a name no report statement uses.
const QString kUrut = QStringLiteral("olvenix_urut_laporan");

QString nextTableName() {
  static std::atomic<int> n{0};
  return workTable(QStringLiteral("tmp_laporan_%1").arg(++n));
}

bool isSelect(const QString& sql) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression locking(
      QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bINTO\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return select.match(sql).hasMatch() && !locking.match(sql).hasMatch();
}

// Rows [first, first + count) of the kept rows, in their order.
DbRecordSource keptBlock(DbConnection& conn, const QString& table, int first, int count) {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + kUrut + QStringLiteral(" > ? ORDER BY ") +
              kUrut + QStringLiteral(" LIMIT ?"),
          conn, {first, count});
  return rs;
}

// Whether `later` begins with the rows of `first`, value for value; `later` has `extra` columns of
// its own in front (the numbering of kept rows).
bool beginsWith(const DbRecordSource& later, const DbRecordSource& first, int extra) {
  if (later.columnCount() != first.columnCount() + extra || later.Count() < first.Count()) return false;
  for (int r = 0; r < first.Count(); ++r) {
    for (int c = 0; c < first.columnCount(); ++c) {
      const QVariant a = first.valueAt(r, c), b = later.valueAt(r, c + extra);
      if (a.isNull() != b.isNull() || (a != b && a.toString() != b.toString())) return false;
    }
  }
  return true;
}

QString rowsChanged() { return QStringLiteral("Baris laporan berubah selama dibaca."); }
}  // namespace

// A connection of the rows' own on a thread of its own (a connection serves the thread that
// opened it): it runs what it is asked, one piece of work at a time, in order. Like every
// connection of the program it reads committed rows without locking them, so a copy running long
// never holds up a clerk's posting.
class ReportRows::Keeper {
public:
  explicit Keeper(const DbConnection::OpenArgs& login) : thread_([this, login] { serve(login); }) {}
  ~Keeper() { stop(nullptr); }
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  template <class R>
  std::future<R> ask(std::function<R(DbConnection&)> work) {
    auto task = std::make_shared<std::packaged_task<R(DbConnection&)>>(std::move(work));
    std::future<R> result = task->get_future();
    {
      std::lock_guard<std::mutex> lock(m_);
      tasks_.push_back([task](DbConnection& c) { (*task)(c); });
    }
    cv_.notify_one();
    return result;
  }

  qint64 connectionId() const { return id_.load(); }

  // Ends the thread once the work in hand is over: `main` cancels a statement of it still running
  // on the server. Work not begun is dropped.
  void stop(DbConnection* main) {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_one();
    if (main && busy_.load() && id_.load() > 0 && main->isOpen())
      main->Execute(QStringLiteral("KILL QUERY ?"), {id_.load()});
    thread_.join();
  }

private:
  void serve(const DbConnection::OpenArgs& login) {
    DbConnection conn;
    conn.Open(login);
    if (conn.isOpen()) id_ = conn.serverConnectionId();
    for (;;) {
      std::function<void(DbConnection&)> work;
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_) break;
        work = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
      }
      work(conn);
      busy_ = false;
    }
    conn.release();  // its temporary table goes with it
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void(DbConnection&)>> tasks_;
  bool stop_ = false;
  std::atomic<bool> busy_{false};
  std::atomic<qint64> id_{0};
  std::thread thread_;  // the last member: it starts once the others are in place
};

ReportRows::ReportRows(DbConnection& conn, int blockRows) : conn_(conn), blockRows_(qMax(2, blockRows)) {}

ReportRows::~ReportRows() { Close(); }

void ReportRows::stopKeeper() {
  if (keeper_) keeper_->stop(&conn_);
  keeper_.reset();
  copy_ = {};
}

void ReportRows::Close() {
  stopKeeper();
  source_ = Source::None;
  settled_ = true;
  kept_ = false;
  sql_.clear();
  params_.clear();
  table_.clear();
  block_.Close();
  count_ = row_ = base_ = 0;
  error_.clear();
  failure_.clear();
}

bool ReportRows::readWhole(const QString& sql, const QVariantList& params) {
  if (!block_.Open(sql, conn_, params)) {
    error_ = block_.lastError();
    return false;
  }
  source_ = Source::Whole;
  count_ = block_.Count();
  base_ = 0;
  moveTo(0);
  return true;
}

bool ReportRows::Open(const QString& sql, const QVariantList& params) {
  Close();
  // Inside the caller's transaction its rows are read where they are seen: on its connection.
  if (!isSelect(sql) || conn_.inTransaction()) return readWhole(sql, params);
  sql_ = sql;
  params_ = params;
  const int head = blockRows_ + 1;  // a row more than a block: whether more follow
  // The first block at once, for page one.
  QVariantList p = params;
  p << head;
  if (!block_.Open(sql + QStringLiteral(" LIMIT ?"), conn_, p)) {
    // One that takes no LIMIT added (it has its own) is read whole; one that fails says why.
    return readWhole(sql, params);
  }
  if (block_.Count() < head) {
    // Every row is in the first block: nothing to keep.
    source_ = Source::Whole;
    count_ = block_.Count();
  } else {
    // The rest: the whole kept on the rows' own connection, while page one is laid out.
    table_ = nextTableName();
    keeper_ = std::make_unique<Keeper>(conn_.openArgs());
    copy_ = keeper_->ask<Copied>([table = table_, sql, params, head](DbConnection& c) {
      Copied out;
      QSqlQuery q(c.database());
      if (c.run(q,
                QStringLiteral("CREATE TEMPORARY TABLE ") + table + QStringLiteral(" (") + kUrut +
                    QStringLiteral(" INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY) ") + sql,
                params)) {
        out.count = qMax(0, q.numRowsAffected());
        out.head = keptBlock(c, table, 0, head);
        out.ok = out.head.ok();
      }
      return out;
    });
    source_ = Source::Kept;
    settled_ = false;
  }
  base_ = 0;
  moveTo(0);
  return true;
}

bool ReportRows::OpenOrdered(const QString& sql, const QVariantList& params) {
  Close();
  DbRecordSource n;
  if (!n.Open(QStringLiteral("SELECT COUNT(*) AS n FROM (") + sql + QStringLiteral(") AS q"), conn_, params)) {
    error_ = n.lastError();
    return false;
  }
  count_ = int(n.integer(QStringLiteral("n")));
  sql_ = sql;
  params_ = params;
  source_ = Source::Ordered;
  moveTo(0);
  load();
  if (!failure_.isEmpty()) {
    error_ = failure_;
    return false;
  }
  return true;
}

void ReportRows::settle() const {
  if (settled_) return;
  settled_ = true;
  Copied c = copy_.get();
  if (c.ok) {
    kept_ = true;
    count_ = c.count;
    // The copy ran apart from the first block: a row changed in between ends the report.
    if (!beginsWith(c.head, block_, 1)) failure_ = rowsChanged();
    return;
  }
  // Not kept (columns that share a name cannot go into a table, or the copy failed): the rows
  // are read whole here instead, and a statement that fails says so.
  DbRecordSource whole;
  if (!whole.Open(sql_, conn_, params_)) {
    failure_ = whole.lastError();
    return;
  }
  if (!beginsWith(whole, block_, 0)) {
    failure_ = rowsChanged();
    return;
  }
  block_ = std::move(whole);
  base_ = 0;
  count_ = block_.Count();
  source_ = Source::Whole;
}

void ReportRows::load() const {
  if (!failure_.isEmpty()) return;
  if (!inBlock(row_)) {
    settle();
    if (!failure_.isEmpty()) return;
    if (row_ >= count_) {
      block_.moveTo(-1);
      return;
    }
  }
  if (!inBlock(row_)) {
    // The next block starts one row back: the layer steps back one row for a group's footer.
    const int first = qMax(0, row_ - 1);
    DbRecordSource next;
    if (source_ == Source::Ordered) {
      QVariantList p = params_;
      p << first << blockRows_;
      next.Open(sql_ + QStringLiteral(" LIMIT ?, ?"), conn_, p);
    } else if (keeper_) {
      next = keeper_
                 ->ask<DbRecordSource>([table = table_, first, n = blockRows_](DbConnection& c) {
                   return keptBlock(c, table, first, n);
                 })
                 .get();
    }
    if (!next.ok()) {
      failure_ = next.lastError();
      block_.moveTo(-1);
      return;
    }
    block_ = std::move(next);
    base_ = first;
    if (!inBlock(row_)) {
      // Fewer rows than counted: they changed or went with a connection opened again. The
      // report ends here and says so rather than print what it has as the whole.
      failure_ =
          QStringLiteral("Baris laporan berubah selama dibaca (%1 dari %2 baris terbaca).").arg(row_).arg(count_);
      block_.moveTo(-1);
      return;
    }
  }
  block_.moveTo(row_ - base_);
}

void ReportRows::moveTo(int row) { row_ = row < 0 ? std::numeric_limits<int>::max() : row; }

bool ReportRows::atEnd() const {
  load();
  // Still copying: load() stood on a row of the first block.
  return !failure_.isEmpty() || (settled_ && row_ >= count_);
}

const DbRecordSource& ReportRows::here() const {
  load();
  return block_;
}

bool ReportRows::ready() const {
  return settled_ || !failure_.isEmpty() || inBlock(row_) ||
         copy_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

int ReportRows::Count() const {
  settle();
  return count_;
}

bool ReportRows::keptOnServer() const {
  settle();
  return kept_;
}

bool ReportRows::inBlocks() const {
  settle();
  return source_ == Source::Kept || source_ == Source::Ordered;
}

qint64 ReportRows::keepingConnection() const {
  settle();
  return kept_ && keeper_ ? keeper_->connectionId() : 0;
}
