#include "customers/CustomerProfile.h"

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

bool CustomerProfile::load(const QString& customerId, std::vector<QStringList>& rows) {
  rows.clear();
  // The call and the read run one after the other on the same connection: the work table
  // belongs to that connection.
  if (!conn_.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerId})) {
    error_ = conn_.lastError();
    return false;
  }
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM temp_nasabah_profil ORDER BY temp_id"), conn_)) {
    error_ = rs.lastError();
    return false;
  }
  for (; !rs.AtEnd(); rs.MoveNext()) {
    rows.push_back(QStringList{QString(), rs.text(QStringLiteral("temp_id")), rs.text(QStringLiteral("temp_jenis")),
                               rs.text(QStringLiteral("temp_rekening")), rs.text(QStringLiteral("temp_produk")),
                               rs.text(QStringLiteral("temp_tanggal_buka")),
                               Fmt::angka(rs.money(QStringLiteral("temp_saldo"))),
                               rs.text(QStringLiteral("temp_status"))});
  }
  return true;
}
