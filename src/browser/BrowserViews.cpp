#include "browser/BrowserViews.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QTime>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"
#include "core/db/PackedRows.h"
#include "core/DataEvents.h"

Q_LOGGING_CATEGORY(lcBrowser, "olvenix.browser", QtWarningMsg)

namespace Browser {
namespace {

constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;
constexpr Qt::Alignment R = Qt::AlignRight;

// A value as the server writes it: dates "yyyy-mm-dd", times "hh:mm:ss", the rest as read.
QString plain(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    default:
      return v.toString();
  }
}

QString cell(const DbRecordSource& rs, const char* column) { return plain(rs.Value(QLatin1String(column))); }

// "#,##0"; no value, no text.
QString amount(const DbRecordSource& rs, const char* column) {
  const QString c = QLatin1String(column);
  return rs.isNull(c) ? QString() : Fmt::angka(rs.money(c));
}

// A date written "dd-mm-yyyy" (stored as a date or as "yyyy-mm-dd" text).
QString dateDmy(const DbRecordSource& rs, const char* column) {
  const QVariant v = rs.Value(QLatin1String(column));
  if (v.isNull()) return {};
  QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                ? v.toDate()
                : QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? Fmt::tanggal(d) : plain(v);
}

// A time of day written "hh:mm:ss".
QString timeHms(const DbRecordSource& rs, const char* column) {
  const QVariant v = rs.Value(QLatin1String(column));
  if (v.isNull()) return {};
  QTime t;
  if (v.typeId() == QMetaType::QTime) t = v.toTime();
  else if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime().time();
  else t = QTime::fromString(v.toString().right(8), QStringLiteral("HH:mm:ss"));
  return t.isValid() ? Fmt::jam(t) : plain(v);
}

// User status: 0 "TIDAK", 1 "AKTIF", 2 and 9 (what the user editors store for a deleted user)
// "DELETE", anything else no text.
QString userStatus(const DbRecordSource& rs) {
  if (rs.isNull(QStringLiteral("user_status"))) return {};
  switch (rs.integer(QStringLiteral("user_status"))) {
    case 0: return QStringLiteral("TIDAK");
    case 1: return QStringLiteral("AKTIF");
    case 2:
    case 9: return QStringLiteral("DELETE");
    default: return {};
  }
}

// The holder's address on one line, '' for an account without a known holder (n joined).
const QString kHolderAddress = QStringLiteral(
    "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '')");

// An account's product and holder (m: the account).
const QString kAccountJoins = QStringLiteral(
    "LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah ");

const QString kAccountStatus = QStringLiteral(
    "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
    "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status");

QList<ListColumn> withPlaceholder(QList<ListColumn> cols) {
  cols.prepend(ListColumn{QStringLiteral("0"), 1, L});
  return cols;
}

QList<ListColumn> userColumns() {
  return {{"No.", 800, C},        {"User Login", 2000, L}, {"Kantor", 800, C},
          {"Nama Lengkap", 4500, L}, {"Level", 800, C},    {"Status", 1000, L},
          {"Reg. Date", 2000, L}, {"Reg. Alias", 1500, L}, {"Upd. Date", 2000, L},
          {"Upd. Alias", 1500, L}};
}

QStringList userCells(const DbRecordSource& rs) {
  return {cell(rs, "user_id"),       cell(rs, "user_alias"),     cell(rs, "user_kantor"),
          cell(rs, "user_nama"),     cell(rs, "user_group"),     userStatus(rs),
          cell(rs, "user_reg_date"), cell(rs, "user_reg_alias"), cell(rs, "user_upd_date"),
          cell(rs, "user_upd_alias"), cell(rs, "user_exp_date")};
}

View editorView(const char* code, const char* title, const char* add, const char* edit, const char* editor,
                bool dblEdits) {
  View v;
  v.code = QLatin1String(code);
  v.title = QLatin1String(title);
  v.search = SearchBox::Hidden;
  v.buttons = Buttons::Set;
  v.addCaption = QLatin1String(add);
  v.editCaption = QLatin1String(edit);
  v.editor = QLatin1String(editor);
  v.doubleClickEdits = dblEdits;
  return v;
}

std::vector<View> buildViews() {
  std::vector<View> out;

  // ---- accounts ----------------------------------------------------------------------------
  // (the customers' own list is registered by the customers subsystem)
  {
    View v = editorView("TabunganMaster", "DATA SIMPANAN", "TAMBAH", "KOREKSI", "frmTabMaster", true);
    v.search = SearchBox::Reloads;
    v.searchMinLength = 3;
    v.columns = withPlaceholder({{"No. Rekening", 1300, C}, {"Kantor", 800, C}, {"Alternatif", 1300, C},
                                 {"Nama", 3000, L}, {"Alamat", 4000, L}, {"Produk", 0, L},
                                 {"Status", 1000, C}, {"Saldo", 1200, R}, {"Kelas", 900, C},
                                 {"VA-1", 1800, C}, {"RFID", 1100, L}, {"Pemilik", 1000, L},
                                 {"Syahriah", 1000, R}, {"VA-2", 0, C}, {"Syahriah2", 1000, R}});
    v.statement = QStringLiteral(
        "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, m.tab_va_bni, "
        "COALESCE(p.produk_nama, '') as Produk, m.tab_saldo_efektif, m.tab_rfid, "
        "COALESCE(n.nasabah_kelas, '') as Kelas, m.tab_syahriah, m.tab_syahriah2, m.tab_va_mandiri, ") +
        kAccountStatus +
        QStringLiteral(", COALESCE(o.pemilik_nama, '') as Pemilik, COALESCE(n.nasabah_nama_lengkap, '') as Nama, ") +
        kHolderAddress + QStringLiteral(" as Alamat FROM data_tabungan_master m ") + kAccountJoins +
        QStringLiteral("LEFT JOIN kode_pemilik o ON o.pemilik_kode = m.tab_pemilik ");
    v.searchCondition = QStringLiteral(
        "WHERE m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? OR m.tab_nasabah LIKE ? "
        "OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? OR ") +
        kHolderAddress + QStringLiteral(" LIKE ? ");
    v.prefixCondition = QStringLiteral("WHERE n.nasabah_nama_lengkap LIKE ? ");
    v.dataKinds = {DataKind::Accounts, DataKind::Customers, DataKind::Products};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "tab_rekening"), cell(rs, "tab_kantor"), cell(rs, "tab_alternatif"),
              cell(rs, "Nama"), cell(rs, "Alamat"), cell(rs, "Produk"), cell(rs, "Status"),
              amount(rs, "tab_saldo_efektif"), cell(rs, "Kelas"), cell(rs, "tab_va_bni"),
              cell(rs, "tab_rfid"), cell(rs, "Pemilik"), amount(rs, "tab_syahriah"),
              cell(rs, "tab_va_mandiri"), amount(rs, "tab_syahriah2")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("KreditMaster", "DATA PINJAMAN", "TAMBAH", "KOREKSI", "", false);
    v.search = SearchBox::Reloads;
    v.searchMinLength = 1;
    v.columns = withPlaceholder({{"No. Rekening", 1300, C}, {"Kantor", 800, C}, {"Alternatif", 1300, C},
                                 {"Nama", 3000, L}, {"Alamat", 5000, L}, {"Produk", 2000, L},
                                 {"Status", 1000, C}});
    v.statement = QStringLiteral(
        "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, "
        "COALESCE(p.produk_nama, '') as Produk, ") +
        kAccountStatus +
        QStringLiteral(", COALESCE(n.nasabah_nama_lengkap, '') as Nama, ") + kHolderAddress +
        QStringLiteral(" as Alamat FROM data_tabungan_master m ") + kAccountJoins;
    v.searchCondition = QStringLiteral(
        "WHERE m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? "
        "OR ") + kHolderAddress + QStringLiteral(" LIKE ? ");
    v.dataKinds = {DataKind::Accounts, DataKind::Customers, DataKind::Products};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "tab_rekening"), cell(rs, "tab_kantor"), cell(rs, "tab_alternatif"),
              cell(rs, "Nama"), cell(rs, "Alamat"), cell(rs, "Produk"), cell(rs, "Status")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("AbaMaster", "DATA ANTAR BANK (ABA)", "TAMBAH", "KOREKSI", "frmAbaMaster", true);
    v.search = SearchBox::Shown;  // shown, but the list does not search
    v.columns = withPlaceholder({{"Kode", 1300, C}, {"Kantor", 800, C}, {"Bank", 800, C},
                                 {"Nama Bank", 4000, L}, {"Rekening", 2000, L}, {"Atas Nama", 5000, L},
                                 {"Status", 1000, C}});
    v.statement = QStringLiteral(
        "SELECT a.*, IF(a.aba_status=1, 'AKTIF', 'DELETE') as Status, COALESCE(b.bank_text, '') as NamaBank "
        "FROM data_aba_master a LEFT JOIN kode_bank b ON b.bank_kode = a.aba_bank ");
    v.dataKinds = {DataKind::InterBank};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "aba_kode"), cell(rs, "aba_kantor"), cell(rs, "aba_bank"), cell(rs, "NamaBank"),
              cell(rs, "aba_rekening"), cell(rs, "aba_atasnama"), cell(rs, "Status")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("VA", "DATA VIRTUAL ACCOUNT", " TAMBAH", " EDIT ", "frmVATabungan", true);
    v.search = SearchBox::Reloads;
    v.searchMinLength = 3;
    v.columns = withPlaceholder({{"No. Rekening", 1300, C}, {"Stambuk", 1300, C}, {"Nama", 3000, L},
                                 {"Kelas", 800, C}, {"VA Number", 1800, C}, {"Type", 700, C},
                                 {"Ammount", 1200, R}, {"Expired", 1800, C}, {"Status", 1000, C},
                                 {"ID", 0, L}, {"RegDate", 1500, L}, {"RegAlias", 1300, L},
                                 {"Prefix", 800, L}, {"Lembaga", 2000, L}});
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
    v.searchCondition = QStringLiteral("WHERE COALESCE(n.nasabah_nama_lengkap, '') LIKE ?");
    v.dataKinds = {DataKind::Accounts, DataKind::Customers};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "va_rekening"), cell(rs, "Stambuk"), cell(rs, "Nama"), cell(rs, "Kelas"),
              cell(rs, "va_number"), cell(rs, "va_type"), amount(rs, "va_ammount"), cell(rs, "va_expired"),
              cell(rs, "Status"), cell(rs, "va_id"), cell(rs, "va_reg_date"), cell(rs, "va_reg_alias"),
              cell(rs, "va_prefix"), cell(rs, "Lembaga")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("TabunganProduk", "DATA PRODUK TABUNGAN", "TAMBAH", "KOREKSI", "frmTabProduk", true);
    v.columns = withPlaceholder({{"Kode", 800, C}, {"Nama", 3500, L}, {"Suku Bunga", 1500, C},
                                 {"Perk. Tab", 2000, L}, {"Perk. Biaya", 2000, L}, {"Status", 700, C},
                                 {"Reg. Date", 2000, L}, {"Reg. Alias", 1000, L}});
    v.statement = QStringLiteral(
        "SELECT produk_kode, produk_nama, produk_perk_tab, produk_perk_biaya, produk_bunga_persen, "
        "produk_status, produk_reg_date, produk_reg_alias FROM data_tabungan_produk ORDER BY produk_kode ASC ");
    v.dataKinds = {DataKind::Products};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "produk_kode"), cell(rs, "produk_nama"),
              cell(rs, "produk_bunga_persen") + QStringLiteral(" %"), cell(rs, "produk_perk_tab"),
              cell(rs, "produk_perk_biaya"), cell(rs, "produk_status"), cell(rs, "produk_reg_date"),
              cell(rs, "produk_reg_alias")};
    };
    out.push_back(v);
  }

  // ---- administration and logs -----------------------------------------------------------
  {
    View v = editorView("Kantor", "DATA KANTOR", " Tambah", " Koreksi", "frmSetupKantor", false);
    v.columns = withPlaceholder({{"Kode", 700, C}, {"Nama", 2500, L}, {"Alamat", 3500, L},
                                 {"Kecamatan", 1500, L}, {"Kota", 1500, L}, {"Telpon", 1500, L},
                                 {"Fax", 1500, L}, {"Email", 1500, L}, {"Tgl Buka", 1500, L}});
    v.statement = QStringLiteral("SELECT * FROM data_kantor_master ");
    v.dataKinds = {DataKind::Settings};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "kantor_kode"), cell(rs, "kantor_nama"), cell(rs, "kantor_alamat"),
              cell(rs, "kantor_kecamatan"), cell(rs, "kantor_kota"), cell(rs, "kantor_telpon"),
              cell(rs, "kantor_fax"), cell(rs, "kantor_email"), cell(rs, "kantor_tgl_buka")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("04", "DATA GROUP", " Tambah", " Koreksi", "frmSetupGroup", true);
    v.columns = withPlaceholder({{"Kode", 700, C}, {"Nama Group", 3000, L}, {"Tipe Group", 2500, L},
                                 {"Jumlah Menu", 1500, C}, {"Keterangan", 8000, L}});
    v.statement = QStringLiteral(
        "SELECT g.group_kode, g.group_nama, g.group_akses, g.group_keterangan, COALESCE(c.jumlah, 0) as JumlahMenu "
        "FROM data_pengguna_group g LEFT JOIN (SELECT menu_group, COUNT(*) AS jumlah FROM kode_menu "
        "WHERE menu_set = 1 GROUP BY menu_group) c ON c.menu_group = g.group_kode ");
    v.dataKinds = {DataKind::Users};
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "group_kode"), cell(rs, "group_nama"), cell(rs, "group_akses"), cell(rs, "JumlahMenu"),
              cell(rs, "group_keterangan")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("07", "DATA PENGGUNA", " Tambah", " Reset", "frmSetupPengguna", true);
    QList<ListColumn> cols = userColumns();
    cols << ListColumn{QStringLiteral("Expired"), 2000, L};
    v.columns = withPlaceholder(cols);
    v.statement = QStringLiteral("SELECT * FROM data_pengguna_alias");
    v.dataKinds = {DataKind::Users};
    v.cells = userCells;
    out.push_back(v);
  }
  {
    View v = editorView("PenggunaMobile", "DATA PENGGUNA MOBILE", " TAMBAH", " EDIT ", "frmSetupPenggunaMobile",
                        true);
    v.search = SearchBox::Reloads;
    v.searchMinLength = 3;
    QList<ListColumn> cols = userColumns();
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
    v.dataKinds = {DataKind::Users, DataKind::Customers};
    v.searchCondition = QStringLiteral(" WHERE user_alias LIKE ? OR user_nama LIKE ? ");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      QStringList c = userCells(rs);
      c << cell(rs, "user_last_login") << cell(rs, "Kelas");
      return c;
    };
    out.push_back(v);
  }
  {
    View v = editorView("LogLogin", "DATA LOG LOGIN", "", "", "", false);
    v.buttons = Buttons::Hidden;
    v.columns = withPlaceholder({{"Tanggal", 1200, C}, {"Time", 2000, C}, {"Jenis", 700, C},
                                 {"Alias", 2000, L}, {"Level", 700, C}, {"Kantor", 700, C},
                                 {"IP Address", 2000, L}, {"Mac Address", 2000, L}, {"Hostname", 2000, L},
                                 {"Version", 2000, L}});
    v.statement = QStringLiteral("SELECT * FROM log_login WHERE log_tanggal = CURDATE() ");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "log_tanggal"), cell(rs, "log_time"), cell(rs, "log_jenis"), cell(rs, "log_alias"),
              cell(rs, "log_level"), cell(rs, "log_kantor"), cell(rs, "log_ip"), cell(rs, "log_mac"),
              cell(rs, "log_komputer"), cell(rs, "log_version")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("03", "DATA LOG USER", "", "", "", false);
    v.buttons = Buttons::Design;
    v.countText = QStringLiteral("JUMLAH RECORD : ");
    v.columns = withPlaceholder({{"Tanggal", 1200, C}, {"Jam", 1200, C}, {"User", 1300, L},
                                 {"Kantor", 700, C}, {"IP", 1500, L}, {"Mac", 1700, L},
                                 {"Komputer", 1500, L}, {"Versi", 1000, L}, {"Aktivitas", 7000, L}});
    // The activity of the client computer's today.
    v.statement = QStringLiteral("SELECT * FROM log_aktivitas WHERE aktivitas_tanggal = ?");
    v.statementParams = [] { return QVariantList{Fmt::tanggalSql(Clock::today())}; };
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {dateDmy(rs, "aktivitas_tanggal"), timeHms(rs, "aktivitas_jam"), cell(rs, "aktivitas_user"),
              cell(rs, "aktivitas_kantor"), cell(rs, "aktivitas_ip"), cell(rs, "aktivitas_mac"),
              cell(rs, "aktivitas_komputer"), cell(rs, "aktivitas_versi"), cell(rs, "aktivitas_log")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("LogLoginMobile", "DATA PENGGUNA MOBILE", "", "", "", false);
    v.buttons = Buttons::Hidden;
    v.columns = withPlaceholder({{"Tanggal", 1200, C}, {"Time", 2000, C}, {"Alias", 2000, L},
                                 {"Nama", 2500, L}, {"Kelas", 800, C}, {"No. rekening", 1500, C},
                                 {"Alamat", 4000, L}});
    // The login's savings account: of the students whose alternative number 1 is the login, an
    // active account first, then the lowest product code and account number.
    v.statement = QStringLiteral(
        "SELECT l.*, COALESCE(t.tab_nasabah, '') as CIF, ") + kHolderAddress +
        QStringLiteral(" as Alamat, COALESCE(n.nasabah_kelas, '') as Kelas FROM (SELECT a.*, "
                       "COALESCE((SELECT m.tab_rekening FROM data_nasabah_master c "
                       "JOIN data_tabungan_master m ON m.tab_nasabah = c.nasabah_id "
                       "WHERE c.nasabah_alt1 = a.log_alias AND a.log_alias <> '' "
                       "ORDER BY (m.tab_status = 1) DESC, m.tab_produk, m.tab_rekening LIMIT 1), '') as Rekening "
                       "FROM log_activity a WHERE a.log_tanggal > DATE_ADD(CURDATE(), INTERVAL -3 DAY)) l "
                       "LEFT JOIN data_tabungan_master t ON t.tab_rekening = l.Rekening "
                       "LEFT JOIN data_nasabah_master n ON n.nasabah_id = t.tab_nasabah "
                       "ORDER BY l.log_id DESC ");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "log_tanggal"), cell(rs, "log_date"), cell(rs, "log_alias"), cell(rs, "log_nama"),
              cell(rs, "Kelas"), cell(rs, "Rekening"), cell(rs, "Alamat")};
    };
    out.push_back(v);
  }

  // ---- client-server registry ------------------------------------------------------------
  {
    View v = editorView("06", "DATA SERVER", " Tambah", " Koreksi", "frmSetupBpr", true);
    v.columns = withPlaceholder({{"No.", 800, C}, {"IP Address", 2000, L}, {"Nama Bank", 4500, L},
                                 {"Kota", 3500, L}, {"Status", 1000, L}, {"Status1", 1, L}});
    v.statement = QStringLiteral(
        "SELECT server_id, server_ip, server_nama, server_kota, server_status, "
        "IF(server_status=1, 'AKTIF', 'DELETE') as Status FROM data_bpr_master");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "server_id"), cell(rs, "server_ip"), cell(rs, "server_nama"), cell(rs, "server_kota"),
              cell(rs, "Status"), cell(rs, "server_status")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("08", "DATA APLIKASI", "Tambah", "Koreksi", "frmSetupAplikasi", true);
    v.columns = withPlaceholder({{"No.", 800, C}, {"Nama Aplikasi", 3500, L}, {"Keterangan", 5500, L},
                                 {"Status", 1000, L}, {"Status1", 1, L}});
    v.statement = QStringLiteral(
        "SELECT aplikasi_id, aplikasi_nama, aplikasi_keterangan, aplikasi_status, "
        "IF(aplikasi_status=1, 'AKTIF', 'DELETE') as Status FROM data_aplikasi_master");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "aplikasi_id"), cell(rs, "aplikasi_nama"), cell(rs, "aplikasi_keterangan"),
              cell(rs, "Status"), cell(rs, "aplikasi_status")};
    };
    out.push_back(v);
  }
  {
    View v = editorView("09", "DATA DATABASE", " Tambah", " Koreksi", "frmDatabase", true);
    // The database password stays on the server: cell 7 keeps its place but stays empty and is
    // never exported; the database editor reads the password by the database id itself.
    ListColumn pass{QStringLiteral("Pass"), 1, L};
    pass.secret = true;
    v.columns = withPlaceholder({{"No.", 800, C}, {"Nama", 3500, L}, {"Keterangan", 5500, L},
                                 {"Status", 1000, L}, {"Status1", 1, L}, {"User", 1, L}, pass});
    v.statement = QStringLiteral(
        "SELECT database_id, database_nama, database_keterangan, database_status, database_user, "
        "IF(database_status=1, 'AKTIF', 'DELETE') as Status FROM data_database_master");
    v.cells = [](const DbRecordSource& rs) -> QStringList {
      return {cell(rs, "database_id"), cell(rs, "database_nama"), cell(rs, "database_keterangan"),
              cell(rs, "Status"), cell(rs, "database_status"), cell(rs, "database_user"), QString()};
    };
    out.push_back(v);
  }

  // ---- codes with a window but no list ---------------------------------------------------
  {
    View v;
    v.code = QStringLiteral("01");
    v.title = QStringLiteral("DATA GROUP");
    out.push_back(v);
  }
  {
    View v;
    v.code = QStringLiteral("02");
    v.title = QStringLiteral("DATA LOG UPDATE");
    out.push_back(v);
  }
  {
    View v;
    v.code = QStringLiteral("05");  // no title; its edit button asks for a date (frmData)
    out.push_back(v);
  }
  return out;
}

