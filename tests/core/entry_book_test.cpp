// The key follows the entry and the clerk, not the window: the same figures while the outcome is
// not known take the same key anywhere (another window, after a restart), other figures are an
// entry of their own; the clerk's book is told what became of each entry once the server answers.
// And the key table is the program's own: the login reaches it only through the routines.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "core/AppSettings.h"
#include "core/CheckedWrite.h"
#include "core/Clock.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"

namespace {

const QString kKind = QStringLiteral("uji");
const QStringList kDeposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};

class EntryBookTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    EntryBook::instance().close();
    TestDb::exec("DELETE FROM set_entri");
  }
  void TearDown() override {
    EntryBook::instance().close();
    DbTest::TearDown();
  }
  // What a window does at a press that ends not known: the entry made of what the clerk entered,
  // its outcome not known.
  static void pressNotKnown(PostingEntry& e, const QStringList& figures, const QString& label = {}) {
    e.enter(figures, label);
    e.notKnown();
  }
  // The clerk "kasir" signed in, the book kept in a file of `dir`; that file.
  static QString openKasirBook(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("entri/kasir.json"));
    EntryBook::instance().open(QStringLiteral("kasir"), QStringLiteral("srv/db"), file);
    return file;
  }
  // A new start of kasir's book (its file in `dir`) finds the deposit kept under `key`: the same
  // figures entered `again` take that key.
  static void reopenedFinds(const QTemporaryDir& dir, const QString& key, PostingEntry& again) {
    openKasirBook(dir);
    ASSERT_EQ(EntryBook::instance().entries().size(), 1);
    again.enter(kDeposit, {});
    EXPECT_EQ(again.key(), key);
    EXPECT_TRUE(again.pending());
  }
  // A posting under the entry's key, as runTransaction writes it.
  static void stands(const QString& key, const QString& result) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    ASSERT_TRUE(conn.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, ?, ?)"), {key, kKind, result}))
        << conn.lastError().toStdString();
  }
};

// The same figures meet the pending key wherever they are entered again; other figures, or the
// same figures once the outcome is known, are a new entry.
TEST_F(EntryBookTest, TheSameFiguresTakeThePendingKeyInAnyWindow) {
  const QStringList deposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};
  const QStringList other{QStringLiteral("01"), QStringLiteral("01.101.00013"), QStringLiteral("300000")};
  PostingEntry first(kKind);
  pressNotKnown(first, deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
  const QString pendingKey = first.key();

  struct Case {
    const char* what;
    QStringList figures;
    QString kind;
    bool samePendingKey;
  } cases[] = {
      {"the same figures in another window", deposit, kKind, true},
      {"another student's entry", other, kKind, false},
      {"the same figures on another road", deposit, QStringLiteral("topup"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingEntry window(c.kind);
    window.enter(c.figures, {});
    EXPECT_EQ(window.key() == pendingKey, c.samePendingKey);
    EXPECT_EQ(window.pending(), c.samePendingKey);
  }
  // the first window goes on to another student: a new entry, the pending one stays the clerk's
  first.enter(other, {});
  EXPECT_NE(first.key(), pendingKey);
  EXPECT_FALSE(first.pending());
  ASSERT_EQ(EntryBook::instance().entries().size(), 1);
  // back to the first student: its pending key again
  first.enter(deposit, {});
  EXPECT_EQ(first.key(), pendingKey);
  // its outcome known (it stood): the same figures later are a new deposit
  first.stood();
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  PostingEntry later(kKind);
  later.enter(deposit, {});
  EXPECT_NE(later.key(), pendingKey);
  EXPECT_FALSE(later.pending());
}

// The clerk's entries not known outlive the program: kept in a file only that user reads, per
// clerk and server, and the same figures after a restart meet the same key.
TEST_F(EntryBookTest, KeptAcrossARestartForThatClerkOnly) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("entri/a.json"));
  const QStringList bill{QStringLiteral("BT01"), QStringLiteral("200000")};
  EntryBook& book = EntryBook::instance();
  book.open(QStringLiteral("kasir"), QStringLiteral("srv/db"), file);
  QString key;
  {
    PostingEntry window(kKind);
    pressNotKnown(window, bill, QStringLiteral("Bayar tagihan BT01"));
    key = window.key();
  }  // the window closed
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                             QFileDevice::WriteOther),
            QFileDevice::Permissions());

  book.close();  // the program ends
  book.open(QStringLiteral("kasir"), QStringLiteral("srv/db"), file);
  ASSERT_EQ(book.entries().size(), 1);
  EXPECT_EQ(book.entries().front().label, QStringLiteral("Bayar tagihan BT01"));
  PostingEntry again(kKind);
  again.enter(bill, {});
  EXPECT_EQ(again.key(), key);
  EXPECT_TRUE(again.pending());

  // another clerk on the same computer: not this clerk's entry
  book.open(QStringLiteral("admin"), QStringLiteral("srv/db"), EntryBook::fileFor(QStringLiteral("admin"), "srv/db"));
  PostingEntry theirs(kKind);
  theirs.enter(bill, {});
  EXPECT_NE(theirs.key(), key);
  EXPECT_FALSE(theirs.pending());
  EXPECT_NE(EntryBook::fileFor(QStringLiteral("admin"), "srv/db"), EntryBook::fileFor(QStringLiteral("kasir"), "srv/db"));
}

