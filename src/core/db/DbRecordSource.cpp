/*
 * Runs SQL through a DbConnection and serves the resulting rows by column name (lower-cased, the
 * first column of a name winning) or by index. Open buffers every cell row-major in cells_, while
 * OpenEach keeps a single reused row and calls a callback per row. OpenStream runs a prepared
 * statement through client library functions found at run time, holding the current row as raw
 * text in a Streamed block that streamed_ points to only while rows are handed out. Every opening
 * method first calls start, which closes what was open. Readers then take a cell at pos_ times the
 * column count plus the column, or, while streaming, convert the raw text on first use.
 */
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include "core/db/DbConnection.h"

#include <dlfcn.h>
#include <mariadb/mysql.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

namespace {

// The client library's statement functions, taken from the library the database driver has
// already loaded (the connection's handle belongs to it).
#define OLVENIX_MYSQL_FUNCTIONS(X) \
  X(mysql_stmt_init)               \
  X(mysql_stmt_prepare)            \
  X(mysql_stmt_param_count)        \
  X(mysql_stmt_bind_param)         \
  X(mysql_stmt_execute)            \
  X(mysql_stmt_result_metadata)    \
  X(mysql_stmt_bind_result)        \
  X(mysql_stmt_fetch)              \
  X(mysql_stmt_fetch_column)       \
  X(mysql_stmt_free_result)        \
  X(mysql_stmt_close)              \
  X(mysql_stmt_error)              \
  X(mysql_stmt_errno)              \
  X(mysql_errno)                   \
  X(mysql_error)                   \
  X(mysql_num_fields)              \
  X(mysql_fetch_fields)            \
  X(mysql_free_result)

// One pointer per listed function, typed from the header's own declaration; loaded is true only
// when every pointer was found, so callers test it once instead of each pointer.
struct ClientLib {
#define OLVENIX_MYSQL_POINTER(name) decltype(&::name) name = nullptr;
  OLVENIX_MYSQL_FUNCTIONS(OLVENIX_MYSQL_POINTER)
#undef OLVENIX_MYSQL_POINTER
  bool loaded = false;
};

// Resolved once, on the first call, into a function-local static; a library not yet in the process
// at that moment stays unavailable for the rest of the run.
const ClientLib& clientLib() {
  static const ClientLib lib = [] {
    ClientLib l;
    void* handle = nullptr;
    for (const char* name : {"libmariadb.so.3", "libmariadb.so"}) {
      // RTLD_NOLOAD only returns a library already in the process and loads nothing, so the
      // pointers belong to the same library as the driver's connection handle; the versioned name
      // is tried first.
      handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
      if (handle) break;
    }
    // No library found: loaded stays false and OpenStream falls back to OpenEach.
    if (!handle) return l;
    // A single missing symbol turns all false.
    bool all = true;
#define OLVENIX_MYSQL_LOAD(name)                                        \
  l.name = reinterpret_cast<decltype(l.name)>(dlsym(handle, #name)); \
  all = all && l.name != nullptr;
    OLVENIX_MYSQL_FUNCTIONS(OLVENIX_MYSQL_LOAD)
#undef OLVENIX_MYSQL_LOAD
    l.loaded = all;
    return l;
  }();
  return lib;
}

// Gives the driver's native connection pointer, or null when there is no driver or the handle's
// type name is neither of the two spellings accepted here.
MYSQL* mysqlHandle(const QSqlDatabase& db) {
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) {
    qCWarning(lcDb) << "the database driver's handle is no client library handle:" << h.typeName();
    return nullptr;
  }
  // The QVariant stores the pointer itself, so constData points at that pointer and is
  // dereferenced once.
  return *static_cast<MYSQL* const*>(h.constData());
}

// A statement that only reads: SELECT (without a locking clause), SHOW, DESCRIBE, a WITH query.
bool isPlainRead(const QString& sql) {
  // Anchored at the start after optional whitespace: "  select 1" matches, "INSERT ... SELECT"
  // does not.
  static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|SHOW|DESCRIBE|DESC|WITH)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Searched anywhere in the text, so any whole-word match of these clauses or of INTO makes the
  // statement count as one that may write.
  static const QRegularExpression locking(
      QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bINTO\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return read.match(sql).hasMatch() && !locking.match(sql).hasMatch();
}
}  // namespace

bool DbRecordSource::start(DbConnection& conn) {
  Close();
  // open_ is set before the readiness check, so a failed start still leaves the source open on
  // zero rows with AtEnd true.
  conn_ = &conn;
  open_ = true;
  ok_ = false;
  if (conn.ready()) return true;
  lastError_ = conn.lastError();
  return false;
}

bool DbRecordSource::Open(const QString& sql, DbConnection& conn, const QVariantList& params) {
  if (!start(conn)) return false;
  // A lambda so the retry gets a fresh query with the same settings; high precision keeps DECIMAL
  // values as exact text rather than doubles.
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
    // Nor after a server that did not answer within the bound: the clerk has the word now.
    // Nor inside a long work the clerk stopped (its Batal ends the session).
    if (!conn.isDropped() || !conn.mayOpenAgain() || !isPlainRead(sql) || conn.lastError() == noAnswerText() ||
        conn.lastError() == silentServerText()) {
      lastError_ = conn.lastError();
      return false;
    }
    q = QSqlQuery();  // the old connection's query goes before the connection is opened again
    if (!conn.reopen()) {
      lastError_ = conn.lastError();
      return false;
    }
    // The retry is made at most once; a second failure is reported as is.
    q = query();
    if (!conn.run(q, sql, params)) {
      lastError_ = conn.lastError();
      return false;
    }
  }
  // Names, types and the lower-case index come from the record even when the result has no rows.
  QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) {
    columns_ << rec.fieldName(i);
    types_.push_back(rec.field(i).metaType());
    const QString key = rec.fieldName(i).toLower();
    if (!index_.contains(key)) index_.insert(key, i);  // first column of a name wins
  }
  const int n = rec.count();
  // size() is -1 when the driver cannot tell the row count, so space is reserved only for a
  // positive count: 100 rows of 5 columns reserve 500 cells.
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
  // Unlike Open, a failure here is never retried on a reopened connection.
  if (!start(conn)) return false;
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
    types_.push_back(rec.field(i).metaType());
    const QString key = rec.fieldName(i).toLower();
    if (!index_.contains(key)) index_.insert(key, i);
  }
  const int n = rec.count();
  // One row of cells reused for every row; rowCount_ 1 and pos_ 0 keep AtEnd false so Value and
  // valueAt read that row inside the callback.
  cells_.resize(size_t(n));
  named_.clear();
  rowCount_ = 1;
  pos_ = 0;
  bool more = true;
  while (more && q.next()) {
    for (int i = 0; i < n; ++i) cells_[size_t(i)] = q.value(i);
    more = row(*this);
  }
  // Rows are not kept: afterwards the source stands on no rows and ok_ is true even when the
  // callback stopped early.
  cells_.clear();
  rowCount_ = 0;
  ok_ = true;
  return true;
}

