// The account number: drawn per office and product inside the inserting transaction.
#include "AccountFixture.h"
#include "accounts/AccountService.h"
#include "core/db/AccountNumber.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/TwoClerks.h"

namespace {

// Builds an input that passes every check of the save, with all eight amount boxes set to "0", so
// the tests below can save without caring about amounts.
AccountInput valid() {
  AccountInput in;
  in.kantor = QStringLiteral("01");
  in.nasabah = QStringLiteral("01.1.00001");
  in.produk = QStringLiteral("01");
  in.pemilik = QStringLiteral("1");
  in.kolektor = QStringLiteral("01001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.tglBuka = QDate(2024, 5, 6);
  // Walks pointers to the amount fields so each one gets the same zero text.
  for (QString* s : {&in.setoranMinimal, &in.saldoMinimal, &in.adminBulanan, &in.saldoMinBunga, &in.bungaPersen,
                     &in.vaAdmin, &in.syahriah, &in.syahriah2})
    *s = QStringLiteral("0");
  return in;
}

}  // namespace

using AccountNumberDraw = AccountTest;

// Each case empties the account table, seeds its existing numbers, then draws one number for an
// office and product. The draw takes the highest suffix of the prefix plus one: 00009 and 00003
// give 00010, not the count. 99999 gives 100000, so the suffix widens rather than wrapping.
// Numbers of another office or product, such as 02.101.00050 and 01.102.00070, are ignored.
TEST_F(AccountNumberDraw, NextInTheOfficeAndProductOnly) {
  struct Case {
    const char* what;
    QStringList existing;
    const char* kantor;
    const char* produk;
    const char* expected;
  } cases[] = {
      {"first of its prefix", {}, "01", "01", "01.101.00001"},
      {"after the ninth", {"01.101.00009", "01.101.00003"}, "01", "01", "01.101.00010"},
      {"other offices and products do not count", {"02.101.00050", "01.102.00070"}, "01", "01", "01.101.00001"},
      {"past the 16-bit limit", {"01.101.32767"}, "01", "01", "01.101.32768"},
      {"past five digits, wider", {"01.101.99999"}, "01", "01", "01.101.100000"},
      {"product 02 of office 02", {"01.101.00004"}, "02", "02", "02.102.00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing first keeps an earlier case's numbers from counting toward a later case's
    // expectation.
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_master"));
    for (const QString& r : c.existing) AccountFixture::addAccount(r, QStringLiteral("01.1.00002"));
    QString drawn;
    // The draw runs inside runTransaction, as it does when an account is inserted. The lambda
    // returns a default outcome, which the test expects to count as ok.
    const ServiceOutcome o = runTransaction(KoneksiUtama(), [&]() -> ServiceOutcome {
      const KeyDraw d = AccountNumber::draw(KoneksiUtama(), QLatin1String(c.kantor), QLatin1String(c.produk));
      // A failed draw leaves the number empty, so the equality check below fails instead of
      // reading an unset key.
      drawn = d.ok() ? d.key : QString();
      return {};
    });
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(drawn, QLatin1String(c.expected));
  }
}

// Editing an account from product 01 to 02 keeps its number, and the column check confirms
// tab_product is now 02. The next product-01 account still gets 00002. The draw therefore counts
// numbers by their text prefix, not by the row's current product.
TEST_F(AccountNumberDraw, AMovedAccountKeepsItsNumberAndStillCountsForItsOldPrefix) {
  AccountService svc(KoneksiUtama(), session());
  AccountInput saved;
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid(), &saved).ok());
  EXPECT_EQ(saved.rekening, QStringLiteral("01.101.00001"));
  AccountInput moved = saved;
  moved.produk = QStringLiteral("02");
  ASSERT_TRUE(svc.save(QStringLiteral("edit"), moved).ok());
  EXPECT_EQ(AccountFixture::column(QStringLiteral("01.101.00001"), QStringLiteral("tab_produk")), QStringLiteral("02"));
  AccountInput next;
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid(), &next).ok());
  EXPECT_EQ(next.rekening, QStringLiteral("01.101.00002"));
}

// Two clerks each save 12 accounts at the same time, and neither may report a failure. All 24
// numbers must come back, and the highest stored number must be the 24th, so none was skipped.
TEST_F(AccountNumberDraw, TwoClerksSavingAtOnceNeverShareANumber) {
  constexpr int kEach = 12;
  const ClerksNumbers r = twoClerksSaving(kEach, [](DbConnection& conn, const Session& s, QString* number) {
    AccountInput saved;
    const ServiceOutcome o = AccountService(conn, s).save(QStringLiteral("tambah"), valid(), &saved);
    *number = saved.rekening;
    return o;
  });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.numbers.size(), 2 * kEach);
  // arg with width 5, base 10 and fill '0' turns 24 into "00024".
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT MAX(tab_rekening) FROM data_tabungan_master")).toString(),
            QStringLiteral("01.101.%1").arg(2 * kEach, 5, 10, QLatin1Char('0')));
}
