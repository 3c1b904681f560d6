// Validation and cancellation of one leg, guarded on the stored status.
#include <gtest/gtest.h>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/db/Koneksi.h"
#include "ledger/TransPosting.h"
#include "ledger/TransStatus.h"

using namespace TransFixture;

namespace {

// Every test in this suite ends by checking that each stored balance equals a recomputation from
// the rows, before the base teardown runs.
class StatusChanges : public TransTest {
protected:
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

// Reads the stored status of one leg by its key; the cases below treat 0 as saved, 1 as validated
// and 9 as cancelled.
int statusOf(const QString& id) {
  return TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?", {id}).toInt();
}

// Each case rebuilds account A from a validated 50000 opening leg and a 10000 leg in the case's
// starting status. The expected balances count saved and validated legs alike and drop cancelled
// ones: 50000 + 10000 = 60000 while the second leg is at 0 or 1, and 50000 once it is at 9.
TEST_F(StatusChanges, TransitionsAsATable) {
  enum Action { Validate, Cancel };
  struct Case {
    const char* name;
    int from;
    Action action;
    ServiceOutcome::Kind kind;
    int to;
    qint64 balance;  // stored balance of A afterwards
  };
  const Case cases[] = {
      {"saved -> validated", 0, Validate, ServiceOutcome::Done, 1, 60000},
      {"validated -> cancelled, recomputed", 1, Cancel, ServiceOutcome::Done, 9, 50000},
      {"saved cannot be cancelled", 0, Cancel, ServiceOutcome::Refused, 0, 60000},
      {"validated cannot be validated again", 1, Validate, ServiceOutcome::Refused, 1, 60000},
      {"cancelled stays cancelled (validate)", 9, Validate, ServiceOutcome::Refused, 9, 50000},
      {"cancelled stays cancelled (cancel)", 9, Cancel, ServiceOutcome::Refused, 9, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the legs lets every case reuse the same two fixed keys.
    TestDb::exec("DELETE FROM data_tabungan_trans");
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 50000, 0, 1);
    addLeg("0101202405100001", kA, QDate(2024, 5, 10), 10000, 0, c.from);
    const ServiceOutcome o = c.action == Validate ? TransStatus::validate(KoneksiUtama(), "0101202405100001")
                                                  : TransStatus::cancel(KoneksiUtama(), "0101202405100001");
    EXPECT_EQ(o.kind, c.kind);
    // Refusals of validate and cancel share one message, so it is checked whatever the action.
    if (c.kind == ServiceOutcome::Refused) {
      EXPECT_EQ(o.message, "Data tidak dapat divalidasi!");
    }
    EXPECT_EQ(statusOf("0101202405100001"), c.to);
    EXPECT_EQ(stored(kA), c.balance);
  }
  // a key that no row has
  EXPECT_EQ(TransStatus::validate(KoneksiUtama(), "0101209901010001").message, "Data tidak ditemukan!");
  // An unknown key is reported on both paths: validate through its message, cancel through the
  // NotFound kind.
  EXPECT_EQ(TransStatus::cancel(KoneksiUtama(), "0101209901010001").kind, ServiceOutcome::NotFound);
}

// The list showed "Simpan" but another clerk validated (or a peer cancelled) the row meanwhile.
TEST_F(StatusChanges, GuardedAgainstAConcurrentChange) {
  addLeg("0101202405100001", kA, QDate(2024, 5, 10), 10000, 0, 0);
  // A second application connection plays the other clerk, while the main connection still acts as
  // if the leg were saved.
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(TransStatus::validate(other, "0101202405100001").ok());
  // The second validation is refused because the guard reads the stored status, now 1, not what
  // the caller last saw.
  const ServiceOutcome again = TransStatus::validate(KoneksiUtama(), "0101202405100001");
  EXPECT_EQ(again.kind, ServiceOutcome::Refused);
  // cancelled by a peer while a clerk validates from an old list: never brought back to 1
  addLeg("0101202405100002", kA, QDate(2024, 5, 10), 10000, 0, 0);
  // The status is written directly and the balance recomputed next, so the teardown's balance
  // check still holds.
  TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = '0101202405100002'");
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});  // as the peer's cancellation does
  EXPECT_EQ(TransStatus::validate(KoneksiUtama(), "0101202405100002").kind, ServiceOutcome::Refused);
  EXPECT_EQ(statusOf("0101202405100002"), 9);
  other.Close();
}

