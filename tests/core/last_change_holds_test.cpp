// What the main window and a connection's close do when the server is slow or silent, each held
// through the road a clerk takes: Keluar asks the server nothing before its question; the
// session watch rests while that question is open; a close cut at its deadline stops on the
// server too; the balances' recompute reached through the menu ends within its bound.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <functional>

#include "core/AppSettings.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/BalanceRecompute.h"
#include "core/main/SessionService.h"
#include "core/main/frmMain.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

const QString kQuestion = QStringLiteral("Anda yakin akan keluar?");
const QString kTakenOver = QStringLiteral("Maaf, sesi user telah habis/digunakan ditempat lain!");

// Every statement a client sent through the proxy.
bool any(const QByteArray&) { return true; }

qint64 statementsCutOnTheServer() {
  return TestDb::scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                       "WHERE VARIABLE_NAME = 'MAX_STATEMENT_TIME_EXCEEDED'"))
      .toLongLong();
}

}  // namespace

class LastChangeHolds : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([this](int) { ++ended; });
    // the administrator's group holds the menu's Keluar and the balances' recompute
    TestDb::exec(QStringLiteral("INSERT IGNORE INTO kode_menu (menu_group, menu_kode, menu_set) VALUES "
                                "('01', 'mn01', 1), ('01', 'mn0121', 1), ('01', 'mn02', 1), ('01', 'mn0212', 1), "
                                "('01', 'mn021201', 1)"));
  }
  void TearDown() override {
    delete main;
    ProgramControl::setEndHandler(nullptr);
    DbTest::TearDown();
  }
  // The main window as the sign-in leaves it: its menu built, the session logged in and watched.
  frmMain* start() {
    session().xUserGroup = QStringLiteral("01");
    main = new frmMain;
    main->Timer2->stop();
    main->addMenuXP();
    EXPECT_TRUE(SessionService::LogLogin(KoneksiUtama(), session())) << KoneksiUtama().lastError().toStdString();
    return main;
  }
  // KoneksiUtama opened again with `args` changed by `change`.
  static void reopenMain(const std::function<void(DbConnection::OpenArgs&)>& change) {
    DbConnection::OpenArgs a = KoneksiUtama().openArgs();
    change(a);
    KoneksiUtama().Close();
    KoneksiUtama().Open(a);
    ASSERT_TRUE(KoneksiUtama().isOpen()) << KoneksiUtama().lastError().toStdString();
  }

  frmMain* main = nullptr;
  MessageScript msgs;
  int ended = 0;
};

// Keluar shows its question before it sends the server anything (a server that does not answer
// would otherwise hold the click itself, with no box): counted at the network between them.
TEST_F(LastChangeHolds, KeluarAsksTheServerNothingBeforeItsQuestion) {
  frmMain* m = start();
  CutProxy proxy(TestDb::socket().toUtf8());
  reopenMain([&](DbConnection::OpenArgs& a) {
    a.host = QStringLiteral("127.0.0.1");
    a.port = proxy.port();
    a.options.socket.clear();
  });
  ASSERT_TRUE(KoneksiUtama().Execute(QStringLiteral("DO 1")));
  const int before = proxy.seen(any);
  ASSERT_GT(before, 0) << "the main connection does not go through the proxy";
  int atQuestion = -1;
  msgs.onShow([&](const MessageRecord& r) {
    if (r.text == kQuestion) atQuestion = proxy.seen(any);
  });
  msgs.answer(false);  // the clerk stays
  EXPECT_TRUE(m->dispatch(QStringLiteral("mn0121")));
  EXPECT_EQ(msgs.texts(), QStringList{kQuestion});
  EXPECT_EQ(atQuestion, before) << "Keluar sent " << atQuestion - before << " statement(s) before its question";
  EXPECT_EQ(ended, 0);
  msgs.onShow(nullptr);
  KoneksiUtama().Close();
}

