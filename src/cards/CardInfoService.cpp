/*
 * Reads a card's account, holder and photograph, and its transaction lists, from the server, then
 * sums those lists for display. lookup() makes two reads in sequence: the joined account row, then
 * the photograph keyed by the customer code from the first read. mutasi() and history() share one
 * row reader and differ only in the SQL they hand it. runningBalance() and totalKeluar() work on
 * the rows those two return and never touch the server.
 */
#include "cards/CardInfoService.h"

#include "cards/CardCommon.h"
#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace CardInfoService {

Result<std::optional<CardAccount>> lookup(DbConnection& conn, const QString& rfid) {
  using R = Result<std::optional<CardAccount>>;
  DbRecordSource rs;
  // The holder joins in the same read; the photograph is its own small read (one row at most).
  if (!rs.Open(QStringLiteral("SELECT m.tab_rekening, m.tab_nasabah, m.tab_produk, m.tab_pemilik, m.tab_status, "
                              "m.tab_tgl_buka, m.tab_saldo_efektif, n.nasabah_alt1, n.nasabah_nama_lengkap, "
                              "n.nasabah_alamat_lengkap, n.nasabah_kelas "
                              "FROM data_tabungan_master m "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                              "WHERE m.tab_rfid = ? LIMIT 1"),
               conn, {rfid}))
    return R::failure(rs.lastError());
  // A card no account carries is a success holding an empty optional, not a failure, so callers
  // can tell "not found" apart from a server error.
  if (rs.AtEnd()) return std::optional<CardAccount>();
  CardAccount a;
  a.rekening = rs.text(QStringLiteral("tab_rekening"));
  a.nasabah = rs.text(QStringLiteral("tab_nasabah"));
  a.produk = rs.text(QStringLiteral("tab_produk"));
  a.pemilik = rs.text(QStringLiteral("tab_pemilik"));
  a.status = rs.text(QStringLiteral("tab_status"));
  const QVariant buka = rs.Value(QStringLiteral("tab_tgl_buka"));
  // A NULL opening date leaves registrasi empty instead of formatting an invalid date.
  a.registrasi = buka.isNull() ? QString() : Fmt::tanggal(buka.toDate());
  a.saldoEfektif = rs.money(QStringLiteral("tab_saldo_efektif"));
  a.alt1 = rs.text(QStringLiteral("nasabah_alt1"));
  a.nama = rs.text(QStringLiteral("nasabah_nama_lengkap"));
  a.alamat = rs.text(QStringLiteral("nasabah_alamat_lengkap"));
  a.kelas = rs.text(QStringLiteral("nasabah_kelas"));
  rs.Close();
  DbRecordSource foto;
  // A failed photograph read fails the whole lookup, even though the account row was already read.
  if (!foto.Open(QStringLiteral("SELECT foto_file FROM data_nasabah_foto WHERE foto_kode = ? LIMIT 1"), conn,
                 {a.nasabah}))
    return R::failure(foto.lastError());
  // When no photograph row exists, foto stays empty and the lookup still succeeds.
  if (!foto.AtEnd()) a.foto = foto.Value(QStringLiteral("foto_file")).toByteArray();
  return std::optional<CardAccount>(std::move(a));
}

namespace {

// The shared row reader binds the account as the only parameter of `sql` and copies each row into
// a CardTrans, in the order the server returns them.
Result<std::vector<CardTrans>> readTrans(DbConnection& conn, const QString& sql, const QString& rekening) {
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {rekening})) return Result<std::vector<CardTrans>>::failure(rs.lastError());
  std::vector<CardTrans> rows;
  // Count() only sizes the reservation; the loop stops on AtEnd().
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    CardTrans t;
    t.id = rs.text(QStringLiteral("trans_id"));
    t.tanggal = Cells::cell(rs, QStringLiteral("trans_tanggal"));
    t.kode = rs.text(QStringLiteral("trans_kode"));
    t.masuk = rs.money(QStringLiteral("trans_jumlah_masuk"));
    t.keluar = rs.money(QStringLiteral("trans_jumlah_keluar"));
    t.saldoAkhir = rs.money(QStringLiteral("trans_saldo_akhir"));
    t.uraian = rs.text(QStringLiteral("trans_uraian"));
    t.alias = rs.text(QStringLiteral("trans_reg_alias"));
    // Only history()'s query selects trans_reg_time, so for mutasi() the column is absent and
    // regTime stays empty.
    if (rs.hasColumn(QStringLiteral("trans_reg_time"))) t.regTime = Cells::cell(rs, QStringLiteral("trans_reg_time"));
    rows.push_back(std::move(t));
  }
  return rows;
}

}  // namespace

Result<std::vector<CardTrans>> mutasi(DbConnection& conn, const QString& rekening) {
  return readTrans(
      conn,
      QStringLiteral("SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
                     "trans_saldo_akhir, trans_uraian, trans_reg_alias "
                     "FROM data_tabungan_trans "
                     "WHERE trans_rekening = ? AND trans_status = 1 "
                     "ORDER BY trans_tanggal ASC"),
      rekening);
}

Result<std::vector<CardTrans>> history(DbConnection& conn, const QString& rekening) {
  return readTrans(
      conn,
      QStringLiteral("SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
                     "trans_saldo_akhir, trans_uraian, trans_reg_alias, trans_reg_time "
                     "FROM data_tabungan_trans "
                     "WHERE trans_rfid <> '' AND trans_rekening = ? AND trans_status = 1 "
                     "AND (trans_tanggal BETWEEN GetAppInfo('TanggalMigrasi') AND CURDATE()) "
                     "ORDER BY trans_tanggal ASC"),
      rekening);
}

std::vector<qint64> runningBalance(const std::vector<CardTrans>& rows) {
  std::vector<qint64> out;
  out.reserve(rows.size());
  // The sum starts from 0, not from the account's balance. Example: rows of in 10000/out 0 and
  // then in 0/out 2500 give 10000 and then 7500.
  qint64 saldo = 0;
  for (const CardTrans& t : rows) {
    // Each amount is rounded to whole rupiah before it is added, so the total follows the rounded
    // figures rather than the exact sum.
    saldo += t.masuk.roundedRupiah() - t.keluar.roundedRupiah();
    out.push_back(saldo);
  }
  return out;
}

qint64 totalKeluar(const std::vector<CardTrans>& rows) {
  qint64 sum = 0;
  for (const CardTrans& t : rows) sum += t.keluar.roundedRupiah();
  return sum;
}

}  // namespace CardInfoService
