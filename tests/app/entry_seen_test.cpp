// An outcome learned is forgotten only once it is written where it survives, and it is shown where
// the clerk is looking; after "it stood" the same figures ask before they post, "Tidak" the
// default; the clerk's book opens only on the database it knows; the watch never holds the window:
// its round reads and writes the clerk's book on its own thread (thousands of outcomes while the
// window beats on; a press meanwhile posts nothing twice) and checks the session on a connection
// of its own.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <iostream>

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
const QString kTakenOver = QStringLiteral("Maaf, sesi user telah habis/digunakan ditempat lain!");
// A book of ten times a school's day of lost answers: its reads and writes take the window's
// thread hundreds of milliseconds when made there.
constexpr int kMany = 10000;

// The window's beat: the longest time between two ticks of a 10 ms timer while it runs.
class Beat {
public:
  Beat() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = qMax(longest_, since_.restart()); });
    since_.start();
    timer_.start();
  }
  // The longest gap, the last one included (a few beats more: a window held until now shows here).
  qint64 longest() {
    QTest::qWait(50);
    return longest_;
  }

private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

// The window's longest beat while one watch (the session check and the round it starts) runs, up
// to its end (bounded by `ms`; -1: it did not end).
qint64 longestBeatOfAWatch(frmMain* m, int ms) {
  Beat beat;
  m->checkSession();
  if (!WatchWait::roundDone(m, ms)) return -1;
  return beat.longest();
}

QJsonArray readArray(const QString& file, const QString& member = {}) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  return member.isEmpty() ? doc.array() : doc.object().value(member).toArray();
}


class EntrySeenTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([this](int) { ++ended; });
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
    TestDb::exec("DELETE FROM set_entri WHERE entri_jenis = 'bulk-round'");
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
  // The main window signed in on an empty book of the clerk's for this database, its watch resting.
  frmMain* signedIn() {
    openBook();
    EntryBook::instance().close();
    frmMain* m = signIn();
    EXPECT_TRUE(WatchWait::signedIn(m));
    return m;
  }
  // `n` entries of the clerk's written to its file as another program of the clerk writes them
  // (the file written since the book last read it), every key standing on the server. Their keys.
  static QStringList layMany(int n) {
    EntryBook& book = EntryBook::instance();
    QJsonArray list = readArray(book.file(), QStringLiteral("entries"));
    QStringList keys;
    const QString since = QDateTime::currentDateTime().addSecs(-600).toString(Qt::ISODate);
    for (int i = 0; i < n; ++i) {
      keys << PostingEntry::drawKey();
      list.append(QJsonObject{{QStringLiteral("key"), keys.last()},
                              {QStringLiteral("kind"), QStringLiteral("bulk-round")},
                              {QStringLiteral("where"), kWhere},
                              {QStringLiteral("label"), QStringLiteral("Setoran ke 07.171.%1").arg(i, 5, 10, QLatin1Char('0'))},
                              {QStringLiteral("digest"), QStringLiteral("d%1").arg(i, 63, 10, QLatin1Char('0'))},
                              {QStringLiteral("since"), since}});
    }
    const QJsonObject doc{{QStringLiteral("clerk"), book.clerk()},
                          {QStringLiteral("database"), database()},
                          {QStringLiteral("entries"), list}};
    QFile f(book.file());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(doc).toJson(QJsonDocument::Compact));
    f.close();
    for (qsizetype from = 0; from < keys.size(); from += 500) {
      const QStringList some = keys.mid(from, 500);
      QString sql = QStringLiteral("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil, entri_waktu) VALUES ");
      QVariantList params;
      for (qsizetype i = 0; i < some.size(); ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?, ?, NOW())") : QStringLiteral(", (?, ?, ?, NOW())");
        params << some[i] << QStringLiteral("bulk-round") << QStringLiteral("No. Massal %1").arg(from + i);
      }
      TestDb::exec(sql, params);
    }
    return keys;
  }
  // The database the clerk's book is kept under: its identity, or the route when it has none.
  static QString database() {
    const DatabaseIdentity id = EntryBook::readIdentity(KoneksiUtama());
    return id.state == DatabaseIdentity::Known ? id.id : EntryBook::serverOf(KoneksiUtama().openArgs());
  }
  frmMain* main = nullptr;
  int ended = 0;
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

