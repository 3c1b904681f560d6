#include "core/report/ReportRows.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "core/AppPaths.h"
#include "core/db/BackgroundList.h"
#include "core/db/DbConnection.h"

namespace {
// The kept rows' file is read back with the layout it was written with.
constexpr QDataStream::Version kFileVersion = QDataStream::Qt_6_0;

bool isSelect(const QString& sql) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression locking(
      QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bINTO\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return select.match(sql).hasMatch() && !locking.match(sql).hasMatch();
}

// Whether `later` begins with the rows of `first`, value for value.
bool beginsWith(const DbRecordSource& later, const DbRecordSource& first) {
  if (later.columnCount() != first.columnCount() || later.Count() < first.Count()) return false;
  for (int r = 0; r < first.Count(); ++r) {
    for (int c = 0; c < first.columnCount(); ++c) {
      const QVariant a = first.valueAt(r, c), b = later.valueAt(r, c);
      if (a.isNull() != b.isNull() || (a != b && a.toString() != b.toString())) return false;
    }
  }
  return true;
}

QString rowsChanged() { return QStringLiteral("Baris laporan berubah selama dibaca."); }

// What the first block's read (the database driver) gives a column: a NULL as a null of `null`,
// any other value as `value`.
struct Shape {
  QMetaType null, value;
};

// The columns' shapes as the first block shows them. A column with no value in the first block
// takes the driver's rule: decimals and floating point as their exact text, small whole numbers
// as int.
std::vector<Shape> shapesOf(const DbRecordSource& first) {
  std::vector<Shape> out(size_t(first.columnCount()));
  for (int c = 0; c < first.columnCount(); ++c) {
    Shape& s = out[size_t(c)];
    s.null = first.columnType(c);
    for (int r = 0; r < first.Count() && !s.value.isValid(); ++r) {
      const QVariant v = first.valueAt(r, c);
      if (!v.isNull()) s.value = v.metaType();
    }
    if (s.value.isValid()) continue;
    switch (s.null.id()) {
      case QMetaType::Double:
        s.value = QMetaType::fromType<QString>();
        break;
      case QMetaType::Char:
      case QMetaType::Short:
        s.value = QMetaType::fromType<int>();
        break;
      case QMetaType::UChar:
      case QMetaType::UShort:
        s.value = QMetaType::fromType<uint>();
        break;
      default:
        s.value = s.null;
    }
  }
  return out;
}

// A value of a row read as the server sends it, in the shape the first block gives its column, so
// that every block of a report reads alike: made from the server's text where the types differ.
QVariant conform(const DbRecordSource& row, int c, const Shape& s) {
  if (row.rawNull(c)) return s.null.isValid() ? QVariant(s.null) : row.valueAt(c);
  const QVariant& v = row.valueAt(c);
  if (!s.value.isValid() || v.metaType() == s.value) return v;
  const std::string_view raw = row.raw(c);
  switch (s.value.id()) {
    case QMetaType::QString:
      return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    case QMetaType::QByteArray:
      return QByteArray(raw.data(), qsizetype(raw.size()));
    default: {
      QVariant out = v;
      return out.convert(s.value) ? out : v;
    }
  }
}
}  // namespace

// A connection of the rows' own on a thread of its own (a connection serves the thread that
// opened it): it runs one piece of work, then lets the connection go. Like every connection of
// the program it reads committed rows without locking them, so a read running long never holds
// up a clerk's posting.
class ReportRows::Keeper {
public:
  using Work = std::function<Copied(DbConnection&, const std::atomic<bool>& stopping)>;
  Keeper(const DbConnection::OpenArgs& login, Work work) : result_(done_.get_future()) {
    thread_ = std::thread([this, login, work = std::move(work)] { serve(login, work); });
  }
  ~Keeper() { stop(nullptr); }
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  std::future<Copied> result() { return std::move(result_); }
  qint64 connectionId() const { return id_.load(); }

  // Ends the thread: the work stops at its next row, and `main` cancels its statement still
  // running on the server.
  void stop(DbConnection* main) {
    if (!thread_.joinable()) return;
    stopping_ = true;
    if (main && busy_.load() && id_.load() > 0 && main->isOpen())
      cancelStatement(*main, id_.load());
    thread_.join();
  }

private:
  void serve(const DbConnection::OpenArgs& login, const Work& work) {
    Copied out;
    {
      DbConnection conn;
      conn.Open(login);
      if (conn.isOpen()) {
        allowCancel(conn);  // so that `stop` can cancel a statement inside a definer's routine
        id_ = conn.serverConnectionId();
      }
      busy_ = true;
      if (!stopping_.load()) out = work(conn, stopping_);
      busy_ = false;
      conn.release();
    }
    done_.set_value(std::move(out));
  }

