#pragma once
// Pieces of SQL that lists and reports share, written once: a holder's address on one line and
// an account's product and holder joins. Fixed text only; values are always bound.

#include <QString>

namespace SqlFragments {

// The holder's address (n: data_nasabah_master) with its line breaks as blanks; NULL without a
// holder row.
QString addressOneLine();
// The same, '' without a holder row (as GetNasabahAlamat gives it).
QString holderAddress();
// An account's product (p) and holder (n), for the account joined as m.
QString accountJoins();
// The account's status text as the lists show it (from the account's tab_status).
QString accountStatus();

}  // namespace SqlFragments
