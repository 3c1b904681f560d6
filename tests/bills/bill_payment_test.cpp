// The bill register's save and delete and a register bill's payment: the checks as tables of
// cases with their text and focus, the legs and the payment row as posted, the stored balances
// against their legs, receipts unique within one second, and two desks paying one bill.

#include <QDateTime>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "BillFixture.h"
#include "bills/BillService.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"

using namespace BillFixture;

namespace {

// Builds a payment by kA under the name Ahmad Fauzi, with description Buku and alias kasir. The
// destination defaults to kKoperasi, so the case tables can blank it or set it to the payer. The
// expected leg description in PaymentPostsBothLegsAndTheRow is made from the description, account
// and name given here.
BillPaymentInput input(int id, const QString& bayar, const QString& tujuan = kKoperasi) {
  BillPaymentInput in;
  in.tagihanId = id;
  in.rekening = kA;
  in.nama = QStringLiteral("Ahmad Fauzi");
  in.keterangan = QStringLiteral("Buku");
  in.rekTujuan = tujuan;
  in.bayar = bayar;
  in.alias = QStringLiteral("kasir");
  return in;
}

// Compares each fixture account's stored balance with the sum of its legs. The streamed account
// number names the account that differs.
void expectBalancesEqualLegs() {
  for (const QString& r : {kA, kN, kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}

}  // namespace

// Each case is refused with its own text and focus, and the cases show the order of the checks.
// The zero case has no description or account yet gets the amount text, so the amount is checked
// first. The no-description case also lacks an account yet gets the description text, so the
// description comes before the account.
TEST_F(BillTest, RegisterSaveChecksInTheirOrder) {
  // The focus is the control the form is sent to with the message.
  struct Case {
    const char* name;
    QString tagihan, keterangan, rekening;
    QString message, focus;
  };
  // Every amount that does not read as a positive whole number of rupiah gets the zero text. This
  // covers a negative amount, words, a decimal comma and a value too large for the column.
  const QString nol = QStringLiteral("Tagihan tidak boleh NOL");
  const std::vector<Case> cases = {
      {"zero", QStringLiteral("0"), QString(), QString(), nol, QStringLiteral("txtTagihan")},
      {"negative", QStringLiteral("-5.000"), QStringLiteral("Buku"), kA, nol, QStringLiteral("txtTagihan")},
      {"text", QStringLiteral("lima ribu"), QStringLiteral("Buku"), kA, nol, QStringLiteral("txtTagihan")},
      {"decimal comma", QStringLiteral("5.000,50"), QStringLiteral("Buku"), kA, nol, QStringLiteral("txtTagihan")},
      {"beyond the column", QStringLiteral("99999999999999999"), QStringLiteral("Buku"), kA, nol,
       QStringLiteral("txtTagihan")},
      {"no description", QStringLiteral("5.000"), QString(), QString(), QStringLiteral("Keterangan tidak boleh kosong"),
       QStringLiteral("txtKeterangan")},
      {"no account", QStringLiteral("5.000"), QStringLiteral("Buku"), QString(),
       QStringLiteral("No. Rekening tidak boleh kosong"), QStringLiteral("txtNorek")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An id of 0 adds a bill. The edit below passes an existing id and changes that bill only.
    const ServiceOutcome o =
        Bills::saveRegisterBill(KoneksiUtama(), {0, c.rekening, c.tagihan, c.keterangan, QStringLiteral("kasir")});
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focus, c.focus);
  }
  // No refused case wrote a row.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan")), 0);

  // saved as typed (an apostrophe too), then edited: only that bill's amount and description
  ASSERT_TRUE(Bills::saveRegisterBill(KoneksiUtama(), {0, kN, QStringLiteral("1.250.000"),
                                                       QStringLiteral("Kitab Nu'man"), QStringLiteral("kasir")})
                  .ok());
  // The second bill is saved after the first, so the newest-first list puts it at index 0.
  ASSERT_TRUE(Bills::saveRegisterBill(
                  KoneksiUtama(), {0, kN, QStringLiteral("10.000"), QStringLiteral("Sabun"), QStringLiteral("kasir")})
                  .ok());
  const auto list = Bills::registerBills(KoneksiUtama());
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  // The apostrophe in the description is stored and read back unchanged.
  EXPECT_EQ(list->at(1).keterangan, QStringLiteral("Kitab Nu'man"));
  // Dots are thousands separators: "1.250.000" is stored as 1,250,000.
  EXPECT_EQ(list->at(1).nominal, Money::fromRupiah(1250000));
  // The name is the holder of kN, looked up through the account.
  EXPECT_EQ(list->at(1).nama, QStringLiteral("Nu'man Hakim"));
  // BELUM is the status of a bill with nothing paid.
  EXPECT_EQ(list->at(1).status, QStringLiteral("BELUM"));
  // Edits the older bill through its listed id.
  ASSERT_TRUE(Bills::saveRegisterBill(KoneksiUtama(), {list->at(1).id, kN, QStringLiteral("1.000.000"),
                                                       QStringLiteral("Kitab"), QStringLiteral("kasir")})
                  .ok());
  // Only the edited bill holds the new amount, 1,000,000.
  EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT tagihan_nominal FROM data_tagihan WHERE tagihan_id = ?"),
                                  {list->at(1).id})),
            1000000);
  // The other bill keeps its 10,000.
  EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT tagihan_nominal FROM data_tagihan WHERE tagihan_id = ?"),
                                  {list->at(0).id})),
            10000);
}

