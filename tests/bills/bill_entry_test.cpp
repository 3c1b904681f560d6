// A bill payment whose answer is lost posts once: the three payment roads (a register bill, an
// additional bill, a master bill) through their services over a network that breaks at the answer
// of the statement that makes the payment stand, and the register bill's payment dialog by its keys.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "BillFixture.h"
#include "ThroughProxy.h"
#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "bills/MasterBills.h"
#include "bills/frmTagihanBayar.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"

using namespace BillFixture;

namespace {

// One payment road: the bill it pays (seeded with the money for it), one press of its Validasi
// with the window's entry, the payments its own tables hold and what a payment stands under.
struct Road {
  const char* name;
  QByteArray commit;  // the statement whose answer makes the payment stand
  std::function<void()> seed;
  std::function<ServiceOutcome(PostingEntry*)> press;
  std::function<int()> payments;  // payment rows (the road's own table)
  std::function<int()> debits;    // the payments' debit legs
  std::function<QString()> standsUnder;
};

std::vector<Road> roads() {
  auto reg = std::make_shared<int>(0);
  auto master = std::make_shared<QString>();
  std::vector<Road> out;
  out.push_back(
      {"register bill", "PostingCommit",
       [reg] {
         leg(QStringLiteral("SETOR-R"), kA, QStringLiteral("01"), 100000, 0);
         *reg = registerBill(kA, 30000);
       },
       [reg](PostingEntry* e) {
         BillPaymentInput in;
         in.tagihanId = *reg;
         in.rekening = kA;
         in.nama = QStringLiteral("Ahmad Fauzi");
         in.keterangan = QStringLiteral("Buku");
         in.rekTujuan = kKoperasi;
         in.bayar = QStringLiteral("30.000");  // the whole bill: a second payment is refused
         in.alias = QStringLiteral("kasir");
         return Bills::pay(KoneksiUtama(), in, e).outcome;
       },
       [reg] {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar WHERE bayar_tagihan = ? AND bayar_status = 1"),
             {*reg});
       },
       [reg] {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '14' "
                                             "AND trans_kuitansi IN (SELECT bayar_trans FROM data_tagihan_bayar "
                                             "WHERE bayar_tagihan = ?)"),
                              {*reg});
       },
       [reg] {
         return QStringLiteral("kuitansi ") +
                TestDb::scalar(QStringLiteral("SELECT bayar_trans FROM data_tagihan_bayar WHERE bayar_tagihan = ?"),
                               {*reg})
                    .toString();
       }});
  out.push_back(
      {"additional bill", "COMMIT",
       [] {
         leg(QStringLiteral("SETOR-T"), kN, QStringLiteral("01"), 100000, 0);
         additionalBill(kN, 30000);
       },
       [](PostingEntry* e) {
         AdditionalPaymentInput in;
         in.rekening = kN;
         in.cif = QStringLiteral("01.1.00002");
         in.rekTujuan = kKoperasi;
         in.bayar = QStringLiteral("30.000");
         in.keterangan = QStringLiteral("Tagihan - Seragam");
         in.alias = QStringLiteral("kasir");
         return AdditionalBills::pay(KoneksiUtama(), in, e).outcome;
       },
       [] {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_tagihan_trans WHERE trans_rekening = ? AND trans_status = 1"),
             {kN});
       },
       [] {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                             "AND trans_kode = '14'"),
                              {kN});
       },
       [] {
         return QStringLiteral("No. Bayar ") +
                TestDb::scalar(QStringLiteral("SELECT trans_kode FROM data_tagihan_trans WHERE trans_rekening = ?"),
                               {kN})
                    .toString();
       }});
  out.push_back(
      {"master bill", "PostingCommit",
       [master] {
         leg(QStringLiteral("SETOR-M"), kB, QStringLiteral("01"), 100000, 0);
         *master = masterBill(kB, 30000);
       },
       [master](PostingEntry* e) {
         MasterPaymentInput in;
         in.kode = *master;
         in.rekening = kB;
         in.nasabah = QStringLiteral("01.1.00003");
         in.nama = QStringLiteral("Budi Santoso");
         in.kelas = QStringLiteral("P-8B");
         in.rekTujuan = kKoperasi;
         in.keterangan = QStringLiteral("Bayar -> Ziarah");
         in.sisa = QStringLiteral("30.000");
         in.bayar = QStringLiteral("30.000");
         in.alias = QStringLiteral("kasir");
         return MasterBills::pay(KoneksiUtama(), in, e).outcome;
       },
       [master] {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                             "AND trans_kode = '15' AND trans_status IN (0, 1)"),
                              {*master});
       },
       [master] {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                             "AND trans_kode = '14' AND trans_status IN (0, 1)"),
                              {*master});
       },
       [master] { return QStringLiteral("tagihan %1, Rp 30.000").arg(*master); }});
  return out;
}

