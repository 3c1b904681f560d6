/*
 * Moves values between a record editor's boxes and the record: columns are read as the boxes show
 * them, and amount, rate and date boxes are read back as values to bind, with a refusal naming the
 * box to focus.
 */
#include "core/db/RecordBoxes.h"

#include <QRegularExpression>

#include "core/Format.h"
#include "core/Money.h"
#include "core/db/DbRecordSource.h"

namespace RecordBoxes {

QString columnText(const DbRecordSource& rs, const char* column) {
  const QVariant v = rs.Value(QLatin1String(column));
  if (v.isNull()) return QString();
  const QString t = v.toString();
  // A non-NULL value whose text comes back null becomes "", so the box is emptied rather than left
  // as it was.
  return t.isNull() ? QStringLiteral("") : t;
}

QString columnAmount(const DbRecordSource& rs, const char* column) {
  return rs.isNull(QLatin1String(column)) ? QString() : Fmt::angka(rs.money(QLatin1String(column)));
}

ServiceOutcome readAmounts(std::initializer_list<AmountBox> boxes) {
  for (const AmountBox& b : boxes) {
    bool ok = false;
    const Money m = Money::fromAmountText(*b.text, &ok);
    // The first bad box stops the loop: earlier boxes' rupiah are already written, later ones are
    // left untouched.
    if (!ok) return ServiceOutcome::refuse(invalidAmountText(), QString::fromLatin1(b.focus));
    *b.rupiah = m.roundedRupiah();
  }
  return {};
}

ServiceOutcome readRate(const QString& typed, const char* focus, QString* rate) {
  static const QRegularExpression re(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
  *rate = rateText(typed);
  // The pattern is matched after the commas are converted, so "1,5" passes as "1.5" while "1." or
  // ".5" is refused; *rate is set even when refused.
  if (!re.match(*rate).hasMatch()) return ServiceOutcome::refuse(invalidAmountText(), QString::fromLatin1(focus));
  return {};
}

QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(Fmt::tanggalSql(d)) : QVariant(); }

}  // namespace RecordBoxes
