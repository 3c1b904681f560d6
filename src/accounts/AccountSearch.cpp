/*
 * Builds and runs the account search over savings accounts joined to their holder and product, and
 * turns each result row into the cells a list shows. statementOf makes the one SELECT for both the
 * full search and the name-prefix search. statement, open and steps bind the LIKE patterns to it:
 * open feeds search, and steps gives a staged background list. cellsOf maps the SELECT's column
 * order to the list's cell order, and rowCells reads row 0 with it.
 */
#include "accounts/AccountSearch.h"

#include <QDate>

#include "accounts/AccountService.h"
#include "core/Format.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"

// Fewer than three non-blank characters start no search while typing; for example "  ab " trims to
// two characters.
bool AccountSearch::searchesOnTyping(const QString& text) { return text.trimmed().size() >= 3; }

QString AccountSearch::statement(const QString& mode) { return statementOf(mode, false); }

std::vector<BackgroundList::Step> AccountSearch::steps(const QString& text, const QString& mode) {
  // One contains-pattern fills all four placeholders of the full condition, while the prefix step
  // has one placeholder and takes likePrefix instead.
  const QString pattern = likeContains(text);
  const QVariantList four{pattern, pattern, pattern, pattern};
  const QString limit = QStringLiteral(" LIMIT %1").arg(kFirstScreen);
  return {
      // the holders whose name begins with the text, through the name index
      {statementOf(mode, true) + limit, {likePrefix(text)}},
      {statement(mode) + limit, four, true},  // the first screenful, when the index found none
      {statement(mode), four},
  };
}

QStringList AccountSearch::rowCells(const DbRecordSource& rs) { return cellsOf(rs, 0); }

QString AccountSearch::statementOf(const QString& mode, bool prefixOnly) {
  // The holder's name and address come from a join; the address on one line as the list shows it.
  const QString alamat = SqlFragments::holderAddress();
  QString sql = QStringLiteral(
                    "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, m.tab_nasabah, "
                    "m.tab_tgl_buka, %1 as Status, m.tab_va_bni, COALESCE(n.nasabah_kelas, '') as Kelas, "
                    "CONCAT(m.tab_produk, ' : ', COALESCE(p.produk_nama, '')) as Produk, "
                    "COALESCE(n.nasabah_nama_lengkap, '') as Nama, %2 as Alamat "
                    "FROM data_tabungan_master m "
                    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                    "LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk ")
                    .arg(accountStatusSql(QStringLiteral("m.tab_status")), alamat);
  // The full condition has four placeholders, in the order account, alternative number, name,
  // address, so every caller of the full statement binds four patterns.
  const QString cond = prefixOnly ? QStringLiteral("n.nasabah_nama_lengkap LIKE ?")
                                  : QStringLiteral(
                                        "m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? "
                                        "OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? OR %1 LIKE ?")
                                        .arg(alamat);
  // The parentheses keep the condition's ORs from binding past the VA-mode filters, so those
  // filters hold for every match.
  if (mode == QLatin1String("VA"))
    sql += QStringLiteral("WHERE (") + cond + QStringLiteral(") AND m.tab_status=1 AND m.tab_va_bni = '' ");
  else
    sql += QStringLiteral("WHERE ") + cond;
  return sql;
}

bool AccountSearch::open(const QString& text, const QString& mode, DbRecordSource& rs) {
  const QString pattern = likeContains(text);
  if (!rs.Open(statement(mode), conn_, {pattern, pattern, pattern, pattern})) {
    error_ = rs.lastError();
    return false;
  }
  return true;
}

QStringList AccountSearch::cellsOf(const DbRecordSource& rs, int r) {
  // These indexes follow the SELECT's column order in statementOf, and reordering that SELECT
  // needs this enum changed with it.
  enum { cRek, cKantor, cStatusCode, cAlt, cNasabah, cTgl, cStatus, cVa, cKelas, cProduk, cNama, cAlamat };
  auto text = [&rs, r](int col) {
    const QVariant v = rs.valueAt(r, col);
    return v.isNull() ? QString() : v.toString();
  };
  const QVariant tgl = rs.valueAt(r, cTgl);
  const QString tglBuka = tgl.isNull() ? QString() : Fmt::tanggal(tgl.toDate());
  // The list's order differs from the query's: an empty first cell, the opening date formatted, a
  // fixed "0" in the twelfth cell and the VA number last, with nulls shown as empty strings.
  return QStringList{QString(),     text(cRek),          text(cKantor),  text(cAlt),    text(cNama),
                     text(cAlamat), text(cStatus),       text(cNasabah), text(cProduk), tglBuka,
                     text(cKelas),  QStringLiteral("0"), text(cVa)};
}

bool AccountSearch::search(const QString& text, const QString& mode, std::vector<QStringList>& rows) {
  // Cleared first, so a failed open leaves rows empty while error_ holds the source's error.
  rows.clear();
  DbRecordSource rs;
  if (!open(text, mode, rs)) return false;
  rows.reserve(static_cast<size_t>(rs.Count()));
  for (int r = 0; r < rs.Count(); ++r) rows.push_back(cellsOf(rs, r));
  return true;
}

QStringList AccountSearch::modes() {
  static const QStringList m{
      QStringLiteral("TabTrans"),         QStringLiteral("TarikTabungan"),    QStringLiteral("TabTransTopup"),
      QStringLiteral("TabKolektif"),      QStringLiteral("CetakBuku"),        QStringLiteral("TabLaporan"),
      QStringLiteral("TabLaporanRekap"),  QStringLiteral("TabLaporanKhusus"), QStringLiteral("TabMonitor"),
      QStringLiteral("Tagihan"),          QStringLiteral("TagihanBayar"),     QStringLiteral("TagihanTambahan1"),
      QStringLiteral("TagihanTambahan2"), QStringLiteral("TagihanTrans"),     QStringLiteral("VA"),
      QStringLiteral("DaftarUlang"),      QStringLiteral("TabTransDu"),       QStringLiteral("Beasiswa")};
  return m;
}
