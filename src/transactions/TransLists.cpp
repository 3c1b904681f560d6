/*
 * Builds the lists the screens read from data_tabungan_trans: the transaction browser, one user's
 * day list, an account statement and one transaction's journal lines. browse and userDay share one
 * select and pass their open record source to listOf, which totals the validated credits and
 * debits, notes the deleted rows, and leaves the cells to a lambda that reads the source when a
 * row is drawn. statement asks openingBalance for the balance before `from`, then walks the
 * validated legs once to fill a running-balance vector that its own row lambda reads. journal
 * copies its lines into the rows straight away.
 */
#include "transactions/TransLists.h"

#include <QDateTime>
#include <vector>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace {

// A null date or time gives an empty cell, not the text of an invalid date.
QString dateText(const QVariant& v) { return v.isNull() ? QString() : Fmt::tanggal(v.toDate()); }
QString timeText(const QVariant& v) {
  return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
// Every amount cell and total goes through here, so each amount is rounded to whole rupiah before
// summing and the totals equal the sum of the shown cells.
qint64 rupiah(const QVariant& v) { return Money::fromVariant(v).roundedRupiah(); }

// listOf and its row lambda read these columns by position (5 credit, 6 debit, 7 status text, 8
// registration time), so inserting or reordering a column shifts every cell. The text ends in a
// space so a WHERE clause can be appended. The LEFT JOINs keep a leg whose account or customer row
// is missing, with an empty class and name.
const char* const kBrowseSelect =
    "SELECT t.trans_id, t.trans_tanggal, t.trans_kode, t.trans_kuitansi, t.trans_uraian, "
    "t.trans_jumlah_masuk, t.trans_jumlah_keluar, GetStatusTrans(t.trans_status) AS Status, t.trans_reg_time, "
    "t.trans_reg_alias, t.trans_rekening, COALESCE(n.nasabah_kelas, '') AS Kelas, "
    "COALESCE(n.nasabah_nama_lengkap, '') AS Nama "
    "FROM data_tabungan_trans t "
    "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah ";

// The record source is shared with the row lambda, so it stays open after this returns for as long
// as the rows are kept.
TransLists::List listOf(std::shared_ptr<DbRecordSource> rs) {
  TransLists::List r;
  r.rows.count = rs->Count();
  // columns by position, as selected above
  for (int i = 0; i < r.rows.count; ++i) {
    // The status is GetStatusTrans's text; only an exact "Validasi" counts toward the totals and
    // only "Delete" is noted, so rows with any other status are shown but neither summed nor
    // marked.
    const QString st = rs->valueAt(i, 7).toString();
    if (st == QLatin1String("Validasi")) {
      r.masukValidasi += rupiah(rs->valueAt(i, 5));
      r.keluarValidasi += rupiah(rs->valueAt(i, 6));
    } else if (st == QLatin1String("Delete")) {
      r.deleted.push_back(i);
    }
  }
  // Cells 0 and 8 stay empty, so the query's columns 0 to 12 land in cells 1 to 7 and 9 to 14.
  r.rows.row = [rs](int i) {
    return QStringList{QString(),
                       rs->valueAt(i, 0).toString(),
                       dateText(rs->valueAt(i, 1)),
                       rs->valueAt(i, 2).toString(),
                       rs->valueAt(i, 3).toString(),
                       rs->valueAt(i, 4).toString(),
                       Fmt::angka(rupiah(rs->valueAt(i, 5))),
                       Fmt::angka(rupiah(rs->valueAt(i, 6))),
                       QString(),
                       rs->valueAt(i, 7).toString(),
                       timeText(rs->valueAt(i, 8)),
                       rs->valueAt(i, 9).toString(),
                       rs->valueAt(i, 10).toString(),
                       rs->valueAt(i, 11).toString(),
                       rs->valueAt(i, 12).toString()};
  };
  return r;
}

// On a failed open the source's error is returned and no list is built.
Result<TransLists::List> open(DbConnection& conn, const QString& sql, const QVariantList& params) {
  auto rs = std::make_shared<DbRecordSource>();
  if (!rs->Open(sql, conn, params)) return Result<TransLists::List>::failure(rs->lastError());
  return listOf(rs);
}

}  // namespace

