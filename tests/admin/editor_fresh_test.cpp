// The administration's editors opened from a list row show the record as it is now, not the
// list's copy of it, and a save over what another administrator changed since the editor read
// the record is refused and writes nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "admin/AdminKeys.h"
#include "admin/CatalogueService.h"
#include "admin/CoaService.h"
#include "admin/MobileUserService.h"
#include "admin/OrgService.h"
#include "admin/frmSetupApp.h"
#include "admin/frmSetupChannel.h"
#include "admin/frmSetupKantor.h"
#include "admin/frmSetupKomponen.h"
#include "admin/frmSetupMenu.h"
#include "admin/frmSetupPenggunaMobile.h"
#include "admin/frmSetupPerkiraan.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

class EditorFreshTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec("INSERT INTO set_channel (channel_kode, channel_nama) VALUES ('01', 'TELLER')");
    TestDb::exec("INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES ('09', '1', 'Kota Satu')");
    TestDb::exec(
        "INSERT INTO kode_perkiraan (perk_kode, perk_parent, perk_nama, perk_jenis, perk_d_or_k, perk_jurnal) "
        "VALUES ('1.1.1', '1.1', 'Kas', 'HARTA', 'D', '1')");
    TestDb::exec(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_alt1, nasabah_nama_lengkap) VALUES "
        "('0100001', '01100001', 'Ahmad Fauzi')");
    TestDb::exec(
        "INSERT INTO `wenara-pelk`.data_pengguna_alias (user_alias, user_nama, user_status, user_group, "
        "user_group_web, user_kantor) VALUES ('01100001', 'Ahmad Fauzi', 1, '2', '2', '01')");
  }
  // Another administrator's change, on a connection of its own.
  static void other(const char* sql) { TestDb::exec(QString::fromUtf8(sql)); }
};

QString scalar(const char* sql) { return TestDb::scalar(QString::fromUtf8(sql)).toString(); }

// The row of the list whose cell `column` holds `text`.
int rowOf(const ListView* list, int column, const QString& text) {
  for (int i = 0; i < list->rowCount(); ++i)
    if (list->cell(i, column) == text) return i;
  return -1;
}