// The sign-in's read of which database it is on loses its answer, as a table of what the clerk had
// before: while the book waits, each earlier outcome is met as it is once the database is known (an
// entry still pending is found and posts nothing; the same figures as an outcome told "it stood"
// ask, "Tidak" posting nothing and "Ya" exactly one; after "tidak tersimpan" they post unasked).
// The notice says the wait once while it lasts, and only when something of the clerk's waits.
TEST_F(EntrySeenTest, WhileTheDatabaseIsNotKnownEachEarlierOutcomeIsMetAsOnceItIsKnown) {
  // the identity's answer dropped at the sign-in, the network down past two rounds of the watch
  const auto signInWithoutTheIdentity = [this](ProgramThroughProxy& net, int downMs) {
    net.proxy.armAt([](const QByteArray& sql) { return sql.contains("olvenix_identitas"); }, CutProxy::Drop, downMs);
    main = signIn();
    EXPECT_TRUE(WatchWait::roundDone(main));
    EXPECT_TRUE(EntryBook::instance().awaiting());
  };
  const QString waitWords = QStringLiteral("belum dapat memeriksa");
  MessageScript msgs;
  // nothing of the clerk's: nothing is said of the wait
  openBook();
  EntryBook::instance().close();
  {
    ProgramThroughProxy net;
    signInWithoutTheIdentity(net, 6000);
    EXPECT_FALSE(main->toldNotice->text().contains(waitWords)) << main->toldNotice->text().toStdString();
    delete main;
    main = nullptr;
  }

  struct Case {
    const char* what;
    QStringList figures;
    QString label, result;
    bool learned;  // told before the program ended (else still pending)
    bool asked;
    int posted;  // rows the same figures post now
  } cases[] = {
      {"an outcome told it stood", {QStringLiteral("01"), QStringLiteral("01.101.00013"), QStringLiteral("8000")},
       QStringLiteral("Setoran 8.000 ke 01.101.00013"), QStringLiteral("No. Uji 0012"), true, true, 1},
      {"an outcome told not saved", {QStringLiteral("02"), QStringLiteral("01.101.00014"), QStringLiteral("9000")},
       QStringLiteral("Penarikan 9.000 dari 01.101.00014"), QString(), true, false, 1},
      {"an entry still pending", {QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("7000")},
       QStringLiteral("Setoran 7.000 ke 01.101.00012"), QStringLiteral("No. Uji 0011"), false, false, 0},
  };
  openBook();
  EntryBook& book = EntryBook::instance();
  for (const Case& c : cases)
    if (c.learned) notKnown(c.figures, c.label, c.result);
  ASSERT_EQ(book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000)).size(), 2);
  book.markShown();
  for (const Case& c : cases)
    if (!c.learned) notKnown(c.figures, c.label, c.result);
  book.close();  // the program ended; the next sign-in cannot read which database it is on

  {
    ProgramThroughProxy net;
    signInWithoutTheIdentity(net, 13000);
    ASSERT_TRUE(main->toldNotice->text().contains(waitWords)) << main->toldNotice->text().toStdString();
    // closed by the clerk: the next round, the database still not known, does not bring it back
    QTest::mouseClick(main->toldNotice->cmdTutup, Qt::LeftButton);
    ASSERT_TRUE(WatchWait::watch(main));
    EXPECT_TRUE(book.awaiting());
    EXPECT_EQ(main->toldNotice->text(), QString());
    net.waitUp();
    // the network is back, the watch has not read the identity again yet
    ASSERT_TRUE(KoneksiUtama().reopen()) << KoneksiUtama().lastError().toStdString();
    int rows = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      msgs.clear();
      msgs.answer(false);
      PostingEntry again(kKind, kWhere);
      const bool entered = again.enter(c.figures, c.label);
      EXPECT_EQ(msgs.count(), c.asked ? 1 : 0);
      if (c.asked) {
        EXPECT_FALSE(entered) << "\"Tidak\" let the same figures post";
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_TRUE(msgs.last().contains(QStringLiteral("%1 sudah tersimpan hari ini pukul").arg(c.label)) &&
                    msgs.last().contains(QStringLiteral("(%1)").arg(c.result)))
            << msgs.last().toStdString();
        // "Ya": a new deposit of its own
        msgs.answer(true);
        ASSERT_TRUE(again.enter(c.figures, c.label));
        EXPECT_EQ(msgs.count(), 2);
      } else {
        ASSERT_TRUE(entered);
      }
      EXPECT_EQ(again.pending(), c.posted == 0);
      const ServiceOutcome o = post(again);
      if (c.posted == 0)
        EXPECT_TRUE(o.earlier || o.kind == ServiceOutcome::Refused) << o.message.toStdString();
      else
        EXPECT_TRUE(o.ok() && !o.earlier) << o.message.toStdString();
      rows += c.posted;
      EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_seen_work"), rows);
    }
    // the next watch reads the identity: the book opens, and the pending deposit is told
    ASSERT_TRUE(WatchWait::watch(main));
    EXPECT_FALSE(book.awaiting());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return main->toldNotice->text().contains(QLatin1String("sudah tersimpan (No. Uji 0011)")); }, 10000))
        << main->toldNotice->text().toStdString();
    delete main;
    main = nullptr;
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_seen_work"), 2);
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

