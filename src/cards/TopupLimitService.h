#pragma once
// Spending limits of the students' card payments: one active row per account at most. A save
// marks the account's earlier rows replaced (9) and adds a new active row (1) in one
// transaction; its key is the client's date yyyymmdd and a sequence of that day.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct TopupRow {
  QString kode, tanggal, rekening;
  Money nilai;
  QString regDate, regAlias, status, statusText;  // statusText "AKTIF" or "DELETE"
};

namespace TopupLimitService {

// The items of the amount picker, in order ("" first: nothing chosen).
QStringList items();
// The amount of an item ("100.000" -> 100000); ok=false for "" or anything that is no amount.
Money amountOf(const QString& item, bool* ok);

// Every account's rows, newest key first.
Result<std::vector<TopupRow>> list(DbConnection& conn);

// Saves the chosen item as the account's active limit. `today` is the client's date (the key's
// date). Refuses "Pilih jenis topup!" (focus cboTopup) when nothing or no valid amount is chosen.
// *key receives the drawn key.
ServiceOutcome save(DbConnection& conn, const QString& rekening, const QString& item, const QString& alias,
                    const QDate& today, QString* key = nullptr);

// Deletes the row of that key, whichever account and status. A key that is gone: not found.
ServiceOutcome remove(DbConnection& conn, const QString& kode);

}  // namespace TopupLimitService