const std::vector<View>& views() {
  static const std::vector<View> all = buildViews();
  return all;
}

}  // namespace

const View* find(const QString& code) {
  if (const View* r = registeredView(code)) return r;
  for (const View& v : views())
    if (v.code == code) return &v;
  return nullptr;
}

QStringList codes() {
  QStringList out;
  for (const View& v : views()) out << v.code;
  for (const QString& c : registeredCodes())
    if (!out.contains(c)) out << c;
  return out;
}

int searchLength(const QString& text) { return int(text.toUcs4().size()); }

Statement statementFor(const View& view, const QString& searchText) {
  Statement s;
  if (view.statement.isEmpty()) return s;
  if (view.statementParams) s.params = view.statementParams();
  if (view.search != SearchBox::Reloads || searchText.isEmpty()) {
    s.sql = view.statement;
    return s;
  }
  if (searchLength(searchText) < view.searchMinLength) return s;  // nothing is sent
  s.sql = view.statement + view.searchCondition;
  const QString pattern = likeContains(searchText);
  for (qsizetype i = view.searchCondition.count(QLatin1Char('?')); i > 0; --i) s.params << pattern;
  return s;
}

std::function<QStringList(const DbRecordSource&)> rowCells(const View& view) {
  return [cells = view.cells](const DbRecordSource& rs) {
    QStringList c = cells(rs);
    c.prepend(QString());
    return c;
  };
}

