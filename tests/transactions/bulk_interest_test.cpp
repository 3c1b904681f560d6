// The monthly profit-share run: the list's figures per interest method, saving and posting once.
#include <QDate>

#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "transactions/InterestRun.h"

namespace {

const QDate kBuku(2024, 2, 1);

class InterestTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Bulk::product(QStringLiteral("01"), 12.5);
    Bulk::product(QStringLiteral("02"), 3, 6, QStringLiteral("5000"));
    Bulk::customer(QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"));
    Bulk::customer(QStringLiteral("01.1.00002"), QStringLiteral("Budi"));
    Bulk::customer(QStringLiteral("01.1.00003"), QStringLiteral("Citra"));
    Bulk::customer(QStringLiteral("01.1.00004"), QStringLiteral("Dewi O'Neil"));
    // One account per method, the same legs: 1,000,000 before the month, +3,100,000 on the 11th,
    // -500,000 on the 21st (a saved leg: it counts like a validated one), and a cancelled leg.
    const char* rek[] = {"01.101.00001", "01.101.00002", "01.101.00003"};
    for (int m = 0; m < 3; ++m) {
      const QString r = QString::fromLatin1(rek[m]);
      Bulk::account({r, QStringLiteral("01.1.0000%1").arg(m + 1), QStringLiteral("01"), QStringLiteral("01"),
                     QString::number(m + 1), 12, QStringLiteral("2500")});
      Bulk::leg(QStringLiteral("A%1").arg(m), r, QDate(2023, 12, 15), QStringLiteral("00"), 1000000, 0);
      Bulk::leg(QStringLiteral("B%1").arg(m), r, QDate(2024, 1, 11), QStringLiteral("01"), 3100000, 0);
      Bulk::leg(QStringLiteral("C%1").arg(m), r, QDate(2024, 1, 21), QStringLiteral("02"), 0, 500000, 0);
      Bulk::leg(QStringLiteral("D%1").arg(m), r, QDate(2024, 1, 5), QStringLiteral("01"), 9000000, 0, 9);
    }
    // A large balance: taxed. Office 02.
    Bulk::account({QStringLiteral("02.101.00001"), QStringLiteral("01.1.00004"), QStringLiteral("01"),
                   QStringLiteral("02"), QStringLiteral("3"), 12, QStringLiteral("0")});
    Bulk::leg(QStringLiteral("E1"), QStringLiteral("02.101.00001"), QDate(2023, 6, 1), QStringLiteral("00"), 10000000,
              0);
    // Not listed: blocked, empty, another product.
    Bulk::account({QStringLiteral("01.101.00009"), QStringLiteral("01.1.00001"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("3"), 12, QStringLiteral("0"), 2});
    Bulk::leg(QStringLiteral("F1"), QStringLiteral("01.101.00009"), QDate(2023, 6, 1), QStringLiteral("00"), 500000, 0);
    Bulk::account({QStringLiteral("01.101.00008"), QStringLiteral("01.1.00001")});
    Bulk::account({QStringLiteral("01.102.00001"), QStringLiteral("01.1.00002"), QStringLiteral("02"),
                   QStringLiteral("01"), QStringLiteral("3"), 3});
    Bulk::leg(QStringLiteral("G1"), QStringLiteral("01.102.00001"), QDate(2020, 1, 1), QStringLiteral("00"), 800000, 0);
  }

  static InterestQuery january(const QString& kantor = {}, const QString& produk = QStringLiteral("01")) {
    return {kantor, produk, 1, QStringLiteral("2024")};
  }

  std::vector<InterestRow> list(const InterestQuery& q) {
    InterestRun run(KoneksiUtama());
    const Result<std::vector<InterestRow>> read = run.list(q);
    EXPECT_TRUE(read) << read.error().toStdString();
    std::vector<InterestRow> rows = read.valueOr({});
    std::sort(rows.begin(), rows.end(),
              [](const InterestRow& a, const InterestRow& b) { return a.rekening < b.rekening; });
    return rows;
  }
};

TEST_F(InterestTest, ListFiguresPerInterestMethod) {
  const auto rows = list(january());
  ASSERT_EQ(rows.size(), 4u);
  struct Expect {
    const char* rekening;
    const char* metode;
    qint64 saldo, bunga;
    const char* pajakPersen;
    qint64 pajak, adm;
  } expect[] = {
      // lowest end-of-day balance: the 1,000,000 the month started with
      {"01.101.00001", "1", 3600000, 10192, "0", 0, 2500},
      // average daily balance: 1,000,000 + (3,100,000 x 21 - 500,000 x 11) / 31
      {"01.101.00002", "2", 3600000, 29786, "0", 0, 2500},
      // balance at the month's end
      {"01.101.00003", "3", 3600000, 36690, "0", 0, 2500},
      // above 7,500,000: taxed at 20 %
      {"02.101.00001", "3", 10000000, 101918, "20", 20384, 0},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expect[i].rekening);
    const InterestRow& r = rows[i];
    EXPECT_EQ(r.rekening, QLatin1String(expect[i].rekening));
    EXPECT_EQ(r.metode, QLatin1String(expect[i].metode));
    EXPECT_EQ(r.saldo, Money::fromRupiah(expect[i].saldo));
    EXPECT_EQ(r.bunga, Money::fromRupiah(expect[i].bunga));
    EXPECT_EQ(r.pajakPersen, QLatin1String(expect[i].pajakPersen));
    EXPECT_EQ(r.pajak, Money::fromRupiah(expect[i].pajak));
    EXPECT_EQ(r.admBulanan, Money::fromRupiah(expect[i].adm));
    EXPECT_EQ(r.admPasif, Money());
    EXPECT_EQ(r.bungaPersen, QStringLiteral("12,5"));  // the product's rate, decimal comma
    EXPECT_EQ(r.status, QStringLiteral("AKTIF"));
    EXPECT_EQ(r.postingStatus, QString());
    EXPECT_EQ(r.saldoAkhir(), Money::fromRupiah(expect[i].saldo + expect[i].bunga - expect[i].pajak - expect[i].adm));
  }
  EXPECT_EQ(rows[3].nama, QStringLiteral("Dewi O'Neil"));
  EXPECT_EQ(interestCells(rows[3])[16], QStringLiteral("10.081.534"));

