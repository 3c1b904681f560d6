/*
 * Turns list cell texts into spreadsheet values. angka keeps only digits, points, commas and minus
 * signs and reads what is left as a number. tanggal tries a numeric date pattern, then a
 * day-monthname-year pattern, each with an optional time. tanggalText formats a parsed value back
 * as text.
 */
#include "core/spreadsheet/CellValues.h"

#include <QRegularExpression>
#include <cmath>

#include "core/Format.h"

namespace CellValues {

double angka(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (QChar ch : text) {
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') || ch == QLatin1Char(',') ||
        ch == QLatin1Char('-'))
      kept += ch;
  }
  if (kept.isEmpty()) return 0;
  bool negative = false;
  if (kept.startsWith(QLatin1Char('-'))) {
    negative = true;
    kept.remove(0, 1);
  }
  if (kept.contains(QLatin1Char('-'))) return 0;  // a second or misplaced minus sign
  const int comma = kept.indexOf(QLatin1Char(','));
  QString whole = comma < 0 ? kept : kept.left(comma);
  QString fraction = comma < 0 ? QString() : kept.mid(comma + 1);
  // Only one comma may appear and no point may follow it, so "1,2,3" and "1,2.3" both give 0.
  if (fraction.contains(QLatin1Char(',')) || fraction.contains(QLatin1Char('.'))) return 0;
  // Points group thousands; where they stand does not matter ("1.2345" is 12345, as typed).
  whole.remove(QLatin1Char('.'));
  if (whole.isEmpty() && fraction.isEmpty()) return 0;
  // ",5" has an empty whole part and reads as "0.5"; a lone "-" leaves both parts empty and has
  // already given 0.
  QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
  if (!fraction.isEmpty()) plain += QLatin1Char('.') + fraction;
  bool ok = false;
  // Example: "Rp -1.234,5" keeps "-1.234,5", drops the sign, splits into "1.234" and "5", parses
  // "1234.5" and returns -1234.5.
  const double v = plain.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return 0;
  return negative ? -v : v;
}

namespace {

int monthFromName(const QString& name) {
  const QString n = name.toLower();
  const QLocale& id = Fmt::locale();
  static const QLocale en(QLocale::English, QLocale::UnitedStates);
  // Each month is tried against the application locale and then US English, in long, short and
  // standalone short forms, without case; 0 means no name matched.
  for (int m = 1; m <= 12; ++m) {
    for (const QLocale* loc : {&id, &en}) {
      if (n == loc->monthName(m, QLocale::LongFormat).toLower() ||
          n == loc->monthName(m, QLocale::ShortFormat).toLower() ||
          n == loc->standaloneMonthName(m, QLocale::ShortFormat).toLower())
        return m;
    }
  }
  return 0;
}

int fullYear(const QString& y) {
  const int v = y.toInt();
  // Callers pass only two or four digits; a four-digit year is used as written.
  if (y.size() > 2) return v;
  return v < 50 ? 2000 + v : 1900 + v;  // two-digit years: 00-49 this century, 50-99 the last
}

}  // namespace

DateValue tanggal(const QString& text) {
  static const QString time = QStringLiteral("(?:[ T]+(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?)?");
  static const QRegularExpression numeric(
      QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})") + time + QStringLiteral("$"));
  static const QRegularExpression named(
      QStringLiteral("^(\\d{1,2})[- ]+(\\p{L}+)[- ]+(\\d{2}|\\d{4})") + time + QStringLiteral("$"));
  const QString t = text.trimmed();
  DateValue out;
  if (t.isEmpty()) return out;
  int y = 0, m = 0, d = 0;
  QRegularExpressionMatch match = numeric.match(t);
  if (match.hasMatch()) {
    const QString a = match.captured(1), b = match.captured(2), c = match.captured(3);
    // The first group decides the order: "12-05-2024" is day-first and "2024-05-12" is year-first,
    // while "123-4-5" or "2024-05-2024" match neither branch and give an invalid value.
    if (a.size() == 4 && c.size() <= 2) {  // yyyy-mm-dd
      y = a.toInt(); m = b.toInt(); d = c.toInt();
    } else if (a.size() <= 2 && (c.size() == 2 || c.size() == 4)) {  // dd-mm-yyyy, dd-mm-yy
      d = a.toInt(); m = b.toInt(); y = fullYear(c);
    } else {
      return out;
    }
  } else {
    match = named.match(t);
    if (!match.hasMatch()) return out;
    d = match.captured(1).toInt();
    m = monthFromName(match.captured(2));
    y = fullYear(match.captured(3));
    if (m == 0) return out;
  }
  // QDate rejects impossible days, so "31-02-2024" gives an invalid value here.
  const QDate date(y, m, d);
  if (!date.isValid()) return out;
  QTime tod(0, 0, 0);
  // Group 4 is the hour in both patterns, because each has exactly three groups before the same
  // time part.
  if (!match.captured(4).isEmpty()) {
    tod = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    if (!tod.isValid()) return out;
  }
  out.date = date;
  out.time = tod;
  // A written "00:00" counts as no time, so tanggalText prints it as a bare date.
  out.hasTime = tod != QTime(0, 0, 0);
  return out;
}

QString tanggalText(const DateValue& v) {
  if (!v.isValid()) return {};
  QString s = Fmt::tanggal(v.date);
  if (v.hasTime) s += QLatin1Char(' ') + Fmt::jam(v.time);
  return s;
}

}  // namespace CellValues
