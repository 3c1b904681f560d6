/*
 * Returns fixed SQL snippets that list and report statements splice in; they expect the account
 * aliased m and use the aliases p and n for the joined product and holder.
 */
#include "core/browse/SqlFragments.h"

namespace SqlFragments {

QString addressOneLine() {
  // The two-character line end is replaced first so that it becomes one blank, not two.
  return QStringLiteral("REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' ')");
}

QString holderAddress() { return QStringLiteral("COALESCE(") + addressOneLine() + QStringLiteral(", '')"); }

QString accountJoins() {
  return QStringLiteral(
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah ");
}

QString accountStatus() {
  // Any status other than 0, 1, 2 and 4 shows as 'DELETE'.
  return QStringLiteral(
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE'))))");
}

}  // namespace SqlFragments
