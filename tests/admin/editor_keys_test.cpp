// Editors whose key the administrator types: a key another record has is refused in plain words
// before anything is written, and a record of the same key added at the same moment by another
// session gets the same words, never the server's duplicate-key text.

#include <gtest/gtest.h>

#include <QThread>
#include <functional>
#include <thread>

#include "admin/AdminKeys.h"
#include "admin/CatalogueService.h"
#include "admin/MobileUserService.h"
#include "admin/UserService.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

class EditorKeysTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES ('09', '1', 'Kota Satu'), "
        "('09', '2', 'Kota Dua')");
    TestDb::exec(
        "INSERT INTO `wenara-pelk`.data_pengguna_alias (user_alias, user_nama, user_status) "
        "VALUES ('S0001', 'Santri Satu', 1)");
  }
  static QString id(const char* sql) { return TestDb::scalar(QString::fromUtf8(sql)).toString(); }
};

// Every row of the tables the editors write, as one text.
QString stored() {
  return TestDb::scalar(
             "SELECT CONCAT_WS(' / ', (SELECT GROUP_CONCAT(CONCAT_WS('|', menu_id, menu_kode, menu_parent, "
             "menu_label, menu_status) ORDER BY menu_id) FROM data_menu_master), (SELECT GROUP_CONCAT(CONCAT_WS('|', "
             "combo_id, combo_komponen, combo_kode, combo_text) ORDER BY combo_id) FROM kode_komponen), "
             "(SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_alias, user_nama) ORDER BY user_id) FROM "
             "data_pengguna_alias), (SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_alias, user_nama) ORDER BY "
             "user_id) FROM `wenara-pelk`.data_pengguna_alias))")
      .toString();
}

// While it stands, any insert or update of the editors' tables fails with "ditulis": a refusal
// that the save decided before writing keeps its own words.
class NoWrites {
public:
  NoWrites() {
    for (const char* table : kTables)
      for (const char* event : {"INSERT", "UPDATE"})
        TestDb::exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditulis'")
                         .arg(name(table, event), QLatin1String(event), QLatin1String(table)));
  }
  ~NoWrites() {
    for (const char* table : kTables)
      for (const char* event : {"INSERT", "UPDATE"})
        TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name(table, event)));
  }

private:
  static constexpr const char* kTables[] = {"data_menu_master", "kode_komponen", "data_pengguna_alias",
                                            "`wenara-pelk`.data_pengguna_alias"};
  static QString name(const char* table, const char* event) {
    QString t = QLatin1String(table);
    const QString schema = t.startsWith('`') ? t.section('.', 0, 0) + '.' : QString();
    t = t.section('.', -1);
    return schema + QStringLiteral("no_%1_%2").arg(QString::fromLatin1(event).toLower(), t);
  }
};

