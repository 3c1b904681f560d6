/*
 * Tests the combo-box fillers (the IsiCombo functions) and PilihCombo against code tables that the
 * fixture seeds with rows out of order, with quotes, and with rows that must be left out. One
 * table-driven test runs every filler twice on a box that already has items and a selection. It
 * checks the items, that no item is current afterwards, that no change signal fires, and that
 * picking by the code part of the last item selects it. The other tests cover the
 * collective-transaction condition, empty tables, NULL columns, the per-connection work table, a
 * failed read with its logged warning, and a caller's record source left unmoved.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QSignalSpy>

#include <functional>

#include "core/KodeKode.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/ui/FormHelpers.h"
#include "support/TestDb.h"

namespace {
// Converts to std::string so that gtest prints failing values as readable text.
std::string s(const QString& q) { return q.toStdString(); }

// Returns the item texts in box order; an empty box gives an empty list.
QStringList items(const QComboBox& cbo) {
  QStringList out;
  for (int i = 0; i < cbo.count(); ++i) out << cbo.itemText(i);
  return out;
}

// Joins a list into one bracketed string so EXPECT_EQ compares and prints it as a whole. For
// example, {"", "1 ULA"} becomes "[|1 ULA]", so a leading empty item stays visible.
std::string show(const QStringList& l) { return s(QLatin1Char('[') + l.join(QStringLiteral("|")) + QLatin1Char(']')); }

// Collects the warnings of the database log category while it lives.
class DbLogCapture {
public:
  // A captureless lambda is needed to convert to QtMessageHandler, so the live capture is reached
  // through the static instance_. Only one capture can be live at a time, because a second one
  // would overwrite instance_.
  DbLogCapture() {
    instance_ = this;
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
      // The null check on category comes before building the QByteArray. Messages that do not
      // match are dropped here and are not passed on to previous_.
      if (type == QtWarningMsg && ctx.category && QByteArray(ctx.category) == "olvenix.db") instance_->lines << msg;
    });
  }
  // Restores the handler that was there before, so warnings after the test go back to their usual
  // sink.
  ~DbLogCapture() {
    qInstallMessageHandler(previous_);
    instance_ = nullptr;
  }
  QStringList lines;

private:
  static inline DbLogCapture* instance_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};
}  // namespace

class KodeKodeTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The doubled quote in the SQL stores MA'HAD ALY, which the Kantor case expects with a single
    // apostrophe.
    TestDb::exec("INSERT INTO data_kantor_master (kantor_kode, kantor_nama) VALUES ('03', 'MA''HAD ALY')");
    // Inserted in descending code order, so the expected ascending lists show that the fillers
    // sort.
    TestDb::exec(
        "INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES "
        "('02', 'TABUNGAN SANTRI'), ('01', 'TABUNGAN UMUM')");
    TestDb::exec("INSERT INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES ('2', 'WALI'), ('1', 'SANTRI')");
    // K04 has an empty office and K05 has office '1 with name O'NEIL. These rows exercise the
    // empty-code case and the quoting of the office code passed to IsiComboKolektor.
    TestDb::exec(
        "INSERT INTO ref_kolektor (kolektor_kode, kolektor_kantor, kolektor_nama) VALUES "
        "('K02', '01', 'BUDI'), ('K01', '01', 'ANI'), ('K03', '02', 'CICI'), ('K04', '', 'TANPA KANTOR'), "
        "('K05', '''1', 'O''NEIL')");
    TestDb::exec(
        "INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES "
        "('2 ULA', 2), ('1 ULA', 1), ('3 WUSTHO', 3), ('4 ALIYAH PUTRA', 4)");
    TestDb::exec("INSERT INTO set_periode (periode_id, periode_tahun) VALUES (2, '2025/2026'), (1, '2024/2025')");
    // The kind and preview values differ per code. The Transaksi case expects only 01, 03 and 13,
    // which are the rows with kind 1 and preview 1; row 05 has preview 1 but kind 0 and is left
    // out.
    TestDb::exec(
        "INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
        "('01', 'SETORAN', 1, 1), ('02', 'PENARIKAN', 1, 0), ('03', 'BUNGA', 1, 1), "
        "('14', 'DAFTAR ULANG', 2, 0), ('05', 'ADMINISTRASI', 0, 1), ('13', 'TOPUP', 1, 1)");
    TestDb::exec("INSERT INTO data_mandiri_produk (mandiri_kode, mandiri_nama) VALUES ('01', 'INFAQ')");
    // The User case expects only admin and kasir. kasir appears twice with status 1 but is listed
    // once, and the rows with status 0 and 9 are left out.
    TestDb::exec(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_reg_alias, trans_status) VALUES "
        "('T1', '2025-01-02', 'kasir', 1), ('T2', '2025-01-02', 'admin', 1), ('T3', '2025-01-03', 'kasir', 1), "
        "('T4', '2025-01-03', 'budi', 0), ('T5', '2025-01-03', 'zaki', 9)");
    TestDb::exec(
        "INSERT INTO set_laporan (laporan_kode, laporan_nama) VALUES "
        "('02', 'REKAP HARIAN'), ('01', 'REKAP BULANAN')");
    // the periods a fee routine leaves in the program connection's rows of the work table
    DbRecordSource own;
    // Reads the server-side id of the program connection, so the work-table row below is keyed to
    // the session that IsiComboPeriodeSpp reads from.
    ASSERT_TRUE(own.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), KoneksiUtama()));
    TestDb::exec(QStringLiteral("INSERT INTO kerja_temp_spp (sesi, temp_periode, temp_nama) "
                                "VALUES (?, '2025-01', 'JANUARI 2025')"),
                 {own.Value(QStringLiteral("id"))});
    TestDb::exec("INSERT INTO kode_bank (bank_kode, bank_text) VALUES ('002', 'BRI'), ('001', 'BNI')");
    TestDb::exec("INSERT INTO va_bank (bank_kode, bank_nama) VALUES ('01', 'BNI')");
    TestDb::exec("INSERT INTO data_tabungan_monitor_jenis (jenis_kode, jenis_nama) VALUES (7, 'SALDO MINUS')");
    // The Nasabah case lists nasabah_alt1 as the code, not nasabah_id.
    TestDb::exec(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_alt1, nasabah_nama_lengkap) VALUES "
        "('01.1.00002', '01100002', 'ZAINAL'), ('01.1.00001', '01100001', 'AHMAD')");
    TestDb::exec("INSERT INTO data_database_master (database_id, database_nama) VALUES (3, 'db_cabang')");
    TestDb::exec(
        "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES "
        "('01', '2', 'UMUM'), ('01', '1', 'SANTRI'), ('02', 'L', 'LAKI-LAKI'), ('02', 'P', 'PEREMPUAN'), "
        "('05', '1', 'BELUM KAWIN'), ('07', '1', 'SD'), ('08', '1', 'PELAJAR'), ('09', '3201', 'BOGOR'), "
        "('19', '1', 'SALDO HARIAN'), ('99', '9', 'TUTUP'), ('99', '1', 'AKTIF')");
  }
};

TEST_F(KodeKodeTest, EveryFillerListsItsCodeList) {
  using Fill = std::function<void(QComboBox*)>;
  // fill is a std::function so that plain filler functions and lambdas that bind an office code
  // fit the same table.
  struct Case {
    const char* name;
    Fill fill;
    QStringList expected;
  } cases[] = {
      {"Kantor", IsiComboKantor, {"00 : PUSAT", "01 : CABANG SATU", "02 : CABANG DUA", "03 : MA'HAD ALY"}},
      {"Produk", IsiComboProduk, {"01 : TABUNGAN UMUM", "02 : TABUNGAN SANTRI"}},
      {"Pemilik", IsiComboPemilik, {"1 : SANTRI", "2 : WALI"}},
      {"Kolektor 01", [](QComboBox* c) { IsiComboKolektor(c, "01"); }, {"K01 : ANI", "K02 : BUDI"}},
      {"Kolektor 02", [](QComboBox* c) { IsiComboKolektor(c, "02"); }, {"K03 : CICI"}},
      {"Kolektor none", [](QComboBox* c) { IsiComboKolektor(c, "09"); }, {}},
      {"Kolektor empty", [](QComboBox* c) { IsiComboKolektor(c, ""); }, {"K04 : TANPA KANTOR"}},
      {"Kolektor apostrophe", [](QComboBox* c) { IsiComboKolektor(c, "'1"); }, {"K05 : O'NEIL"}},
      {"Kolektor injected", [](QComboBox* c) { IsiComboKolektor(c, "' OR ''='"); }, {}},
      {"Kelas", IsiComboKelas, {"", "1 ULA", "2 ULA", "3 WUSTHO", "4 ALIYAH PUTRA"}},
      {"BagianKelas", IsiComboBagianKelas, {"", "ULA", "WUSTHO", "ALIYAH PUT"}},
      {"Periode", IsiComboPeriode, {"", "2024/2025", "2025/2026"}},
      {"Transaksi", IsiComboTransaksi, {"01 : SETORAN", "03 : BUNGA", "13 : TOPUP"}},
      {"TransaksiKolektif", IsiComboTransaksiKolektif, {"01 : SETORAN", "02 : PENARIKAN", "14 : DAFTAR ULANG"}},
      {"ProdukMandiri", IsiComboProdukMandiri, {"", "01 : INFAQ"}},
      {"User", IsiComboUser, {"", "admin", "kasir"}},
      {"Laporan", IsiComboLaporan, {"01 : REKAP BULANAN", "02 : REKAP HARIAN"}},
      {"PeriodeSpp", IsiComboPeriodeSpp, {"2025-01 : JANUARI 2025"}},
      {"Bank", IsiComboBank, {"001 : BNI", "002 : BRI"}},
      {"BankVA", IsiComboBankVA, {"01 : BNI"}},
      {"JenisMonitor", IsiComboJenisMonitor, {"7 : SALDO MINUS"}},
      {"Group", IsiComboGroup, {"01 : ADMINISTRATOR", "02 : KASIR"}},
      {"Nasabah", IsiComboNasabah, {"01100001 : AHMAD", "01100002 : ZAINAL"}},
      {"Database", IsiComboDatabase, {"3 : db_cabang"}},
      {"JenisNasabah", IsiComboJenisNasabah, {"1 : SANTRI", "2 : UMUM"}},
      {"Sex", IsiComboSex, {"L : LAKI-LAKI", "P : PEREMPUAN"}},
      {"Marital", IsiComboMarital, {"1 : BELUM KAWIN"}},
      {"Pendidikan", IsiComboPendidikan, {"1 : SD"}},
      {"Pekerjaan", IsiComboPekerjaan, {"1 : PELAJAR"}},
      {"Kota", IsiComboKota, {"3201 : BOGOR"}},
      {"HitungBunga", IsiComboHitungBunga, {"", "1 : SALDO HARIAN"}},
      {"StatusRekening", IsiComboStatusRekening, {"1 : AKTIF", "9 : TUTUP"}},
      {"JenisBayar", IsiComboJenisBayar, {"1 : Pembayaran Pondok", "2 : Pembayaran Makan", "3 : Pembayaran Tahunan"}},
      {"Bulan",
       IsiComboBulan,
       {"", "01 : Januari", "02 : Februari", "03 : Maret", "04 : April", "05 : Mei", "06 : Juni", "07 : Juli",
        "08 : Agustus", "09 : September", "10 : Oktober", "11 : November", "12 : Desember"}},
      {"JenisPerkiraan",
       IsiComboJenisPerkiraan,
       {"", "HARTA", "KEWAJIBAN", "EQUITY", "PENDAPATAN", "BIAYA", "PAJAK", "ADMINISTRATIF"}},
      {"DK", IsiComboDK, {"", "D", "K"}},
      {"Jurnal", IsiComboJurnal, {"", "0", "1"}},
      {"Status", IsiComboStatus, {"", "1 : Aktif", "9 : Delete"}},
  };
  for (const auto& c : cases) {
    QComboBox cbo;
    // Old items plus a selection at index 1 let the checks below see that both are cleared.
    cbo.addItems({"lama 1", "lama 2"});
    cbo.setCurrentIndex(1);
    // The spies are attached before any fill, so every signal the fillers might emit is counted.
    QSignalSpy changes(&cbo, &QComboBox::currentIndexChanged);
    QSignalSpy texts(&cbo, &QComboBox::currentTextChanged);
    c.fill(&cbo);
    EXPECT_EQ(show(items(cbo)), show(c.expected)) << c.name;
    // a second call replaces the items
    c.fill(&cbo);
    // Equal results after a second call show that the filler replaces the items rather than
    // appending to them.
    EXPECT_EQ(show(items(cbo)), show(c.expected)) << c.name << " (again)";
    // The index moved from 1 to -1, yet neither spy may have recorded a signal.
    EXPECT_EQ(cbo.currentIndex(), -1) << c.name;
    EXPECT_EQ(changes.count(), 0) << c.name;
    EXPECT_EQ(texts.count(), 0) << c.name;
    // the pickers of a pair select by the code part of the items
    if (!c.expected.isEmpty()) {
      const QString last = c.expected.last();
      // AmbilBagian with part 1 takes the text before the first colon; for example, "K02 : BUDI"
      // gives "K02", as the NULL-column test shows with "001 : " giving "001". Items with no
      // colon, such as "4 ALIYAH PUTRA", are passed whole.
      PilihCombo(AmbilBagian(last, QStringLiteral(":"), 1), &cbo);
      EXPECT_EQ(s(cbo.currentText()), s(last)) << c.name;
    }
  }
}

TEST_F(KodeKodeTest, CollectiveTransactionsKeepTheirConditionAsWritten) {
  // "01" needs kind 1 and preview 1; "02" and "14" are listed whatever theirs
  TestDb::exec("UPDATE kode_transaksi SET trans_jenis = 2 WHERE trans_kode = '01'");
  TestDb::exec("UPDATE kode_transaksi SET trans_jenis = 0, trans_preview = 0 WHERE trans_kode = '02'");
  QComboBox cbo;
  IsiComboTransaksiKolektif(&cbo);
  EXPECT_EQ(show(items(cbo)), show({"02 : PENARIKAN", "14 : DAFTAR ULANG"}));
}

TEST_F(KodeKodeTest, EmptyTablesLeaveNoItemsOrTheEmptyItemAlone) {
  TestDb::exec("DELETE FROM set_kelas");
  TestDb::exec("DELETE FROM data_kantor_master");
  QComboBox kelas, kantor;
  // An empty table still counts as a successful read; only a failure returns false.
  EXPECT_TRUE(IsiComboKelas(&kelas));
  EXPECT_TRUE(IsiComboKantor(&kantor));
  // Kelas keeps its leading empty item even when there are no rows, while Kantor has none.
  EXPECT_EQ(show(items(kelas)), show({""}));
  EXPECT_EQ(kantor.count(), 0);
}

TEST_F(KodeKodeTest, NullColumnsGiveEmptyTextAndNullValuesNoPlainItem) {
  // per-connection tables of the same names stand in front of the permanent ones (laid by root:
  // the program's login may make none where the server reads)
  TestDb::openAsRoot(KoneksiUtama());
  ASSERT_TRUE(
      KoneksiUtama().Execute("CREATE TEMPORARY TABLE kode_bank (bank_kode VARCHAR(5) NULL, bank_text "
                             "VARCHAR(100) NULL)"));
  ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO kode_bank VALUES ('001', NULL), (NULL, 'TANPA KODE')"));
  ASSERT_TRUE(
      KoneksiUtama().Execute("CREATE TEMPORARY TABLE set_periode (periode_id INT, periode_tahun VARCHAR(20) NULL)"));
  ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO set_periode VALUES (1, NULL), (2, '2030/2031')"));
  QComboBox bank, periode;
  IsiComboBank(&bank);
  IsiComboPeriode(&periode);
  // A NULL code gives an empty code before " : " and sorts first. A NULL name gives an empty text
  // after " : ".
  EXPECT_EQ(show(items(bank)), show({" : TANPA KODE", "001 : "}));
  EXPECT_EQ(s(AmbilBagian(bank.itemText(1), QStringLiteral(":"), 1)), "001");
  // The row whose periode_tahun is NULL adds no item; only the leading empty item and the non-NULL
  // year remain.
  EXPECT_EQ(show(items(periode)), show({"", "2030/2031"}));
  // Dropped so that later statements on this connection read the permanent tables again.
  KoneksiUtama().Execute("DROP TEMPORARY TABLE kode_bank");
  KoneksiUtama().Execute("DROP TEMPORARY TABLE set_periode");
}

TEST_F(KodeKodeTest, PeriodeSppListsTheWorkTableOfThisConnection) {
  // the routines leave the periods in the connection's rows of the work table; here root writes
  // one for this connection and one for another
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), KoneksiUtama()));
  const QVariant mine = rs.Value(QStringLiteral("id"));
  // Removes the fixture's row, so the only rows left are the two written below.
  TestDb::exec(QStringLiteral("DELETE FROM kerja_temp_spp"));
  // The second row belongs to a session id 1000 above this one; the filler must leave it out.
  TestDb::exec(QStringLiteral("INSERT INTO kerja_temp_spp (sesi, temp_periode, temp_nama) "
                              "VALUES (?, '2026-02', 'FEBRUARI 2026'), (? + 1000, '2026-03', 'MARET 2026')"),
               {mine, mine});
  QComboBox cbo;
  IsiComboPeriodeSpp(&cbo);
  EXPECT_EQ(show(items(cbo)), show({"2026-02 : FEBRUARI 2026"}));
}

TEST_F(KodeKodeTest, AFailedReadLeavesThePickerEmptyAndIsLogged) {
  QComboBox kantor, kelas;
  kantor.addItems({"00 : PUSAT"});
  kelas.addItems({"1 ULA"});
  // With the connection closed, every read the fillers make fails.
  KoneksiUtama().Close();
  // Created after Close, so that only the fillers' warnings are collected.
  DbLogCapture log;
  EXPECT_FALSE(IsiComboKantor(&kantor));
  EXPECT_FALSE(IsiComboKelas(&kelas));
  EXPECT_EQ(kantor.count(), 0);
  // Even a failed read leaves Kelas with only its empty item and no current selection.
  EXPECT_EQ(show(items(kelas)), show({""}));
  EXPECT_EQ(kelas.currentIndex(), -1);
  // Each failed filler must log exactly one warning in the database category, and that warning
  // must contain the filler's own name.
  EXPECT_TRUE(log.lines.filter(QStringLiteral("IsiComboKantor")).size() == 1) << s(log.lines.join('\n'));
  EXPECT_TRUE(log.lines.filter(QStringLiteral("IsiComboKelas")).size() == 1) << s(log.lines.join('\n'));
}

TEST_F(KodeKodeTest, AFillerLeavesTheCallersRecordSourceWhereItWas) {
  // a loader reading its own source refills a picker between two columns of its row
  DbRecordSource caller;
  ASSERT_TRUE(caller.Open("SELECT kantor_kode FROM data_kantor_master ORDER BY kantor_kode", KoneksiUtama()));
  // Moves from the first row, 00, to 01, which is passed as the office code below.
  caller.MoveNext();
  QComboBox kolektor;
  IsiComboKolektor(&kolektor, caller.text("kantor_kode"));
  EXPECT_EQ(show(items(kolektor)), show({"K01 : ANI", "K02 : BUDI"}));
  // The caller's current row must be unchanged after the filler ran its own query.
  EXPECT_EQ(s(caller.text("kantor_kode")), "01");
  // The next row must be 02, so the filler moved neither the row nor the order of the caller's
  // source.
  caller.MoveNext();
  EXPECT_EQ(s(caller.text("kantor_kode")), "02");
}
