// Additional bills: the desk's checks as a table of cases, the legs and the payment row as
// posted with every touched balance against its legs, a failure after the legs that leaves
// nothing, the bill leaving the desk once paid and coming back when the browser cancels the
// payment's credit leg (and a register bill freed the same way), and the entry's checks and edit.

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "BillFixture.h"
#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "ledger/TransStatus.h"

using namespace BillFixture;

namespace {

// A payment that passes every check: kA pays the seeded bill to kKoperasi with kA's own customer
// id; tests override single fields. The amount is text as typed, with a dot between thousands, so
// "2.000" is 2,000 rupiah.
AdditionalPaymentInput input(const QString& bayar, const QString& keterangan = QStringLiteral("Tagihan - Seragam")) {
  AdditionalPaymentInput in;
  in.rekening = kA;
  in.cif = QStringLiteral("01.1.00001");
  in.rekTujuan = kKoperasi;
  in.bayar = bayar;
  in.keterangan = keterangan;
  in.alias = QStringLiteral("kasir");
  return in;
}

// Each test ends by checking all four accounts, since a posting or cancel that moved legs without
// recomputing the stored balance (or the reverse) shows up only here; the account is printed with
// the failure.
void expectBalancesEqualLegs() {
  for (const QString& r : {kA, kN, kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}

// Status 0 is read as open and 1 as paid throughout these tests.
int billStatus(const QString& kode) {
  return TestDb::scalar(QStringLiteral("SELECT tagihan_status FROM data_tagihan WHERE tagihan_kode = ?"), {kode})
      .toInt();
}

// A failed query is reported as a test failure and counts as not listed, so a broken list cannot
// pass as an absent bill.
bool listedOpen(const QString& kode) {
  const auto open = AdditionalBills::openBills(KoneksiUtama());
  EXPECT_TRUE(open);
  if (!open) return false;
  for (const AdditionalBill& b : *open)
    if (b.kode == kode) return true;
  return false;
}

}  // namespace

// Balance 5,000 and one bill of 2,000. Each case breaks one check while the earlier ones pass, so
// the message shows which check runs first. Example: "the whole balance" pays 5,000 with an empty
// description and still gets the balance message, so the balance check comes before the
// description check, and paying all 5,000 is refused as well.
TEST_F(BillTest, AdditionalPaymentChecksInTheirOrder) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 5000, 0);
  additionalBill(kA, 2000);
  struct Case {
    const char* name;
    QString rekening, tujuan, bayar, keterangan;
    QString message;
  };
  const QString nol = QStringLiteral("Jumlah bayar tidak boleh NOL!");
  const QString saldo = QStringLiteral("Saldo tidak mencukupi!");
  const QString ket = QStringLiteral("Tagihan - Seragam");
  // "more than the account owes" pays 2,001: below the 5,000 balance, so it passes that check and
  // reaches the one against the 2,000 still owed.
  const std::vector<Case> cases = {
      {"no bill taken", QString(), QString(), QStringLiteral("0"), QString(), QStringLiteral("Pilih rekening!")},
      {"no destination", kA, QString(), QStringLiteral("0"), QString(), QStringLiteral("Rekening tujuan kosong!")},
      {"an empty account", kB, kKoperasi, QStringLiteral("2.000"), ket, QStringLiteral("Saldo tabungan NOL!")},
      {"zero", kA, kKoperasi, QStringLiteral("0"), ket, nol},
      {"negative", kA, kKoperasi, QStringLiteral("-2.000"), ket, nol},
      {"text", kA, kKoperasi, QStringLiteral("dua ribu"), ket, nol},
      {"the whole balance", kA, kKoperasi, QStringLiteral("5.000"), QString(), saldo},
      {"more than the balance", kA, kKoperasi, QStringLiteral("6.000"), QString(), saldo},
      {"a description of blanks", kA, kKoperasi, QStringLiteral("2.000"), QStringLiteral("   "),
       QStringLiteral("Keterangan belum diisi!")},
      {"the payer as destination", kA, kA, QStringLiteral("2.000"), ket,
       QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!")},
      {"more than the account owes", kA, kKoperasi, QStringLiteral("2.001"), ket,
       QStringLiteral("Jumlah bayar melebihi sisa bayar!")},
  };
  // Only account, destination, amount and description vary; the customer id stays kA's even in the
  // kB case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdditionalPaymentInput in = input(c.bayar, c.keterangan);
    in.rekening = c.rekening;
    in.rekTujuan = c.tujuan;
    const ServiceOutcome o = AdditionalBills::checkPayment(KoneksiUtama(), in);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
  }
  // The unchanged input clears every check.
  EXPECT_TRUE(AdditionalBills::checkPayment(KoneksiUtama(), input(QStringLiteral("2.000"))).ok());
}

