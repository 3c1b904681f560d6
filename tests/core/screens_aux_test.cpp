/*
 * Exercises the auxiliary dialogs against the test database. It covers the refresh dialog's
 * progress run and its reread of the application parameters, and the texts and close paths of the
 * welcome, apology and about windows. It also covers the access-code gate to the settings editor
 * and the main window's menu dispatch. Tests that open dialogs through ScreenRegistry install a
 * modal runner that only records each dialog's object name, so no dialog really runs. TearDown
 * clears that runner before the database fixture tears down.
 */
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "core/screens/Register.h"
#include "core/screens/frmAbout.h"
#include "core/screens/frmKode.h"
#include "core/screens/frmRefresh.h"
#include "core/screens/frmSory.h"
#include "core/screens/frmWelcome.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

class AuxWindowsTest : public DbTest {
protected:
  // The registry is a process-wide instance, and the runners installed below capture each test's
  // local list by reference. Clearing the runner here keeps a later test from calling into a
  // finished test's destroyed list.
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    DbTest::TearDown();
  }
};

TEST_F(AuxWindowsTest, RefreshRunsToHundredAndReadsTheParametersOfItsLastTick) {
  session().xNamaKantor = QStringLiteral("LAMA");
  frmRefresh dlg;
  dlg.Timer1->stop();  // ticked by hand here
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->value(), 0);
  // After exactly 100 hand ticks the bar reads 100, yet the dialog is still shown and has not
  // emitted finished. The session's office name has already been overwritten from set_app,
  // replacing the LAMA set above.
  for (int i = 0; i < 100; ++i) dlg.tick();
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(session().xNamaKantor, "PONDOK PESANTREN CONTOH");

  // Esc and the close box do not end the run
  QTest::keyClick(&dlg, Qt::Key_Escape);
  // Neither Escape nor close() ends an unfinished run: the dialog stays visible, and the finished
  // count checked after the next tick is still only one.
  dlg.close();
  EXPECT_TRUE(dlg.isVisible());

  // The row is changed only after the bar reached 100. So the new name can only reach the session
  // if the 101st tick reads set_app again.
  TestDb::exec(QStringLiteral("UPDATE set_app SET app_text = 'NAMA BARU' WHERE app_case = 'Kantor'"));
  dlg.tick();  // the 101st tick closes the window and still reads the parameters
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(session().xNamaKantor, "NAMA BARU");
}

TEST_F(AuxWindowsTest, RefreshEndsByItselfWithTheChangedParameter) {
  TestDb::exec(QStringLiteral("UPDATE set_app SET app_text = '01.101.00077' WHERE app_case = 'VaPrefix'"));
  TestDb::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('RekMakan', '01.101.00042')"));
  session().xRekMakan.clear();
  frmRefresh dlg;
  // exec() lets the dialog's own Timer1 drive the run, so it ends by itself with Accepted.
  // xRekMakan was cleared first, so its value can only come from the row inserted above.
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.ProgressBar1->value(), 100);
  EXPECT_EQ(session().xVaPrefix, "01.101.00077");
  EXPECT_EQ(session().xRekMakan, "01.101.00042");
}

TEST_F(AuxWindowsTest, RefreshStopsAtAFailedReadWithTheServerMessage) {
  MessageScript msgs;
  // With the main connection closed, the first read fails. Exactly one database error message is
  // recorded, the dialog still returns Accepted, and the bar stays at 1, so the run stops at the
  // failing tick.
  KoneksiUtama().Close();
  frmRefresh dlg;
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n")));
  EXPECT_EQ(dlg.ProgressBar1->value(), 1);
}

TEST_F(AuxWindowsTest, SmallWindowsShowTheirTextsAndClose) {
  frmWelcome welcome;
  EXPECT_EQ(welcome.findChild<QLabel*>(QStringLiteral("lblJudul"))->text(),
            "Selamat datang di Aplikasi Laporan Keuangan");
  EXPECT_EQ(welcome.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), "Versi " + runningVersion());
  // The version label must equal runningVersion(), and runningVersion() must be the three version
  // macros joined as major.minor.patch.
  EXPECT_EQ(
      runningVersion(),
      QStringLiteral("%1.%2.%3").arg(OLVENIX_VERSION_MAJOR).arg(OLVENIX_VERSION_MINOR).arg(OLVENIX_VERSION_PATCH));
  welcome.show();
  QTest::mouseClick(welcome.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  EXPECT_FALSE(welcome.isVisible());

  frmSory sory;
  EXPECT_EQ(sory.findChild<QLabel*>(QStringLiteral("Label1"))->text(), "Sorry, under construction!");
  EXPECT_EQ(sory.Command1->text(), "Keluar");
  sory.show();
  QTest::keyClick(&sory, Qt::Key_Escape);
  EXPECT_FALSE(sory.isVisible());

  frmAbout about;
  about.show();
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  // The about window is shown a second time so its OK button is checked separately from Escape;
  // both must hide it.
  about.show();
  QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
}

