// The settings editors: chart of accounts, menu catalogue, code lists, offices, institution
// record, channels.

#include <gtest/gtest.h>

#include "admin/CatalogueService.h"
#include "admin/CoaService.h"
#include "admin/GroupService.h"
#include "admin/OrgService.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

// Drives the administration services directly on the main test connection: CoaService,
// CatalogueService, GroupService and OrgService. Each test passes input structs and checks the
// ServiceOutcome kind. On refusals it also checks the message and the name of the widget to focus.
// It then reads the tables back with TestDb to see what was written. Failures in the middle of a
// save are forced with an insert trigger that is dropped right after. Several tests empty a table
// first, so generated codes and row counts start from a known point.
class SettingsTest : public DbTest {};

TEST_F(SettingsTest, ChartRefusesInOrderAndReplacesByCodeAllOrNothing) {
  CoaService svc(KoneksiUtama(), session());
  struct Case {
    const char* what;
    CoaInput in;
    const char* message;
    const char* focus;
  };
  // Each case fills every field the earlier checks need and leaves the next one empty, so the
  // message names the first missing field in the form's order. A blank parent is never refused.
  // Blanks count as empty after trimming, as the name and code cases show.
  const Case cases[] = {
      {"no code", {"", "", "", "", "", ""}, "Kode CoA belum diisi!", "txtKode"},
      {"name of blanks", {"1.1.1", "", "   ", "", "", ""}, "Nama belum diisi!", "txtNama"},
      {"no kind", {"1.1.1", "", "Kas", "", "", ""}, "Jenis belum diisi!", "cboJenis"},
      {"no side", {"1.1.1", "", "Kas", "HARTA", "", ""}, "D/K belum diisi!", "cboDK"},
      {"no flag", {"1.1.1", "", "Kas", "HARTA", "D", ""}, "Jurnal belum diisi!", "cboJurnal"},
      {"code of blanks", {"   ", "", "Kas", "HARTA", "D", "1"}, "Kode CoA belum diisi!", "txtKode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is copied because save takes a non-const reference and writes back into it.
    CoaInput in = c.in;
    const ServiceOutcome r = svc.save(in);
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  CoaInput kas{" 1.1.1.01 ", " 1.1.1 ", " Kas O'Neil ", "HARTA", "D", "1"};
  ASSERT_TRUE(svc.save(kas).ok());
  // The trimmed code is written back into the caller's struct.
  EXPECT_EQ(kas.kode, "1.1.1.01");
  CoaInput again{"1.1.1.01", "1.1.1", "Kas Teller", "HARTA", "D", "1"};
  ASSERT_TRUE(svc.save(again).ok());
  // GROUP_CONCAT over every row with the code returns a single item, so the second save replaced
  // the row instead of adding one. The audit alias and IP come from the test session.
  EXPECT_EQ(TestDb::scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', perk_parent, perk_nama, perk_reg_alias, perk_reg_ip)) "
                           "FROM kode_perkiraan WHERE perk_kode = '1.1.1.01'")
                .toString(),
            "1.1.1|Kas Teller|admin|127.0.0.1");
  EXPECT_EQ(TestDb::scalar("SELECT GetPerkNama('1.1.1.01')").toString(), "Kas Teller");
  // This second insert trigger makes the replacing save fail. The name stays "Kas Teller", so
  // removal and insert are undone together.
  TestDb::exec(
      "CREATE TRIGGER perk_gagal BEFORE INSERT ON kode_perkiraan FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'penuh'");
  CoaInput lost{"1.1.1.01", "1.1.1", "Hilang", "HARTA", "D", "1"};
  const ServiceOutcome r = svc.save(lost);
  TestDb::exec("DROP TRIGGER perk_gagal");
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(TestDb::scalar("SELECT perk_nama FROM kode_perkiraan WHERE perk_kode = '1.1.1.01'").toString(),
            "Kas Teller");
  // checkRemove refuses an empty code without touching the database.
  EXPECT_EQ(CoaService::checkRemove("").message, "Pilih kode!");
  // An unknown code gives NotFound rather than ok.
  EXPECT_EQ(svc.remove("9.9.9").kind, ServiceOutcome::NotFound);
  EXPECT_TRUE(svc.remove("1.1.1.01").ok());
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_perkiraan"), 0);
}

TEST_F(SettingsTest, ChartListIndentsNamesByCodeLength) {
  struct Case {
    const char* kode;
    const char* shown;
  };
  // Each three further characters of code add three spaces: length 5 gives none, 8 gives three, 17
  // gives twelve. The six characters of "1.1.10" match no level, so the shown name is empty.
  const Case cases[] = {{"1.0.0", "Nama"},
                        {"1.1.1.01", "   Nama"},
                        {"1.1.1.01.01", "      Nama"},
                        {"1.1.1.01.01.01", "         Nama"},
                        {"1.1.1.01.01.01.01", "            Nama"},
                        {"1.1.10", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kode);
    EXPECT_EQ(CoaService::listedName(c.kode, "Nama"), c.shown);
  }
}

TEST_F(SettingsTest, MenuCatalogueEntriesAndWhatTheGroupTreeOffers) {
  // The catalogue is emptied, so the listing below holds only this test's entries.
  TestDb::exec("DELETE FROM data_menu_master");
  CatalogueService svc(KoneksiUtama());
  // Refusals come in the order code, name, status; the status refusal focuses txtStatus.
  EXPECT_EQ(svc.saveMenu({"", "", "x", "1"}).message, "Kode menu belum diisi!");
  EXPECT_EQ(svc.saveMenu({"", "mn02", "", "1"}).message, "Nama menu belum diisi!");
  EXPECT_EQ(svc.saveMenu({"", "mn02", "Setup", ""}).focus, "txtStatus");
  ASSERT_TRUE(svc.saveMenu({"", "mn02", "Setup", "1"}).ok());
  ASSERT_TRUE(svc.saveMenu({"", "mn020501", "Parameter 'App'", "0"}).ok());
  // one entry per code, said in plain words
  const ServiceOutcome again = svc.saveMenu({"", "mn02", "Lagi", "1"});
  EXPECT_EQ(again.kind, ServiceOutcome::Refused);
  EXPECT_EQ(again.message, "Kode menu sudah ada!");
  const auto rows = svc.menuEntries();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2);
  // Columns 2 to 4 of a listed row are code, label and status; column 1 is the row id used below.
  EXPECT_EQ(rows->at(1).mid(2, 3), (QStringList{"mn020501", "Parameter 'App'", "0"}));
  // The input has no parent field, so the save fills menu_parent itself from the code.
  EXPECT_EQ(TestDb::scalar("SELECT menu_parent FROM data_menu_master WHERE menu_kode = 'mn020501'").toString(), "mn02");
  // Only active entries are grantable.
  EXPECT_EQ(GroupService(KoneksiUtama(), session()).catalogue()->size(), 1);
  const QString id = rows->at(1).at(1);
  // Saving with the row id edits that entry; setting its status to "1" makes it grantable.
  ASSERT_TRUE(svc.saveMenu({id, "mn020501", "Parameter", "1"}).ok());
  EXPECT_EQ(GroupService(KoneksiUtama(), session()).catalogue()->size(), 2);
  EXPECT_EQ(CatalogueService::checkRemove("").message, "Pilih data!");
  ASSERT_TRUE(svc.removeMenu(id).ok());
  // A second removal of the same id finds nothing.
  EXPECT_EQ(svc.removeMenu(id).kind, ServiceOutcome::NotFound);
}

