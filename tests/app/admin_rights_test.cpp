// The administration's effect on the sign-in road: a user added or reset by an administrator
// signs in with the stored digest, a right revoked in one session refuses the next open in
// another, and no save of groups or users leaves nobody able to open the group editor.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <latch>
#include <set>
#include <thread>

#include "admin/AdminAccess.h"
#include "admin/CatalogueService.h"
#include "admin/GroupService.h"
#include "admin/UserService.h"
#include "admin/frmSetupGroup.h"
#include "app/AppStart.h"
#include "app/LoginService.h"
#include "core/AppSettings.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Links administration to sign-in and menu access. Users saved or reset through UserService are
// checked with LoginService on a separate connection. A group's rights are cut from a second
// connection while an open frmMain keeps the menu it built. LockoutTest checks that group, user
// and catalogue saves are refused when they would leave no active user able to open the group
// editor entry mn020101. AdminAccess::someoneManagesGroups reads the same judgement straight from
// the tables. Concurrency is forced two ways: triggers make writes wait on a row that root holds
// FOR UPDATE, and a second connection holds admin_rights_lock.
class AdminRightsTest : public DbTest {};

TEST_F(AdminRightsTest, AddedAndResetPasswordsSignIn) {
  struct Case {
    const char* alias;
    const char* typed;   // in the user editor
    const char* signIn;  // at the login
  };
  // The editor drops apostrophes before hashing, so "kata'sandi" must be typed at the login as
  // "katasandi".
  const Case cases[] = {
      {"ascii", "abc123", "abc123"},
      {"kutip", "kata'sandi", "katasandi"},
      {"miring", "back\\slash", "back\\slash"},
      {"unikode", "sandi ñü 密码", "sandi ñü 密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    UserInput in;
    in.alias = c.alias;
    in.password = QString::fromUtf8(c.typed);
    in.group = "02";
    in.kantor = "01";
    in.nama = "Uji";
    in.status = "1";
    ASSERT_TRUE(UserService(KoneksiUtama(), session()).save("tambah", in).ok());
    DbConnection login;
    // A connection of its own, opened with openAsApp, separate from the main test connection.
    TestDb::openAsApp(login);
    EXPECT_EQ(LoginService::check(login, c.alias, QString::fromUtf8(c.signIn), AppSettings::current()).outcome,
              LoginResult::Admitted);
    // Before the reset the settings password is refused; after it, only that password is admitted.
    EXPECT_EQ(LoginService::check(login, c.alias, QStringLiteral("480917"), AppSettings::current()).outcome,
              LoginResult::Refused);
    ASSERT_TRUE(UserService(KoneksiUtama(), session())
                    .reset(in.id, in.alias, in.kantor, AppSettings::current().resetPassword)
                    .ok());
    EXPECT_EQ(LoginService::check(login, c.alias, QStringLiteral("480917"), AppSettings::current()).outcome,
              LoginResult::Admitted);
    EXPECT_EQ(LoginService::check(login, c.alias, QString::fromUtf8(c.signIn), AppSettings::current()).outcome,
              LoginResult::Refused);
    login.Close();
  }
}

TEST_F(AdminRightsTest, ARightRevokedInOneSessionRefusesTheNextOpenInAnother) {
  registerAllScreens();
  QStringList opened;
  // The registry's modal runner records each dialog's object name instead of showing it.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) { opened << d->objectName(); });
  TestDb::exec("INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn02', 'Setup'), ('mn0201', 'User')");
  // Group 02 gets the right to mn0101.
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn0101', 1)");
  session().xUserGroup = "02";
  frmMain main;
  // Timer2 is stopped so it cannot run during the test.
  main.Timer2->stop();
  // addMenuXP builds the menu from group 02's granted keys.
  main.addMenuXP();
  ASSERT_TRUE(main.dispatch("mn0101"));
  EXPECT_EQ(opened, QStringList{"frmGantiPassword"});

  // An administrator, on his own connection, saves group 02 without that right.
  DbConnection other;
  TestDb::openAsApp(other);
  // A copy of the session with alias "admin", used only on the second connection.
  Session admin = session();
  admin.xUserAlias = "admin";
  GroupInput g{"02", "KASIR", "2", "Teller"};
  std::vector<RightChoice> nodes;
  for (const RightsNode& n : RightsTree::build(*GroupService(other, admin).catalogue()))
    nodes.push_back({n.kode, n.kode == QLatin1String("mn0121")});
  ASSERT_TRUE(GroupService(other, admin).save("edit", g, nodes).ok());
  other.Close();

  // The menu built at sign-in still shows the item; opening it is refused.
  EXPECT_TRUE(main.grantedKeys().contains("mn0101"));
  EXPECT_FALSE(main.dispatch("mn0101"));
  EXPECT_EQ(opened.size(), 1);
  // The global runner is cleared so it cannot reach later tests.
  ScreenRegistry::instance().setModalRunner(nullptr);
}

// The base fixture's catalogue with the setup branch: the administrator's group 01 holds every
// entry, the counter group 02 none of the setup branch. Active users: "admin" (01), "kasir" (02);
// "welgar" (01) and "nonaktif" (02) are not active.
class LockoutTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    prepare();
  }
  // Adds the setup branch to the catalogue. Group 01's rows are deleted first so the INSERT ...
  // SELECT that grants it every entry cannot hit an existing key.
  static void prepare() {
    TestDb::exec(
        "INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn02', 'Setup'), ('mn0201', 'Pengguna'), "
        "('mn020101', 'Group Pengguna'), ('mn020102', 'Data Pengguna')");
    TestDb::exec("DELETE FROM kode_menu WHERE menu_group = '01'");
    TestDb::exec(
        "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) SELECT '01', menu_kode, 1 FROM data_menu_master");
  }
  // Upsert: grants each key, or turns an existing revoked row back on.
  static void grant(const QString& group, const QStringList& keys) {
    for (const QString& k : keys)
      TestDb::exec(
          "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES (?, ?, 1) "
          "ON DUPLICATE KEY UPDATE menu_set = 1",
          {group, k});
  }
  // Every node of the group editor's tree, ticked unless named.
  static std::vector<RightChoice> allBut(const std::set<QString>& unticked, GroupService& svc) {
    std::vector<RightChoice> out;
    for (const RightsNode& n : RightsTree::build(*svc.catalogue())) out.push_back({n.kode, !unticked.count(n.kode)});
    return out;
  }
  // The helpers below return one-string snapshots, used to show that a refused save wrote nothing.
  static QString rightsOf(const QString& group) {
    return TestDb::scalar(
               "SELECT GROUP_CONCAT(CONCAT(menu_kode, '=', menu_set) ORDER BY menu_kode) FROM kode_menu "
               "WHERE menu_group = ?",
               {group})
        .toString();
  }
  static QString catalogue() {
    return TestDb::scalar(
               "SELECT GROUP_CONCAT(CONCAT(menu_kode, '=', menu_label) ORDER BY menu_kode) "
               "FROM data_menu_master")
        .toString();
  }
  static QString users() {
    return TestDb::scalar(
               "SELECT GROUP_CONCAT(CONCAT(user_alias, ':', user_group, ':', user_status) "
               "ORDER BY user_alias) FROM data_pengguna_alias")
        .toString();
  }
};

