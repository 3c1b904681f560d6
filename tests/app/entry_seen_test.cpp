// An outcome learned is forgotten only once it is written where it survives, and it is shown where
// the clerk is looking; after "it stood" the same figures ask before they post, "Tidak" the
// default; the clerk's book opens only on the database it knows; the watch never holds the window.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/HostName.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/frmMain.h"
#include "core/ui/Messages.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "support/NotKnownEntry.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"
#include "support/WatchWait.h"

namespace {

const QString kKind = QStringLiteral("teller");
const QString kWhere = QStringLiteral("Browse Transaksi Simpanan");

class EntrySeenTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([](int) {});
    TestDb::exec("CREATE TABLE IF NOT EXISTS t_seen_work (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))");
    TestDb::exec("DELETE FROM t_seen_work");
    TestDb::grantToProgram("t_seen_work");
  }
  void TearDown() override {
    delete main;
    main = nullptr;
    EntryBook::instance().close();
    PostingEntry::setStoodAgainQuestion(nullptr);
    HostName::setResolverForTests(nullptr);
    ProgramControl::setEndHandler(nullptr);
    TestDb::exec("DROP TABLE IF EXISTS t_seen_work");
    DbTest::TearDown();
  }
  // The clerk's book as the sign-in opens it (by the database's identity), emptied of other days.
  static void openBook() {
    EntryBook& book = EntryBook::instance();
    book.signIn(session().xUserAlias, KoneksiUtama());
    const QString file = book.file();
    book.close();
    QFile::remove(file);
    QFile::remove(EntryBook::toldFileBeside(file));
    book.signIn(session().xUserAlias, KoneksiUtama());
  }
  // An entry of the clerk whose press ended not known; `result`: it stood under that.
  static QString notKnown(const QStringList& figures, const QString& label, const QString& result) {
    return notKnownEntry(kKind, kWhere, figures, label, result);
  }
  frmMain* signIn() {
    auto* m = new frmMain;
    m->Timer2->stop();
    m->startUp();
    m->timerSession->stop();
    return m;
  }
  // A deposit posted under `entry` as a desk posts it: one row of the test's table.
  static ServiceOutcome post(PostingEntry& entry) {
    TxOptions opt;
    opt.entry = &entry;
    opt.entryResult = [] { return QStringLiteral("No. Uji 0002"); };
    return runTransaction(
        KoneksiUtama(),
        [] {
          return KoneksiUtama().Execute(QStringLiteral("INSERT INTO t_seen_work (what) VALUES ('setoran')"))
                     ? ServiceOutcome{}
                     : ServiceOutcome::serverError(KoneksiUtama().lastError());
        },
        opt);
  }
  frmMain* main = nullptr;
};

// A round of three outcomes learned (the desk kept open, the clerk not looking) and the program
// killed before anything was shown: the next sign-in shows all three, the book no longer holds
// them, and the same figures as the one that stood ask, "Tidak" posting nothing.
TEST_F(EntrySeenTest, OutcomesLearnedButNotShownAreShownAtTheNextStartAndTheSameFiguresAsk) {
  openBook();
  const QStringList first{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};
  notKnown(first, QStringLiteral("Setoran 7.000 ke 01.101.00012"), QStringLiteral("0101202412160001"));
  notKnown({QStringLiteral("02")}, QStringLiteral("Setoran 8.000 ke 01.101.00013"), QStringLiteral("0101202412160002"));
  notKnown({QStringLiteral("03")}, QStringLiteral("Penarikan 9.000 dari 01.101.00014"), {});
  EntryBook& book = EntryBook::instance();
  // the watch's round learns the three; the program ends before the notice could show them
  ASSERT_EQ(book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000)).size(), 3);
  EXPECT_FALSE(book.hasUntold());
  book.close();

  MessageScript msgs;
  main = signIn();
  ASSERT_TRUE(WatchWait::signedIn(main));
  const QString told = main->toldNotice->text();
  EXPECT_TRUE(told.contains(QLatin1String("Setoran 7.000 ke 01.101.00012")) &&
              told.contains(QLatin1String("sudah tersimpan (0101202412160001)")))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QLatin1String("sudah tersimpan (0101202412160002)"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QLatin1String("Penarikan 9.000 dari 01.101.00014")) &&
              told.contains(QLatin1String("tidak tersimpan")))
      << told.toStdString();
  EXPECT_TRUE(book.unshown().isEmpty());

  // the same deposit again: asked, naming what stood; "Tidak" posts nothing
  msgs.answer(false);
  PostingEntry again(kKind, kWhere);
  EXPECT_FALSE(again.enter(first, QStringLiteral("Setoran 7.000 ke 01.101.00012")));
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().contains(QLatin1String("(0101202412160001)"))) << msgs.last().toStdString();

  // shown once: a later start says nothing again
  delete main;
  main = signIn();
  ASSERT_TRUE(WatchWait::signedIn(main));
  EXPECT_EQ(main->toldNotice->text(), QString());
}

