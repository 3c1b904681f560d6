#include "core/report/ReportRows.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>

#include "core/db/DbConnection.h"

namespace {
// The numbering column of the kept rows: a name no report statement uses.
const QString kUrut = QStringLiteral("olvenix_urut_laporan");

QString nextTableName() {
  static std::atomic<int> n{0};
  return QStringLiteral("tmp_laporan_%1").arg(++n);
}

bool isSelect(const QString& sql) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression locking(
      QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bINTO\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return select.match(sql).hasMatch() && !locking.match(sql).hasMatch();
}
}  // namespace

ReportRows::ReportRows(DbConnection& conn, int blockRows) : conn_(conn), blockRows_(qMax(2, blockRows)) {}

ReportRows::~ReportRows() { Close(); }

void ReportRows::Close() {
  if (!table_.isEmpty() && conn_.isOpen()) conn_.Execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + table_);
  table_.clear();
  ordered_.clear();
  params_.clear();
  block_.Close();
  count_ = row_ = base_ = 0;
  error_.clear();
  failure_.clear();
}

bool ReportRows::Open(const QString& sql, const QVariantList& params) {
  Close();
  if (isSelect(sql) && !conn_.inTransaction()) {
    // The rows numbered in the statement's order as the server writes them into the table.
    const QString table = nextTableName();
    QSqlQuery q(conn_.database());
    if (conn_.run(q,
                  QStringLiteral("CREATE TEMPORARY TABLE ") + table + QStringLiteral(" (") + kUrut +
                      QStringLiteral(" INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY) ") + sql,
                  params)) {
      table_ = table;
      count_ = qMax(0, q.numRowsAffected());
      moveTo(0);
      return failure_.isEmpty() ? true : (error_ = failure_, false);
    }
    // Not every statement can be kept (columns that share a name): it is read whole below.
  }
  if (!block_.Open(sql, conn_, params)) {
    error_ = block_.lastError();
    return false;
  }
  count_ = block_.Count();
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
  ordered_ = sql;
  params_ = params;
  moveTo(0);
  if (!failure_.isEmpty()) {
    error_ = failure_;
    return false;
  }
  return true;
}

bool ReportRows::readBlock(int first) {
  bool ok = false;
  if (!ordered_.isEmpty()) {
    QVariantList p = params_;
    p << first << blockRows_;
    ok = block_.Open(ordered_ + QStringLiteral(" LIMIT ?, ?"), conn_, p);
  } else {
    const QString sql = QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + kUrut +
                        QStringLiteral(" > ? ORDER BY ") + kUrut + QStringLiteral(" LIMIT ?");
    ok = block_.Open(sql, conn_, {first, blockRows_});
  }
  if (!ok) {
    failure_ = block_.lastError();
    return false;
  }
  base_ = first;
  return true;
}

void ReportRows::moveTo(int row) {
  row_ = row < 0 ? count_ : qMin(row, count_);
  if (!inBlocks()) {
    block_.moveTo(row_ >= count_ ? -1 : row_);
    return;
  }
  if (row_ >= count_) {
    block_.moveTo(-1);
    return;
  }
  if (row_ < base_ || row_ >= base_ + block_.Count() || !block_.IsOpen()) {
    // The next block starts one row back: the layer steps back one row for a group's footer.
    if (!readBlock(qMax(0, row_ - 1))) return;
    if (row_ - base_ >= block_.Count()) {
      // Fewer rows than counted: they changed or went with a connection opened again. The
      // report ends here and says so rather than print what it has as the whole.
      failure_ =
          QStringLiteral("Baris laporan berubah selama dibaca (%1 dari %2 baris terbaca).").arg(row_).arg(count_);
      return;
    }
  }
  block_.moveTo(row_ - base_);
}
