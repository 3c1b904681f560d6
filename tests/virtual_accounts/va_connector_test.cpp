// The client's requests with the bank connector's stand-in running beside it: a create answered
// with its status and prefix, an inquiry with its answer, reported payments posted into savings
// and listed by the history with their posting state, re-posts, withdrawals moving on, and a
// connector that never answers.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QThread>

#include "VaConnFixture.h"
#include "VaFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "virtual_accounts/VaEditorService.h"
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/VaImport.h"
#include "virtual_accounts/VaTarikService.h"

using namespace VaConn;

namespace {

// Bank prefix passed to every save in this file; the connector scripts below report the same
// prefix, so each expected state carries 988112 in its second field.
const QString kPrefix = QStringLiteral("988112");

// Builds an open-type request with amount 0 and a far expiry, so only the account, number and name
// differ between calls; the description repeats the name.
VaInput request(const QString& rekening, const QString& number, const QString& nama) {
  VaInput in;
  in.bank = QStringLiteral("01");
  in.rekening = rekening;
  in.number = number;
  in.nama = nama;
  in.deskripsi = nama;
  in.type = QStringLiteral("o");
  in.ammount = QStringLiteral("0");
  in.expired = QStringLiteral("2050-12-31 23:23:23");
  return in;
}

// Joins a row's status, prefix and inquiry status with '|', using '-' for a NULL prefix or inquiry
// status; a created row never inquired reads "1|988112|-". A missing row gives an empty string, so
// a wait on it keeps polling.
QString vaState(const QString& number) {
  return TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', va_status, COALESCE(va_prefix, '-'), "
                                       "COALESCE(va_inq_status, '-')) FROM va_master WHERE va_number = ?"),
                        {number})
      .toString();
}

// Comma-joins every callback status recorded under one transaction id in callback_id order, so a
// payment reported twice reads as two entries such as "1,-1".
QString callbackState(const QString& trxid) {
  return TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback "
                                       "WHERE callback_trxid = ?"),
                        {trxid})
      .toString();
}

}  // namespace

TEST_F(VaConnTest, WithTheConnectorACreateAnUpdateAndAnInquiryShowTheirAnswers) {
  // The script reports the prefix and refuses only the second number's create, so the two saves
  // are expected to end in different states.
  ConnectorStandIn bank(QStringLiteral("prefix 988112\nrefuse-create 9881000001100002\n"));
  ASSERT_TRUE(bank.running());
  VaEditorService svc(KoneksiUtama(), session());
  ASSERT_TRUE(svc.add(request(kA, QStringLiteral("9881000001100001"), QStringLiteral("Ahmad")), kPrefix).ok());
  ASSERT_TRUE(svc.add(request(kB, QStringLiteral("9881000001100002"), QStringLiteral("Budi")), kPrefix).ok());
  // add returns before the connector answers, so the states are polled with waitFor rather than
  // read once.
  EXPECT_TRUE(waitFor([] { return vaState(QStringLiteral("9881000001100001")) == QStringLiteral("1|988112|-"); }));
  // The refused create leaves status 2 with the prefix still recorded, and the query below shows
  // it as GAGAL CREATE.
  EXPECT_TRUE(waitFor([] { return vaState(QStringLiteral("9881000001100002")) == QStringLiteral("2|988112|-"); }));
  // The list shows the connector's answer through the status text.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GetVaStatus(va_status) FROM va_master WHERE va_number = "
                                          "'9881000001100002'"))
                .toString(),
            QStringLiteral("GAGAL CREATE"));

  // The first row's id drives the inquiry, load and update that follow.
  const QString id =
      TestDb::scalar(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = '9881000001100001'")).toString();
  ASSERT_TRUE(svc.inquiry(id).ok());
  // After the inquiry only the third field changes, from '-' to 1.
  EXPECT_TRUE(waitFor([] { return vaState(QStringLiteral("9881000001100001")) == QStringLiteral("1|988112|1"); }));
  const Result<std::optional<VaRecord>> rec = svc.load(id);
  ASSERT_TRUE(rec.ok() && rec->has_value());
  // The stored inquiry answer is matched as raw text; the streamed value prints it when the match
  // fails.
  EXPECT_TRUE((*rec)->inqRespon.contains(QStringLiteral("\"virtual_account\":\"9881000001100001\"")))
      << (*rec)->inqRespon.toStdString();
  EXPECT_TRUE((*rec)->inqRespon.contains(QStringLiteral("ACTIVE")));

  VaInput upd = request(kA, QStringLiteral("9881000001100001"), QStringLiteral("Ahmad Baru"));
  upd.id = id;
  // update goes by the row id carried in upd; the wait below checks only that the status is 1
  // again, not the new name.
  ASSERT_TRUE(svc.update(upd, kPrefix).ok());
  EXPECT_TRUE(waitFor([] { return vaState(QStringLiteral("9881000001100001")).startsWith(QLatin1String("1|")); }));
  // Stopping the connector ends the test with running() false.
  bank.stop();
  EXPECT_FALSE(bank.running());
}

