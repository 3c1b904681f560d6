/*
 * Turns database values into the texts of list cells: plain, amount, date and time readings of a
 * QVariant, reached by column name or by a literal resolved to an index, plus a byte-level route
 * for rows packed straight from the server. Col describes one cell. texts() builds each row's
 * QStringList through textOf. packer() copies server bytes where they already are the shown text
 * and writes amounts from the server's digits; for everything else it falls back to textOf.
 */
#include "core/browse/Cells.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/Format.h"
#include "core/db/DbRecordSource.h"
#include "core/db/PackedRows.h"

namespace Cells {
namespace {

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The cents of the server's digits of a decimal ("-1234.565") or a whole number, read as
// decimalCents reads their text; false for anything else.
bool decimalCentsOf(std::string_view t, qint64& cents) {
  size_t a = 0;
  bool negative = false;
  // A leading sign is optional; "+" leaves the value positive.
  if (a < t.size() && (t[a] == '-' || t[a] == '+')) negative = t[a++] == '-';
  qint64 whole = 0;
  int wholeDigits = 0;
  for (; a < t.size() && t[a] >= '0' && t[a] <= '9'; ++a, ++wholeDigits) {
    // More than 16 whole digits are refused, which keeps whole * 100 well inside qint64.
    if (wholeDigits >= 16) return false;
    whole = whole * 10 + (t[a] - '0');
  }
  int frac[3] = {0, 0, 0};
  int fracDigits = 0;
  if (a < t.size() && t[a] == '.') {
    for (++a; a < t.size() && t[a] >= '0' && t[a] <= '9'; ++a, ++fracDigits)
      if (fracDigits < 3) frac[fracDigits] = t[a] - '0';
  }
  // Trailing characters, or a text with no digit at all ("." or "-"), fail; ".5" alone passes as
  // 50 cents. Digits past the third decimal are read but ignored.
  if (a != t.size() || (wholeDigits == 0 && fracDigits == 0)) return false;
  // Example: "-1234.565" gives 123400 + 50 + 6 + 1 = 123457 cents, then -123457.
  cents = whole * 100 + frac[0] * 10 + frac[1] + (frac[2] >= 5 ? 1 : 0);
  if (negative) cents = -cents;
  return true;
}

// Fmt::angka of an amount, as UTF-8: "#,##0" with points between the thousands.
std::string_view angkaOf(const Money& m, char (&out)[32]) {
  const qint64 value = m.roundedRupiah();
  // Taking the magnitude in unsigned arithmetic also covers the smallest qint64, whose negation
  // does not fit in a signed value.
  quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
  char digits[24];
  int n = 0;
  // Digits are collected lowest first; the do-while writes "0" for zero.
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int at = 0;
  if (value < 0) out[at++] = '-';
  for (int i = n - 1; i >= 0; --i) {
    out[at++] = digits[i];
    // A point follows each digit whose index, counted from the lowest digit, is a positive
    // multiple of three: 1234567 gives "1.234.567". At most 19 digits, 6 points and a sign fill 26
    // of the 32 bytes.
    if (i > 0 && i % 3 == 0) out[at++] = '.';
  }
  return std::string_view(out, size_t(at));
}

// The cents of a decimal as the server writes it ("-1234.565": the third decimal rounds half
// away from zero), read as Money reads such text but without a pattern match; false for text of
// any other shape, which Money then reads itself.
bool decimalCents(QStringView t, qint64& cents) {
  // Blanks and tabs at the edges are skipped; otherwise the reading matches decimalCentsOf.
  qsizetype a = 0, b = t.size();
  while (a < b && (t[a] == QLatin1Char(' ') || t[a] == QLatin1Char('\t'))) ++a;
  while (b > a && (t[b - 1] == QLatin1Char(' ') || t[b - 1] == QLatin1Char('\t'))) --b;
  bool negative = false;
  if (a < b && (t[a] == QLatin1Char('-') || t[a] == QLatin1Char('+'))) negative = t[a++] == QLatin1Char('-');
  qint64 whole = 0;
  int wholeDigits = 0;
  for (; a < b && asciiDigit(t[a]); ++a, ++wholeDigits) {
    if (wholeDigits >= 16) return false;  // beyond DECIMAL(18,2)
    whole = whole * 10 + (t[a].unicode() - '0');
  }
  int frac[3] = {0, 0, 0};
  int fracDigits = 0;
  if (a < b && t[a] == QLatin1Char('.')) {
    for (++a; a < b && asciiDigit(t[a]); ++a, ++fracDigits)
      if (fracDigits < 3) frac[fracDigits] = t[a].unicode() - '0';
  }
  if (a != b || (wholeDigits == 0 && fracDigits == 0)) return false;
  cents = whole * 100 + frac[0] * 10 + frac[1] + (frac[2] >= 5 ? 1 : 0);
  if (negative) cents = -cents;
  return true;
}

QString amountText(const QVariant& v) {
  if (v.isNull()) return {};
  // Decimal columns that arrive as text take the fast path; other types, and text it refuses, go
  // through Money::fromVariant.
  if (v.typeId() == QMetaType::QString) {
    qint64 cents = 0;
    if (decimalCents(QStringView(*static_cast<const QString*>(v.constData())), cents))
      return Fmt::angka(Money::fromCents(cents));
  }
  return Fmt::angka(Money::fromVariant(v));
}

QString dateDmyText(const QVariant& v) {
  if (v.isNull()) return {};
  // Other values are read from their first ten characters, so "yyyy-mm-dd hh:mm:ss" text yields
  // its date. A value that cannot be read as a date is shown as plain text instead of being
  // dropped.
  const QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                      ? v.toDate()
                      : QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? Fmt::tanggal(d) : plain(v);
}

QString timeHmsText(const QVariant& v) {
  if (v.isNull()) return {};
  QTime t;
  // Text is read from its last eight characters, so both "hh:mm:ss" and a full date-time string
  // give the time.
  if (v.typeId() == QMetaType::QTime)
    t = v.toTime();
  else if (v.typeId() == QMetaType::QDateTime)
    t = v.toDateTime().time();
  else
    t = QTime::fromString(v.toString().right(8), QStringLiteral("HH:mm:ss"));
  return t.isValid() ? Fmt::jam(t) : plain(v);
}

}  // namespace

QString plain(const QVariant& v) {
  if (v.isNull()) return {};
  // Dates, date-times and times are written in the server's forms, so a cell shows the same text
  // whether the driver returns a typed value or a string; an invalid one gives "".
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    default:
      return v.toString();
  }
}

