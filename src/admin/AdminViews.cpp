/*
 * Builds the master-data browser's administration views and registers them. Each View starts from
 * editorView (key, title, two button captions, editor form name and a flag), then gets its columns
 * through withPlaceholder, its SQL statement, the data kinds it is tied to, and the row cells that
 * Browser::setRow lines up with the columns in order. The users and mobile-users views share
 * userColumns and userCells and append their own extra columns and cells in the same order.
 * registerAll hands every built view to Browser::registerView.
 */
#include "admin/AdminViews.h"

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbRecordSource.h"

namespace AdminViews {
namespace {

using Browser::Buttons;
using Browser::SearchBox;
using Browser::View;
using Cells::customOf;
using Cells::dateDmyOf;
using Cells::plainOf;
using Cells::timeHmsOf;

// One-letter alignment aliases that keep the column tables short: L for left-aligned text, C for
// centred codes and numbers.
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;

using Browser::editorView;
using Browser::withPlaceholder;

// User status: 0 "TIDAK", 1 "AKTIF", 2 and 9 (what the user editors store for a deleted user)
// "DELETE", anything else no text.
QString userStatus(const DbRecordSource& rs) {
  // A SQL NULL status gives an empty cell rather than falling through to the switch.
  const QVariant& v = rs.valueAt(rs.column("user_status"));
  if (v.isNull()) return {};
  bool whole = false;
  // A value that does not convert to a whole number is read as a decimal and truncated, so "2.7"
  // becomes 2 and shows "DELETE".
  qint64 status = v.toLongLong(&whole);
  if (!whole) status = static_cast<qint64>(v.toString().toDouble());
  switch (status) {
    case 0:
      return QStringLiteral("TIDAK");
    case 1:
      return QStringLiteral("AKTIF");
    case 2:
    case 9:
      return QStringLiteral("DELETE");
    default:
      return {};
  }
}

// Ten captions with their widths; userCells has eleven cells, so each view that uses both must add
// at least one column of its own.
QList<ListColumn> userColumns() {
  return {{"No.", 800, C},        {"User Login", 2000, L}, {"Kantor", 800, C},     {"Nama Lengkap", 4500, L},
          {"Level", 800, C},      {"Status", 1000, L},     {"Reg. Date", 2000, L}, {"Reg. Alias", 1500, L},
          {"Upd. Date", 2000, L}, {"Upd. Alias", 1500, L}};
}

// The eleventh cell, user_exp_date, is the one each users view shows under the "Expired" column it
// adds.
std::vector<Cells::Col> userCells() {
  return {plainOf("user_id"),        plainOf("user_alias"),     plainOf("user_kantor"),   plainOf("user_nama"),
          plainOf("user_group"),     customOf(userStatus),      plainOf("user_reg_date"), plainOf("user_reg_alias"),
          plainOf("user_upd_date"),  plainOf("user_upd_alias"), plainOf("user_exp_date")};
}

}  // namespace

std::vector<View> views() {
  std::vector<View> out;
  {
    // The offices list, tied to DataKind::Settings, the kind that AppParamService::save and
    // CatalogueService's saves announce.
    View v = editorView("Kantor", "DATA KANTOR", " Tambah", " Koreksi", "frmSetupKantor", false);
    v.columns = withPlaceholder({{"Kode", 700, C},
                                 {"Nama", 2500, L},
                                 {"Alamat", 3500, L},
                                 {"Kecamatan", 1500, L},
                                 {"Kota", 1500, L},
                                 {"Telpon", 1500, L},
                                 {"Fax", 1500, L},
                                 {"Email", 1500, L},
                                 {"Tgl Buka", 1500, L}});
    v.statement = QStringLiteral("SELECT * FROM data_kantor_master ");
    v.dataKinds = {DataKind::Settings};
    Browser::setRow(v, {plainOf("kantor_kode"), plainOf("kantor_nama"), plainOf("kantor_alamat"),
                        plainOf("kantor_kecamatan"), plainOf("kantor_kota"), plainOf("kantor_telpon"),
                        plainOf("kantor_fax"), plainOf("kantor_email"), plainOf("kantor_tgl_buka")});
    out.push_back(v);
  }
  {
    // Key "04" is the browser target that AdminAccess looks for when it decides which menu keys
    // open the group editor.
    View v = editorView("04", "DATA GROUP", " Tambah", " Koreksi", "frmSetupGroup", true);
    v.columns = withPlaceholder({{"Kode", 700, C},
                                 {"Nama Group", 3000, L},
                                 {"Tipe Group", 2500, L},
                                 {"Jumlah Menu", 1500, C},
                                 {"Keterangan", 8000, L}});
    // The LEFT JOIN with COALESCE keeps a group that has no granted menu rows and shows 0 for it.
    // Only menu_set = 1 rows are counted, the same filter AdminAccess uses when it reads the
    // granted rows.
    v.statement = QStringLiteral(
        "SELECT g.group_kode, g.group_nama, g.group_akses, g.group_keterangan, COALESCE(c.jumlah, 0) as JumlahMenu "
        "FROM data_pengguna_group g LEFT JOIN (SELECT menu_group, COUNT(*) AS jumlah FROM kode_menu "
        "WHERE menu_set = 1 GROUP BY menu_group) c ON c.menu_group = g.group_kode ");
    v.dataKinds = {DataKind::Users};
    // JumlahMenu comes before group_keterangan here, not in SELECT order, so that each cell
    // matches its column caption.
    Browser::setRow(v, {plainOf("group_kode"), plainOf("group_nama"), plainOf("group_akses"), plainOf("JumlahMenu"),
                        plainOf("group_keterangan")});
    out.push_back(v);
  }
  {
    View v = editorView("07", "DATA PENGGUNA", " Tambah", " Reset", "frmSetupPengguna", true);
    QList<ListColumn> cols = userColumns();
    // The added "Expired" column brings the columns to eleven, matching the eleven cells of
    // userCells.
    cols << ListColumn{QStringLiteral("Expired"), 2000, L};
    v.columns = withPlaceholder(cols);
    v.statement = QStringLiteral("SELECT * FROM data_pengguna_alias");
    v.dataKinds = {DataKind::Users};
    Browser::setRow(v, userCells());
    out.push_back(v);
  }
  {
    View v = editorView("PenggunaMobile", "DATA PENGGUNA MOBILE", " TAMBAH", " EDIT ", "frmSetupPenggunaMobile", true);
    // The search box is set to Reloads and needs at least three characters; searchCondition below
    // has two placeholders, one for the alias and one for the name.
    v.search = SearchBox::Reloads;
    v.searchMinLength = 3;
    QList<ListColumn> cols = userColumns();
    // "Expired" gets width 0 here, then "Last Login" and "Kelas", for thirteen columns against the
    // thirteen cells built below.
    cols << ListColumn{QStringLiteral("Expired"), 0, L} << ListColumn{QStringLiteral("Last Login"), 2000, L}
         << ListColumn{QStringLiteral("Kelas"), 800, L};
    v.columns = withPlaceholder(cols);
    // The class of the student whose alternative number 1 is the login (an active customer
    // first), read through the index of that number.
    v.statement = QStringLiteral(
        "SELECT u.*, COALESCE((SELECT n.nasabah_kelas FROM `dizurizo-adm`.data_nasabah_master n "
        "WHERE n.nasabah_alt1 = u.user_alias COLLATE utf8mb4_general_ci AND u.user_alias <> '' "
        "ORDER BY (n.nasabah_status = 1) DESC, n.nasabah_id LIMIT 1), '') as Kelas "
        "FROM `wenara-pelk`.data_pengguna_alias u");
    // Tied to both user and customer data, since the class column is read from the customer table.
    v.dataKinds = {DataKind::Users, DataKind::Customers};
    v.searchCondition = QStringLiteral(" WHERE user_alias LIKE ? OR user_nama LIKE ? ");
    std::vector<Cells::Col> row = userCells();
    row.push_back(plainOf("user_last_login"));
    row.push_back(plainOf("Kelas"));
    Browser::setRow(v, std::move(row));
    out.push_back(v);
  }
  {
    // Empty captions and no editor form: a read-only list whose buttons are hidden.
    View v = editorView("LogLogin", "DATA LOG LOGIN", "", "", "", false);
    v.buttons = Buttons::Hidden;
    v.columns = withPlaceholder({{"Tanggal", 1200, C},
                                 {"Time", 2000, C},
                                 {"Jenis", 700, C},
                                 {"Alias", 2000, L},
                                 {"Level", 700, C},
                                 {"Kantor", 700, C},
                                 {"IP Address", 2000, L},
                                 {"Mac Address", 2000, L},
                                 {"Hostname", 2000, L},
                                 {"Version", 2000, L}});
    // Filtered on the server's CURDATE(), unlike the activity log below, which binds the client's
    // date.
    v.statement = QStringLiteral("SELECT * FROM log_login WHERE log_tanggal = CURDATE() ");
    Browser::setRow(v, {plainOf("log_tanggal"), plainOf("log_time"), plainOf("log_jenis"), plainOf("log_alias"),
                        plainOf("log_level"), plainOf("log_kantor"), plainOf("log_ip"), plainOf("log_mac"),
                        plainOf("log_komputer"), plainOf("log_version")});
    out.push_back(v);
  }
  {
    View v = editorView("03", "DATA LOG USER", "", "", "", false);
    v.buttons = Buttons::Design;
    v.countText = QStringLiteral("JUMLAH RECORD : ");
    v.columns = withPlaceholder({{"Tanggal", 1200, C},
                                 {"Jam", 1200, C},
                                 {"User", 1300, L},
                                 {"Kantor", 700, C},
                                 {"IP", 1500, L},
                                 {"Mac", 1700, L},
                                 {"Komputer", 1500, L},
                                 {"Versi", 1000, L},
                                 {"Aktivitas", 7000, L}});
    // The activity of the client computer's today.
    v.statement = QStringLiteral("SELECT * FROM log_aktivitas WHERE aktivitas_tanggal = ?");
    // A lambda, so the date is read each time the parameters are asked for rather than once at
    // registration; Fmt::tanggalSql formats it for the "?" in the statement.
    v.statementParams = [] { return QVariantList{Fmt::tanggalSql(Clock::today())}; };
    Browser::setRow(v, {dateDmyOf("aktivitas_tanggal"), timeHmsOf("aktivitas_jam"), plainOf("aktivitas_user"),
                        plainOf("aktivitas_kantor"), plainOf("aktivitas_ip"), plainOf("aktivitas_mac"),
                        plainOf("aktivitas_komputer"), plainOf("aktivitas_versi"), plainOf("aktivitas_log")});
    out.push_back(v);
  }
  {
    // A read-only list of mobile logins. Its key and columns differ from "PenggunaMobile" even
    // though the title is the same.
    View v = editorView("LogLoginMobile", "DATA PENGGUNA MOBILE", "", "", "", false);
    v.buttons = Buttons::Hidden;
    v.columns = withPlaceholder({{"Tanggal", 1200, C},
                                 {"Time", 2000, C},
                                 {"Alias", 2000, L},
                                 {"Nama", 2500, L},
                                 {"Kelas", 800, C},
                                 {"No. rekening", 1500, C},
                                 {"Alamat", 4000, L}});
    // The login's savings account: of the students whose alternative number 1 is the login, an
    // active account first, then the lowest product code and account number.
    v.statement = QStringLiteral("SELECT l.*, COALESCE(t.tab_nasabah, '') as CIF, ") + SqlFragments::holderAddress() +
                  QStringLiteral(
                      " as Alamat, COALESCE(n.nasabah_kelas, '') as Kelas FROM (SELECT a.*, "
                      "COALESCE((SELECT m.tab_rekening FROM data_nasabah_master c "
                      "JOIN data_tabungan_master m ON m.tab_nasabah = c.nasabah_id "
                      "WHERE c.nasabah_alt1 = a.log_alias AND a.log_alias <> '' "
                      "ORDER BY (m.tab_status = 1) DESC, m.tab_produk, m.tab_rekening LIMIT 1), '') as Rekening "
                      "FROM log_activity a WHERE a.log_tanggal > DATE_ADD(CURDATE(), INTERVAL -3 DAY)) l "
                      "LEFT JOIN data_tabungan_master t ON t.tab_rekening = l.Rekening "
                      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = t.tab_nasabah "
                      "ORDER BY l.log_id DESC ");
    // log_date fills the "Time" column and the derived Rekening fills "No. rekening"; there are
    // seven cells for seven columns.
    Browser::setRow(v, {plainOf("log_tanggal"), plainOf("log_date"), plainOf("log_alias"), plainOf("log_nama"),
                        plainOf("Kelas"), plainOf("Rekening"), plainOf("Alamat")});
    out.push_back(v);
  }

  // The order of the vector is the order registerAll registers the views in.
  return out;
}

void registerAll() {
  // Builds every view again on each call and registers each one.
  for (const View& v : views()) Browser::registerView(v);
}

}  // namespace AdminViews