// While "Anda yakin akan keluar?" is open (from Keluar, or from the close box), the session watch
// asks nothing: another sign-in that takes the session over meanwhile gives no second box and ends
// nothing under the question. The clerk who stays has the watch back, and it finds the takeover.
TEST_F(LastChangeHolds, TheSessionWatchRestsWhileTheExitQuestionIsOpen) {
  struct Case {
    const char* road;
    std::function<void(frmMain*)> ask;
  } cases[] = {
      {"Keluar", [](frmMain* m) { m->dispatch(QStringLiteral("mn0121")); }},
      {"the close box",
       [](frmMain* m) {
         QCloseEvent e;
         QSpontaneKeyEvent::setSpontaneous(&e);  // as the window system sends it (sendEvent would
         qApp->notify(m, &e);                     // make it the program's own)
         EXPECT_FALSE(e.isAccepted());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    ended = 0;
    msgs.clear();
    delete main;
    frmMain* m = start();
    m->timerSession->setInterval(50);  // the watch's beat, made short
    m->timerSession->start();
    QTest::qWait(200);  // the watch looks, and finds the session its own
    ASSERT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    QStringList whileOpen;
    msgs.onShow([&](const MessageRecord& r) {
      if (r.text != kQuestion) return;
      // another sign-in of the same user takes the session over while the box is open
      DbConnection other;
      TestDb::openAsApp(other);
      Session second = session();
      EXPECT_TRUE(SessionService::LogLogin(other, second));
      other.Close();
      QTest::qWait(600);  // the box stays open: a dozen of the watch's beats
      whileOpen = msgs.texts();
    });
    msgs.answer(false);  // the clerk stays
    c.ask(m);
    msgs.onShow(nullptr);
    EXPECT_EQ(whileOpen, QStringList{kQuestion}) << "the watch asked while the question was open";
    EXPECT_EQ(ended, 0);
    // back at work: the watch looks again and finds the session taken over
    for (int i = 0; i < 100 && ended == 0; ++i) QTest::qWait(20);
    EXPECT_EQ(msgs.texts(), (QStringList{kQuestion, kTakenOver}));
    EXPECT_EQ(ended, 1);
  }
}

// A close that passes its deadline is cut on the client and stops on the server too, by the same
// deadline: with a work table held by another session, the close's emptying would wait for it
// past the deadline; the server stops the call at the deadline and counts it so.
TEST_F(LastChangeHolds, AClosePastItsDeadlineStopsOnTheServerToo) {
  DbConnection closing;
  TestDb::openAsApp(closing);
  ASSERT_TRUE(closing.Execute(QStringLiteral("INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, 'c')")));
  const qint64 id = closing.serverConnectionId();
  DbConnection holder;
  TestDb::openAsRoot(holder);
  ASSERT_TRUE(holder.Execute(QStringLiteral("LOCK TABLES kerja_temp_tabungan_mutasi WRITE")));
  const qint64 cutBefore = statementsCutOnTheServer();
  closing.Close(QDeadlineTimer(300));
  // the connection's end on the server (generously bounded: the close's own wait is 1 s a table)
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000 &&
         TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?"), {id}) > 0)
    QThread::msleep(20);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?"), {id}), 0);
  EXPECT_EQ(statementsCutOnTheServer() - cutBefore, 1) << "the server ran the close's call past its deadline";
  holder.Execute(QStringLiteral("UNLOCK TABLES"));
  holder.Close();
  TestDb::exec(QStringLiteral("DELETE FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {id});
}

// The balances' recompute chosen from the menu (021201) waits for a posting under way, as it waits
// for every one in turn. It is a long work (its own bound of many minutes), yet a posting that holds
// its row is waited for no longer than the connection's own lock wait: the clerk then reads the
// lock-wait words, and no balance was changed.
TEST_F(LastChangeHolds, TheRecomputeFromTheMenuWaitsForAHeldPostingNoLongerThanTheLockWait) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_status, tab_saldo_efektif) VALUES ('01.101.00001', '01', '01.1.00001', '01', 1, 1)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
                              "trans_jumlah_masuk, trans_jumlah_keluar, trans_status) VALUES "
                              "('T1', CURDATE(), '01', '01.101.00001', 100000, 0, 1)"));
  frmMain* m = start();
  constexpr int kClerkWait = 4;  // seconds: the connection's own wait, far below the recompute's bound
  static_assert(kClerkWait * 10 < BalanceRecompute::kBoundSeconds);
  reopenMain([](DbConnection::OpenArgs& a) { a.options.lockWait = kClerkWait; });
  // a posting under way holds its new leg until the recompute has ended (at most past the wait)
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  QString failure;
  QThread* posting = QThread::create([&] {
    DbConnection c;
    TestDb::openAsApp(c);
    // held idle for the whole recompute: the server's limit for an idle transaction (the session's
    // bound) past it, as a posting whose statements keep coming
    DbConnection::OpenArgs a = c.openArgs();
    a.options.lockWait = kClerkWait;
    c.Open(a);
    if (!c.Execute(QStringLiteral("START TRANSACTION")) ||
        !c.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
                                  "trans_jumlah_masuk, trans_status, trans_reg_alias) "
                                  "VALUES ('T2', CURDATE(), '01', '01.101.00001', 1000, 0, 'kasir')")))
      failure = c.lastError();
    holding = true;
    for (int i = 0; i < (kClerkWait + 5) * 10 && !release; ++i) QThread::msleep(100);
    c.Execute(QStringLiteral("ROLLBACK"));
    c.Close();
  });
  posting->start();
  while (!holding) QThread::msleep(5);
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(m->dispatch(QStringLiteral("mn021201")));
  const qint64 took = t.elapsed();
  release = true;
  posting->wait(120000);
  delete posting;
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
  EXPECT_TRUE(msgs.last().contains(lockWaitText())) << msgs.last().toStdString();
  EXPECT_NE(msgs.last(), QStringLiteral("Eksekusi selesai"));
  EXPECT_GE(took, (kClerkWait - 1) * 1000LL) << "the recompute did not wait for the posting under way";
  EXPECT_LT(took, (kClerkWait + 8) * 1000LL) << "the recompute waited for the posting past the lock wait";
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master "
                                          "WHERE tab_rekening = '01.101.00001'"))
                .toString(),
            QStringLiteral("1.00"))
      << "a balance of the cut recompute stands";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
