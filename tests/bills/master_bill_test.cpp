// Master bills: the desk's checks and the entry's as tables of cases with their text and focus,
// the legs of a payment as posted with every touched balance against its legs, a failure between
// the legs that leaves nothing, two desks paying one bill never beyond its rest, and the keys the
// server's routine gives after the desk's.

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "BillFixture.h"
#include "bills/AdditionalBills.h"
#include "bills/MasterBills.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"

using namespace BillFixture;

namespace {

// Builds a payment on bill kode from account kA, for customer 01.1.00001, to kKoperasi. bayar and
// sisa are the desk's text in dotted thousands, so "30.000" is 30,000. Callers overwrite single
// fields such as rekening, nasabah or alias for their case. The default sisa "80.000" matches the
// 80,000 bills most tests create.
MasterPaymentInput input(const QString& kode, const QString& bayar, const QString& sisa = QStringLiteral("80.000")) {
  MasterPaymentInput in;
  in.kode = kode;
  in.rekening = kA;
  in.nasabah = QStringLiteral("01.1.00001");
  in.nama = QStringLiteral("Ahmad Fauzi");
  in.kelas = QStringLiteral("P-7A");
  in.rekTujuan = kKoperasi;
  in.keterangan = QStringLiteral("Bayar -> Ziarah");
  in.sisa = sisa;
  in.bayar = bayar;
  in.alias = QStringLiteral("kasir");
  return in;
}

// For each of the four accounts the tests touch, the stored balance must equal the sum of that
// account's legs. A leg posted without its balance change, or the reverse, fails here with the
// account named.
void expectBalancesEqualLegs() {
  for (const QString& r : {kA, kN, kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}

// Reads what is paid on a bill through the server's GetTagihanDibayar routine, so the tests count
// paid amounts the way the server does instead of summing rows themselves.
qint64 paid(const QString& kode) {
  return rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanDibayar(?)"), {kode}));
}

}  // namespace

TEST_F(BillTest, MasterPaymentChecksInTheirOrder) {
  // 50,000 in kA against an 80,000 bill. "50.001" is one over the balance while the rest stays
  // above it, so the balance check alone decides that case.
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 50000, 0);
  const QString kode = masterBill(kA, 80000);
  struct Case {
    const char* name;
    QString rekening, bayar, sisa;
    QString message, focus;
  };
  const QString nol = QStringLiteral("Jumlah bayar tidak boleh NOL!");
  const QString saldo = QStringLiteral("Saldo tidak mencukupi!");
  const QString sisa = QStringLiteral("Jumlah bayar melebihi sisa bayar!");
  // The cases follow the order in which the checks run. A missing or unknown account is refused
  // before any amount is looked at. Zero, negative, wordy and over-long amounts all give the NOL
  // message. The last case passes its own sisa of 30,000, below the 50,000 balance, so 30,001
  // passes the balance check and is caught by the rest check.
  const std::vector<Case> cases = {
      {"no bill taken", QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Pilih rekening!"),
       QStringLiteral("ListView2")},
      {"an account not on file", QStringLiteral("09.999.99999"), QStringLiteral("10.000"), QStringLiteral("80.000"),
       QStringLiteral("Pilih rekening!"), QStringLiteral("ListView2")},
      {"one more than the balance", kA, QStringLiteral("50.001"), QStringLiteral("80.000"), saldo,
       QStringLiteral("txtJumlahBayar")},
      {"zero", kA, QStringLiteral("0"), QStringLiteral("80.000"), nol, QStringLiteral("txtJumlahBayar")},
      {"negative", kA, QStringLiteral("-5.000"), QStringLiteral("80.000"), nol, QStringLiteral("txtJumlahBayar")},
      {"text", kA, QStringLiteral("sepuluh"), QStringLiteral("80.000"), nol, QStringLiteral("txtJumlahBayar")},
      {"beyond the column", kA, QStringLiteral("99999999999999999"), QStringLiteral("80.000"), nol,
       QStringLiteral("txtJumlahBayar")},
      {"one more than the rest", kA, QStringLiteral("30.001"), QStringLiteral("30.000"), sisa,
       QStringLiteral("txtJumlahBayar")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MasterPaymentInput in = input(kode, c.bayar, c.sisa);
    // rekening is set after input(), so the empty and unknown accounts of the first two cases
    // replace kA.
    in.rekening = c.rekening;
    const ServiceOutcome o = MasterBills::checkPayment(KoneksiUtama(), in);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focus, c.focus);
  }
  // the whole balance, and the whole rest, pass
  EXPECT_TRUE(MasterBills::checkPayment(KoneksiUtama(), input(kode, QStringLiteral("50.000"))).ok());
  // Paying exactly the balance and exactly the rest are both accepted, so each comparison refuses
  // only a strictly larger amount.
  EXPECT_TRUE(
      MasterBills::checkPayment(KoneksiUtama(), input(kode, QStringLiteral("30.000"), QStringLiteral("30.000"))).ok());
  // checkPayment only checks. None of the cases above posted a leg with code 14 or 15, the two
  // codes a payment writes.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode IN ('14', '15')")),
            0);
}

