/*
 * Prepares the browser screen tests. A schema of tables and lookup functions is created once per
 * process, seed rows are loaded on each SetUp, and the views are registered once. SetUp sets a
 * process-wide g_test to the running test and installs a modal runner in ScreenRegistry. Instead
 * of showing an EditorStandIn, that runner records its call into the test's calls_ and passes it
 * to the optional onEditor_; TearDown removes the runner and clears g_test. Editors must be
 * enabled with registerEditors before a browser opens them. open builds a frmData for a view,
 * type, setSearch and pressKey drive it, and settle waits for its search to finish.
 */
#include "browser/BrowserFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>

#include "accounts/AccountViews.h"
#include "admin/AdminViews.h"
#include "banking_legacy/KreditViews.h"
#include "browser/Register.h"
#include "client_db_tools/ClientDbViews.h"
#include "core/main/ScreenRegistry.h"
#include "customers/CustomerViews.h"
#include "virtual_accounts/VirtualAccountViews.h"

namespace BrowserFixture {

// The flag is set before the calls, so each view group's registerAll runs at most once per
// process.
void registerViews() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  CustomerViews::registerAll();
  AccountViews::registerAll();
  VirtualAccountViews::registerAll();
  AdminViews::registerAll();
  ClientDbViews::registerAll();
  KreditViews::registerAll();
}

