// The teller's deposit and the clerk's file of entries whose outcome is not known yet: the entry is
// written to the file beside the posting's statements and is on the disk before the commit leaves;
// a write that fails there is made again before the commit, and the words of an answer lost say
// whether the file holds it; an entry whose commit was answered is never looked up, and leaves the
// file in a write begun at the answer; a round that told an entry meanwhile is never undone by it.
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/CheckedWrite.h"
#include "core/db/EntryBook.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "support/NotKnownEntry.h"
#include "transactions/TellerService.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);

TellerInput deposit(qint64 amount) { return TransFixture::depositInto(amount, kHari); }

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The clerk's file's checked writes (their temporary files are named after it).
bool ofTheClerksFile(const QString& temporary) {
  return QFileInfo(temporary).fileName().startsWith(QLatin1String(".kasir.json."));
}

struct HookOff {
  ~HookOff() { CheckedWrite::setFailHook({}); }
};

class TellerEntryFile : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    EntryBook::instance().close();
    file_ = dir_.filePath(QStringLiteral("entri/kasir.json"));
    signIn();
  }
  void TearDown() override {
    CheckedWrite::setFailHook({});
    EntryBook::instance().close();
    KoneksiUtama().Close();
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  // The clerk "kasir" signed in: the book kept in a file of its own.
  void signIn() { EntryBook::instance().open(QStringLiteral("kasir"), QStringLiteral("srv/db"), file_); }
  // Signed in again with no file kept from before.
  void startAfresh() {
    EntryBook::instance().close();
    QFile::remove(file_);
    signIn();
  }
  // What the next sign-in's watch tells.
  static QStringList toldAtSignIn() {
    return EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
  }
  QTemporaryDir dir_;
  QString file_;
};