// Cancelling a bill-payment leg frees its bill (found by trans_reff) in the same transaction;
// a failure anywhere leaves the leg validated and the balance as it was.
TEST_F(StatusChanges, CancelFreesTheBillAllOrNothing) {
  // A validated leg with code 15 worth 20000 is the only leg of A, so cancelling it brings A to 0.
  addLeg("TAG202405100001", kA, QDate(2024, 5, 10), 20000, 0, 1, "15");
  // TG0001 points at the leg through trans_reff; TG0002 points elsewhere and must stay at 1.
  TestDb::exec(
      "INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) VALUES "
      "('TG0001', 'TAG202405100001', 1), ('TG0002', 'lain', 1)");
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), "TAG202405100001").ok());
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tagihan_trans WHERE trans_kode = 'TG0001'").toInt(), 9);
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tagihan_trans WHERE trans_kode = 'TG0002'").toInt(), 1);
  EXPECT_EQ(stored(kA), 0);

  addLeg("TAG202405100002", kA, QDate(2024, 5, 10), 30000, 0, 1, "15");
  // Dropping first keeps the create from failing on a trigger left behind; the trigger makes every
  // bill update raise an error, so the bill step of the next cancel fails.
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_tagihan");
  TestDb::exec(
      "CREATE TRIGGER t_uji_tagihan BEFORE UPDATE ON data_tagihan_trans FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tagihan terkunci'");
  TestDb::exec(
      "INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) VALUES "
      "('TG0003', 'TAG202405100002', 1)");
  const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), "TAG202405100002");
  // The trigger is removed straight after the call, before any assertion, so no later step meets
  // it.
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_tagihan");
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  // The failed bill update undoes the leg's change too: it stays 1 and A keeps this leg's 30000,
  // the first leg being cancelled already.
  EXPECT_EQ(statusOf("TAG202405100002"), 1);
  EXPECT_EQ(stored(kA), 30000);
}

// A debit (14) and its credit (15) are one transfer: cancelling either cancels both in one
// transaction, whichever way the pair was keyed, and both accounts are recomputed.
TEST_F(StatusChanges, EitherLegOfATransferCancelsBoth) {
  // debit and credit are the two keys of the pair, kuitansi the receipt key both legs share, and
  // cancelCredit picks which key is handed to cancel.
  struct Case {
    const char* name;
    QString debit, credit, kuitansi;
    bool cancelCredit;
    int creditStatus;  // the leg not chosen: validated, or still saved
  };
  // The cases cover teller, collective and server-made keys; in the third the credit is still
  // saved when the debit is cancelled.
  const Case cases[] = {
      {"teller keys, the debit chosen", "0114202405100001", "0114202405100002", "14-0110100001", false, 1},
      {"teller keys, the credit chosen", "0114202405100001", "0114202405100002", "14-0110100001", true, 1},
      {"collective keys, the credit still saved", "MSL142405100007", "MSL142405100008", "MSL-0110100001", false, 0},
      {"server-made keys, the credit chosen", "0114S24051000000042", "0115S24051000000042", "140110100001", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec("DELETE FROM data_tabungan_trans");
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 50000, 0, 1);
    // a neighbouring transfer of the same day and receipt key that must stay
    addLeg("0114202405100009", kA, QDate(2024, 5, 10), 0, 1000, 1, "14");
    addLeg("0114202405100010", kB, QDate(2024, 5, 10), 1000, 0, 1, "15");
    // The pair moves 20000 from A to B; the credit's status comes from the case.
    TestDb::exec(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_rekening, trans_kuitansi, trans_status) VALUES "
        "(?, '2024-05-10', '14', '01', ?, 0, 20000, ?, ?, 1), (?, '2024-05-10', '15', '01', ?, 20000, 0, '', ?, ?)",
        {c.debit, kA, kB, c.kuitansi, c.credit, kB, c.kuitansi, c.creditStatus});
    // The neighbour gets the pair's receipt key too, so a cancel that matched legs by day and
    // receipt alone would also reach it.
    TestDb::exec(
        "UPDATE data_tabungan_trans SET trans_kuitansi = ? WHERE trans_id IN "
        "('0114202405100009', '0114202405100010')",
        {c.kuitansi});
    // Recomputed: A = 50000 - 1000 - 20000 = 29000 and B = 1000 + 20000 = 21000, a saved credit
    // counting like a validated one.
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kB});
    ASSERT_EQ(stored(kA), 29000);
    ASSERT_EQ(stored(kB), 21000);
    if (c.cancelCredit && c.creditStatus == 0) {
      ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), c.credit).ok());
    }
    const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), c.cancelCredit ? c.credit : c.debit);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(statusOf(c.debit), 9);
    EXPECT_EQ(statusOf(c.credit), 9);
    EXPECT_EQ(statusOf("0114202405100009"), 1);
    EXPECT_EQ(statusOf("0114202405100010"), 1);
    // Only the neighbouring transfer remains: A = 50000 - 1000 = 49000, B = 1000.
    EXPECT_EQ(stored(kA), 49000);
    EXPECT_EQ(stored(kB), 1000);
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
  }
}

