// The watch's round does the clerk's book's file work on its own thread: thousands of outcomes
// read, learned and written while the window goes on beating; written to the told list before the
// clerk's file lets them go; a press during the round's writes finds what the book holds and posts
// nothing twice; the session check asks on a connection of its own, and a network gone silent
// never holds the window.

#include <QElapsedTimer>
#include <algorithm>
#include <iostream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/frmMain.h"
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

QJsonArray readArray(const QString& file, const QString& member = {}) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  return member.isEmpty() ? doc.array() : doc.object().value(member).toArray();
}

class EntryRoundTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([this](int) { ++ended; });
    TestDb::exec("CREATE TABLE IF NOT EXISTS t_round_work (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))");
    TestDb::exec("DELETE FROM t_round_work");
    TestDb::grantToProgram("t_round_work");
  }
  void TearDown() override {
    delete main;
    main = nullptr;
    EntryBook::instance().close();
    PostingEntry::setStoodAgainQuestion(nullptr);
    ProgramControl::setEndHandler(nullptr);
    TestDb::exec("DROP TABLE IF EXISTS t_round_work");
    TestDb::exec("DELETE FROM set_entri WHERE entri_jenis = 'bulk-round'");
    DbTest::TearDown();
  }
  // The main window signed in on an empty book of the clerk's for this database.
  frmMain* signIn() {
    EntryBook& book = EntryBook::instance();
    book.signIn(session().xUserAlias, KoneksiUtama());
    const QString file = book.file();
    book.close();
    QFile::remove(file);
    QFile::remove(EntryBook::toldFileBeside(file));
    auto* m = new frmMain;
    m->Timer2->stop();
    m->startUp();
    m->timerSession->stop();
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
  // A deposit posted under `entry` as a desk posts it: one row of the test's table.
  static ServiceOutcome post(PostingEntry& entry) {
    TxOptions opt;
    opt.entry = &entry;
    opt.entryResult = [] { return QStringLiteral("No. Uji 0009"); };
    return runTransaction(
        KoneksiUtama(),
        [] {
          return KoneksiUtama().Execute(QStringLiteral("INSERT INTO t_round_work (what) VALUES ('setoran')"))
                     ? ServiceOutcome{}
                     : ServiceOutcome::serverError(KoneksiUtama().lastError());
        },
        opt);
  }
  int ended = 0;
  frmMain* main = nullptr;
  MessageScript msgs;
};

// Ten thousand entries of the clerk's found standing by one watch: the window beats on throughout
// the round (the file read, the look, the told list and the clerk's file written, the lines shown
// and marked shown); afterwards the told list holds every outcome, shown, the clerk's file none of
// them, and the notice says them.
TEST_F(EntryRoundTest, ARoundOfThousandsLeavesTheWindowBeating) {
  main = signIn();
  EntryBook& book = EntryBook::instance();
  const QStringList keys = layMany(kMany);
  qint64 longest = 0;
  {
    Beat beat;
    main->checkSession();
    ASSERT_TRUE(WatchWait::roundDone(main, 60000));
    longest = beat.longest();
  }
  EXPECT_LT(longest, 200) << "the window waited " << longest << " ms";
  EXPECT_FALSE(book.hasUntold());
  // the notice says them: the first lines, and how many more the day's list holds
  const QString said = main->toldNotice->text();
  EXPECT_TRUE(said.contains(QLatin1String("Setoran ke 07.171.00000 (")) &&
              said.contains(QLatin1String("sudah tersimpan (No. Massal 0).")))
      << said.left(500).toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("dan %1 hasil lainnya: lihat Daftar (F12).").arg(kMany - 20)))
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
TEST_F(EntryRoundTest, KilledBetweenTheToldListAndTheClerksFileShowsAndForgetsAtTheNextSignIn) {
  main = signIn();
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
  const QJsonArray left = readArray(file, QStringLiteral("entries"));
  EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                           [&](const QJsonValue& v) { return v.toObject().value(QStringLiteral("key")).toString() == key; }));
}

// Presses of the same figures as a pending entry while the round that tells it writes the book's
// files: each finds the entry (pending, its key) or its outcome (asked, "Tidak"): nothing is posted
// twice.
TEST_F(EntryRoundTest, APressDuringTheRoundsWritesPostsNothingTwice) {
  main = signIn();
  EntryBook& book = EntryBook::instance();
  const QStringList figures{QStringLiteral("03"), QStringLiteral("01.101.00012"), QStringLiteral("300000")};
  const QString label = QStringLiteral("Setoran 3.000 ke 01.101.00012");
  notKnownEntry(kKind, kWhere, figures, label, QStringLiteral("No. Uji 0003"));
  layMany(kMany);  // writes that take their time
  int presses = 0, found = 0, asked = 0;
  qint64 longestPress = 0;
  QTimer press;
  press.setInterval(5);
  QObject::connect(&press, &QTimer::timeout, [&] {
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
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_round_work"), 0);
  EXPECT_FALSE(book.hasUntold());
  EXPECT_TRUE(book.stoodToday(kKind, figures).has_value());
  std::cout << presses << " presses during the round (" << found << " found it pending, " << asked
            << " asked); the longest took " << longestPress << " ms\n";
}

// The session check runs on a connection of its own: with the network gone silent the window beats
// on while it waits, and the session counts as held; a session the server no longer holds for the
// clerk ends the program with the words.
TEST_F(EntryRoundTest, TheSessionCheckNeverHoldsTheWindowAndAGoneSessionEnds) {
  {
    ProgramThroughProxy net;
    main = signIn();
    net.proxy.breakNow(CutProxy::Silent, 8000);
    qint64 longest = 0;
    {
      Beat beat;
      main->checkSession();
      EXPECT_TRUE(WatchWait::roundDone(main, 20000));
      longest = beat.longest();
    }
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
    main = signIn();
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