void DbRecordSource::setRows(const QStringList& columns, std::vector<QVariant> cells) {
  Close();
  open_ = true;
  ok_ = true;
  columns_ = columns;
  for (int i = 0; i < columns.size(); ++i) {
    const QString key = columns.at(i).toLower();
    if (!index_.contains(key)) index_.insert(key, i);  // first column of a name wins
  }
  // Cells that do not fill a whole row are dropped: 7 cells under 3 columns give 2 rows, and
  // cells_ is cut to 6; no columns give no rows and an empty cells_.
  rowCount_ = columns.isEmpty() ? 0 : int(cells.size() / size_t(columns.size()));
  cells_ = std::move(cells);
  // types_ stays empty here, so columnType gives an invalid type for these rows.
  cells_.resize(size_t(rowCount_) * size_t(columns.size()));
}

// Clears everything that describes the result, streamed_ included, but keeps lastError_ so a
// failure can still be read after the next start.
void DbRecordSource::Close() {
  named_.clear();
  kinds_.clear();
  streamed_ = nullptr;
  open_ = false;
  ok_ = false;
  columns_.clear();
  types_.clear();
  index_.clear();
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
}

// While streaming the cell is converted on demand; otherwise row 2, column 1 of 4 columns is cell
// 2 * 4 + 1 = 9.
QVariant DbRecordSource::Value(const QString& column) const {
  if (AtEnd()) return {};
  auto it = index_.constFind(column.toLower());
  if (it == index_.constEnd()) return {};
  if (streamed_) return streamedValue(*it);
  return cells_[size_t(pos_) * size_t(columns_.size()) + size_t(*it)];
}