  // One office only; the dormant fee of a product with a dormant term.
  EXPECT_EQ(list(january(QStringLiteral("02"))).size(), 1u);
  const auto dormant = list(january({}, QStringLiteral("02")));
  ASSERT_EQ(dormant.size(), 1u);
  EXPECT_EQ(dormant[0].admPasif, Money::fromRupiah(5000));
}

// The list reads each account's balance before the month once and then the month's legs; it
// gives what the per-account functions give, figure for figure and text for text.
TEST_F(InterestTest, ListEqualsThePerAccountFunctions) {
  // More days in the month for the lowest-balance method, a leg on the month's last day, a
  // minimum balance, a saved and a posted run row, and a product without a rate.
  Bulk::leg(QStringLiteral("L1"), QStringLiteral("01.101.00001"), QDate(2024, 1, 3), QStringLiteral("02"), 0, 700000);
  Bulk::leg(QStringLiteral("L2"), QStringLiteral("01.101.00001"), QDate(2024, 1, 3), QStringLiteral("01"), 50000, 0);
  Bulk::leg(QStringLiteral("L3"), QStringLiteral("01.101.00001"), QDate(2024, 1, 31), QStringLiteral("02"), 0, 100000);
  Bulk::leg(QStringLiteral("L4"), QStringLiteral("01.101.00002"), QDate(2024, 2, 29), QStringLiteral("01"), 333333, 0);
  TestDb::exec(QStringLiteral(
      "UPDATE data_tabungan_master SET tab_bunga_minsaldo = 5000000 WHERE tab_rekening = '01.101.00003'"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_trans_bunga (trans_rekening, trans_periode, trans_status) VALUES "
                     "('01.101.00001', '202401', 0), ('01.101.00002', '202401', 1)"));
  TestDb::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('PajakSaldoMinimal', '3000000')"));
  struct Case {
    const char* what;
    InterestQuery q;
  } cases[] = {
      {"january, every office", january()},
      {"january, office 01", january(QStringLiteral("01"))},
      {"january, office 02", january(QStringLiteral("02"))},
      {"february (no leg but the last day)", {{}, QStringLiteral("01"), 2, QStringLiteral("2024")}},
      {"december 2023 (the first leg in the month)", {{}, QStringLiteral("01"), 12, QStringLiteral("2023")}},
      {"a dormant product", january({}, QStringLiteral("02"))},
      {"a month before any leg", {{}, QStringLiteral("01"), 1, QStringLiteral("2020")}},
  };
  InterestRun run(KoneksiUtama());
  auto texts = [](std::vector<InterestRow> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const InterestRow& a, const InterestRow& b) { return a.rekening < b.rekening; });
    QStringList out;
    for (const InterestRow& r : rows)
      out << interestCells(r).join(QLatin1Char('|')) + QLatin1Char('|') + r.saldo.toDecimalText() + QLatin1Char('|') +
                 r.bunga.toDecimalText() + QLatin1Char('|') + r.pajak.toDecimalText();
    return out;
  };
  int listed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<std::vector<InterestRow>> nowRead = run.list(c.q), beforeRead = run.listPerAccount(c.q);
    ASSERT_TRUE(nowRead) << nowRead.error().toStdString();
    ASSERT_TRUE(beforeRead) << beforeRead.error().toStdString();
    const std::vector<InterestRow>&now = *nowRead, &before = *beforeRead;
    EXPECT_EQ(texts(now), texts(before));
    listed += int(now.size());
  }
  EXPECT_GE(listed, 12);
}

