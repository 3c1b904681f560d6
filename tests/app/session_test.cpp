/*
 * Checks the main window's session life against a test database: session numbers, version
 * comparison, what startUp fills in and records, the watch that notices a second login of the same
 * alias, and the ways the program ends. Each fixture test builds a frmMain, stops Timer2, calls
 * startUp itself and then reads the panels, the Session and the tables. The program's end is
 * caught by a handler that only counts, so ended tells how often the program would have ended
 * while the test keeps running. MessageScript records each message and gives the scripted answer
 * to each question.
 */
#include <functional>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/SessionService.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"
#include "support/WatchWait.h"

class SessionTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // Replaces the real end of the program with a counter, so a test can end the program several
    // times and still check what happened around it.
    ProgramControl::setEndHandler([this](int) { ++ended; });
  }
  void TearDown() override {
    delete main;
    ProgramControl::setBeforeEnd(nullptr);
    DbTest::TearDown();
  }
  int ended = 0;
  frmMain* main = nullptr;
  MessageScript msgs;
};

TEST(Version, ComparedAsText) {
  struct Case {
    QString server, running;
    bool newer;
  } cases[] = {
      {"1.1.2", "1.1.1", true}, {"1.1.10", "1.1.1", true},  {"1.1.1", "1.1.1", false}, {"1.1.0", "1.1.1", false},
      {"", "1.1.1", false},     {"1.10.0", "1.9.0", false}, {"2", "1.1.1", true},      {"a", "A", true},
  };
  // Versions are compared as plain text, character by character, not as numbers. "1.1.10" beats
  // "1.1.1" because it is longer with the same start, "1.10.0" loses to "1.9.0" because '1' sorts
  // before '9', and "a" beats "A" because case is kept. An empty server version is not newer.
  for (const auto& c : cases)
    EXPECT_EQ(SessionService::NewerVersion(c.server, c.running), c.newer)
        << c.server.toStdString() << " vs " << c.running.toStdString();
}

TEST_F(SessionTest, SessionNumbersCountTodaysSessionsOfAllUsers) {
  const QDate today(2026, 12, 13);
  // A session number is "SES", then the date as yyMMdd, then a four-digit number. With no session
  // of today stored, the number is 0001.
  EXPECT_EQ(SessionService::IdReg(KoneksiUtama(), today), "SES2612130001");
  TestDb::exec("UPDATE data_pengguna_alias SET user_session = 'SES2612120042' WHERE user_alias = 'kasir'");
  EXPECT_EQ(SessionService::GenerateCD(KoneksiUtama(), today), 1);  // yesterday's do not count
  TestDb::exec("UPDATE data_pengguna_alias SET user_session = 'SES2612130007' WHERE user_alias = 'welgar'");
  // The next number follows the stored SES2612130007 to 0008; counting today's single session
  // would have given 0002 instead.
  EXPECT_EQ(SessionService::IdReg(KoneksiUtama(), today), "SES2612130008");
}

TEST_F(SessionTest, StartUpFillsPanelsWritesLoginRecordAndBuildsMenu) {
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  Session& s = session();
  EXPECT_EQ(main->panel(1)->text(), "   dizurizo-adm   ");
  EXPECT_EQ(main->panel(7)->text(), "   PONDOK PESANTREN CONTOH   ");
  EXPECT_EQ(main->panel(8)->text(), " Network : 0   ");
  EXPECT_EQ(main->panel(9)->text(), "   00   ");
  EXPECT_EQ(main->panel(10)->text(), "   VIZ-OZOZ   ");
  EXPECT_EQ(s.xTanggalKerja, Clock::today().toString("dd-MM-yyyy"));
  EXPECT_EQ(s.xNamaKantor, "PONDOK PESANTREN CONTOH");
  // Thirteen characters: three for "SES", six for the date and four for the number.
  EXPECT_EQ(s.xSession.size(), 13);
  EXPECT_TRUE(s.xSession.startsWith("SES" + Clock::today().toString("yyMMdd")));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_login WHERE log_alias = 'admin' AND log_session = ? "
                          "AND log_tanggal = CURDATE() AND log_version = ?",
                          {s.xSession, runningVersion()}),
            1);
  EXPECT_EQ(TestDb::scalar("SELECT user_session FROM data_pengguna_alias WHERE user_alias = 'admin'").toString(),
            s.xSession);
  EXPECT_TRUE(main->timerSession->isActive());
  EXPECT_EQ(main->timerSession->interval(), 6000);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(msgs.count(), 0);
  // the menu of group 01 from the base fixture
  ASSERT_EQ(main->SmartMenuXP1->actions().size(), 2);
  EXPECT_EQ(main->SmartMenuXP1->actions().at(0)->text(), "Sistem");
  EXPECT_NE(main->SmartMenuXP1->findChild<QAction*>("mn0101"), nullptr);
  // a painted panel is as wide as its text plus 75 twips
  QFontMetrics fm(main->panel(10)->font());
  // 75 twips at 15 twips per pixel are the 5 pixels added to the text's width.
  EXPECT_EQ(main->panel(10)->width(), fm.horizontalAdvance("   VIZ-OZOZ   ") + 5);
}

