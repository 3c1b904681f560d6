#pragma once
// An amount the bank reported, as the virtual-account lists show it and as the connector judges it.

#include <QString>

#include "core/Money.h"

namespace VaAmount {
// "#,##0" for whole rupiah ("80.000"); an amount with a fraction keeps it after a decimal comma
// ("0,01", "0,50", "1.250,50", "-0,50"), so a report refused for a fraction shows why.
QString text(const Money& m);
// Whole rupiah above zero: an amount the connector may post (the account's room aside).
bool payable(const Money& m);
}  // namespace VaAmount
