/*
 * Builds the SQL for the customer picker: one blocking search that returns every matching row, and
 * three staged statements that BackgroundList runs off the window's thread. Both share kColumns
 * and kWhere, and cells() turns a result row into the picker's ten cells, so the staged rows line
 * up with search()'s. The text becomes a LIKE pattern through likeContains, or likePrefix for the
 * name step, bound once for each searched column.
 */
#include "customers/CustomerSearch.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"
#include "customers/CustomerService.h"

bool CustomerSearch::searchesOnTyping(const QString& text) { return CustomerService::trimBlanks(text).size() >= 3; }

namespace {
const char* const kColumns =
    "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
    "nasabah_anggota as Anggota, nasabah_pns as Pns, nasabah_kelas, "
    "nasabah_alamat_lengkap, nasabah_status "
    "FROM data_nasabah_master ";
const char* const kWhere =
    "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? "
    "OR nasabah_nama_lengkap LIKE ? OR nasabah_alamat_lengkap LIKE ?";
}  // namespace

QStringList CustomerSearch::cells(const DbRecordSource& rs, int r) {
  // These indices follow the SELECT order of kColumns; the list below reorders them, putting
  // address and status before membership, civil-servant and class, as the picker's columns run.
  const int cId = 0, cKantor = 1, cAlt1 = 2, cNama = 3, cAnggota = 4, cPns = 5, cKelas = 6, cAlamat = 7, cStatus = 8;
  auto cell = [&rs, r](int col) {
    const QVariant v = rs.valueAt(r, col);
    // A NULL column becomes an empty cell.
    return v.isNull() ? QString() : v.toString();
  };
  return QStringList{QString(),     cell(cId),     cell(cKantor),  cell(cAlt1), cell(cNama),
                     cell(cAlamat), cell(cStatus), cell(cAnggota), cell(cPns),  cell(cKelas)};
}

bool CustomerSearch::search(const QString& text, std::vector<QStringList>& rows) {
  rows.clear();
  const QString pattern = likeContains(text);
  DbRecordSource rs;
  // The same pattern is bound four times, once for each LIKE in kWhere.
  if (!rs.Open(QLatin1String(kColumns) + QLatin1String(kWhere), conn_, {pattern, pattern, pattern, pattern})) {
    error_ = rs.lastError();
    return false;
  }
  rows.reserve(static_cast<size_t>(rs.Count()));
  // Rows are read by index with valueAt, the same call the staged steps' rows go through in
  // cells().
  for (int r = 0; r < rs.Count(); ++r) rows.push_back(cells(rs, r));
  return true;
}

QStringList CustomerSearch::pickModes() {
  static const QStringList m{QStringLiteral("TabunganMaster"), QStringLiteral("ProfilNasabah"),
                             QStringLiteral("KreditMaster")};
  return m;
}

std::vector<BackgroundList::Step> CustomerSearch::steps(const QString& text) {
  const QString pattern = likeContains(text);
  const QString full = QLatin1String(kColumns) + QLatin1String(kWhere);
  // kFirstScreen (100) caps the first two steps; only the last step returns every match.
  return {
      // the names that begin with the text, through the name index
      {QLatin1String(kColumns) + QStringLiteral("WHERE nasabah_nama_lengkap LIKE ? LIMIT %1").arg(kFirstScreen),
       {likePrefix(text)}},
      // the first screenful, when the index found none
      {full + QStringLiteral(" LIMIT %1").arg(kFirstScreen), {pattern, pattern, pattern, pattern}, true},
      {full, {pattern, pattern, pattern, pattern}},
  };
}
