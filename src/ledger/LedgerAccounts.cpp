#include "ledger/LedgerAccounts.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace Ledger {

std::optional<Money> balanceAt(DbConnection& conn, const QString& rekening, const QDate& tanggal, QString* error) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT GetTabSaldoAktif(?, ?) AS Saldo"), conn, {rekening, tanggal}) || rs.AtEnd()) {
    if (error) *error = rs.lastError();
    return std::nullopt;
  }
  return rs.money(QStringLiteral("Saldo"));
}

std::optional<Holder> holder(DbConnection& conn, const QString& rekening, QString* error) {
  if (error) error->clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT m.tab_nasabah, n.nasabah_nama_lengkap, n.nasabah_kelas "
                              "FROM data_tabungan_master m "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                              "WHERE m.tab_rekening = ?"),
               conn, {rekening})) {
    if (error) *error = rs.lastError();
    return std::nullopt;
  }
  if (rs.AtEnd()) return std::nullopt;
  return Holder{rs.text(QStringLiteral("tab_nasabah")), rs.text(QStringLiteral("nasabah_nama_lengkap")),
                rs.text(QStringLiteral("nasabah_kelas"))};
}

}  // namespace Ledger
