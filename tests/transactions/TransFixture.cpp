/*
 * Fills the test database with the rows the savings transaction tests rely on, and offers helpers
 * that add one transaction leg and read balances back. seed writes transaction codes, one product,
 * three customers with accounts, two self-service products and one inter-bank account. addLeg
 * inserts a leg and then has the database recompute that account's stored balance. stored and
 * legsSum read the stored balance and the sum of counted legs, so a test can check that the two
 * agree.
 */
#include "TransFixture.h"

namespace TransFixture {

void seed() {
  TestDb::exec(
      "INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
      "('00', 'Saldo Migrasi', 1, 0), ('01', 'Setor Tunai', 1, 1), ('02', 'Tarik Tunai', 1, 1), "
      "('03', 'Bagi Hasil', 1, 1), ('13', 'Setor Antar Bank', 1, 1), ('14', 'Pindah Buku', 1, 1), "
      "('15', 'Pindah Buku Masuk', 1, 0), ('23', 'Tarik Antar Bank', 1, 1)");
  TestDb::exec("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('01', 'TABUNGAN SANTRI')");
  // The doubled quote in 'Budi O''Neil' is SQL escaping, so the stored name holds a single
  // apostrophe; Kantin is stored with an empty class.
  TestDb::exec(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
      "nasabah_alamat_lengkap, nasabah_kelas) VALUES "
      "(?, '01', 'Ahmad Fauzi', 'Jl. Mawar 1', 'P-7A'), (?, '01', 'Budi O''Neil', 'Jl. Melati 2', 'P-8B'), "
      "(?, '01', 'Kantin Pondok', 'Jl. Pesantren 1', '')",
      {kCifA, kCifB, kCifKantin});
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
      "tab_tgl_buka) VALUES (?, '01', ?, '01', 1, '2024-01-02'), (?, '01', ?, '01', 1, '2024-01-02'), "
      "(?, '01', ?, '01', 1, '2024-01-02')",
      {kA, kCifA, kB, kCifB, kKantin, kCifKantin});
  // The second product points at '09.999.99999', an account number seed never opens.
  TestDb::exec(
      "INSERT INTO data_mandiri_produk (mandiri_kode, mandiri_nama, mandiri_rekening) VALUES "
      "('01', 'Kantin', ?), ('02', 'Hilang', '09.999.99999')",
      {kKantin});
  TestDb::exec(
      "INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_rekening, aba_atasnama) VALUES "
      "('01002001', '01', '002', '123-456-789', 'PONDOK')");
}

void addLeg(const QString& id, const QString& rek, const QDate& t, qint64 masuk, qint64 keluar, int status,
            const QString& kode, const QString& regTime) {
  // The holder comes from GetTabNasabahID in the database, so rek is bound twice; regTime is bound
  // to both the date and the time columns.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_date, trans_reg_time, "
      "trans_reg_alias, trans_uraian) "
      "VALUES (?, ?, ?, '01', ?, GetTabNasabahID(?), ?, ?, ?, ?, ?, 'kasir', 'uji')",
      {id, t, kode, rek, rek, masuk, keluar, status, regTime, regTime});
  // Without this call tab_saldo_efektif would lag the new leg, and stored() would disagree with
  // legsSum().
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {rek});
}

// Reads tab_saldo_efektif through Money and rounds it to whole rupiah.
qint64 stored(const QString& rek) {
  return Money::fromVariant(
             TestDb::scalar("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?", {rek}))
      .roundedRupiah();
}

// Sums masuk minus keluar minus bea over legs with status 0 or 1; COALESCE turns an account with
// no such legs into 0 rather than null. For example, one status-1 leg of 375000 in and nothing out
// gives 375000.
qint64 legsSum(const QString& rek) {
  return Money::fromVariant(TestDb::scalar("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                                           "trans_jumlah_bea), 0) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                           "AND trans_status IN (0, 1)",
                                           {rek}))
      .roundedRupiah();
}

// Counts legs over every account, not just one.
int legCount() { return TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans"); }

}  // namespace TransFixture
