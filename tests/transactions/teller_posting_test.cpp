// The teller's and the counter top-up's postings: the legs each code writes, the keys, the
// recomputed balances, all-or-nothing transfers, keys under concurrent clerks, the full sequence.
#include <gtest/gtest.h>
#include <QThread>
#include <set>

#include "LedgerCheck.h"
#include "TransFixture.h"
#include "core/Clock.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "transactions/TellerService.h"

using namespace TransFixture;

namespace {

const QDate kHari(2024, 5, 10);

TellerInput teller(const QString& kode, qint64 amount, const QString& ob = {}) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kA;
  in.nasabah = kCifA;
  in.kode = kode;
  const bool setor = kode == "01" || kode == "13";
  in.setor = setor ? QString::number(amount) : QStringLiteral("0");
  in.tarik = setor ? QStringLiteral("0") : QString::number(amount);
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  in.obRekening = ob;
  in.keterangan = QStringLiteral("  Uang saku O'Neil  ");
  in.tanggal = kHari;
  in.alias = QStringLiteral("kasir");
  return in;
}

struct Row {
  QString kode, rekening, nasabah, ob, kuitansi, uraian;
  qint64 masuk, keluar, saldo;
  int status;
};

Row rowOf(const QString& id) {
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open("SELECT * FROM data_tabungan_trans WHERE trans_id = ?", TestDb::admin(), {id}));
  return {rs.text("trans_kode"),
          rs.text("trans_rekening"),
          rs.text("trans_nasabah"),
          rs.text("trans_ob_rekening"),
          rs.text("trans_kuitansi"),
          rs.text("trans_uraian"),
          rs.money("trans_jumlah_masuk").roundedRupiah(),
          rs.money("trans_jumlah_keluar").roundedRupiah(),
          rs.money("trans_saldo_akhir").roundedRupiah(),
          int(rs.integer("trans_status"))};
}

class TellerPosting : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    addLeg("0101202401010002", kB, QDate(2024, 1, 1), 5000, 0, 1);
  }
  // whatever a test posted, the stored balances are the server's recompute of the legs
  void TearDown() override {
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
};

TEST_F(TellerPosting, EachCodeWritesItsLegsAndRecomputesTheAccounts) {
  struct Case {
    QString kode;
    qint64 amount;
    QString ob;
    QString key;  // of the first leg
    qint64 masuk, keluar, saldoA, saldoB;
  };
  const Case cases[] = {
      {"01", 25000, "", "0101202405100001", 25000, 0, 125000, 5000},
      {"02", 15000, "", "0102202405100001", 0, 15000, 110000, 5000},
      {"13", 40000, "01002001", "0113202405100001", 40000, 0, 150000, 5000},
      {"23", 50000, "01002001", "0123202405100001", 0, 50000, 100000, 5000},
      {"14", 30000, kB, "0114202405100001", 0, 30000, 70000, 35000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kode.toStdString());
    const PostingResult r = Teller::post(KoneksiUtama(), teller(c.kode, c.amount, c.ob));
    ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
    ASSERT_EQ(r.keys.size(), c.kode == "14" ? 2 : 1);
    EXPECT_EQ(r.keys[0], c.key);
    const Row first = rowOf(c.key);
    EXPECT_EQ(first.kode, c.kode);
    EXPECT_EQ(first.rekening, kA);
    EXPECT_EQ(first.nasabah, kCifA);
    EXPECT_EQ(first.masuk, c.masuk);
    EXPECT_EQ(first.keluar, c.keluar);
    EXPECT_EQ(first.saldo, c.saldoA);  // the balance after the leg, worked out under the lock
    EXPECT_EQ(first.ob, c.ob);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.uraian, "Uang saku O'Neil");  // trimmed, apostrophe kept
    EXPECT_EQ(first.kuitansi, c.kode == "14" ? "14-0110100001" : "");
    EXPECT_EQ(stored(kA), c.saldoA);
    EXPECT_EQ(stored(kB), c.saldoB);
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
  }
  // the credit leg of the transfer: the next number under the debit's prefix, code 15 on B
  const Row credit = rowOf("0114202405100002");
  EXPECT_EQ(credit.kode, "15");
  EXPECT_EQ(credit.rekening, kB);
  EXPECT_EQ(credit.nasabah, kCifB);  // from the server
  EXPECT_EQ(credit.masuk, 30000);
  EXPECT_EQ(credit.keluar, 0);
  EXPECT_EQ(credit.ob, "");
  EXPECT_EQ(credit.kuitansi, "14-0110100001");
  EXPECT_EQ(credit.status, 0);
}

