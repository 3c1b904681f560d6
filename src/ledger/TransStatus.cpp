#include "ledger/TransStatus.h"

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {

// After an update that changed nothing: the row is gone, or it stands in another status.
ServiceOutcome whyNot(DbConnection& conn, const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?"), conn, {id}))
    return ServiceOutcome::serverError(conn.lastError());
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  return ServiceOutcome::refuse(TransStatus::kTidakDapat);
}

}  // namespace

namespace TransStatus {

ServiceOutcome validate(DbConnection& conn, const QString& id) {
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 "
                                     "WHERE trans_id = ? AND trans_status = 0"),
                      {id}))
      return ServiceOutcome::serverError(conn.lastError());
    if (conn.affectedRows() == 0) return whyNot(conn, id);
    return {};
  });
  if (o.ok()) DataEvents::announce(DataKind::Transactions, id);
  return o;
}

ServiceOutcome cancel(DbConnection& conn, const QString& id) {
  QString rekening;
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT trans_rekening FROM data_tabungan_trans WHERE trans_id = ?"), conn, {id}))
      return ServiceOutcome::serverError(conn.lastError());
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    rekening = rs.text(QStringLiteral("trans_rekening"));
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                     "WHERE trans_id = ? AND trans_status = 1"),
                      {id}))
      return ServiceOutcome::serverError(conn.lastError());
    if (conn.affectedRows() == 0) return whyNot(conn, id);
    if (!conn.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rekening}))
      return ServiceOutcome::serverError(conn.lastError());
    // The bill a payment leg paid counts as unpaid again.
    if (!conn.Execute(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 "
                                     "WHERE trans_kode = ? OR trans_reff = ?"),
                      {id, id}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  if (o.ok()) {
    DataEvents::announce(DataKind::Transactions, id);
    DataEvents::announce(DataKind::Accounts, rekening);
  }
  return o;
}

}  // namespace TransStatus
