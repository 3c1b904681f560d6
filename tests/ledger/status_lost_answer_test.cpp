// Validation and cancellation when the answer to their commit is lost (the network breaks at it,
// dropped or silent, CutProxy): within the bound the look-up finds the change and it is a success;
// past it the outcome is not known, and the same press again once the network is back says that
// the first one stood, changing nothing twice.
#include <gtest/gtest.h>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/db/PostingEntry.h"
#include "ledger/TransStatus.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QString kId = QStringLiteral("0101202405100001");

int statusOf(const QString& id) {
  return TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?", {id}).toInt();
}

enum Action { Validate, Cancel };

ServiceOutcome apply(Action a, PostingEntry* entry) {
  return a == Validate ? TransStatus::validate(KoneksiUtama(), kId, entry)
                       : TransStatus::cancel(KoneksiUtama(), kId, entry);
}

class StatusLostAnswer : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    KoneksiUtama().Close();
    KoneksiUtama().setGuardTransactions(false);
    proxy_.reset();
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  // A validated deposit of 50,000 and the leg the case changes: 10,000 saved (to validate) or
  // validated (to cancel).
  static void legs(Action a) {
    TestDb::exec("DELETE FROM data_tabungan_trans");
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 50000, 0, 1);
    addLeg(kId, kA, QDate(2024, 5, 10), 10000, 0, a == Validate ? 0 : 1);
  }
  std::unique_ptr<CutProxy> proxy_;
};

struct Case {
  const char* name;
  Action action;
  bool guarded;
  QByteArray commit;
  CutProxy::Mode mode;
  int downMs;
};

TEST_F(StatusLostAnswer, FoundWithinTheBoundIsASuccess) {
  const Case cases[] = {
      {"validation, dropped at COMMIT", Validate, false, kPlainCommit, CutProxy::Drop, 2000},
      {"cancellation, silent at COMMIT", Cancel, false, kPlainCommit, CutProxy::Silent, 2000},
      {"validation, guarded, silent", Validate, true, kGuardedCommit, CutProxy::Silent, 2000},
      {"cancellation, guarded, dropped", Cancel, true, kGuardedCommit, CutProxy::Drop, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    legs(c.action);
    openThrough(*proxy_, ProgramThroughProxy::kLockWait, c.guarded);
    PostingEntry entry(c.action == Validate ? TransStatus::kValidasiEntryKind : TransStatus::kBatalEntryKind);
    const QString key = entry.key();
    const int breaks = proxy_->breaks();
    proxy_->armAt(atCommit(c.commit), c.mode, c.downMs);
    const ServiceOutcome o = apply(c.action, &entry);
    EXPECT_EQ(proxy_->breaks(), breaks + 1);
    ASSERT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
    EXPECT_FALSE(o.earlier);
    EXPECT_EQ(statusOf(kId), c.action == Validate ? 1 : 9);
    EXPECT_EQ(stored(kA), c.action == Validate ? 60000 : 50000);
    EXPECT_EQ(TestDb::scalar("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?", {key}).toString(), kId);
    EXPECT_NE(entry.key(), key);
    bringBack(*proxy_);
  }
}

TEST_F(StatusLostAnswer, NotKnownPastTheBoundThenTheSecondPressSaysItStood) {
  // the statements' bound is 2 s here: the look-up after the answer was lost ends within it
  // (dropped), or as long again after the commit was cut (silent)
  constexpr int kBound = 2000;
  const Case cases[] = {
      {"validation, dropped at COMMIT", Validate, false, kPlainCommit, CutProxy::Drop,
       ProgramThroughProxy::pastTheLookDroppedMs(kBound)},
      {"cancellation, guarded, silent", Cancel, true, kGuardedCommit, CutProxy::Silent,
       ProgramThroughProxy::pastTheLookSilentMs(kBound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    legs(c.action);
    openThrough(*proxy_, ProgramThroughProxy::kLockWait, c.guarded);
    PostingEntry entry(c.action == Validate ? TransStatus::kValidasiEntryKind : TransStatus::kBatalEntryKind,
                       QStringLiteral("Browse Transaksi Simpanan"));
    const QString key = entry.key();
    proxy_->armAt(atCommit(c.commit), c.mode, c.downMs);
    ServiceOutcome o;
    {
      StatementBound bound(kBound);
      o = apply(c.action, &entry);
    }
    EXPECT_TRUE(proxy_->down());
    EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
    EXPECT_EQ(o.message, notKnownText("Browse Transaksi Simpanan"));
    EXPECT_TRUE(entry.pending());
    EXPECT_EQ(statusOf(kId), c.action == Validate ? 1 : 9);  // it stood

    bringBack(*proxy_);
    const ServiceOutcome again = apply(c.action, &entry);
    ASSERT_EQ(again.kind, ServiceOutcome::Done) << again.message.toStdString();
    EXPECT_TRUE(again.earlier);
    EXPECT_EQ(again.message, kId);
    EXPECT_FALSE(entry.pending());
    EXPECT_NE(entry.key(), key);
    EXPECT_EQ(statusOf(kId), c.action == Validate ? 1 : 9);
    EXPECT_EQ(stored(kA), c.action == Validate ? 60000 : 50000);
    // pressed once more with the entry's new key: the row moved on, refused as before
    const ServiceOutcome third = apply(c.action, &entry);
    EXPECT_EQ(third.kind, ServiceOutcome::Refused);
    EXPECT_EQ(third.message, TransStatus::kTidakDapat);
  }
}

// A row another clerk moved on is still refused with the list's words when this window's entry
// for it is not pending: the key tells only this entry's own press.
TEST_F(StatusLostAnswer, AnotherClerksChangeIsRefusedAsBefore) {
  for (const Action a : {Validate, Cancel}) {
    SCOPED_TRACE(a == Validate ? "validation" : "cancellation");
    legs(a);
    TestDb::exec("UPDATE data_tabungan_trans SET trans_status = ? WHERE trans_id = ?", {a == Validate ? 1 : 9, kId});
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
    PostingEntry entry(a == Validate ? TransStatus::kValidasiEntryKind : TransStatus::kBatalEntryKind);
    entry.notKnown();  // even a pending key of this window: nothing of it stood
    const ServiceOutcome o = apply(a, &entry);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, TransStatus::kTidakDapat);
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri"), 0);  // the probe went with the rollback
  }
}

}  // namespace
