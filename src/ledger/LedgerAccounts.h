#pragma once
// The small reads of one savings account that posting desks show beside their boxes: the balance
// at the end of a day and the holder. Screens ask these instead of sending balance queries of
// their own.

#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"

class DbConnection;

namespace Ledger {

// The account's balance at the end of `tanggal` (that day's legs included), as the server's
// GetTabSaldoAktif gives it: 0 for an empty or unknown account. Nothing when the statement
// failed (the server's text in *error).
std::optional<Money> balanceAt(DbConnection& conn, const QString& rekening, const QDate& tanggal,
                               QString* error = nullptr);

struct Holder {
  QString nasabah;  // customer number
  QString nama;     // full name
  QString kelas;    // class ("" for none)
};
// The holder of an account. Nothing when the account does not exist or the statement failed
// (then *error holds the server's text; it stays empty for a missing account).
std::optional<Holder> holder(DbConnection& conn, const QString& rekening, QString* error = nullptr);

}  // namespace Ledger
