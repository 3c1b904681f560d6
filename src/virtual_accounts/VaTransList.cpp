/*
 * Lists the legs of data_tabungan_trans with "VA" ids between two booking dates, and the journal
 * lines of one leg. load() opens the statement from sql() once. In a single pass it totals the
 * "Validasi" rows and records the indexes of the "Delete" rows. It then returns a row function
 * that shares the record source and formats each row only when asked. journal() reads and formats
 * all of its lines at once.
 */
#include "virtual_accounts/VaTransList.h"

#include <memory>

#include "core/Format.h"
#include "core/Money.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace VaTransList {

namespace {
// Amounts are rounded to whole rupiah before they are summed or formatted.
qint64 rupiah(const QVariant& v) { return Money::fromVariant(v).roundedRupiah(); }
}  // namespace

QString sql() {
  // Legs of one registration time keep the order they were written in.
  return QStringLiteral(
      "SELECT trans_id, trans_tanggal, trans_kode, trans_kuitansi, trans_uraian, trans_jumlah_masuk, "
      "trans_jumlah_keluar, GetStatusTrans(trans_status) AS Status, trans_reg_time, trans_reg_alias, "
      "trans_rekening FROM data_tabungan_trans "
      "WHERE trans_tanggal BETWEEN ? AND ? AND trans_id LIKE 'VA%' "
      "ORDER BY trans_reg_time ASC, trans_urut ASC");
}

Result<List> load(DbConnection& conn, const QDate& from, const QDate& to) {
  auto rs = std::make_shared<DbRecordSource>();
  if (!rs->Open(sql(), conn, {from, to})) return Result<List>::failure(rs->lastError());
  List l;
  const int n = rs->Count();
  for (int i = 0; i < n; ++i) {
    // Column indexes follow the select order in sql(): 5 is masuk, 6 is keluar, 7 is the status
    // text.
    const QString st = rs->valueAt(i, 7).toString();
    if (st == QLatin1String("Validasi")) {
      l.masukValidasi += rupiah(rs->valueAt(i, 5));
      l.keluarValidasi += rupiah(rs->valueAt(i, 6));
    } else if (st == QLatin1String("Delete")) {
      // These indexes are the same ones that rows.row takes.
      l.deleted.push_back(i);
    }
  }
  l.rows.count = n;
  // The lambda captures the shared pointer, which keeps the record source open after load()
  // returns, for as long as the rows are kept.
  l.rows.row = [rs](int i) {
    const QVariant t = rs->valueAt(i, 1), reg = rs->valueAt(i, 8);
    // Cells 0 and 8 are left empty, so each value lands on the cell number the header lists.
    return QStringList{QString(),
                       rs->valueAt(i, 0).toString(),
                       t.isNull() ? QString() : Fmt::tanggal(t.toDate()),
                       rs->valueAt(i, 2).toString(),
                       rs->valueAt(i, 3).toString(),
                       rs->valueAt(i, 4).toString(),
                       Fmt::angka(rupiah(rs->valueAt(i, 5))),
                       Fmt::angka(rupiah(rs->valueAt(i, 6))),
                       QString(),
                       rs->valueAt(i, 7).toString(),
                       reg.isNull() ? QString() : reg.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       rs->valueAt(i, 9).toString(),
                       rs->valueAt(i, 10).toString()};
  };
  return l;
}

Result<::Rows> journal(DbConnection& conn, const QString& transId) {
  DbRecordSource rs;
  // Only lines with jurnal_status 1 are listed. An account code missing from kode_perkiraan gets
  // an empty name, and a jurnal_tob of 0 shows as "T" while any other value shows as "O".
  if (!rs.Open(QStringLiteral("SELECT j.jurnal_perkiraan, COALESCE(p.perk_nama, '') AS Nama, j.jurnal_debet, "
                              "j.jurnal_kredit, IF(j.jurnal_tob = 0, 'T', 'O') AS ToB, j.jurnal_uraian "
                              "FROM data_akuntansi_jurnal j "
                              "LEFT JOIN kode_perkiraan p ON p.perk_kode = j.jurnal_perkiraan "
                              "WHERE j.jurnal_status = 1 AND j.jurnal_trans = ? ORDER BY j.jurnal_perkiraan ASC"),
               conn, {transId}))
    return Result<::Rows>::failure(rs.lastError());
  std::vector<QStringList> rows;
  for (; !rs.AtEnd(); rs.MoveNext())
    rows.push_back({QString(), rs.text(QStringLiteral("jurnal_perkiraan")), rs.text(QStringLiteral("Nama")),
                    Fmt::angka(rs.money(QStringLiteral("jurnal_debet"))),
                    Fmt::angka(rs.money(QStringLiteral("jurnal_kredit"))), rs.text(QStringLiteral("ToB")),
                    rs.text(QStringLiteral("jurnal_uraian"))});
  return ::Rows::of(std::move(rows));
}

}  // namespace VaTransList
