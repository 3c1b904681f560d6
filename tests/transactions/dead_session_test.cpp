// A session the program lost in the middle of a posting: the teller's commit never reaches the
// server and the link drops half-open (a switch restarting: the server is never told). The server
// keeps that session's transaction, its account rows and its office prefix's named lock, until it
// drops the session; the program's sessions ask it to drop one whose transaction waits for the next
// statement longer than a statement's bound. Another clerk's deposit on the same office then posts
// within the lock wait and that limit, and nothing of the lost posting stands.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QThread>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "support/CutProxy.h"
#include "transactions/TellerService.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);
constexpr int kWait = 2;  // the lock wait of both clerks, seconds

TellerInput deposit(const QString& rekening, const QString& nasabah, qint64 amount) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = rekening;
  in.nasabah = nasabah;
  in.kode = QStringLiteral("01");
  in.setor = QString::number(amount);
  in.tarik = QStringLiteral("0");
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  in.tanggal = kHari;
  in.alias = QStringLiteral("kasir");
  return in;
}

int legsOf(const QString& rekening) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ?"), {rekening});
}

class DeadSession : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    addLeg("0101202401010002", kB, QDate(2024, 1, 1), 5000, 0, 1);
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    KoneksiUtama().Close();
    proxy_.reset();  // the half-open links' server sockets go with it
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  std::unique_ptr<CutProxy> proxy_;
};

// The teller's deposit on 01.101.00001 through the proxy, its commit held back and the link left
// half-open; the network back after 3 s. The teller reads that the deposit was not saved or that its
// outcome is not known, never a success. Another clerk, on a link of their own, deposits on
// 01.101.00002 of the same office and code (the same prefix lock) as a clerk does: again after each
// "Data sedang dipakai …". It posts once the server has dropped the lost session, within the lock
// wait and the session's idle limit (a statement's bound) of the lost commit; without the limit the
// server keeps the session for hours.
TEST_F(DeadSession, ACommitLostHalfOpenHoldsTheOfficeNoLongerThanTheBound) {
  struct Case {
    const char* name;
    bool guarded;
    QByteArray commit;
  };
  const Case cases[] = {
      {"folded: the posting's commit call", false, kFoldedCommit},
      {"statement by statement, as on a cluster node", true, kGuardedCommit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openThrough(*proxy_, kWait, c.guarded);
    const qint64 saldoA = stored(kA), saldoB = stored(kB);
    const int legsA = legsOf(kA), legsB = legsOf(kB);
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    proxy_->armAt(atCommit(c.commit), CutProxy::HalfOpen, 3000);
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    const PostingResult lost = Teller::post(KoneksiUtama(), deposit(kA, kCifA, 7000), &entry);
    EXPECT_EQ(proxy_->breaks(), &c == cases ? 1 : 2);
    EXPECT_NE(lost.outcome.kind, ServiceOutcome::Done) << lost.outcome.message.toStdString();
    EXPECT_TRUE(lost.outcome.kind == ServiceOutcome::NotKnown || lost.outcome.message == notSavedAfterLossText())
        << lost.outcome.message.toStdString();

    DbConnection clerk;
    TestDb::openAsApp(clerk);
    DbConnection::OpenArgs a = clerk.openArgs();
    a.options.lockWait = kWait;
    clerk.Open(a);
    ASSERT_TRUE(clerk.isOpen()) << clerk.lastError().toStdString();
    clerk.setGuardTransactions(c.guarded);
    const qint64 limitMs = (DbConnection::idleTransactionLimitSeconds(kWait) + kWait + 4) * 1000;
    PostingResult other;
    int refused = 0;
    do {
      other = Teller::post(clerk, deposit(kB, kCifB, 5000));
      if (other.ok()) break;
      ++refused;
      EXPECT_EQ(other.outcome.message, lockWaitText());
    } while (sinceCommit.elapsed() < limitMs);
    EXPECT_TRUE(other.ok()) << "refused " << refused << " times in " << sinceCommit.elapsed() << " ms: "
                            << other.outcome.message.toStdString();
    clerk.Close();

    // the lost posting stands nowhere; the other clerk's once
    EXPECT_EQ(legsOf(kA), legsA);
    EXPECT_EQ(stored(kA), saldoA);
    EXPECT_EQ(legsOf(kB), legsB + 1);
    EXPECT_EQ(stored(kB), saldoB + 5000);
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
    // and no transaction of the lost session is left on the server
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                           "WHERE trx_started < NOW() - INTERVAL 5 SECOND")),
              0);
    bringBack(*proxy_);
  }
}

}  // namespace
