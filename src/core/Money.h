#pragma once
// An exact amount of money in hundredths of a rupiah. Never a double.

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

class Money {
public:
  constexpr Money() = default;
  static constexpr Money fromCents(qint64 c) {
    Money m;
    m.cents_ = c;
    return m;
  }
  static constexpr Money fromRupiah(qint64 r) { return fromCents(r * 100); }
  // Parses the server's text ("1234.50", "-7", "1e3" is refused). ok=false on bad text.
  static Money fromDecimalText(const QString& text, bool* ok = nullptr);
  // An amount as a clerk types it into an amount box: whole rupiah, digits with optional "."
  // grouping between them ("1.500.000"; the places of the points do not matter, so "1.2345" is
  // 12,345 as it stands for a moment while typing). ok=false for an empty text, a sign, letters,
  // a decimal comma, or more than an amount column holds. Nothing is picked out of other text and
  // nothing is rounded: "12,5" is refused, never read as 12 or 13.
  static Money fromAmountText(const QString& text, bool* ok = nullptr);
  // The same reading for a box the program fills with a balance, which may be below zero: one
  // leading "-" is allowed.
  static Money fromShownAmountText(const QString& text, bool* ok = nullptr);
  // Largest whole amount a DECIMAL(18,2) column holds.
  static constexpr qint64 kMaxRupiah = 9999999999999999LL;
  // DECIMAL read with high precision arrives as text; integers as numbers.
  static Money fromVariant(const QVariant& v);

  constexpr qint64 cents() const { return cents_; }
  // Whole rupiah, halves rounded away from zero.
  qint64 roundedRupiah() const;
  // Plain decimal text for SQL parameters: "1234.50".
  QString toDecimalText() const;

  constexpr bool isZero() const { return cents_ == 0; }
  constexpr bool isNegative() const { return cents_ < 0; }
  constexpr Money operator+(Money o) const { return fromCents(cents_ + o.cents_); }
  constexpr Money operator-(Money o) const { return fromCents(cents_ - o.cents_); }
  constexpr Money operator-() const { return fromCents(-cents_); }
  Money& operator+=(Money o) {
    cents_ += o.cents_;
    return *this;
  }
  Money& operator-=(Money o) {
    cents_ -= o.cents_;
    return *this;
  }
  constexpr auto operator<=>(const Money&) const = default;

private:
  qint64 cents_ = 0;
};
