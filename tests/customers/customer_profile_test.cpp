// The customer profile's list, computed by the server per connection.
#include "CustomerFixture.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerProfile.h"

using namespace CustomerFixture;

using CustomerProfileList = CustomerTest;

// The first customer gets two accounts and the second gets one, so a result of two rows shows the
// list is limited to the customer asked for. The fifth argument of addAccount, 1 or 2, comes back
// as AKTIF or BLOKIR, and the open date comes back as given.
TEST_F(CustomerProfileList, ListsEveryAccountWithGroupedBalances) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("A"), QStringLiteral("B")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("C"), QStringLiteral("D")});
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("01"),
             QStringLiteral("1250000.00"), 1, QStringLiteral("2023-07-01"));
  addAccount(QStringLiteral("01.102.00007"), QStringLiteral("01.1.00001"), QStringLiteral("02"), QStringLiteral("0"),
             2);
  addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), QStringLiteral("01"), QStringLiteral("5"));
  CustomerProfile profile(KoneksiUtama());
  std::vector<QStringList> rows;
  ASSERT_TRUE(profile.load(QStringLiteral("01.1.00001"), rows));
  ASSERT_EQ(rows.size(), 2u);
  // mid(2) skips the first two columns, which this test does not check. The stored balance
  // "1250000.00" comes back as "1.250.000": dots group the thousands and the decimals are dropped.
  EXPECT_EQ(rows[0].mid(2),
            (QStringList{"TABUNGAN", "01.101.00001", "TABUNGAN SANTRI", "2023-07-01", "1.250.000", "AKTIF"}));
  EXPECT_EQ(rows[1].value(3), QStringLiteral("01.102.00007"));
  EXPECT_EQ(rows[1].value(6), QStringLiteral("0"));
  EXPECT_EQ(rows[1].value(7), QStringLiteral("BLOKIR"));
  // rows still holds the two entries from the previous call, so an empty result shows load
  // replaces the vector's contents rather than appending. An unknown customer is a success with no
  // rows, not a failure.
  ASSERT_TRUE(profile.load(QStringLiteral("01.1.00099"), rows));  // a customer without accounts
  EXPECT_TRUE(rows.empty());
}

TEST_F(CustomerProfileList, EachConnectionSeesOnlyItsOwnCustomer) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("A"), QStringLiteral("B")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("C"), QStringLiteral("D")});
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("01"), QStringLiteral("1"));
  addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), QStringLiteral("01"), QStringLiteral("2"));
  DbConnection other;
  // The second connection is opened the same way the program opens its own, so both loads go
  // through identical server sessions.
  TestDb::openAsApp(other);
  CustomerProfile mine(KoneksiUtama()), theirs(other);
  std::vector<QStringList> a, b;
  ASSERT_TRUE(mine.load(QStringLiteral("01.1.00001"), a));
  ASSERT_TRUE(theirs.load(QStringLiteral("01.1.00002"), b));
  // Loading again on the first connection after the other connection has loaded shows that the
  // other connection's load did not disturb this connection's answer.
  ASSERT_TRUE(mine.load(QStringLiteral("01.1.00001"), a));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].value(3), QStringLiteral("01.101.00001"));
  EXPECT_EQ(b[0].value(3), QStringLiteral("01.101.00002"));
}