void expectMoneyAddsUp() {
  for (const QString& r : {kA, kN, kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

void expectPostedOnce(const Road& road) {
  EXPECT_EQ(road.payments(), 1);
  EXPECT_EQ(road.debits(), 1);
}

}  // namespace

// The network drops at the answer and comes back within the look's bound: the look-up finds the
// payment, the clerk is told it is done, and it stands once.
TEST_F(BillTest, PaymentWhoseAnswerIsLostForSecondsIsFoundAndToldDone) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed();
    ThroughProxy net;
    net.proxy.armAt(CutProxy::containing(road.commit), CutProxy::Drop, 2000);
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    const ServiceOutcome o = road.press(&entry);
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
    EXPECT_FALSE(o.earlier);
    EXPECT_FALSE(entry.pending());
    expectPostedOnce(road);
    // the entry's key stands under the payment (the press made the entry of its figures)
    const QString key =
        TestDb::scalar(QStringLiteral("SELECT entri_kunci FROM set_entri WHERE entri_jenis = 'uji' AND entri_hasil = ?"),
                       {road.standsUnder()})
            .toString();
    EXPECT_FALSE(key.isEmpty());
    EXPECT_NE(entry.key(), key);  // known: the next entry gets a new key
  }
  expectMoneyAddsUp();
}

// The network stays down past the look's bound: the outcome is not known (the program's words,
// the key kept); pressed again once the network is back, the same entry finds the first payment
// and posts nothing, although the bill is paid up and its checks would refuse a payment.
TEST_F(BillTest, PaymentNotKnownIsFoundByTheSecondPressOfTheSameEntry) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed();
    ThroughProxy net;
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    ServiceOutcome o;
    {
      StatementBound bound(ThroughProxy::kBoundMs);  // the look ends within it
      net.proxy.armAt(CutProxy::containing(road.commit), CutProxy::Drop, ThroughProxy::pastTheLookDroppedMs());
      o = road.press(&entry);
    }
    EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
    EXPECT_EQ(o.message, notKnownText(QStringLiteral("daftar uji")));
    EXPECT_TRUE(entry.pending());
    const QString key = entry.key();  // the press's entry, kept while not known
    expectPostedOnce(road);  // it stands, unseen
    net.backNow();

    const ServiceOutcome again = road.press(&entry);
    EXPECT_EQ(again.kind, ServiceOutcome::Done) << again.message.toStdString();
    EXPECT_TRUE(again.earlier);
    EXPECT_EQ(again.message, road.standsUnder());
    EXPECT_FALSE(entry.pending());
    EXPECT_NE(entry.key(), key);
    expectPostedOnce(road);
  }
  expectMoneyAddsUp();
}

// The network goes silent at the answer: the statement's bound cuts the connection, the look-up
// finds the payment once the network speaks again, and it stands once.
TEST_F(BillTest, PaymentWhoseAnswerNeverComesIsFoundAndToldDone) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed();
    ThroughProxy net;
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    ServiceOutcome o;
    {
      StatementBound bound(ThroughProxy::kBoundMs);  // the commit cut, then the look as long again
      net.proxy.armAt(CutProxy::containing(road.commit), CutProxy::Silent, ThroughProxy::kBoundMs + 1000);
      o = road.press(&entry);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
    EXPECT_FALSE(o.earlier);
    expectPostedOnce(road);
    net.backNow();
  }
  expectMoneyAddsUp();
}

// The payment dialog by its keys: the network stays down past the look; the clerk reads the
// program's words and the form stays; Validasi again once the network is back says the payment
// stands from before, and the dialog ends as after a payment. One payment, one pair of legs.
TEST_F(BillTest, PaymentDialogSaysNotKnownThenFindsTheFirstPayment) {
  MessageScript msgs;
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  const int bill = registerBill(kA, 30000);
  ThroughProxy net;
  frmTagihanBayar dlg({QString::number(bill), kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A"),
                       QStringLiteral("0"), QStringLiteral("30.000"), QStringLiteral("100.000"),
                       QStringLiteral("Buku")});
  dlg.show();
  dlg.txtRekTujuan->setText(kKoperasi);  // as the account picker writes it
  dlg.txtBayar->setFocus();
  dlg.txtBayar->selectAll();
  QTest::keyClicks(dlg.txtBayar, QStringLiteral("30000"));
  {
    StatementBound bound(ThroughProxy::kBoundMs);
    net.proxy.armAt(CutProxy::containing("PostingCommit"), CutProxy::Drop, ThroughProxy::pastTheLookDroppedMs());
    dlg.cmdValidasi->setFocus();
    QTest::keyClick(dlg.cmdValidasi, Qt::Key_Space);
  }
  EXPECT_EQ(msgs.last(), notKnownText(QStringLiteral("History Bayar tagihan ini")));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.txtBayar->text(), QStringLiteral("30.000"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar WHERE bayar_tagihan = ?"), {bill}),
            1);
  net.backNow();

  QTest::keyClick(dlg.cmdValidasi, Qt::Key_Space);
  const QString kuitansi =
      TestDb::scalar(QStringLiteral("SELECT bayar_trans FROM data_tagihan_bayar WHERE bayar_tagihan = ?"), {bill})
          .toString();
  EXPECT_EQ(msgs.last(), standsEarlierText(QStringLiteral("kuitansi ") + kuitansi));
  EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar WHERE bayar_tagihan = ?"), {bill}),
            1);
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?"), {kuitansi}),
      2);
  EXPECT_EQ(stored(kA), 70000);
  expectMoneyAddsUp();
}
