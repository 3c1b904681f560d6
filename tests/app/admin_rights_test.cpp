// The administration's effect on the sign-in road: a user added or reset by an administrator
// signs in with the stored digest, and a right revoked in one session refuses the next open in
// another.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "admin/GroupService.h"
#include "admin/UserService.h"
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

class AdminRightsTest : public DbTest {};

TEST_F(AdminRightsTest, AddedAndResetPasswordsSignIn) {
  struct Case {
    const char* alias;
    const char* typed;   // in the user editor
    const char* signIn;  // at the login
  };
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
    TestDb::openAsApp(login);
    EXPECT_EQ(LoginService::check(login, c.alias, QString::fromUtf8(c.signIn), AppSettings::current()).outcome,
              LoginResult::Admitted);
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
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) { opened << d->objectName(); });
  TestDb::exec("INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn02', 'Setup'), ('mn0201', 'User')");
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn0101', 1)");
  session().xUserGroup = "02";
  frmMain main;
  main.Timer2->stop();
  main.addMenuXP();
  ASSERT_TRUE(main.dispatch("mn0101"));
  EXPECT_EQ(opened, QStringList{"frmGantiPassword"});

  // An administrator, on his own connection, saves group 02 without that right.
  DbConnection other;
  TestDb::openAsApp(other);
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
  ScreenRegistry::instance().setModalRunner(nullptr);
}

}  // namespace
