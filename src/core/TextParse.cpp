/*
 * Turns typed or shown texts into values and back. Numbers under Indonesian rules go through
 * parseIndoNumber into an IndoNumber of digit strings: FormatAngkaText rounds and regroups those
 * digits, NilaiAngka builds a double from them, and NilaiAngkaUang builds exact cents without
 * passing through floating point. Dates are matched against three fixed patterns in turn, and the
 * time part is read separately by parseTime. AmbilBagian cuts code-and-name texts. Apart from the
 * compiled patterns held in function statics, the functions keep no state.
 */
#include "core/TextParse.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtNumeric>

#include "core/Format.h"

namespace {
// Strips only the blank character at both ends, unlike QString::trimmed, which would also remove
// tabs and line breaks.
QString trimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
  while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

// A number written the Indonesian way: an optional sign, whole digits in which "." may stand
// anywhere (the grouping is not checked, so "1.2345" typed into a grouped box still reads as
// 12345), then optionally "," and at least one decimal. At least one digit.
struct IndoNumber {
  bool negative = false;
  QString whole;     // digits only, leading zeros removed ("" for zero)
  QString decimals;  // digits after the comma
};

// `typing`: the text of a box being typed, which may carry blanks and a "+" at its edges, and in
// which a comma with no digit after it is not a number yet.
bool parseIndoNumber(const QString& text, IndoNumber& out, bool typing) {
  // In typing mode blanks are dropped from both edges first, so n may shrink; everything after
  // works on the range [i, n).
  int i = 0, n = text.size();
  if (typing) {
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    while (n > i && text.at(n - 1) == QLatin1Char(' ')) --n;
  }
  out = IndoNumber();
  // A "+" is accepted only while typing and leaves the number positive.
  if (i < n && (text.at(i) == QLatin1Char('-') || (typing && text.at(i) == QLatin1Char('+')))) {
    out.negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  QString whole;
  // Points are skipped wherever they stand, and the first character that is neither a digit nor a
  // point ends the whole part: "1.234,5" stops at the comma with whole "1234".
  for (; i < n; ++i) {
    const QChar c = text.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      whole += c;
    else if (c != QLatin1Char('.'))
      break;
  }
  if (i < n && text.at(i) == QLatin1Char(',')) {
    for (++i; i < n; ++i) {
      const QChar c = text.at(i);
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
      out.decimals += c;
    }
    // "12," is a decimal still being typed, not twelve: "12,7" must come out as 13, not 127.
    if (typing && out.decimals.isEmpty()) return false;
  }
  // Any leftover character, such as a second minus sign or a second comma, makes the text no
  // number.
  if (i != n) return false;
  // A digit is needed on one side of the comma: ",5" passes with an empty whole part, while "-" or
  // "," alone fail.
  if (whole.isEmpty() && out.decimals.isEmpty()) return false;
  // Stripping leading zeros turns "000" into an empty whole part, which callers read as zero.
  int z = 0;
  while (z < whole.size() && whole.at(z) == QLatin1Char('0')) ++z;
  out.whole = whole.mid(z);
  return true;
}

// Adds one to a string of digits ("" counts as zero).
QString incrementDigits(QString digits) {
  // Carries from the right, with each trailing 9 turning into 0, so "199" becomes "200"; an
  // all-nines or empty string grows a leading 1 ("99" to "100", "" to "1").
  int i = digits.size() - 1;
  while (i >= 0 && digits.at(i) == QLatin1Char('9')) digits[i--] = QLatin1Char('0');
  if (i < 0) return QLatin1Char('1') + digits;
  digits[i] = QChar(digits.at(i).unicode() + 1);
  return digits;
}

QString groupDigits(const QString& digits) {
  QString out;
  const int n = digits.size();
  out.reserve(n + n / 3);
  // A point goes after a digit when the number of digits still to come is a positive multiple of
  // three: "1234567" gives "1.234.567".
  for (int i = 0; i < n; ++i) {
    out += digits.at(i);
    const int rest = n - i - 1;
    if (rest > 0 && rest % 3 == 0) out += QLatin1Char('.');
  }
  return out;
}
}  // namespace

QString AmbilBagian(const QString& text, const QString& delimiter, int part) {
  if (text.isEmpty() || part == 0) return {};
  // Only the first character of the delimiter is used; with an empty delimiter the text counts as
  // holding none.
  const int n = delimiter.isEmpty() ? 0 : text.count(delimiter.at(0));
  const QString fallback = n == 0 ? text : QString();
  const QStringList parts = n == 0 ? QStringList{text} : text.split(delimiter.at(0));
  // There are n + 1 parts, so -1 maps to n + 1, the last one: "a:b:c" with -1 gives part 3, "c".
  if (part < 0) part = n + part + 2;
  if (part <= 0 || part > parts.size()) return fallback;
  return trimBlanks(parts.at(part - 1));
}

QString FormatAngkaText(const QString& text) {
  IndoNumber num;
  if (!parseIndoNumber(text, num, true)) return text;
  QString digits = num.whole;
  // Rounds half up on the first decimal only and ignores later decimals: "12,5" gives 13, and
  // "999,7" gives "1.000".
  if (!num.decimals.isEmpty() && num.decimals.at(0) >= QLatin1Char('5')) digits = incrementDigits(digits);
  // An empty result is zero and is shown without its sign, so "-0,4" becomes "0".
  if (digits.isEmpty()) return QStringLiteral("0");
  const QString grouped = groupDigits(digits);
  return num.negative ? QLatin1Char('-') + grouped : grouped;
}

QString FilterKarakter(const QString& text, const QString& allowed) {
  QString out;
  for (const QChar c : text) {
    if (allowed.contains(c)) out += c;
  }
  return out;
}

namespace {
const QString kAngkaChars = QStringLiteral("0123456789.,-");
}

double NilaiAngka(const QString& text) {
  // Only digits, points, commas and minus signs survive, so currency marks and blanks, as in "Rp
  // 1.234.567", fall away before parsing.
  const QString kept = FilterKarakter(text, kAngkaChars);
  if (kept.isEmpty()) return 0;
  IndoNumber num;
  if (!parseIndoNumber(kept, num, false)) return 0;
  const QString plain = QStringLiteral("%1%2.%3").arg(num.negative ? QStringLiteral("-") : QString(),
                                                      num.whole.isEmpty() ? QStringLiteral("0") : num.whole,
                                                      num.decimals.isEmpty() ? QStringLiteral("0") : num.decimals);
  bool ok = false;
  const double v = plain.toDouble(&ok);
  return ok && qIsFinite(v) ? v : 0;
}

Money NilaiAngkaUang(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QString kept = FilterKarakter(text, kAngkaChars);
  IndoNumber num;
  if (kept.isEmpty() || !parseIndoNumber(kept, num, false)) return {};
  // Up to 18 whole digits still fit in a qint64; the multiplication below catches a value that no
  // longer fits once turned into cents.
  if (num.whole.size() > 18) return {};
  qint64 cents = num.whole.isEmpty() ? 0 : num.whole.toLongLong();
  // Pads the decimals so that a single decimal counts as tens of cents: ",5" gives "50".
  const QString two = (num.decimals + QStringLiteral("00")).left(2);
  if (qMulOverflow(cents, qint64(100), &cents) || qAddOverflow(cents, two.toLongLong(), &cents)) return {};
  // The third decimal rounds the magnitude before the sign is applied: "-1,235" gives 123 cents,
  // then 124, negated to -124.
  if (num.decimals.size() > 2 && num.decimals.at(2) >= QLatin1Char('5') && qAddOverflow(cents, qint64(1), &cents))
    return {};
  if (ok) *ok = true;
  return Money::fromCents(num.negative ? -cents : cents);
}

namespace {
// "hh:mm[:ss[.fff]]", "." also allowed between the parts (the Indonesian time separator).
bool parseTime(const QString& s, QTime& out) {
  // A date without a time means midnight.
  if (s.isEmpty()) {
    out = QTime(0, 0);
    return true;
  }
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2})(?:\\.\\d{1,6})?)?$"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return false;
  // Any fraction of seconds the pattern allows is dropped. Hours or minutes out of range leave the
  // QTime invalid, and the caller then refuses the date.
  out = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  return out.isValid();
}

