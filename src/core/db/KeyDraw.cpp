#include "core/db/KeyDraw.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

#include <QSqlQuery>

QString likeLiteral(const QString& text) {
  QString p = text;
  p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return p;
}

namespace {

qint64 widthLimit(int width) {
  qint64 m = 1;
  for (int i = 0; i < width; ++i) m *= 10;
  return m - 1;
}

// The largest key under the prefix whose sequence has exactly `width` digits, read backwards on
// the key's index and locked. found=false when there is none.
bool largestOfWidth(DbConnection& conn, const KeyDrawSpec& s, int width, qint64* number, bool* found) {
  // LIKE gives the index range of the prefix; the digit test keeps other widths and other kinds
  // of key that share the prefix out. The same statement looks up the next number's key on the
  // key's index and locks it too (the join's row of `n`): one trip where a read and a lookup
  // after it were two.
  const QString sql = QStringLiteral(
                          "SELECT l.%2 AS k, n.%2 AS taken FROM %1 l LEFT JOIN %1 n "
                          "ON n.%2 = CONCAT(?, LPAD(CAST(SUBSTRING(l.%2, ?) AS UNSIGNED) + 1, ?, '0')) "
                          "WHERE l.%2 LIKE ? AND SUBSTRING(l.%2, ?) REGEXP ? "
                          "ORDER BY l.%2 DESC LIMIT 1 FOR UPDATE")
                          .arg(s.table, s.column);
  const QString pattern = likeLiteral(s.prefix) + QString(width, QLatin1Char('_'));
  const QString digits = QStringLiteral("^[0-9]{%1}$").arg(width);
  const int from = static_cast<int>(s.prefix.size()) + 1;
  // A clerk who waited for the lock of the largest key is given that key once its holder
  // commits, but the read has passed the place where the holder's new key went in (committed
  // reads take no gap locks). The lookup of the next number, made with the lock held (it runs
  // for the row the read returns, after any wait), finds the key the holder inserted; the read
  // then runs again under the lock, until the next number is free. Without a wait the next
  // number is free at the first read. Past the designed width the range holds the keys of every
  // width, interleaved, and the largest number of the width has nothing of its width above it.
  for (;;) {
    QSqlQuery* q = conn.runKept(sql, {s.prefix, from, width, pattern, from, digits});
    if (!q) return false;
    *found = q->next();
    *number = *found ? q->value(0).toString().mid(s.prefix.size()).toLongLong() : 0;
    const bool taken = *found && !q->value(1).isNull();
    q->finish();
    if (!*found || *number >= widthLimit(width) || !taken) return true;
  }
}

// A prefix shared with writers of other widths: the largest value of the last `width` characters
// among all keys under the prefix, whatever their length (a shorter key lends the window its
// prefix's last characters, a longer one gives its last digits). The savings keys' prefixes keep
// it in a counter row on the server, read and locked by PostingKeyShared (the same function
// PostingLeg draws with), so the draw reads one row however many keys the day holds. Elsewhere
// (small tables of records) the read walks the prefix's range of the key's index; every writer of
// such a prefix refuses when its width is full, so the range never holds more than the widths
// allow.
bool largestAcrossWidths(DbConnection& conn, const KeyDrawSpec& s, qint64* number, bool* found) {
  QSqlQuery* q = nullptr;
  if (s.table == QLatin1String("data_tabungan_trans") && s.column == QLatin1String("trans_id")) {
    q = conn.runKept(QStringLiteral("SELECT PostingKeyShared(?, ?) AS n"), {s.prefix, s.width});
  } else {
    const QString sql = QStringLiteral(
                            "SELECT MAX(CAST(RIGHT(%2, ?) AS UNSIGNED)) AS n FROM %1 "
                            "WHERE %2 LIKE ? AND RIGHT(%2, ?) REGEXP ? FOR UPDATE")
                            .arg(s.table, s.column);
    const QString digits = QStringLiteral("^[0-9]{%1}$").arg(s.width);
    q = conn.runKept(sql, {s.width, likeLiteral(s.prefix) + QLatin1Char('%'), s.width, digits});
  }
  if (!q) return false;
  *found = q->next() && !q->value(0).isNull();
  *number = *found ? q->value(0).toLongLong() : 0;
  q->finish();
  return true;
}

}  // namespace

KeyDraw drawKey(DbConnection& conn, const KeyDrawSpec& s) {
  if (!conn.catchUp()) return {};
  KeyDraw d;
  qint64 largest = 0;
  bool found = false;
  if (!(s.widen ? largestOfWidth(conn, s, s.width, &largest, &found) : largestAcrossWidths(conn, s, &largest, &found)))
    return d;
  int width = s.width;
  if (s.widen && found && largest >= widthLimit(s.width)) {
    // The width is exhausted: later keys are wider. Only then are wider widths read (each read
    // walks the prefix's range, a cost paid only past the end of the designed width), and each
    // wider one only once the one before it is full: a number widens only past its width's end.
    for (int w = s.width + 1; w <= 18; ++w) {
      qint64 n = 0;
      bool f = false;
      if (!largestOfWidth(conn, s, w, &n, &f)) return d;
      if (!f) break;
      largest = n;
      width = w;
      if (n < widthLimit(w)) break;
    }
  }
  const qint64 next = largest + 1;
  if (next > widthLimit(width)) {
    if (!s.widen) {
      d.status = KeyDraw::Full;
      return d;
    }
    ++width;
  }
  d.status = KeyDraw::Drawn;
  d.number = next;
  d.key = s.prefix + QString::number(next).rightJustified(width, QLatin1Char('0'));
  return d;
}
