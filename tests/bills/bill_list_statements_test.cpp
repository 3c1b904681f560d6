// The bill lists read joined tables and grouped sums where their statements called a server
// lookup per row: on bills of every kind, with edge rows (an account that does not exist, a
// holder that does not exist, a name with an apostrophe, cancelled legs and payments), each list
// gives the rows, in the order and with the texts, of the statement it replaced.

#include <algorithm>
#include <vector>

#include "BillFixture.h"
#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "bills/MasterBills.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"

using namespace BillFixture;

namespace {

// The lookup functions' form runs as root: the program's login may call only what the program
// calls.
std::vector<QStringList> rowsOf(const QString& sql, const QStringList& columns, const QVariantList& params = {},
                                DbConnection& conn = KoneksiUtama()) {
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(sql, conn, params)) << rs.lastError().toStdString();
  std::vector<QStringList> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    QStringList r;
    for (const QString& c : columns) r << rs.text(c);
    out.push_back(r);
  }
  return out;
}

void expectSameRows(const QString& functionForm, const QString& joinForm, const QStringList& columns) {
  const std::vector<QStringList> before = rowsOf(functionForm, columns, {}, TestDb::admin());
  const std::vector<QStringList> after = rowsOf(joinForm, columns);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(before[i].join(QLatin1Char('|')), after[i].join(QLatin1Char('|')));
  }
}

class BillLists : public BillTest {
protected:
  void SetUp() override {
    BillTest::SetUp();
    // an account whose holder is not on file, and one nobody opened
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                       "tab_status) VALUES ('01.101.00099', '01', '01.1.09999', '01', 1)"));
    leg(QStringLiteral("SETOR-A"), kA, QStringLiteral("01"), 500000, 0);
    leg(QStringLiteral("SETOR-N"), kN, QStringLiteral("01"), 300000, 0);
    const int a = registerBill(kA, 100000, QStringLiteral("Buku"));
    registerPayment(a, QStringLiteral("KTGH20261201080000"), 20000, 0);    // saved legs count
    registerPayment(a, QStringLiteral("KTGH20261201080001"), 15000, 1);    // validated legs count
    registerPayment(a, QStringLiteral("KTGH20261201080002"), 30000, 9);    // cancelled legs do not
    registerPayment(a, QStringLiteral("KTGH20261201080003"), 5000, 1, 9);  // nor a cancelled payment
    const int n = registerBill(kN, 40000, QStringLiteral("Kitab Nu'man"));
    registerPayment(n, QStringLiteral("KTGH20261201080004"), 40000, 1);  // paid in full
    registerBill(QStringLiteral("01.101.00099"), 7000);
    registerBill(QStringLiteral("09.999.99999"), 8000);
    const int gone = registerBill(kB, 9000);
    TestDb::exec(QStringLiteral("UPDATE data_tagihan SET tagihan_status = 9 WHERE tagihan_id = ?"), {gone});
    // additional bills: two of one account part-paid, one paid, one on an account not on file,
    // one whose payer has no holder, a cancelled payment
    additionalBill(kB, 12000);
    additionalBill(kB, 3000);
    additionalPayment(kB, 4000);
    additionalBill(kN, 2500);
    additionalPayment(kN, 2500);
    TestDb::exec(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 WHERE trans_kode = ?"),
                 {additionalPayment(kN, 1000)});
    additionalBill(QStringLiteral("09.999.99999"), 1500);
    additionalBill(QStringLiteral("01.101.00099"), 1700);
    additionalPayment(QStringLiteral("01.101.00099"), 700);
    // master bills: part-paid (saved, validated and cancelled legs), paid in full, a payer
    // without a holder, a destination not on file, and two payers of one name
    const QString m1 = masterBill(kB, 25000);
    leg(QStringLiteral("TGM000000000001"), kB, QStringLiteral("14"), 0, 5000, m1, 0);
    leg(QStringLiteral("TGM000000000002"), kB, QStringLiteral("14"), 0, 4000, m1, 1);
    leg(QStringLiteral("TGM000000000003"), kB, QStringLiteral("14"), 0, 3000, m1, 9);
    leg(QStringLiteral("TGM000000000004"), kKoperasi, QStringLiteral("15"), 5000, 0, m1, 1);
    const QString m2 = masterBill(kA, 6000);
    leg(QStringLiteral("TGM000000000005"), kA, QStringLiteral("14"), 0, 6000, m2, 1);
    masterBill(kN, 7000, QStringLiteral("09.999.99999"));
    masterBill(QStringLiteral("01.101.00099"), 8000);
    masterBill(kA, 9000);
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_trans SET trans_reg_alias = CONCAT('TGH|', trans_id) "
                       "WHERE trans_id LIKE 'TGM%'"));
  }
};

}  // namespace