namespace TransLists {

// BETWEEN takes both ends of the range. Ordering by registration time and then trans_urut keeps
// the legs of one posting in their inserted order when they share a second.
QString browseSql() {
  return QLatin1String(kBrowseSelect) +
         QStringLiteral("WHERE t.trans_tanggal BETWEEN ? AND ? ORDER BY t.trans_reg_time ASC, t.trans_urut ASC");
}

Result<List> browse(DbConnection& conn, const QDate& from, const QDate& to) {
  return open(conn, browseSql(), {from, to});
}

Result<List> userDay(DbConnection& conn, const QDate& day, const QString& alias) {
  return open(conn,
              QLatin1String(kBrowseSelect) + QStringLiteral("WHERE t.trans_tanggal = ? AND t.trans_reg_alias = ? "
                                                            "ORDER BY t.trans_reg_time ASC, t.trans_urut ASC"),
              {day, alias});
}

QString statementSql() {
  return QStringLiteral(
      "SELECT t.trans_id, t.trans_tanggal, t.trans_kode, t.trans_jumlah_masuk, t.trans_jumlah_keluar, "
      "t.trans_uraian, t.trans_reg_alias, t.trans_reg_time, t.trans_ob_rekening, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(n.nasabah_kelas, '') AS Kelas, "
      "COALESCE(n1.nasabah_nama_lengkap, '') AS Nama1, COALESCE(n1.nasabah_kelas, '') AS Kelas1 "
      "FROM data_tabungan_trans t "
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
      "LEFT JOIN data_tabungan_master m1 ON m1.tab_rekening = t.trans_ob_rekening "
      "LEFT JOIN data_nasabah_master n1 ON n1.nasabah_id = m1.tab_nasabah "
      "WHERE t.trans_rekening = ? AND t.trans_status = 1 AND t.trans_tanggal BETWEEN ? AND ? "
      "ORDER BY t.trans_reg_time ASC, t.trans_urut ASC");
}

// When the account has no counted leg, each MIN gives NULL and the COALESCE default, so LEAST
// yields that default; when the account row is missing the read is empty and `first` stays
// invalid.
Result<Money> openingBalance(DbConnection& conn, const QString& rekening, const QDate& from) {
  DbRecordSource acc;
  // The first leg's date: one index probe per counted status.
  if (!acc.Open(QStringLiteral("SELECT tab_saldo_efektif, LEAST("
                               "COALESCE((SELECT MIN(trans_tanggal) FROM data_tabungan_trans "
                               "WHERE trans_rekening = ? AND trans_status = 0), '9999-12-31'), "
                               "COALESCE((SELECT MIN(trans_tanggal) FROM data_tabungan_trans "
                               "WHERE trans_rekening = ? AND trans_status = 1), '9999-12-31')) AS pertama "
                               "FROM data_tabungan_master WHERE tab_rekening = ?"),
                conn, {rekening, rekening, rekening}))
    return Result<Money>::failure(acc.lastError());
  const QDate first = acc.AtEnd() ? QDate() : acc.Value(QStringLiteral("pertama")).toDate();
  // The stored form is used only when `from` is closer to today than to the first leg. Example:
  // first leg 400 days before `from` and `from` 30 days ago gives 400 > 30, so only 30 days of
  // legs are summed; with 10 and 300 the server function is asked instead.
  const bool fromStored = first.isValid() && first.daysTo(from) > from.daysTo(Clock::today());
  DbRecordSource rs;
  const bool ok =
      fromStored
          ? rs.Open(QStringLiteral(
                        "SELECT tab_saldo_efektif - COALESCE((SELECT SUM(trans_jumlah_masuk - "
                        "trans_jumlah_keluar - trans_jumlah_bea) FROM data_tabungan_trans WHERE trans_rekening = ? "
                        "AND trans_status IN (0, 1) AND trans_tanggal >= ?), 0) AS Saldo "
                        "FROM data_tabungan_master WHERE tab_rekening = ?"),
                    conn, {rekening, from, rekening})
          : rs.Open(QStringLiteral("SELECT GetTabSaldoAktif(?, DATE_ADD(?, INTERVAL -1 DAY)) AS Saldo"), conn,
                    {rekening, from});
  // Either form's failure returns that read's error.
  if (!ok) return Result<Money>::failure(rs.lastError());
  return rs.money(QStringLiteral("Saldo"));
}

Result<Statement> statement(DbConnection& conn, const QString& rekening, const QDate& from, const QDate& to) {
  const Result<Money> opening = openingBalance(conn, rekening, from);
  if (!opening) return Result<Statement>::failure(opening.error());
  Statement s;
  // The opening balance is rounded to whole rupiah before the running balance starts, so every
  // row's balance is in whole rupiah.
  s.saldoAwal = opening->roundedRupiah();
  auto rs = std::make_shared<DbRecordSource>();
  if (!rs->Open(statementSql(), conn, {rekening, from, to})) return Result<Statement>::failure(rs->lastError());
  s.rows.count = rs->Count();
  // Entry i holds the balance after row i. Example: opening 100000, a 50000 credit gives 150000,
  // then a 20000 debit gives 130000, which also becomes saldoAkhir. This vector is shared with the
  // row lambda.
  auto saldo = std::make_shared<std::vector<qint64>>(size_t(s.rows.count));
  qint64 b = s.saldoAwal;
  for (int i = 0; i < s.rows.count; ++i) {
    const qint64 in = rupiah(rs->valueAt(i, 3)), out = rupiah(rs->valueAt(i, 4));
    b += in - out;
    (*saldo)[size_t(i)] = b;
    s.masuk += in;
    s.keluar += out;
  }
  // With no rows the closing balance equals the opening one, and masuk and keluar stay 0.
  s.saldoAkhir = b;
  s.rows.row = [rs, saldo](int i) {
    return QStringList{QString(),
                       rs->valueAt(i, 0).toString(),
                       dateText(rs->valueAt(i, 1)),
                       rs->valueAt(i, 2).toString(),
                       Fmt::angka(rupiah(rs->valueAt(i, 3))),
                       Fmt::angka(rupiah(rs->valueAt(i, 4))),
                       Fmt::angka((*saldo)[size_t(i)]),
                       rs->valueAt(i, 5).toString(),
                       rs->valueAt(i, 6).toString(),
                       timeText(rs->valueAt(i, 7)),
                       rs->valueAt(i, 8).toString(),
                       rs->valueAt(i, 9).toString(),
                       rs->valueAt(i, 10).toString(),
                       rs->valueAt(i, 11).toString(),
                       rs->valueAt(i, 12).toString()};
  };
  return s;
}

// Only posted lines (jurnal_status 1) are read; a jurnal_tob of 0 shows as "T" and any other value
// as "O".
Result<::Rows> journal(DbConnection& conn, const QString& transId) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT j.jurnal_perkiraan, COALESCE(p.perk_nama, '') AS Nama, j.jurnal_debet, "
                              "j.jurnal_kredit, IF(j.jurnal_tob = 0, 'T', 'O') AS ToB, j.jurnal_uraian "
                              "FROM data_akuntansi_jurnal j "
                              "LEFT JOIN kode_perkiraan p ON p.perk_kode = j.jurnal_perkiraan "
                              "WHERE j.jurnal_status = 1 AND j.jurnal_trans = ? ORDER BY j.jurnal_perkiraan ASC"),
               conn, {transId}))
    return Result<::Rows>::failure(rs.lastError());
  std::vector<QStringList> rows;
  // The source is local, so its rows are copied now rather than read later.
  for (; !rs.AtEnd(); rs.MoveNext())
    rows.push_back({QString(), rs.text(QStringLiteral("jurnal_perkiraan")), rs.text(QStringLiteral("Nama")),
                    Fmt::angka(rs.money(QStringLiteral("jurnal_debet"))),
                    Fmt::angka(rs.money(QStringLiteral("jurnal_kredit"))), rs.text(QStringLiteral("ToB")),
                    rs.text(QStringLiteral("jurnal_uraian"))});
  return ::Rows::of(std::move(rows));
}

}  // namespace TransLists