TEST_F(LockoutTest, ASaveThatLeavesNobodyAbleToOpenTheGroupEditorIsRefused) {
  struct Case {
    const char* what;
    // Several statements may be given here, separated by ';'.
    const char* prep;  // run as root before the save ("" none)
    // a group save: the group and the nodes left unticked; a user edit: the alias, group, status;
    // a catalogue save: the entry and its new label
    const char* group;
    std::set<QString> unticked;
    const char* alias;
    const char* userGroup;
    const char* status;
    bool refused;
    // Which save a case makes depends on which of group, entry or alias is set.
    const char* entry = nullptr;
    const char* label = nullptr;
  };
  const std::set<QString> tops{"mn01", "mn02", "mn03"};
  const std::set<QString> everything{"mn01",     "mn0101",   "mn0121", "mn02",   "mn0201",
                                     "mn020101", "mn020102", "mn03",   "mn0311", "mn031101"};
  // In the two branch cases, mn0121 is the second-level item just before mn020101. With it
  // unticked there is nothing to hang the group list on, so the save is refused. With it kept, the
  // group list still shows and the save goes through. Deactivating one of two managers, or
  // removing access nobody had before, is allowed.
  const Case cases[] = {
      {"own group's top-level entries unticked", "", "01", tops, nullptr, nullptr, nullptr, true},
      {"the group list unticked", "", "01", {"mn020101"}, nullptr, nullptr, nullptr, true},
      {"every entry unticked", "", "01", everything, nullptr, nullptr, nullptr, true},
      {"the group list's branch unticked, nothing before it to hang on",
       "",
       "01",
       {"mn0101", "mn0121", "mn0201"},
       nullptr,
       nullptr,
       nullptr,
       true},
      // the menu hangs a third-level item under the last second-level item before it
      {"the group list's branch unticked, the menu still shows it",
       "",
       "01",
       {"mn0201"},
       nullptr,
       nullptr,
       nullptr,
       false},
      {"other entries unticked",
       "",
       "01",
       {"mn03", "mn0311", "mn031101", "mn020102"},
       nullptr,
       nullptr,
       nullptr,
       false},
      {"the catalogue no longer offers the group list",
       "UPDATE data_menu_master SET menu_status = '0' WHERE menu_kode = 'mn020101'",
       "01",
       {},
       nullptr,
       nullptr,
       nullptr,
       true},
      {"the counter group keeps the group editor",
       "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn02', 1), ('02', 'mn0201', 1), "
       "('02', 'mn020101', 1)",
       "01", everything, nullptr, nullptr, nullptr, false},
      {"the only other group with it has no active user",
       "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn02', 1), ('02', 'mn0201', 1), "
       "('02', 'mn020101', 1); UPDATE data_pengguna_alias SET user_status = 9 WHERE user_alias = 'kasir'",
       "01", everything, nullptr, nullptr, nullptr, true},
      {"nobody could open it before", "DELETE FROM kode_menu WHERE menu_kode = 'mn020101'", "01", everything, nullptr,
       nullptr, nullptr, false},
      {"the last such user deactivated", "", nullptr, {}, "admin", "01", "9", true},
      {"the last such user moved to the counter group", "", nullptr, {}, "admin", "02", "1", true},
      {"one of two such users deactivated",
       "UPDATE data_pengguna_alias SET user_status = 1 WHERE user_alias = 'welgar'",
       nullptr,
       {},
       "admin",
       "01",
       "9",
       false},
      {"a counter clerk deactivated", "", nullptr, {}, "kasir", "02", "9", false},
      {"the last such user moved to a group that has it too",
       "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn02', 1), ('02', 'mn0201', 1), "
       "('02', 'mn020101', 1)",
       nullptr,
       {},
       "admin",
       "02",
       "1",
       false},
      {"the group list made a separator in the catalogue",
       "",
       nullptr,
       {},
       nullptr,
       nullptr,
       nullptr,
       true,
       "mn020101",
       "-"},
      {"its branch made a separator in the catalogue",
       "",
       nullptr,
       {},
       nullptr,
       nullptr,
       nullptr,
       true,
       "mn0201",
       "-. Pengguna"},
      {"another entry made a separator in the catalogue",
       "",
       nullptr,
       {},
       nullptr,
       nullptr,
       nullptr,
       false,
       "mn0121",
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The database is reset and prepared again for each case, so nothing carries over between
    // cases.
    TestDb::reset();
    prepare();
    for (const QString& sql : QString::fromUtf8(c.prep).split(';', Qt::SkipEmptyParts)) TestDb::exec(sql);
    const QString rights1 = rightsOf("01"), rights2 = rightsOf("02"), usersBefore = users(), labels = catalogue();
    ServiceOutcome r;
    if (c.group) {
      GroupService svc(KoneksiUtama(), session());
      GroupInput in{c.group, "ADMINISTRATOR", "1", "Semua menu"};
      r = svc.save("edit", in, allBut(c.unticked, svc));
    } else if (c.entry) {
      const QString id =
          TestDb::scalar("SELECT menu_id FROM data_menu_master WHERE menu_kode = ?", {c.entry}).toString();
      r = CatalogueService(KoneksiUtama()).saveMenu({id, c.entry, c.label, "1"});
    } else {
      UserInput in;
      in.id = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = ?", {c.alias}).toString();
      in.alias = c.alias;
      in.group = c.userGroup;
      // The user edit always uses office "00" and name "Nama"; only group and status vary.
      in.kantor = "00";
      in.nama = "Nama";
      in.status = c.status;
      r = UserService(KoneksiUtama(), session()).save("edit", in);
    }
    if (c.refused) {
      EXPECT_EQ(r.kind, ServiceOutcome::Refused);
      EXPECT_EQ(r.message, AdminAccess::lockoutText());
      // The focus follows the save: a group save focuses treeview1, a catalogue save txtNama, a
      // user edit that keeps status "1" (a group move) cboLevel, and a deactivation cboStatus.
      EXPECT_EQ(r.focus, c.group                    ? "treeview1"
                         : c.entry                  ? "txtNama"
                         : QString(c.status) == "1" ? "cboLevel"
                                                    : "cboStatus");
      // nothing written
      EXPECT_EQ(rightsOf("01"), rights1);
      EXPECT_EQ(rightsOf("02"), rights2);
      EXPECT_EQ(users(), usersBefore);
      EXPECT_EQ(catalogue(), labels);
    } else {
      EXPECT_TRUE(r.ok()) << r.message.toStdString();
      // An allowed save must actually change something.
      EXPECT_NE(rightsOf("01") + users() + catalogue(), rights1 + usersBefore + labels);
    }
    const Result<bool> someone = AdminAccess::someoneManagesGroups(KoneksiUtama());
    ASSERT_TRUE(someone);
    // Afterwards someone can manage groups in every case except the one where nobody could before.
    EXPECT_EQ(*someone, QString(c.what) != "nobody could open it before");
  }
}

TEST_F(LockoutTest, TheGroupEditorSaysSoAndKeepsTheTicks) {
  MessageScript msgs;
  frmSetupGroup f;
  f.view = "edit";
  f.openerRow = QStringList{"", "01", "ADMINISTRATOR", "1", "10", "Semua menu"};
  f.Form_Load();
  const QString before = rightsOf("01");
  // Every top-level node is unticked.
  for (int i = 0; i < f.treeview1->topLevelItemCount(); ++i)
    f.treeview1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  // A warning is shown and the window stays open with its ticks. The rights are unchanged.
  EXPECT_EQ(msgs.texts(), QStringList{AdminAccess::lockoutText()});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_NE(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.treeview1->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(rightsOf("01"), before);
}

// Two administrators at the same moment: one takes the group editor from his own group 01, the
// other deactivates the only active user of group 02, which holds it too. Each save alone leaves
// someone able; together they would leave nobody. Both are held inside their transactions (at
// their first write of the rights or of the user) until both have started; then one commits and
// the other is refused.
TEST_F(LockoutTest, TwoAdministratorsSavingAtOnceCannotTogetherLockEveryoneOut) {
  // Group 02 also holds the editor, and "kasir" is its only active user.
  grant("02", {"mn02", "mn0201", "mn020101"});
  TestDb::exec("CREATE TABLE uji_gerbang (gerbang_id INT PRIMARY KEY)");
  TestDb::exec("INSERT INTO uji_gerbang VALUES (1)");
  // Each trigger reads gate row 1 in share mode, so the first kode_menu insert or
  // data_pengguna_alias update inside a save blocks while root holds that row FOR UPDATE.
  for (const char* table : {"kode_menu", "data_pengguna_alias"})
    TestDb::exec(
        QStringLiteral("CREATE TRIGGER %1_gerbang BEFORE %2 ON %1 FOR EACH ROW "
                       "SELECT gerbang_id INTO @gerbang FROM uji_gerbang WHERE gerbang_id = 1 "
                       "LOCK IN SHARE MODE")
            .arg(QLatin1String(table), QLatin1String(table == QLatin1String("kode_menu") ? "INSERT" : "UPDATE")));
  DbConnection& root = TestDb::admin();
  ASSERT_TRUE(root.Execute("START TRANSACTION"));
  // Root's exclusive lock on the gate row holds both saves until its COMMIT.
  ASSERT_TRUE(root.Execute("SELECT gerbang_id FROM uji_gerbang WHERE gerbang_id = 1 FOR UPDATE"));

  const Session s = session();
  const QString kasir = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  // Each thread writes only its own slot, and the slots are read after both joins.
  ServiceOutcome results[2];
  auto strip = [&](int who) {
    DbConnection conn;
    // Each thread opens its own connection.
    TestDb::openAsApp(conn);
    if (who == 0) {
      GroupService svc(conn, s);
      GroupInput in{"01", "ADMINISTRATOR", "1", "Tanpa setup"};
      results[who] = svc.save("edit", in, allBut({"mn02", "mn0201", "mn020101"}, svc));
    } else {
      UserInput in;
      in.id = kasir;
      in.alias = "kasir";
      in.group = "02";
      in.kantor = "01";
      in.nama = "Kasir Satu";
      in.status = "9";
      results[who] = UserService(conn, s).save("edit", in);
    }
    conn.Close();
  };
  std::thread a(strip, 0), b(strip, 1);
  // Both saves are held inside their transactions before the gate opens: each at the gate, or
  // one at the gate and the other queued behind it.
  int waiting = 0;
  // Polls at most 3000 times at 10 ms each, about 30 seconds, counting other sessions stuck at the
  // gate or on the admin_rights_lock insert.
  for (int i = 0; i < 3000 && waiting < 2; ++i) {
    DbRecordSource rs;
    rs.Open(
        "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE id <> CONNECTION_ID() AND "
        "(info LIKE 'SELECT gerbang_id%' OR info LIKE '%INSERT INTO admin_rights_lock%')",
        root);
    waiting = int(rs.integer("n"));
    if (waiting < 2) QThread::msleep(10);
  }
  EXPECT_EQ(waiting, 2);
  // Committing opens the gate, and both saves carry on.
  ASSERT_TRUE(root.Execute("COMMIT"));
  a.join();
  b.join();
  // Cleanup happens after the joins, since the threads use these triggers and the table until they
  // finish.
  TestDb::exec("DROP TRIGGER kode_menu_gerbang");
  TestDb::exec("DROP TRIGGER data_pengguna_alias_gerbang");
  TestDb::exec("DROP TABLE uji_gerbang");

  // Exactly one save may succeed; the other must be refused with the lockout text.
  const int done = int(results[0].ok()) + int(results[1].ok());
  EXPECT_EQ(done, 1) << results[0].message.toStdString() << " / " << results[1].message.toStdString();
  for (const ServiceOutcome& r : results) {
    if (!r.ok()) {
      EXPECT_EQ(r.message, AdminAccess::lockoutText());
    }
  }
  const Result<bool> someone = AdminAccess::someoneManagesGroups(KoneksiUtama());
  ASSERT_TRUE(someone);
  EXPECT_TRUE(*someone);
}

// Another administrator's save holds the rights lock (a second connection holds its row): a save
// of a group (in its editor), of a user or of the menu catalogue says it waits, gives up after a
// bounded wait with a clear refusal, writes nothing and keeps the form's inputs; once the lock is
// released the same save goes through without waiting.
TEST_F(LockoutTest, ASaveGivesUpWhileAnotherHoldsTheRightsAndGoesThroughAfter) {
  const Session s = session();
  // Makes sure the lock row exists; INSERT IGNORE keeps it if it is already there.
  TestDb::exec("INSERT IGNORE INTO admin_rights_lock (lock_id, lock_count) VALUES (1, 0)");
  DbConnection holder;
  TestDb::openAsApp(holder);
  // The holder's open transaction keeps row 1 locked until its ROLLBACK.
  auto hold = [&] {
    ASSERT_TRUE(holder.Execute("START TRANSACTION"));
    ASSERT_TRUE(holder.Execute("SELECT lock_id FROM admin_rights_lock WHERE lock_id = 1 FOR UPDATE"));
  };
  const QString kasir = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  const QString entry = TestDb::scalar("SELECT menu_id FROM data_menu_master WHERE menu_kode = 'mn0121'").toString();
  struct Case {
    const char* what;
    // The save takes a callback that it calls when it starts to wait; each case counts the calls.
    std::function<ServiceOutcome(const std::function<void()>&)> save;
  };
  const Case cases[] = {
      {"a user's edit",
       [&](const std::function<void()>& waiting) {
         UserInput in;
         in.id = kasir;
         in.alias = "kasir";
         in.group = "02";
         in.kantor = "01";
         in.nama = "Kasir Satu";
         in.status = "9";
         return UserService(KoneksiUtama(), s).save("edit", in, waiting);
       }},
      {"a menu entry's save",
       [&](const std::function<void()>& waiting) {
         return CatalogueService(KoneksiUtama()).saveMenu({entry, "mn0121", "Ganti Sandi", "1"}, waiting);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = rightsOf("01") + rightsOf("02") + users() + catalogue();
    hold();
    int waits = 0;
    const ServiceOutcome r = c.save([&] { ++waits; });
    // Held out, the save calls the callback once, gives up with the busy text and writes nothing.
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, AdminAccess::busyText());
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(rightsOf("01") + rightsOf("02") + users() + catalogue(), before);
    // Rolling back releases the lock.
    ASSERT_TRUE(holder.Execute("ROLLBACK"));
    waits = 0;
    // Now the save neither waits nor calls the callback, and its change is written.
    const ServiceOutcome after = c.save([&] { ++waits; });
    EXPECT_TRUE(after.ok()) << after.message.toStdString();
    EXPECT_EQ(waits, 0);
    EXPECT_NE(rightsOf("01") + rightsOf("02") + users() + catalogue(), before);
  }

  // the group editor: the refusal as a warning, the window stays with what was typed and ticked
  MessageScript msgs;
  frmSetupGroup f;
  f.view = "edit";
  f.openerRow = QStringList{"", "01", "ADMINISTRATOR", "1", "10", "Semua menu"};
  f.Form_Load();
  f.show();
  f.txtKet->setText("Semua menu kecuali laporan");
  // The last top-level node is unticked, so the form has input to keep.
  QTreeWidgetItem* last = f.treeview1->topLevelItem(f.treeview1->topLevelItemCount() - 1);
  last->setCheckState(0, Qt::Unchecked);
  const QString rights = rightsOf("01");
  hold();
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{AdminAccess::busyText()});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_NE(f.result(), QDialog::Accepted);
  // The lblTunggu label is no longer a child of the form after the wait.
  EXPECT_EQ(f.findChild<QLabel*>("lblTunggu"), nullptr);  // the waiting line went with the wait
  EXPECT_EQ(f.txtKet->text(), "Semua menu kecuali laporan");
  EXPECT_EQ(last->checkState(0), Qt::Unchecked);
  EXPECT_EQ(rightsOf("01"), rights);
  ASSERT_TRUE(holder.Execute("ROLLBACK"));
  msgs.clear();
  // After the release, the same click saves both the ticks and the description, and the dialog is
  // accepted.
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_NE(rightsOf("01"), rights);
  EXPECT_EQ(TestDb::scalar("SELECT group_keterangan FROM data_pengguna_group WHERE group_kode = '01'").toString(),
            "Semua menu kecuali laporan");
  holder.Close();
}

}  // namespace