TEST_F(BillTest, MasterPaymentPostsItsPairWithTheBillsCode) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  const QString kode = masterBill(kA, 80000);
  // pay posts a debit (code 14) on the payer and a credit (code 15) on kKoperasi, and returns both
  // keys. The keys start with TGM, are 15 characters long, and the debit's key sorts below the
  // credit's.
  const MasterPaymentResult r = MasterBills::pay(KoneksiUtama(), input(kode, QStringLiteral("30.000")));
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  ASSERT_EQ(r.keys.size(), 2);
  EXPECT_TRUE(r.keys[0].startsWith(QStringLiteral("TGM")));
  EXPECT_EQ(r.keys[0].size(), 15);
  EXPECT_LT(r.keys[0], r.keys[1]);
  // The leg text is the input's keterangan, then " an. " and the name, then " - " and the kelas.
  const QString uraian = QStringLiteral("Bayar -> Ziarah an. Ahmad Fauzi - P-7A");
  struct Leg {
    QString id, kode, rekening, nasabah;
    qint64 masuk, keluar;
    QString ob;
  };
  // The debit names kKoperasi as its ob account. The credit names none and carries 01.1.00095, the
  // destination account's customer, not the payer's.
  const Leg want[] = {{r.keys[0], QStringLiteral("14"), kA, QStringLiteral("01.1.00001"), 0, 30000, kKoperasi},
                      {r.keys[1], QStringLiteral("15"), kKoperasi, QStringLiteral("01.1.00095"), 30000, 0, QString()}};
  for (const Leg& w : want) {
    SCOPED_TRACE(w.kode.toStdString());
    DbRecordSource rs;
    ASSERT_TRUE(
        rs.Open(QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_id = ?"), TestDb::admin(), {w.id}));
    ASSERT_FALSE(rs.AtEnd());
    EXPECT_EQ(rs.text(QStringLiteral("trans_kode")), w.kode);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kantor")), QStringLiteral("01"));
    EXPECT_EQ(rs.text(QStringLiteral("trans_rekening")), w.rekening);
    EXPECT_EQ(rs.text(QStringLiteral("trans_nasabah")), w.nasabah);
    EXPECT_EQ(rupiah(rs.Value(QStringLiteral("trans_jumlah_masuk"))), w.masuk);
    EXPECT_EQ(rupiah(rs.Value(QStringLiteral("trans_jumlah_keluar"))), w.keluar);
    EXPECT_EQ(rs.text(QStringLiteral("trans_ob_rekening")), w.ob);
    // Both legs keep the bill's code as their receipt, start at status 0, and carry the clerk's
    // alias prefixed "TGH|".
    EXPECT_EQ(rs.text(QStringLiteral("trans_kuitansi")), kode);
    EXPECT_EQ(rs.text(QStringLiteral("trans_uraian")), uraian);
    EXPECT_EQ(rs.integer(QStringLiteral("trans_status")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("trans_reg_alias")), QStringLiteral("TGH|kasir"));
    // Only the first ten characters of trans_tanggal are compared with today's ISO date, so any
    // time part is ignored.
    EXPECT_EQ(rs.text(QStringLiteral("trans_tanggal")).left(10), Clock::today().toString(Qt::ISODate));
  }
  expectBalancesEqualLegs();
  // 30,000 of the 80,000 is paid, leaving a rest of 50,000, which the next call pays exactly.
  EXPECT_EQ(paid(kode), 30000);
  // the rest paid: the bill leaves the open list; a further payment is refused in the transaction
  ASSERT_TRUE(MasterBills::pay(KoneksiUtama(), input(kode, QStringLiteral("50.000"))).ok());
  const auto open = MasterBills::openBills(KoneksiUtama());
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->empty());
  // The rest is now zero, so 1,000 is refused even though the input's sisa still says 80,000. pay
  // rechecks the rest from the server and does not trust the input.
  const MasterPaymentResult again = MasterBills::pay(KoneksiUtama(), input(kode, QStringLiteral("1.000")));
  EXPECT_EQ(again.outcome.message, QStringLiteral("Jumlah bayar melebihi sisa bayar!"));
  EXPECT_EQ(paid(kode), 80000);
  expectBalancesEqualLegs();
  // the server's routine keys above the desk's
  const QString next = TestDb::scalar(QStringLiteral("SELECT CreateIDTransTagihan()")).toString();
  EXPECT_GT(next,
            TestDb::scalar(QStringLiteral("SELECT MAX(trans_id) FROM data_tabungan_trans WHERE trans_id LIKE 'TGM%'"))
                .toString());
  // the day's history lists validated legs only
  auto day = MasterBills::dayPayments(KoneksiUtama(), Clock::today());
  ASSERT_TRUE(day);
  EXPECT_TRUE(day->empty());
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_reg_alias = 'TGH|kasir'"));
  day = MasterBills::dayPayments(KoneksiUtama(), Clock::today());
  ASSERT_TRUE(day);
  EXPECT_EQ(day->size(), 4u);
}