TEST_F(BillLists, RegisterListGivesTheRowsOfItsLookupForm) {
  expectSameRows(QStringLiteral("SELECT *, GetNasabahNama(GetTabNasabahCif(tagihan_rekening)) as Nama, "
                                "GetNasabahKelas(GetTabNasabahCif(tagihan_rekening)) as Kelas, "
                                "GetTagihanDibayar(tagihan_id) as Dibayar, GetTagihanSisa(tagihan_id) as Sisa, "
                                "GetTagihanStatus(tagihan_id) as Status, "
                                "GetTabSaldoAktif(tagihan_rekening, CURDATE()) as SaldoTab "
                                "FROM data_tagihan WHERE tagihan_status = 1 AND tagihan_kode IS NULL "
                                "ORDER BY tagihan_id DESC "),
                 Bills::registerListStatement(),
                 {"tagihan_id", "tagihan_tanggal", "tagihan_rekening", "tagihan_nominal", "tagihan_keterangan",
                  "tagihan_reg_date", "tagihan_reg_alias", "Nama", "Kelas", "Dibayar", "Sisa", "Status", "SaldoTab"});
  const auto list = Bills::registerBills(KoneksiUtama());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ(list->at(3).dibayar, Money::fromRupiah(35000));
  EXPECT_EQ(list->at(2).nama, QStringLiteral("Nu'man Hakim"));
  EXPECT_EQ(list->at(2).status, QStringLiteral("LUNAS"));
}

TEST_F(BillLists, MasterDeskListsGiveTheRowsOfTheirLookupForms) {
  // The lookup form's order leaves bills of one payer's name in any order: compared by name, then
  // as sets of rows.
  const QString open = QStringLiteral(
      "SELECT *, GetTabNasabahNama(tagihan_rek_sumber) as Nama, GetTabNasabahKelas(tagihan_rek_sumber) as Kelas, "
      "GetTagihanDibayar(tagihan_kode) as Dibayar, tagihan_nominal - GetTagihanDibayar(tagihan_kode) as Sisa, "
      "GetTabNasabahNama(tagihan_rek_tujuan) as NamaTujuan FROM data_tagihan_master "
      "WHERE tagihan_status = 1 AND tagihan_nominal - GetTagihanDibayar(tagihan_kode) > 0 "
      "ORDER BY GetTabNasabahNama(tagihan_rek_sumber) ");
  const QStringList columns = {"Nama",
                               "tagihan_kode",
                               "tagihan_tanggal",
                               "tagihan_nama",
                               "tagihan_nominal",
                               "tagihan_rek_sumber",
                               "tagihan_rek_tujuan",
                               "NamaTujuan",
                               "Kelas",
                               "Dibayar",
                               "Sisa"};
  std::vector<QStringList> before = rowsOf(open, columns, {}, TestDb::admin()),
                           after = rowsOf(MasterBills::openBillsStatement(), columns);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].first(), after[i].first()) << i;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);

  // the day's history: every leg of the day in both; the lookup form's ties in time compared as sets
  TestDb::exec(
      QStringLiteral("UPDATE data_tabungan_trans SET trans_reg_time = '2026-01-01 08:00:00' "
                     "WHERE trans_id IN ('TGM000000000001', 'TGM000000000002')"));
  const QString day = QStringLiteral(
      "SELECT trans_id, trans_tanggal, trans_kode, trans_kuitansi, trans_jumlah_masuk, trans_jumlah_keluar, "
      "trans_reg_time, trans_reg_alias, trans_reg_date, trans_uraian, trans_rekening, "
      "GetTabNasabahKelas(trans_rekening) as Kelas, GetTabNasabahNama(trans_rekening) as Nama, "
      "GetStatusTrans(trans_status) as Status FROM data_tabungan_trans "
      "WHERE trans_tanggal = ? AND trans_reg_alias LIKE 'TGH|%' AND trans_status = 1 ORDER BY trans_reg_time ASC");
  const QStringList dayColumns = {"trans_reg_time",
                                  "trans_id",
                                  "trans_tanggal",
                                  "trans_kode",
                                  "trans_kuitansi",
                                  "trans_jumlah_masuk",
                                  "trans_jumlah_keluar",
                                  "trans_reg_alias",
                                  "trans_uraian",
                                  "trans_rekening",
                                  "Kelas",
                                  "Nama",
                                  "Status"};
  const QVariantList today = {Clock::today().toString(Qt::ISODate)};
  before = rowsOf(day, dayColumns, today, TestDb::admin());
  after = rowsOf(MasterBills::dayPaymentsStatement(), dayColumns, today);
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].first(), after[i].first()) << i;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}

