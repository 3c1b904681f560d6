// Validation and cancellation of one leg, guarded on the stored status.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/db/Koneksi.h"
#include "ledger/TransStatus.h"

using namespace TransFixture;

namespace {

class StatusChanges : public TransTest {};

int statusOf(const QString& id) {
  return TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?", {id}).toInt();
}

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
    TestDb::exec("DELETE FROM data_tabungan_trans");
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 50000, 0, 1);
    addLeg("0101202405100001", kA, QDate(2024, 5, 10), 10000, 0, c.from);
    const ServiceOutcome o = c.action == Validate ? TransStatus::validate(KoneksiUtama(), "0101202405100001")
                                                  : TransStatus::cancel(KoneksiUtama(), "0101202405100001");
    EXPECT_EQ(o.kind, c.kind);
    if (c.kind == ServiceOutcome::Refused) {
      EXPECT_EQ(o.message, "Data tidak dapat divalidasi!");
    }
    EXPECT_EQ(statusOf("0101202405100001"), c.to);
    EXPECT_EQ(stored(kA), c.balance);
  }
  // a key that no row has
  EXPECT_EQ(TransStatus::validate(KoneksiUtama(), "0101209901010001").message, "Data tidak ditemukan!");
  EXPECT_EQ(TransStatus::cancel(KoneksiUtama(), "0101209901010001").kind, ServiceOutcome::NotFound);
}

// The list showed "Simpan" but another clerk validated (or a peer cancelled) the row meanwhile.
TEST_F(StatusChanges, GuardedAgainstAConcurrentChange) {
  addLeg("0101202405100001", kA, QDate(2024, 5, 10), 10000, 0, 0);
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(TransStatus::validate(other, "0101202405100001").ok());
  const ServiceOutcome again = TransStatus::validate(KoneksiUtama(), "0101202405100001");
  EXPECT_EQ(again.kind, ServiceOutcome::Refused);
  // cancelled by a peer while a clerk validates from an old list: never brought back to 1
  addLeg("0101202405100002", kA, QDate(2024, 5, 10), 10000, 0, 0);
  TestDb::exec("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = '0101202405100002'");
  EXPECT_EQ(TransStatus::validate(KoneksiUtama(), "0101202405100002").kind, ServiceOutcome::Refused);
  EXPECT_EQ(statusOf("0101202405100002"), 9);
  other.Close();
}

// Cancelling a bill-payment leg frees its bill (found by trans_reff) in the same transaction;
// a failure anywhere leaves the leg validated and the balance as it was.
TEST_F(StatusChanges, CancelFreesTheBillAllOrNothing) {
  addLeg("TAG202405100001", kA, QDate(2024, 5, 10), 20000, 0, 1, "15");
  TestDb::exec("INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) VALUES "
               "('TG0001', 'TAG202405100001', 1), ('TG0002', 'lain', 1)");
  ASSERT_TRUE(TransStatus::cancel(KoneksiUtama(), "TAG202405100001").ok());
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tagihan_trans WHERE trans_kode = 'TG0001'").toInt(), 9);
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tagihan_trans WHERE trans_kode = 'TG0002'").toInt(), 1);
  EXPECT_EQ(stored(kA), 0);

  addLeg("TAG202405100002", kA, QDate(2024, 5, 10), 30000, 0, 1, "15");
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_tagihan");
  TestDb::exec("CREATE TRIGGER t_uji_tagihan BEFORE UPDATE ON data_tagihan_trans FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tagihan terkunci'");
  TestDb::exec("INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) VALUES "
               "('TG0003', 'TAG202405100002', 1)");
  const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), "TAG202405100002");
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_tagihan");
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(statusOf("TAG202405100002"), 1);
  EXPECT_EQ(stored(kA), 30000);
}

}  // namespace
