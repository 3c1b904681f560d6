// The clerk's book where it lives: a folder that cannot be written and a file that cannot be read
// are said, never claimed; the book follows the database (its identity, whatever the route) and
// reads an older version's file kept by the route; two programs of one clerk keep each other's
// entries.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <memory>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "core/main/frmMain.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/LongWorkRun.h"
#include "support/MessageScript.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"
#include "support/WatchWait.h"

namespace {

const QString kClerk = QStringLiteral("admin");  // the fixture's signed-in clerk
const QString kKind = QStringLiteral("uji");
const QStringList kDeposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};

class EntryBookKeepingTest : public DbTest {
protected:
  void TearDown() override {
    EntryBook::instance().close();
    if (QFileInfo(EntryBook::folder()).isFile()) QFile::remove(EntryBook::folder());
    DbTest::TearDown();
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
  }
  // The files set aside in the clerk's folder.
  static QStringList setAside() {
    QStringList found;
    for (QDirIterator it(EntryBook::folder(), {QStringLiteral("*.tidak-terbaca-*")}, QDir::Files); it.hasNext();)
      found << it.next();
    return found;
  }
  static PendingEntry entry(const QString& label) {
    PendingEntry e;
    e.key = PostingEntry::drawKey();
    e.kind = kKind;
    e.label = label;
    e.digest = e.key;  // any digest: these entries are never entered again
    e.since = QDateTime::currentDateTime();
    return e;
  }
  // The deposit pressed with its outcome not known; its key.
  static QString depositNotKnown() {
    PostingEntry first(kKind);
    first.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
    first.notKnown();
    return first.key();
  }
  // The clerk signed in through KoneksiUtama's route finds the deposit kept under `key`.
  static void signInAndFind(const QString& key) {
    EntryBook& book = EntryBook::instance();
    book.signIn(kClerk, KoneksiUtama());
    ASSERT_EQ(book.entries().size(), 1);
    PostingEntry again(kKind);
    again.enter(kDeposit, {});
    EXPECT_EQ(again.key(), key);
    EXPECT_TRUE(again.pending());
  }
  static QStringList labels(const QList<PendingEntry>& list) {
    QStringList out;
    for (const PendingEntry& e : list) out << e.label;
    out.sort();
    return out;
  }
};

// A folder that cannot be written (a file stands where it must be: root's rights do not pass it):
// the sign-in says so once, and a press whose outcome ends not known tells the clerk that the
// program could NOT keep it and to look in its list before entering it again, as does the window
// when it closes. Nothing is written.
TEST_F(EntryBookKeepingTest, AFolderThatCannotBeWrittenIsSaidAndNothingIsClaimed) {
  write(EntryBook::folder(), "bukan folder");
  MessageScript msgs;
  {
    frmMain main;
    main.Timer2->stop();
    main.startUp();
    main.timerSession->stop();
    ASSERT_TRUE(WatchWait::signedIn(&main));
  }
  EntryBook& book = EntryBook::instance();
  EXPECT_FALSE(book.keeps());
  const QString folder = QDir::toNativeSeparators(EntryBook::folder());
  ASSERT_TRUE(book.signInText().contains(QLatin1String("tidak dapat menulis"))) << book.signInText().toStdString();
  EXPECT_TRUE(book.signInText().contains(folder));
  EXPECT_EQ(msgs.texts().count(book.signInText()), 1) << msgs.texts().join(" | ").toStdString();

  // a deposit whose commit's answer is lost past the look-up
  ProgramThroughProxy net;
  net.proxy.armAt([](const QByteArray& sql) { return sql == "COMMIT" || sql.contains("olvenix_tx_commit"); },
                  CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs());
  PostingEntry window(kKind, QStringLiteral("Daftar Uji"));
  window.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
  TxOptions options;
  options.entry = &window;
  options.entryResult = [] { return QStringLiteral("T001"); };
  ServiceOutcome o;
  {
    StatementBound bound(ProgramThroughProxy::kBoundMs);
    o = runTransaction(KoneksiUtama(), [] { return ServiceOutcome{}; }, options);
  }
  ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  EXPECT_EQ(o.message, notKnownText(QStringLiteral("Daftar Uji"), false));
  EXPECT_TRUE(o.message.contains(QLatin1String("TIDAK dapat mencatatnya")));
  EXPECT_TRUE(o.message.contains(QLatin1String("periksa dulu di Daftar Uji")));
  EXPECT_FALSE(o.message.contains(QLatin1String("Program mencatatnya")));

  msgs.clear();
  QWidget closing;
  EntryCloseGuard::sayPending(&closing, {&window});
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().contains(QLatin1String("TIDAK dapat mencatatnya"))) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.last().contains(QLatin1String("Program mencatatnya")));
  EXPECT_EQ(read(EntryBook::folder()), QByteArray("bukan folder"));
}