// Once the server answers, every entry not known is looked up and told once with its number, and
// forgotten: after "sudah tersimpan" the clerk has no doubt left, so the same figures entered again
// in a new window are a new entry under a new key and post; one that did not stand is forgotten the
// same way. The window whose press was not known, still showing those figures, finds its own entry.
TEST_F(EntryBookTest, TheServerAnswersAndEachEntryIsToldOnce) {
  QTemporaryDir dir;
  EntryBook& book = EntryBook::instance();
  book.open(QStringLiteral("kasir"), QStringLiteral("srv/db"), dir.filePath(QStringLiteral("b.json")));
  const QStringList a{QStringLiteral("A"), QStringLiteral("1000")}, b{QStringLiteral("B"), QStringLiteral("2000")};
  PostingEntry ea(kKind), eb(kKind);
  pressNotKnown(ea, a, QStringLiteral("Setoran 1.000 ke A"));
  pressNotKnown(eb, b, QStringLiteral("Setoran 2.000 ke B"));
  const QString told1 = ea.key(), told2 = eb.key();
  stands(ea.key(), QStringLiteral("No. Transaksi T001"));

  DbConnection conn;
  TestDb::openAsApp(conn);
  const QStringList lines = book.resolve(conn.openArgs(), QDeadlineTimer(5000));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("Setoran 1.000 ke A"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QLatin1String("sudah tersimpan (No. Transaksi T001)"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(QLatin1String("tidak tersimpan"))) << lines[1].toStdString();
  EXPECT_TRUE(book.resolve(conn.openArgs(), QDeadlineTimer(5000)).isEmpty());  // told once
  EXPECT_FALSE(book.hasUntold());
  EXPECT_TRUE(book.entries().isEmpty());

  // the window that was not known, pressed again with what it shows: its own entry, found
  ea.enter(a, {});
  EXPECT_EQ(ea.key(), told1);
  EXPECT_TRUE(earlierEntry(conn, &ea).earlier);
  // the same figures as the one that stood, in a new window: asked first, and "Tidak" (the
  // default) enters nothing; the one not saved is entered again unasked
  QStringList asked;
  bool answer = false;
  PostingEntry::setStoodAgainQuestion([&](const QString& text) {
    asked << text;
    return answer;
  });
  PostingEntry declined(kKind);
  EXPECT_FALSE(declined.enter(a, {}));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QLatin1String("Setoran 1.000 ke A sudah tersimpan hari ini pukul")))
      << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains(QLatin1String("(No. Transaksi T001)")));
  // "Ya": new entries
  answer = true;
  PostingEntry fresh(kKind), freshB(kKind);
  for (PostingEntry* window : {&fresh, &freshB}) {
    EXPECT_TRUE(window->enter(window == &freshB ? b : a, {}));
    EXPECT_FALSE(window->pending());
    EXPECT_NE(window->key(), told1);
    EXPECT_NE(window->key(), told2);
    const ServiceOutcome o = earlierEntry(conn, window);
    EXPECT_TRUE(o.ok() && !o.earlier) << o.message.toStdString();
  }
  // and the new entry posts under its own key
  TxOptions options;
  options.entry = &fresh;
  options.entryResult = [] { return QStringLiteral("No. Transaksi T002"); };
  const QString second = fresh.key();
  const ServiceOutcome o = runTransaction(conn, [] { return ServiceOutcome{}; }, options);
  EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  EXPECT_FALSE(o.earlier);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ? AND entri_hasil = 'No. Transaksi T002'",
                          {second}),
            1);
  EXPECT_EQ(asked.size(), 2);  // b was not asked about
  PostingEntry::setStoodAgainQuestion(nullptr);
}