TEST_F(InterestTest, ChecksBeforeSavingOrPosting) {
  const InterestQuery ok = january(QStringLiteral("01"));
  struct Case {
    const char* what;
    InterestQuery q;
    int rows;
    InterestQuery computed;
    const char* message;
    const char* focus;
  } cases[] = {
      {"no office", january(), 3, january(), "Kantor belum dipilih!", "cboKantor"},
      {"no product",
       {QStringLiteral("01"), {}, 1, QStringLiteral("2024")},
       3,
       ok,
       "Produk tabungan belum dipilih!",
       "cboProduk"},
      {"no month",
       {QStringLiteral("01"), QStringLiteral("01"), 0, QStringLiteral("2024")},
       3,
       ok,
       "Periode belum dipilih!",
       "cboPeriode"},
      {"no year", {QStringLiteral("01"), QStringLiteral("01"), 1, {}}, 3, ok, "Tahun harus diisi!", "txtTahun"},
      {"empty list", ok, 0, ok, "Tidak ada data!", ""},
      {"list of another month",
       {QStringLiteral("01"), QStringLiteral("01"), 2, QStringLiteral("2024")},
       3,
       ok,
       "Data belum dihitung ulang!",
       "cmdHitung"},
      {"list of every office", ok, 3, january(), "Data belum dihitung ulang!", "cmdHitung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o = InterestRun::checkRun(c.q, c.rows, c.computed);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, QLatin1String(c.message));
    EXPECT_EQ(o.focus, QLatin1String(c.focus));
  }
  EXPECT_TRUE(InterestRun::checkRun(ok, 3, ok).ok());
  EXPECT_EQ(InterestRun::checkList({{}, QStringLiteral("01"), 1, QStringLiteral("20x4")}).message,
            QStringLiteral("Tahun tidak valid!"));
}

TEST_F(InterestTest, SavingThenPostingWritesEachLegOnceAndASecondRunNothing) {
  const InterestQuery q = january(QStringLiteral("01"));
  InterestRun run(KoneksiUtama());
  auto rows = list(q);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), rows, {}).ok());
  ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), rows, {}).ok());  // saving again keeps one row each
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_periode = '202401' "
                                   "AND trans_status = 0 AND trans_kantor = '01'")),
      3);
  rows = list(q);
  for (const InterestRow& r : rows) EXPECT_EQ(r.postingStatus, QStringLiteral("SIMPAN"));

  int posted = 0;
  ASSERT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), rows, {}, &posted).ok());
  EXPECT_EQ(posted, 3);
  // Per account: interest and monthly fee (no tax, no dormant fee), in the order 03, 06, 04, 05;
  // each code numbers its own keys in list order.
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 6);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id = '0103"
                                      "20240201"
                                      "001' AND trans_kode = '03' AND trans_status = 0 "
                                      "AND trans_tanggal = '2024-02-01' AND trans_ob_rekening = ''")),
            1);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id LIKE '010320240201%'")), 3);
  EXPECT_EQ(Bulk::legs(QStringLiteral(
                "trans_id LIKE '010420240201%' AND trans_ob_rekening = '0' AND trans_jumlah_keluar = 2500")),
            3);
  EXPECT_EQ(TestDb::scalar(
                QStringLiteral("SELECT trans_uraian FROM data_tabungan_trans WHERE trans_rekening = '01.101.00002' "
                               "AND trans_kode = '03'"))
                .toString(),
            QStringLiteral("Posting Jasa Bulanan No. rek 01.101.00002 a.n Budi"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(trans_jumlah_masuk AS SIGNED) FROM data_tabungan_trans "
                                          "WHERE trans_rekening = '01.101.00002' AND trans_kode = '03'"))
                .toInt(),
            29786);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_status = 1")), 3);

  // Posting the same list again, saving it again, listing and posting again: nothing more.
  EXPECT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), rows, {}, &posted).ok());
  EXPECT_EQ(posted, 0);
  int skipped = 0;
  ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), list(q), {}, &skipped).ok());
  EXPECT_EQ(skipped, 3);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_status = 1")), 3);
  rows = list(q);
  for (const InterestRow& r : rows) EXPECT_EQ(r.postingStatus, QStringLiteral("POSTING"));
  EXPECT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), rows, {}, &posted).ok());
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401'")), 6);
}