TEST_F(BillLists, AdditionalBillListsGiveTheRowsOfTheirLookupForms) {
  expectSameRows(
      QStringLiteral("SELECT tagihan_kode, tagihan_tanggal, tagihan_keterangan, tagihan_nominal, "
                     "tagihan_reg_date, tagihan_reg_alias, tagihan_rekening, tagihan_rekening2, "
                     "tab_saldo_efektif, IF(tagihan_status=1, 'Lunas', 'Belum') as Status, "
                     "GetTagihanBayar(tagihan_rekening) as Bayar, GetTabNasabahNama(tagihan_rekening) as Nama, "
                     "GetTabNasabahCif(tagihan_rekening) as Cif, "
                     "GetNasabahAlamat(GetTabNasabahCif(tagihan_rekening)) as Alamat, "
                     "GetTabNasabahKelas(tagihan_rekening) as Kelas FROM data_tagihan "
                     "LEFT JOIN data_tabungan_master ON tab_rekening = tagihan_rekening "
                     "WHERE tagihan_status=0 ORDER BY tagihan_kode DESC "),
      AdditionalBills::openBillsStatement(),
      {"tagihan_kode", "tagihan_tanggal", "tagihan_keterangan", "tagihan_nominal", "tagihan_reg_date",
       "tagihan_reg_alias", "tagihan_rekening", "tagihan_rekening2", "tab_saldo_efektif", "Status", "Bayar", "Nama",
       "Cif", "Alamat", "Kelas"});
  EXPECT_EQ(rowsOf(AdditionalBills::openBillsStatement(), {"tagihan_kode"}).size(), 4u);
  expectSameRows(QStringLiteral("SELECT *, GetTabNasabahNama(trans_rekening) as Nama, "
                                "GetTabNasabahCif(trans_rekening) as Cif, GetTabNasabahKelas(trans_rekening) as Kelas "
                                "FROM data_tagihan_trans WHERE trans_status=1 ORDER BY trans_kode DESC "),
                 AdditionalBills::paymentsStatement(),
                 {"trans_kode", "trans_tanggal", "trans_reff", "trans_rekening", "trans_rekening2", "trans_jumlah",
                  "trans_keterangan", "trans_reg_date", "trans_reg_alias", "trans_status", "Nama", "Cif", "Kelas"});
  // the entry lists additional bills only: the lookup form with the same choice of rows
  expectSameRows(
      QStringLiteral("SELECT *, IF(tagihan_status=1, 'Lunas', 'Belum') as Status, '0' as Bayar, "
                     "GetTabNasabahNama(tagihan_rekening) as Nama, GetTabNasabahKelas(tagihan_rekening) as Kelas "
                     "FROM data_tagihan WHERE tagihan_kode IS NOT NULL ORDER BY tagihan_kode DESC "),
      AdditionalBills::entryListStatement(),
      {"tagihan_kode", "tagihan_tanggal", "tagihan_keterangan", "tagihan_nominal", "Bayar", "Status",
       "tagihan_reg_alias", "tagihan_reg_date", "tagihan_rekening", "tagihan_rekening2", "Nama", "Kelas"});
}
