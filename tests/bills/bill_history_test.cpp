// A register bill's payment history and the cancellation of one payment by its receipt: the
// legs and the row in one transaction, balances equal to their legs, and payments of the same
// second cancelled separately.

#include <QDateTime>

#include "BillFixture.h"
#include "bills/BillService.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "ledger/TransStatus.h"

using namespace BillFixture;

namespace {

BillPaymentInput payment(int id, const QString& bayar) {
  BillPaymentInput in;
  in.tagihanId = id;
  in.rekening = kA;
  in.nama = QStringLiteral("Ahmad Fauzi");
  in.keterangan = QStringLiteral("Buku");
  in.rekTujuan = kKoperasi;
  in.bayar = bayar;
  in.alias = QStringLiteral("kasir");
  return in;
}

int legStatus(const QString& kuitansi, const QString& kode) {
  return TestDb::scalar(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                       "AND trans_kode = ?"),
                        {kuitansi, kode})
      .toInt();
}

}  // namespace

TEST_F(BillTest, CancellingOnePaymentOfTheSameSecond) {
  Clock::setNow(QDateTime(TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate(), QTime(10, 0, 0)));
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 300000, 0);
  const int bill = registerBill(kA, 100000);
  const BillPaymentResult p1 = Bills::pay(KoneksiUtama(), payment(bill, QStringLiteral("30.000")));
  const BillPaymentResult p2 = Bills::pay(KoneksiUtama(), payment(bill, QStringLiteral("20.000")));
  ASSERT_TRUE(p1.ok() && p2.ok());
  ASSERT_NE(p1.kuitansi, p2.kuitansi);
  // the first payment's legs were validated meanwhile: cancelled all the same
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_kuitansi = ?"),
               {p1.kuitansi});

  auto listed = [&] {
    QStringList out;
    const auto rows = Bills::payments(KoneksiUtama(), bill);
    EXPECT_TRUE(rows.has_value());
    if (rows)
      for (const Bills::BillPaymentRow& r : *rows) out << r.kuitansi;
    out.sort();
    return out;
  };
  EXPECT_EQ(listed(), (QStringList{p1.kuitansi, p2.kuitansi}));
  ASSERT_TRUE(Bills::cancelPayment(KoneksiUtama(), p1.kuitansi).ok());
  EXPECT_EQ(listed(), QStringList{p2.kuitansi});
  EXPECT_EQ(legStatus(p1.kuitansi, QStringLiteral("14")), 9);
  EXPECT_EQ(legStatus(p1.kuitansi, QStringLiteral("15")), 9);
  EXPECT_EQ(legStatus(p2.kuitansi, QStringLiteral("14")), 0);
  EXPECT_EQ(legStatus(p2.kuitansi, QStringLiteral("15")), 0);
  EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanDibayar(?)"), {QString::number(bill)})), 20000);
  EXPECT_EQ(stored(kA), 280000);
  EXPECT_EQ(stored(kKoperasi), 20000);
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
  // cancelled already: no longer found
  EXPECT_EQ(Bills::cancelPayment(KoneksiUtama(), p1.kuitansi).kind, ServiceOutcome::NotFound);
}

// The destination spent the money meanwhile: the cancellation is refused and changes nothing.
TEST_F(BillTest, CancellationKeepsTheDestinationAboveZero) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 300000, 0);
  const int bill = registerBill(kA, 100000);
  const BillPaymentResult p = Bills::pay(KoneksiUtama(), payment(bill, QStringLiteral("50.000")));
  ASSERT_TRUE(p.ok());
  leg(QStringLiteral("TARIK1"), kKoperasi, QStringLiteral("02"), 0, 40000);
  const ServiceOutcome o = Bills::cancelPayment(KoneksiUtama(), p.kuitansi);
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.message, QStringLiteral("Saldo akhir kurang dari nol"));
  EXPECT_EQ(legStatus(p.kuitansi, QStringLiteral("14")), 0);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT bayar_status FROM data_tagihan_bayar WHERE bayar_trans = ?"), {p.kuitansi})
          .toInt(),
      1);
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}

