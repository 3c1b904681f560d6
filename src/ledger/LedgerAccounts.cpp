#include "ledger/LedgerAccounts.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

#include <QSqlQuery>

namespace Ledger {

Result<Money> balanceAt(DbConnection& conn, const QString& rekening, const QDate& tanggal) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT GetTabSaldoAktif(?, ?) AS Saldo"), conn, {rekening, tanggal}) || rs.AtEnd())
    return Result<Money>::failure(rs.lastError());
  return rs.money(QStringLiteral("Saldo"));
}

std::optional<Balances> lockBalances(DbConnection& conn, const QString& rekening, const QDate& tanggal,
                                     QString* error) {
  // The stored balance under the row lock, and the legs after the day: a range of the account's
  // (account, status, date) index that is empty for a posting dated today, so the read costs the
  // same on an account with ten legs and on one with fifty thousand.
  QSqlQuery* q = conn.runKept(
      QStringLiteral("SELECT COALESCE(m.tab_saldo_efektif, 0), "
                     "(SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0) "
                     "FROM data_tabungan_trans t WHERE t.trans_rekening = m.tab_rekening "
                     "AND t.trans_status IN (0, 1) AND t.trans_tanggal > ?) "
                     "FROM data_tabungan_master m WHERE m.tab_rekening = ? FOR UPDATE"),
      {tanggal, rekening});
  if (!q) {
    if (error) *error = conn.lastError();
    return std::nullopt;
  }
  if (!q->next()) return Balances{};
  const Money current = Money::fromVariant(q->value(0));
  return Balances{current, current - Money::fromVariant(q->value(1))};
}

Result<std::optional<Holder>> holder(DbConnection& conn, const QString& rekening) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT m.tab_nasabah, n.nasabah_nama_lengkap, n.nasabah_kelas "
                              "FROM data_tabungan_master m "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                              "WHERE m.tab_rekening = ?"),
               conn, {rekening}))
    return Result<std::optional<Holder>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<Holder>();
  return std::optional<Holder>(Holder{rs.text(QStringLiteral("tab_nasabah")), rs.text(QStringLiteral("nasabah_nama_lengkap")),
                rs.text(QStringLiteral("nasabah_kelas"))});
}

}  // namespace Ledger
