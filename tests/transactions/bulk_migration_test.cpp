// Migrated opening balances: the list, and the correction (old leg cancelled, new leg saved,
// balance recomputed, all or nothing).
#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "transactions/MigrationBalances.h"

namespace {

// The migration date of the validated opening legs the list returns; MIG5 is dated one day later,
// so the list has to match this date exactly, not take the date as a lower bound.
const QDate kMigrasi(2024, 1, 1);
// Serves both as the clock's now and as the correction's own date, and the new leg ids below carry
// this date (20240506).
const QDate kToday(2024, 5, 6);

class MigrationTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Clock::setNow(QDateTime(kToday, QTime(10, 0)));
    Bulk::product(QStringLiteral("01"), 0);
    Bulk::product(QStringLiteral("02"), 0);
    Bulk::customer(QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("P-7A"),
                   QStringLiteral("Jl. Satu\r\nKota"));
    Bulk::customer(QStringLiteral("01.1.00002"), QStringLiteral("Budi"));
    Bulk::account({QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001")});
    Bulk::account({QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("1"), 0, QStringLiteral("0"), 4});
    Bulk::account({QStringLiteral("01.102.00001"), QStringLiteral("01.1.00002"), QStringLiteral("02")});
    // MIG1 and MIG2 are the only validated openings of product 01 on the migration date, so they
    // are the two rows the list test expects; MIG3 is product 02 and is left out.
    Bulk::leg(QStringLiteral("MIG1"), QStringLiteral("01.101.00001"), kMigrasi, QStringLiteral("00"), 250000, 0);
    Bulk::leg(QStringLiteral("MIG2"), QStringLiteral("01.101.00002"), kMigrasi, QStringLiteral("00"), 75000, 0);
    Bulk::leg(QStringLiteral("MIG3"), QStringLiteral("01.102.00001"), kMigrasi, QStringLiteral("00"), 5000, 0);
    // MIG4 is an opening on the same date but only saved, so the list leaves it out, yet its 1,000
    // still counts in the stored balance.
    Bulk::leg(QStringLiteral("MIG4"), QStringLiteral("01.101.00001"), kMigrasi, QStringLiteral("00"), 1000, 0,
              0);  // saved
    Bulk::leg(QStringLiteral("MIG5"), QStringLiteral("01.101.00001"), QDate(2024, 1, 2), QStringLiteral("00"), 9,
              0);  // other day
    // After the recompute below, 01.101.00001 stores 250,000 + 1,000 + 9 + 50,000 = 301,009; the
    // all-or-nothing test expects exactly this to survive each refused correction.
    Bulk::leg(QStringLiteral("T1"), QStringLiteral("01.101.00001"), QDate(2024, 2, 1), QStringLiteral("01"), 50000, 0);
    Bulk::recompute(QStringLiteral("01.101.00001"));
  }
};

TEST_F(MigrationTest, ListsValidatedOpeningBalancesOfTheMigrationDateAsTheServerFunctionsWould) {
  MigrationBalances m(KoneksiUtama());
  Result<std::vector<QStringList>> read = m.list(QStringLiteral("01"), kMigrasi);
  ASSERT_TRUE(read) << read.error().toStdString();
  std::vector<QStringList> rows = *read;
  ASSERT_EQ(rows.size(), 2u);
  // The list's row order is not relied on; sorting puts 01.101.00001 at row 0.
  std::sort(rows.begin(), rows.end());
  // The CRLF in the address comes back as one space and the amount carries dot thousands
  // separators, as in "250.000".
  EXPECT_EQ(rows[0], (QStringList{QString(), QStringLiteral("01.101.00001"), QStringLiteral("01"), QString(),
                                  QStringLiteral("Ahmad"), QStringLiteral("Jl. Satu Kota"), QStringLiteral("Produk 01"),
                                  QStringLiteral("AKTIF"), QStringLiteral("250.000"), QStringLiteral("MIG1"),
                                  QStringLiteral("01.1.00001")}));
  EXPECT_EQ(rows[1][7], QStringLiteral("TUTUP"));  // the account's status does not filter
  // The same rows and texts as the statement built on the server's lookup functions.
  DbRecordSource rs;
  // The reference statement is ordered by tab_rekening so it walks the rows in the same order as
  // the sorted list; only columns 1, 4, 5, 6 and 9 are compared against it.
  ASSERT_TRUE(
      rs.Open(QStringLiteral(
                  "SELECT tab_rekening, GetTabProdukNama(tab_produk) as Produk, GetNasabahNama(tab_nasabah) as Nama, "
                  "GetNasabahAlamat(tab_nasabah) as Alamat, trans_id FROM data_tabungan_master "
                  "LEFT JOIN data_tabungan_trans ON trans_rekening = tab_rekening "
                  "WHERE trans_kode = '00' AND trans_status = 1 AND tab_produk = ? AND trans_tanggal = ? "
                  "ORDER BY tab_rekening"),
              TestDb::admin(), {QStringLiteral("01"), QStringLiteral("2024-01-01")}));
  for (const QStringList& r : rows) {
    ASSERT_FALSE(rs.AtEnd());
    EXPECT_EQ(r[1], rs.text(QStringLiteral("tab_rekening")));
    EXPECT_EQ(r[4], rs.text(QStringLiteral("Nama")));
    EXPECT_EQ(r[5], rs.text(QStringLiteral("Alamat")));
    EXPECT_EQ(r[6], rs.text(QStringLiteral("Produk")));
    EXPECT_EQ(r[9], rs.text(QStringLiteral("trans_id")));
    rs.MoveNext();
  }
  // An unknown product reads as success with no rows, not as an error; the invalid date below does
  // the same.
  read = m.list(QStringLiteral("09"), kMigrasi);
  ASSERT_TRUE(read) << read.error().toStdString();
  EXPECT_TRUE(read->empty());
  read = m.list(QStringLiteral("01"), QDate());  // no migration date
  ASSERT_TRUE(read) << read.error().toStdString();
  EXPECT_TRUE(read->empty());
}

TEST_F(MigrationTest, CorrectionCancelsTheOldLegWritesTheNewOneAndRecomputes) {
  MigrationBalances m(KoneksiUtama());
  MigrasiKoreksi k{QStringLiteral("MIG1"),
                   QStringLiteral("01.101.00001"),
                   QStringLiteral("01.1.00001"),
                   QStringLiteral("300.000"),
                   kMigrasi,
                   kToday,
                   QStringLiteral("admin")};
  QString id;
  ASSERT_TRUE(m.correct(k, &id).ok());
  // The id carries today's date and ends in a per-day counter: 001 here, 002 for the second
  // correction of the same day.
  EXPECT_EQ(id, QStringLiteral("010020240506001"));
  // The old leg is kept but moved to status 9, which drops it from the list and from the balance.
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = 'MIG1'")).toInt(),
      9);
  // The new leg is saved with status 0, not validated, and its amount and running balance are both
  // 300,000.
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id = ? AND trans_kode = '00' AND trans_kantor = '01' AND trans_status = 0 "
                                      "AND trans_tanggal = '2024-01-01' AND trans_jumlah_masuk = 300000 "
                                      "AND trans_saldo_akhir = 300000 AND trans_nasabah = '01.1.00001' "
                                      "AND trans_rekening = '01.101.00001' AND trans_reg_alias = 'admin'"),
                       {id}),
            1);
  // 300,000 + the saved 1,000 + 9 + 50,000
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00001")), QStringLiteral("351009"));
  // The second correction of the day, of another account, draws the next number.
  k = {QStringLiteral("MIG2"),
       QStringLiteral("01.101.00002"),
       QStringLiteral("01.1.00002"),
       QStringLiteral("0"),
       kMigrasi,
       kToday,
       QStringLiteral("admin")};
  ASSERT_TRUE(m.correct(k, &id).ok());
  EXPECT_EQ(id, QStringLiteral("010020240506002"));
  // The replaced leg again: it is no longer a validated opening balance.
  EXPECT_EQ(m.correct(k).message, QStringLiteral("Data tidak dapat divalidasi!"));
  k.transId = QStringLiteral("NOPE");
  // An id that matches no leg gives NotFound, which is a different outcome from the refusal above.
  EXPECT_EQ(m.correct(k).kind, ServiceOutcome::NotFound);
}