int monthFromName(const QString& name) {
  // Long and short month names come from the formatting locale and are compared without case. An
  // unknown name gives 0, which later makes the QDate invalid.
  const QLocale& loc = Fmt::locale();
  for (int m = 1; m <= 12; ++m) {
    if (name.compare(loc.monthName(m, QLocale::LongFormat), Qt::CaseInsensitive) == 0 ||
        name.compare(loc.monthName(m, QLocale::ShortFormat), Qt::CaseInsensitive) == 0)
      return m;
  }
  return 0;
}
}  // namespace

QDateTime NilaiTanggalWaktu(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return {};
  static const QRegularExpression serverForm(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\s*(\\S+))?$"));
  // The backreference forces both separators to be the same character, so a text of the shape
  // dd-mm/yyyy is refused.
  static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([-/])(\\d{1,2})\\2(\\d{4})(?:\\s+(\\S+))?$"));
  static const QRegularExpression monthName(
      QStringLiteral("^(\\d{1,2})[ -]+(\\p{L}+)\\.?[ -]+(\\d{4})(?:\\s+(\\S+))?$"));
  int y = 0, mo = 0, d = 0;
  QString timeText;
  // The patterns are tried in this order. Only the server form, year first, also accepts "T"
  // before the time.
  if (auto m = serverForm.match(s); m.hasMatch()) {
    y = m.captured(1).toInt();
    mo = m.captured(2).toInt();
    d = m.captured(3).toInt();
    timeText = m.captured(4);
  } else if (auto m2 = dayFirst.match(s); m2.hasMatch()) {
    d = m2.captured(1).toInt();
    mo = m2.captured(3).toInt();
    y = m2.captured(4).toInt();
    timeText = m2.captured(5);
  } else if (auto m3 = monthName.match(s); m3.hasMatch()) {
    d = m3.captured(1).toInt();
    mo = monthFromName(m3.captured(2));
    y = m3.captured(3).toInt();
    timeText = m3.captured(4);
  } else {
    return {};
  }
  const QDate date(y, mo, d);
  QTime time;
  if (!date.isValid() || !parseTime(timeText, time)) return {};
  // No time zone: the value is the date and time as written.
  return QDateTime(date, time, Qt::UTC);
}

QString NilaiTanggal(const QString& text) {
  if (text.isEmpty()) return {};
  const QDateTime dt = NilaiTanggalWaktu(text);
  if (!dt.isValid()) return {};
  QString out = dt.date().toString(QStringLiteral("dd-MM-yyyy"));
  // Midnight counts as no time, so a written time of 00:00:00 is dropped from the result.
  if (dt.time() != QTime(0, 0)) out += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
  return out;
}