// A failure between the two legs of a transfer leaves neither leg, nor a changed balance.
TEST_F(TellerPosting, TransferLegsTogetherOrNotAtAll) {
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_gagal");
  TestDb::exec(
      "CREATE TRIGGER t_uji_gagal BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
      "BEGIN IF NEW.trans_kode = '15' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uji gagal'; END IF; END");
  const int before = legCount();
  const PostingResult r = Teller::post(KoneksiUtama(), teller("14", 30000, kB));
  TestDb::exec("DROP TRIGGER IF EXISTS t_uji_gagal");
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.outcome.message.contains("uji gagal"));
  EXPECT_EQ(legCount(), before);
  EXPECT_EQ(stored(kA), 100000);
  EXPECT_EQ(stored(kB), 5000);
  // the same posting goes through once the fault is gone
  ASSERT_TRUE(Teller::post(KoneksiUtama(), teller("14", 30000, kB)).ok());
  EXPECT_EQ(legCount(), before + 2);
}

// Another clerk's withdrawal between the form's balance and the posting is seen under the lock.
TEST_F(TellerPosting, ClosingBalanceCheckedAgainUnderTheLock) {
  TellerInput in = teller("02", 80000);
  in.saldoAkhir = QStringLiteral("20.000");  // what the form showed
  ASSERT_TRUE(Teller::check(KoneksiUtama(), in).ok());
  addLeg("0102202405100900", kA, kHari, 0, 50000);  // meanwhile
  const PostingResult r = Teller::post(KoneksiUtama(), in);
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.outcome.message, "Saldo akhir kurang dari nol");
  EXPECT_EQ(stored(kA), 50000);
}

