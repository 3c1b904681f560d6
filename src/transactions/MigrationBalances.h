#pragma once
// Migrated opening balances: the list of one product's validated code "00" legs dated on the
// migration date, and the correction that replaces one of them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct MigrasiKoreksi {
  QString transId;  // the leg to replace
  QString rekening;
  QString nasabah;       // the holder id shown in the list ("CIF")
  QString saldoText;     // the new amount as typed
  QDate tanggalMigrasi;  // the new leg's date
  QDate hariIni;         // the day of the correction (its key)
  QString alias;
};

class MigrationBalances {
public:
  explicit MigrationBalances(DbConnection& conn) : conn_(conn) {}

  // Rows of the list: cell 0 empty, then No. Rekening, Kantor, Alternatif, Nama, Alamat, Produk,
  // Status, Saldo, TransID, CIF.
  Result<std::vector<QStringList>> list(const QString& produk, const QDate& tanggalMigrasi);

  // Cancels the old leg (status 9) and writes its replacement (status 0) with the new amount, and
  // recomputes the account's balance: all in one transaction. *newId gets the new leg's key.
  ServiceOutcome correct(const MigrasiKoreksi& k, QString* newId = nullptr);

  QString lastError() const { return lastError_; }

private:
  DbConnection& conn_;
  QString lastError_;
};