// Ten thousand entries of the clerk's found standing by one watch: the window beats on throughout
// the round (the file read, the look, the told list and the clerk's file written, the lines shown
// and marked shown); afterwards the told list holds every outcome, shown, the clerk's file none of
// them, and the notice says them.
TEST_F(EntrySeenTest, ARoundOfThousandsLeavesTheWindowBeating) {
  main = signedIn();
  EntryBook& book = EntryBook::instance();
  const QStringList keys = layMany(kMany);
  const qint64 longest = longestBeatOfAWatch(main, 60000);
  ASSERT_GE(longest, 0) << "the round did not end";
  EXPECT_LT(longest, 200) << "the window waited " << longest << " ms";
  EXPECT_FALSE(book.hasUntold());
  // the notice says them: the first lines, and how many more the day's list holds
  const QString said = main->toldNotice->text();
  EXPECT_TRUE(said.contains(QLatin1String("Setoran ke 07.171.00000 (")) &&
              said.contains(QLatin1String("sudah tersimpan (No. Massal 0).")))
      << said.left(500).toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("dan %1 hasil lainnya: lihat \"Hasil Penyimpanan\" (F12).").arg(kMany - 20)))
      << said.right(500).toStdString();
  EXPECT_EQ(book.told().size(), kMany);
  // the told list has every outcome, marked shown once the writer has written it
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        int shown = 0;
        for (const QJsonValue& v : readArray(book.toldFile()))
          if (keys.contains(v.toObject().value(QStringLiteral("key")).toString()) &&
              v.toObject().value(QStringLiteral("shown")).toBool())
            ++shown;
        return shown == kMany;
      },
      20000));
  // the clerk's file none of them
  const QJsonArray left = readArray(book.file(), QStringLiteral("entries"));
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [&](const QJsonValue& v) {
    return keys.contains(v.toObject().value(QStringLiteral("key")).toString());
  }));
  EXPECT_EQ(ended, 0);
}

// The program killed between the told list's write and the clerk's file's (the file still holding
// the entries the told list has): the next sign-in shows them and forgets them.
TEST_F(EntrySeenTest, KilledBetweenTheToldListAndTheClerksFileShowsAndForgetsAtTheNextSignIn) {
  main = signedIn();
  EntryBook& book = EntryBook::instance();
  const QString key = notKnownEntry(kKind, kWhere, {QStringLiteral("02")}, QStringLiteral("Setoran 2.000 ke 01.101.00012"),
                                    QStringLiteral("No. Uji 0002"));
  QFile kept(book.file());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray before = kept.readAll();
  kept.close();
  delete main;
  main = nullptr;
  // the round learns it and writes the told list; the clerk's file as it was before its write
  ASSERT_EQ(book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000)).size(), 1);
  const QString file = book.file();
  book.close();
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
  kept.write(before);
  kept.close();

  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  main->timerSession->stop();
  ASSERT_TRUE(WatchWait::signedIn(main));
  EXPECT_TRUE(main->toldNotice->text().contains(QLatin1String("Setoran 2.000 ke 01.101.00012")) &&
              main->toldNotice->text().contains(QLatin1String("sudah tersimpan (No. Uji 0002)")))
      << main->toldNotice->text().toStdString();
  EXPECT_FALSE(book.holds(key));
  // told once: the sign-in forgot it (the told list held it), so no round looked it up again
  EXPECT_TRUE(WatchWait::watch(main));
  EXPECT_EQ(main->toldNotice->text().count(QLatin1String("sudah tersimpan (No. Uji 0002)")), 1)
      << main->toldNotice->text().toStdString();
  int lines = 0;
  for (const ToldOutcome& t : book.told()) lines += t.key == key ? 1 : 0;
  EXPECT_EQ(lines, 1);
  const QJsonArray left = readArray(file, QStringLiteral("entries"));
  EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                           [&](const QJsonValue& v) { return v.toObject().value(QStringLiteral("key")).toString() == key; }));
}

