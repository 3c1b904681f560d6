// The monthly profit-share run: the list's figures per interest method, saving and posting once.
#include <QDate>

#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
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
    Bulk::leg(QStringLiteral("E1"), QStringLiteral("02.101.00001"), QDate(2023, 6, 1), QStringLiteral("00"), 10000000, 0);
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
    std::vector<InterestRow> rows;
    EXPECT_TRUE(run.list(q, rows)) << run.lastError().toStdString();
    std::sort(rows.begin(), rows.end(), [](const InterestRow& a, const InterestRow& b) { return a.rekening < b.rekening; });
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
      {"no product", {QStringLiteral("01"), {}, 1, QStringLiteral("2024")}, 3, ok, "Produk tabungan belum dipilih!", "cboProduk"},
      {"no month", {QStringLiteral("01"), QStringLiteral("01"), 0, QStringLiteral("2024")}, 3, ok, "Periode belum dipilih!", "cboPeriode"},
      {"no year", {QStringLiteral("01"), QStringLiteral("01"), 1, {}}, 3, ok, "Tahun harus diisi!", "txtTahun"},
      {"empty list", ok, 0, ok, "Tidak ada data!", ""},
      {"list of another month", {QStringLiteral("01"), QStringLiteral("01"), 2, QStringLiteral("2024")}, 3, ok,
       "Data belum dihitung ulang!", "cmdHitung"},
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
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_periode = '202401' "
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
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id = '0103" "20240201" "001' AND trans_kode = '03' AND trans_status = 0 "
                                      "AND trans_tanggal = '2024-02-01' AND trans_ob_rekening = ''")),
            1);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id LIKE '010320240201%'")), 3);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id LIKE '010420240201%' AND trans_ob_rekening = '0' AND trans_jumlah_keluar = 2500")), 3);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT trans_uraian FROM data_tabungan_trans WHERE trans_rekening = '01.101.00002' "
                                          "AND trans_kode = '03'")).toString(),
            QStringLiteral("Posting Jasa Bulanan No. rek 01.101.00002 a.n Budi"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(trans_jumlah_masuk AS SIGNED) FROM data_tabungan_trans "
                                          "WHERE trans_rekening = '01.101.00002' AND trans_kode = '03'")).toInt(),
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
                                          "WHERE trans_id = '0203202402011000'")).toInt(),
            101918);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(trans_jumlah_keluar AS SIGNED) FROM data_tabungan_trans "
                                          "WHERE trans_id = '020620240201001'")).toInt(),
            20384);
}

}  // namespace
