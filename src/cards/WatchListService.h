#pragma once
// Watch lists: accounts gathered under a monitoring kind, shown with the holder's name and
// today's balance; and the kinds themselves. Sayyidat records: a name tied to an account with an
// active flag. Neither blocks or limits anything: they only display.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct WatchRow {
  QString kode, jenis, rekening, nama;
  Money saldo;
  bool saldoNull = false;
};

struct SayyidatRow {
  QString kode, nama, rekening, status, regDate, regAlias, updDate, updAlias;
  Money saldo;
  bool saldoNull = false;
};

namespace WatchListService {

// The kinds in their stored order: (code, name).
Result<std::vector<std::pair<QString, QString>>> kinds(DbConnection& conn);
// Adds a kind (empty code) or renames one. Refuses "Nama belum diisi!" (focus txtNama).
ServiceOutcome saveKind(DbConnection& conn, const QString& kode, const QString& nama);
// One kind or one entry as it is now (an editor takes the row it edits afresh, never the list's
// copy); nothing when it is gone.
Result<std::optional<std::pair<QString, QString>>> kind(DbConnection& conn, const QString& kode);
Result<std::optional<WatchRow>> entry(DbConnection& conn, const QString& kode);

// The entries of one kind, in the server's order, with the holder's name ("" for an account
// that does not exist) and the balance at the end of the server's today.
Result<std::vector<WatchRow>> entries(DbConnection& conn, const QString& jenis);
// The sum of the balances as shown (whole rupiah); NULL balances add nothing.
qint64 totalSaldo(const std::vector<WatchRow>& rows);

// Adds an entry (empty key) or changes one. Checks in this order: "Pilih jenis!" (focus
// cboJenis), "Norek belum diisi!" when the account number or the holder's name is empty (focus
// txtNorek). An edit of a row that is gone: not found.
ServiceOutcome save(DbConnection& conn, const QString& kode, const QString& jenis, const QString& rekening,
                    const QString& nama);
ServiceOutcome remove(DbConnection& conn, const QString& kode);

// The holder's name of an account number; "" for an unknown number.
Result<QString> holderName(DbConnection& conn, const QString& rekening);

}  // namespace WatchListService

namespace SayyidatService {

// Every record, in the server's order, with the balance at the end of the server's today.
Result<std::vector<SayyidatRow>> list(DbConnection& conn);
qint64 totalSaldo(const std::vector<SayyidatRow>& rows);
// One record as it is now; nothing when it is gone.
Result<std::optional<SayyidatRow>> find(DbConnection& conn, const QString& kode);

// Adds a record (empty key: the next three-digit key is drawn inside the insert's transaction)
// or edits one. Checks in this order: "Nama belum diisi!" (txtNama), "Rekening harus diisi!"
// (txtRekening), "Status belum dipilih!" (cboStatus; only "0" and "1" count as chosen).
// *key receives the record's key.
ServiceOutcome save(DbConnection& conn, const QString& kode, const QString& nama, const QString& rekening,
                    const QString& status, const QString& alias, QString* key = nullptr);

}  // namespace SayyidatService