// A back-dated withdrawal may not pay out what was already taken out after its date: both the
// balance at the end of the working date and the current one stay at zero or above.
TEST_F(TellerPosting, BackDatedWithdrawalKeepsBothBalancesAtZeroOrAbove) {
  const QDate kemarin = kHari.addDays(-1);
  struct Step {
    const char* what;
    QDate tanggal;
    QString kode;
    qint64 amount;
    bool posted;
    qint64 saldoAkhir;  // the leg's balance after, at the end of its date
    qint64 storedA;
  };
  const Step steps[] = {
      {"the whole balance out today", kHari, "02", 100000, true, 0, 0},
      {"the same again, dated yesterday", kemarin, "02", 100000, false, 0, 0},
      {"a back-dated deposit", kemarin, "01", 30000, true, 130000, 30000},
      {"what that deposit brought, out yesterday", kemarin, "02", 30000, true, 100000, 0},
      {"one rupiah more, yesterday", kemarin, "02", 1, false, 0, 0},
      {"a back-dated transfer of one rupiah", kemarin, "14", 1, false, 0, 0},
      {"a deposit today", kHari, "01", 5000, true, 5000, 5000},
      {"the deposit out again, dated yesterday", kemarin, "02", 5000, true, 95000, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    TellerInput in = teller(st.kode, st.amount, st.kode == "14" ? kB : QString());
    in.tanggal = st.tanggal;
    const int before = legCount();
    const PostingResult r = Teller::post(KoneksiUtama(), in);
    if (st.posted) {
      ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
      EXPECT_EQ(rowOf(r.keys.first()).saldo, st.saldoAkhir);
      EXPECT_EQ(legCount(), before + 1);
    } else {
      EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
      EXPECT_EQ(r.outcome.message, "Saldo akhir kurang dari nol");
      EXPECT_EQ(legCount(), before);
    }
    EXPECT_EQ(stored(kA), st.storedA);
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
  }
}

// Teller (4 digits) and counter top-up (3 digits) share office+"01"+date: each numbers on from
// the largest value of its own width's last characters among all keys under the prefix, so
// neither ever takes the other's key; a full sequence refuses instead of growing.
TEST_F(TellerPosting, SharedPrefixWidthsAndTheFullSequence) {
  TopupInput t;
  t.kantor = QStringLiteral("01");
  t.rekening = kB;
  t.nasabah = kCifB;
  t.kode = QStringLiteral("01");
  t.setor = QStringLiteral("7.500");
  t.keterangan = QStringLiteral("Topup saldo dari ") + kB + QStringLiteral(" an. Budi");
  t.tanggal = kHari;
  t.alias = QStringLiteral("kasir");
  ASSERT_TRUE(Teller::checkTopup(KoneksiUtama(), t).ok());
  PostingResult a = Teller::postTopup(KoneksiUtama(), t);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.keys, QStringList{"010120240510001"});
  EXPECT_EQ(stored(kB), 12500);
  // the top-up key read through the teller's four-character window: "0001"
  PostingResult b = Teller::post(KoneksiUtama(), teller("01", 1000));
  EXPECT_EQ(b.keys, QStringList{"0101202405100002"});
  // and the teller key through the top-up's three: "002"
  EXPECT_EQ(Teller::postTopup(KoneksiUtama(), t).keys, QStringList{"010120240510003"});

  // a top-up key on file lends the teller's window the units digit of its day
  TopupInput t15 = t;
  t15.tanggal = QDate(2024, 1, 15);
  addLeg("010120240115007", kB, t15.tanggal, 1, 0);
  TellerInput d15 = teller("01", 1000);
  d15.tanggal = t15.tanggal;
  EXPECT_EQ(Teller::post(KoneksiUtama(), d15).keys, QStringList{"0101202401155008"});
  EXPECT_EQ(Teller::postTopup(KoneksiUtama(), t15).keys, QStringList{"010120240115009"});
  EXPECT_EQ(Teller::post(KoneksiUtama(), d15).keys, QStringList{"0101202401155010"});

  addLeg("0101202405109999", kA, kHari, 1, 0);
  addLeg("010120240510999", kB, kHari, 1, 0);
  const int n = legCount();
  const PostingResult full = Teller::post(KoneksiUtama(), teller("01", 1000));
  EXPECT_EQ(full.outcome.kind, ServiceOutcome::Refused);
  EXPECT_EQ(full.outcome.message, keyFullText());
  const PostingResult fullTopup = Teller::postTopup(KoneksiUtama(), t);
  EXPECT_EQ(fullTopup.outcome.message, keyFullText());
  EXPECT_EQ(legCount(), n);
  // a prefix no other writer shares continues with a wider number
  addLeg("0102202405109999", kA, kHari, 0, 1);
  EXPECT_EQ(Teller::post(KoneksiUtama(), teller("02", 1000)).keys, QStringList{"01022024051010000"});
  // the same office and code on another day starts again at 1
  TellerInput other = teller("01", 1000);
  other.tanggal = kHari.addDays(1);
  EXPECT_EQ(Teller::post(KoneksiUtama(), other).keys, QStringList{"0101202405110001"});
}

