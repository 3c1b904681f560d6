#pragma once
// The small reads of one savings account that posting desks show beside their boxes: the balance
// at the end of a day and the holder. Screens ask these instead of sending balance queries of
// their own.

#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"
#include "core/Result.h"

class DbConnection;

namespace Ledger {

// The account's balance at the end of `tanggal` (that day's legs included), as the server's
// GetTabSaldoAktif gives it: 0 for an empty or unknown account.
Result<Money> balanceAt(DbConnection& conn, const QString& rekening, const QDate& tanggal);

// The two balances a debit must keep at zero or above, read under the account's row lock (taken
// here, and held to the end of the caller's transaction).
struct Balances {
  Money current;  // over every counted leg: the stored balance, which postings keep equal to them
  Money atEnd;    // at the end of the asked day: the current one less the counted legs dated after it
};
// Inside the caller's transaction. An account that does not exist has no legs to count: 0 and 0.
// Nothing when a statement failed (the server's text in *error).
std::optional<Balances> lockBalances(DbConnection& conn, const QString& rekening, const QDate& tanggal,
                                     QString* error = nullptr);

struct Holder {
  QString nasabah;  // customer number
  QString nama;     // full name
  QString kelas;    // class ("" for none)
};
// The holder of an account; nothing when the account does not exist.
Result<std::optional<Holder>> holder(DbConnection& conn, const QString& rekening);

}  // namespace Ledger