TEST_F(VaConnTest, ReportedPaymentsArePostedOnceAndListedWithTheirPostingState) {
  // Gives kA the first number, so only that payment resolves to kA; the expectations below put the
  // second number on kC and the third on no account.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '9881000001100001' WHERE tab_rekening = ?"),
               {kA});
  // TRX1 is reported twice, TRX2 for another account's number, TRX3 for a number no account
  // carries.
  ConnectorStandIn bank(
      QStringLiteral("pay 9881000001100001 150000 TRX1 twice QZ AYAH AHMAD\n"
                     "pay 9881000000000003 75000 TRX2 Ibu Citra\n"
                     "pay 9881000099999999 20000 TRX3 Tak Dikenal\n"));
  // Expected end: TRX1's first report posted (1) and its repeat recorded as -1, TRX2 posted, TRX3
  // kept at 2 with no posting. The streamed TRX1 state helps when the wait times out.
  EXPECT_TRUE(waitFor([] {
    return callbackState(QStringLiteral("TRX1")) == QStringLiteral("1,-1") &&
           callbackState(QStringLiteral("TRX2")) == QStringLiteral("1") &&
           callbackState(QStringLiteral("TRX3")) == QStringLiteral("2");
  })) << callbackState(QStringLiteral("TRX1")).toStdString();
  bank.stop();

  // Money: one leg per payment that an account carries, each balance equal to its legs.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")), 2);
  // For each account that received a posting, the stored balance must equal the sum of its
  // transaction legs.
  for (const QString& r : {kA, kC}) {
    SCOPED_TRACE(r.toStdString());
    EXPECT_EQ(stored(r), legsSum(r));
  }
  // kA holds 150,000 once although TRX1 was reported twice.
  EXPECT_EQ(stored(kA), 150000);
  EXPECT_EQ(stored(kC), 75000);
  // Each posted callback must point at a transaction on the very account its number maps to;
  // exactly two such pairs, TRX1 and TRX2.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_callback c JOIN data_tabungan_trans t "
                                         "ON t.trans_id = c.callback_transid WHERE c.callback_status = 1 "
                                         "AND t.trans_rekening = GetVaRekening(c.callback_va)")),
            2);

  // The history is read for today alone with an empty filter.
  VaHistoryService history(KoneksiUtama());
  const auto rows = history.list(QDate::currentDate(), QDate::currentDate(), QString());
  ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
  QStringList seen;
  // Each row is flattened to trxid:rekening:nama:posting:kelas so the whole list, order included,
  // compares in one assertion.
  for (const VaCallbackRow& r : *rows)
    seen << r.trxid + QLatin1Char(':') + r.rekening + QLatin1Char(':') + r.nama + QLatin1Char(':') + r.posting +
                QLatin1Char(':') + r.kelas;
  // The unposted payment lists with an empty account and class and the posting text BELUM POSTING;
  // the repeated TRX1 report does not appear.
  EXPECT_EQ(seen, QStringList({"TRX1:01.101.00001:AYAH AHMAD:Simpan:7A", "TRX2:01.101.00003:Ibu Citra:Simpan:9C",
                               "TRX3::Tak Dikenal:BELUM POSTING:"}));
}