QString DbRecordSource::text(const QString& column) const {
  QVariant v = Value(column);
  return v.isNull() ? QString() : v.toString();
}

Money DbRecordSource::money(const QString& column) const { return Money::fromVariant(Value(column)); }

// A value that is not a whole number, such as the text "12.7", is read as a double and truncated
// toward zero to 12; text that is no number at all gives 0.
qint64 DbRecordSource::integer(const QString& column) const {
  QVariant v = Value(column);
  if (v.isNull()) return 0;
  bool ok = false;
  qint64 n = v.toLongLong(&ok);
  if (ok) return n;
  return static_cast<qint64>(v.toString().toDouble());
}

bool DbRecordSource::isNull(const QString& column) const { return Value(column).isNull(); }

// Row is checked against Count(), which is 1 while streaming, so only row 0 reaches the streamed
// current row.
QVariant DbRecordSource::valueAt(int row, int column) const {
  if (row < 0 || row >= Count() || column < 0 || column >= columns_.size()) return {};
  if (streamed_) return streamedValue(column);
  return cells_[size_t(row) * size_t(columns_.size()) + size_t(column)];
}

// Cached by address and content: a hit needs the same pointer and the same text, so an address
// reused for another string is looked up again and its entry updated in place; names absent from
// the result are cached as -1 too.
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

// Returns a reference, so a miss points at a shared static null value; a streamed reference points
// into the Streamed cache and holds only until the next row.
const QVariant& DbRecordSource::valueAt(int column) const {
  static const QVariant none;
  if (AtEnd() || column < 0 || column >= columns_.size()) return none;
  if (streamed_) return streamedValue(column);
  return cells_[size_t(pos_) * size_t(columns_.size()) + size_t(column)];
}