// The write begins before the posting's statements and is still on its way while they go to the
// server; the commit leaves only once the file holds the entry: a program killed there finds it at
// the next sign-in, and the same figures find the posting instead of posting again.
TEST_F(TellerEntryFile, TheFileIsWrittenBesideTheStatementsAndHoldsTheEntryWhenTheCommitLeaves) {
  CutProxy net(TestDb::socket().toUtf8());
  openThrough(net);
  // Each side waits (bounded) for the other: the posting's leg goes to the server once the write
  // has begun, and the write is put in place once the leg has gone. A write made after the
  // statements, or before them on the window's thread, leaves one side waiting in vain.
  // a leg: one call on a single server, its insert on a cluster node (statement by statement)
  const auto legCall = CutProxy::containing("PostingLeg(");
  const auto legInsert = CutProxy::containing("INSERT INTO data_tabungan_trans");
  const auto leg = [&](const QByteArray& sql) { return legCall(sql) || legInsert(sql); };
  std::atomic<bool> writeBegun{false}, legSent{false}, legAfterTheWriteBegan{false}, legDuringTheWrite{false};
  const auto waitFor = [](const std::atomic<bool>& flag) {
    const QDeadlineTimer bound(3000);
    while (!flag && !bound.hasExpired()) QThread::msleep(5);
    return bool(flag);
  };
  CheckedWrite::setFailHook([&](CheckedWrite::Step step, const QString& temporary) {
    if (!ofTheClerksFile(temporary)) return false;
    if (step == CheckedWrite::Step::Create) writeBegun = true;
    if (step == CheckedWrite::Step::Rename) {
      legDuringTheWrite = waitFor(legSent);
      // a slow disk: the write is put in place long after the statements were answered, so that a
      // commit sent without waiting for it would leave first
      QThread::msleep(1500);
    }
    return false;
  });
  HookOff hookOff;
  QByteArray atTheCommit;
  net.armAt(
      [&](const QByteArray& sql) {
        if (leg(sql) && !legSent) {
          legAfterTheWriteBegan = waitFor(writeBegun);
          legSent = true;
        }
        if (atCommit(kFoldedCommit)(sql)) atTheCommit = bytesOf(file_);
        return false;  // the network stays up
      },
      CutProxy::Drop, 0);
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  const TellerInput in = deposit(7000);
  entry.enter(Teller::entryFigures(in), Teller::entryLabel(in));
  const QString key = entry.key();
  const PostingResult r = Teller::post(KoneksiUtama(), in, &entry);
  CheckedWrite::setFailHook({});
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_TRUE(legAfterTheWriteBegan) << "the file was written after the posting's statements, not beside them";
  EXPECT_TRUE(legDuringTheWrite) << "the posting's statements waited for the file";
  EXPECT_TRUE(atTheCommit.contains(key.toLatin1())) << "the commit left before the file held the entry";

  // killed there: the file as it was at the commit, and a new start
  EntryBook::instance().close();
  {
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(atTheCommit);
  }
  signIn();
  const QStringList told = toldAtSignIn();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan (%1)").arg(r.keys.join(", ")))) << told[0].toStdString();
  EXPECT_EQ(stored(kA), 107000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

// A checked write of the clerk's file that fails while the statements go: made again before the
// commit when it can be; when it cannot, the words of a lost answer say that the program could
// not keep it ("TIDAK"). Either way the second press finds the first posting: nothing posts twice.
TEST_F(TellerEntryFile, AWriteThatFailsBesideTheStatementsIsMadeAgainOrSaid) {
  struct Case {
    const char* what;
    int failing;  // the clerk's file's writes that fail, from the first on
    bool kept;
  } cases[] = {
      {"the write beside the statements fails, the one made again holds", 1, true},
      {"every write fails", 1000, false},
  };
  CutProxy net(TestDb::socket().toUtf8());
  qint64 expected = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startAfresh();
    openThrough(net);
    int failed = 0;
    CheckedWrite::setFailHook([&](CheckedWrite::Step step, const QString& temporary) {
      return step == CheckedWrite::Step::Write && ofTheClerksFile(temporary) && failed++ < c.failing;
    });
    HookOff hookOff;
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    const TellerInput in = deposit(c.kept ? 7000 : 8000);
    entry.enter(Teller::entryFigures(in), Teller::entryLabel(in));
    const QString key = entry.key();
    QByteArray atTheCommit;
    const auto commit = atCommit(kFoldedCommit);
    net.armAt(
        [&](const QByteArray& sql) {
          if (!commit(sql)) return false;
          atTheCommit = bytesOf(file_);
          return true;  // its answer lost, past the look-up
        },
        CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs());
    PostingResult r;
    {
      StatementBound bound(ProgramThroughProxy::kBoundMs);
      r = Teller::post(KoneksiUtama(), in, &entry);
    }
    ASSERT_EQ(r.outcome.kind, ServiceOutcome::NotKnown) << r.outcome.message.toStdString();
    EXPECT_EQ(r.outcome.message, notKnownText(Teller::kEntryWhere, c.kept));
    EXPECT_EQ(r.outcome.message.contains(QLatin1String("TIDAK dapat mencatatnya")), !c.kept);
    EXPECT_EQ(atTheCommit.contains(key.toLatin1()), c.kept);
    EXPECT_EQ(EntryBook::instance().keeps(), c.kept);
    bringBack(net);
    CheckedWrite::setFailHook({});
    const PostingResult again = Teller::post(KoneksiUtama(), in, &entry);
    ASSERT_EQ(again.outcome.kind, ServiceOutcome::Done) << again.outcome.message.toStdString();
    EXPECT_TRUE(again.outcome.earlier) << "posted twice";
    expected += c.kept ? 7000 : 8000;
    EXPECT_EQ(stored(kA), expected);
    EXPECT_EQ(stored(kA), legsSum(kA));
  }
}

// A deposit whose commit was answered was never "not known": it is never looked up nor told, and it
// leaves the clerk's file in a write begun at the answer, the press not waiting for it. The
// program killed once that write was made (the power gone seconds after "Validasi Sukses"): the
// next start tells nothing, and the same figures post again as a new deposit, unasked.
TEST_F(TellerEntryFile, AnEntryAnsweredAtThePressIsNeverToldAndTheSameFiguresPostAsNew) {
  EntryBook& book = EntryBook::instance();
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  const TellerInput first = deposit(5000);
  entry.enter(Teller::entryFigures(first), Teller::entryLabel(first));
  const QString key = entry.key();
  const PostingResult r = Teller::post(KoneksiUtama(), first, &entry);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_TRUE(book.entries().isEmpty());
  // the writer given the time its write takes, then the program killed: the file as it is then
  EntryBook::writesDone();
  const QByteArray onDisk = bytesOf(file_);
  EXPECT_FALSE(onDisk.contains(key.toLatin1())) << "the answered entry was left in the clerk's file";
  book.close();
  QFile::remove(file_);
  if (!onDisk.isEmpty()) {
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(onDisk);
  }
  signIn();
  EXPECT_TRUE(book.entries().isEmpty());
  EXPECT_TRUE(toldAtSignIn().isEmpty()) << "a deposit answered at the press was told as an earlier outcome";
  // a genuine second deposit of the same figures: posted as new (no question is installed here, so
  // one that asked would post nothing)
  PostingEntry again(Teller::kEntryKind, Teller::kEntryWhere);
  ASSERT_TRUE(again.enter(Teller::entryFigures(first), Teller::entryLabel(first)));
  EXPECT_FALSE(again.pending());
  EXPECT_NE(again.key(), key);
  const PostingResult second = Teller::post(KoneksiUtama(), first, &again);
  ASSERT_TRUE(second.ok()) << second.outcome.message.toStdString();
  EXPECT_FALSE(second.outcome.earlier);
  EXPECT_EQ(stored(kA), 110000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

// A round that tells and forgets an entry while a posting's write of the clerk's file waits for the
// file: the write takes what the book holds once it has the file, and never puts the told entry
// back, so that it is never told twice.
TEST_F(TellerEntryFile, AWriteBesideTheStatementsNeverPutsBackWhatARoundToldMeanwhile) {
  EntryBook& book = EntryBook::instance();
  const QString told = notKnownEntry(Teller::kEntryKind, Teller::kEntryWhere, {QStringLiteral("lain")},
                                     QStringLiteral("Setoran lain"), QStringLiteral("No. Uji 0001"));
  ASSERT_TRUE(bytesOf(file_).contains(told.toLatin1()));
  const DbConnection::OpenArgs args = KoneksiUtama().openArgs();
  bool roundRan = false;
  QStringList lines;
  // the round comes while the posting's write waits to begin
  EntryBook::OnItsWay::setBeforeWriteForTests([&] {
    if (roundRan) return;
    roundRan = true;
    lines = book.resolve(args, QDeadlineTimer(5000));
  });
  struct StepOff {
    ~StepOff() { EntryBook::OnItsWay::setBeforeWriteForTests({}); }
  } stepOff;
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  const TellerInput in = deposit(7000);
  entry.enter(Teller::entryFigures(in), Teller::entryLabel(in));
  const PostingResult r = Teller::post(KoneksiUtama(), in, &entry);
  EntryBook::OnItsWay::setBeforeWriteForTests({});
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  ASSERT_TRUE(roundRan);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(QLatin1String("Setoran lain"))) << lines[0].toStdString();
  EntryBook::writesDone();
  EXPECT_FALSE(bytesOf(file_).contains(told.toLatin1())) << "the write put back an entry the round had told";
  EXPECT_TRUE(toldAtSignIn().isEmpty()) << "told twice";
  book.close();
  signIn();
  EXPECT_TRUE(toldAtSignIn().isEmpty()) << "told twice at the next start";
  EXPECT_EQ(stored(kA), 107000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

}  // namespace
