/*
 * Runs the server's HitungSppMakan for one account, which fills the connection's temp_spp, then
 * reads that table back in temp_id order as FeePeriodRow values.
 */
#include "fees/FeeSchedule.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace FeeSchedule {

ServiceOutcome studentPeriods(DbConnection& conn, const QString& rekening, std::vector<FeePeriodRow>* rows) {
  // Cleared first, so an error return leaves the caller an empty list, never rows of an earlier
  // call.
  rows->clear();
  if (!conn.Execute(QStringLiteral("CALL HitungSppMakan(?)"), {rekening}))
    return ServiceOutcome::serverError(conn.lastError());
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT temp_periode, temp_angsuran_spp, temp_angsuran_makan, temp_nama, "
                              "temp_jumlah, temp_keterangan FROM temp_spp ORDER BY temp_id"),
               conn))
    return ServiceOutcome::serverError(rs.lastError());
  // Fields go in FeePeriodRow's order (period, name, boarding, meal, total, status), which differs
  // from the SELECT's column order.
  for (; !rs.AtEnd(); rs.MoveNext())
    rows->push_back({rs.text("temp_periode"), rs.text("temp_nama"), rs.money("temp_angsuran_spp"),
                     rs.money("temp_angsuran_makan"), rs.money("temp_jumlah"), rs.text("temp_keterangan")});
  return {};
}

}  // namespace FeeSchedule