// A list row that came without its customer id still posts its legs under the account's customer.
TEST_F(InterestTest, LegsTakeTheAccountsCustomerWhenTheRowHasNone) {
  const InterestQuery q = january(QStringLiteral("01"));
  InterestRun run(KoneksiUtama());
  auto rows = list(q);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), rows, {}).ok());
  rows = list(q);
  for (InterestRow& r : rows) r.nasabah.clear();
  int posted = 0;
  ASSERT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), rows, {}, &posted).ok());
  EXPECT_EQ(posted, 3);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans t JOIN data_tabungan_master m "
                                         "ON m.tab_rekening = t.trans_rekening WHERE t.trans_kuitansi = '202401' "
                                         "AND t.trans_nasabah = m.tab_nasabah AND m.tab_nasabah <> ''")),
            6);
}

TEST_F(InterestTest, PostsTheSavedFiguresAndWidensAFullSequence) {
  const InterestQuery q = january(QStringLiteral("02"));
  InterestRun run(KoneksiUtama());
  auto rows = list(q);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), rows, {}).ok());
  rows = list(q);
  // A deposit after saving changes the list, not what was saved.
  Bulk::leg(QStringLiteral("H1"), QStringLiteral("02.101.00001"), QDate(2024, 1, 30), QStringLiteral("01"), 1000000, 0);
  // Three-digit sequences under the interest prefix are used up: the next key is wider.
  Bulk::leg(QStringLiteral("020320240201999"), QStringLiteral("02.101.00001"), kBuku, QStringLiteral("03"), 0, 0, 9);
  rows = list(q);
  ASSERT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), rows, {}).ok());
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(trans_jumlah_masuk AS SIGNED) FROM data_tabungan_trans "
                                          "WHERE trans_id = '0203202402011000'"))
                .toInt(),
            101918);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(trans_jumlah_keluar AS SIGNED) FROM data_tabungan_trans "
                                          "WHERE trans_id = '020620240201001'"))
                .toInt(),
            20384);
}

