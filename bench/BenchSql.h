#pragma once
// Small pieces the benchmarks share, all on the program's connection (KoneksiUtama): seconds since
// a moment, a set-up statement that says what failed, the session's count of statements sent, a
// statement sent raw (prepared, every value of every row read, nothing kept), and the round trips
// a piece of work makes as the server counts them.

#include <benchmark/benchmark.h>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "BenchMain.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

namespace BenchSql {

inline double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The program bounds each statement of the window's thread (the lock wait and a margin, DbConnection::
// statementBoundMs), and the benchmarks run on that thread. The benchmark's own statements (its data
// sets, its yardsticks, the undo between rounds) are not the program's: a data set of ten times a
// school takes minutes on a busy machine. They run within this bound instead; what the program
// itself sends keeps its own.
class SetUpBound : public StatementBound {
public:
  SetUpBound() : StatementBound(3600 * 1000) {}
};

inline bool run(const QString& sql, const QVariantList& p = {}) {
  SetUpBound bound;
  if (KoneksiUtama().Execute(sql, p)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(KoneksiUtama().lastError()), qPrintable(sql.left(300)));
  return false;
}

inline qint64 questions() {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), KoneksiUtama());
  return rs.integer(QStringLiteral("Value"));
}

// -1 when it failed (the server's text is printed).
inline int rawStatement(const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql);
  for (const QVariant& v : params) q.addBindValue(v);
  ok = ok && q.exec();
  BenchCheck::statementRan(ok, q.lastError().text());
  if (!ok) {
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
    return -1;
  }
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

// The round trips a piece of work makes on one connection, from the server's own counters of
// that session: every statement sent as text (Questions less the executions), every prepared
// statement's preparation, its reset (which the driver sends before each execution) and its
// execution; a statement closed is sent without waiting for an answer and is not a trip.
struct Trips {
  qint64 trips = -1;  // -1: the counters could not be read
  qint64 queries = 0, prepares = 0, resets = 0, executions = 0, closes = 0;
  QString text() const {
    return QStringLiteral("text statements %1, preparations %2, resets %3, executions %4; closes without an answer %5")
        .arg(queries)
        .arg(prepares)
        .arg(resets)
        .arg(executions)
        .arg(closes);
  }
};

namespace detail {
inline bool sessionCounters(DbConnection& c, std::map<QString, qint64>* out) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Questions', 'Com_stmt_prepare', "
                              "'Com_stmt_reset', 'Com_stmt_execute', 'Com_stmt_close')"),
               c))
    return false;
  for (; !rs.AtEnd(); rs.MoveNext())
    (*out)[rs.text(QStringLiteral("Variable_name")).toLower()] = rs.Value(QStringLiteral("Value")).toLongLong();
  return out->size() == 5;
}
}  // namespace detail

inline Trips roundTrips(DbConnection& c, const std::function<void()>& work) {
  Trips t;
  std::map<QString, qint64> a, b, c0, c1;
  // what reading the counters itself adds
  if (!detail::sessionCounters(c, &a) || !detail::sessionCounters(c, &b)) {
    std::fprintf(stderr, "the session's counters cannot be read: %s\n", qPrintable(c.lastError()));
    return t;
  }
  detail::sessionCounters(c, &c0);
  work();
  if (!detail::sessionCounters(c, &c1)) return t;
  auto delta = [&](const char* name) {
    const QString k = QString::fromLatin1(name);
    return (c1[k] - c0[k]) - (b[k] - a[k]);
  };
  t.executions = delta("com_stmt_execute");
  t.queries = delta("questions") - t.executions;
  t.prepares = delta("com_stmt_prepare");
  t.resets = delta("com_stmt_reset");
  t.closes = delta("com_stmt_close");
  t.trips = t.queries + t.prepares + t.resets + t.executions;
  return t;
}

}  // namespace BenchSql