void ensureSchema() {
  static bool done = false;
  if (done) return;
  done = true;
  // Every statement uses IF NOT EXISTS, and the static flag skips the whole list after the first
  // call. GetTabRekening picks the lowest account for an alt1 value: for '01100001', which owns
  // 01.101.00001 and 01.101.00003, it gives 01.101.00001. GetNasabahFoto gives 'ADA' only when the
  // file is non-empty. GetVaStatus of any value outside 0 to 4 falls to ELSE and gives ''.
  const char* const statements[] = {
      // tables
      "CREATE TABLE IF NOT EXISTS data_nasabah_master (nasabah_id VARCHAR(10) NOT NULL PRIMARY KEY,"
      " nasabah_kantor CHAR(2) NOT NULL DEFAULT '', nasabah_alt1 VARCHAR(20) NOT NULL DEFAULT '',"
      " nasabah_alt2 VARCHAR(30) NOT NULL DEFAULT '', nasabah_nama_lengkap VARCHAR(100) NOT NULL DEFAULT '',"
      " nasabah_alamat_lengkap VARCHAR(255) NOT NULL DEFAULT '', nasabah_kota VARCHAR(10) NOT NULL DEFAULT '',"
      " nasabah_kelas VARCHAR(50) NOT NULL DEFAULT '', nasabah_status TINYINT NOT NULL DEFAULT 1) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_nasabah_foto (foto_kode VARCHAR(10) NOT NULL, foto_file MEDIUMBLOB NULL)"
      " ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_tabungan_produk (produk_kode CHAR(2) NOT NULL PRIMARY KEY,"
      " produk_nama VARCHAR(100) NOT NULL DEFAULT '', produk_bunga_persen DOUBLE NOT NULL DEFAULT 0,"
      " produk_perk_tab VARCHAR(20) NOT NULL DEFAULT '', produk_perk_biaya VARCHAR(20) NOT NULL DEFAULT '',"
      " produk_status TINYINT NULL, produk_reg_date DATETIME NULL, produk_reg_alias VARCHAR(30) NULL)"
      " ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_tabungan_master (tab_rekening VARCHAR(12) NOT NULL PRIMARY KEY,"
      " tab_kantor CHAR(2) NOT NULL DEFAULT '', tab_nasabah VARCHAR(10) NOT NULL DEFAULT '',"
      " tab_produk CHAR(2) NOT NULL DEFAULT '', tab_pemilik VARCHAR(5) NOT NULL DEFAULT '',"
      " tab_status TINYINT NULL, tab_alternatif VARCHAR(20) NOT NULL DEFAULT '',"
      " tab_saldo_efektif DECIMAL(18,2) NULL, tab_rfid VARCHAR(20) NOT NULL DEFAULT '',"
      " tab_va_bni VARCHAR(16) NOT NULL DEFAULT '', tab_va_mandiri VARCHAR(16) NOT NULL DEFAULT '',"
      " tab_syahriah DECIMAL(18,2) NOT NULL DEFAULT 0, tab_syahriah2 DECIMAL(18,2) NOT NULL DEFAULT 0) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS kode_pemilik (pemilik_kode VARCHAR(5) NOT NULL PRIMARY KEY,"
      " pemilik_nama VARCHAR(100) NOT NULL DEFAULT '') ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS kode_bank (bank_kode VARCHAR(5) NOT NULL PRIMARY KEY,"
      " bank_text VARCHAR(100) NOT NULL DEFAULT '') ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_aba_master (aba_kode VARCHAR(10) NOT NULL PRIMARY KEY,"
      " aba_kantor CHAR(2) NOT NULL DEFAULT '', aba_bank VARCHAR(5) NOT NULL DEFAULT '',"
      " aba_rekening VARCHAR(30) NOT NULL DEFAULT '', aba_atasnama VARCHAR(100) NOT NULL DEFAULT '',"
      " aba_status TINYINT NULL) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS va_master (va_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " va_rekening VARCHAR(12) NOT NULL DEFAULT '', va_number VARCHAR(16) NOT NULL DEFAULT '',"
      " va_type CHAR(1) NOT NULL DEFAULT 'o', va_ammount DECIMAL(18,2) NULL, va_expired DATETIME NULL,"
      " va_status TINYINT NULL, va_prefix VARCHAR(10) NULL, va_reg_date DATETIME NULL,"
      " va_reg_alias VARCHAR(30) NULL) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_bpr_master (server_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " server_ip VARCHAR(45) NOT NULL DEFAULT '', server_nama VARCHAR(100) NOT NULL DEFAULT '',"
      " server_kota VARCHAR(50) NOT NULL DEFAULT '', server_status TINYINT NULL) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_aplikasi_master (aplikasi_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " aplikasi_nama VARCHAR(100) NOT NULL DEFAULT '', aplikasi_keterangan VARCHAR(255) NOT NULL DEFAULT '',"
      " aplikasi_status TINYINT NULL) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS data_database_master (database_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " database_nama VARCHAR(100) NOT NULL DEFAULT '', database_keterangan VARCHAR(255) NOT NULL DEFAULT '',"
      " database_status TINYINT NULL, database_user VARCHAR(50) NOT NULL DEFAULT '',"
      " database_password VARCHAR(100) NOT NULL DEFAULT '') ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS log_aktivitas (aktivitas_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " aktivitas_tanggal DATE NULL, aktivitas_jam TIME NULL, aktivitas_user VARCHAR(30) NOT NULL DEFAULT '',"
      " aktivitas_kantor CHAR(2) NOT NULL DEFAULT '', aktivitas_ip VARCHAR(45) NOT NULL DEFAULT '',"
      " aktivitas_mac VARCHAR(30) NOT NULL DEFAULT '', aktivitas_komputer VARCHAR(100) NOT NULL DEFAULT '',"
      " aktivitas_versi VARCHAR(20) NOT NULL DEFAULT '', aktivitas_log TEXT NULL) ENGINE=InnoDB",
      "CREATE TABLE IF NOT EXISTS log_activity (log_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " log_tanggal DATE NULL, log_date DATETIME NULL, log_alias VARCHAR(30) NOT NULL DEFAULT '',"
      " log_nama VARCHAR(100) NOT NULL DEFAULT '') ENGINE=InnoDB",
      // server functions: one key lookup each, '' for an unknown key
      "CREATE FUNCTION IF NOT EXISTS GetKotaNama(p VARCHAR(10)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT combo_text FROM kode_komponen WHERE combo_komponen = '09' AND combo_kode = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahFoto(p VARCHAR(10)) RETURNS VARCHAR(10) READS SQL DATA"
      " RETURN IF(EXISTS(SELECT 1 FROM data_nasabah_foto WHERE foto_kode = p AND LENGTH(foto_file) > 0),"
      " 'ADA', '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahNama(p VARCHAR(10)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT nasabah_nama_lengkap FROM data_nasabah_master WHERE nasabah_id = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahAlamat(p VARCHAR(10)) RETURNS VARCHAR(255) READS SQL DATA"
      " RETURN IFNULL((SELECT nasabah_alamat_lengkap FROM data_nasabah_master WHERE nasabah_id = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahKelas(p VARCHAR(10)) RETURNS VARCHAR(50) READS SQL DATA"
      " RETURN IFNULL((SELECT nasabah_kelas FROM data_nasabah_master WHERE nasabah_id = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahStambuk(p VARCHAR(10)) RETURNS VARCHAR(30) READS SQL DATA"
      " RETURN IFNULL((SELECT nasabah_alt2 FROM data_nasabah_master WHERE nasabah_id = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetNasabahKelasAlt(p VARCHAR(20)) RETURNS VARCHAR(50) READS SQL DATA"
      " RETURN IFNULL((SELECT nasabah_kelas FROM data_nasabah_master WHERE nasabah_alt1 = p LIMIT 1), '')",
      "CREATE FUNCTION IF NOT EXISTS GetTabNasabahCif(p VARCHAR(12)) RETURNS VARCHAR(10) READS SQL DATA"
      " RETURN IFNULL((SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetTabNasabahNama(p VARCHAR(12)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT n.nasabah_nama_lengkap FROM data_tabungan_master t JOIN data_nasabah_master n"
      " ON n.nasabah_id = t.tab_nasabah WHERE t.tab_rekening = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetTabProdukNama(p CHAR(2)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT produk_nama FROM data_tabungan_produk WHERE produk_kode = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetTabPemilik(p VARCHAR(5)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT pemilik_nama FROM kode_pemilik WHERE pemilik_kode = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetTabRekening(p VARCHAR(20)) RETURNS VARCHAR(12) READS SQL DATA"
      " RETURN IFNULL((SELECT t.tab_rekening FROM data_nasabah_master n JOIN data_tabungan_master t"
      " ON t.tab_nasabah = n.nasabah_id WHERE n.nasabah_alt1 = p ORDER BY t.tab_rekening LIMIT 1), '')",
      "CREATE FUNCTION IF NOT EXISTS GetBankNama(p VARCHAR(5)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IFNULL((SELECT bank_text FROM kode_bank WHERE bank_kode = p), '')",
      "CREATE FUNCTION IF NOT EXISTS GetVaPrefix(p VARCHAR(10)) RETURNS VARCHAR(100) READS SQL DATA"
      " RETURN IF(p IS NULL OR p = '', '', CONCAT('LEMBAGA ', p))",
      "CREATE FUNCTION IF NOT EXISTS GetVaStatus(p INT) RETURNS VARCHAR(30) DETERMINISTIC"
      " RETURN CASE p WHEN 0 THEN 'REQUEST CREATE' WHEN 1 THEN 'AKTIF'"
      " WHEN 2 THEN 'GAGAL CREATE' WHEN 3 THEN 'GAGAL UPDATE' WHEN 4 THEN 'REQUEST UPDATE' ELSE '' END",
      "CREATE FUNCTION IF NOT EXISTS GetGroupJumlah(p VARCHAR(5)) RETURNS INT READS SQL DATA"
      " RETURN (SELECT COUNT(*) FROM kode_menu WHERE menu_group = p AND menu_set = 1)",
  };
  for (const char* s : statements) TestDb::exec(QString::fromUtf8(s));
}