TEST_F(MigrationTest, CorrectionIsAllOrNothing) {
  MigrationBalances m(KoneksiUtama());
  struct Case {
    const char* what;
    const char* saldo;
    const char* nasabah;
    ServiceOutcome::Kind kind;
  } cases[] = {
      {"amount no number", "abc", "01.1.00001", ServiceOutcome::Refused},
      {"amount empty", "", "01.1.00001", ServiceOutcome::Refused},
      // the new leg fails at the server after the old one was cancelled in the same transaction
      {"insert refused", "1.000", "01.1.000010000000000000000000", ServiceOutcome::ServerError},
  };
  // The cases run on one fixture with no reset, so each one also checks that the case before it
  // left nothing behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o =
        m.correct({QStringLiteral("MIG1"), QStringLiteral("01.101.00001"), QLatin1String(c.nasabah),
                   QLatin1String(c.saldo), kMigrasi, kToday, QStringLiteral("admin")});
    EXPECT_EQ(o.kind, c.kind);
    // MIG1 back at status 1 shows that the cancellation was rolled back together with the failed
    // insert.
    EXPECT_EQ(
        TestDb::scalar(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = 'MIG1'")).toInt(),
        1);
    // New correction ids begin with 0100, like those in the test above, so a count of zero means
    // no new leg was written.
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id LIKE '0100%'")), 0);
    // Still the 301,009 from the fixture: the balance was neither recomputed nor changed.
    EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00001")), QStringLiteral("301009"));
  }
}

}  // namespace