  std::promise<Copied> done_;
  std::future<Copied> result_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> busy_{false};
  std::atomic<qint64> id_{0};
  std::thread thread_;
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
  file_.reset();  // the file goes with it
  offsets_.clear();
  columns_.clear();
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
    // The rest: the whole read and kept on the rows' own connection, while page one is laid out.
    const int blockRows = blockRows_;
    QThread* owner = QThread::currentThread();
    const QString dir = AppPaths::tempDir();  // the program's own, never another program's
    keeper_ = std::make_unique<Keeper>(conn_.openArgs(), [sql, params, head, blockRows, owner, dir,
                                                          shapes = shapesOf(block_)](
                                                             DbConnection& c, const std::atomic<bool>& stopping) {
      Copied out;
      if (dir.isEmpty()) return out;  // no folder of the program's own: read whole instead
      auto file = std::make_shared<QTemporaryFile>(QDir(dir).filePath(QStringLiteral("laporan-XXXXXX")));
      if (!file->open()) return out;
      QDataStream to(file.get());
      to.setVersion(kFileVersion);
      std::vector<QVariant> headCells;
      int n = 0;
      DbRecordSource rs;
      // Row by row as the server sends them: only the row being written is held.
      const bool read = rs.OpenStream(sql, c, params, [&](const DbRecordSource& row) {
        if (stopping.load()) return false;
        if (n % blockRows == 0) out.offsets.push_back(file->pos());
        for (int i = 0; i < row.columnCount(); ++i) {
          const QVariant v = i < int(shapes.size()) ? conform(row, i, shapes[size_t(i)]) : row.valueAt(i);
          to << v;
          if (n < head) headCells.push_back(v);
        }
        ++n;
        return to.status() == QDataStream::Ok;
      });
      if (!read || stopping.load() || to.status() != QDataStream::Ok || !file->flush()) return out;
      for (int i = 0; i < rs.columnCount(); ++i) out.columns << rs.columnName(i);
      out.head.setRows(out.columns, std::move(headCells));
      out.count = n;
      file->moveToThread(owner);  // read back by the rows' owner
      out.file = std::move(file);
      out.ok = true;
      return out;
    });
    copy_ = keeper_->result();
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
    file_ = std::move(c.file);
    offsets_ = std::move(c.offsets);
    columns_ = std::move(c.columns);
    // The rows were read apart from the first block: a row changed in between ends the report.
    if (!beginsWith(c.head, block_)) failure_ = rowsChanged();
    return;
  }
  // Not kept (the read or its file failed): the rows are read whole here instead, and a
  // statement that fails says so.
  DbRecordSource whole;
  if (!whole.Open(sql_, conn_, params_)) {
    failure_ = whole.lastError();
    return;
  }
  if (!beginsWith(whole, block_)) {
    failure_ = rowsChanged();
    return;
  }
  block_ = std::move(whole);
  base_ = 0;
  count_ = block_.Count();
  source_ = Source::Whole;
}

bool ReportRows::readKept(int first, int count, DbRecordSource& out) const {
  const int columns = int(columns_.size());
  const size_t block = size_t(first / blockRows_);
  const int rows = qMax(0, qMin(count, count_ - first));
  std::vector<QVariant> cells;
  bool ok = file_ && block < offsets_.size() && file_->seek(offsets_[block]);
  if (ok) {
    QDataStream from(file_.get());
    from.setVersion(kFileVersion);
    QVariant v;
    // from the block's first row up to `first`, then the rows wanted
    for (int skip = (first % blockRows_) * columns; skip > 0 && from.status() == QDataStream::Ok; --skip) from >> v;
    cells.reserve(size_t(rows) * size_t(columns));
    for (int i = 0; i < rows * columns && from.status() == QDataStream::Ok; ++i) {
      from >> v;
      if (from.status() == QDataStream::Ok) cells.push_back(std::move(v));
    }
    ok = from.status() == QDataStream::Ok;
  }
  out.setRows(columns_, std::move(cells));
  return ok && out.Count() == rows;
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
    } else if (file_) {
      if (!readKept(first, blockRows_, next)) {
        // The file gave fewer rows than it was written with (spoilt, or cut short on disk): the
        // report ends here and says so rather than print what it has as the whole.
        failure_ = QStringLiteral("Baris laporan yang disimpan sementara tidak dapat dibaca kembali "
                                  "(%1 dari %2 baris terbaca).")
                       .arg(first + next.Count())
                       .arg(count_);
        block_.moveTo(-1);
        return;
      }
    }
    if (!next.ok()) {
      failure_ = next.lastError();
      block_.moveTo(-1);
      return;
    }
    block_ = std::move(next);
    base_ = first;
    if (!inBlock(row_)) {
      // Fewer rows than counted (rows read by position that changed meanwhile): the report ends
      // here and says so rather than print what it has as the whole.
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

bool ReportRows::kept() const {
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

QString ReportRows::keptFile() const {
  settle();
  return file_ ? file_->fileName() : QString();
}