// The sign-in's word about the book whose look ends while a long work's panel is up waits until the
// work has ended (no box over the panel, whose Batal it would hold back), and is said once then.
TEST_F(EntryBookKeepingTest, TheSignInsWordOnTheBookWaitsForALongWorksPanel) {
  write(EntryBook::folder(), "bukan folder");
  MessageScript msgs;
  frmMain main;
  main.Timer2->stop();
  auto release = std::make_shared<std::atomic<bool>>(false);
  int saidWhileUp = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &main, [&] {
    if (EntryBook::instance().awaiting() || main.entryWatch->busy()) return;
    poll.stop();
    saidWhileUp = msgs.texts().count(EntryBook::instance().signInText());
    *release = true;
  });
  // the sign-in starts once the panel is up: its look ends while the work runs
  QTimer::singleShot(0, &main, [&] {
    main.startUp();
    main.timerSession->stop();
    poll.start(20);
  });
  const ServiceOutcome o =
      LongWorkRun::run(&main, KoneksiUtama(), QStringLiteral("Uji"), [release](DbConnection&) {
        for (int waited = 0; !*release && waited < 30000; waited += 10) QThread::msleep(10);
        return ServiceOutcome{};
      });
  poll.stop();
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  const QString said = EntryBook::instance().signInText();
  ASSERT_TRUE(said.contains(QLatin1String("tidak dapat menulis"))) << said.toStdString();
  EXPECT_EQ(saidWhileUp, 0) << "the sign-in's word came over the panel (or the look never ended)";
  EXPECT_FALSE(LongWorkRun::panelOpen());
  EXPECT_EQ(msgs.texts().count(said), 1) << msgs.texts().join(" | ").toStdString();
}

// A clerk's file that cannot be read is said at sign-in and set aside in the same folder, as it
// was, under a name of its own (never over one set aside before); the book goes on with a file of
// its own.
TEST_F(EntryBookKeepingTest, AFileThatCannotBeReadIsSaidAndKeptAside) {
  const QString database = EntryBook::readIdentity(KoneksiUtama()).id;
  ASSERT_FALSE(database.isEmpty());
  const QString file = EntryBook::fileFor(kClerk, database);
  const QString key = PostingEntry::drawKey();
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"rubbish", QByteArray("\x7f" "ELF\x02\x01 not the clerk's entries")},
      {"cut in half", QStringLiteral(R"([{"key":"%1","kind":"teller","digest":"ab12)").arg(key).toLatin1()},
      {"not a list of entries", QByteArray(R"({"key":"x"})")},
      {"an entry without its key", QByteArray(R"([{"kind":"teller","digest":"ab12"}])")},
  };
  QMap<QString, QByteArray> asideBefore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(file, c.bytes);
    EntryBook& book = EntryBook::instance();
    book.signIn(kClerk, KoneksiUtama());
    QStringList aside = setAside();
    for (const QString& was : asideBefore.keys()) aside.removeAll(was);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read(aside[0]), c.bytes);
    EXPECT_EQ(QFileInfo(aside[0]).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_TRUE(book.signInText().contains(QLatin1String("tidak dapat dibaca"))) << book.signInText().toStdString();
    EXPECT_TRUE(book.signInText().contains(QDir::toNativeSeparators(aside[0]))) << book.signInText().toStdString();
    EXPECT_TRUE(book.entries().isEmpty());

    // the book keeps what comes next in a file of its own; what was set aside stays as it was
    PostingEntry window(kKind);
    window.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
    window.notKnown();
    EXPECT_TRUE(book.keeps());
    asideBefore[aside[0]] = c.bytes;
    for (auto it = asideBefore.cbegin(); it != asideBefore.cend(); ++it) EXPECT_EQ(read(it.key()), it.value());
    book.close();
    book.signIn(kClerk, KoneksiUtama());
    EXPECT_TRUE(book.signInText().isEmpty()) << book.signInText().toStdString();
    ASSERT_EQ(book.entries().size(), 1);
    book.close();
    QFile::remove(file);
  }
}

