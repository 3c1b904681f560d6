/*
 * Writes single legs into data_tabungan_trans and reads or refreshes an account's balance from
 * those legs. insert sets the key's table and column itself, draws a key on the caller's
 * connection, and then inserts the leg under that key. recompute leaves the summing to the server
 * procedure, while currentBalance adds up the counted legs directly. All three report failure only
 * through their return value.
 */
#include "transactions/BulkLegs.h"

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace BulkLegs {

// The leg is taken by value, so setting the key's table and column here never changes the caller's
// copy.
QString insert(DbConnection& conn, BulkLeg leg, bool* full) {
  if (full) *full = false;
  leg.key.table = QStringLiteral("data_tabungan_trans");
  leg.key.column = QStringLiteral("trans_id");
  const KeyDraw d = drawKey(conn, leg.key);
  // When the key sequence is full, *full is set and the full-sequence text becomes the
  // connection's error. The function returns before any INSERT runs.
  if (d.status == KeyDraw::Full) {
    if (full) *full = true;
    conn.setLastError(keyFullText());
    return {};
  }
  // Any other failed draw also returns "" but leaves *full false, so the caller can tell the two
  // cases apart.
  if (!d.ok()) return {};
  // With nasabahFromAccount, the holder placeholder becomes GetTabNasabahID(?) and the account
  // number is bound in its place. The bound values must follow the order of the SET list.
  const QString nasabah = leg.nasabahFromAccount ? QStringLiteral("GetTabNasabahID(?)") : QStringLiteral("?");
  const QString sql =
      QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = ?, trans_tanggal = ?, trans_kode = ?, "
                     "trans_kantor = ?, trans_rekening = ?, trans_nasabah = %1, trans_jumlah_masuk = ?, "
                     "trans_jumlah_keluar = ?, trans_saldo_akhir = ?, trans_ob_rekening = COALESCE(?, DEFAULT(trans_ob_rekening)), "
                     "trans_kuitansi = ?, trans_uraian = ?, trans_status = 0, trans_reg_date = NOW(), "
                     "trans_reg_time = NOW(), trans_reg_alias = ?")
          .arg(nasabah);
  // Amounts are bound as decimal text. An invalid obRekening binds NULL, so COALESCE keeps the
  // column's default.
  const QVariantList params{d.key,
                            Fmt::tanggalSql(leg.tanggal),
                            leg.kode,
                            leg.kantor,
                            leg.rekening,
                            leg.nasabahFromAccount ? leg.rekening : leg.nasabah,
                            leg.masuk.toDecimalText(),
                            leg.keluar.toDecimalText(),
                            leg.saldoAkhir.toDecimalText(),
                            leg.obRekening.isValid() ? leg.obRekening.toString() : QVariant(),
                            leg.kuitansi,
                            leg.uraian,
                            leg.alias};
  if (!conn.Execute(sql, params)) return {};
  return d.key;
}

bool recompute(DbConnection& conn, const QString& rekening) {
  return conn.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rekening});
}

bool currentBalance(DbConnection& conn, const QString& rekening, Money* balance) {
  DbRecordSource rs;
  // Counts legs with status 0 and 1 as masuk minus keluar minus bea. COALESCE makes an account
  // with no legs read 0 instead of NULL.
  if (!rs.Open(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) AS saldo "
                              "FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
               conn, {rekening}))
    return false;
  *balance = rs.money(QStringLiteral("saldo"));
  return true;
}

}  // namespace BulkLegs
