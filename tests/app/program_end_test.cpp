// How the program ends, through its real start (startOlvenix) and the real sign-in: every end
// closes the connections first, so their work rows go with them, and ends within seconds even
// when the server stopped answering as the clerk left; signing in readies the node's upkeep.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <iostream>

#include "app/AppStart.h"
#include "app/frmLogin.h"
#include "core/AppSettings.h"
#include "core/ProgramControl.h"
#include "core/db/DbRetry.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/SessionService.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/ServerStop.h"
#include "support/TestDb.h"
#include "support/WatchWait.h"

namespace {
const QString kTableRoom = QStringLiteral(
    "SELECT max_data_length FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = ?");
const QString kEventStatus = QStringLiteral(
    "SELECT status FROM information_schema.events WHERE event_schema = DATABASE() AND event_name = "
    "'olvenix_kerja_bersih'");
const QString kPassbookRows = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?");
}  // namespace

class ProgramEnd : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    KoneksiUtama().Close();
    session() = Session();
    ProgramControl::setEndHandler([this](int) {
      ++ended;
      endedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    });
  }
  void TearDown() override {
    if (frmMain::instance()) delete frmMain::instance();
    delete login.data();
    ProgramControl::setBeforeEnd(nullptr);
    ProgramControl::setEndHandler(nullptr);
    DbTest::TearDown();
  }
  // The program as it starts, up to its login window.
  void start() {
    login = startOlvenix(*static_cast<QApplication*>(QCoreApplication::instance()));
    ASSERT_TRUE(login);
  }
  // The administrator signs in by the keys and the button, as a clerk does.
  frmMain* signIn() {
    QTest::keyClicks(login->txtUser, "admin");
    QTest::keyClicks(login->txtPassword, "rofet#&#");
    QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
    frmMain* m = frmMain::instance();
    if (m) {
      m->Timer2->stop();
      m->startUp();  // what the main window's first tick does: the login record, the menu
    }
    return m;
  }
  // A passbook page's lines written by the program's main connection: work rows of its own.
  qint64 writeWorkRows() {
    EXPECT_TRUE(KoneksiUtama().Execute("INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, 'a'), (2, 'b')"))
        << KoneksiUtama().lastError().toStdString();
    const qint64 id = KoneksiUtama().serverConnectionId();
    EXPECT_EQ(TestDb::count(kPassbookRows, {id}), 2);
    return id;
  }

public:  // the cases' roads reach these
  QPointer<frmLogin> login;
  MessageScript msgs;
  int ended = 0;
  qint64 endedAfterMs = -1;
  QElapsedTimer sinceStop;
};

// The real start registers the end's step, and the real sign-in readies the node (its upkeep
// event switched on, a work table's room mended): a clerk who signs in and leaves by Keluar
// leaves no work rows behind.
TEST_F(ProgramEnd, TheRealStartAndSignInReadyTheNodeAndEveryEndTakesTheWorkRows) {
  ASSERT_TRUE(TestDb::admin().Execute("ALTER EVENT olvenix_kerja_bersih DISABLE"));
  DbConnection small;
  TestDb::openAsRoot(small);
  ASSERT_TRUE(small.Execute("SET SESSION max_heap_table_size = 16384"));
  ASSERT_TRUE(small.Execute("ALTER TABLE kerja_temp_tab_mutasi ENGINE = MEMORY"));
  small.Close();
  ASSERT_LT(TestDb::scalar(kTableRoom, {QStringLiteral("kerja_temp_tab_mutasi")}).toLongLong(), 65536);

  start();
  frmMain* m = signIn();
  ASSERT_NE(m, nullptr) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(TestDb::scalar(kEventStatus).toString(), "ENABLED") << "signing in left the node's upkeep off";
  EXPECT_GE(TestDb::scalar(kTableRoom, {QStringLiteral("kerja_temp_tab_mutasi")}).toLongLong(), 268435456LL)
      << "signing in left a work table without its room";

  const qint64 id = writeWorkRows();
  msgs.answer(true);  // "Anda yakin akan keluar?"
  m->dispatch("mn0121");
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(TestDb::count(kPassbookRows, {id}), 0) << "the connection's work rows outlived the program";
}

