// Withdrawal requests: the checks in their order, the request row and its id, the totals the
// server functions give, and two clerks asking for the last of the money at once.
#include <gtest/gtest.h>
#include <thread>

#include "VaConnFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "virtual_accounts/VaTarikService.h"

using namespace VaConn;

namespace {

void callback(qint64 amount, int status = 1) {
  TestDb::exec(
      QStringLiteral("INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, "
                     "callback_status) VALUES ('9881000000000003', CURDATE(), NOW(), ?, ?)"),
      {amount, status});
}

Money rp(qint64 r) { return Money::fromRupiah(r); }

}  // namespace

TEST_F(VaConnTest, WithdrawalChecksRefuseInTheirOrder) {
  struct Case {
    const char* nominal;
    qint64 available;
    QString message;  // empty: accepted
  } cases[] = {
      {"6.000", 10000, {}},                           // 10,000 equal to what is available
      {"6.001", 10000, VaTarikService::kTidakValid},  // one more
      {"5.999", 50000, VaTarikService::kMinimal},     // 9,999 under the minimum
      {"0", 50000, VaTarikService::kMinimal},         // the fee alone: the minimum's text
      {"", 50000, VaTarikService::kMinimal},          // a cleared box reads 0
      {"100.000", 0, VaTarikService::kTidakValid},    // nothing available
      {"10.000", -5000, VaTarikService::kTidakValid},
      {"seratus", 50000, VaTarikService::kTidakValid},    // text
      {"-20.000", 50000, VaTarikService::kTidakValid},    // a sign
      {"20.000,50", 50000, VaTarikService::kTidakValid},  // a decimal comma
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nominal);
    const ServiceOutcome o =
        VaTarikService::check(QString::fromUtf8(c.nominal), VaTarikService::fee(), rp(c.available));
    EXPECT_EQ(o.message, c.message);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(o.focus, QStringLiteral("txtNominal"));
    }
  }
  // A fee that leaves the total at 0 or below is refused with the nominal text before the minimum.
  EXPECT_EQ(VaTarikService::check(QStringLiteral("0"), Money(), rp(50000)).message, VaTarikService::kTidakValid);
}

TEST_F(VaConnTest, TheTotalsCountWhatWasReceivedAndWhatIsTakenOrAsked) {
  callback(100000);
  callback(50000, 0);
  callback(70000, -1);  // withdrawn by the connector
  TestDb::exec(
      QStringLiteral("INSERT INTO va_tarik (tarik_id, tarik_total, tarik_status) VALUES "
                     "('20250101001', 10000, 0), ('20250101002', 20000, 1), ('20250101003', 30000, 2), "
                     "('20250101004', 40000, 3), ('20250101005', 1000, 7)"));
  VaTarikService svc(KoneksiUtama(), session());
  const Result<VaTotals> t = svc.totals();
  ASSERT_TRUE(t.ok()) << t.error().toStdString();
  EXPECT_EQ(t->masuk, rp(150000));
  EXPECT_EQ(t->tarik, rp(60000));
  EXPECT_EQ(t->available(), rp(90000));
  const auto list = svc.list();
  ASSERT_TRUE(list.ok());
  QStringList statuses;
  for (const VaTarikRow& r : *list) statuses << r.id.right(1) + QLatin1Char('=') + r.status;
  EXPECT_EQ(statuses, QStringList({"5=", "4=GAGAL", "3=SUKSES", "2=POSTING", "1=REQUEST"}));
}

TEST_F(VaConnTest, ARequestIsWrittenWithTheDaysNextIdAndTheAvailableAmount) {
  callback(100000);
  VaTarikService svc(KoneksiUtama(), session());
  QString id;
  ASSERT_TRUE(svc.request(QStringLiteral("20.000"), VaTarikService::fee(), QDate(2025, 3, 10), &id).ok());
  EXPECT_EQ(id, QStringLiteral("20250310001"));
  ASSERT_TRUE(svc.request(QStringLiteral("6.000"), VaTarikService::fee(), QDate(2025, 3, 10), &id).ok());
  EXPECT_EQ(id, QStringLiteral("20250310002"));
  EXPECT_EQ(
      TestDb::scalar(
          QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', tarik_id, CAST(tarik_saldo_awal AS SIGNED), "
                         "CAST(tarik_nominal AS SIGNED), CAST(tarik_admin AS SIGNED), CAST(tarik_total AS SIGNED), "
                         "tarik_status, tarik_reg_alias, tarik_tanggal IS NOT NULL) ORDER BY tarik_id) FROM va_tarik"))
          .toString(),
      QStringLiteral("20250310001:100000:20000:4000:24000:0:admin:1,"
                     "20250310002:76000:6000:4000:10000:0:admin:1"));
  // What is left is 66,000: a request over it is refused under the lock and writes nothing.
  const ServiceOutcome o = svc.request(QStringLiteral("62.001"), VaTarikService::fee(), QDate(2025, 3, 10), &id);
  EXPECT_EQ(o.message, VaTarikService::kTidakValid);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_tarik")), 2);
}

TEST_F(VaConnTest, TwoClerksAskingForTheLastOfTheMoneyAtOnceNeverExceedIt) {
  callback(30000);
  // Both screens show 30,000 available and both clerks ask for 20,000 + 4,000.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TestDb::exec(QStringLiteral("DELETE FROM va_tarik"));
    ServiceOutcome results[2];
    std::thread clerks[2];
    for (int i = 0; i < 2; ++i) {
      clerks[i] = std::thread([&results, i] {
        DbConnection conn;
        TestDb::openAsApp(conn);
        Session s;
        s.xUserAlias = i == 0 ? QStringLiteral("admin") : QStringLiteral("kasir");
        VaTarikService svc(conn, s);
        ASSERT_TRUE(
            VaTarikService::check(QStringLiteral("20.000"), VaTarikService::fee(), Money::fromRupiah(30000)).ok());
        results[i] = svc.request(QStringLiteral("20.000"), VaTarikService::fee(), QDate(2025, 3, 10));
        conn.Close();
      });
    }
    for (std::thread& t : clerks) t.join();
    EXPECT_EQ(int(results[0].ok()) + int(results[1].ok()), 1);
    for (const ServiceOutcome& r : results)
      if (!r.ok()) {
        EXPECT_EQ(r.message, VaTarikService::kTidakValid);
      }
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_tarik")), 1);
    EXPECT_LE(TestDb::scalar(QStringLiteral("SELECT GetVaTotalTarik()")).toLongLong(),
              TestDb::scalar(QStringLiteral("SELECT GetVaTotalMasuk()")).toLongLong());
  }
}