// Unlike ensureSchema this has no guard and runs on every SetUp. The rows include a name with an
// apostrophe, an Arabic name, an address containing % and _, NULL, zero and negative balances,
// NULL dates, and statuses such as 3, 4, 5 and 9 beside 0 to 2.
void loadRows() {
  // The kode_komponen rows give GetKotaNama its city names. '7371' becomes MAKASSAR for 01.1.00001
  // and 02.1.00001, while 01.1.00003, whose city code is empty, gets ''.
  const char* const statements[] = {
      "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES"
      " ('09', '7371', 'MAKASSAR'), ('09', '7372', 'PAREPARE')",
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2,"
      " nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kota, nasabah_kelas, nasabah_status) VALUES"
      " ('01.1.00001', '01', '01100001', 'S-001', 'Ahmad Fauzi', 'Jl. Melati 1', '7371', '1A', 1),"
      " ('01.1.00002', '01', '01100002', '', 'Siti O''Neil', 'Jl. Kenanga 2', '7372', '2B', 9),"
      " ('01.1.00003', '01', '01100003', '', 'عبد الله', 'Jl. Mawar 3', '', '3C', 1),"
      " ('02.1.00001', '02', '02100001', 'S-004', 'Budi Santoso', 'Gg. 100% Jaya_Abadi', '7371', '1A', 1)",
      "INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES ('01.1.00001', 'JPEGDATA')",
      "INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_bunga_persen, produk_perk_tab,"
      " produk_perk_biaya, produk_status, produk_reg_date, produk_reg_alias) VALUES"
      " ('10', 'TABUNGAN WALI', 1.75, '2.1.10', '5.1.10', 1, '2024-01-02 08:09:10', 'admin'),"
      " ('01', 'TABUNGAN SANTRI', 2.5, '2.1.01', '5.1.01', 1, '2024-01-01 07:00:00', 'admin'),"
      " ('02', 'TABUNGAN MAKAN', 0, '2.1.02', '5.1.02', 9, NULL, NULL)",
      "INSERT INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES ('1', 'SANTRI'), ('2', 'WALI')",
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
      " tab_status, tab_alternatif, tab_saldo_efektif, tab_rfid, tab_va_bni, tab_va_mandiri, tab_syahriah,"
      " tab_syahriah2) VALUES"
      " ('01.101.00001', '01', '01.1.00001', '01', '1', 1, 'A-0001', 1234567.50, 'RF1', '9881000000000001',"
      "  'M1', 350000, 450000),"
      " ('01.101.00002', '01', '01.1.00002', '01', '1', 3, 'A-0002', NULL, '', '', '', 0, 0),"
      " ('01.101.00003', '01', '01.1.00001', '10', '2', 0, 'A-0003', 0, '', '', '', 0, 0),"
      " ('01.102.00001', '01', '01.1.00003', '02', '1', NULL, '', 15000, '', '', '', 0, 0),"
      " ('02.101.00001', '02', '02.1.00001', '01', '1', 2, 'B-0001', 999.49, '', '', '', 0, 0),"
      " ('02.101.00002', '02', '02.1.00001', '01', '1', 4, 'B-0002', -2500, '', '', '', 0, 0)",
      "INSERT INTO kode_bank (bank_kode, bank_text) VALUES ('002', 'BANK SATU'), ('009', 'BANK DUA')",
      "INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_rekening, aba_atasnama, aba_status)"
      " VALUES ('01002001', '01', '002', '1234567890', 'PONDOK CONTOH', 1),"
      " ('01009001', '01', '009', '0987654321', 'YAYASAN CONTOH', 9)",
      "INSERT INTO va_master (va_rekening, va_number, va_type, va_ammount, va_expired, va_status, va_prefix,"
      " va_reg_date, va_reg_alias) VALUES"
      " ('01.101.00001', '9881000000000001', 'o', 0, '2050-12-31 23:23:23', 0, '9881',"
      "  '2024-02-01 10:00:00', 'admin'),"
      " ('02.101.00001', '9881000000000002', 'o', 1500000, '2050-12-31 23:23:23', 4, NULL,"
      "  '2024-02-02 11:00:00', 'kasir')",
      "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status) VALUES"
      " (9, '10.0.0.9', 'BPR SEMBILAN', 'MAROS', 1), (10, '10.0.0.10', 'BPR SEPULUH', 'GOWA', 9)",
      "INSERT INTO data_aplikasi_master (aplikasi_id, aplikasi_nama, aplikasi_keterangan, aplikasi_status)"
      " VALUES (1, 'CORE', 'Inti', 1), (2, 'LAPORAN', 'Pelaporan', 0)",
      "INSERT INTO data_database_master (database_id, database_nama, database_keterangan, database_status,"
      " database_user, database_password) VALUES (1, 'bpr_core', 'Data inti', 1, 'sync', 'Rahasia#1'),"
      " (2, 'bpr_arsip', 'Arsip', 9, 'arsip', 'Arsip#Rahasia')",
      "INSERT INTO `wenara-pelk`.data_pengguna_alias (user_alias, user_kantor, user_nama, user_group,"
      " user_status, user_reg_date, user_reg_alias, user_exp_date, user_last_login) VALUES"
      " ('01100001', '01', 'Ahmad Fauzi', '09', 1, '2024-01-05 08:00:00', 'admin', '2025-01-05',"
      "  '2024-03-01 06:00:00'),"
      " ('02100001', '02', 'Budi Santoso', '09', 0, NULL, NULL, NULL, NULL),"
      " ('01100002', '01', 'Siti O''Neil', '09', 9, NULL, NULL, NULL, NULL),"
      " ('01100003', '01', 'عبد الله', '09', 2, NULL, NULL, NULL, NULL),"
      " ('99999999', '01', 'Tamu', '09', 5, NULL, NULL, NULL, NULL)",
  };
  for (const char* s : statements) TestDb::exec(QString::fromUtf8(s));
}

}  // namespace BrowserFixture