// Every end of the program, with the server stopped (a hung server, a network gone silent) while
// its last box is shown: the program ends within seconds, not when TCP gives up minutes later.
// The close cuts what the server does not answer; the rows it could not empty are the upkeep's.
TEST_F(ProgramEnd, EveryEndEndsWithinSecondsWhenTheServerDoesNotAnswer) {
  struct Case {
    const char* road;
    bool signedIn;
    std::function<void(ProgramEnd&, frmMain*)> end;
  };
  auto stopAtTheBox = [](ProgramEnd& t, std::unique_ptr<ServerStop>& stop) {
    t.msgs.onShow([&t, &stop](const MessageRecord&) {
      if (stop) return;
      stop = std::make_unique<ServerStop>(20000);
      t.sinceStop.start();
    });
  };
  std::unique_ptr<ServerStop> stop;
  const Case cases[] = {
      {"the login window's KELUAR", false,
       [&](ProgramEnd& t, frmMain*) {
         stop = std::make_unique<ServerStop>(20000);
         t.sinceStop.start();
         QTest::mouseClick(t.login->cmdKeluar, Qt::LeftButton);
       }},
      {"Keluar", true,
       [&](ProgramEnd& t, frmMain* m) {
         stopAtTheBox(t, stop);
         t.msgs.answer(true);
         m->dispatch("mn0121");
       }},
      {"the close box", true,
       [&](ProgramEnd& t, frmMain* m) {
         stop = std::make_unique<ServerStop>(20000);
         t.sinceStop.start();
         m->close();
       }},
      {"a takeover", true,
       [&](ProgramEnd& t, frmMain* m) {
         DbConnection other;
         TestDb::openAsApp(other);
         Session second = session();
         ASSERT_TRUE(SessionService::LogLogin(other, second));
         other.release();
         stopAtTheBox(t, stop);
         WatchWait::watch(m);
       }},
      {"a newer version", true,
       [&](ProgramEnd& t, frmMain* m) {
         // the version the main window read at its start is newer than the program's
         session().xVersiServer = QStringLiteral("99.0.0");
         stopAtTheBox(t, stop);
         m->CekVersi();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    ended = 0;
    endedAfterMs = -1;
    sinceStop.invalidate();
    msgs.onShow(nullptr);
    msgs.clear();
    start();
    frmMain* m = nullptr;
    if (c.signedIn) {
      m = signIn();
      ASSERT_NE(m, nullptr) << msgs.texts().join(" | ").toStdString();
      writeWorkRows();
    }
    c.end(*this, m);
    const bool wasStopped = stop && stop->stopped();
    stop.reset();  // the server answers again
    EXPECT_TRUE(wasStopped);
    EXPECT_EQ(ended, 1);
    EXPECT_GE(endedAfterMs, 0);
    EXPECT_LT(endedAfterMs, ProgramControl::kBeforeEndLimitMs) << "the end waited for the server";
    std::cout << c.road << ": ended " << endedAfterMs << " ms after the server stopped\n";
    EXPECT_FALSE(KoneksiUtama().isOpen());
    EXPECT_FALSE(KoneksiLogin().isOpen());
    if (frmMain::instance()) delete frmMain::instance();
    delete login.data();
  }
}

// The session watch asks the server every few seconds on the window's thread: a server that does
// not answer cuts each of its statements after a short bound instead of freezing an idle window
// (the clerk could not even leave), and the watch opens no connection again (a new connection to
// a silent server waits as long as the connect allows); the session counts as held, and the next
// statement opens the connection again once the server answers.
TEST_F(ProgramEnd, TheSessionWatchLetsGoOfAServerThatDoesNotAnswer) {
  struct Case {
    const char* what;
    int idleCheckAfter;  // DbConnection::setIdleCheckAfter
    bool endedByServer;  // the server ended the connection before it stopped
  } cases[] = {
      {"a connection in use", 10000, false},
      {"a connection idle long enough to be looked at first", 0, false},
      {"a connection the server ended meanwhile", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::openAsApp(KoneksiUtama());
    Session s = session();
    if (c.endedByServer) {
      const qint64 id = KoneksiUtama().serverConnectionId();
      TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
      for (int i = 0; i < 100 && TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {id});
           ++i)
        QThread::msleep(20);
    }
    DbConnection::setIdleCheckAfter(c.idleCheckAfter);
    {
      ServerStop stop(30000);
      QElapsedTimer t;
      t.start();
      EXPECT_TRUE(SessionService::SessionHeld(KoneksiUtama(), s));
      // an idle window freezes no longer than about 3 s
      EXPECT_LE(SessionService::kWatchAnswerMs, 3000);
      EXPECT_LT(t.elapsed(), 5000) << "the watch waited for the server";
    }
    DbConnection::setIdleCheckAfter(10000);
    EXPECT_TRUE(KoneksiUtama().Execute("DO 1")) << KoneksiUtama().lastError().toStdString();
  }
}

// LOGIN pressed while the server does not answer: the clerk reads the program's word within the
// lock wait and its margin, the window answers again, and KELUAR then ends the program within
// seconds; once the server answers, LOGIN signs in.
TEST_F(ProgramEnd, ASignInWhileTheServerDoesNotAnswerEndsWithAWord) {
  AppSettings quick = AppSettings::current();
  quick.lockWaitSeconds = 2;  // the bound: 2 s and the margin
  AppSettings::setCurrent(quick);
  const qint64 boundMs = (2 + DbConnection::kAnswerMarginSeconds) * 1000;
  struct Case {
    const char* what;
    bool leave;  // KELUAR while the server is still stopped; else LOGIN once it answers
  } cases[] = {{"LOGIN again once the server answers", false}, {"KELUAR while it does not answer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ended = 0;
    endedAfterMs = -1;
    msgs.clear();
    start();
    QTest::keyClicks(login->txtUser, "admin");
    QTest::keyClicks(login->txtPassword, "rofet#&#");
    auto stop = std::make_unique<ServerStop>(40000);
    ASSERT_TRUE(stop->stopped());
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
    const qint64 tookMs = t.elapsed();
    EXPECT_LT(tookMs, boundMs + 3000) << "the sign-in waited for the server";
    ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(msgs.texts().value(0), silentServerText());  // a sign-in saves nothing: no word of it
    EXPECT_EQ(frmMain::instance(), nullptr);
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    if (c.leave) {
      sinceStop.start();
      QTest::mouseClick(login->cmdKeluar, Qt::LeftButton);
      EXPECT_EQ(ended, 1);
      EXPECT_LT(endedAfterMs, ProgramControl::kBeforeEndLimitMs) << "KELUAR waited for the server";
      stop.reset();
    } else {
      stop.reset();  // the server answers again
      QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
      EXPECT_NE(frmMain::instance(), nullptr) << msgs.texts().join(" | ").toStdString();
      EXPECT_EQ(ended, 0);
    }
    if (frmMain::instance()) delete frmMain::instance();
    delete login.data();
  }
}

// The program started while the server does not answer: the login window says so under the
// program's own sentence in the program's words (the server's text goes to the log), KELUAR ends
// the program within seconds, and once the server answers LOGIN opens the connection and signs in.
TEST_F(ProgramEnd, AStartWhileTheServerDoesNotAnswerSaysSoInTheProgramsWords) {
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "KELUAR" : "LOGIN once the server answers");
    ended = 0;
    endedAfterMs = -1;
    msgs.clear();
    auto stop = std::make_unique<ServerStop>(40000);
    ASSERT_TRUE(stop->stopped());
    start();
    ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(msgs.texts().value(0), QString::fromUtf8(kPesanServerUtama) + "\n\n" + cannotConnectText());
    EXPECT_TRUE(login->isVisible());
    if (leave) {
      sinceStop.start();
      QTest::mouseClick(login->cmdKeluar, Qt::LeftButton);
      EXPECT_EQ(ended, 1);
      EXPECT_LT(endedAfterMs, ProgramControl::kBeforeEndLimitMs) << "KELUAR waited for the server";
      stop.reset();
    } else {
      stop.reset();
      msgs.clear();
      frmMain* m = signIn();
      EXPECT_NE(m, nullptr) << msgs.texts().join(" | ").toStdString();
      EXPECT_EQ(ended, 0);
    }
    if (frmMain::instance()) delete frmMain::instance();
    delete login.data();
  }
}

// The session watch rests while "Anda yakin akan keluar?" is open (a server that stopped as the
// clerk leaves must not hold the box), and watches again when the clerk stays.
TEST_F(ProgramEnd, TheSessionWatchRestsWhileTheExitQuestionIsOpen) {
  start();
  frmMain* m = signIn();
  ASSERT_NE(m, nullptr) << msgs.texts().join(" | ").toStdString();
  m->timerSession->start();
  bool watchedDuringTheQuestion = true;
  msgs.onShow([&](const MessageRecord&) { watchedDuringTheQuestion = m->timerSession->isActive(); });
  msgs.answer(false);  // the clerk stays
  m->dispatch("mn0121");
  msgs.onShow(nullptr);
  EXPECT_EQ(msgs.last(), "Anda yakin akan keluar?");
  EXPECT_FALSE(watchedDuringTheQuestion);
  EXPECT_TRUE(m->timerSession->isActive());
  EXPECT_EQ(ended, 0);
}
