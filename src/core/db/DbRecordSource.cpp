#include "core/db/DbRecordSource.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/DbConnection.h"

namespace {
// A statement that only reads: SELECT (without a locking clause), SHOW, DESCRIBE, a WITH query.
bool isPlainRead(const QString& sql) {
  static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|SHOW|DESCRIBE|DESC|WITH)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression locking(
      QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bINTO\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return read.match(sql).hasMatch() && !locking.match(sql).hasMatch();
}
}  // namespace

bool DbRecordSource::Open(const QString& sql, DbConnection& conn, const QVariantList& params) {
  Close();
  conn_ = &conn;
  open_ = true;
  ok_ = false;
  if (!conn.ready()) {
    lastError_ = conn.lastError();
    return false;
  }
  auto query = [&conn] {
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
  };
  QSqlQuery q = query();
  if (!conn.run(q, sql, params)) {
    // A read outside a transaction that meets a connection the server dropped (a restart, a
    // timeout, a KILL) runs once more on the connection opened again, before anything is shown.
    // Never inside a transaction (its work went with the connection), and never a statement
    // that may write: it may have landed before the connection was lost.
    if (!conn.isDropped() || conn.inTransaction() || !isPlainRead(sql)) {
      lastError_ = conn.lastError();
      return false;
    }
    q = QSqlQuery();  // the old connection's query goes before the connection is opened again
    if (!conn.reopen()) {
      lastError_ = conn.lastError();
      return false;
    }
    q = query();
    if (!conn.run(q, sql, params)) {
      lastError_ = conn.lastError();
      return false;
    }
  }
  QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) {
    columns_ << rec.fieldName(i);
    const QString key = rec.fieldName(i).toLower();
    if (!index_.contains(key)) index_.insert(key, i);  // first column of a name wins
  }
  const int n = rec.count();
  if (q.size() > 0) cells_.reserve(size_t(q.size()) * size_t(n));
  while (q.next()) {
    for (int i = 0; i < n; ++i) cells_.push_back(q.value(i));
    ++rowCount_;
  }
  ok_ = true;
  return true;
}

bool DbRecordSource::OpenEach(const QString& sql, DbConnection& conn, const QVariantList& params,
                              const std::function<bool(const DbRecordSource&)>& row) {
  Close();
  conn_ = &conn;
  open_ = true;
  ok_ = false;
  if (!conn.ready()) {
    lastError_ = conn.lastError();
    return false;
  }
  QSqlQuery q(conn.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!conn.run(q, sql, params)) {
    lastError_ = conn.lastError();
    return false;
  }
  QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) {
    columns_ << rec.fieldName(i);
    const QString key = rec.fieldName(i).toLower();
    if (!index_.contains(key)) index_.insert(key, i);
  }
  const int n = rec.count();
  cells_.resize(size_t(n));
  named_.clear();
  rowCount_ = 1;
  pos_ = 0;
  bool more = true;
  while (more && q.next()) {
    for (int i = 0; i < n; ++i) cells_[size_t(i)] = q.value(i);
    more = row(*this);
  }
  cells_.clear();
  rowCount_ = 0;
  ok_ = true;
  return true;
}

void DbRecordSource::Close() {
  named_.clear();
  open_ = false;
  ok_ = false;
  columns_.clear();
  index_.clear();
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
}

QVariant DbRecordSource::Value(const QString& column) const {
  if (AtEnd()) return {};
  auto it = index_.constFind(column.toLower());
  if (it == index_.constEnd()) return {};
  return cells_[size_t(pos_) * size_t(columns_.size()) + size_t(*it)];
}

QString DbRecordSource::text(const QString& column) const {
  QVariant v = Value(column);
  return v.isNull() ? QString() : v.toString();
}

Money DbRecordSource::money(const QString& column) const { return Money::fromVariant(Value(column)); }

qint64 DbRecordSource::integer(const QString& column) const {
  QVariant v = Value(column);
  if (v.isNull()) return 0;
  bool ok = false;
  qint64 n = v.toLongLong(&ok);
  if (ok) return n;
  return static_cast<qint64>(v.toString().toDouble());
}

bool DbRecordSource::isNull(const QString& column) const { return Value(column).isNull(); }

QVariant DbRecordSource::valueAt(int row, int column) const {
  if (row < 0 || row >= Count() || column < 0 || column >= columns_.size()) return {};
  return cells_[size_t(row) * size_t(columns_.size()) + size_t(column)];
}

int DbRecordSource::column(const char* name) const {
  for (const Named& n : named_)
    if (n.text == name && n.copy == name) return n.column;
  const int c = index_.value(QString::fromLatin1(name).toLower(), -1);
  for (Named& n : named_) {
    if (n.text == name) {  // the same address now holds another name
      n.copy = name;
      n.column = c;
      return c;
    }
  }
  named_.push_back({name, name, c});
  return c;
}

const QVariant& DbRecordSource::valueAt(int column) const {
  static const QVariant none;
  if (AtEnd() || column < 0 || column >= columns_.size()) return none;
  return cells_[size_t(pos_) * size_t(columns_.size()) + size_t(column)];
}
