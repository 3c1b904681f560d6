/*
 * Builds the master-data browser's loan-account view and registers it with the browser. loans()
 * starts from an editor view whose add and edit buttons open frmKreMaster, then sets the columns,
 * the statement over data_tabungan_master with the shared account joins, a four-placeholder search
 * condition, the data kinds the rows draw on, and the cells that read each row by column alias.
 * registerAll() hands that one view to the browser's registry.
 */
#include "banking_legacy/KreditViews.h"

#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbRecordSource.h"

namespace KreditViews {

Browser::View loans() {
  constexpr Qt::Alignment L = Qt::AlignLeft;
  constexpr Qt::Alignment C = Qt::AlignHCenter;
  using Cells::plainOf;
  Browser::View v = Browser::editorView("KreditMaster", "DATA PINJAMAN", "TAMBAH", "KOREKSI", "frmKreMaster", false);
  v.search = Browser::SearchBox::Reloads;
  v.searchMinLength = 1;
  v.columns = Browser::withPlaceholder({{"No. Rekening", 1300, C},
                                        {"Kantor", 800, C},
                                        {"Alternatif", 1300, C},
                                        {"Nama", 3000, L},
                                        {"Alamat", 5000, L},
                                        {"Produk", 2000, L},
                                        {"Status", 1000, C}});
  v.statement = QStringLiteral(
                    "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, "
                    "COALESCE(p.produk_nama, '') as Produk, ") +
                SqlFragments::accountStatus() + QStringLiteral(" as Status") +
                QStringLiteral(", COALESCE(n.nasabah_nama_lengkap, '') as Nama, ") + SqlFragments::holderAddress() +
                QStringLiteral(" as Alamat FROM data_tabungan_master m ") + SqlFragments::accountJoins();
  // Four placeholders, one per LIKE; the address is matched through the same holderAddress()
  // fragment the Alamat column shows, so a search finds what the grid displays.
  v.searchCondition =
      QStringLiteral(
          "WHERE m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? "
          "OR ") +
      SqlFragments::holderAddress() + QStringLiteral(" LIKE ? ");
  // The three kinds of data the rows are drawn from: accounts, customers through the holder join
  // and products through the product name.
  v.dataKinds = {DataKind::Accounts, DataKind::Customers, DataKind::Products};
  // The cells are listed in the same order as the columns above, and each reads a column name or
  // alias of the statement ("Nama", "Alamat", "Produk", "Status").
  Browser::setRow(v, {plainOf("tab_rekening"), plainOf("tab_kantor"), plainOf("tab_alternatif"), plainOf("Nama"),
                      plainOf("Alamat"), plainOf("Produk"), plainOf("Status")});
  return v;
}

void registerAll() { Browser::registerView(loans()); }

}  // namespace KreditViews