// One payment followed through: its legs, its row, the balances, the bill leaving the desk, then
// two browser cancels that each undo a whole payment.
TEST_F(BillTest, AdditionalPaymentPostsItsPairAndRowAndTheBrowserCancelFreesTheBill) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 5000, 0);
  const QString kode = additionalBill(kA, 2000);
  ASSERT_TRUE(listedOpen(kode));
  // The description has spaces around it and an apostrophe: the legs get it trimmed, the payment
  // row keeps the spaces, and both get a backtick in place of the apostrophe.
  const AdditionalPaymentResult r =
      AdditionalBills::pay(KoneksiUtama(), input(QStringLiteral("2.000"), QStringLiteral("  Tagihan - Nu'man ")));
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  // Keys are TGH, today's date and a four-digit counter; in a fresh database this payment gets
  // 0001 for the debit and 0002 for the credit.
  const QString prefix = QStringLiteral("TGH") + Clock::today().toString(QStringLiteral("yyyyMMdd"));
  ASSERT_EQ(r.keys, QStringList({prefix + QStringLiteral("0001"), prefix + QStringLiteral("0002")}));
  struct Leg {
    QString id, kode, rekening, nasabah;
    qint64 masuk, keluar, saldoAkhir;
    int obJenis;
    QString ob;
  };
  // The debit leaves kA 3,000 (5,000 - 2,000) and names kKoperasi as its other side; the credit on
  // kKoperasi names none.
  const Leg want[] = {
      {r.keys[0], QStringLiteral("14"), kA, QStringLiteral("01.1.00001"), 0, 2000, 3000, 1, kKoperasi},
      {r.keys[1], QStringLiteral("15"), kKoperasi, QStringLiteral("01.1.00095"), 2000, 0, 0, 0, QString()}};
  for (const Leg& w : want) {
    SCOPED_TRACE(w.kode.toStdString());
    DbRecordSource rs;
    ASSERT_TRUE(
        rs.Open(QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_id = ?"), TestDb::admin(), {w.id}));
    ASSERT_FALSE(rs.AtEnd());
    EXPECT_EQ(rs.text(QStringLiteral("trans_kode")), w.kode);
    EXPECT_EQ(rs.text(QStringLiteral("trans_rekening")), w.rekening);
    EXPECT_EQ(rs.text(QStringLiteral("trans_nasabah")), w.nasabah);
    EXPECT_EQ(rupiah(rs.Value(QStringLiteral("trans_jumlah_masuk"))), w.masuk);
    EXPECT_EQ(rupiah(rs.Value(QStringLiteral("trans_jumlah_keluar"))), w.keluar);
    EXPECT_EQ(rupiah(rs.Value(QStringLiteral("trans_saldo_akhir"))), w.saldoAkhir);
    EXPECT_EQ(rs.integer(QStringLiteral("trans_ob_jenis")), w.obJenis);
    EXPECT_EQ(rs.text(QStringLiteral("trans_ob_rekening")), w.ob);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kuitansi")), QString());
    EXPECT_EQ(rs.text(QStringLiteral("trans_uraian")), QStringLiteral("Tagihan - Nu`man"));
    EXPECT_EQ(rs.text(QStringLiteral("trans_reg_alias")), QStringLiteral("kasir"));
    // Both legs are saved with status 0, not validated, and legsSum still counts them.
    EXPECT_EQ(rs.integer(QStringLiteral("trans_status")), 0);
  }
  DbRecordSource row;
  ASSERT_TRUE(
      row.Open(QStringLiteral("SELECT * FROM data_tagihan_trans WHERE trans_kode = ?"), TestDb::admin(), {r.kode}));
  ASSERT_FALSE(row.AtEnd());
  // The row points to the credit leg's id, which is how a cancel of that leg finds the payment.
  EXPECT_EQ(row.text(QStringLiteral("trans_reff")), r.keys[1]);
  EXPECT_EQ(row.text(QStringLiteral("trans_rekening")), kA);
  EXPECT_EQ(row.text(QStringLiteral("trans_rekening2")), kKoperasi);
  EXPECT_EQ(rupiah(row.Value(QStringLiteral("trans_jumlah"))), 2000);
  EXPECT_EQ(row.text(QStringLiteral("trans_keterangan")), QStringLiteral("  Tagihan - Nu`man "));
  EXPECT_EQ(row.integer(QStringLiteral("trans_status")), 1);
  expectBalancesEqualLegs();
  // paid: the bill leaves the desk, and nothing more is owed
  EXPECT_EQ(billStatus(kode), 1);
  EXPECT_FALSE(listedOpen(kode));
  // kA still holds 3,000, so 1,000 passes the balance check and is refused only because nothing is
  // owed.
  EXPECT_EQ(AdditionalBills::checkPayment(KoneksiUtama(), input(QStringLiteral("1.000"))).message,
            QStringLiteral("Jumlah bayar melebihi sisa bayar!"));

  // the browser validates the credit leg and then cancels it: the payment row and both legs go,
  // the bill is open again
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), r.keys[1]).ok());
  const ServiceOutcome c = TransStatus::cancel(KoneksiUtama(), r.keys[1]);
  ASSERT_TRUE(c.ok()) << c.message.toStdString();
  ASSERT_TRUE(row.Open(QStringLiteral("SELECT trans_status FROM data_tagihan_trans WHERE trans_kode = ?"),
                       TestDb::admin(), {r.kode}));
  // The payment row is kept with status 9, not deleted; the payments list no longer shows it, and
  // kA's stored balance is 5,000 again, so the debit leg no longer counts either.
  EXPECT_EQ(row.integer(QStringLiteral("trans_status")), 9);
  EXPECT_EQ(billStatus(kode), 0);
  EXPECT_TRUE(listedOpen(kode));
  const auto list = AdditionalBills::payments(KoneksiUtama());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());
  expectBalancesEqualLegs();
  EXPECT_EQ(stored(kA), 5000);

  // paid again, and this time the debit leg cancelled (its credit still saved): the pair and the
  // payment go
  const AdditionalPaymentResult again = AdditionalBills::pay(KoneksiUtama(), input(QStringLiteral("2.000")));
  ASSERT_TRUE(again.ok()) << again.outcome.message.toStdString();
  EXPECT_EQ(billStatus(kode), 1);
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), again.keys[0]).ok());
  const ServiceOutcome d = TransStatus::cancel(KoneksiUtama(), again.keys[0]);
  ASSERT_TRUE(d.ok()) << d.message.toStdString();
  EXPECT_EQ(billStatus(kode), 0);
  EXPECT_TRUE(listedOpen(kode));
  EXPECT_EQ(stored(kA), 5000);
  expectBalancesEqualLegs();
}