TEST_F(SettingsTest, CodeListsOrderRefusalsAndEdits) {
  TestDb::exec("DELETE FROM kode_komponen");
  CatalogueService svc(KoneksiUtama());
  // The refusal order is component, code, combo text.
  EXPECT_EQ(svc.saveCode({"", "", "1", "x"}).message, "Komponen harus diisi!");
  EXPECT_EQ(svc.saveCode({"", "09", "", "x"}).message, "Kode harus diisi!");
  EXPECT_EQ(svc.saveCode({"", "09", "1", ""}).message, "Combo text belum diisi!");
  // The entries are saved out of order to show that the listing sorts them.
  for (auto [k, c, t] :
       {std::tuple{"99", "2", "Tutup"}, {"09", "10", "Kota Sepuluh"}, {"09", "2", "Kota Dua"}, {"1", "1", "Satu"}})
    ASSERT_TRUE(svc.saveCode({"", k, c, t}).ok());
  const auto rows = svc.codeLists();
  ASSERT_TRUE(rows);
  QStringList order;
  for (const QStringList& r : *rows) order << r.value(2) + "/" + r.value(3);
  // Components sort by number (1, 09, 99), while codes within a component sort as text, so "10"
  // comes before "2".
  EXPECT_EQ(order, (QStringList{"1/1", "09/10", "09/2", "99/2"}));
  // The first listed row's id edits it in place.
  ASSERT_TRUE(svc.saveCode({rows->at(0).at(1), "1", "1", "Satu O'Neil"}).ok());
  EXPECT_EQ(TestDb::scalar("SELECT combo_text FROM kode_komponen WHERE combo_komponen = '1'").toString(),
            "Satu O'Neil");
  ASSERT_TRUE(svc.removeCode(rows->at(0).at(1)).ok());
  // Four rows saved, one removed.
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_komponen"), 3);
}