// Only register bills are listed; a bill with a payment stays, decided by the statement; a
// deleted bill leaves the list.
TEST_F(BillTest, RegisterListsAndDeletesRegisterBillsOnly) {
  // Funds kA so that the payment recorded below has a balance behind it.
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 500000, 0);
  const int paid = registerBill(kA, 100000);
  const int open = registerBill(kA, 50000);
  // An additional bill on the same account must not appear in the register list.
  additionalBill(kA, 70000);
  // A payment whose legs are only saved (status 0) already counts as a payment, so this bill
  // cannot be deleted.
  registerPayment(paid, QStringLiteral("KTGH20260101080000"), 10000, 0);
  auto ids = [] {
    QList<int> out;
    const auto bills = Bills::registerBills(KoneksiUtama());
    EXPECT_TRUE(bills.has_value());
    if (bills)
      for (const RegisterBill& b : *bills) out << b.id;
    return out;
  };
  // Newest first: open was registered after paid. The additional bill is absent.
  EXPECT_EQ(ids(), (QList<int>{open, paid}));
  // A bill with a payment is refused, and the statement itself decides this.
  const ServiceOutcome refused = Bills::deleteRegisterBill(KoneksiUtama(), paid);
  EXPECT_EQ(refused.kind, ServiceOutcome::Refused);
  EXPECT_EQ(refused.message, QStringLiteral("Data ini tidak dapat dihapus"));
  ASSERT_TRUE(Bills::deleteRegisterBill(KoneksiUtama(), open).ok());
  EXPECT_EQ(ids(), QList<int>{paid});
  // Deleting marks the bill with status 9 instead of removing the row.
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT tagihan_status FROM data_tagihan WHERE tagihan_id = ?"), {open}).toInt(),
      9);
}

