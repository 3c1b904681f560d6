/*
 * Builds the master-data browser's one view of the virtual accounts and registers it. views()
 * fills a single Browser::View with its code, title, search rules, editor name, column list and
 * SQL statement, then pairs each shown column with a field of the result row through
 * Browser::setRow. The statement joins each va_master row to its savings account, that account's
 * customer and the prefix table. registerAll() hands every view that views() returns to
 * Browser::registerView.
 */
#include "virtual_accounts/VirtualAccountViews.h"

#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"

namespace VirtualAccountViews {
namespace {

// One-letter alignment names keep the fifteen-entry column table below short enough to read as a
// grid.
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;
constexpr Qt::Alignment R = Qt::AlignRight;

using Cells::amountOf;
using Cells::plainOf;

}  // namespace

std::vector<Browser::View> views() {
  Browser::View v;
  v.code = QStringLiteral("VA");
  v.title = QStringLiteral("DATA VIRTUAL ACCOUNT");
  v.search = Browser::SearchBox::Reloads;
  v.searchMinLength = 3;
  v.buttons = Browser::Buttons::Set;
  v.addCaption = QStringLiteral(" TAMBAH");
  v.editCaption = QStringLiteral(" EDIT ");
  v.editor = QStringLiteral("frmVATabungan");
  v.doubleClickEdits = true;
  // Column titles, widths and alignments in display order; "ID" has width 0, so it is carried but
  // not seen.
  v.columns = {{"0", 1, L},           {"No. Rekening", 1300, C}, {"Stambuk", 1300, C}, {"Nama", 3000, L},
               {"Kelas", 800, C},     {"VA Number", 1800, C},    {"Type", 700, C},     {"Ammount", 1200, R},
               {"Expired", 1800, C},  {"Status", 1000, C},       {"ID", 0, L},         {"RegDate", 1500, L},
               {"RegAlias", 1300, L}, {"Prefix", 800, L},        {"Lembaga", 2000, L}};
  // The institution of a prefix: the prefix table, else the institution itself when the prefix
  // is its own (the last "VaPrefix" and "Kantor" settings, read once for the list).
  v.statement = QStringLiteral(
      "SELECT v.*, COALESCE(n.nasabah_nama_lengkap, '') as Nama, v.va_prefix, "
      "COALESCE(x.prefix_nama, IF(v.va_prefix <> '' AND v.va_prefix = s.own_prefix, s.own_name, NULL), '') "
      "as Lembaga, COALESCE(n.nasabah_alt2, '') as Stambuk, GetVaStatus(v.va_status) as Status, "
      "COALESCE(n.nasabah_kelas, '') as Kelas FROM va_master v "
      "LEFT JOIN data_tabungan_master t ON t.tab_rekening = v.va_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = t.tab_nasabah "
      "LEFT JOIN ref_va_prefix x ON x.prefix_kode = v.va_prefix "
      "CROSS JOIN (SELECT (SELECT app_text FROM set_app WHERE BINARY app_case = 'VaPrefix' "
      "ORDER BY app_id DESC LIMIT 1) AS own_prefix, (SELECT app_text FROM set_app "
      "WHERE BINARY app_case = 'Kantor' ORDER BY app_id DESC LIMIT 1) AS own_name) s ");
  // The search matches the customer's full name with LIKE and one bound value; COALESCE lets an
  // account with no linked customer compare as an empty name. The statement ends in a space, so
  // this clause can follow its last join.
  v.searchCondition = QStringLiteral("WHERE COALESCE(n.nasabah_nama_lengkap, '') LIKE ?");
  // Both kinds appear in the statement: accounts through va_master and the savings table,
  // customers through the customer master.
  v.dataKinds = {DataKind::Accounts, DataKind::Customers};
  // The fourteen cells fill the columns after the first "0" entry, in the same order: va_rekening
  // under "No. Rekening", va_id under the hidden "ID", Lembaga last. Only va_ammount goes through
  // amountOf, matching the single right-aligned "Ammount" column.
  Browser::setRow(v, {plainOf("va_rekening"), plainOf("Stambuk"), plainOf("Nama"), plainOf("Kelas"),
                      plainOf("va_number"), plainOf("va_type"), amountOf("va_ammount"), plainOf("va_expired"),
                      plainOf("Status"), plainOf("va_id"), plainOf("va_reg_date"), plainOf("va_reg_alias"),
                      plainOf("va_prefix"), plainOf("Lembaga")});
  return {v};
}

void registerAll() {
  for (const Browser::View& v : views()) Browser::registerView(v);
}

}  // namespace VirtualAccountViews