// A posted transfer (through the ledger) cancelled from its credit leg: both legs go.
TEST_F(StatusChanges, APostedTransferCancelledFromItsCredit) {
  addLeg("0101202401010001", kA, QDate(2024, 1, 1), 50000, 0, 1);
  // The debit is built by hand with a teller key; transferPair adds the credit for B, and post
  // returns the keys of the legs it wrote.
  TransLeg debit;
  debit.key = TransKeys::teller("01", "14", QDate(2024, 5, 10));
  debit.tanggal = QDate(2024, 5, 10);
  debit.kode = "14";
  debit.kantor = "01";
  debit.rekening = kA;
  debit.keluar = Money::fromRupiah(15000);
  debit.obRekening = kB;
  debit.kuitansi = "14-" + rekeningTanpaTitik(kA);
  const PostingResult r = TransPosting::post(KoneksiUtama(), TransPosting::transferPair(debit, kB));
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  // Both legs are validated first, since cancelling a saved leg is refused.
  for (const QString& k : r.keys) ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), k).ok());
  // The last returned key is the credit leg; cancelling it must also reach the debit, the first
  // key.
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), r.keys.last()).ok());
  EXPECT_EQ(statusOf(r.keys.first()), 9);
  EXPECT_EQ(statusOf(r.keys.last()), 9);
  EXPECT_EQ(stored(kA), 50000);
  EXPECT_EQ(stored(kB), 0);
}

// A cancellation that would leave an account below zero changes nothing.
TEST_F(StatusChanges, CancellationThatWouldOverdrawIsRefused) {
  // cancel is the key handed to cancel; done says whether the cancellation goes through.
  struct Case {
    const char* name;
    QString cancel;
    bool done;
  };
  const Case cases[] = {
      {"a deposit already spent", "0101202405100001", false},
      {"a transfer whose payee spent it", "0114202405100001", false},
      {"a withdrawal: the balance only grows", "0102202405100001", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec("DELETE FROM data_tabungan_trans");
    // Account A: +40000 on 10 May, -30000 on 11 May and -10000 by the transfer below, ending at 0.
    addLeg("0101202405100001", kA, QDate(2024, 5, 10), 40000, 0, 1);
    addLeg("0102202405100001", kA, QDate(2024, 5, 11), 0, 30000, 1, "02");
    // Account B: +10000 by the transfer and a saved -10000 on 12 May, also ending at 0.
    TestDb::exec(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_rekening, trans_kuitansi, trans_status) VALUES "
        "('0114202405100001', '2024-05-10', '14', '01', ?, 0, 10000, ?, '14-x', 1), "
        "('0114202405100002', '2024-05-10', '15', '01', ?, 10000, 0, '', '14-x', 1), "
        "('0102202405120001', '2024-05-12', '02', '01', ?, 0, 10000, '', '', 0)",
        {kA, kB, kB, kB});
    for (const QString& r : {kA, kB}) TestDb::exec("CALL HitungTabSaldoNasabah(?)", {r});
    const qint64 a = stored(kA), b = stored(kB);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 0);
    // Cancelling the deposit would leave A at -40000 and cancelling the transfer would leave B at
    // -10000, so both are refused; cancelling the withdrawal takes A to 30000.
    const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), c.cancel);
    if (c.done) {
      EXPECT_TRUE(o.ok()) << o.message.toStdString();
      EXPECT_EQ(stored(kA), 30000);
    } else {
      EXPECT_EQ(o.kind, ServiceOutcome::Refused);
      EXPECT_EQ(o.message, "Saldo akhir kurang dari nol");
      // A refusal changes neither leg of the transfer nor either balance.
      EXPECT_EQ(statusOf(c.cancel), 1);
      EXPECT_EQ(statusOf("0114202405100002"), 1);
      EXPECT_EQ(stored(kA), a);
      EXPECT_EQ(stored(kB), b);
    }
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
  }
}

}  // namespace