TEST_F(VaConnTest, RepostIsRefusedForAnotherDayOrAStandingPostingAndPostsOnlyOnce) {
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '9881000001100001' WHERE tab_rekening = ?"),
               {kA});
  // Posted today, posted today and cancelled since, not posted today, yesterday's, gone.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status) VALUES ('VC13000000001', CURDATE(), '13', '01', '01.101.00001', 10000, 1), "
      "('VC13000000002', CURDATE(), '13', '01', '01.101.00001', 20000, 9)"));
  // Recomputes kA's stored balance from the two seeded legs before any repost is asked.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah('01.101.00001')"));
  // Callbacks 1 to 5 follow the comment's order: 1 points at the standing leg, 2 at the cancelled
  // leg, 3 is unposted today, 4 unposted yesterday, 5 carries status -1.
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_trxid, "
      "callback_ammount, callback_transid, callback_status) VALUES "
      "(1, '9881000001100001', CURDATE(), NOW(), 'P1', 10000, 'VC13000000001', 1), "
      "(2, '9881000001100001', CURDATE(), NOW(), 'P2', 20000, 'VC13000000002', 1), "
      "(3, '9881000001100001', CURDATE(), NOW(), 'P3', 30000, '', 2), "
      "(4, '9881000001100001', CURDATE() - INTERVAL 1 DAY, NOW() - INTERVAL 1 DAY, 'P4', 40000, '', 2), "
      "(5, '9881000001100001', CURDATE(), NOW(), 'P5', 50000, '', -1)"));
  VaHistoryService svc(KoneksiUtama());
  // Each case pairs a callback id with the outcome kind and message repost must return.
  struct Case {
    const char* id;
    ServiceOutcome::Kind kind;
    QString message;
  } cases[] = {
      {"1", ServiceOutcome::Refused, VaHistoryService::kSudahPosting},
      {"4", ServiceOutcome::Refused, VaHistoryService::kBukanHariIni},
      {"5", ServiceOutcome::NotFound, QStringLiteral("Data tidak ditemukan!")},
      {"2", ServiceOutcome::Done, {}},
      {"3", ServiceOutcome::Done, {}},
  };
  // The cases run in listed order against the same rows, so the refusals come before the two
  // accepted reposts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ServiceOutcome o = svc.repost(QString::fromLatin1(c.id));
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.message, c.message);
  }
  // Only the accepted reposts change: 2 and 3 drop to 0, while 1, 4 and 5 keep their statuses.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback"))
                .toString(),
            QStringLiteral("1,0,0,2,-1"));

  // The connector posts the two asked once each, and a second request of the same is refused.
  ConnectorStandIn bank(QString{});
  // With an empty script the connector is expected to post callbacks 2 and 3, raising both to 1.
  EXPECT_TRUE(waitFor([] {
    return TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback"))
               .toString() == QStringLiteral("1,1,1,2,-1");
  }));
  bank.stop();
  // Callback 2 now stands, so asking again is refused with the already-posted message.
  EXPECT_EQ(svc.repost(QStringLiteral("2")).message, VaHistoryService::kSudahPosting);
  // 10,000 seeded plus 20,000 and 30,000 posted by the connector makes 60,000; the cancelled
  // seeded leg of 20,000 adds nothing.
  EXPECT_EQ(stored(kA), 10000 + 20000 + 30000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

TEST_F(VaConnTest, WithdrawalsMoveOnWithTheConnectorAndStayPendingWithoutIt) {
  // One received payment of 100,000 that the withdrawals draw on.
  TestDb::exec(
      QStringLiteral("INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, "
                     "callback_status) VALUES ('9881000000000003', CURDATE(), NOW(), 100000, 1)"));
  VaTarikService svc(KoneksiUtama(), session());
  QString first, second;
  {
    // A connector that never answers: the request is written and stays "REQUEST".
    ConnectorStandIn silent(QStringLiteral("silent\n"));
    // The amount uses the thousands-dot form; the new request's id comes back through first.
    ASSERT_TRUE(svc.request(QStringLiteral("20.000"), VaTarikService::fee(), QDate::currentDate(), &first).ok());
    // A fixed pause rather than a wait, because the expectation is that nothing changes: the
    // status stays 0.
    QThread::msleep(300);
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT tarik_status FROM va_tarik WHERE tarik_id = ?"), {first}).toInt(),
              0);
    const auto list = svc.list();
    ASSERT_TRUE(list.ok());
    // The one request shows the status text REQUEST while its status is 0.
    EXPECT_EQ(list->front().status, QStringLiteral("REQUEST"));
  }
  // A new connector with an empty script takes up the request the silent one left pending.
  ConnectorStandIn bank(QString{});
  // Expected: status 2, rc 00, reply SUKSES, and 76,000 left, that is 100,000 less 20,000 and a
  // fee of 4,000.
  EXPECT_TRUE(waitFor([&] {
    return TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', tarik_status, tarik_rc, tarik_respon, "
                                         "CAST(tarik_saldo_akhir AS SIGNED)) FROM va_tarik WHERE tarik_id = ?"),
                          {first})
               .toString() == QStringLiteral("2|00|SUKSES|76000");
  }));
  bank.stop();
  // This script refuses withdrawals, so the second request is expected to end at status 3.
  ConnectorStandIn refusing(QStringLiteral("refuse-tarik\n"));
  ASSERT_TRUE(svc.request(QStringLiteral("10.000"), VaTarikService::fee(), QDate::currentDate(), &second).ok());
  EXPECT_TRUE(waitFor([&] {
    return TestDb::scalar(QStringLiteral("SELECT tarik_status FROM va_tarik WHERE tarik_id = ?"), {second}).toInt() ==
           3;
  }));
  refusing.stop();
  // A failed withdrawal took nothing.
  const Result<VaTotals> t = svc.totals();
  ASSERT_TRUE(t.ok());
  // Available stays at 76,000: the refused 10,000 request drew nothing.
  EXPECT_EQ(t->available(), Money::fromRupiah(76000));
}