namespace {
// The test now running. The modal runner is a capture-less lambda, so it reaches the test through
// this pointer. SetUp sets it, TearDown clears it, and the runner does nothing while it is null.
BrowserTest* g_test = nullptr;

// A dialog named after the form it stands in for. It records the form and mode, and when its
// parent is a frmData also the browser's current row and that row's cells in columns 1 and 10.
class EditorStandIn : public QDialog {
public:
  EditorStandIn(QWidget* parent, const QString& form, const QString& mode) : QDialog(parent) {
    setObjectName(form);
    call.form = form;
    call.mode = mode;
    if (auto* b = qobject_cast<frmData*>(parent)) {  // opened from the browser
      // These are read in the constructor, so they are the values at the moment the editor was
      // opened, not after any later change of selection.
      call.row = b->ListView1->currentRow();
      call.cell1 = b->ListView1->cell(call.row, 1);
      call.cell10 = b->ListView1->cell(call.row, 10);
    }
  }
  EditorCall call;
};

QStringList g_enabled;  // the stand-ins of the running test
}  // namespace

void BrowserTest::SetUp() {
  // The base DbTest::SetUp runs first so the database is ready before the schema and rows are
  // written.
  DbTest::SetUp();
  BrowserFixture::ensureSchema();
  BrowserFixture::loadRows();
  // One static flag covers both the browser screens and the views, so both are registered on the
  // first test only.
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerBrowserScreens();
    BrowserFixture::registerViews();
  }
  g_test = this;
  g_enabled.clear();
  msgs_ = std::make_unique<MessageScript>();
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    auto* e = dynamic_cast<EditorStandIn*>(d);
    if (!e || !g_test) return;
    g_test->calls_.push_back(e->call);
    if (g_test->onEditor_) g_test->onEditor_(e->call);
  });
}

