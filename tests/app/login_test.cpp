/*
 * Covers sign-in at two layers: LoginService::check alone on a table of alias and password pairs,
 * then the frmLogin form driven through Login(), F1 and typed keys. The fixture starts each test
 * with the main connection closed, an empty Session and an end handler that only counts, so a test
 * can see whether the form asked the program to end without the run stopping. MessageScript
 * records each box the form shows, and the assertions read its texts, icons and titles in order.
 * Several tests change AppSettings or the database and restore them before asserting.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/LoginService.h"
#include "app/frmLogin.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/ShownBoxes.h"
#include "support/TestDb.h"

// A passing sign-in is the only thing that opens the main connection and fills the session here,
// because SetUp closes one and empties the other.
class LoginTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    KoneksiUtama().Close();
    ProgramControl::setEndHandler([this](int) { ++ended; });
    session() = Session();
  }
  // A refused sign-in leaves no main window, so frmMain::instance() is checked before it is
  // deleted.
  void TearDown() override {
    delete login;
    if (frmMain::instance()) delete frmMain::instance();
    DbTest::TearDown();
  }
  // Constructing the form does its load work: the tests read the date boxes and the message count
  // right after this, without showing it.
  frmLogin* openLogin() {
    login = new frmLogin;
    return login;
  }
  // Sets both boxes directly, so no key filtering applies; the keyClicks test is the one that
  // exercises the filter.
  void type(const QString& alias, const QString& password) {
    login->txtUser->setText(alias);
    login->txtPassword->setText(password);
  }
  int ended = 0;
  frmLogin* login = nullptr;
  MessageScript msgs;
};

// Each case goes straight to the checker on the login connection opened as the program would open
// it. storedAlias is compared only for admitted cases, because a refused result carries no alias.
TEST_F(LoginTest, AliasAndPasswordCases) {
  TestDb::openAsApp(KoneksiLogin());
  const AppSettings& s = AppSettings::current();
  struct Case {
    QString alias, password;
    bool admitted;
    QString storedAlias;
  } cases[] = {
      {"admin", "rofet#&#", true, "admin"},
      {"Admin", "rofet#&#", false, {}},   // case counts
      {"admin ", "rofet#&#", false, {}},  // trailing blank counts
      {"admin", "salah", false, {}},
      {"nonaktif", "rahasia", false, {}},    // status 9
      {"welgar", "fomdur", true, "welgar"},  // the built-in pair admits its stored row
      {"welgar", "lain", false, {}},         // that row's own password: status 9
      {"%", "rofet#&#", false, {}},          // no pattern characters
      {"adm_n", "rofet#&#", false, {}},
      {"admin' -- ", "x", false, {}},
      {"' OR '1'='1", "' OR '1'='1", false, {}},
      {"kasir", "kasir123", true, "kasir"},
  };
  // The alias is streamed on failure so the failing case can be told apart in a single loop.
  for (const auto& c : cases) {
    LoginResult r = LoginService::check(KoneksiLogin(), c.alias, c.password, s);
    EXPECT_EQ(r.outcome == LoginResult::Admitted, c.admitted) << c.alias.toStdString();
    if (c.admitted) {
      EXPECT_EQ(r.alias, c.storedAlias);
    }
  }
  // An empty override setting switches the built-in pair off.
  AppSettings off = s;
  // Same pair that was admitted in the table above; with the override alias cleared it must come
  // back Refused, not admitted through the stored row.
  off.overrideAlias.clear();
  EXPECT_EQ(LoginService::check(KoneksiLogin(), "welgar", "fomdur", off).outcome, LoginResult::Refused);
}

// Each failed Login() empties both boxes, and the third failure adds a fourth, closing message.
// ended == 1 shows the end was requested exactly once, and no log_login row is written for any
// failure.
TEST_F(LoginTest, ThreeWrongPasswordsEndTheProgram) {
  openLogin();
  EXPECT_EQ(login->txtTglServer->text(), login->txtTglKomputer->text());
  for (int i = 0; i < 3; ++i) {
    type("admin", "salah");
    login->Login();
    EXPECT_EQ(login->txtUser->text(), "");
    EXPECT_EQ(login->txtPassword->text(), "");
  }
  EXPECT_EQ(msgs.texts(),
            QStringList({"User atau Password salah!", "User atau Password salah!", "User atau Password salah!",
                         "Anda telah 3x salah login, aplikasi akan ditutup!"}));
  EXPECT_EQ(msgs.all().at(0).icon, MsgIcon::Warning);
  EXPECT_EQ(msgs.all().at(3).icon, MsgIcon::Information);
  EXPECT_EQ(msgs.all().at(0).title, "OLVENIX");
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_login"), 0);
}

// Moving the clock back three days makes the two date boxes differ. The check refuses before the
// password is tried, so the attempt count stays at 3 and the typed alias is kept.
TEST_F(LoginTest, DifferentComputerDateRefusesWithoutUsingAnAttempt) {
  Clock::setOffsetSeconds(-3 * 24 * 3600);
  openLogin();
  EXPECT_NE(login->txtTglServer->text(), login->txtTglKomputer->text());
  type("admin", "rofet#&#");
  login->Login();
  EXPECT_EQ(msgs.last(), "Tanggal komputer tidak sama dengan tanggal server!");
  EXPECT_EQ(login->attemptsLeft(), 3);
  EXPECT_EQ(login->txtUser->text(), "admin");
  EXPECT_EQ(login->mainWindow(), nullptr);
}

// Renaming the alias table makes the query fail at the server. The rename is undone right after
// Login(), before any ASSERT, so a failing assertion cannot leave the table renamed for later
// tests.
TEST_F(LoginTest, ServerErrorIsReportedAndUsesNoAttempt) {
  openLogin();
  TestDb::exec("RENAME TABLE data_pengguna_alias TO data_pengguna_alias_x");
  type("admin", "rofet#&#");
  login->Login();
  TestDb::exec("RENAME TABLE data_pengguna_alias_x TO data_pengguna_alias");
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:\n"));
  EXPECT_EQ(login->attemptsLeft(), 3);
  EXPECT_EQ(ended, 0);
}

// Typed through real key clicks, so the alias box's filter drops the apostrophe. On success the
// login connection is closed and the main one opened, and panels 2, 3 and 7 carry user, date and
// tool text.
TEST_F(LoginTest, SuccessfulLoginOpensMainWindowAndSwapsConnections) {
  openLogin();
  login->show();
  QTest::keyClicks(login->txtUser, "ad'min");  // the apostrophe key is discarded
  EXPECT_EQ(login->txtUser->text(), "admin");
  QTest::keyClicks(login->txtPassword, "rofet#&#");
  QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
  ASSERT_NE(login->mainWindow(), nullptr);
  frmMain* m = login->mainWindow();
  EXPECT_EQ(m->windowTitle(), "OLVENIX Version " + runningVersion());
  EXPECT_EQ(m->panel(2)->text(), "admin");
  EXPECT_EQ(m->panel(3)->text(), Clock::today().toString("dd-MM-yyyy"));
  EXPECT_EQ(m->panel(7)->text(), "DB-Management Tools");
  EXPECT_EQ(session().xUserAlias, "admin");
  EXPECT_EQ(session().xUserGroup, "01");
  EXPECT_EQ(session().xKantor, "00");
  EXPECT_FALSE(KoneksiLogin().isOpen());
  EXPECT_TRUE(KoneksiUtama().isOpen());
  EXPECT_EQ(msgs.count(), 0);
}

// F1 fills the configured pair and runs the normal check.
TEST_F(LoginTest, F1UsesTheConfiguredPairThroughTheNormalCheck) {
  openLogin();
  login->show();
  QTest::keyClick(login, Qt::Key_F1);
  ASSERT_NE(login->mainWindow(), nullptr);
  EXPECT_EQ(session().xUserAlias, "admin");
  // Clears what the first sign-in left before a second form is built. login is nulled so TearDown
  // does not delete it twice.
  delete frmMain::instance();
  session() = Session();
  delete login;
  login = nullptr;
  // the stored password differs: F1 is only a failed attempt then
  TestDb::exec("UPDATE data_pengguna_alias SET user_password = MD5('lain') WHERE user_alias = 'admin'");
  // With the stored password changed, the same F1 costs one attempt (3 to 2) and shows the
  // ordinary wrong-password box.
  openLogin();
  QTest::keyClick(login, Qt::Key_F1);
  EXPECT_EQ(login->mainWindow(), nullptr);
  EXPECT_EQ(login->attemptsLeft(), 2);
  EXPECT_EQ(msgs.last(), "User atau Password salah!");
}

// A socket path that cannot exist makes the connection fail while the form loads. The box must
// hide that path and name the start script.
TEST_F(LoginTest, LoginConnectionDownAtLoadIsOpenedAgainByLogin) {
  AppSettings down = AppSettings::current();
  down.socket = "/nonexistent/mysqld.sock";
  AppSettings::setCurrent(down);
  openLogin();
  ASSERT_EQ(msgs.count(), 1);
  // The warning, what failed in the program's words (the server's text goes to the log), and the
  // command that starts the local server.
  const QString down1 = msgs.last();
  EXPECT_TRUE(down1.startsWith("Ada kesalahan dengan server utama, periksa apakah server sudah berjalan!\n\n"));
  EXPECT_TRUE(down1.contains(cannotConnectText())) << down1.toStdString();
  EXPECT_FALSE(down1.contains("/nonexistent/mysqld.sock"));
  EXPECT_TRUE(down1.contains("scripts/run"));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Exclamation);
  EXPECT_EQ(login->txtTglServer->text(), "");
  type("admin", "rofet#&#");
  // still down: the connection's own warning again, not the date check; no attempt used
  login->Login();
  // Login() while still down repeats the identical warning instead of running the date check, and
  // uses no attempt.
  EXPECT_EQ(msgs.texts(), QStringList({down1, down1}));
  EXPECT_EQ(login->attemptsLeft(), 3);
  EXPECT_EQ(login->mainWindow(), nullptr);
  EXPECT_EQ(login->txtUser->text(), "admin");
  // the server is back: the next LOGIN opens the connection, reads the server's date and admits
  AppSettings::reload();
  login->Login();
  // Still two boxes: the admitting Login() shows none.
  EXPECT_EQ(msgs.count(), 2);
  EXPECT_EQ(login->txtTglServer->text(), login->txtTglKomputer->text());
  ASSERT_NE(login->mainWindow(), nullptr);
  EXPECT_EQ(session().xUserAlias, "admin");
}

// The same warning as the program shows it at start-up, before any window stands: a box on
// its own, not one skipped for want of a window beneath.
TEST_F(LoginTest, LoginConnectionDownAtStartUpShowsItsBox) {
  // ShownBoxes counts boxes actually shown, unlike MessageScript. The assertion that no window is
  // active proves the box is raised with nothing beneath it.
  AppSettings down = AppSettings::current();
  down.socket = "/nonexistent/mysqld.sock";
  AppSettings::setCurrent(down);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ShownBoxes boxes;
  openLogin();
  // Settings are restored before any ASSERT so a failure cannot leave the bad socket for later
  // tests.
  AppSettings::reload();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.last().startsWith("Ada kesalahan dengan server utama, periksa apakah server sudah berjalan!\n\n"))
      << boxes.last().toStdString();
  EXPECT_EQ(boxes.all()[0].icon, QMessageBox::Warning);
}

// Eight typed characters echo as eight stars, while text() keeps the real value for the check.
TEST_F(LoginTest, PasswordBoxShowsAStarForEachCharacter) {
  openLogin();
  login->show();
  QTest::keyClicks(login->txtPassword, "rofet#&#");
  EXPECT_EQ(login->txtPassword->text(), "rofet#&#");
  EXPECT_EQ(login->txtPassword->displayText(), "********");
  EXPECT_EQ(login->txtPassword->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}