// Posting with set statements per chunk of accounts: fixture of five saved accounts of office 01
// (interest, tax, monthly and dormant fees), an earlier key under the interest prefix and a run
// row already posted.
class InterestPostingTest : public InterestTest {
protected:
  void SetUp() override {
    InterestTest::SetUp();
    // Every account is dormant by today's date: each gets the dormant fee (code 05) as well.
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_produk SET produk_jkw_pasif = 6, produk_adm_pasif = 1500 "
                       "WHERE produk_kode = '01'"));
    // A taxed account of office 01 (code 06), and one whose run row is posted already.
    Bulk::account({QStringLiteral("01.101.00005"), QStringLiteral("01.1.00004"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("3"), 12, QStringLiteral("1000")});
    Bulk::leg(QStringLiteral("K1"), QStringLiteral("01.101.00005"), QDate(2023, 6, 1), QStringLiteral("00"), 9000000,
              0);
    Bulk::account({QStringLiteral("01.101.00006"), QStringLiteral("01.1.00002"), QStringLiteral("01"),
                   QStringLiteral("01"), QStringLiteral("2"), 12, QStringLiteral("1000")});
    Bulk::leg(QStringLiteral("K2"), QStringLiteral("01.101.00006"), QDate(2023, 6, 1), QStringLiteral("00"), 2000000,
              0);
    Bulk::leg(QStringLiteral("010320240201005"), QStringLiteral("01.101.00009"), kBuku, QStringLiteral("03"), 0, 0, 9);
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
    InterestRun run(KoneksiUtama());
    EXPECT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), list(q), {}).ok());
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 1 WHERE trans_rekening = '01.101.00006'"));
    saved = list(q);
    ASSERT_EQ(saved.size(), 5u);
  }

  // Every leg of the run as stored (all but the registration times), in the order written.
  static QStringList runLegs() {
    QStringList out;
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(
        QStringLiteral("SELECT CONCAT_WS('|', trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
                       "COALESCE(trans_nasabah, 'NULL'), trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, "
                       "trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
                       "trans_status, trans_reg_alias, trans_reg_date IS NOT NULL, trans_reg_time IS NOT NULL) AS leg "
                       "FROM data_tabungan_trans WHERE trans_kuitansi = '202401' ORDER BY trans_urut"),
        TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("leg"));
    return out;
  }

  static QStringList runRows() {
    QStringList out;
    DbRecordSource rs;
    EXPECT_TRUE(
        rs.Open(QStringLiteral("SELECT CONCAT(trans_rekening, ':', trans_status) AS r FROM data_tabungan_trans_bunga "
                               "WHERE trans_periode = '202401' ORDER BY trans_rekening"),
                TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("r"));
    return out;
  }

  static void expectBalancesEqualLegs() {
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master"), TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) {
      const QString r = rs.text(QStringLiteral("tab_rekening"));
      EXPECT_EQ(Bulk::stored(r), Bulk::sumOf(r)) << r.toStdString();
    }
  }

  const InterestQuery q = january(QStringLiteral("01"));
  std::vector<InterestRow> saved;
};