void BrowserTest::TearDown() {
  // The window is destroyed first, while the runner, g_test and the message script are still in
  // place. The database's own TearDown runs last.
  w_.reset();
  ScreenRegistry::instance().setModalRunner(nullptr);
  g_enabled.clear();
  g_test = nullptr;
  msgs_.reset();
  DbTest::TearDown();
}

// The factory checks g_enabled when an editor is opened, not when it is registered. A form enabled
// by an earlier test therefore yields nullptr once SetUp has cleared the list.
void BrowserTest::registerEditors(const QStringList& forms) {
  for (const QString& f : forms) {
    g_enabled << f;
    ScreenRegistry::instance().addModal(f, [f](QWidget* parent, const QString& mode) -> QDialog* {
      if (!g_enabled.contains(f)) return nullptr;  // this test has no such editor
      return new EditorStandIn(parent, f, mode);
    });
  }
}

frmData* BrowserTest::open(const QString& view) {
  // Any window from an earlier open is destroyed before the new frmData is created for the view.
  w_.reset();
  QWidget* created = ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr, view);
  w_.reset(qobject_cast<frmData*>(created));
  EXPECT_NE(w_, nullptr);
  w_->resize(1000, 600);
  return w_.get();
}

QStringList BrowserTest::column(int c) const {
  QStringList out;
  // Reads cell c of every row, top to bottom. Over three rows, column(1) gives three texts.
  for (int r = 0; r < list()->rowCount(); ++r) out << list()->cell(r, c);
  return out;
}

void BrowserTest::type(const QString& text) {
  auto* box = ctl<QLineEdit>("txtCari");
  // The box is cleared, then each character is typed as its own keystroke, so the search reacts as
  // it does to a user typing.
  box->clear();
  for (const QChar ch : text) {
    if (ch.unicode() < 128) {
      QTest::keyClicks(box, QString(ch));
    } else {  // a letter from a keyboard layout beyond ASCII
      // A character outside ASCII has no key code, so it is sent as a press and a release with
      // Key_unknown carrying the character as the event's text.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
      QApplication::sendEvent(box, &release);
    }
  }
  // Waits for the search the last keystroke started.
  settle();
}

void BrowserTest::setSearch(const QString& text) {
  // Sets the whole text at once, with no keystrokes, then waits the same way.
  ctl<QLineEdit>("txtCari")->setText(text);
  settle();
}

void BrowserTest::pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods) {
  // The target's window is shown and made active and the target is focused before the key, so the
  // key arrives at a visible, active window with that widget holding focus.
  QWidget* window = target->window();
  window->show();
  QApplication::setActiveWindow(window);
  target->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(target, key, mods);
}

void BrowserTest::settle() {
  // Waits up to 2000 ms for the browser to report no pending search. A timeout is recorded as a
  // failed expectation, and the test goes on.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !w_->searchPending(); }, 2000));
}
