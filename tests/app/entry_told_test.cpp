// The clerk's entries whose outcome was not known when the program ended are looked up at the
// next sign-in, and whenever the session watch finds the server answering: the clerk is told once
// what became of each, with its number; the one that stood is then met by the same figures
// instead of being posted again. What was told is said in a notice that no stray key closes, and
// stays in the day's list.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/frmMain.h"
#include "core/ui/ListView.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "support/NotKnownEntry.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"
#include "support/WatchWait.h"

namespace {

const QString kKind = QStringLiteral("teller");

class EntryToldTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([this](int) { ++ended; });
    server = EntryBook::serverOf(KoneksiUtama().openArgs());
    file = EntryBook::fileFor(session().xUserAlias, server);
    QFile::remove(EntryBook::toldFileBeside(file));  // a day of its own
  }
  void TearDown() override {
    delete main;
    ProgramControl::setBeforeEnd(nullptr);
    ProgramControl::setEndHandler(nullptr);
    DbTest::TearDown();
  }
  // An entry of the clerk whose press ended not known; `result`: it stood under that.
  QString notKnown(const QStringList& figures, const QString& label, const QString& result) {
    return notKnownEntry(kKind, QStringLiteral("Browse Transaksi Simpanan"), figures, label, result);
  }
  frmMain* signIn() {
    auto* m = new frmMain;
    m->Timer2->stop();
    m->startUp();
    m->timerSession->stop();
    EXPECT_TRUE(WatchWait::signedIn(m));
    return m;
  }
  // The rows of the day's list as the clerk opens it (F12 in the main window); closes it.
  QStringList listRows() {
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    QTest::keyClick(at, Qt::Key_F12);
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "F12 opened no list";
      return {};
    }
    auto* list = d->findChild<ListView*>(QStringLiteral("ListView1"));
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r)
      rows << list->model()->index(r, 1).data().toString() + QLatin1Char(' ') +
                  list->model()->index(r, 2).data().toString();
    d->close();
    return rows;
  }
  int ended = 0;
  frmMain* main = nullptr;
  MessageScript msgs;
  QString server, file;
};

