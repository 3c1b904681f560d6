// The menu's recompute of every stored balance runs under the long-work panel, on a connection of
// its own: while the server works on it the window paints and answers, and Batal stops the
// statement on the server, which undoes it whole. The panel is a child of its window: a window that
// goes while the panel is up (deleted, closed with WA_DeleteOnClose, its sub-window closed by the
// work area) takes the panel with it, and the work is stopped on the server as by Batal.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <QTest>
#include <memory>
#include <optional>

#include "core/ProgramControl.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/BalanceRecompute.h"
#include "core/main/frmMain.h"
#include "core/ui/LongWorkRun.h"
#include "support/MessageScript.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"

namespace {

int sleeping() {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                      "WHERE id <> CONNECTION_ID() AND state = 'User sleep'"));
}

int stale() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_saldo_efektif = 1")); }


class BalanceRecomputePanel : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas) "
        "SELECT CONCAT('01.8.', LPAD(seq, 5, '0')), '01', CONCAT('Santri ', seq), 'K-1' FROM seq_1_to_3"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
        "tab_saldo_efektif) SELECT CONCAT('01.108.', LPAD(seq, 5, '0')), '01', CONCAT('01.8.', LPAD(seq, 5, '0')), "
        "'01', 1, 1 FROM seq_1_to_3"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_jumlah_masuk, trans_status, trans_reg_alias) SELECT CONCAT('0101R', LPAD(seq, 6, '0')), CURDATE(), "
        "'01', '01', CONCAT('01.108.', LPAD(seq, 5, '0')), 1000 * seq, 1, 'uji' FROM seq_1_to_3"));
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_saldo"));
    DbTest::TearDown();
  }
};

}  // namespace

TEST_F(BalanceRecomputePanel, BatalStopsTheRecomputeOnTheServerWhileTheWindowAnswers) {
  ASSERT_EQ(stale(), 3);
  // each balance the recompute writes takes the server 30 s
  TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_saldo BEFORE UPDATE ON data_tabungan_master "
                              "FOR EACH ROW SET @uji_lambat = SLEEP(30)"));
  QWidget window;
  window.show();
  bool pressedWhileRunning = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    auto* panel = window.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
    if (!panel || !panel->isVisible() || sleeping() == 0) return;
    poll.stop();
    pressedWhileRunning = true;
    panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
  });
  poll.start(50);
  const ServiceOutcome stopped = BalanceRecompute::run(&window, KoneksiUtama());
  poll.stop();
  EXPECT_TRUE(pressedWhileRunning) << "the window did not answer while the recompute ran";
  EXPECT_EQ(stopped.message, LongWorkRun::stoppedText(BalanceRecompute::kWhat));
  EXPECT_TRUE(TestDb::waitUntil([] { return sleeping() == 0; }, 10000))
      << "the recompute the clerk stopped still runs on the server";
  EXPECT_EQ(stale(), 3) << "a part of the stopped recompute stands";

  TestDb::exec(QStringLiteral("DROP TRIGGER uji_lambat_saldo"));
  const ServiceOutcome done = BalanceRecompute::run(&window, KoneksiUtama());
  EXPECT_TRUE(done.ok()) << done.message.toStdString();
  // each account's one leg of 1,000 times its number
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_rekening LIKE '01.108.%' "
                                         "AND tab_saldo_efektif = 1000 * CAST(RIGHT(tab_rekening, 5) AS UNSIGNED)")),
            3);
}