TEST_F(SessionTest, NewerServerVersionEndsAfterTheLoginRecord) {
  TestDb::exec("UPDATE set_app SET app_text = '1.1.10' WHERE app_case = 'Version'");
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  EXPECT_EQ(msgs.last(), "Terdapat versi baru, Silahkan mengupdate ke versi baru!");
  EXPECT_EQ(ended, 1);
  // The version check comes after the login record, so the record is written once even though the
  // program ends.
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_login"), 1);
}

TEST_F(SessionTest, NetworkNinetyNineIsAnnouncedLast) {
  TestDb::installProgramConfig(programDir_->path(), "99");
  // The network code is read back from the conn.dat the config has just written, the way the
  // program reads it at its start.
  session().xNetwork = Koneksi::readNetworkCode(programDir_->path() + "/conn.dat");
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  // The announcement is the only message, and it carries no icon.
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.last(), "ANDA TERHUBUNG KE JARINGAN 99");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::None);
}

TEST_F(SessionTest, SecondLoginOfTheAliasEndsTheFirst) {
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  ASSERT_TRUE(WatchWait::watch(main));
  EXPECT_EQ(ended, 0);
  // the same alias logs in on a second computer
  DbConnection other;
  TestDb::openAsApp(other);
  Session second = session();
  // LogLogin on a second connection gives the same alias a new session number. The stored
  // user_session now holds that number instead of the first one.
  ASSERT_TRUE(SessionService::LogLogin(other, second));
  EXPECT_NE(second.xSession, session().xSession);
  // The first watch saw its own session and did nothing. This one finds the alias's session
  // changed and ends the program with the message.
  ASSERT_TRUE(WatchWait::watch(main));
  EXPECT_EQ(msgs.last(), "Maaf, sesi user telah habis/digunakan ditempat lain!");
  EXPECT_EQ(ended, 1);
  other.release();
}

TEST_F(SessionTest, ExitAsksAndCancelKeepsTheWindow) {
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  msgs.answer(false);
  // dispatch reports the key as handled even when the clerk cancels the question.
  EXPECT_TRUE(main->dispatch("mn0121"));
  EXPECT_EQ(msgs.last(), "Anda yakin akan keluar?");
  EXPECT_EQ(ended, 0);
  msgs.answer(true);
  main->dispatch("mn0121");
  EXPECT_EQ(ended, 1);
  // No before-end step is set in this test, so the end skips unload and the main connection stays
  // open.
  EXPECT_TRUE(KoneksiUtama().isOpen());  // ends at once, without the unload
}

TEST_F(SessionTest, UnloadClosesConnectionsAndDeletesTheTemporaryFiles) {
  main = new frmMain;
  main->Timer2->stop();
  QFile f(AppPaths::tempDir() + "/export.tmp");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  main->unload();
  EXPECT_FALSE(QFile::exists(f.fileName()));
  EXPECT_FALSE(KoneksiUtama().isOpen());
  main->unload();  // a second unload (and closing what is closed) does nothing
}

TEST_F(SessionTest, LoginRecordWithoutNetworkValuesStillWrites) {
  Session s = session();
  s.xKomputer = QString();
  ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO log_login SET log_alias = ?, log_mac = ?, log_ip = ?",
                                     {s.xUserAlias, QString(), QString()}));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_login WHERE log_mac = '' AND log_ip = ''"), 1);
}

// However the program ends at once (Keluar, a takeover of the user, a newer version on the
// server), it closes its connections first, as the program registers at its start, and their work
// rows (here a passbook page's lines) go with them instead of waiting for the server's upkeep.
TEST_F(SessionTest, EveryEndAtOnceEmptiesTheConnectionsWorkRows) {
  struct Case {
    const char* road;
    std::function<void(frmMain*)> end;
  };
  const Case cases[] = {
      {"Keluar",
       [&](frmMain* m) {
         msgs.answer(true);
         m->dispatch("mn0121");
       }},
      {"a takeover",
       [&](frmMain* m) {
         DbConnection other;
         TestDb::openAsApp(other);
         Session second = session();
         ASSERT_TRUE(SessionService::LogLogin(other, second));
         other.release();
         WatchWait::watch(m);
       }},
      {"a newer version", [&](frmMain*) {}},
  };
  // ended is not reset between cases, so each case expects one more end than the case before it.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    // The previous case's end closed the main connection. It is opened again so that each case
    // starts from the same state.
    if (!KoneksiUtama().isOpen()) TestDb::openAsApp(KoneksiUtama());
    ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, 'a'), (2, 'b')"));
    // The work rows are filed under the server's connection id, so they can still be counted
    // through the test's own connection after the program's connection is closed.
    const qint64 id = KoneksiUtama().serverConnectionId();
    ASSERT_EQ(TestDb::count("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?", {id}), 2);
    ProgramControl::setBeforeEnd(&closeConnectionsAtEnd);
    const bool newer = QString::fromLatin1(c.road) == "a newer version";
    // For this road the newer version is stored before startUp, so startUp itself ends the program
    // and the case's end step does nothing.
    if (newer) TestDb::exec("UPDATE set_app SET app_text = '1.1.10' WHERE app_case = 'Version'");
    main = new frmMain;
    main->Timer2->stop();
    main->startUp();
    c.end(main);
    EXPECT_EQ(ended, ++n);
    EXPECT_FALSE(KoneksiUtama().isOpen());
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?", {id}), 0)
        << "the connection's work rows outlived the program";
    // main is deleted here and set to nullptr so that TearDown's delete does not free it a second
    // time.
    delete main;
    main = nullptr;
  }
}
