/*
 * Reads the fee reports from the server: the periods to offer, the recap of one fee kind and
 * period with its totals, the schedule rebuild, an account holder's name, and the twelve-period
 * report. Each reader clears its output first, then runs its statements through DbRecordSource or
 * conn.Execute. A failed open or call becomes a server error carrying the driver's text. The recap
 * and the twelve-period report run under a LongWork bound of kReportBoundSeconds. The totals are
 * summed from amounts rounded to whole rupiah, so they match the figures as listed.
 */
#include "fees/FeeReports.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace FeeReports {

namespace {
ServiceOutcome failed(const QString& text) { return ServiceOutcome::serverError(text); }
// Keeps only whole rupiah, so a row of 1,500.40 adds 1,500 to a total, the same as the figure the
// list shows.
Money shown(const Money& m) { return Money::fromRupiah(m.roundedRupiah()); }
}  // namespace

ServiceOutcome periods(DbConnection& conn, std::vector<FeePeriod>* out) {
  out->clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT temp_periode, temp_nama FROM temp_spp ORDER BY temp_id"), conn)) return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext())
    out->push_back({rs.text(QStringLiteral("temp_periode")), rs.text(QStringLiteral("temp_nama"))});
  // The same record source is reopened on v_spp_periode only when temp_spp gave no row at all.
  if (!out->empty()) return {};
  if (!rs.Open(QStringLiteral("SELECT periode_kode, periode_nama FROM v_spp_periode ORDER BY periode_no"), conn))
    return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext())
    out->push_back({rs.text(QStringLiteral("periode_kode")), rs.text(QStringLiteral("periode_nama"))});
  return {};
}

ServiceOutcome recap(DbConnection& conn, const QString& jenis, const QString& periode, std::vector<RecapRow>* rows) {
  rows->clear();
  const bool spp = jenis == QLatin1String("1");
  // Any kind other than "1" or "2" returns success with no rows and runs no statement.
  if (!spp && jenis != QLatin1String("2")) return {};
  const QString sql = QStringLiteral("SELECT detail_nasabah_nama, detail_nasabah_kelas, detail_tabungan, ") +
                      (spp ? QStringLiteral("detail_biaya_spp as Tagihan, detail_angsuran_spp as Bayar, ")
                           : QStringLiteral("detail_biaya_makan as Tagihan, detail_angsuran_makan as Bayar, ")) +
                      QStringLiteral("GetTabSaldoAktif(detail_tabungan, CURDATE()) as Saldo, ") +
                      (spp ? QStringLiteral("GetSppTunggakan(detail_tabungan, ?) as Tunggakan, ")
                           : QStringLiteral("GetSppMakanTunggakan(detail_tabungan, ?) as Tunggakan, ")) +
                      (spp ? QStringLiteral("IF(detail_status_spp=1, 'LUNAS', 'BELUM') as Status ")
                           : QStringLiteral("IF(detail_status_makan=1, 'LUNAS', 'BELUM') as Status ")) +
                      QStringLiteral(
                          "FROM `data_spp_detail` WHERE detail_periode = ? "
                          "ORDER BY detail_nasabah_kelas, detail_nasabah_nama ASC ");
  LongWork work(conn, kReportBoundSeconds);
  DbRecordSource rs;
  // The period is bound twice because the statement has two placeholders: first the arrears
  // function's argument, then detail_periode, in the order they appear.
  if (!rs.Open(sql, conn, {periode, periode})) return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    RecapRow r;
    r.nama = rs.text(QStringLiteral("detail_nasabah_nama"));
    r.kelas = rs.text(QStringLiteral("detail_nasabah_kelas"));
    r.rekening = rs.text(QStringLiteral("detail_tabungan"));
    r.tagihan = rs.money(QStringLiteral("Tagihan"));
    r.bayar = rs.money(QStringLiteral("Bayar"));
    r.saldo = rs.money(QStringLiteral("Saldo"));
    r.tunggakan = rs.text(QStringLiteral("Tunggakan"));
    r.status = rs.text(QStringLiteral("Status"));
    rows->push_back(r);
  }
  return {};
}

RecapTotals totals(const std::vector<RecapRow>& rows) {
  RecapTotals t;
  t.jumlahData = int(rows.size());
  for (const RecapRow& r : rows) {
    t.tagihan += shown(r.tagihan);
    t.bayar += shown(r.bayar);
    // Counts the rows whose status flag is not 1, since the statement turns those into 'BELUM'.
    if (r.status == QLatin1String("BELUM")) ++t.menunggak;
  }
  // Derived from the rounded sums rather than from the rows' Tunggakan text, e.g. billed 300,000
  // and paid 120,000 give 180,000.
  t.tunggakan = t.tagihan - t.bayar;
  return t;
}

ServiceOutcome repost(DbConnection& conn) {
  if (!conn.Execute(QStringLiteral("CALL CreateJadwalSpp()"))) return failed(conn.lastError());
  return {};
}

ServiceOutcome holderName(DbConnection& conn, const QString& rekening, QString* nama) {
  // Cleared first, so a failed query leaves the name empty.
  nama->clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COALESCE(n.nasabah_nama_lengkap, '') AS Nama FROM data_tabungan_master m "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                              "WHERE m.tab_rekening = ? LIMIT 1"),
               conn, {rekening}))
    return failed(rs.lastError());
  *nama = rs.text(QStringLiteral("Nama"));
  return {};
}

ServiceOutcome lajur(DbConnection& conn, QChar jenis, std::vector<LajurRow>* rows) {
  rows->clear();
  QString call, table;
  if (jenis == QLatin1Char('1')) {
    call = QStringLiteral("CALL LaporanSppLajur()");
    table = QStringLiteral("SELECT * FROM temp_spp_lajur ORDER BY temp_id");
  } else if (jenis == QLatin1Char('2')) {
    call = QStringLiteral("CALL LaporanMakanLajur()");
    table = QStringLiteral("SELECT * FROM temp_makan_lajur ORDER BY temp_id");
  } else {
    return {};
  }
  LongWork work(conn, kReportBoundSeconds);
  // The procedure fills the temp table that is read right after it, so it must run before the
  // open.
  if (!conn.Execute(call)) return failed(conn.lastError());
  DbRecordSource rs;
  if (!rs.Open(table, conn)) return failed(rs.lastError());
  auto amount = [&](const QString& c) -> std::optional<Money> {
    // A NULL cell becomes nullopt, which keeps an empty period apart from a zero amount.
    if (rs.isNull(c)) return std::nullopt;
    return rs.money(c);
  };
  for (; !rs.AtEnd(); rs.MoveNext()) {
    LajurRow r;
    r.nama = rs.text(QStringLiteral("temp_nama"));
    r.kelas = rs.text(QStringLiteral("temp_kelas"));
    r.rekening = rs.text(QStringLiteral("temp_rekening"));
    // Columns temp_periode1 to temp_periode12 fill periode[0] to periode[11].
    for (int k = 0; k < 12; ++k) r.periode[k] = amount(QStringLiteral("temp_periode%1").arg(k + 1));
    r.jumlah = amount(QStringLiteral("temp_jumlah"));
    rows->push_back(r);
  }
  return {};
}

}  // namespace FeeReports