// Presses of the same figures as a pending entry while the round that tells it writes the book's
// files: each finds the entry (pending, its key) or its outcome (asked, "Tidak"): nothing is posted
// twice. Another pending entry, only looked for meanwhile, is found at every look: as pending until
// the round has written its outcome, then as stood today.
TEST_F(EntrySeenTest, APressDuringTheRoundsWritesPostsNothingTwice) {
  MessageScript msgs;
  main = signedIn();
  EntryBook& book = EntryBook::instance();
  const QStringList figures{QStringLiteral("03"), QStringLiteral("01.101.00012"), QStringLiteral("300000")};
  const QString label = QStringLiteral("Setoran 3.000 ke 01.101.00012");
  notKnownEntry(kKind, kWhere, figures, label, QStringLiteral("No. Uji 0003"));
  const QStringList other{QStringLiteral("04"), QStringLiteral("01.101.00012"), QStringLiteral("400000")};
  notKnownEntry(kKind, kWhere, other, QStringLiteral("Setoran 4.000 ke 01.101.00012"), QStringLiteral("No. Uji 0004"));
  layMany(kMany);  // writes that take their time
  int presses = 0, found = 0, asked = 0, otherPending = 0, otherStood = 0;
  qint64 longestPress = 0;
  QTimer press;
  press.setInterval(5);
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (book.find(kKind, other))
      ++otherPending;
    else if (book.stoodToday(kKind, other))
      ++otherStood;
    else
      ADD_FAILURE() << "the other entry was neither pending nor told";
    QElapsedTimer took;
    took.start();
    ++presses;
    PostingEntry again(kKind, kWhere);
    const int boxes = msgs.count();
    msgs.answer(false);  // "Tidak", when asked: the same figures as one that stood today are not posted
    if (!again.enter(figures, label)) {
      asked += msgs.count() - boxes;
    } else {
      EXPECT_TRUE(again.pending()) << "a new posting of the same figures";
      if (again.pending()) ++found;
      const ServiceOutcome o = post(again);
      EXPECT_TRUE(o.earlier || o.kind == ServiceOutcome::Refused) << o.message.toStdString();
    }
    longestPress = qMax(longestPress, took.elapsed());
  });
  press.start();
  main->checkSession();
  ASSERT_TRUE(WatchWait::roundDone(main, 60000));
  press.stop();
  EXPECT_GT(presses, 0);
  EXPECT_EQ(found + asked, presses);
  EXPECT_GT(otherPending, 0);
  EXPECT_GT(otherStood, 0);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_seen_work"), 0);
  EXPECT_FALSE(book.hasUntold());
  EXPECT_TRUE(book.stoodToday(kKind, figures).has_value());
  std::cout << presses << " presses during the round (" << found << " found it pending, " << asked
            << " asked; the other found pending " << otherPending << " times, then told " << otherStood
            << " times); the longest press took " << longestPress << " ms\n";
}

// The session check runs on a connection of its own: with the network gone silent the window beats
// on while it waits, and the session counts as held; a session the server no longer holds for the
// clerk ends the program with the words.
TEST_F(EntrySeenTest, TheSessionCheckNeverHoldsTheWindowAndAGoneSessionEnds) {
  MessageScript msgs;
  {
    ProgramThroughProxy net;
    main = signedIn();
    net.proxy.breakNow(CutProxy::Silent, 8000);
    const qint64 longest = longestBeatOfAWatch(main, 20000);
    EXPECT_GE(longest, 0) << "the round did not end";
    EXPECT_LT(longest, 200) << "the window waited " << longest << " ms";
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(msgs.texts().filter(kTakenOver).isEmpty());
    net.backNow();
    delete main;
    main = nullptr;
  }
  struct Case {
    const char* what;
    const char* sql;
  } cases[] = {
      {"the session row cleared", "UPDATE data_pengguna_alias SET user_session = NULL WHERE user_alias = ?"},
      {"another sign-in's session", "UPDATE data_pengguna_alias SET user_session = 'SES0000000001' WHERE user_alias = ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ended = 0;
    msgs.clear();
    main = signedIn();
    ASSERT_TRUE(WatchWait::watch(main));
    EXPECT_EQ(ended, 0);
    TestDb::exec(QString::fromLatin1(c.sql), {session().xUserAlias});
    ASSERT_TRUE(WatchWait::watch(main));
    EXPECT_EQ(msgs.last(), kTakenOver);
    EXPECT_EQ(ended, 1);
    delete main;
    main = nullptr;
  }
}

}  // namespace