TEST_F(BillTest, MasterPaymentIsAllOrNothing) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  const QString kode = masterBill(kA, 80000);
  // the credit leg fails after the debit went in
  TestDb::exec(
      QStringLiteral("CREATE TRIGGER t_uji_kredit BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                     "BEGIN IF NEW.trans_kode = '15' THEN SIGNAL SQLSTATE '45000' "
                     "SET MESSAGE_TEXT = 'kredit ditolak'; END IF; END"));
  // The trigger lets the debit in and rejects the credit, so pay fails between its two legs.
  const MasterPaymentResult r = MasterBills::pay(KoneksiUtama(), input(kode, QStringLiteral("30.000")));
  // The trigger is dropped straight after the call, so later inserts in this and other tests are
  // not rejected.
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_kredit"));
  // The trigger's SIGNAL comes back as a ServerError whose message carries the trigger's own text.
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.outcome.message.contains(QStringLiteral("kredit ditolak")));
  // No leg with the bill's code remains, kA keeps its 100,000 deposit, and nothing is paid. The
  // debit that went in before the failure was undone together with the rest.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?"), {kode}),
            0);
  EXPECT_EQ(stored(kA), 100000);
  EXPECT_EQ(paid(kode), 0);
  expectBalancesEqualLegs();
}

TEST_F(BillTest, TwoMasterDesksNeverPayBeyondTheRest) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 500000, 0);
  // A 100,000 bill, and each desk pays 70,000 with sisa 100,000. Each payment passes on its own
  // input, but together they come to 140,000.
  const QString kode = masterBill(kA, 100000);
  // Each thread opens its own connection and builds its input, then waits here until both arrive,
  // so the two pay calls start together.
  std::latch start(2);
  std::atomic<int> done{0}, refusedRest{0};
  auto desk = [&](int who) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    MasterPaymentInput in = input(kode, QStringLiteral("70.000"), QStringLiteral("100.000"));
    in.alias = who == 0 ? QStringLiteral("admin") : QStringLiteral("kasir");
    start.arrive_and_wait();
    const MasterPaymentResult r = MasterBills::pay(conn, in);
    if (r.ok())
      ++done;
    else if (r.outcome.message == QStringLiteral("Jumlah bayar melebihi sisa bayar!"))
      ++refusedRest;
    // Each thread closes the connection it opened.
    conn.Close();
  };
  std::thread a(desk, 0), b(desk, 1);
  a.join();
  b.join();
  // Exactly one desk pays. The other is refused with the rest message, because after 70,000 only
  // 30,000 is left. The count of 2 is the single payment's two legs.
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(refusedRest.load(), 1);
  EXPECT_EQ(paid(kode), 70000);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ?"), {kode}),
            2);
  expectBalancesEqualLegs();
}