// A register bill of 80,000 paid whole from 100,000, then its debit leg cancelled: GetTagihanSisa
// goes from 0 back to 80,000.
TEST_F(BillTest, BrowserCancelOfARegisterPaymentFreesTheBill) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 100000, 0);
  const int bill = registerBill(kA, 80000);
  BillPaymentInput in;
  in.tagihanId = bill;
  in.rekening = kA;
  in.nama = QStringLiteral("Ahmad Fauzi");
  in.keterangan = QStringLiteral("Buku");
  in.rekTujuan = kKoperasi;
  in.bayar = QStringLiteral("80.000");
  in.alias = QStringLiteral("kasir");
  const BillPaymentResult p = Bills::pay(KoneksiUtama(), in);
  ASSERT_TRUE(p.ok()) << p.outcome.message.toStdString();
  auto rest = [&] { return rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanSisa(?)"), {bill})); };
  EXPECT_EQ(rest(), 0);
  // either leg, saved or validated: both legs go, and the bill may be paid again
  ASSERT_TRUE(TransStatus::validate(KoneksiUtama(), p.keys[0]).ok());
  const ServiceOutcome c = TransStatus::cancel(KoneksiUtama(), p.keys[0]);
  ASSERT_TRUE(c.ok()) << c.message.toStdString();
  EXPECT_EQ(rest(), 80000);
  // The register list shows the one bill as unpaid with its whole 80,000 left, and the same input
  // passes the checks again.
  const auto list = Bills::registerBills(KoneksiUtama());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).sisa, Money::fromRupiah(80000));
  EXPECT_EQ(list->at(0).status, QStringLiteral("BELUM"));
  EXPECT_TRUE(Bills::checkPayment(KoneksiUtama(), in).ok());
  expectBalancesEqualLegs();
}

