// The clerk's entries whose outcome was not known when the program ended are looked up at the
// next sign-in, and whenever the session watch finds the server answering: the clerk is told once
// what became of each, with its number; the one that stood is then met by the same figures
// instead of being posted again.

#include <QTemporaryDir>
#include <QTimer>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

const QString kKind = QStringLiteral("teller");

class EntryToldTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgramControl::setEndHandler([this](int) { ++ended; });
    server = EntryBook::serverOf(KoneksiUtama().openArgs());
    file = EntryBook::fileFor(session().xUserAlias, server);
  }
  void TearDown() override {
    delete main;
    ProgramControl::setBeforeEnd(nullptr);
    ProgramControl::setEndHandler(nullptr);
    DbTest::TearDown();
  }
  // An entry of the clerk whose press ended not known; `result`: it stood under that (else not).
  QString notKnown(const QStringList& figures, const QString& label, const QString& result) {
    PostingEntry e(kKind, QStringLiteral("Browse Transaksi Simpanan"));
    e.enter(figures, label);
    e.notKnown();
    if (!result.isEmpty()) {
      DbConnection c;
      TestDb::openAsApp(c);
      EXPECT_TRUE(c.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, ?, ?)"), {e.key(), kKind, result}));
    }
    return e.key();
  }
  QStringList boxesWith(const QString& text) const {
    QStringList found;
    for (const QString& t : msgs.texts())
      if (t.contains(text)) found << t;
    return found;
  }
  int ended = 0;
  frmMain* main = nullptr;
  MessageScript msgs;
  QString server, file;
};

TEST_F(EntryToldTest, TheNextSignInTellsOnceAndTheSameFiguresFindWhatStood) {
  const QStringList deposit{QStringLiteral("01"), QStringLiteral("01.101.00012"), QStringLiteral("700000")};
  const QStringList withdrawal{QStringLiteral("02"), QStringLiteral("01.101.00012"), QStringLiteral("500000")};
  // the program ran, two presses ended not known, and it ended
  EntryBook::instance().open(session().xUserAlias, server, file);
  notKnown(deposit, QStringLiteral("Setoran 7.000 ke 01.101.00012"), QStringLiteral("0101202405100001"));
  notKnown(withdrawal, QStringLiteral("Penarikan 5.000 dari 01.101.00012"), {});
  EntryBook::instance().close();

  // the next start and sign-in
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  main->timerSession->stop();
  const QStringList told = boxesWith(QStringLiteral("belum diketahui"));
  ASSERT_EQ(told.size(), 1) << msgs.texts().join(" | ").toStdString();
  EXPECT_TRUE(told[0].contains(QLatin1String("Setoran 7.000 ke 01.101.00012")));
  EXPECT_TRUE(told[0].contains(QLatin1String("sudah tersimpan (0101202405100001)")));
  EXPECT_TRUE(told[0].contains(QLatin1String("Penarikan 5.000 dari 01.101.00012")));
  EXPECT_TRUE(told[0].contains(QLatin1String("tidak tersimpan")));

  // told once: the watch finds the server answering and says nothing more
  msgs.clear();
  main->checkSession();
  EXPECT_EQ(msgs.count(), 0);

  // the deposit typed again: it stood, said so, nothing posted
  PostingEntry again(kKind);
  again.enter(deposit, {});
  const ServiceOutcome o = earlierEntry(KoneksiUtama(), &again);
  EXPECT_TRUE(o.earlier);
  EXPECT_EQ(o.message, QStringLiteral("0101202405100001"));
  // the withdrawal typed again is an entry of its own: it was not saved
  PostingEntry retry(kKind);
  retry.enter(withdrawal, {});
  EXPECT_FALSE(retry.pending());
  EXPECT_EQ(ended, 0);
}

TEST_F(EntryToldTest, TheWatchTellsAsSoonAsTheServerAnswers) {
  main = new frmMain;
  main->Timer2->stop();
  main->startUp();
  main->timerSession->stop();
  msgs.clear();
  // a press ended not known while the program runs; the server answers again
  notKnown({QStringLiteral("BT0000000004")}, QStringLiteral("Bayar tagihan BT0000000004"),
           QStringLiteral("No. Bayar BT0000000004"));
  main->checkSession();
  ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
  EXPECT_TRUE(msgs.last().contains(QLatin1String("Bayar tagihan BT0000000004")));
  EXPECT_TRUE(msgs.last().contains(QLatin1String("sudah tersimpan (No. Bayar BT0000000004)")));
  main->checkSession();
  EXPECT_EQ(msgs.count(), 1);
  EXPECT_EQ(ended, 0);
}

}  // namespace