// A window that goes while the panel is up, under a work and under a run of steps, the work half done
// on the server: nothing touches the gone panel, the work's session is stopped and nothing of it
// stands.
TEST_F(BalanceRecomputePanel, AWindowThatGoesWhileThePanelIsUpStopsTheWorkAndTakesThePanelWithIt) {
  struct Case {
    const char* what;
    bool steps;  // runSteps (a posting run), else run()
    // the window the panel is over, and what makes it go
    std::function<QPointer<QWidget>()> make;
    std::function<void(QWidget*)> go;
  };
  QMdiArea area;
  area.show();
  const Case cases[] = {
      {"a window deleted under a work", false,
       [] {
         auto* w = new QWidget;
         w->show();
         return QPointer<QWidget>(w);
       },
       [](QWidget* w) { delete w; }},
      {"a window closed with WA_DeleteOnClose under a run", true,
       [] {
         auto* w = new QWidget;
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         return QPointer<QWidget>(w);
       },
       [](QWidget* w) { w->close(); }},
      {"a child window whose sub-window the work area closes under a run", true,
       [&area] {
         auto* w = new QWidget;
         w->setAttribute(Qt::WA_DeleteOnClose);
         QMdiSubWindow* sub = area.addSubWindow(w, Qt::SubWindow | Qt::FramelessWindowHint);
         sub->setAttribute(Qt::WA_DeleteOnClose);
         sub->showMaximized();
         w->show();
         return QPointer<QWidget>(w);
       },
       [&area](QWidget*) { area.closeAllSubWindows(); }},
  };
  // the first balance is written at once, the second takes the server 30 s: the work is half done
  TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_saldo BEFORE UPDATE ON data_tabungan_master "
                              "FOR EACH ROW SET @uji_lambat = IF(@uji_ditulis, SLEEP(30), 0), @uji_ditulis = 1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(stale(), 3);
    QPointer<QWidget> window = c.make();
    QPointer<QDialog> panel;
    bool went = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      if (!window || sleeping() == 0) return;
      panel = window->findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
      if (!panel || !panel->isVisible()) return;
      poll.stop();
      went = true;
      c.go(window);
    });
    poll.start(50);
    ServiceOutcome o;
    if (c.steps) {
      // the recompute as a posting run's step: one transaction
      o = LongWorkRun::runSteps(window, KoneksiUtama(), BalanceRecompute::kWhat,
                                [](DbConnection& conn, const LongWorkRun::Step& step) {
                                  if (!step(0, 1)) return ServiceOutcome::refuse(QStringLiteral("berhenti"));
                                  const ServiceOutcome r = runTransaction(conn, [&] {
                                    return BalanceRecompute::run(conn) ? ServiceOutcome{}
                                                                       : ServiceOutcome::serverError(conn.lastError());
                                  });
                                  step(1, 1);
                                  return r;
                                }).outcome;
    } else {
      o = BalanceRecompute::run(window, KoneksiUtama());
    }
    poll.stop();
    ASSERT_TRUE(went) << "the work ended before its window went";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(panel) << "the panel outlived its window";
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(TestDb::waitUntil([] { return sleeping() == 0; }, 10000))
        << "the work whose window went still runs on the server";
    EXPECT_EQ(stale(), 3) << "a part of the work whose window went stands";
    EXPECT_FALSE(LongWorkRun::panelOpen());
  }
}