FillResult fill(const View& view, const QString& searchText, DbConnection& conn) {
  FillResult r;
  const Statement s = statementFor(view, searchText);
  if (s.sql.isEmpty() || !view.cells) return r;
  r.sent = true;
  // Each row is packed as it is read: the list holds its text, not the server's values.
  auto rows = std::make_shared<PackedRows>();
  const auto cells = rowCells(view);
  DbRecordSource rs;
  if (!rs.OpenEach(s.sql, conn, s.params, [&](const DbRecordSource& row) {
        rows->append(cells(row));
        return true;
      })) {
    r.ok = false;
    r.error = rs.lastError();
    qCWarning(lcBrowser) << "view" << view.code << "could not be filled:" << r.error;
    return r;
  }
  r.count = rows->size();
  r.row = [rows](int i) { return rows->row(i); };
  r.rows = rows;
  return r;
}

std::vector<Statement> searchSteps(const View& view, const QString& searchText) {
  std::vector<Statement> out;
  const Statement full = statementFor(view, searchText);
  if (full.sql.isEmpty() || !view.cells) return out;
  if (!searchText.isEmpty() && !view.prefixCondition.isEmpty()) {
    Statement p;
    p.sql = view.statement + view.prefixCondition + QStringLiteral(" LIMIT %1").arg(kFirstScreen);
    if (view.statementParams) p.params = view.statementParams();
    const QString pattern = likePrefix(searchText);
    for (qsizetype i = view.prefixCondition.count(QLatin1Char('?')); i > 0; --i) p.params << pattern;
    out.push_back(p);
  }
  Statement first = full;
  first.sql += QStringLiteral(" LIMIT %1").arg(kFirstScreen);
  first.unlessFound = !out.empty();  // the index's rows, when it found some, are the first screen
  out.push_back(first);
  out.push_back(full);
  return out;
}

}  // namespace Browser