TEST_F(BillTest, PaymentChecksInTheirOrder) {
  // Deposits 80,000. The 10,000 paid on lunas leaves 70,000 for the balance cases.
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 80000, 0);
  const int bill = registerBill(kA, 100000);
  const int lunas = registerBill(kA, 10000);
  registerPayment(lunas, QStringLiteral("KTGH20260101080000"), 10000, 0);  // leaves 70,000 on kA
  const int gone = registerBill(kA, 10000);
  // A cancelled bill (status 9) is treated as not found.
  TestDb::exec(QStringLiteral("UPDATE data_tagihan SET tagihan_status = 9 WHERE tagihan_id = ?"), {gone});
  struct Case {
    const char* name;
    int id;
    QString bayar, tujuan;
    QString message, focus;
  };
  // Each case also breaks a later check, and the expected text shows which check runs first. The
  // first case has amount 0 and no destination, yet gets the destination text. For 100,001, the
  // rest (100,000) is checked before the balance (70,000). The own-account case passes every
  // amount check first.
  const std::vector<Case> cases = {
      {"no destination first", bill, QStringLiteral("0"), QString(), QStringLiteral("Rekening tujuan harus diisi"),
       QStringLiteral("cmdAmbil")},
      {"zero", bill, QStringLiteral("0"), kKoperasi, QStringLiteral("Jumlah bayar tidak boleh nol"),
       QStringLiteral("txtBayar")},
      {"negative", bill, QStringLiteral("-10.000"), kKoperasi, QStringLiteral("Jumlah bayar tidak boleh nol"),
       QStringLiteral("txtBayar")},
      {"text", bill, QStringLiteral("sepuluh"), kKoperasi, QStringLiteral("Jumlah bayar tidak boleh nol"),
       QStringLiteral("txtBayar")},
      {"nothing left", lunas, QStringLiteral("5.000"), kKoperasi,
       QStringLiteral("Sisa Tagihan dibayar tidak boleh nol"), QStringLiteral("txtBayar")},
      {"above the rest", bill, QStringLiteral("100.001"), kKoperasi,
       QStringLiteral("Jumlah bayar melebihi sisa bayar!"), QStringLiteral("txtBayar")},
      {"above the balance", bill, QStringLiteral("70.001"), kKoperasi, QStringLiteral("Saldo tabungan tidak mencukupi"),
       QStringLiteral("txtBayar")},
      {"own account", bill, QStringLiteral("70.000"), kA,
       QStringLiteral("No. rekening tujuan tidak boleh sama dengan rekening asal"), QStringLiteral("cmdAmbil")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServiceOutcome o = Bills::checkPayment(KoneksiUtama(), input(c.id, c.bayar, c.tujuan));
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focus, c.focus);
  }
  // The whole balance of 70,000 is accepted, so only an amount greater than the balance is
  // refused.
  EXPECT_TRUE(Bills::checkPayment(KoneksiUtama(), input(bill, QStringLiteral("70.000"))).ok());  // the whole balance
  // A cancelled bill is reported as NotFound rather than refused with a text.
  EXPECT_EQ(Bills::checkPayment(KoneksiUtama(), input(gone, QStringLiteral("1.000"))).kind, ServiceOutcome::NotFound);
  // the posting checks again what may have changed since
  EXPECT_EQ(Bills::pay(KoneksiUtama(), input(bill, QStringLiteral("70.001"))).outcome.message,
            QStringLiteral("Saldo tabungan tidak mencukupi"));
  EXPECT_EQ(Bills::pay(KoneksiUtama(), input(lunas, QStringLiteral("1"))).outcome.message,
            QStringLiteral("Sisa Tagihan dibayar tidak boleh nol"));
  EXPECT_EQ(Bills::pay(KoneksiUtama(), input(gone, QStringLiteral("1"))).outcome.kind, ServiceOutcome::NotFound);
  // A destination account that is not on file is refused when posting.
  EXPECT_EQ(
      Bills::pay(KoneksiUtama(), input(bill, QStringLiteral("1"), QStringLiteral("01.109.99999"))).outcome.message,
      QStringLiteral("Rekening tujuan tidak ditemukan!"));
  // The only payment row is the one registerPayment made. No refused posting wrote one.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar")), 1);
  expectBalancesEqualLegs();
}