namespace {
// A date and time as the server writes one without fractions of a second, "yyyy-MM-dd HH:mm:ss",
// naming a real day and time (what reads back as the same valid QDateTime).
bool plainDateTime(std::string_view r) {
  // Length 19 with separators at fixed places, then every digit run is parsed and checked as a
  // real day and time, so day 30 of month 02 fails the QDate check.
  if (r.size() != 19 || r[4] != '-' || r[7] != '-' || r[10] != ' ' || r[13] != ':' || r[16] != ':') return false;
  auto num = [&r](size_t at, size_t len, int& out) {
    out = 0;
    for (size_t i = at; i < at + len; ++i) {
      // Any non-digit, a sign or a space included, rejects the text.
      if (r[i] < '0' || r[i] > '9') return false;
      out = out * 10 + (r[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s;
  return num(0, 4, y) && num(5, 2, mo) && num(8, 2, d) && num(11, 2, h) && num(14, 2, mi) && num(17, 2, s) &&
         QDate::isValid(y, mo, d) && QTime::isValid(h, mi, s);
}
}  // namespace

QString DbRecordSource::textAt(int column) const {
  // The fast path applies only on a streamed row; everything else goes through the converted value
  // below.
  if (streamed_ && !AtEnd() && column >= 0 && column < columns_.size()) {
    if (rawNull(column)) return QString();
    const std::string_view r = raw(column);
    switch (kinds_[size_t(column)]) {
      case Kind::Text:
      case Kind::Integer:
      case Kind::Decimal:
        // Text bytes are UTF-8, and whole numbers and decimals are ASCII digits, so the server's
        // text already is the answer.
        return QString::fromUtf8(r.data(), qsizetype(r.size()));
      case Kind::Other:
        // a date and time reads as its value's text, "yyyy-MM-ddTHH:mm:ss.zzz"
        if (types_[size_t(column)].id() == QMetaType::QDateTime && plainDateTime(r)) {
          // Builds the same 23 characters a QDateTime's toString gives: 'T' replaces the space at
          // index 10 and ".000" follows the 19 characters.
          char iso[23];
          std::memcpy(iso, r.data(), 19);
          iso[10] = 'T';
          std::memcpy(iso + 19, ".000", 4);
          return QString::fromLatin1(iso, 23);
        }
        break;
    }
  }
  // Dates, times, fractional or invalid date times, binary and floating-point columns all land
  // here.
  const QVariant& v = valueAt(column);
  return v.isNull() ? QString() : v.toString();
}

Money DbRecordSource::moneyAt(int column) const {
  if (streamed_ && !AtEnd() && column >= 0 && column < columns_.size()) {
    if (rawNull(column)) return Money();
    const Kind k = kinds_[size_t(column)];
    // Integer columns are left to fromVariant; only text and decimal digits are parsed directly.
    if (k == Kind::Text || k == Kind::Decimal) {
      const std::string_view r = raw(column);
      bool ok = false;
      const Money m = Money::fromDecimalText(QString::fromUtf8(r.data(), qsizetype(r.size())), &ok);
      // Text that does not parse as a decimal gives an empty Money rather than a failure.
      return ok ? m : Money();
    }
  }
  return Money::fromVariant(valueAt(column));
}

QString DbRecordSource::dateTimeTextAt(int column) const {
  if (streamed_ && !AtEnd() && column >= 0 && column < columns_.size() && !rawNull(column) &&
      types_[size_t(column)].id() == QMetaType::QDateTime) {
    const std::string_view r = raw(column);
    // A plain server text already has the wanted form, so it is returned unchanged.
    if (plainDateTime(r)) return QString::fromLatin1(r.data(), qsizetype(r.size()));
  }
  const QVariant& v = valueAt(column);
  if (v.isNull()) return QString();
  // Buffered values and non-plain streamed date times are formatted from the converted QDateTime.
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

// ---- reading row by row ---------------------------------------------------------------------

struct DbRecordSource::Streamed {
  // One entry per column in each vector: binds point into buffers, lengths, nulls and errors,
  // which the library fills on every fetch.
  std::vector<MYSQL_BIND> binds;
  std::vector<std::vector<char>> buffers;
  std::vector<unsigned long> lengths;
  std::vector<my_bool> nulls;
  std::vector<my_bool> errors;
  std::vector<MYSQL_FIELD> fields;
  // A per-row cache written from const readers, hence mutable; made is reset before each row is
  // handed out.
  mutable std::vector<QVariant> values;
  mutable std::vector<char> made;
};

namespace {

// Fields of this character set number become QByteArray instead of text.
constexpr unsigned kBinaryCharset = 63;

// Gives the type that columnType reports and streamedValue builds.
QMetaType::Type typeOf(const MYSQL_FIELD& f) {
  const bool isUnsigned = f.flags & UNSIGNED_FLAG;
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
      // TINY through INT24 fit in 32 bits, signed or unsigned by the field's flag.
      return isUnsigned ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_YEAR:
      return QMetaType::Int;
    case MYSQL_TYPE_LONGLONG:
      return isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_DATE:
      return QMetaType::QDate;
    case MYSQL_TYPE_TIME:
      return QMetaType::QTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return QMetaType::QDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
      return f.charsetnr == kBinaryCharset ? QMetaType::QByteArray : QMetaType::QString;
    default:
      return QMetaType::QString;  // decimals and floating point as their exact text
  }
}

// Decimal only for the two decimal types, Text for string and blob types read as QString; binary
// strings become QByteArray and so Other, as do floats, dates and times.
DbRecordSource::Kind kindOf(const MYSQL_FIELD& f) {
  switch (typeOf(f)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return DbRecordSource::Kind::Integer;
    case QMetaType::QString:
      if (f.type == MYSQL_TYPE_DECIMAL || f.type == MYSQL_TYPE_NEWDECIMAL) return DbRecordSource::Kind::Decimal;
      if (f.type == MYSQL_TYPE_STRING || f.type == MYSQL_TYPE_VAR_STRING || f.type == MYSQL_TYPE_VARCHAR ||
          f.type == MYSQL_TYPE_TINY_BLOB || f.type == MYSQL_TYPE_MEDIUM_BLOB || f.type == MYSQL_TYPE_LONG_BLOB ||
          f.type == MYSQL_TYPE_BLOB)
        return DbRecordSource::Kind::Text;
      return DbRecordSource::Kind::Other;
    default:
      return DbRecordSource::Kind::Other;
  }
}

// Texts shorter than 8 give an invalid time; a fraction is cut or padded to 3 digits of
// milliseconds, so ".5" gives 500 and ".123456" gives 123.
QTime timeOf(QStringView t) {
  // "hh:mm:ss" with an optional fraction
  if (t.size() < 8) return {};
  QTime time = QTime::fromString(t.left(8).toString(), QStringLiteral("HH:mm:ss"));
  if (time.isValid() && t.size() > 9 && t[8] == QLatin1Char('.')) {
    const int ms = t.mid(9, 3).toString().leftJustified(3, QLatin1Char('0')).toInt();
    time = time.addMSecs(ms);
  }
  return time;
}

QVariant valueOf(const MYSQL_FIELD& f, const char* data, unsigned long length) {
  const QMetaType::Type type = typeOf(f);
  // fromRawData wraps the row buffer without copying; the QByteArray case below copies explicitly.
  const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(length));
  switch (type) {
    case QMetaType::Int:
      return bytes.toInt();
    case QMetaType::UInt:
      return bytes.toUInt();
    case QMetaType::LongLong:
      return bytes.toLongLong();
    case QMetaType::ULongLong:
      return bytes.toULongLong();
    case QMetaType::QDate:
      return QDate::fromString(QString::fromLatin1(bytes.left(10)), QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
      return timeOf(QString::fromLatin1(bytes));
    case QMetaType::QDateTime: {
      const QString text = QString::fromLatin1(bytes);
      const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
      // A date part that is no valid date gives a null QDateTime.
      if (!d.isValid()) return QDateTime();
      // mid(11) skips the date and its separating space, so the time starts at "HH".
      return QDateTime(d, timeOf(QStringView(text).mid(11)));
    }
    case QMetaType::QByteArray:
      return QByteArray(data, qsizetype(length));
    default:
      return QString::fromUtf8(data, qsizetype(length));
  }
}

}  // namespace

// Converts a column at most once per row; a NULL becomes a null QVariant of the column's type, so
// isNull and typeId both hold.
const QVariant& DbRecordSource::streamedValue(int column) const {
  const Streamed& s = *streamed_;
  const size_t c = size_t(column);
  if (!s.made[c]) {
    s.made[c] = 1;
    const MYSQL_FIELD& f = s.fields[c];
    s.values[c] = s.nulls[c] ? QVariant(QMetaType(typeOf(f))) : valueOf(f, s.buffers[c].data(), s.lengths[c]);
  }
  return s.values[c];
}

// The view points into the column's buffer and holds only until the next fetch or buffer growth;
// its length is the value's, not the buffer's.
std::string_view DbRecordSource::raw(int column) const {
  if (!streamed_ || column < 0 || column >= columns_.size() || streamed_->nulls[size_t(column)]) return {};
  return std::string_view(streamed_->buffers[size_t(column)].data(), streamed_->lengths[size_t(column)]);
}

bool DbRecordSource::rawNull(int column) const {
  return !streamed_ || column < 0 || column >= columns_.size() || streamed_->nulls[size_t(column)];
}

bool DbRecordSource::OpenStream(const QString& sql, DbConnection& conn, const QVariantList& params,
                                const std::function<bool(const DbRecordSource&)>& row) {
  if (!start(conn)) return false;
  const ClientLib& lib = clientLib();
  MYSQL* mysql = mysqlHandle(conn.database());
  if (!lib.loaded || !mysql) return OpenEach(sql, conn, params, row);  // another driver: read as usual

  // The server answers within the statement's bound, the rows' stretches each within it again.
  AnswerBound bound(conn);
  MYSQL_STMT* st = lib.mysql_stmt_init(mysql);
  if (!st) {
    conn.setLastError(QStringLiteral("Out of memory"), 2008);
    lastError_ = conn.lastError();
    return false;
  }
  // The statement's failure, with the server's text and number, as a failed query reports it.
  auto failed = [&] {
    // An error met while the rows come is the connection's rather than the statement's.
    const bool ofStatement = lib.mysql_stmt_errno(st) != 0;
    const int number = int(ofStatement ? lib.mysql_stmt_errno(st) : lib.mysql_errno(mysql));
    const QString message = QString::fromUtf8(ofStatement ? lib.mysql_stmt_error(st) : lib.mysql_error(mysql));
    bound.noteFailure(QSqlError(QString(), message, QSqlError::StatementError, QString::number(number)));
    // lastUse_ restarts after each statement, successful or not.
    conn.lastUse_.start();
    lastError_ = conn.lastError();
    if (number != 1317) qCWarning(lcDb) << "statement failed:" << sql << "-" << lastError_;
    // Every failure after init returns through here, so the statement is always closed.
    lib.mysql_stmt_close(st);
    return false;
  };
  const QByteArray text = sql.toUtf8();
  if (lib.mysql_stmt_prepare(st, text.constData(), static_cast<unsigned long>(text.size())) != 0) return failed();

  // The values, each bound as its kind: whole numbers, floating point, NULL, else text.
  const int paramCount = int(lib.mysql_stmt_param_count(st));
  // Sized once and never resized, so the addresses given to the library stay valid through
  // execute.
  std::vector<MYSQL_BIND> in(size_t(std::max(paramCount, 0)));
  std::vector<QByteArray> texts(in.size());
  std::vector<long long> wholes(in.size());
  std::vector<double> reals(in.size());
  for (int i = 0; i < paramCount; ++i) {
    MYSQL_BIND& b = in[size_t(i)];
    std::memset(&b, 0, sizeof b);
    // params.value(i) gives an invalid QVariant for a placeholder past the list's end.
    const QVariant v = dbBindValue(params.value(i));
    switch (v.typeId()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        // Bool binds as 0 or 1 in the same 64-bit slot.
        wholes[size_t(i)] = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &wholes[size_t(i)];
        b.is_unsigned = v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong;
        break;
      case QMetaType::Double:
        reals[size_t(i)] = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &reals[size_t(i)];
        break;
      default:
        if (!v.isValid() || v.isNull()) {
          b.buffer_type = MYSQL_TYPE_NULL;
          break;
        }
        // A QByteArray is sent as its bytes; any other value, dates included, as the UTF-8 of its
        // toString.
        texts[size_t(i)] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = texts[size_t(i)].data();
        b.buffer_length = static_cast<unsigned long>(texts[size_t(i)].size());
        break;
    }
  }
  if (paramCount > 0 && lib.mysql_stmt_bind_param(st, in.data()) != 0) return failed();
  if (lib.mysql_stmt_execute(st) != 0) return failed();

  MYSQL_RES* meta = lib.mysql_stmt_result_metadata(st);
  if (!meta) {  // a statement without rows
    lib.mysql_stmt_close(st);
    conn.lastUse_.start();
    ok_ = true;
    return true;
  }
  // Column count and fields come from the result metadata, freed once the fields are copied.
  const int n = int(lib.mysql_num_fields(meta));
  const MYSQL_FIELD* fields = lib.mysql_fetch_fields(meta);
  Streamed s;
  s.fields.assign(fields, fields + n);
  lib.mysql_free_result(meta);
  for (int i = 0; i < n; ++i) {
    const QString name = QString::fromUtf8(s.fields[size_t(i)].name);
    columns_ << name;
    types_.push_back(QMetaType(typeOf(s.fields[size_t(i)])));
    const QString key = name.toLower();
    if (!index_.contains(key)) index_.insert(key, i);
    kinds_.push_back(kindOf(s.fields[size_t(i)]));
  }
  // Every column is read as the server writes it; a longer value than its buffer grows it.
  s.binds.resize(size_t(n));
  // Every column starts with a 64-byte buffer and is fetched as text.
  s.buffers.assign(size_t(n), std::vector<char>(64));
  s.lengths.assign(size_t(n), 0);
  s.nulls.assign(size_t(n), 0);
  s.errors.assign(size_t(n), 0);
  s.values.resize(size_t(n));
  s.made.assign(size_t(n), 0);
  // Rebinds each column to its buffer's current address and size; needed after growth, since a
  // resize may move the data.
  auto bindAll = [&] {
    for (int i = 0; i < n; ++i) {
      MYSQL_BIND& b = s.binds[size_t(i)];
      std::memset(&b, 0, sizeof b);
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = s.buffers[size_t(i)].data();
      b.buffer_length = static_cast<unsigned long>(s.buffers[size_t(i)].size());
      b.length = &s.lengths[size_t(i)];
      b.is_null = &s.nulls[size_t(i)];
      b.error = &s.errors[size_t(i)];
    }
    return lib.mysql_stmt_bind_result(st, s.binds.data()) == 0;
  };
  if (!bindAll()) return failed();

  // streamed_ points at the stack-local s only during the loop and is reset before s goes out of
  // scope.
  streamed_ = &s;
  // A one-row window as in OpenEach, so AtEnd is false while the callback runs.
  rowCount_ = 1;
  pos_ = 0;
  bool more = true;
  bool failedRead = false;
  int fetched = 0;
  while (more) {
    // fetched counts from 1, so the bound is rearmed before the 256th, 512th and later fetches.
    if (++fetched % 256 == 0) {
      bound.rearm();
    }
    const int rc = lib.mysql_stmt_fetch(st);
    if (rc == MYSQL_NO_DATA) break;
    // 1 is the library's error return; the reason is gathered by failed().
    if (rc == 1) {
      failedRead = true;
      break;
    }
    // A column with its error flag set and not NULL had more text than its buffer; it grows to the
    // larger of full length plus one and double its size, then is fetched again from offset 0: a
    // 300-byte value in 64 bytes grows to 301.
    if (rc == MYSQL_DATA_TRUNCATED) {
      bool grown = false;
      for (int i = 0; i < n; ++i) {
        if (!s.errors[size_t(i)] || s.nulls[size_t(i)]) continue;
        std::vector<char>& buf = s.buffers[size_t(i)];
        buf.resize(std::max<size_t>(s.lengths[size_t(i)] + 1, buf.size() * 2));
        MYSQL_BIND b;
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = buf.data();
        b.buffer_length = static_cast<unsigned long>(buf.size());
        unsigned long got = 0;
        b.length = &got;
        if (lib.mysql_stmt_fetch_column(st, &b, unsigned(i), 0) != 0) {
          failedRead = true;
          break;
        }
        grown = true;
      }
      if (failedRead) break;
      // The current row already sits in the grown buffers; the rebinding serves the next fetch.
      if (grown && !bindAll()) {
        failedRead = true;
        break;
      }
    }
    // Cleared before each row so streamedValue converts this row's cells afresh.
    std::fill(s.made.begin(), s.made.end(), 0);
    more = row(*this);
  }
  // Reset on both the failing and the normal end, so the source never points at s after return.
  streamed_ = nullptr;
  rowCount_ = 0;
  if (failedRead) {
    // kind() gives Other again once the stream is over.
    kinds_.clear();
    return failed();
  }
  // A read stopped early lets go of the rest of the result (a statement cancelled on the server
  // ends it at once); the connection is then ready for the next statement.
  lib.mysql_stmt_free_result(st);
  lib.mysql_stmt_close(st);
  conn.lastUse_.start();
  kinds_.clear();
  ok_ = true;
  return true;
}