TEST_F(SettingsTest, OfficeAndChannelCodesRunToNinetyNineThenRefuse) {
  OrgService svc(KoneksiUtama());
  OfficeInput o{"", "", "Jl. X", "", "", "", ""};
  EXPECT_EQ(svc.saveOffice("tambah", o).message, "Nama belum diisi!");
  o.nama = "UNIT TIGA";
  o.alamat.clear();
  EXPECT_EQ(svc.saveOffice("tambah", o).message, "Alamat belum diisi!");
  // Only the head office "00" is left, so the next code is "01".
  TestDb::exec("DELETE FROM data_kantor_master WHERE kantor_kode <> '00'");
  o.alamat = "Jl. Tiga";
  ASSERT_TRUE(svc.saveOffice("tambah", o).ok());
  EXPECT_EQ(o.kode, "01");
  // The next code is one past the highest, so "05" leads to "06" and the gap from 02 to 04 is not
  // filled.
  TestDb::exec("INSERT INTO data_kantor_master (kantor_kode, kantor_nama, kantor_alamat) VALUES ('05', 'L', 'A')");
  OfficeInput next = o;
  ASSERT_TRUE(svc.saveOffice("tambah", next).ok());
  EXPECT_EQ(next.kode, "06");
  next.nama = "UNIT ENAM O'NEIL";
  // View "edit" updates the office under its existing code.
  ASSERT_TRUE(svc.saveOffice("edit", next).ok());
  EXPECT_EQ(TestDb::scalar("SELECT kantor_nama FROM data_kantor_master WHERE kantor_kode = '06'").toString(),
            "UNIT ENAM O'NEIL");
  // Once "99" exists, an add is refused. The five rows are 00, 01, 05, 06 and 99.
  TestDb::exec("INSERT INTO data_kantor_master (kantor_kode, kantor_nama, kantor_alamat) VALUES ('99', 'L', 'A')");
  OfficeInput full = o;
  EXPECT_EQ(svc.saveOffice("tambah", full).message, "Nomor urut sudah penuh!");
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_kantor_master"), 5);

  ChannelInput c{"", ""};
  EXPECT_EQ(svc.saveChannel(c).message, "Nama channel belum diisi!");
  c.nama = "TELLER";
  // Channel codes follow the same rule: one past the highest, two digits.
  ASSERT_TRUE(svc.saveChannel(c).ok());
  EXPECT_EQ(c.kode, "01");
  TestDb::exec("INSERT INTO set_channel VALUES ('05', 'X')");
  ChannelInput d{"", "MOBILE"};
  ASSERT_TRUE(svc.saveChannel(d).ok());
  EXPECT_EQ(d.kode, "06");
  // With its code already filled, a second saveChannel updates the channel instead of adding one.
  d.nama = "MOBILE BARU";
  ASSERT_TRUE(svc.saveChannel(d).ok());
  EXPECT_EQ(TestDb::scalar("SELECT channel_nama FROM set_channel WHERE channel_kode = '06'").toString(), "MOBILE BARU");
  // After "99" a channel add is refused too. The four rows are 01, 05, 06 and 99.
  TestDb::exec("INSERT INTO set_channel VALUES ('99', 'Y')");
  ChannelInput e{"", "LAIN"};
  EXPECT_EQ(svc.saveChannel(e).message, "Nomor urut sudah penuh!");
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_channel"), 4);
}

TEST_F(SettingsTest, InstitutionRecordIsWrittenEvenIntoAnEmptyTable) {
  OrgService svc(KoneksiUtama());
  // The table is emptied to show that the save also creates the single record when none exists.
  TestDb::exec("DELETE FROM set_lembaga");
  EXPECT_EQ(svc.saveInstitution({"", "x", "", "", "", ""}).message, "Nama belum diisi!");
  EXPECT_EQ(svc.saveInstitution({"x", "", "", "", "", ""}).message, "Alamat belum diisi!");
  ASSERT_TRUE(svc.saveInstitution({"PONDOK", "Jl. 1", "Kota", "021", "", "a@b"}).ok());
  ASSERT_TRUE(svc.saveInstitution({"PONDOK O'NEIL", "Jl. 2", "Kota", "021", "", "a@b"}).ok());
  // Two saves leave one row; the second replaces the first.
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_lembaga"), 1);
  EXPECT_EQ(svc.loadInstitution()->nama, "PONDOK O'NEIL");
}

}  // namespace