// A payment: debit then credit with "TAG" + date keys, the receipt on both legs and the payment
// row, balances equal to their legs; two payments in one second get two receipts.
TEST_F(BillTest, PaymentPostsBothLegsAndTheRow) {
  const QDateTime kNow(TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate(), QTime(9, 30, 15));
  const QString ymd = kNow.date().toString(QStringLiteral("yyyyMMdd"));
  Clock::setNow(kNow);
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 200000, 0);
  // A leg with another kind's key on the same day. The TAG keys below still start at 0001, so only
  // TAG keys are counted.
  leg(QStringLiteral("0101") + ymd + QStringLiteral("0001"), kB, QStringLiteral("01"), 1000,
      0);  // another kind that day
  const int bill = registerBill(kA, 100000);
  const BillPaymentResult first = Bills::pay(KoneksiUtama(), input(bill, QStringLiteral("60.000")));
  ASSERT_TRUE(first.ok()) << first.outcome.message.toStdString();
  const BillPaymentResult second = Bills::pay(KoneksiUtama(), input(bill, QStringLiteral("40.000")));
  ASSERT_TRUE(second.ok()) << second.outcome.message.toStdString();
  // The receipt is KTGH plus the date and the clock's time, here 09:30:15.
  EXPECT_EQ(first.kuitansi, QStringLiteral("KTGH") + ymd + QStringLiteral("093015"));
  // 093015 is already taken by the first payment, so the second moves one second on, to 093016.
  EXPECT_EQ(second.kuitansi, QStringLiteral("KTGH") + ymd + QStringLiteral("093016"));  // the next free second

  struct Leg {
    QString id, kode, rekening, ob, kuitansi;
    qint64 masuk, keluar;
  };
  const QString uraian = QStringLiteral("Bayar tagihan Buku 01.101.00001 an. Ahmad Fauzi");
  // Each payment posts a debit leg (code 14) on the payer with the amount out, then a credit leg
  // (code 15) on the destination with the amount in. Each leg names the other account. The keys
  // are numbered 0001 to 0004 in posting order.
  const std::vector<Leg> want = {
      {QStringLiteral("TAG") + ymd + QStringLiteral("0001"), QStringLiteral("14"), kA, kKoperasi, first.kuitansi, 0,
       60000},
      {QStringLiteral("TAG") + ymd + QStringLiteral("0002"), QStringLiteral("15"), kKoperasi, kA, first.kuitansi, 60000,
       0},
      {QStringLiteral("TAG") + ymd + QStringLiteral("0003"), QStringLiteral("14"), kA, kKoperasi, second.kuitansi, 0,
       40000},
      {QStringLiteral("TAG") + ymd + QStringLiteral("0004"), QStringLiteral("15"), kKoperasi, kA, second.kuitansi,
       40000, 0},
  };
  DbRecordSource rs;
  // Runs as the admin login because the lookup function in the statement is callable only as root.
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT *, GetTabNasabahID(trans_rekening) AS Cif FROM data_tabungan_trans "
                                     "WHERE trans_id LIKE 'TAG%' ORDER BY trans_id"),
                      TestDb::admin()));
  ASSERT_EQ(rs.Count(), 4);
  for (const Leg& w : want) {
    SCOPED_TRACE(w.id.toStdString());
    EXPECT_EQ(rs.text(QStringLiteral("trans_id")), w.id);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kode")), w.kode);
    EXPECT_EQ(rs.text(QStringLiteral("trans_rekening")), w.rekening);
    // Each leg stores the holder of its own account.
    EXPECT_EQ(rs.text(QStringLiteral("trans_nasabah")), rs.text(QStringLiteral("Cif")));
    EXPECT_EQ(rs.text(QStringLiteral("trans_ob_rekening")), w.ob);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kuitansi")), w.kuitansi);
    EXPECT_EQ(rs.money(QStringLiteral("trans_jumlah_masuk")).roundedRupiah(), w.masuk);
    EXPECT_EQ(rs.money(QStringLiteral("trans_jumlah_keluar")).roundedRupiah(), w.keluar);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kantor")), QStringLiteral("01"));
    // New legs are saved but not validated (status 0).
    EXPECT_EQ(rs.integer(QStringLiteral("trans_status")), 0);
    EXPECT_EQ(rs.Value(QStringLiteral("trans_tanggal")).toDate(), kNow.date());
    EXPECT_EQ(rs.text(QStringLiteral("trans_uraian")), uraian);
    EXPECT_EQ(rs.text(QStringLiteral("trans_reg_alias")), QStringLiteral("kasir"));
    rs.MoveNext();
  }
  DbRecordSource rows;
  ASSERT_TRUE(rows.Open(QStringLiteral("SELECT * FROM data_tagihan_bayar WHERE bayar_tagihan = ? ORDER BY bayar_trans"),
                        TestDb::admin(), {bill}));
  // One payment row per payment, ordered by receipt, so the first row is the 60,000 payment.
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.text(QStringLiteral("bayar_trans")), first.kuitansi);
  EXPECT_EQ(rows.money(QStringLiteral("bayar_nominal")).roundedRupiah(), 60000);
  EXPECT_EQ(rows.text(QStringLiteral("bayar_uraian")), uraian);
  EXPECT_EQ(rows.text(QStringLiteral("bayar_rek_sumber")), kA);
  EXPECT_EQ(rows.text(QStringLiteral("bayar_rek_tujuan")), kKoperasi);
  EXPECT_EQ(rows.text(QStringLiteral("bayar_reg_alias")), QStringLiteral("kasir"));
  // The payment row is active (status 1), unlike its legs, which stay at status 0.
  EXPECT_EQ(rows.integer(QStringLiteral("bayar_status")), 1);
  // kA: 200,000 minus 60,000 minus 40,000 leaves 100,000. The destination receives both payments,
  // 100,000.
  EXPECT_EQ(stored(kA), 100000);
  EXPECT_EQ(stored(kKoperasi), 100000);
  expectBalancesEqualLegs();
  // 60,000 plus 40,000 pays the 100,000 bill in full.
  EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanSisa(?)"), {bill})), 0);
}