// A trigger refuses the payment row, which is written after both legs; everything must be rolled
// back together.
TEST_F(BillTest, AdditionalPaymentIsAllOrNothing) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 5000, 0);
  const QString kode = additionalBill(kA, 2000);
  // the payment row fails after both legs went in
  TestDb::exec(
      QStringLiteral("CREATE TRIGGER t_uji_bayar BEFORE INSERT ON data_tagihan_trans FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'pembayaran ditolak'"));
  const AdditionalPaymentResult r = AdditionalBills::pay(KoneksiUtama(), input(QStringLiteral("2.000")));
  // Dropped straight after the call, so the statements that follow in this test are not refused.
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_bayar"));
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
  // TGH is the prefix of the keys the payment makes, so zero here means neither leg stayed.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'TGH%'")), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan_trans")), 0);
  // The bill is still open and kA still holds 5,000: the status change and the legs went back with
  // the row.
  EXPECT_EQ(billStatus(kode), 0);
  EXPECT_EQ(stored(kA), 5000);
  expectBalancesEqualLegs();
}

// What the payment checks (the balance, what the account owes) is read under the paying account's
// row lock: a payment that waits for another session's posting on the same account decides on
// what that posting left, never on what it read before the wait.
TEST_F(BillTest, AdditionalPaymentChecksWhatAnotherPostingLeftAfterWaitingForIt) {
  // Before the wait the desk would see 5,000 and 2,000 owed, both allowing a payment of 1,000.
  // Case one: a payment row of 1,500 leaves 500 owed, so 1,000 exceeds it and the balance stays
  // 5,000. Case two: a 4,500 withdrawal leaves 500, so 1,000 exceeds the balance.
  struct Case {
    const char* name;
    QString held;  // what the other session writes on the account while it holds the row
    QVariantList values;
    qint64 stored;  // the account's stored balance after it
    QString message;
  };
  // A saved (status 0) withdrawal leg on kA, code '02', that the other session writes inside its
  // transaction.
  const QString debitLeg = QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_nasabah, trans_jumlah_keluar, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
      "VALUES ('TARIK1', CURDATE(), '02', '01', ?, '01.1.00001', ?, 0, NOW(), NOW(), 'uji')");
  const std::vector<Case> cases = {
      {"another desk paid 1,500 of the bill", QStringLiteral(
           "INSERT INTO data_tagihan_trans SET trans_kode = CreateIDTagihanTrans(), trans_tanggal = NOW(), "
           "trans_reff = 'LAIN', trans_rekening = ?, trans_rekening2 = ?, trans_jumlah = ?, trans_keterangan = 'uji', "
           "trans_reg_date = NOW(), trans_reg_alias = 'uji'"),
       {kA, kKoperasi, 1500}, 5000, QStringLiteral("Jumlah bayar melebihi sisa bayar!")},
      {"a withdrawal of 4,500", debitLeg, {kA, 4500}, 500, QStringLiteral("Saldo tidak mencukupi!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts from no bills, payments or legs; the other
    // three accounts are recomputed here and kA by leg() below.
    TestDb::exec(QStringLiteral("DELETE FROM data_tagihan_trans"));
    TestDb::exec(QStringLiteral("DELETE FROM data_tagihan"));
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    for (const QString& a : {kN, kB, kKoperasi}) TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a});
    leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 5000, 0);
    additionalBill(kA, 2000);
    // the other session holds the account's row with its posting not yet committed
    DbConnection other;
    TestDb::openAsRoot(other);
    ASSERT_TRUE(other.beginTransaction());
    ASSERT_TRUE(other.Execute(
        QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"), {kA}));
    ASSERT_TRUE(other.Execute(c.held, c.values)) << other.lastError().toStdString();
    ASSERT_TRUE(other.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA}));
    AdditionalPaymentResult r;
    // Atomic because the desk thread writes it and the main thread polls it.
    std::atomic<qint64> deskId{0};
    // The desk runs on its own app connection in a thread; it records its connection id first so
    // the main thread can find its transaction in innodb_trx.
    std::thread desk([&] {
      DbConnection conn;
      TestDb::openAsApp(conn);
      DbRecordSource id;
      id.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), conn);
      deskId = id.integer(QStringLiteral("id"));
      r = AdditionalBills::pay(conn, input(QStringLiteral("1.000")));
      conn.Close();
    });
    // the payment waits for the row, and only then does the other session commit (the server
    // renews its list of transactions only once it was not read for 0.1 s)
    QElapsedTimer waited;
    waited.start();
    // Polls every 200 ms for up to 10 s until the desk's transaction is in LOCK WAIT; while deskId
    // is still 0 the desk has not started, so the loop keeps waiting.
    while ((deskId == 0 || TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                                        "WHERE trx_state = 'LOCK WAIT' AND trx_mysql_thread_id = ?"),
                                         {deskId.load()}) == 0) &&
           waited.elapsed() < 10000)
      QThread::msleep(200);
    // If the desk never waited, the loop ends at 10 s and the test still goes on, but this marks
    // it failed.
    EXPECT_LT(waited.elapsed(), 10000) << "the payment never waited for the account's row";
    // The commit releases the row; join comes before r is read, since the thread writes r.
    ASSERT_TRUE(other.commit());
    desk.join();
    other.Close();
    // Refused with the case's message, no TGH leg posted, and the stored balance is what the other
    // session left.
    EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused) << r.outcome.message.toStdString();
    EXPECT_EQ(r.outcome.message, c.message);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'TGH%'")),
              0);
    EXPECT_EQ(stored(kA), c.stored);
    expectBalancesEqualLegs();
  }
}