TEST_F(EntryToldTest, TheNextSignInTellsOnceAndTheSameFiguresAsk) {
  const QStringList deposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};
  const QStringList withdrawal{QStringLiteral("02"), QStringLiteral("01.101.00012"), QStringLiteral("500000")};
  // the program ran, two presses ended not known, and it ended
  EntryBook::instance().open(session().xUserAlias, server, file);
  notKnown(deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"), QStringLiteral("0101202405100001"));
  notKnown(withdrawal, QStringLiteral("Penarikan 5.000 dari 01.101.00012"), {});
  EntryBook::instance().close();

  // the next start and sign-in: told in the notice, and in the day's list
  main = signIn();
  const QString told = main->toldNotice->text();
  EXPECT_TRUE(told.contains(QLatin1String("belum diketahui"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QLatin1String("Setoran 7.000 ke 01.101.00012")));
  EXPECT_TRUE(told.contains(QLatin1String("sudah tersimpan (0101202405100001)")));
  EXPECT_TRUE(told.contains(QLatin1String("Penarikan 5.000 dari 01.101.00012")));
  EXPECT_TRUE(told.contains(QLatin1String("tidak tersimpan")));
  EXPECT_TRUE(msgs.texts().filter(QStringLiteral("belum diketahui")).isEmpty())  // no box over the clerk's work
      << msgs.texts().join(" | ").toStdString();

  // told once: the watch finds the server answering and says nothing more
  main->toldNotice->cmdTutup->click();
  WatchWait::watch(main);
  EXPECT_EQ(main->toldNotice->text(), QString());
  EXPECT_EQ(EntryBook::instance().told().size(), 2);

  // told, then forgotten: the same figures typed again ask first, naming what stood, and "Tidak"
  // posts nothing; the one told not saved is entered again as the new entry it is, unasked
  msgs.clear();
  msgs.answer(false);
  PostingEntry again(kKind);
  EXPECT_FALSE(again.enter(deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012")));
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.all().last().buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_TRUE(msgs.last().contains(QLatin1String("Setoran 7.000 ke 01.101.00012 sudah tersimpan hari ini pukul")))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains(QLatin1String("(0101202405100001)")));
  PostingEntry retry(kKind);
  EXPECT_TRUE(retry.enter(withdrawal, {}));
  EXPECT_FALSE(retry.pending());
  EXPECT_EQ(msgs.count(), 1);

  // the program started again the same day: the list still shows what was told, each with its
  // number or that it was not saved
  delete main;
  main = signIn();
  EXPECT_EQ(main->toldNotice->text(), QString());  // not told twice
  const QStringList rows = listRows();
  ASSERT_EQ(rows.size(), 2) << rows.join(" | ").toStdString();
  EXPECT_EQ(rows.filter(QStringLiteral("Setoran 7.000 ke 01.101.00012"))
                .filter(QStringLiteral("sudah tersimpan (0101202405100001)"))
                .size(),
            1);
  EXPECT_EQ(
      rows.filter(QStringLiteral("Penarikan 5.000 dari 01.101.00012")).filter(QStringLiteral("tidak tersimpan")).size(),
      1);
  EXPECT_TRUE(QFile::permissions(EntryBook::instance().toldFile()) ==
              (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
  EXPECT_EQ(ended, 0);
}

TEST_F(EntryToldTest, TheWatchTellsAsSoonAsTheServerAnswers) {
  main = signIn();
  // a press ended not known while the program runs; the server answers again
  notKnown({QStringLiteral("BT0000000004")}, QStringLiteral("Bayar tagihan BT0000000004"),
           QStringLiteral("No. Bayar BT0000000004"));
  WatchWait::watch(main);
  const QString told = main->toldNotice->text();
  EXPECT_TRUE(told.contains(QLatin1String("Bayar tagihan BT0000000004"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QLatin1String("sudah tersimpan (No. Bayar BT0000000004)")));
  WatchWait::watch(main);
  EXPECT_EQ(main->toldNotice->text(), told);
  EXPECT_EQ(EntryBook::instance().told().size(), 1);
  EXPECT_EQ(ended, 0);
}

// The network drops at a posting's commit and stays down past the look: the window's connection is
// dropped, and nothing opens it again. Once the network is back the session watch tells, the clerk
// pressing nothing.
TEST_F(EntryToldTest, TheWatchTellsWhileTheWindowsConnectionIsDropped) {
  TestDb::exec("CREATE TABLE IF NOT EXISTS t_told_work (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))");
  TestDb::grantToProgram("t_told_work");
  {
    ProgramThroughProxy net;
    main = new frmMain;
    main->Timer2->stop();
    main->startUp();  // the watch runs on its own from here
    ASSERT_TRUE(WatchWait::signedIn(main));
    PostingEntry entry(kKind);
    entry.enter({QStringLiteral("uji-putus")}, QStringLiteral("Setoran uji lewat jaringan putus"));
    TxOptions opt;
    opt.entry = &entry;
    opt.entryResult = [] { return QStringLiteral("No. Uji 0001"); };
    net.proxy.armAt([](const QByteArray& sql) { return sql == "COMMIT" || sql.contains("olvenix_tx_commit"); },
                    CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs());
    ServiceOutcome o;
    {
      StatementBound bound(ProgramThroughProxy::kBoundMs);
      o = runTransaction(
          KoneksiUtama(),
          [] {
            return KoneksiUtama().Execute(QStringLiteral("INSERT INTO t_told_work (what) VALUES ('setoran')"))
                       ? ServiceOutcome{}
                       : ServiceOutcome::serverError(KoneksiUtama().lastError());
          },
          opt);
    }
    ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
    EXPECT_TRUE(KoneksiUtama().isDropped());
    EXPECT_EQ(main->toldNotice->text(), QString());
    net.waitUp();
    // the first watch after the network is back tells; a second period is the margin
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return main->toldNotice->text().contains(QLatin1String("No. Uji 0001")); },
                        2 * main->timerSession->interval()))
        << "not told with the network back";
    const QString told = main->toldNotice->text();
    EXPECT_TRUE(told.contains(QLatin1String("Setoran uji lewat jaringan putus"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("sudah tersimpan (No. Uji 0001)")));
    main->timerSession->stop();
  }
  TestDb::exec("DROP TABLE IF EXISTS t_told_work");
  EXPECT_EQ(ended, 0);
}

// What was told comes up while the clerk types in a form: the keys go on into the form, none closes
// the notice, and under a box it waits until the box is answered.
TEST_F(EntryToldTest, KeysTypedAsTheNoticeAppearsDoNotCloseIt) {
  main = signIn();
  main->show();
  auto* form = new QWidget;
  auto* box = new QLineEdit(form);
  main->mdi->addSubWindow(form)->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  box->setFocus();

  // told as the clerk types: the keys go on into the form
  notKnown({QStringLiteral("BT0000000007")}, QStringLiteral("Bayar tagihan BT0000000007"),
           QStringLiteral("No. Bayar BT0000000007"));
  WatchWait::watch(main);
  ASSERT_TRUE(main->toldNotice->text().contains(QLatin1String("sudah tersimpan (No. Bayar BT0000000007)")));
  EXPECT_EQ(QApplication::focusWidget(), box);  // the notice took no focus
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A})
    QTest::keyClick(QApplication::focusWidget(), key);
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(box->text(), QStringLiteral(" a"));
  EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("sudah tersimpan (No. Bayar BT0000000007)")));

  // only a click closes it, and the click leaves the keyboard where it was; the list still shows it
  QTest::mouseClick(main->toldNotice->cmdTutup, Qt::LeftButton);
  EXPECT_EQ(main->toldNotice->text(), QString());
  EXPECT_EQ(QApplication::focusWidget(), box);
  const QStringList rows = listRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].contains(QLatin1String("Bayar tagihan BT0000000007")) &&
              rows[0].contains(QLatin1String("sudah tersimpan (No. Bayar BT0000000007)")));

  // told while a box or a desk is open: said at once, over it too, in a window that takes no focus
  QDialog question(main);
  question.setWindowModality(Qt::ApplicationModal);
  auto* typed = new QLineEdit(&question);
  question.show();
  question.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
  typed->setFocus();
  notKnown({QStringLiteral("BT0000000008")}, QStringLiteral("Bayar tagihan BT0000000008"), {});
  WatchWait::watch(main);
  EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("BT0000000008")));
  EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("tidak tersimpan")));
  ASSERT_NE(main->toldNotice->overModal(), nullptr);
  EXPECT_TRUE(main->toldNotice->overModal()->isVisible());
  EXPECT_EQ(main->toldNotice->overModal()->parentWidget(), &question);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_B})
    QTest::keyClick(QApplication::focusWidget(), key);
  EXPECT_EQ(QApplication::focusWidget(), typed);
  EXPECT_NE(main->toldNotice->overModal(), nullptr);
  question.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return main->toldNotice->overModal() == nullptr; }, 2000));
  EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("BT0000000008")));
}

}  // namespace