// A run's line says what stood of its parts not known, and what did not: a run labelled for its
// six rows of which one part stood never reads as if the six were saved.
TEST_F(EntryBookTest, ARunsLineSaysHowManyOfItsPartsStoodAndHowManyDidNot) {
  const QString label = QStringLiteral("Validasi beasiswa periode 2024-05 (6 data)");
  struct Case {
    const char* what;
    QList<int> notKnown, stood;
    QString says;
  } cases[] = {
      {"one part not known, it stood", {4}, {4}, ": dari 1 data yang hasilnya belum diketahui, 1 sudah tersimpan (R4), 0 tidak tersimpan."},
      {"two parts, one stood", {2, 5}, {5}, ": dari 2 data yang hasilnya belum diketahui, 1 sudah tersimpan (R5), 1 tidak tersimpan."},
      {"one part, it did not stand", {3}, {}, ": dari 1 data yang hasilnya belum diketahui, 0 sudah tersimpan, 1 tidak tersimpan."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingEntry run(kKind);
    run.enter({QString::fromLatin1(c.what)}, label);
    for (int part : c.notKnown) run.partNotKnown(part);
    run.notKnown();
    for (int part : c.stood) stands(run.partKey(part), QStringLiteral("R%1").arg(part));
    const QStringList lines = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(label)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(c.says)) << lines[0].toStdString();
    EXPECT_EQ(lines[0].contains(QLatin1String("silakan ulangi")), c.stood.size() < c.notKnown.size());
  }
}