TEST_F(BillTest, MasterBillEntryChecksInTheirOrder) {
  struct Case {
    const char* name;
    QString rekening, keterangan, nominal, tujuan;
    QString message, focus;
  };
  const QString nominal = QStringLiteral("Nominal tagihan belum diisi!");
  // Each case fills in more than the one before it, so each is refused by the next check in this
  // order: account, description, amount, destination present, destination on file. The zero case
  // also has no destination, which shows the amount is checked first. A destination with a quote
  // in it is still looked up and reported as not found.
  const std::vector<Case> cases = {
      {"no account", QString(), QString(), QStringLiteral("0"), QString(), QStringLiteral("Pilih rekening!"),
       QStringLiteral("cmdCari")},
      {"no description", kA, QString(), QStringLiteral("0"), QString(), QStringLiteral("Keterangan belum diisi!"),
       QStringLiteral("txtKeterangan")},
      {"zero", kA, QStringLiteral("Ziarah"), QStringLiteral("0"), QString(), nominal, QStringLiteral("txtNominal")},
      {"negative", kA, QStringLiteral("Ziarah"), QStringLiteral("-5.000"), kKoperasi, nominal,
       QStringLiteral("txtNominal")},
      {"text", kA, QStringLiteral("Ziarah"), QStringLiteral("lima"), kKoperasi, nominal, QStringLiteral("txtNominal")},
      {"no destination", kA, QStringLiteral("Ziarah"), QStringLiteral("5.000"), QString(),
       QStringLiteral("Rekening tujuan belum diisi!"), QStringLiteral("txtRekTujuan")},
      {"a destination not on file", kA, QStringLiteral("Ziarah"), QStringLiteral("5.000"),
       QStringLiteral("01.102.0'099"), QStringLiteral("Rekening tujuan tidak ditemukan!"),
       QStringLiteral("txtRekTujuan")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServiceOutcome o =
        MasterBills::saveBill(KoneksiUtama(), {c.rekening, c.keterangan, c.nominal, c.tujuan, QStringLiteral("kasir")});
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focus, c.focus);
  }
  // None of the refused entries wrote a row.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_master")), 0);
  // blanks are a description; the payer may be its own destination
  ASSERT_TRUE(MasterBills::saveBill(
                  KoneksiUtama(), {kA, QStringLiteral("  "), QStringLiteral("1.250.000"), kA, QStringLiteral("kasir")})
                  .ok());
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM data_tagihan_master"), TestDb::admin()));
  ASSERT_FALSE(rs.AtEnd());
  // The saved bill gets a code starting "TG", the nominal "1.250.000" read as 1,250,000, status 1,
  // kA as its destination and the clerk's alias.
  EXPECT_TRUE(rs.text(QStringLiteral("tagihan_kode")).startsWith(QStringLiteral("TG")));
  EXPECT_EQ(rupiah(rs.Value(QStringLiteral("tagihan_nominal"))), 1250000);
  EXPECT_EQ(rs.integer(QStringLiteral("tagihan_status")), 1);
  EXPECT_EQ(rs.text(QStringLiteral("tagihan_rek_tujuan")), kA);
  EXPECT_EQ(rs.text(QStringLiteral("tagihan_reg_alias")), QStringLiteral("kasir"));
}