TEST_F(InterestPostingTest, SetBasedPostingWritesWhatAccountByAccountWrote) {
  InterestRun run(KoneksiUtama());
  int posted = 0;
  ASSERT_TRUE(run.postEachAccount(q, kBuku, QStringLiteral("admin"), saved, {}, &posted).ok());
  EXPECT_EQ(posted, 4);
  const QStringList before = runLegs();
  const QStringList marks = runRows();
  // 4 accounts: interest, monthly fee and dormant fee each, one taxed
  ASSERT_EQ(before.size(), 13);
  EXPECT_TRUE(before.first().startsWith(QStringLiteral("010320240201006|2024-02-01|03|01|")));

  // The same saved run, posted again set-based in chunks of 3 and of 500 accounts.
  for (int chunk : {3, 500}) {
    SCOPED_TRACE(chunk);
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_kuitansi = '202401'"));
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 0 WHERE trans_rekening <> '01.101.00006'"));
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
    run.chunkSize = chunk;
    int progressed = 0;
    ASSERT_TRUE(
        run.post(
               q, kBuku, QStringLiteral("admin"), saved, [&](int n, const InterestRow&) { progressed = n; }, &posted)
            .ok());
    EXPECT_EQ(posted, 4);
    EXPECT_EQ(progressed, 5);
    EXPECT_EQ(runLegs(), before);
    EXPECT_EQ(runRows(), marks);
    expectBalancesEqualLegs();
  }
}

// The save writes its rows a batch at a time: in batches of 2 or of 500 it writes every saved row's
// figures, and the posted row keeps its own.
TEST_F(InterestPostingTest, SavingInBatchesWritesEveryRow) {
  const QString figures = QStringLiteral(
      "SELECT CONCAT_WS('|', trans_rekening, trans_status, trans_saldo_awal, trans_bunga, trans_pajak, "
      "trans_adm_bulanan, trans_adm_pasif, trans_saldo_akhir) AS r FROM data_tabungan_trans_bunga "
      "WHERE trans_periode = '202401' ORDER BY trans_rekening");
  auto rows = [&] {
    QStringList out;
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(figures, TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("r"));
    return out;
  };
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_bunga = 7 WHERE trans_status = 1"));
  const QStringList before = rows();
  ASSERT_EQ(before.size(), 5);
  for (int batch : {2, 500}) {
    SCOPED_TRACE(batch);
    // every figure spoilt: the save writes the saved rows' again
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_bunga = 1 WHERE trans_status = 0"));
    InterestRun run(KoneksiUtama());
    run.saveBatch = batch;
    int skipped = 0;
    ASSERT_TRUE(run.save(q, kBuku, QStringLiteral("admin"), saved, {}, &skipped).ok());
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(rows(), before);
  }
}

// A run cut off after its first chunk (a failure in the second) keeps the first chunk whole,
// marked and in the balances; posting again posts only the rest, and a third time nothing.
TEST_F(InterestPostingTest, ChunkCutOffThenPostedAgainPostsEachAccountOnce) {
  InterestRun run(KoneksiUtama());
  run.chunkSize = 2;
  TestDb::exec(QStringLiteral("CREATE TRIGGER t_uji_putus BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                              "BEGIN IF NEW.trans_rekening = '%1' AND NEW.trans_kode = '05' THEN "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'terputus'; END IF; END")
                   .arg(saved[3].rekening));
  int posted = 0;
  const ServiceOutcome cut = run.post(q, kBuku, QStringLiteral("admin"), saved, {}, &posted);
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_putus"));
  EXPECT_EQ(cut.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(cut.message.contains(QStringLiteral("terputus")));
  EXPECT_EQ(posted, 2);
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(saved[i].rekening.toStdString());
    const bool first = i < 2;
    const bool earlier = saved[i].rekening == QLatin1String("01.101.00006");
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kuitansi = '202401'"), {saved[i].rekening}),
              first && !earlier ? (saved[i].pajak > Money() ? 4 : 3) : 0);
  }
  expectBalancesEqualLegs();

  // Started again from a fresh list: only the rest.
  std::vector<InterestRow> again = list(q);
  ASSERT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), again, {}, &posted).ok());
  EXPECT_EQ(posted, 2);
  ASSERT_TRUE(run.post(q, kBuku, QStringLiteral("admin"), saved, {}, &posted).ok());
  EXPECT_EQ(posted, 0);
  for (const char* kode : {"03", "04", "05"})
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401' AND trans_kode = ?"), {QLatin1String(kode)}), 4)
        << kode;
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401' AND trans_kode = '06'")), 1);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_status = 1")), 5);
  expectBalancesEqualLegs();
}

}  // namespace
