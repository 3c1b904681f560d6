#pragma once
// Small pieces the benchmarks share, all on the program's connection (KoneksiUtama): seconds since
// a moment, a set-up statement that says what failed, the session's count of statements sent, and
// a statement sent raw (prepared, every value of every row read, nothing kept).

#include <benchmark/benchmark.h>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <cstdio>

#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

namespace BenchSql {

inline double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline bool run(const QString& sql, const QVariantList& p = {}) {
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

}  // namespace BenchSql