// The balance "Validasi " reads and the posting checks is the server's today's, whatever day the
// computer keeps; the legs bear the computer's date.
TEST_F(BillTest, PaymentReadsTheBalanceAtTheServersDate) {
  const QDate server = TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate();
  struct Case {
    // A negative value puts the computer behind the server's date, a positive value ahead of it.
    int days;          // the computer's date against the server's
    QString payer;
    // With the computer two days ahead, this credit falls on or before the computer's date.
    // Today's balance must still leave it out.
    qint64 tomorrow;   // a credit dated the server's tomorrow: not in today's balance
    // kA: 100,001 is above the 100,000 deposit. kN: 120,000 is above the 100,000 balance of today
    // but within the 150,000 that would count with tomorrow's credit.
    QString refused;   // an amount above today's balance
  } cases[] = {
      {-1, kA, 0, QStringLiteral("100.001")},
      {2, kN, 50000, QStringLiteral("120.000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const QDateTime computer(server.addDays(c.days), QTime(10, 0, 0));
    Clock::setNow(computer);
    leg(QStringLiteral("SETOR") + c.payer, c.payer, QStringLiteral("01"), 100000, 0);
    if (c.tomorrow) {
      leg(QStringLiteral("BESOK") + c.payer, c.payer, QStringLiteral("01"), c.tomorrow, 0);
      // Moves the credit to the server's tomorrow, since leg dates it by the computer's clock.
      TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_tanggal = CURDATE() + INTERVAL 1 DAY "
                                  "WHERE trans_id = ?"),
                   {QStringLiteral("BESOK") + c.payer});
    }
    const int bill = registerBill(c.payer, 200000);
    const Result<Money> saldo = Bills::balanceToday(KoneksiUtama(), c.payer);
    ASSERT_TRUE(saldo);
    // Only the deposit counts, in both cases.
    EXPECT_EQ(saldo->roundedRupiah(), 100000);

    BillPaymentInput over = input(bill, c.refused);
    over.rekening = c.payer;
    EXPECT_EQ(Bills::checkPayment(KoneksiUtama(), over).message, QStringLiteral("Saldo tabungan tidak mencukupi"));
    EXPECT_EQ(Bills::pay(KoneksiUtama(), over).outcome.message, QStringLiteral("Saldo tabungan tidak mencukupi"));

    BillPaymentInput in = input(bill, QStringLiteral("100.000"));
    in.rekening = c.payer;
    ASSERT_TRUE(Bills::checkPayment(KoneksiUtama(), in).ok());
    const BillPaymentResult r = Bills::pay(KoneksiUtama(), in);
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT trans_id, trans_tanggal FROM data_tabungan_trans WHERE trans_kuitansi = ?"),
                        TestDb::admin(), {r.kuitansi}));
    ASSERT_EQ(rs.Count(), 2);
    for (; !rs.AtEnd(); rs.MoveNext()) {
      // The legs carry the computer's date even though the balance was read at the server's date.
      EXPECT_EQ(rs.Value(QStringLiteral("trans_tanggal")).toDate(), computer.date());
      EXPECT_TRUE(rs.text(QStringLiteral("trans_id")).startsWith(QStringLiteral("TAG") +
                                                                  computer.toString(QStringLiteral("yyyyMMdd"))));
    }
    // Paying 100,000 empties today's balance. Only tomorrow's credit stays in the stored balance:
    // 0 for kA, 50,000 for kN.
    EXPECT_EQ(stored(c.payer), c.tomorrow);
  }
  expectBalancesEqualLegs();
}