// A program that ends while its commit is on its way (killed as it waits for the answer, the
// computer's power gone) leaves the entry in the clerk's file: at the next sign-in its outcome is
// told, and the same figures entered again find it instead of posting it under a new key. Once the
// commit's outcome is known, the file no longer holds it.
TEST_F(EntryBookTest, AProgramEndedWhileItsCommitWasOnItsWayTellsItAtTheNextSignIn) {
  QTemporaryDir dir;
  const QString file = openKasirBook(dir);
  EntryBook& book = EntryBook::instance();
  // the clerk's file as it is on disk the moment the commit leaves for the server
  CutProxy net(TestDb::socket().toUtf8());
  QByteArray atTheCommit;
  bool commitSeen = false;
  net.armAt(
      [&](const QByteArray& sql) {
        // the plain commit, or a cluster node's guarded one
        const bool commit = sql.trimmed() == "COMMIT" || sql.contains("olvenix_tx_commit(");
        if (!commit || commitSeen) return false;
        commitSeen = true;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) atTheCommit = f.readAll();
        return false;  // the network stays up: the commit is answered
      },
      CutProxy::Drop, 0);
  DbConnection conn;
  ProgramThroughProxy::open(net, conn);
  PostingEntry window(kKind);
  window.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
  const QString key = window.key();
  TxOptions options;
  options.entry = &window;
  options.entryResult = [] { return QStringLiteral("No. Transaksi T009"); };
  const ServiceOutcome o = runTransaction(conn, [] { return ServiceOutcome{}; }, options);
  ASSERT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  ASSERT_TRUE(commitSeen);
  EXPECT_TRUE(atTheCommit.contains(key.toLatin1())) << "the entry was not in the clerk's file as its commit left";
  EXPECT_TRUE(atTheCommit.contains("Setoran 7.000 ke 01.101.00012"));
  // answered: no entry is pending, none is looked up, and the program's end takes it out of the file
  EXPECT_TRUE(book.entries().isEmpty());
  EXPECT_TRUE(book.jobs().isEmpty());
  book.settle();
  EXPECT_FALSE(QFileInfo::exists(file));

  // the program had ended at the commit instead: its file as it was then, and a new start
  book.close();
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(atTheCommit);
  }
  PostingEntry again(kKind);
  ASSERT_NO_FATAL_FAILURE(reopenedFinds(dir, key, again));
  DbConnection direct;
  TestDb::openAsApp(direct);
  const QStringList lines = book.resolve(direct.openArgs(), QDeadlineTimer(5000));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("Setoran 7.000 ke 01.101.00012"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QLatin1String("sudah tersimpan (No. Transaksi T009)"))) << lines[0].toStdString();
  const ServiceOutcome found = earlierEntry(direct, &again);
  EXPECT_TRUE(found.earlier);
  EXPECT_EQ(found.message, QStringLiteral("No. Transaksi T009"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_entri")), 1) << "posted twice";
}

// A commit whose answer is lost past the look-up: the entry stays in the clerk's file, kept as not
// known, and the next sign-in finds it. On the way the file is written twice, before the commit
// and at the keep; the commit's end leaves it as the keep wrote it (no third synced write).
TEST_F(EntryBookTest, AnEntryWhoseCommitsAnswerWasLostStaysInTheClerksFile) {
  QTemporaryDir dir;
  const QString file = openKasirBook(dir);
  EntryBook& book = EntryBook::instance();
  int writes = 0;  // the clerk's file's checked writes (its temporary files made)
  CheckedWrite::setFailHook([&](CheckedWrite::Step step, const QString& temporary) {
    if (step == CheckedWrite::Step::Create && QFileInfo(temporary).fileName().startsWith(QLatin1String(".kasir.json.")))
      ++writes;
    return false;
  });
  struct HookOff {
    ~HookOff() { CheckedWrite::setFailHook({}); }
  } hookOff;
  QString key;
  {
    ProgramThroughProxy net;
    net.proxy.armAt(
        [](const QByteArray& sql) { return sql.trimmed() == "COMMIT" || sql.contains("olvenix_tx_commit("); },
        CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs());
    PostingEntry window(kKind, QStringLiteral("Daftar Uji"));
    window.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
    key = window.key();
    TxOptions options;
    options.entry = &window;
    options.entryResult = [] { return QStringLiteral("No. Transaksi T009"); };
    ServiceOutcome o;
    {
      StatementBound bound(ProgramThroughProxy::kBoundMs);
      o = runTransaction(KoneksiUtama(), [] { return ServiceOutcome{}; }, options);
    }
    ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
    EXPECT_TRUE(book.keeps());
    EXPECT_EQ(writes, 2) << "the file is written before the commit and at the keep, and no more";
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the entry whose outcome is not known left the clerk's file";
  EXPECT_TRUE(f.readAll().contains(key.toLatin1()));
  // a new start finds it: the same figures take its key
  book.close();
  PostingEntry again(kKind);
  reopenedFinds(dir, key, again);
}

// The entry kept in the clerk's `file` under `key` made as if it had been pressed at `since` (the
// file as an earlier run of the program left it).
void pressedAt(const QString& file, const QString& key, const QDateTime& since) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
  f.close();
  QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
  bool found = false;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    QJsonObject e = entries[i].toObject();
    if (e.value(QStringLiteral("key")).toString() != key) continue;
    e.insert(QStringLiteral("since"), since.toString(Qt::ISODate));
    entries[i] = e;
    found = true;
  }
  ASSERT_TRUE(found);
  doc.insert(QStringLiteral("entries"), entries);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// An entry learned long after it was pressed (a long cut, a restart the next day): the notice's line
// and the question before the same figures post again both name when it was pressed, not when its
// outcome was learned; and an entry too old for its key to be trusted is said as such, never as
// stood or not saved.
TEST_F(EntryBookTest, TheWordsNameWhenTheEntryWasPressed) {
  const QDate today = Clock::today();
  struct Case {
    const char* what;
    QDateTime since;
    QString line;      // in the notice's line
    QString question;  // in the question (empty: none is asked)
  } cases[] = {
      {"pressed early today", QDateTime(today, QTime(0, 1)), QStringLiteral("(%1 00:01): sudah tersimpan (T1)").arg(today.toString(QStringLiteral("dd/MM/yyyy"))),
       QStringLiteral("sudah tersimpan hari ini pukul 00:01 (T1)")},
      {"pressed late yesterday", QDateTime(today.addDays(-1), QTime(23, 59)),
       QStringLiteral("(%1 23:59): sudah tersimpan (T1)").arg(today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))),
       QStringLiteral("sudah tersimpan tanggal %1 pukul 23:59 (T1)").arg(today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")))},
      {"pressed longer ago than its key is kept", QDateTime::currentDateTime().addDays(-EntryBook::kConfirmDays - 1),
       QStringLiteral("hasilnya tidak dapat dipastikan lagi oleh program. Periksa di Daftar Uji"), {}},
  };
  QStringList asked;
  PostingEntry::setStoodAgainQuestion([&](const QString& text) {
    asked << text;
    return false;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec("DELETE FROM set_entri");
    asked.clear();
    QTemporaryDir dir;
    const QString file = openKasirBook(dir);
    PostingEntry window(kKind, QStringLiteral("Daftar Uji"));
    pressNotKnown(window, kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
    stands(window.key(), QStringLiteral("T1"));
    EntryBook::instance().close();
    ASSERT_NO_FATAL_FAILURE(pressedAt(file, window.key(), c.since));
    openKasirBook(dir);
    const QStringList lines = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(c.line)) << lines[0].toStdString();
    PostingEntry again(kKind);
    EXPECT_EQ(again.enter(kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012")), c.question.isEmpty());
    ASSERT_EQ(asked.size(), c.question.isEmpty() ? 0 : 1);
    if (!asked.isEmpty()) {
      EXPECT_TRUE(asked[0].contains(c.question)) << asked[0].toStdString();
    }
    EntryBook::instance().close();
  }
  PostingEntry::setStoodAgainQuestion(nullptr);
}

// A told list that cannot be written: the outcomes are said, but the entries stay in the book (the
// same figures are found pending, and post nothing twice) and are not looked up again while the
// program runs; once the list can be written, the next sign-in tells them.
TEST_F(EntryBookTest, AToldListThatCannotBeWrittenKeepsItsEntriesInTheBook) {
  QTemporaryDir dir;
  openKasirBook(dir);
  EntryBook& book = EntryBook::instance();
  PostingEntry window(kKind);
  pressNotKnown(window, kDeposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"));
  const QString key = window.key();
  stands(key, QStringLiteral("T1"));
  CheckedWrite::setFailHook([](CheckedWrite::Step step, const QString& temporary) {
    return step == CheckedWrite::Step::Write && QFileInfo(temporary).fileName().contains(QLatin1String(".diberitahu.json"));
  });
  struct HookOff {
    ~HookOff() { CheckedWrite::setFailHook({}); }
  } hookOff;
  const QStringList lines = book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(QLatin1String("sudah tersimpan (T1)"))) << lines[0].toStdString();
  EXPECT_TRUE(book.holds(key)) << "forgotten though its outcome was written nowhere";
  EXPECT_TRUE(book.jobs().isEmpty()) << "looked up again";
  EXPECT_TRUE(book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000)).isEmpty());
  PostingEntry again(kKind);
  ASSERT_TRUE(again.enter(kDeposit, {}));
  EXPECT_EQ(again.key(), key);
  EXPECT_TRUE(again.pending());
  CheckedWrite::setFailHook({});
  // the clerk's file still holds it: a new start tells it, now that the list can be written
  book.close();
  openKasirBook(dir);
  const QStringList later = book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
  ASSERT_EQ(later.size(), 1);
  EXPECT_TRUE(later[0].contains(QLatin1String("sudah tersimpan (T1)")));
  EXPECT_FALSE(book.holds(key));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri"), 1);
}

// The login holds no right on the key table: whatever its isolation level, it cannot list,
// read, plant, change or remove a key, and the routines take only a well-formed key and stamp it
// with the server's clock.
TEST_F(EntryBookTest, TheLoginReachesTheKeysOnlyThroughTheRoutines) {
  const QString key = PostingEntry::drawKey();
  stands(key, QStringLiteral("T001"));
  DbConnection mallory;
  TestDb::openAsApp(mallory);
  for (const char* level : {"READ-UNCOMMITTED", "READ-COMMITTED", "REPEATABLE-READ", "SERIALIZABLE"}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(mallory.Execute(QStringLiteral("SET SESSION tx_isolation = ?"), {QString::fromLatin1(level)}));
    for (const char* sql : {"SELECT entri_kunci FROM set_entri",
                            "SELECT COUNT(*) FROM set_entri WHERE entri_kunci = 'x'",
                            "INSERT INTO set_entri (entri_kunci, entri_hasil) VALUES ('k', 'SUDAH DISETOR')",
                            "UPDATE set_entri SET entri_waktu = '2099-01-01'",
                            "DELETE FROM set_entri"}) {
      SCOPED_TRACE(sql);
      EXPECT_FALSE(mallory.Execute(QString::fromLatin1(sql)));
      EXPECT_TRUE(mallory.lastError().contains(QLatin1String("denied"))) << mallory.lastError().toStdString();
    }
  }
  // a key that is not one the program draws is refused (no table scan, no odd text)
  EXPECT_FALSE(mallory.Execute(QStringLiteral("CALL olvenix_entri_tulis('hold-old', 'x', 'x')")));
  // a session's clock does not move the key's time
  ASSERT_TRUE(mallory.Execute(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2099-01-01')")));
  const QString planted = PostingEntry::drawKey();
  ASSERT_TRUE(mallory.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, 'x', 'x')"), {planted}));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ? AND entri_waktu < '2098-01-01'",
                          {planted}),
            1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ?", {key}), 1);
}

// The upkeep's removal of old keys never makes a posting wait: a session of the login holding a
// transaction open after everything it may do, and a row of an old key held, are passed over;
// the round ends at once, and postings go on meanwhile.
TEST_F(EntryBookTest, TheUpkeepPassesHeldKeysAndNoPostingWaits) {
  // old keys, one of them held by a session that never ends its transaction
  QStringList old;
  for (int i = 0; i < 5; ++i) {
    old << PostingEntry::drawKey();
    TestDb::exec("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil, entri_waktu) "
                 "VALUES (?, 'uji', 'x', NOW() - INTERVAL 410 DAY)",
                 {old.back()});
  }
  DbConnection holder, login;
  TestDb::openAsRoot(holder);
  ASSERT_TRUE(holder.beginTransaction());
  ASSERT_TRUE(holder.Execute(QStringLiteral("SELECT entri_kunci FROM set_entri WHERE entri_kunci = ? FOR UPDATE"),
                             {old.front()}));
  TestDb::openAsApp(login);
  ASSERT_TRUE(login.beginTransaction());
  ASSERT_TRUE(login.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, 'x', 'x')"), {PostingEntry::drawKey()}));
  ASSERT_TRUE(login.Execute(QStringLiteral("SELECT olvenix_entri(?)"), {old.back()}));

  // the upkeep's round, and postings' keys written while it runs
  DbConnection upkeep;
  TestDb::openAsRoot(upkeep);
  ASSERT_TRUE(upkeep.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 30")));
  QElapsedTimer t;
  t.start();
  bool roundOk = false;
  std::thread round([&] {
    DbConnection c;
    TestDb::openAsRoot(c);
    roundOk = c.Execute(QStringLiteral("CALL olvenix_entri_bersih()"));
  });
  for (int i = 0; i < 5; ++i) {
    DbConnection clerk;
    DbOptions o;
    o.lockWait = 2;  // a posting that had to wait for the round would fail
    o.socket = TestDb::socket();
    const AppSettings& s = AppSettings::current();
    clerk.Open(QString(), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
    ASSERT_TRUE(clerk.isOpen());
    ASSERT_TRUE(clerk.beginTransaction());
    EXPECT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, 'uji', 'T')"), {PostingEntry::drawKey()}))
        << clerk.lastError().toStdString();
    EXPECT_TRUE(clerk.commit());
  }
  round.join();
  EXPECT_TRUE(roundOk);
  EXPECT_LT(t.elapsed(), 10000);
  // the held key passed over, the others removed
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_waktu < NOW() - INTERVAL 400 DAY"), 1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_kunci = ?", {old.front()}), 1);
  holder.rollback();
  login.rollback();
  // and the whole round of the upkeep never fails for it
  ASSERT_TRUE(upkeep.Execute(QStringLiteral("CALL olvenix_entri_bersih()")));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_waktu < NOW() - INTERVAL 400 DAY"), 0);
}

}  // namespace
