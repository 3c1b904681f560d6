/*
 * Fills the test database with the reference rows the account tests read, and gives helpers that
 * add customers, accounts and transaction legs through bound INSERTs and read one stored account
 * column back. AccountTest::SetUp runs seed after DbTest::SetUp, so every test starts from the
 * same code lists, banks, products, collectors and three customers, and adds its own accounts and
 * legs. The customer and account helpers derive office, alternative ids, product and collector on
 * the server from the text of the id, so a caller passes only the id and the few fields a test
 * varies.
 */
#include "AccountFixture.h"

namespace AccountFixture {

void seed() {
  // Group 99 holds the account status codes that the editor shows as "code : text", for example "1
  // : AKTIF".
  TestDb::exec(QStringLiteral(
      "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES "
      "('19','1','SALDO TERENDAH'),('19','2','SALDO RATA-RATA HARIAN'),('19','3','SALDO AKHIR'),"
      "('99','0','NONE'),('99','1','AKTIF'),('99','2','BLOKIR'),('99','4','TUTUP'),('99','9','DELETE')"));
  TestDb::exec(
      QStringLiteral("INSERT INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES "
                     "('1','SANTRI PUTRA'),('2','SANTRI PUTRI'),('5','LEMBAGA')"));
  TestDb::exec(
      QStringLiteral("INSERT INTO kode_bank (bank_kode, bank_text) VALUES "
                     "('002','BANK NUSANTARA'),('008','BANK MANDALA')"));
  // Product 02's terms (100000 minimum deposit, interest method 2, 2.5 percent) are the values the
  // editor test expects to be copied into its boxes as "100.000", "2" and "2.5".
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_min_setoran_awal, produk_min_saldo, "
      "produk_adm_bulanan, produk_bunga_metode, produk_bunga_minsaldo, produk_bunga_persen, produk_status) VALUES "
      "('01','TABUNGAN SANTRI',50000,10000,1500,'1',0,0,1),('02','TABUNGAN QURBAN',100000,0,0,'2',100000,2.5,1)"));
  // There is one collector per office, so a collector list filtered by office 01 or 02 has exactly
  // one entry.
  TestDb::exec(
      QStringLiteral("INSERT INTO ref_kolektor (kolektor_kode, kolektor_kantor, kolektor_nama) VALUES "
                     "('01001','01','UST. HASAN'),('02001','02','USTDZ. AMINAH')"));
  addCustomer(QStringLiteral("01.1.00001"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Mawar 1"),
              QStringLiteral("P-7A"));
  // The quote, the CR LF inside the address and, in the next customer, the percent sign put
  // characters that need escaping into the data the screens read.
  addCustomer(QStringLiteral("01.1.00002"), QStringLiteral("Siti O'Hara"), QStringLiteral("Jl. Melati\r\nNo. 2"),
              QStringLiteral("I-8B"));
  addCustomer(QStringLiteral("02.1.00001"), QStringLiteral("Budi Santoso"), QStringLiteral("Kp. 100% Asri"),
              QStringLiteral("P-9A"));
}

void addCustomer(const QString& id, const QString& nama, const QString& alamat, const QString& kelas) {
  // For id "02.1.00001" the server stores office "02", alt1 "02100001" and alt2 "S-02.1.00001".
  // The kecamatan "Cibadak" and birth date 2011-02-03 are fixed for every customer, and the lookup
  // tests expect these values.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2, "
                     "nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas, nasabah_anggota, "
                     "nasabah_pns, nasabah_jenis, nasabah_status, nasabah_kecamatan, nasabah_lahir_tanggal) "
                     "VALUES (?, LEFT(?, 2), REPLACE(?, '.', ''), CONCAT('S-', ?), ?, ?, ?, '1', '0', '1', 1, "
                     "'Cibadak', '2011-02-03')"),
      {id, id, id, id, nama, alamat, kelas});
}

void addAccount(const QString& rekening, const QString& nasabah, int status, const QString& vaBni,
                const QString& alternatif) {
  // For "01.101.00001" the server derives office "01", product SUBSTRING from position 5, length 2
  // = "01", and collector "01001". The account is opened on 2024-01-15 with owner kind 1 and
  // interest method 1. The bound values follow the placeholders in order, so the number is passed
  // four times.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_pemilik, tab_kolektor, tab_status, tab_alternatif, tab_tgl_buka, tab_va_bni, "
                              "tab_bunga_metode) VALUES (?, LEFT(?, 2), ?, SUBSTRING(?, 5, 2), '1', "
                              "CONCAT(LEFT(?, 2), '001'), ?, ?, '2024-01-15', ?, '1')"),
               {rekening, rekening, nasabah, rekening, rekening, status, alternatif, vaBni});
}

void addLeg(const QString& id, const QString& rekening, const QString& tanggal, const QString& masuk,
            const QString& keluar, int status, const QString& bea) {
  // Amounts are passed as text so that decimal figures reach the server unchanged. The fee comes
  // before the status in the bound list because that is the order of the columns.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_rekening, "
                              "trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_status) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, tanggal, rekening, masuk, keluar, bea, status});
}

QString column(const QString& rekening, const QString& col) {
  // The column name is spliced into the SQL text and only the account number is bound. The result
  // comes back as the server formats it, for example "105000.00" for a decimal column.
  return TestDb::scalar(QStringLiteral("SELECT %1 FROM data_tabungan_master WHERE tab_rekening = ?").arg(col),
                        {rekening})
      .toString();
}

int accounts() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master")); }

}  // namespace AccountFixture

// The base SetUp must run first, because seed writes into the database that it prepares.
void AccountTest::SetUp() {
  DbTest::SetUp();
  AccountFixture::seed();
}
