// The daily transaction list: minimums, owner kind, order, and the same rows as the statement
// built on the server's lookup functions.
#include "bulk_fixture.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "transactions/DailyTransactions.h"

namespace {

// Every leg meant to appear in the list falls on this day; one leg a day earlier checks that other
// days are left out.
const QDate kDay(2024, 4, 15);

// SetUp writes the customers, accounts and legs. It then recomputes each balance, so column 8 of a
// list row has a stored effective balance to show.
class DailyTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Bulk::product(QStringLiteral("01"), 0);
    struct A {
      const char* rek;
      const char* cif;
      const char* nama;
      const char* pemilik;
    } accounts[] = {{"01.101.00001", "01.1.00001", "Ahmad", "1"},
                    {"01.101.00002", "01.1.00002", "Budi", "1"},
                    {"01.101.00003", "01.1.00003", "Citra", "2"},
                    {"01.101.00004", "01.1.00004", "", "1"}};
    // Each holder gets its own customer and an account on product 01. Only the owner kind differs
    // from the fixture defaults: Citra is kind 2.
    for (const A& a : accounts) {
      Bulk::customer(QLatin1String(a.cif), QLatin1String(a.nama));
      Bulk::Account acc{QLatin1String(a.rek), QLatin1String(a.cif)};
      acc.pemilik = QLatin1String(a.pemilik);
      Bulk::account(acc);
    }
    // Ahmad: in 150,000 (one cancelled), out 20,000; Budi: in 0, out 80,000 (saved);
    // Citra: in 100,000; the nameless holder: left out; another day: left out.
    Bulk::leg(QStringLiteral("1"), QStringLiteral("01.101.00001"), kDay, QStringLiteral("01"), 100000, 0);
    // Status 9 is the cancelled leg. It still counts in the list's total in, which makes Ahmad's
    // 150,000, but the recompute leaves it out of his balance: 100,000 - 20,000 = 80,000.
    Bulk::leg(QStringLiteral("2"), QStringLiteral("01.101.00001"), kDay, QStringLiteral("01"), 50000, 0, 9);
    Bulk::leg(QStringLiteral("3"), QStringLiteral("01.101.00001"), kDay, QStringLiteral("02"), 0, 20000);
    Bulk::leg(QStringLiteral("4"), QStringLiteral("01.101.00002"), kDay, QStringLiteral("02"), 0, 80000, 0);
    Bulk::leg(QStringLiteral("5"), QStringLiteral("01.101.00003"), kDay, QStringLiteral("01"), 100000, 0);
    // This holder's customer name is empty, so the list must skip the account even though it has a
    // leg on the day.
    Bulk::leg(QStringLiteral("6"), QStringLiteral("01.101.00004"), kDay, QStringLiteral("01"), 5, 0);
    Bulk::leg(QStringLiteral("7"), QStringLiteral("01.101.00003"), kDay.addDays(-1), QStringLiteral("02"), 0, 999999);
    // The recompute runs after all legs are written, so each balance includes every leg of either
    // day.
    for (const A& a : accounts) Bulk::recompute(QLatin1String(a.rek));
  }

  // Returns only column 2, the account number, in the list's own order. A read failure is reported
  // with EXPECT, not ASSERT, so the loop of cases keeps going with an empty list.
  QStringList accounts(const HarianFilter& f) {
    DailyTransactions d(KoneksiUtama());
    const Result<std::vector<QStringList>> rows = d.list(f);
    EXPECT_TRUE(rows) << rows.error().toStdString();
    QStringList out;
    for (const QStringList& r : rows.valueOr({})) out << r[2];
    return out;
  }
};

