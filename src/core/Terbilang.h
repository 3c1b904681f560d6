#pragma once
// An amount of money in Indonesian words, as printed under the figures of a slip
// ("tiga juta dua ratus lima puluh ribu empat ratus tujuh belas"). Whole numbers from 1 to
// 999.999.999.999.999; the words are separated by single blanks, with none at either end.
// Zero, negative amounts and amounts below 1 give "". An amount above the range shows the error
// box "Angka melebihi jangkauan! (<amount as a general number>)" and gives "".

#include <QString>
#include <concepts>
#include <limits>
#include <type_traits>

#include "core/Money.h"

inline constexpr qint64 kTerbilangMaks = 999999999999999LL;

// The amount's whole part in words; the fraction is dropped, not rounded.
QString Terbilang(double amount);
QString Terbilang(const Money& amount);
QString TerbilangBulat(qint64 n);
template <std::integral T>
QString Terbilang(T n) {
  if constexpr (std::is_unsigned_v<T>) {
    if (static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
      return Terbilang(static_cast<double>(n));
  }
  return TerbilangBulat(static_cast<qint64>(n));
}

// A number as the general number text of the out-of-range message: up to 15 significant digits,
// no grouping, "," before decimals, exponent form from 10^15 on ("1E+15", "1,23456789012346E+15").
QString AngkaUmum(qint64 n);
QString AngkaUmum(double x);
