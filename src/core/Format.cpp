/*
 * Formats numbers and dates for display and SQL; digit grouping is done by hand, and the
 * Indonesian locale is used only for long month names.
 */
#include "core/Format.h"

namespace Fmt {

const QLocale& locale() {
  static const QLocale loc(QLocale::Indonesian, QLocale::Indonesia);
  return loc;
}

QString angka(qint64 value) {
  // through unsigned arithmetic so that the smallest 64-bit value does not overflow
  const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
  QString digits = QString::number(magnitude);
  QString out;
  int n = digits.size();
  for (int i = 0; i < n; ++i) {
    out += digits.at(i);
    int rest = n - i - 1;
    // A point follows each digit after which a positive multiple of three digits remains:
    // "1234567" gets one after "1" and one after "1234", giving "1.234.567".
    if (rest > 0 && rest % 3 == 0) out += QLatin1Char('.');
  }
  return value < 0 ? QLatin1Char('-') + out : out;
}

QString angka(const Money& m) { return angka(m.roundedRupiah()); }

QString tanggal(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

QString tanggalPanjang(const QDate& d) {
  return d.isValid() ? locale().toString(d, QStringLiteral("dd MMMM yyyy")) : QString();
}

QString tanggalSql(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString jam(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Surrounding blanks are dropped before the fixed-format parse; a text that is no date gives an
// invalid QDate.
QDate parseTanggal(const QString& s) { return QDate::fromString(s.trimmed(), QStringLiteral("dd-MM-yyyy")); }

}  // namespace Fmt