// Entry cases ordered like the payment's checks. The "zero" case has a single blank as description
// and still reaches the amount check, so here a blank passes the description check while the
// payment's check refuses blanks.
TEST_F(BillTest, AdditionalBillEntryChecksSavesAndEdits) {
  struct Case {
    const char* name;
    QString rekening, tujuan, keterangan, nominal;
    QString message;
  };
  const QString nominal = QStringLiteral("Nominal Rp belum diisi!");
  const std::vector<Case> cases = {
      {"no account", QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("No. Rekening belum diisi!")},
      {"no destination", kA, QString(), QString(), QStringLiteral("0"),
       QStringLiteral("No. Rekening tujuan belum diisi!")},
      {"no description", kA, kKoperasi, QString(), QStringLiteral("0"),
       QStringLiteral("Keterangan tagihan belum diisi!")},
      {"zero", kA, kKoperasi, QStringLiteral(" "), QStringLiteral("0"), nominal},
      {"negative", kA, kKoperasi, QStringLiteral("Seragam"), QStringLiteral("-2.000"), nominal},
      {"text", kA, kKoperasi, QStringLiteral("Seragam"), QStringLiteral("dua"), nominal},
      {"the payer as destination", kA, kA, QStringLiteral("Seragam"), QStringLiteral("2.000"),
       QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields in order: code (empty for a new bill), account, destination, description, amount
    // as typed, and alias.
    const ServiceOutcome o = AdditionalBills::save(
        KoneksiUtama(), {QString(), c.rekening, c.tujuan, c.keterangan, c.nominal, QStringLiteral("kasir")});
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
  }
  // A register bill of kA that the entry list leaves out, so the list holds only the two saved
  // here.
  registerBill(kA, 9000);  // the register's own: never listed here
  ASSERT_TRUE(AdditionalBills::save(KoneksiUtama(), {QString(), kA, kKoperasi, QStringLiteral("Kitab Nu'man"),
                                                     QStringLiteral("150"), QStringLiteral("kasir")})
                  .ok());
  ASSERT_TRUE(AdditionalBills::save(KoneksiUtama(), {QString(), kA, kKoperasi, QStringLiteral("Seragam"),
                                                     QStringLiteral("250"), QStringLiteral("kasir")})
                  .ok());
  auto list = AdditionalBills::entryList(KoneksiUtama());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // at(1) is the first bill saved (150), so the list puts the newest first; its apostrophe is
  // stored as a backtick.
  EXPECT_EQ(list->at(1).keterangan, QStringLiteral("Kitab Nu`man"));
  EXPECT_EQ(list->at(1).status, QStringLiteral("Belum"));
  EXPECT_EQ(list->at(1).nama, QStringLiteral("Ahmad Fauzi"));
  // the account's bills, with a payment shared out oldest first
  additionalPayment(kA, 200);
  auto of = AdditionalBills::ofAccount(KoneksiUtama(), kA);
  ASSERT_TRUE(of);
  ASSERT_EQ(of->size(), 2u);
  EXPECT_EQ(of->at(0).bayar, Money::fromRupiah(150));
  EXPECT_EQ(of->at(0).status, QStringLiteral("Lunas"));
  EXPECT_EQ(of->at(1).bayar, Money::fromRupiah(50));
  // an edit changes the description and the amount only, and the status follows the amount
  const QString first = list->at(1).kode;
  // The edit passes other accounts and alias admin, but only the description, amount and updating
  // alias change. At 300 the first bill is no longer covered by the 200 paid, so its status is 0.
  ASSERT_TRUE(AdditionalBills::save(KoneksiUtama(), {first, kB, kN, QStringLiteral("Kitab"), QStringLiteral("300"),
                                                     QStringLiteral("admin")})
                  .ok());
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM data_tagihan WHERE tagihan_kode = ?"), TestDb::admin(), {first}));
  EXPECT_EQ(rs.text(QStringLiteral("tagihan_rekening")), kA);
  EXPECT_EQ(rs.text(QStringLiteral("tagihan_rekening2")), kKoperasi);
  EXPECT_EQ(rupiah(rs.Value(QStringLiteral("tagihan_nominal"))), 300);
  EXPECT_EQ(rs.text(QStringLiteral("tagihan_upd_alias")), QStringLiteral("admin"));
  EXPECT_EQ(rs.integer(QStringLiteral("tagihan_status")), 0);
  // An unknown code is refused as NotFound rather than saved as a new bill.
  EXPECT_EQ(AdditionalBills::save(KoneksiUtama(), {QStringLiteral("TG9999999999"), kA, kKoperasi, QStringLiteral("x"),
                                                   QStringLiteral("1"), QStringLiteral("admin")})
                .kind,
            ServiceOutcome::NotFound);
}

// A bill that the account's earlier payments already cover (a paid bill's amount was lowered
// afterwards) is paid as it is saved: the desk no longer lists it, where it could never be paid
// (the account owes nothing). One that they cover in part stays open for the rest.
TEST_F(BillTest, ANewBillThatEarlierPaymentsCoverIsPaidAsItIsSaved) {
  // Each account gets 200,000 and a 100,000 bill paid whole; lowering that bill to 60,000 leaves
  // 40,000 of the payment over. A new bill of 40,000 is covered whole: status 1, not listed,
  // nothing owed. One of 50,000 is covered 40,000: status 0, listed, 10,000 owed.
  struct Case {
    const char* name;
    QString rekening, cif;
    const char* nominal;
    int status;
    bool open;
    qint64 owed;
  } cases[] = {
      {"covered whole", kA, QStringLiteral("01.1.00001"), "40.000", 1, false, 0},
      {"covered in part", kN, QStringLiteral("01.1.00002"), "50.000", 0, true, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Legs are not cleared between cases, so each case uses its own account and a leg id made from
    // its customer id.
    leg(QStringLiteral("SETOR-") + c.cif, c.rekening, QStringLiteral("01"), 200000, 0);
    const QString first = additionalBill(c.rekening, 100000);
    AdditionalPaymentInput in = input(QStringLiteral("100.000"));
    in.rekening = c.rekening;
    in.cif = c.cif;
    const AdditionalPaymentResult paid = AdditionalBills::pay(KoneksiUtama(), in);
    ASSERT_TRUE(paid.ok()) << paid.outcome.message.toStdString();
    // the paid bill lowered to 60,000: 40,000 of the payment is left over
    ASSERT_TRUE(AdditionalBills::save(KoneksiUtama(), {first, c.rekening, kKoperasi, QStringLiteral("Seragam"),
                                                       QStringLiteral("60.000"), QStringLiteral("kasir")})
                    .ok());
    ASSERT_TRUE(AdditionalBills::save(KoneksiUtama(), {QString(), c.rekening, kKoperasi, QStringLiteral("Kitab"),
                                                       QLatin1String(c.nominal), QStringLiteral("kasir")})
                    .ok());
    // The account's largest code is the bill just saved.
    const QString added =
        TestDb::scalar(QStringLiteral("SELECT MAX(tagihan_kode) FROM data_tagihan WHERE tagihan_rekening = ?"),
                       {c.rekening})
            .toString();
    // The first bill stays paid after its amount was lowered.
    EXPECT_EQ(billStatus(first), 1);
    EXPECT_EQ(billStatus(added), c.status);
    EXPECT_EQ(listedOpen(added), c.open);
    EXPECT_EQ(rupiah(TestDb::scalar(QStringLiteral("SELECT GetTagihanBayar(?)"), {c.rekening})), c.owed);
    // Only the partly covered bill is paid: 10,000 closes it and takes it off the desk.
    if (c.open) {
      in.bayar = QStringLiteral("10.000");
      EXPECT_TRUE(AdditionalBills::pay(KoneksiUtama(), in).ok());
      EXPECT_EQ(billStatus(added), 1);
      EXPECT_FALSE(listedOpen(added));
    }
  }
  expectBalancesEqualLegs();
}
