#include "customers/CustomerSearch.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"
#include "customers/CustomerService.h"

bool CustomerSearch::searchesOnTyping(const QString& text) {
  return CustomerService::trimBlanks(text).size() >= 3;
}

bool CustomerSearch::search(const QString& text, std::vector<QStringList>& rows) {
  rows.clear();
  const QString pattern = likeContains(text);
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
                              "nasabah_anggota as Anggota, nasabah_pns as Pns, nasabah_kelas, "
                              "nasabah_alamat_lengkap, nasabah_status "
                              "FROM data_nasabah_master "
                              "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? "
                              "OR nasabah_nama_lengkap LIKE ? OR nasabah_alamat_lengkap LIKE ?"),
               conn_, {pattern, pattern, pattern, pattern})) {
    error_ = rs.lastError();
    return false;
  }
  rows.reserve(static_cast<size_t>(rs.Count()));
  const int cId = 0, cKantor = 1, cAlt1 = 2, cNama = 3, cAnggota = 4, cPns = 5, cKelas = 6, cAlamat = 7,
            cStatus = 8;
  auto cell = [&rs](int row, int col) {
    const QVariant v = rs.valueAt(row, col);
    return v.isNull() ? QString() : v.toString();
  };
  for (int r = 0; r < rs.Count(); ++r) {
    rows.push_back(QStringList{QString(), cell(r, cId), cell(r, cKantor), cell(r, cAlt1), cell(r, cNama),
                               cell(r, cAlamat), cell(r, cStatus), cell(r, cAnggota), cell(r, cPns),
                               cell(r, cKelas)});
  }
  return true;
}

QStringList CustomerSearch::pickModes() {
  static const QStringList m{QStringLiteral("TabunganMaster"), QStringLiteral("ProfilNasabah"),
                             QStringLiteral("KreditMaster")};
  return m;
}