// The book follows the database, not the route: the clerk's entry kept while the program went
// through the server's socket is found when it goes through another route (host and port) to the
// same database; both routes read the same identity.
TEST_F(EntryBookKeepingTest, TheSameClerksEntryIsFoundThroughAnotherRoute) {
  EntryBook& book = EntryBook::instance();
  const QString socketRoute = EntryBook::serverOf(KoneksiUtama().openArgs());
  const QString database = EntryBook::readIdentity(KoneksiUtama()).id;
  ASSERT_FALSE(database.isEmpty());
  book.signIn(kClerk, KoneksiUtama());
  const QString key = depositNotKnown();
  book.close();  // the program ended

  ProgramThroughProxy net;  // started again, another route to the same database
  ASSERT_NE(EntryBook::serverOf(KoneksiUtama().openArgs()), socketRoute);
  EXPECT_EQ(EntryBook::readIdentity(KoneksiUtama()).id, database);
  signInAndFind(key);
}

// An entry an older version kept by the route is read at sign-in: found by the same figures, moved
// into the database's file (the route's file goes), still there after another restart.
TEST_F(EntryBookKeepingTest, AnEntryKeptByTheRouteIsReadAtSignIn) {
  EntryBook& book = EntryBook::instance();
  const QString route = EntryBook::serverOf(KoneksiUtama().openArgs());
  const QString older = EntryBook::fileFor(kClerk, route);
  book.open(kClerk, route, older);
  const QString key = depositNotKnown();
  book.close();
  ASSERT_TRUE(QFileInfo::exists(older));

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    signInAndFind(key);
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(EntryBook::fileFor(kClerk, EntryBook::readIdentity(KoneksiUtama()).id)));
    book.close();
  }
}

// The identity is made once: applying db/ again keeps it, and the program's login reads it only
// through its function, never changes it.
TEST_F(EntryBookKeepingTest, TheDatabasesIdentityIsMadeOnceAndTheLoginOnlyReadsIt) {
  const QString before = EntryBook::readIdentity(KoneksiUtama()).id;
  ASSERT_FALSE(before.isEmpty());
  TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/schema/26_entries.sql")));
  EXPECT_EQ(EntryBook::readIdentity(KoneksiUtama()).id, before);
  DbConnection login;
  TestDb::openAsApp(login);
  for (const char* sql : {"SELECT identitas_kode FROM set_identitas",
                          "UPDATE set_identitas SET identitas_kode = UUID()",
                          "INSERT INTO set_identitas (identitas_no, identitas_kode) VALUES (2, 'x')",
                          "DELETE FROM set_identitas"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(login.Execute(QString::fromLatin1(sql)));
    EXPECT_TRUE(login.lastError().contains(QLatin1String("denied"))) << login.lastError().toStdString();
  }
  EXPECT_EQ(EntryBook::readIdentity(login).id, before);
}

// Two programs of one clerk on one file: each write keeps what the other wrote, and drops only
// what that program forgot.
TEST_F(EntryBookKeepingTest, TwoProgramsOfOneClerkKeepEachOthersEntries) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("entri/kasir.json"));
  EntryBook a, b;
  a.open(kClerk, QStringLiteral("db"), file);
  b.open(kClerk, QStringLiteral("db"), file);
  const PendingEntry a1 = entry(QStringLiteral("a1")), b1 = entry(QStringLiteral("b1")), b2 = entry(QStringLiteral("b2")),
                     a2 = entry(QStringLiteral("a2"));
  auto inFile = [&] {
    EntryBook reader;
    reader.open(kClerk, QStringLiteral("db"), file);
    return labels(reader.entries());
  };
  EXPECT_TRUE(a.keep(a1));
  EXPECT_TRUE(b.keep(b1));
  EXPECT_EQ(inFile(), (QStringList{"a1", "b1"}));
  a.forget(a1.key);  // told in the first program
  EXPECT_EQ(inFile(), (QStringList{"b1"}));
  EXPECT_TRUE(b.keep(b2));
  EXPECT_TRUE(a.keep(a2));
  EXPECT_EQ(inFile(), (QStringList{"a2", "b1", "b2"}));
  b.forget(b1.key);
  EXPECT_EQ(inFile(), (QStringList{"a2", "b2"}));
}

// An entry both programs of one clerk read at sign-in, told by the first: the second no longer looks
// it up, so it is told once, in the program that learned it; the second still shows what it
// learned itself.
TEST_F(EntryBookKeepingTest, WhatOneProgramOfTheClerkToldTheOtherDoesNotTellAgain) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("entri/kasir.json"));
  EntryBook first;
  first.open(kClerk, QStringLiteral("db"), file);
  const PendingEntry shared = entry(QStringLiteral("bersama")), own = entry(QStringLiteral("sendiri"));
  ASSERT_TRUE(first.keep(shared));
  EntryBook second;
  second.open(kClerk, QStringLiteral("db"), file);
  ASSERT_EQ(second.entries().size(), 1);
  ASSERT_TRUE(second.keep(own));
  EXPECT_EQ(first.learn({{shared.key, EntryFound::Stands, QStringLiteral("T1"), {}, 0}}).size(), 1);
  QStringList looked;
  for (const EntryJob& j : second.jobs()) looked << j.key;
  EXPECT_EQ(looked, QStringList{own.key});
  EXPECT_EQ(second.learn({{own.key, EntryFound::NotThere, {}, {}, 0}}).size(), 1);
  EXPECT_EQ(second.unshown().size(), 1);  // its own line only
  EXPECT_EQ(first.unshown().size(), 1);
}