// Receipts taken ahead of the clock by a busy office: a payment takes the second after the latest
// one taken, whether a payment row or only a leg (a peer's) carries it.
TEST_F(BillTest, ReceiptsTakenAheadAreSkipped) {
  const QDate today = TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate();
  Clock::setNow(QDateTime(today, QTime(10, 0, 0)));
  const QString day = today.toString(QStringLiteral("yyyyMMdd"));
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 300000, 0);
  const int bill = registerBill(kA, 100000);
  registerPayment(bill, QStringLiteral("KTGH") + day + QStringLiteral("100003"), 1000, 1);
  leg(QStringLiteral("LAIN1"), kKoperasi, QStringLiteral("01"), 10, 0,
      QStringLiteral("KTGH") + day + QStringLiteral("100007"));
  const BillPaymentResult p1 = Bills::pay(KoneksiUtama(), payment(bill, QStringLiteral("3.000")));
  const BillPaymentResult p2 = Bills::pay(KoneksiUtama(), payment(bill, QStringLiteral("2.000")));
  ASSERT_TRUE(p1.ok() && p2.ok()) << p1.outcome.message.toStdString() << p2.outcome.message.toStdString();
  EXPECT_EQ(p1.kuitansi, QStringLiteral("KTGH") + day + QStringLiteral("100008"));
  EXPECT_EQ(p2.kuitansi, QStringLiteral("KTGH") + day + QStringLiteral("100009"));
}

// A payment whose legs were cancelled in the transaction browser no longer pays the bill: the
// history leaves it out of its list and its total, as the register leaves it out of the amount
// paid and the rest. Either leg cancels the pair.
TEST_F(BillTest, HistoryListsAndAddsWhatTheRegisterCounts) {
  for (const int cancelled : {0, 1}) {
    SCOPED_TRACE(cancelled == 0 ? "the debit leg cancelled" : "the credit leg cancelled");
    const QString payer = cancelled == 0 ? kA : kN;
    leg(QStringLiteral("SETOR") + payer, payer, QStringLiteral("01"), 300000, 0);
    const int bill = registerBill(payer, 100000);
    BillPaymentInput in = payment(bill, QStringLiteral("30.000"));
    in.rekening = payer;
    const BillPaymentResult p1 = Bills::pay(KoneksiUtama(), in);
    in.bayar = QStringLiteral("20.000");
    const BillPaymentResult p2 = Bills::pay(KoneksiUtama(), in);
    ASSERT_TRUE(p1.ok() && p2.ok());
    ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), p1.keys[cancelled]).ok());
    const ServiceOutcome c = TransStatus::cancel(KoneksiUtama(), p1.keys[cancelled]);
    ASSERT_TRUE(c.ok()) << c.message.toStdString();
    EXPECT_EQ(legStatus(p1.kuitansi, QStringLiteral("14")), 9);
    EXPECT_EQ(legStatus(p1.kuitansi, QStringLiteral("15")), 9);

    const auto rows = Bills::payments(KoneksiUtama(), bill);
    ASSERT_TRUE(rows.has_value());
    QStringList listed;
    qint64 total = 0;
    for (const Bills::BillPaymentRow& r : *rows) {
      listed << r.kuitansi;
      total += r.nominal.roundedRupiah();
    }
    EXPECT_EQ(listed, QStringList{p2.kuitansi});
    // the database's own figures: the amount paid, the register's row and the balances
    EXPECT_EQ(total, rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanDibayar(?)"), {QString::number(bill)})));
    const auto reg = Bills::registerBills(KoneksiUtama());
    ASSERT_TRUE(reg);
    ASSERT_FALSE(reg->empty());
    EXPECT_EQ(reg->at(0).id, bill);  // the newest first
    EXPECT_EQ(reg->at(0).dibayar.roundedRupiah(), total);
    EXPECT_EQ(reg->at(0).sisa.roundedRupiah(), 100000 - total);
    EXPECT_EQ(stored(payer), 280000);
    for (const QString& r : {payer, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
  }
}