// An editor read its record; another administrator then changed it; the editor's save is refused
// with the changed text and the record stays as the other one left it.
TEST_F(EditorFreshTest, ASaveOverAnotherAdministratorsChangeIsRefusedAndWritesNothing) {
  const QString menuId = scalar("SELECT menu_id FROM data_menu_master WHERE menu_kode = 'mn0121'");
  const QString codeId = scalar("SELECT combo_id FROM kode_komponen WHERE combo_kode = '1'");
  const QString mobileId =
      scalar("SELECT user_id FROM `wenara-pelk`.data_pengguna_alias WHERE user_alias = '01100001'");
  struct Case {
    const char* what;
    std::function<std::function<ServiceOutcome()>()> read;  // reads the record, gives its save
    const char* change;
    const char* stored;  // the record, read back
    const char* after;   // as the other administrator left it
    QString message;
  };
  const QString changed = AdminKeys::changedText();
  const Case cases[] = {
      {"office",
       [] {
         OfficeInput in = **OrgService(KoneksiUtama()).loadOffice("01");
         in.alamat = "Jl. Baru 9";
         return [in]() mutable { return OrgService(KoneksiUtama()).saveOffice("edit", in); };
       },
       "UPDATE data_kantor_master SET kantor_nama = 'CABANG UTAMA' WHERE kantor_kode = '01'",
       "SELECT CONCAT_WS('|', kantor_nama, kantor_alamat) FROM data_kantor_master WHERE kantor_kode = '01'",
       "CABANG UTAMA|Jl. Cabang 1", changed},
      {"channel",
       [] {
         ChannelInput in = **OrgService(KoneksiUtama()).channel("01");
         in.nama = "KASIR";
         return [in]() mutable { return OrgService(KoneksiUtama()).saveChannel(in); };
       },
       "UPDATE set_channel SET channel_nama = 'TELLER PUSAT' WHERE channel_kode = '01'",
       "SELECT channel_nama FROM set_channel WHERE channel_kode = '01'", "TELLER PUSAT", changed},
      {"menu entry",
       [menuId] {
         MenuEntryInput in = **CatalogueService(KoneksiUtama()).menuEntry(menuId);
         in.status = "0";
         return [in] { return CatalogueService(KoneksiUtama()).saveMenu(in); };
       },
       "UPDATE data_menu_master SET menu_label = 'Keluar Program' WHERE menu_kode = 'mn0121'",
       "SELECT CONCAT_WS('|', menu_label, menu_status) FROM data_menu_master WHERE menu_kode = 'mn0121'",
       "Keluar Program|1", changed},
      {"code",
       [codeId] {
         CodeListInput in = **CatalogueService(KoneksiUtama()).codeEntry(codeId);
         in.kode = "5";
         return [in] { return CatalogueService(KoneksiUtama()).saveCode(in); };
       },
       "UPDATE kode_komponen SET combo_text = 'Kota Pertama' WHERE combo_kode = '1'",
       "SELECT GROUP_CONCAT(CONCAT_WS('|', combo_kode, combo_text)) FROM kode_komponen", "1|Kota Pertama", changed},
      {"account of the chart",
       [] {
         CoaInput in = **CoaService(KoneksiUtama(), session()).load("1.1.1");
         in.jurnal = "0";
         return [in]() mutable { return CoaService(KoneksiUtama(), session()).save(in); };
       },
       "UPDATE kode_perkiraan SET perk_nama = 'Kas Besar' WHERE perk_kode = '1.1.1'",
       "SELECT CONCAT_WS('|', perk_nama, perk_jurnal) FROM kode_perkiraan WHERE perk_kode = '1.1.1'", "Kas Besar|1",
       changed},
      {"account of the chart, deleted",
       [] {
         CoaInput in = **CoaService(KoneksiUtama(), session()).load("1.1.1");
         return [in]() mutable { return CoaService(KoneksiUtama(), session()).save(in); };
       },
       "DELETE FROM kode_perkiraan WHERE perk_kode = '1.1.1'", "SELECT COUNT(*) FROM kode_perkiraan", "0", changed},
      {"mobile user",
       [mobileId] {
         MobileUserInput in = (*MobileUserService(KoneksiUtama(), session()).load(mobileId))->input;
         in.nama = "Santri Pertama";
         return [in]() mutable { return MobileUserService(KoneksiUtama(), session()).save(in); };
       },
       "UPDATE `wenara-pelk`.data_pengguna_alias SET user_status = 0 WHERE user_alias = '01100001'",
       "SELECT CONCAT_WS('|', user_nama, user_status) FROM `wenara-pelk`.data_pengguna_alias", "Ahmad Fauzi|0",
       AdminKeys::userChangedText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::function<ServiceOutcome()> save = c.read();
    other(c.change);
    const ServiceOutcome r = save();
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(scalar(c.stored), QLatin1String(c.after));
  }
}

// Read again, the same editors save: the change is seen, and a save holds the record as it left
// it, so a second save from the same editor goes through as well.
TEST_F(EditorFreshTest, ReadAgainTheEditorSavesAndKeepsSaving) {
  OfficeInput office = **OrgService(KoneksiUtama()).loadOffice("01");
  other("UPDATE data_kantor_master SET kantor_nama = 'CABANG UTAMA' WHERE kantor_kode = '01'");
  office.kota = "Kota Lama";
  ASSERT_EQ(OrgService(KoneksiUtama()).saveOffice("edit", office).message, AdminKeys::changedText());
  office = **OrgService(KoneksiUtama()).loadOffice("01");
  office.kota = "Kota Baru";
  ASSERT_TRUE(OrgService(KoneksiUtama()).saveOffice("edit", office).ok());
  office.telpon = "0271 1";
  ASSERT_TRUE(OrgService(KoneksiUtama()).saveOffice("edit", office).ok());
  EXPECT_EQ(scalar("SELECT CONCAT_WS('|', kantor_nama, kantor_kota, kantor_telpon) FROM data_kantor_master "
                   "WHERE kantor_kode = '01'"),
            "CABANG UTAMA|Kota Baru|0271 1");
}

// Each editor is open with its list read; another administrator then changes the record; the
// row taken from the list (or the office list's row handed to the office editor) shows the record
// as it is now, and a save from the editor keeps the other's change.
TEST_F(EditorFreshTest, ARowTakenFromTheListShowsTheRecordAsItIsNow) {
  const QString mobileId =
      scalar("SELECT user_id FROM `wenara-pelk`.data_pengguna_alias WHERE user_alias = '01100001'");
  struct Case {
    const char* what;
    std::function<std::unique_ptr<QDialog>()> open;  // the editor with its list read
    const char* change;
    std::function<void(QDialog*)> take;  // takes the record's row
    std::function<QString(QDialog*)> shown;
    const char* expected;
    const char* stored;  // read back after the editor's save
    const char* after;
  };
  const auto inList = [](auto* f, int column, const char* key) {
    const int row = rowOf(f->ListView1, column, QLatin1String(key));
    ASSERT_GE(row, 0);
    f->ListView1->setCurrentRow(row);
  };
  const Case cases[] = {
      {"menu catalogue",
       [] {
         auto f = std::make_unique<frmSetupMenu>();
         f->Form_Load();
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE data_menu_master SET menu_label = 'Keluar Program', menu_status = '0' WHERE menu_kode = 'mn0121'",
       [&](QDialog* d) {
         auto* f = static_cast<frmSetupMenu*>(d);
         inList(f, 2, "mn0121");
         f->loadRow();
       },
       [](QDialog* d) {
         auto* f = static_cast<frmSetupMenu*>(d);
         return f->txtNama->text() + "|" + f->txtStatus->text();
       },
       "Keluar Program|0",
       "SELECT CONCAT_WS('|', menu_label, menu_status) FROM data_menu_master WHERE menu_kode = "
       "'mn0121'",
       "Keluar Program|0"},
      {"code lists",
       [] {
         auto f = std::make_unique<frmSetupKomponen>();
         f->Form_Load();
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE kode_komponen SET combo_text = 'Kota Pertama' WHERE combo_kode = '1'",
       [&](QDialog* d) {
         auto* f = static_cast<frmSetupKomponen*>(d);
         inList(f, 3, "1");
         f->loadRow();
       },
       [](QDialog* d) { return static_cast<frmSetupKomponen*>(d)->txtText->text(); }, "Kota Pertama",
       "SELECT combo_text FROM kode_komponen WHERE combo_kode = '1'", "Kota Pertama"},
      {"channels",
       [] {
         auto f = std::make_unique<frmSetupChannel>();
         f->Form_Load();
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE set_channel SET channel_nama = 'TELLER PUSAT' WHERE channel_kode = '01'",
       [&](QDialog* d) {
         auto* f = static_cast<frmSetupChannel*>(d);
         inList(f, 1, "01");
         f->loadRow();
       },
       [](QDialog* d) { return static_cast<frmSetupChannel*>(d)->txtNama->text(); }, "TELLER PUSAT",
       "SELECT channel_nama FROM set_channel WHERE channel_kode = '01'", "TELLER PUSAT"},
      {"chart of accounts",
       [] {
         auto f = std::make_unique<frmSetupPerkiraan>();
         f->Form_Load();
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE kode_perkiraan SET perk_nama = 'Kas Besar', perk_d_or_k = 'K' WHERE perk_kode = '1.1.1'",
       [&](QDialog* d) {
         auto* f = static_cast<frmSetupPerkiraan*>(d);
         inList(f, 1, "1.1.1");
         f->loadRow();
       },
       [](QDialog* d) {
         auto* f = static_cast<frmSetupPerkiraan*>(d);
         return f->txtNama->text() + "|" + f->cboDK->currentText();
       },
       "Kas Besar|K", "SELECT CONCAT_WS('|', perk_nama, perk_d_or_k) FROM kode_perkiraan WHERE perk_kode = '1.1.1'",
       "Kas Besar|K"},
      {"parameters",
       [] {
         auto f = std::make_unique<frmSetupApp>();
         f->Form_Load();
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE set_app SET app_text = 'PONDOK BARU' WHERE app_case = 'Kantor'",
       [&](QDialog* d) {
         auto* f = static_cast<frmSetupApp*>(d);
         inList(f, 1, "Kantor");
         f->pickRow();
       },
       [](QDialog* d) { return static_cast<frmSetupApp*>(d)->txtText->text(); }, "PONDOK BARU",
       "SELECT GROUP_CONCAT(app_text) FROM set_app WHERE app_case = 'Kantor'", "PONDOK BARU"},
      {"office, from the office list's row",
       [] {
         auto f = std::make_unique<frmSetupKantor>();
         f->view = "edit";
         f->openerRow = {"", "01", "CABANG SATU", "Jl. Cabang 1", "", "", "", "", "", ""};
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE data_kantor_master SET kantor_nama = 'CABANG UTAMA' WHERE kantor_kode = '01'",
       [](QDialog* d) { static_cast<frmSetupKantor*>(d)->Form_Load(); },
       [](QDialog* d) { return static_cast<frmSetupKantor*>(d)->txtNama->text(); }, "CABANG UTAMA",
       "SELECT kantor_nama FROM data_kantor_master WHERE kantor_kode = '01'", "CABANG UTAMA"},
      {"mobile user, from the list's row",
       [mobileId] {
         auto f = std::make_unique<frmSetupPenggunaMobile>();
         f->view = "edit";
         f->openerRow = {"", mobileId, "01100001", "01", "Ahmad Fauzi", "2", "AKTIF"};
         return std::unique_ptr<QDialog>(std::move(f));
       },
       "UPDATE `wenara-pelk`.data_pengguna_alias SET user_status = 0 WHERE user_alias = '01100001'",
       [](QDialog* d) { static_cast<frmSetupPenggunaMobile*>(d)->Form_Load(); },
       [](QDialog* d) { return static_cast<frmSetupPenggunaMobile*>(d)->txtKdStatus->text(); }, "0",
       "SELECT user_status FROM `wenara-pelk`.data_pengguna_alias WHERE user_alias = '01100001'", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    const std::unique_ptr<QDialog> d = c.open();
    other(c.change);
    c.take(d.get());
    EXPECT_EQ(c.shown(d.get()), QLatin1String(c.expected));
    auto* save = d->findChild<QPushButton*>(QStringLiteral("cmdSimpan"));
    if (!save) save = d->findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
    EXPECT_EQ(scalar(c.stored), QLatin1String(c.after));
  }
}

}  // namespace
