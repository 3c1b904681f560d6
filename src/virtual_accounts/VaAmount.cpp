#include "virtual_accounts/VaAmount.h"

#include "core/Format.h"

namespace VaAmount {

QString text(const Money& m) {
  const qint64 cents = m.cents();
  if (cents % 100 == 0) return Fmt::angka(cents / 100);
  // the sign apart, so that -0,50 keeps it; an amount column's cents fit a qint64 either way
  const qint64 magnitude = cents < 0 ? -cents : cents;
  const QString shown = Fmt::angka(magnitude / 100) + QLatin1Char(',') +
                        QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
  return cents < 0 ? QLatin1Char('-') + shown : shown;
}

bool payable(const Money& m) { return m.cents() > 0 && m.cents() % 100 == 0; }

}  // namespace VaAmount