// A failure inside the posting leaves nothing behind: no leg, no payment row, balances as before.
TEST_F(BillTest, PaymentIsAllOrNothing) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 200000, 0);
  const int bill = registerBill(kA, 100000);
  // Removes any trigger left over from an earlier run so that the create cannot fail.
  TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS t_uji_bayar"));
  // Makes every balance update fail, so the posting fails partway through.
  TestDb::exec(
      QStringLiteral("CREATE TRIGGER t_uji_bayar BEFORE UPDATE ON data_tabungan_master FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'saldo terkunci'"));
  const BillPaymentResult r = Bills::pay(KoneksiUtama(), input(bill, QStringLiteral("50.000")));
  // Dropped straight after the payment, so the checks below and later tests run without it.
  TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS t_uji_bayar"));
  // The server's failure is reported as ServerError, not as a refusal.
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
  // No TAG leg survives, so the legs were rolled back together with the failed update.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'TAG%'")), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar")), 0);
  EXPECT_EQ(stored(kA), 200000);
  expectBalancesEqualLegs();
}

// Two desks pay the same bill at once, each for more than half its rest: one payment stands,
// the other is refused, and the bill is never paid beyond its amount.
TEST_F(BillTest, TwoDesksNeverPayBeyondTheRest) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 500000, 0);
  const int bill = registerBill(kA, 100000);
  // Both desks wait on the latch, so their payments start together.
  std::latch start(2);
  // Both threads update these counters, so they are atomic.
  std::atomic<int> done{0}, refusedRest{0};
  auto desk = [&](int who) {
    // Each desk uses its own connection, so the two payments run in separate database sessions.
    DbConnection conn;
    TestDb::openAsApp(conn);
    BillPaymentInput in = input(bill, QStringLiteral("70.000"));
    in.alias = who == 0 ? QStringLiteral("admin") : QStringLiteral("kasir");
    // Waits here until the other desk is ready too.
    start.arrive_and_wait();
    const BillPaymentResult r = Bills::pay(conn, in);
    if (r.ok())
      ++done;
    else if (r.outcome.message == QStringLiteral("Jumlah bayar melebihi sisa bayar!"))
      ++refusedRest;
    conn.Close();
  };
  std::thread a(desk, 0), b(desk, 1);
  a.join();
  b.join();
  // 70,000 plus 70,000 would exceed the 100,000 bill, so exactly one payment may succeed.
  EXPECT_EQ(done.load(), 1);
  // The other desk is refused for exceeding the rest, not for the balance: 500,000 covers both.
  EXPECT_EQ(refusedRest.load(), 1);
  EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanDibayar(?)"), {QString::number(bill)})), 70000);
  // Two legs make exactly one posted payment.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'TAG%'")), 2);
  expectBalancesEqualLegs();
}
