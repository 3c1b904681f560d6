/*
 * Builds the customer browser view and hands it to the browser. customers() fills one
 * Browser::View with its captions, buttons, column headers, the SELECT statement, the search
 * condition and a row of cells; registerAll registers that view. The headers and the cells are
 * tied by position, while each cell reads its result column by name, so the order of the selected
 * columns does not have to match the order of the headers.
 */
#include "customers/CustomerViews.h"

#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"

namespace CustomerViews {

Browser::View customers() {
  constexpr Qt::Alignment L = Qt::AlignLeft;
  constexpr Qt::Alignment C = Qt::AlignHCenter;
  Browser::View v;
  v.code = QStringLiteral("NasabahMaster");
  v.title = QStringLiteral("DATA NASABAH");
  v.search = Browser::SearchBox::Reloads;
  v.searchMinLength = 1;
  v.buttons = Browser::Buttons::Set;
  v.addCaption = QStringLiteral("TAMBAH");
  v.editCaption = QStringLiteral("KOREKSI");
  v.editor = QStringLiteral("frmNasabahMaster");
  v.doubleClickEdits = true;
  // Each column is a header, a width and an alignment; the first, "0", is one unit wide, so it is
  // kept out of sight.
  v.columns = {
      {QStringLiteral("0"), 1, L},        {QStringLiteral("Nasabah-ID"), 1300, C}, {QStringLiteral("Kantor"), 800, C},
      {QStringLiteral("Alt-1"), 1600, C}, {QStringLiteral("Nama"), 3000, L},       {QStringLiteral("Alamat"), 5000, L},
      {QStringLiteral("Kota"), 2000, L},  {QStringLiteral("Status"), 1000, C},     {QStringLiteral("Kelas"), 800, C},
      {QStringLiteral("Foto"), 800, C},   {QStringLiteral("Alt-2"), 1600, C}};
  // The city's name from the code list (group 09) and "ADA" for a stored photograph.
  v.statement = QStringLiteral(
      "SELECT n.nasabah_id, n.nasabah_kantor, n.nasabah_alt1, n.nasabah_nama_lengkap, "
      "COALESCE(k.combo_text, '') as Kota, n.nasabah_kelas, n.nasabah_alt2, "
      "IF(n.nasabah_status=1, 'AKTIF', 'DELETE') as Status, IF(f.foto_size > 0, 'ADA', '') as Foto, "
      "n.nasabah_alamat_lengkap, n.nasabah_status FROM data_nasabah_master n "
      "LEFT JOIN kode_komponen k ON k.combo_komponen = '09' AND k.combo_kode = n.nasabah_kota "
      "LEFT JOIN data_nasabah_foto f ON f.foto_kode = n.nasabah_id ");
  // The search matches the customer number, Alt-1, the full name or the full address, so the
  // condition has four ? placeholders and each of them needs a value.
  v.searchCondition = QStringLiteral(
      "WHERE n.nasabah_id LIKE ? OR n.nasabah_alt1 LIKE ? OR n.nasabah_nama_lengkap LIKE ? "
      "OR n.nasabah_alamat_lengkap LIKE ? ");
  std::vector<Cells::Col> row;
  // One cell for each header after the hidden "0" column, in header order. "Kota", "Status" and
  // "Foto" are the aliases that the statement gives to its computed columns, and the other names
  // are plain columns of data_nasabah_master.
  for (const char* c : {"nasabah_id", "nasabah_kantor", "nasabah_alt1", "nasabah_nama_lengkap", "nasabah_alamat_lengkap",
                        "Kota", "Status", "nasabah_kelas", "Foto", "nasabah_alt2"})
    row.push_back(Cells::textOf(c));
  Browser::setRow(v, std::move(row));
  // This is the same kind that frmNasabahMaster::Simpan announces after a customer is saved.
  v.dataKinds = {DataKind::Customers};
  return v;
}

void registerAll() { Browser::registerView(customers()); }

}  // namespace CustomerViews