TEST_F(EditorKeysTest, AKeyAnotherRecordHasIsRefusedInPlainWordsAndNothingIsWritten) {
  const QString menuId = id("SELECT menu_id FROM data_menu_master WHERE menu_kode = 'mn0121'");
  const QString codeId = id("SELECT combo_id FROM kode_komponen WHERE combo_kode = '2'");
  struct Case {
    const char* what;
    std::function<ServiceOutcome()> save;
    QString message;
    const char* focus;
  };
  const auto menu = [](MenuEntryInput in) { return CatalogueService(KoneksiUtama()).saveMenu(in); };
  const auto menuEdit = [menuId](const char* kode) {
    MenuEntryInput in = **CatalogueService(KoneksiUtama()).menuEntry(menuId);
    in.kode = QLatin1String(kode);
    return CatalogueService(KoneksiUtama()).saveMenu(in);
  };
  const auto code = [](CodeListInput in) { return CatalogueService(KoneksiUtama()).saveCode(in); };
  const auto codeEdit = [codeId](const char* kode) {
    CodeListInput in = **CatalogueService(KoneksiUtama()).codeEntry(codeId);
    in.kode = QLatin1String(kode);
    return CatalogueService(KoneksiUtama()).saveCode(in);
  };
  const QString menuExists = CatalogueService::menuExistsText();
  const QString codeExists = CatalogueService::codeExistsText();
  const Case cases[] = {
      {"a new menu entry",
       [&] {
         return menu({"", "mn0101", "Ganti Sandi", "1"});
       },
       menuExists, "txtKode"},
      {"a new menu entry, another letter case",
       [&] {
         return menu({"", "MN0101", "Ganti Sandi", "1"});
       },
       menuExists, "txtKode"},
      {"a menu entry given another entry's code", [&] { return menuEdit("mn0311"); }, menuExists, "txtKode"},
      {"a new code",
       [&] {
         return code({"", "09", "1", "Kota Lain"});
       },
       codeExists, "txtKode"},
      {"a code given another row's code", [&] { return codeEdit("1"); }, codeExists, "txtKode"},
      {"a new desktop user",
       [] {
         UserInput in{"", "kasir", "rahasia", "02", "01", "Kasir Dua", "1", {}};
         return UserService(KoneksiUtama(), session()).save("tambah", in);
       },
       AdminKeys::userExistsText(), "txtLogin"},
      {"a new mobile user",
       [] {
         MobileUserInput in{"", "S0001", "S0001", "rahasia", "Santri Satu", "1"};
         return MobileUserService(KoneksiUtama(), session()).save(in);
       },
       AdminKeys::userExistsText(), ""},
  };
  const QString before = stored();
  NoWrites noWrites;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome r = c.save();
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, QLatin1String(c.focus));
    EXPECT_EQ(stored(), before);
  }
}

// Another session adds a record of the same key after the save looked for one and before it
// writes its own (the save's insert waits at a gate the test holds): the save is refused with the
// same plain words, and only the other session's record stands.
TEST_F(EditorKeysTest, ARecordOfTheSameKeyAddedAtTheSameMomentGivesThePlainRefusal) {
  struct Case {
    const char* what;
    const char* table;
    std::function<ServiceOutcome(DbConnection&)> save;
    const char* other;  // the other session's insert
    QString message;
    const char* count;  // rows of the key afterwards
  };
  const Case cases[] = {
      {"menu entry", "data_menu_master",
       [](DbConnection& c) {
         return CatalogueService(c).saveMenu({"", "mn0203", "Setup Menu", "1"});
       },
       "INSERT INTO data_menu_master (menu_kode, menu_parent, menu_label, menu_status) "
       "VALUES ('mn0203', 'mn02', 'Menu', '1')",
       CatalogueService::menuExistsText(), "SELECT COUNT(*) FROM data_menu_master WHERE menu_kode = 'mn0203'"},
      {"code", "kode_komponen",
       [](DbConnection& c) {
         return CatalogueService(c).saveCode({"", "09", "3", "Kota Tiga"});
       },
       "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES ('09', '3', 'Kota 3')",
       CatalogueService::codeExistsText(),
       "SELECT COUNT(*) FROM kode_komponen WHERE combo_komponen = '09' AND combo_kode = '3'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("CREATE TRIGGER gate_insert BEFORE INSERT ON %1 FOR EACH ROW "
                                "SET @gate = GET_LOCK('olvenix_test_gate', 60)")
                     .arg(QLatin1String(c.table)));
    DbConnection other;
    TestDb::openAsApp(other);
    ASSERT_TRUE(other.Execute("DO GET_LOCK('olvenix_test_gate', 0)"));
    ServiceOutcome r;
    std::thread saver([&] {
      DbConnection conn;
      TestDb::openAsApp(conn);
      r = c.save(conn);
      conn.Close();
    });
    // the save has looked for the key and waits at the gate with its insert
    bool waiting = false;
    for (int i = 0; i < 2000 && !waiting; ++i) {
      waiting = TestDb::count("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User lock'") == 1;
      if (!waiting) QThread::msleep(10);
    }
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(other.Execute(QString::fromUtf8(c.other))) << other.lastError().toStdString();
    EXPECT_TRUE(other.Execute("DO RELEASE_ALL_LOCKS()"));
    saver.join();
    other.Close();
    TestDb::exec("DROP TRIGGER gate_insert");
    EXPECT_EQ(r.kind, ServiceOutcome::Refused) << r.message.toStdString();
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(TestDb::count(QString::fromUtf8(c.count)), 1);
  }
}

}  // namespace