TEST_F(AuxWindowsTest, AccessCodeOpensTheSettingsEditorOnlyForTheConfiguredPair) {
  registerCoreScreens();
  // When registerCoreScreens registered no frmSetupApp, a plain QDialog with that object name is
  // registered, so the runner has a name to record.
  if (!ScreenRegistry::instance().hasModal(QStringLiteral("frmSetupApp"))) {
    ScreenRegistry::instance().addModal(QStringLiteral("frmSetupApp"), [](QWidget* p, const QString&) {
      auto* d = new QDialog(p);
      d->setObjectName(QStringLiteral("frmSetupApp"));
      return d;
    });
  }
  QStringList opened;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) { opened << d->objectName(); });

  struct Case {
    const char* what;
    QString settingAlias, settingCode, userAlias, typed;
    bool opens;
  };
  // Both alias and code must equal the configured pair exactly: letter case and a trailing blank
  // refuse. An empty alias or empty code in the settings refuses even when the user's values are
  // empty too.
  const Case cases[] = {
      {"the pair of the settings", "kunci", "buka-123", "kunci", "buka-123", true},
      {"the shipped pair", "vut", "lomari", "vut", "lomari", true},
      {"the right code under another alias", "vut", "lomari", "admin", "lomari", false},
      {"alias in other letter case", "vut", "lomari", "Vut", "lomari", false},
      {"code in other letter case", "vut", "lomari", "vut", "Lomari", false},
      {"code with a trailing blank", "vut", "lomari", "vut", "lomari ", false},
      {"an empty alias setting switches it off", "", "lomari", "", "lomari", false},
      {"an empty code setting switches it off", "vut", "", "vut", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes its own pair into the process-wide settings. The reload after the loop
    // restores the loaded settings for the tests that follow.
    AppSettings s = AppSettings::current();
    s.accessAlias = c.settingAlias;
    s.accessCode = c.settingCode;
    AppSettings::setCurrent(s);
    session().xUserAlias = c.userAlias;
    opened.clear();
    frmKode dlg;
    dlg.show();
    QTest::keyClicks(dlg.findChild<QLineEdit*>(QStringLiteral("txtKode")), c.typed);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    // On success exactly one frmSetupApp is run and the code dialog hides. On refusal nothing is
    // run, the dialog stays open, and it keeps the typed code.
    EXPECT_EQ(opened, c.opens ? QStringList{QStringLiteral("frmSetupApp")} : QStringList{});
    EXPECT_EQ(dlg.isVisible(), !c.opens);
    if (!c.opens) {
      EXPECT_EQ(dlg.txtKode->text(), c.typed);
    }
  }
  AppSettings::reload();
}

TEST_F(AuxWindowsTest, ShippedSettingsCarryTheAccessPair) {
  // The loaded settings carry the same pair as the second case above.
  EXPECT_EQ(AppSettings::current().accessAlias, "vut");
  EXPECT_EQ(AppSettings::current().accessCode, "lomari");
}

TEST_F(AuxWindowsTest, MenuKeysOpenTheCoreScreens) {
  registerCoreScreens();
  // Three of the four dispatched keys are inserted for group 01 with menu_set 1 before addMenuXP
  // builds the menu.
  for (const char* key : {"mn0111", "mn0112", "mn0601"})
    TestDb::exec(QStringLiteral("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01', ?, 1)"),
                 {QString::fromLatin1(key)});
  QStringList opened;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) { opened << d->objectName(); });
  frmMain main;
  // Stopping Timer2 keeps the main window's start-up from running during the test.
  main.Timer2->stop();
  main.addMenuXP();
  for (const char* key : {"mn0101", "mn0111", "mn0112", "mn0601"})
    EXPECT_TRUE(main.dispatch(QLatin1String(key))) << key;
  // Every key must dispatch, and the runner sees the dialogs in key order: the password change,
  // refresh, back date and about dialogs.
  EXPECT_EQ(opened, (QStringList{"frmGantiPassword", "frmRefresh", "frmBackDate", "frmAbout"}));
  // These three are only checked as registered; no menu key opens them here.
  for (const char* form : {"frmWelcome", "frmSory", "frmKode"})
    EXPECT_TRUE(ScreenRegistry::instance().hasModal(QLatin1String(form))) << form;
}