// The master-bill and the additional-bill desks date their legs with the server's date, whatever
// the computer's clock says, and check the balance at the end of that day: a clock a day behind
// no longer hides the morning's deposit (refused as short of money) nor dates the legs yesterday.
// The additional desk's keys keep the computer's date.
TEST_F(BillTest, BillDesksDateTheirLegsWithTheServersDate) {
  // The server's date is read once. The computer's clock is then set to 10:00 on the day before
  // it, and on two days after it.
  const QDate server = TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate();
  for (const int days : {-1, 2}) {
    SCOPED_TRACE(days);
    const QDateTime computer(server.addDays(days), QTime(10, 0, 0));
    Clock::setNow(computer);
    // Each pass uses a different payer and customer (kA, then kN), so the first pass's bills and
    // balance do not meet the second's.
    const QString payer = days < 0 ? kA : kN;
    const QString cif = days < 0 ? QStringLiteral("01.1.00001") : QStringLiteral("01.1.00002");
    // Each pass deposits 100,000, then pays a 30,000 master bill and a 20,000 additional bill, so
    // the payer ends at 50,000.
    leg(QStringLiteral("SETOR") + payer, payer, QStringLiteral("01"), 100000, 0);

    MasterPaymentInput m = input(masterBill(payer, 30000), QStringLiteral("30.000"), QStringLiteral("30.000"));
    m.rekening = payer;
    m.nasabah = cif;
    ASSERT_TRUE(MasterBills::checkPayment(KoneksiUtama(), m).ok());
    const MasterPaymentResult mp = MasterBills::pay(KoneksiUtama(), m);
    ASSERT_TRUE(mp.ok()) << mp.outcome.message.toStdString();

    additionalBill(payer, 20000);
    AdditionalPaymentInput a;
    a.rekening = payer;
    a.cif = cif;
    a.rekTujuan = kKoperasi;
    a.bayar = QStringLiteral("20.000");
    a.keterangan = QStringLiteral("Tagihan - Seragam");
    a.alias = QStringLiteral("kasir");
    ASSERT_TRUE(AdditionalBills::checkPayment(KoneksiUtama(), a).ok());
    const AdditionalPaymentResult ap = AdditionalBills::pay(KoneksiUtama(), a);
    ASSERT_TRUE(ap.ok()) << ap.outcome.message.toStdString();

    QStringList keys = mp.keys + ap.keys;
    ASSERT_EQ(keys.size(), 4);
    for (const QString& k : keys)
      EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT trans_tanggal FROM data_tabungan_trans WHERE trans_id = ?"), {k})
                    .toDate(),
                server)
          << k.toStdString();
    // Additional keys take TGH plus the computer's date. With the clock a day behind, a key
    // carries yesterday's date while its leg is dated on the server's day.
    for (const QString& k : ap.keys)
      EXPECT_TRUE(k.startsWith(QStringLiteral("TGH") + computer.toString(QStringLiteral("yyyyMMdd"))))
          << k.toStdString();
    // the day's payments at the desk: the server's day
    const auto day = MasterBills::dayPayments(KoneksiUtama(), server);
    ASSERT_TRUE(day);
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id IN (?, ?)"),
                 {mp.keys[0], mp.keys[1]});
    // Marking the master payment's two legs as validated adds exactly those two to the server
    // day's list. This shows they were dated on that day.
    const auto validated = MasterBills::dayPayments(KoneksiUtama(), server);
    ASSERT_TRUE(validated);
    EXPECT_EQ(validated->size(), day->size() + 2);
    EXPECT_EQ(stored(payer), 50000);
  }
  expectBalancesEqualLegs();
}