TEST_F(VaConnTest, TheWorkbookImportRefusesAPaymentTheConnectorPosted) {
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '9881000001100001' WHERE tab_rekening = ?"),
               {kA});
  // The connector posts TRX9 to kA before any workbook row is read.
  ConnectorStandIn bank(QStringLiteral("pay 9881000001100001 150000 TRX9 AHMAD\n"));
  EXPECT_TRUE(waitFor([] { return callbackState(QStringLiteral("TRX9")) == QStringLiteral("1"); }));
  bank.stop();
  // The callback's own time feeds the first workbook row, so that row matches the posted payment.
  const QDateTime paid =
      TestDb::scalar(QStringLiteral("SELECT callback_time FROM va_callback WHERE callback_trxid = 'TRX9'"))
          .toDateTime();
  ASSERT_TRUE(paid.isValid());

  // The bank's workbook of the day carries the same payment, and one more.
  QTemporaryDir dir;
  // The second row comes a minute later for 20,000 and matches no callback.
  std::vector<VaImport::Row> rows = VaFixture::importRows(
      dir, {VaFixture::pay(QStringLiteral("9881000001100001"), QStringLiteral("AHMAD"), paid, 150000),
            VaFixture::pay(QStringLiteral("9881000001100001"), QStringLiteral("AHMAD"), paid.addSecs(60), 20000)});
  ASSERT_EQ(rows.size(), 2u);
  // The first row is marked as already received through the callback and cannot be posted; the
  // second has no match.
  EXPECT_EQ(rows[0].status, VaImport::kCallback);
  EXPECT_FALSE(rows[0].postable());
  EXPECT_EQ(rows[1].status, VaImport::kNone);
  const VaImport::RunResult r =
      VaImport::post(KoneksiUtama(), rows,
                     VaImport::Settings{kC, QStringLiteral("2.500"), QStringLiteral("admin"), QDate::currentDate()});
  EXPECT_TRUE(r.outcome.ok()) << r.outcome.message.toStdString();
  // Only the unmatched row is posted.
  EXPECT_EQ(r.done, 1);
  // The connector's 150,000 counted once, the other payment's 20,000 less its fee of 2,500.
  EXPECT_EQ(stored(kA), 150000 + 20000 - 2500);
  // Both accounts touched by the import must keep their stored balance equal to their legs.
  for (const QString& a : {kA, kC}) {
    SCOPED_TRACE(a.toStdString());
    EXPECT_EQ(stored(a), legsSum(a));
  }
}