// A file at this clerk's place whose content names another clerk (copied or renamed from another
// user's) is never this clerk's book: set aside and said, its entries neither told nor found.
TEST_F(EntryBookKeepingTest, AFileThatNamesAnotherClerkIsSetAside) {
  const QString server = QStringLiteral("db:uji/milik");
  const QString file = EntryBook::fileFor(kClerk, server);
  EntryBook other;
  other.open(QStringLiteral("kasir"), server, EntryBook::fileFor(QStringLiteral("kasir"), server));
  ASSERT_TRUE(other.keep(entry(QStringLiteral("Setoran kasir"))));
  const QByteArray theirs = read(other.file());
  other.close();
  write(file, theirs);
  EntryBook& book = EntryBook::instance();
  book.open(kClerk, server, file);
  EXPECT_TRUE(book.entries().isEmpty());
  EXPECT_TRUE(book.signInText().contains(QLatin1String("bukan milik pengguna ini"))) << book.signInText().toStdString();
  const QStringList aside = setAside();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(read(aside[0]), theirs);
  book.close();
}

// The day's list of told outcomes that cannot be read is kept aside as the clerk's file is, and
// said; what the program learns from then on goes into a list of its own, never over it.
TEST_F(EntryBookKeepingTest, AToldListThatCannotBeReadIsKeptAsideNeverWrittenOver) {
  EntryBook& book = EntryBook::instance();
  const QString server = QStringLiteral("db:uji/diberitahu");
  const QString file = EntryBook::fileFor(kClerk, server);
  const QByteArray cut = "[{\"at\": \"2026-12-16T08:00:00\", \"text\": \"Setoran";
  write(EntryBook::toldFileBeside(file), cut);
  book.open(kClerk, server, file);
  EXPECT_TRUE(book.signInText().contains(QLatin1String("tidak dapat dibaca"))) << book.signInText().toStdString();
  const QStringList aside = setAside();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(read(aside[0]), cut);
  PendingEntry e = entry(QStringLiteral("Setoran 1.000 ke A"));
  ASSERT_TRUE(book.keep(e));
  EXPECT_EQ(book.learn({{e.key, EntryFound::Stands, QStringLiteral("T001"), {}, 0}}).size(), 1);
  EXPECT_EQ(read(aside[0]), cut);
  EXPECT_TRUE(read(EntryBook::toldFileBeside(file)).contains("T001"));
  book.close();
}

// The clerk's folder on a file system filled to the last byte: an entry not known cannot be
// written in full, so the program says it could NOT keep it, and the file keeps the entries it
// held, whole (never an empty file over them).
TEST_F(EntryBookKeepingTest, AFullDiskKeepsTheFileWholeAndSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  QDir().mkpath(EntryBook::folder());
  const QByteArray folder = QFile::encodeName(EntryBook::folder());
  if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
  struct Unmount {
    QByteArray at;
    ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
  } unmount{folder};
  EntryBook& book = EntryBook::instance();
  const QString file = EntryBook::fileFor(kClerk, QStringLiteral("db:penuh/uji"));
  book.open(kClerk, QStringLiteral("db:penuh/uji"), file);
  ASSERT_TRUE(book.keep(entry(QStringLiteral("Setoran 1.000 ke A"))));
  const QByteArray before = read(file);
  ASSERT_FALSE(before.isEmpty());
  // the rest of the room taken
  {
    QFile filler(QDir(EntryBook::folder()).filePath(QStringLiteral("pengisi")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  EXPECT_FALSE(book.keep(entry(QStringLiteral("Setoran 2.000 ke B"))));
  EXPECT_FALSE(book.keeps());
  EXPECT_EQ(read(file), before);
  EXPECT_TRUE(notKnownText(QStringLiteral("Daftar Uji"), book.keeps()).contains(QLatin1String("TIDAK dapat mencatatnya")));
  book.close();
  // the next sign-in reads the entry the file kept
  book.open(kClerk, QStringLiteral("db:penuh/uji"), file);
  EXPECT_EQ(labels(book.entries()), QStringList{QStringLiteral("Setoran 1.000 ke A")});
  book.close();
}

}  // namespace
