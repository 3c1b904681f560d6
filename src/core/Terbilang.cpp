/*
 * Turns whole amounts into Indonesian words and numbers into general number text with a comma as
 * decimal mark. words() builds the words recursively, and each word entry point first checks
 * kTerbilangMaks, passing a number above it to Messages::critical in general form.
 */
#include "core/Terbilang.h"

#include <QtNumeric>
#include <cmath>

#include "core/ui/Messages.h"

namespace {
const char* const kKata[] = {"",     "satu",  "dua",     "tiga",     "empat",   "lima",
                             "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};

QString trimmed(const QString& s) { return s.trimmed(); }

// E.g. 1234: below 2000 gives " seribu " + words(234), which is "dua ratus tiga puluh empat",
// trimmed to "seribu dua ratus tiga puluh empat"; zero and negatives give empty text.
QString words(qint64 n) {
  if (n < 1) return {};
  QString w;
  // kKata covers 1 to 11, so 10 and 11 have their own words and 12 to 19 are built as "dua belas"
  // and so on.
  if (n <= 11)
    w = QString::fromLatin1(kKata[n]);
  else if (n < 20)
    w = words(n - 10) + QStringLiteral(" belas ");
  else if (n < 100)
    w = words(n / 10) + QStringLiteral(" puluh ") + words(n % 10);
  else if (n < 200)
    w = QStringLiteral(" seratus ") + words(n % 100);
  else if (n < 1000)
    w = words(n / 100) + QStringLiteral(" ratus ") + words(n % 100);
  else if (n < 2000)
    w = QStringLiteral(" seribu ") + words(n % 1000);
  else if (n < 1000000)
    w = words(n / 1000) + QStringLiteral(" ribu ") + words(n % 1000);
  else if (n < 1000000000LL)
    w = words(n / 1000000) + QStringLiteral(" juta ") + words(n % 1000000);
  else if (n < 1000000000000LL)
    w = words(n / 1000000000LL) + QStringLiteral(" miliar ") + words(n % 1000000000LL);
  else
    w = words(n / 1000000000000LL) + QStringLiteral(" triliun ") + words(n % 1000000000000LL);
  return trimmed(w);
}

void rangeMessage(const QString& number) {
  Messages::critical(QStringLiteral("Angka melebihi jangkauan! (") + number + QLatin1Char(')'));
}

// Mantissa digits (first digit before the comma) and exponent as the general number shows them.
QString exponentForm(QString digits, int exponent) {
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  QString out = digits.left(1);
  if (digits.size() > 1) out += QLatin1Char(',') + digits.mid(1);
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += QString::number(exponent < 0 ? -exponent : exponent);
  return out;
}
}  // namespace

QString AngkaUmum(qint64 n) {
  const bool negative = n < 0;
  // The magnitude as digits, without overflowing on the smallest value.
  QString digits = QString::number(static_cast<quint64>(negative ? -(n + 1) : n) + (negative ? 1u : 0u));
  QString out;
  if (digits.size() <= 15) {
    out = digits;
  } else {
    int exponent = digits.size() - 1;
    QString mant = digits.left(15);
    // Rounds to 15 significant digits; e.g. eighteen 9s carry all the way to mantissa "1" and
    // exponent 18, shown as "1E+18".
    if (digits.at(15) >= QLatin1Char('5')) {  // halves away from zero
      int i = 14;
      while (i >= 0 && mant.at(i) == QLatin1Char('9')) mant[i--] = QLatin1Char('0');
      if (i < 0) {
        mant = QLatin1Char('1') + mant.left(14);
        ++exponent;
      } else {
        mant[i] = QChar(mant.at(i).unicode() + 1);
      }
    }
    out = exponentForm(mant, exponent);
  }
  return negative ? QLatin1Char('-') + out : out;
}

QString AngkaUmum(double x) {
  if (qIsNaN(x)) return QStringLiteral("NaN");
  if (qIsInf(x)) return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Whole values below 9.2e18 fit in qint64 and take the integer form.
  if (x == std::trunc(x) && std::fabs(x) < 9.2e18) return AngkaUmum(static_cast<qint64>(x));
  const QString e = QString::number(std::fabs(x), 'e', 14);  // d.dddddddddddddde±XX
  const int ePos = e.indexOf(QLatin1Char('e'));
  const int exponent = e.mid(ePos + 1).toInt();
  const QString digits = e.left(1) + e.mid(2, ePos - 2);
  QString out;
  // E.g. 0.000123 has exponent -4 and stays plain: three leading zeros give "0,000123"; 1234.5
  // gives "1234,5".
  if (exponent >= 15 || exponent < -4) {
    out = exponentForm(digits, exponent);
  } else {
    // Plain form: the same 15 significant digits with the comma in place.
    QString d = digits;
    QString whole, frac;
    if (exponent >= 0) {
      whole = d.left(exponent + 1);
      frac = d.mid(exponent + 1);
    } else {
      whole = QStringLiteral("0");
      frac = QString(-exponent - 1, QLatin1Char('0')) + d;
    }
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    out = frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
  }
  return x < 0 ? QLatin1Char('-') + out : out;
}

QString TerbilangBulat(qint64 n) {
  if (n > kTerbilangMaks) {
    rangeMessage(AngkaUmum(n));
    return {};
  }
  return words(n);
}

QString Terbilang(double amount) {
  if (qIsNaN(amount)) return {};
  // trunc drops the fraction toward zero, so 12.9 reads as twelve and negative amounts give empty
  // text.
  const double whole = std::trunc(amount);
  if (whole > static_cast<double>(kTerbilangMaks)) {
    rangeMessage(AngkaUmum(whole));
    return {};
  }
  if (whole < 1) return {};
  return words(static_cast<qint64>(whole));
}

// Integer division drops the cents, so 150050 cents read as 1500, "seribu lima ratus".
QString Terbilang(const Money& amount) { return TerbilangBulat(amount.cents() / 100); }