// Chosen from the menu, the recompute's panel stands over the main window, whose going ends the
// program: its Keluar asks as the menu's Keluar does ("Anda yakin akan keluar?", OK the default),
// while the recompute goes on. The clerk who stays has it still running under the panel (Batal then
// stops it) and the program goes on; the clerk who leaves has it stopped on the server and the
// program ended. Keluar pressed by the mouse and by the keyboard.
TEST_F(BalanceRecomputePanel, KeluarOnThePanelOfTheMenusRecomputeAsksBeforeTheProgramEnds) {
  const QString question = QStringLiteral("Anda yakin akan keluar?");
  struct Case {
    const char* road;
    bool leave;  // the clerk's answer
    std::function<void(QPushButton*)> press;
  };
  const Case cases[] = {
      {"a click, the clerk stays", false, [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
      {"Space, the clerk leaves", true, [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
  };
  // the administrator's group holds the recompute; each balance it writes takes the server 30 s
  TestDb::exec(QStringLiteral("INSERT IGNORE INTO kode_menu (menu_group, menu_kode, menu_set) VALUES "
                              "('01', 'mn02', 1), ('01', 'mn0212', 1), ('01', 'mn021201', 1)"));
  TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_saldo BEFORE UPDATE ON data_tabungan_master "
                              "FOR EACH ROW SET @uji_lambat = SLEEP(30)"));
  int ended = 0;
  ProgramControl::setEndHandler([&](int) { ++ended; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    ASSERT_EQ(stale(), 3);
    ended = 0;
    auto main = std::make_unique<frmMain>();
    main->Timer2->stop();
    main->addMenuXP();
    main->show();
    MessageScript msgs;
    msgs.answer(c.leave);
    int runningAtQuestion = -1;
    msgs.onShow([&](const MessageRecord& r) {
      if (r.text == question) runningAtQuestion = sleeping();
    });
    bool keluarPressed = false, runningAfterStaying = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      auto* panel = main->findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
      if (!panel || !panel->isVisible() || sleeping() == 0) return;
      if (!keluarPressed) {
        keluarPressed = true;
        c.press(panel->findChild<QPushButton*>(QStringLiteral("cmdKeluar")));
        return;
      }
      // the clerk stayed: the recompute still runs under the panel, and Batal stops it
      poll.stop();
      runningAfterStaying = true;
      QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("cmdBatal")), Qt::LeftButton);
    });
    poll.start(50);
    EXPECT_TRUE(main->dispatch(QStringLiteral("mn021201")));
    poll.stop();
    ASSERT_TRUE(keluarPressed) << "the recompute ended before Keluar was pressed";
    ASSERT_GE(msgs.count(), 1);
    EXPECT_EQ(msgs.all().at(0).text, question) << "Keluar on the panel asked nothing";
    EXPECT_EQ(msgs.all().at(0).buttons, MsgButtons::OkCancel);
    EXPECT_GT(runningAtQuestion, 0) << "the recompute was stopped before the clerk answered";
    EXPECT_EQ(ended, c.leave ? 1 : 0);
    if (!c.leave) {
      EXPECT_TRUE(runningAfterStaying) << "the recompute did not go on after the clerk stayed";
      EXPECT_TRUE(main->isVisible());
      EXPECT_EQ(msgs.texts(), (QStringList{question, LongWorkRun::stoppedText(BalanceRecompute::kWhat)}));
    }
    EXPECT_TRUE(TestDb::waitUntil([] { return sleeping() == 0; }, 10000))
        << "the recompute the clerk left still runs on the server";
    EXPECT_EQ(stale(), 3) << "a part of the stopped recompute stands";
    EXPECT_FALSE(LongWorkRun::panelOpen());
    main.reset();
    // the program that ended closed its connections
    if (!KoneksiUtama().isOpen()) TestDb::openAsApp(KoneksiUtama());
  }
}

// The recompute is one statement that commits on its own: when its answer is lost, it may have
// stood. The clerk reads that its outcome is not known and that running it again is harmless (it
// brings each stored balance to its legs), never that nothing was saved or to merely try again;
// run again, every balance equals its legs whichever way it went.
TEST_F(BalanceRecomputePanel, ARecomputeWhoseAnswerIsLostSaysThatRunningItAgainIsHarmless) {
  struct Case {
    const char* what;
    bool dropAtAnswer;  // else its session is ended on the server while it works
    bool stands;
  };
  const Case cases[] = {
      {"the network drops at its answer: it stood", true, true},
      {"its session ended while it works: it did not", false, false},
  };
  QWidget window;
  window.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 1"));
    ASSERT_EQ(stale(), 3);
    std::optional<ProgramThroughProxy> net;
    QTimer kill;
    if (c.dropAtAnswer) {
      net.emplace();
      net->proxy.armAt(CutProxy::containing("HitungTabSaldoAll"), CutProxy::Drop, 500);
    } else {
      TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_saldo BEFORE UPDATE ON data_tabungan_master "
                                  "FOR EACH ROW SET @uji_lambat = SLEEP(30)"));
      QObject::connect(&kill, &QTimer::timeout, &kill, [&] {
        const qint64 id = TestDb::scalar(QStringLiteral("SELECT MIN(id) FROM information_schema.processlist "
                                                        "WHERE id <> CONNECTION_ID() AND state = 'User sleep'"))
                              .toLongLong();
        if (id <= 0) return;
        kill.stop();
        TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
      });
      kill.start(50);
    }
    const ServiceOutcome o = BalanceRecompute::run(&window, KoneksiUtama());
    kill.stop();
    if (net) {
      EXPECT_EQ(net->proxy.breaks(), 1);
    }
    EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
    EXPECT_EQ(o.message, BalanceRecompute::lostAnswerText());
    EXPECT_TRUE(isOwnServerText(o.message)) << "shown as a database error";
    EXPECT_EQ(stale(), c.stands ? 0 : 3);
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_saldo"));
    net.reset();
    const ServiceOutcome again = BalanceRecompute::run(&window, KoneksiUtama());
    EXPECT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_rekening LIKE "
                                           "'01.108.%' AND tab_saldo_efektif = 1000 * CAST(RIGHT(tab_rekening, 5) "
                                           "AS UNSIGNED)")),
              3);
  }
}