TEST_F(TellerPosting, TopupRefusals) {
  TopupInput t;
  t.kantor = QStringLiteral("01");
  t.rekening = kB;
  t.kode = QStringLiteral("01");
  t.tanggal = kHari;
  struct Case {
    const char* name;
    std::function<void(TopupInput&)> edit;
    QString text, focus;
  };
  const Case cases[] = {
      {"no office", [](TopupInput& i) { i.kantor.clear(); }, "Kantor belum dipilih!", "cboKantor"},
      {"no account", [](TopupInput& i) { i.rekening.clear(); }, "Rekening tabungan belum dipilih!", "cmdCari"},
      {"no code", [](TopupInput& i) { i.kode.clear(); }, "Jenis transaksi belum dipilih!", "cboJenis"},
      {"empty amount", [](TopupInput& i) { i.setor = ""; }, "Jumlah tidak valid!", "txtJumlahSetor"},
      {"no number", [](TopupInput& i) { i.setor = "abc"; }, "Jumlah tidak valid!", "txtJumlahSetor"},
      {"negative", [](TopupInput& i) { i.setor = "-1.000"; }, "Jumlah tidak valid!", "txtJumlahSetor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopupInput in = t;
    in.setor = QStringLiteral("0");
    c.edit(in);
    const ServiceOutcome o = Teller::checkTopup(KoneksiUtama(), in);
    EXPECT_EQ(o.message, c.text);
    EXPECT_EQ(o.focus, c.focus);
  }
  t.setor = QStringLiteral("0");  // an explicit 0 posts a row of 0
  EXPECT_TRUE(Teller::checkTopup(KoneksiUtama(), t).ok());
}

// Two clerks posting on one prefix at once never share a key, and every posting lands.
TEST_F(TellerPosting, TwoConnectionsOnOnePrefixNeverShareAKey) {
  constexpr int kEach = 25;
  std::atomic<int> failures{0};
  auto clerk = [&](bool transfer) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    for (int i = 0; i < kEach; ++i) {
      TellerInput in = transfer ? teller("14", 10, kB) : teller("14", 10, kKantin);
      if (!Teller::post(conn, in).ok()) ++failures;
    }
    conn.Close();
  };
  QThread* t1 = QThread::create(clerk, false);
  QThread* t2 = QThread::create(clerk, true);
  t1->start();
  t2->start();
  t1->wait();
  t2->wait();
  delete t1;
  delete t2;
  EXPECT_EQ(failures.load(), 0);
  const int n = TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE '0114%'");
  EXPECT_EQ(n, 4 * kEach);
  EXPECT_EQ(TestDb::count("SELECT COUNT(DISTINCT trans_id) FROM data_tabungan_trans WHERE trans_id LIKE '0114%'"), n);
  EXPECT_EQ(TestDb::scalar("SELECT MAX(trans_id) FROM data_tabungan_trans WHERE trans_id LIKE '0114%'").toString(),
            QStringLiteral("011420240510%1").arg(4 * kEach, 4, 10, QLatin1Char('0')));
  // every debit has its credit under the same receipt key
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '14'"),
            TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '15'"));
  for (const QString& r : {kA, kB, kKantin}) EXPECT_EQ(stored(r), legsSum(r));
  EXPECT_EQ(stored(kA), 100000 - 2 * kEach * 10);
}

// Keys the server makes for its own writers: a credit leg shares its debit leg's rest, and none
// falls under a client prefix.
TEST_F(TellerPosting, ServerMadeKeys) {
  const QString d1 = TestDb::scalar("SELECT CreateIDTransTabungan('01', '14')").toString();
  const QString c1 = TestDb::scalar("SELECT CreateIDTransTabungan('01', '15')").toString();
  const QString d2 = TestDb::scalar("SELECT CreateIDTransTabungan('01', '14')").toString();
  EXPECT_TRUE(d1.startsWith("0114S"));
  EXPECT_EQ(c1, QStringLiteral("0115") + d1.mid(4));
  EXPECT_NE(d1, d2);
  EXPECT_LE(d1.size(), 30);
}

}  // namespace