QString cell(const DbRecordSource& rs, const QString& column) { return plain(rs.Value(column)); }
QString amount(const DbRecordSource& rs, const QString& column) { return amountText(rs.Value(column)); }
QString dateDmy(const DbRecordSource& rs, const QString& column) { return dateDmyText(rs.Value(column)); }
QString timeHms(const DbRecordSource& rs, const QString& column) { return timeHmsText(rs.Value(column)); }

// These overloads resolve the literal column through rs.column and read by index rather than by
// name.
QString cell(const DbRecordSource& rs, const char* column) { return plain(rs.valueAt(rs.column(column))); }
QString text(const DbRecordSource& rs, const char* column) {
  const QVariant& v = rs.valueAt(rs.column(column));
  return v.isNull() ? QString() : v.toString();
}
QString amount(const DbRecordSource& rs, const char* column) { return amountText(rs.valueAt(rs.column(column))); }
QString dateDmy(const DbRecordSource& rs, const char* column) { return dateDmyText(rs.valueAt(rs.column(column))); }
QString timeHms(const DbRecordSource& rs, const char* column) { return timeHmsText(rs.valueAt(rs.column(column))); }

QString textOf(const DbRecordSource& rs, const Col& col) {
  switch (col.as) {
    case Col::As::Plain:
      // The suffix is appended even when the value is NULL, which gives just the suffix.
      return col.suffix ? cell(rs, col.column) + QLatin1String(col.suffix) : cell(rs, col.column);
    case Col::As::Text:
      return text(rs, col.column);
    case Col::As::Amount:
      return amount(rs, col.column);
    case Col::As::DateDmy:
      return dateDmy(rs, col.column);
    case Col::As::TimeHms:
      return timeHms(rs, col.column);
    case Col::As::Empty:
      return {};
    case Col::As::Custom:
      // A Custom cell without a function is empty.
      return col.custom ? col.custom(rs) : QString();
  }
  return {};
}

std::function<QStringList(const DbRecordSource&)> texts(std::vector<Col> cols) {
  return [cols = std::move(cols)](const DbRecordSource& rs) {
    QStringList out;
    out.reserve(qsizetype(cols.size()));
    for (const Col& c : cols) out << textOf(rs, c);
    return out;
  };
}

std::function<void(const DbRecordSource&, PackedRows&)> packer(std::vector<Col> cols) {
  return [cols = std::move(cols)](const DbRecordSource& rs, PackedRows& rows) {
    for (const Col& c : cols) {
      // Empty cells are written without touching the record, so they need no column.
      if (c.as == Col::As::Empty) {
        rows.addCell(std::string_view());
        continue;
      }
      // A cell without a column passes index -1 to the record source.
      const int i = c.column ? rs.column(c.column) : -1;
      const DbRecordSource::Kind kind = rs.kind(i);
      const bool shownAsItComes = kind == DbRecordSource::Kind::Text || kind == DbRecordSource::Kind::Integer ||
                                  kind == DbRecordSource::Kind::Decimal;
      // Text, whole-number and decimal values of Plain or Text cells are packed from their raw
      // bytes, so no QVariant is built for them.
      if ((c.as == Col::As::Plain || c.as == Col::As::Text) && shownAsItComes) {
        if (!c.suffix) {
          rows.addCell(rs.raw(i));  // NULL: no text
        } else {
          std::string withSuffix(rs.raw(i));
          withSuffix += c.suffix;
          rows.addCell(withSuffix);
        }
        continue;
      }
      // An amount in a numeric column is formatted from its digits and a NULL gives an empty cell;
      // digits that decimalCentsOf refuses fall through to textOf.
      if (c.as == Col::As::Amount && (kind == DbRecordSource::Kind::Integer || kind == DbRecordSource::Kind::Decimal)) {
        if (rs.rawNull(i)) {
          rows.addCell(std::string_view());
          continue;
        }
        qint64 cents = 0;
        if (decimalCentsOf(rs.raw(i), cents)) {
          char out[32];
          rows.addCell(angkaOf(Money::fromCents(cents), out));
          continue;
        }
      }
      // Every other combination, including dates, custom cells and amounts held as text, goes
      // through textOf and is packed as that text.
      rows.addCell(textOf(rs, c));
    }
  };
}

}  // namespace Cells
