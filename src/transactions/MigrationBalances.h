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
class PostingEntry;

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
  // entry: the window's entry (PostingEntry.h; none given: one of the call's own), made of the
  // correction's figures, its key written with it, standing under the new leg's key. The same
  // correction pressed again after its outcome was not known finds it (Done with `earlier` and the
  // new leg's key; nothing written again) instead of meeting the old leg cancelled.
  ServiceOutcome correct(const MigrasiKoreksi& k, QString* newId = nullptr, PostingEntry* entry = nullptr);

  // What makes a correction an entry (PostingEntry::enter): the leg replaced, its account, the
  // new amount (in cents, whatever the box's dots), the migration date and the user; and how the
  // clerk knows it.
  static QStringList entryFigures(const MigrasiKoreksi& k);
  static QString entryLabel(const MigrasiKoreksi& k);
  static inline const QString kEntryKind = QStringLiteral("koreksi-saldo");
  // Where the clerk sees whether a correction stood.
  static inline const QString kEntryWhere = QStringLiteral("Migrasi Saldo Tabungan");

  QString lastError() const { return lastError_; }

private:
  DbConnection& conn_;
  QString lastError_;
};