// Totals out are Budi 80,000, Ahmad 20,000 and Citra 0, which gives the order B, A, C. The
// minimums are inclusive: Ahmad's out of exactly 20,000 passes the 20,000 minimum, and Citra's in
// of exactly 100,000 passes the 100,000 minimum.
TEST_F(DailyTest, MinimumsOwnerKindAndOrder) {
  const QString A = QStringLiteral("01.101.00001"), B = QStringLiteral("01.101.00002"),
                C = QStringLiteral("01.101.00003");
  struct Case {
    const char* what;
    const char* pemilik;
    qint64 in, out;
    QStringList expect;
  } cases[] = {
      {"no minimums: largest total out first", "", 0, 0, {B, A, C}},
      {"minimum in 100,000", "", 100000, 0, {A, C}},
      {"minimum out 50,000", "", 0, 50000, {B}},
      {"both minimums", "", 100000, 20000, {A}},
      {"a negative minimum in switches both off", "", -5, 50000, {B, A, C}},
      {"owner kind 2", "2", 0, 0, {C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The filter's fields are, in order: the day, the owner kind, the minimum in and the minimum
    // out. An empty owner kind lists every kind.
    EXPECT_EQ(accounts({kDay, QLatin1String(c.pemilik), Money::fromRupiah(c.in), Money::fromRupiah(c.out)}), c.expect);
  }
  DailyTransactions d(KoneksiUtama());
  // With no filter, all three named accounts are listed.
  const Result<std::vector<QStringList>> read = d.list({kDay, {}, {}, {}});
  ASSERT_TRUE(read) << read.error().toStdString();
  const std::vector<QStringList>& rows = *read;
  ASSERT_EQ(rows.size(), 3u);
  // rows[1] is Ahmad because Budi's larger total out puts Budi first. The columns are: an empty
  // first cell, the date as dd-MM-yyyy, the account, the name, the address and class (fixture
  // defaults), the total in, the total out and the balance. Amounts use dot thousands separators.
  EXPECT_EQ(rows[1], (QStringList{QString(), QStringLiteral("15-04-2024"), A, QStringLiteral("Ahmad"),
                                  QStringLiteral("Jl. Pondok 1"), QStringLiteral("P-7A"), QStringLiteral("150.000"),
                                  QStringLiteral("20.000"), QStringLiteral("80.000")}));
}

// The reference statement runs on the admin connection and takes the day as an ISO date string.
TEST_F(DailyTest, SameRowsAsTheStatementOnTheServersLookupFunctions) {
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT SUM(trans_jumlah_masuk) as Masuk, SUM(trans_jumlah_keluar) as Keluar, "
                                     "GetNasabahNama(tab_nasabah) as Nama, trans_rekening, "
                                     "tab_saldo_efektif, "
                                     "GetNasabahAlamat(tab_nasabah) as Alamat, "
                                     "GetNasabahKelas(tab_nasabah) as Kelas FROM data_tabungan_trans "
                                     "LEFT JOIN data_tabungan_master ON tab_rekening = trans_rekening "
                                     "WHERE trans_tanggal = ? AND GetNasabahNama(tab_nasabah) <> '' "
                                     "GROUP BY trans_rekening ORDER BY SUM(trans_jumlah_keluar) DESC"),
                      TestDb::admin(), {QStringLiteral("2024-04-15")}));
  DailyTransactions d(KoneksiUtama());
  const Result<std::vector<QStringList>> read = d.list({kDay, {}, {}, {}});
  ASSERT_TRUE(read) << read.error().toStdString();
  const std::vector<QStringList>& rows = *read;
  ASSERT_EQ(int(rows.size()), rs.Count());
  // The rows are compared in order, so the list must sort by total out exactly as the statement
  // does; MoveNext keeps the record source in step with each row.
  for (const QStringList& r : rows) {
    EXPECT_EQ(r[2], rs.text(QStringLiteral("trans_rekening")));
    EXPECT_EQ(r[3], rs.text(QStringLiteral("Nama")));
    EXPECT_EQ(r[4], rs.text(QStringLiteral("Alamat")));
    EXPECT_EQ(r[5], rs.text(QStringLiteral("Kelas")));
    EXPECT_EQ(r[6], Fmt::angka(rs.money(QStringLiteral("Masuk"))));
    EXPECT_EQ(r[7], Fmt::angka(rs.money(QStringLiteral("Keluar"))));
    EXPECT_EQ(r[8], Fmt::angka(rs.money(QStringLiteral("tab_saldo_efektif"))));
    rs.MoveNext();
  }
}

}  // namespace
