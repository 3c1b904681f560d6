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

// Whether the key is on file, read with a lock as the draw's reads are (a key a holder has not
// committed yet is waited for).
bool keyExists(DbConnection& conn, const KeyDrawSpec& s, const QString& key, bool* exists) {
  QSqlQuery* q = conn.runKept(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? FOR UPDATE").arg(s.table, s.column), {key});
  if (!q) return false;
  *exists = q->next();
  q->finish();
  return true;
}

// The largest key under the prefix whose sequence has exactly `width` digits, read backwards on
// the key's index and locked. found=false when there is none.
bool largestOfWidth(DbConnection& conn, const KeyDrawSpec& s, int width, qint64* number, bool* found) {
  // LIKE gives the index range of the prefix; the digit test keeps other widths and other kinds
  // of key that share the prefix out.
  const QString sql = QStringLiteral(
                          "SELECT %2 AS k FROM %1 WHERE %2 LIKE ? AND SUBSTRING(%2, ?) REGEXP ? "
                          "ORDER BY %2 DESC LIMIT 1 FOR UPDATE")
                          .arg(s.table, s.column);
  const QString pattern = likeLiteral(s.prefix) + QString(width, QLatin1Char('_'));
  const QString digits = QStringLiteral("^[0-9]{%1}$").arg(width);
  // A clerk who waited for the lock of the largest key is given that key once its holder
  // commits, but the read has passed the place where the holder's new key went in (committed
  // reads take no gap locks). So the read runs again while the lock is held, until the largest
  // key stays the same: without a wait the second read finds what the first found.
  // The read after the first is needed only when a key of this width now lies above the one
  // found, and a holder drawing under the same lock inserted the next number first: one
  // lookup of that number tells, where a second read would walk the range again (past the
  // designed width the range holds the keys of every width, interleaved).
  for (int read = 0;; ++read) {
    QSqlQuery* q = conn.runKept(sql, {pattern, static_cast<int>(s.prefix.size()) + 1, digits});
    if (!q) return false;
    const bool had = *found;
    const qint64 before = *number;
    *found = q->next();
    *number = *found ? q->value(0).toString().mid(s.prefix.size()).toLongLong() : 0;
    q->finish();
    if (!*found || (read > 0 && had && *number == before)) return true;
    if (read == 0) {
      // The largest number of the width has nothing of its width above it.
      if (*number >= widthLimit(width)) return true;
      bool taken = false;
      if (!keyExists(conn, s, s.prefix + QString::number(*number + 1).rightJustified(width, QLatin1Char('0')), &taken))
        return false;
      if (!taken) return true;
    }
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
