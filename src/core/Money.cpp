/*
 * Parses money text of three kinds into cents and writes it back: server decimals, typed
 * whole-rupiah amounts and signed shown amounts, plus query values.
 */
#include "core/Money.h"

#include <QRegularExpression>

Money Money::fromDecimalText(const QString& text, bool* ok) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
  auto m = re.match(text);
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
    if (ok) *ok = false;
    return {};
  }
  // E.g. "12.345": whole 12 gives 1200, the first two decimals "34" make 1234, and the third
  // decimal 5 rounds to 1235; later decimals are never read.
  qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
  QString frac = m.captured(3);
  qint64 cents = whole * 100;
  if (!frac.isEmpty()) {
    QString two = (frac + QStringLiteral("00")).left(2);
    cents += two.toLongLong();
    // a third decimal rounds half away from zero
    if (frac.size() > 2 && frac.at(2).digitValue() >= 5) cents += 1;
  }
  // The sign is applied after rounding, so "-1.005" gives -101 cents, away from zero.
  if (m.captured(1) == QLatin1String("-")) cents = -cents;
  if (ok) *ok = true;
  return fromCents(cents);
}

Money Money::fromAmountText(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QString t = text.trimmed();
  // a digit first, then digits and single points
  if (t.isEmpty() || !t.at(0).isDigit()) return {};
  QString digits;
  QChar prev;
  for (const QChar c : t) {
    if (c == QLatin1Char('.')) {
      if (prev == QLatin1Char('.')) return {};
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      // Points are skipped, so "1.500.000" keeps "1500000"; "000" keeps nothing and reads as zero.
      if (!(digits.isEmpty() && c == QLatin1Char('0'))) digits += c;  // leading zeros carry nothing
    } else {
      return {};
    }
    prev = c;
  }
  if (digits.size() > 16) return {};
  const qint64 rupiah = digits.isEmpty() ? 0 : digits.toLongLong();
  if (rupiah > kMaxRupiah) return {};
  if (ok) *ok = true;
  return fromRupiah(rupiah);
}

Money Money::fromShownAmountText(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('-'))) {
    const Money m = fromAmountText(t.mid(1), ok);
    // When the read fails, this returns -Money(), which is zero, with ok already false.
    return -m;
  }
  return fromAmountText(t, ok);
}

Money Money::fromVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      // Integer types are whole rupiah; any other type, doubles included, is read from its text,
      // and text that fails gives zero.
      return fromRupiah(v.toLongLong());
    default:
      break;
  }
  bool ok = false;
  Money m = fromDecimalText(v.toString(), &ok);
  return ok ? m : Money();
}

qint64 Money::roundedRupiah() const {
  qint64 a = cents_ < 0 ? -cents_ : cents_;
  // E.g. -150 cents: (150 + 50) / 100 = 2, giving -2; 149 cents gives 1.
  qint64 r = (a + 50) / 100;
  return cents_ < 0 ? -r : r;
}

QString Money::toDecimalText() const {
  qint64 a = cents_ < 0 ? -cents_ : cents_;
  return QStringLiteral("%1%2.%3")
      .arg(cents_ < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}
