/*
 * Sums each account's money in and money out for one day in a single grouped query, then turns
 * each result row into display cells. An optional owner kind narrows the accounts. Optional
 * minimums on the two sums become HAVING clauses. Each clause appends its value right after adding
 * its placeholder, so the parameters stay in placeholder order.
 */
#include "transactions/DailyTransactions.h"

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

Result<std::vector<QStringList>> DailyTransactions::list(const HarianFilter& f) {
  // Every status counts (saved, validated and cancelled legs alike); an account whose holder has
  // no name is left out. Name, address and class come with the holder's row.
  QString sql = QStringLiteral(
      "SELECT SUM(trans_jumlah_masuk) AS Masuk, SUM(trans_jumlah_keluar) AS Keluar, "
      "MAX(n.nasabah_nama_lengkap) AS Nama, trans_rekening, MAX(m.tab_saldo_efektif) AS tab_saldo_efektif, "
      "MAX(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' ')) AS Alamat, "
      "MAX(COALESCE(n.nasabah_kelas, '')) AS Kelas "
      "FROM data_tabungan_trans "
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = trans_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
      "WHERE trans_tanggal = ? AND COALESCE(n.nasabah_nama_lengkap, '') <> '' ");
  // The date fills the first placeholder. Every later clause appends its value with its text, so
  // positions stay aligned.
  QVariantList params{Fmt::tanggalSql(f.tanggal)};
  if (!f.pemilik.isEmpty()) {
    sql += QStringLiteral(" AND m.tab_pemilik = ? ");
    params << f.pemilik;
  }
  sql += QStringLiteral("GROUP BY trans_rekening ");
  // A filter is on only for a positive minimum. The minimum out also needs a minimum in that is
  // not negative. Example: minMasuk -1 with minKeluar 500 gives in false and out false, so no
  // HAVING is added.
  const bool in = f.minMasuk > Money();
  const bool out = f.minKeluar > Money() && !f.minMasuk.isNegative();
  if (in && out) {
    sql += QStringLiteral(" HAVING (SUM(trans_jumlah_masuk) >= ?) AND (SUM(trans_jumlah_keluar) >= ?) ");
    params << f.minMasuk.toDecimalText() << f.minKeluar.toDecimalText();
  } else if (in) {
    sql += QStringLiteral(" HAVING (SUM(trans_jumlah_masuk) >= ?) ");
    params << f.minMasuk.toDecimalText();
  } else if (out) {
    sql += QStringLiteral(" HAVING (SUM(trans_jumlah_keluar) >= ?) ");
    params << f.minKeluar.toDecimalText();
  }
  // The largest total out comes first. Rows with equal totals have no set order among themselves.
  sql += QStringLiteral("ORDER BY SUM(trans_jumlah_keluar) DESC ");
  DbRecordSource rs;
  if (!rs.Open(sql, conn_, params)) return Result<std::vector<QStringList>>::failure(rs.lastError());
  std::vector<QStringList> rows;
  // The day is formatted once and repeated in the second cell of every row.
  const QString day = Fmt::tanggal(f.tanggal);
  // Cell 0 stays empty. The two sums and the stored balance pass through Fmt::angka for display.
  for (; !rs.AtEnd(); rs.MoveNext())
    rows.push_back({QString(), day, rs.text(QStringLiteral("trans_rekening")), rs.text(QStringLiteral("Nama")),
                    rs.text(QStringLiteral("Alamat")), rs.text(QStringLiteral("Kelas")),
                    Fmt::angka(rs.money(QStringLiteral("Masuk"))), Fmt::angka(rs.money(QStringLiteral("Keluar"))),
                    Fmt::angka(rs.money(QStringLiteral("tab_saldo_efektif")))});
  return rows;
}