// The question after "it stood" as the clerk meets it: Enter held down or tapped, Esc or Space answer "Tidak";
// only a click on "Ya" answers yes.
TEST_F(EntrySeenTest, HeldEnterOrEscNeverAnswersTheQuestionYes) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox*)> act;
    bool yes;
  } cases[] = {
      {"Enter held down",
       [](QMessageBox* box) {
         QWidget* at = box->focusWidget() ? box->focusWidget() : box;
         QTest::sendKeyEvent(QTest::Press, at, Qt::Key_Return, QString(), Qt::NoModifier);
         for (int i = 0; i < 5; ++i) {
           QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
           QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &repeat);
         }
         QTest::sendKeyEvent(QTest::Release, box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return, QString(),
                             Qt::NoModifier);
       },
       false},
      {"Enter tapped", [](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return); }, false},
      {"Esc", [](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape); }, false},
      {"Space", [](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Space); }, false},
      {"a click on Ya", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool acted = false;
    QString yesText, noText;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || acted) return;
      acted = true;
      yesText = box->button(QMessageBox::Yes)->text();
      noText = box->button(QMessageBox::No)->text();
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      c.act(box);
      // whatever the keys did, the box does not stay open
      QTimer::singleShot(1000, [] {
        if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) open->done(QMessageBox::No);
      });
    });
    poll.start();
    const bool answer = Messages::question(QStringLiteral("Setoran 7.000 sudah tersimpan hari ini. Data baru?"),
                                           MsgButtons::YesNoDefaultNo);
    poll.stop();
    EXPECT_TRUE(acted);
    EXPECT_EQ(answer, c.yes);
    EXPECT_EQ(yesText, QStringLiteral("Ya"));
    EXPECT_EQ(noText, QStringLiteral("Tidak"));
  }
}

// The sign-in's read of which database it is on loses its answer (the connection cut, the network
// down a few seconds): the book is not opened by the route; the sign-in says it could not check
// yet; the same figures as the pending deposit are not posted meanwhile; once the server answers
// the watch opens the book and tells what stood.
TEST_F(EntrySeenTest, TheIdentitysAnswerLostAtSignInOpensNoOtherBook) {
  openBook();
  const QStringList deposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("7000")};
  notKnown(deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"), QStringLiteral("No. Uji 0001"));
  EntryBook::instance().close();  // the program killed while the network was down

  MessageScript msgs;
  {
    ProgramThroughProxy net;
    net.proxy.armAt([](const QByteArray& sql) { return sql.contains("olvenix_identitas"); }, CutProxy::Drop, 8000);
    main = signIn();
    ASSERT_TRUE(WatchWait::roundDone(main));
    EntryBook& book = EntryBook::instance();
    EXPECT_TRUE(book.awaiting());
    EXPECT_FALSE(book.keeps());
    EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("belum dapat memeriksa"))) << main->toldNotice->text().toStdString();
    net.waitUp();
    // the network is back, the watch has not read the identity again yet: the same deposit is
    // found, and not posted
    ASSERT_TRUE(KoneksiUtama().reopen()) << KoneksiUtama().lastError().toStdString();
    PostingEntry again(kKind, kWhere);
    ASSERT_TRUE(again.enter(deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012")));
    EXPECT_TRUE(again.pending());
    const ServiceOutcome o = post(again);
    EXPECT_TRUE(o.earlier || o.kind == ServiceOutcome::Refused) << o.message.toStdString();
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_seen_work"), 0);
    // the next watch: the book opens on the database, and the deposit is told
    ASSERT_TRUE(WatchWait::watch(main));
    EXPECT_FALSE(book.awaiting());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return main->toldNotice->text().contains(QLatin1String("sudah tersimpan (No. Uji 0001)")); }, 10000))
        << main->toldNotice->text().toStdString();
    EXPECT_FALSE(main->toldNotice->text().contains(QLatin1String("belum dapat memeriksa")));
    delete main;
    main = nullptr;
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_seen_work"), 0);
}

// The server named by a host name the resolver does not answer in time, an entry pending: the
// watch's rounds end within their bound on their own thread, and the window answers throughout.
TEST_F(EntrySeenTest, AHostNameThatDoesNotResolveNeverHoldsTheWindow) {
  std::atomic<int> asked{0};
  HostName::setResolverForTests([&](const QString&) {
    ++asked;
    QThread::sleep(10);
    return false;
  });
  openBook();
  main = signIn();
  ASSERT_TRUE(WatchWait::signedIn(main));
  notKnown({QStringLiteral("04")}, QStringLiteral("Setoran 4.000 ke 01.101.00012"), QStringLiteral("No. Uji 0004"));
  DbConnection::OpenArgs named = KoneksiUtama().openArgs();
  named.host = QStringLiteral("db.sekolah.test");
  // the window's own beat: the longest time between two ticks while the watch looks
  QElapsedTimer since;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(10);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longest = qMax(longest, since.restart());
  });
  since.start();
  beat.start();
  QElapsedTimer watching;
  watching.start();
  int rounds = 0;
  while (watching.elapsed() < 5000) {
    EntryWatch::Round round;
    round.args = named;
    round.book = EntryBook::instance().shared_from_this();
    round.withinMs = 1000;
    if (main->entryWatch->start(round)) ++rounds;
    QTest::qWait(50);
  }
  beat.stop();
  EXPECT_LT(longest, 200) << "the window waited " << longest << " ms";
  EXPECT_GE(rounds, 3);  // each round ended within its bound
  EXPECT_EQ(asked.load(), 1);  // a name still with the resolver is not asked for again
  EXPECT_TRUE(EntryBook::instance().hasUntold());  // not reached: still pending, nothing told
  EXPECT_FALSE(main->toldNotice->text().contains(QLatin1String("No. Uji 0004")));
}

}  // namespace
