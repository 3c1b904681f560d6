/*
 * Sets up the bill tests' data directly in SQL, the way the program's screens would write it, so
 * tests can build a scene without going through the services. seed must run first: it creates the
 * four customers and their accounts that the header constants name. The insert helpers each read
 * their new key back with a second query (MAX, or the newest id), so they assume nothing else
 * inserts into that table in between. leg recomputes the stored balance after each ledger row, so
 * stored and legsSum should agree until a service changes one without the other.
 */
#include "BillFixture.h"

namespace BillFixture {

// Every reader here passes its scalar through Money and rounds to whole rupiah, so tests compare
// plain qint64 values whatever numeric type the column has.
qint64 rupiah(const QVariant& v) { return Money::fromVariant(v).roundedRupiah(); }

// The bound list pairs the accounts with customers in order: kKoperasi with 01.1.00095 (product
// '02', empty class), then kA, kN and kB with 01.1.00001 to 01.1.00003; the doubled quote in the
// second name stores an apostrophe, which the tests use to see how descriptions with one are
// written.
void seed() {
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas) VALUES "
      "('01.1.00095', '01', 'KOPERASI PONDOK', ''), "
      "('01.1.00001', '01', 'Ahmad Fauzi', 'P-7A'), ('01.1.00002', '01', 'Nu''man Hakim', 'P-7A'), "
      "('01.1.00003', '01', 'Budi Santoso', 'P-8B')"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_status) VALUES (?, '01', '01.1.00095', '02', 1), (?, '01', '01.1.00001', '01', 1), "
                              "(?, '01', '01.1.00002', '01', 1), (?, '01', '01.1.00003', '01', 1)"),
               {kKoperasi, kA, kN, kB});
}

// Sets status 1 and no tagihan_kode; the id returned is MAX(tagihan_id), which is this row's only
// while ids grow and no other session inserts meanwhile.
int registerBill(const QString& rek, qint64 nominal, const QString& ket) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan SET tagihan_tanggal = NOW(), tagihan_rekening = ?, "
                              "tagihan_nominal = ?, tagihan_keterangan = ?, tagihan_status = 1, "
                              "tagihan_reg_date = NOW(), tagihan_reg_alias = 'uji'"),
               {rek, nominal, ket});
  return TestDb::scalar(QStringLiteral("SELECT MAX(tagihan_id) FROM data_tagihan")).toInt();
}

// The code comes from the server's CreateIDTagihan() and the status is left to the column default,
// which the tests below read as 0 while the bill is unpaid.
QString additionalBill(const QString& rek, qint64 nominal, const QString& tujuan) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan SET tagihan_kode = CreateIDTagihan(), tagihan_tanggal = NOW(), "
                              "tagihan_rekening = ?, tagihan_rekening2 = ?, tagihan_nominal = ?, "
                              "tagihan_keterangan = 'Seragam', tagihan_reg_date = NOW(), tagihan_reg_alias = 'uji'"),
               {rek, tujuan, nominal});
  // Picks the newest row by id rather than the largest code, so the code's own format does not
  // matter here.
  return TestDb::scalar(QStringLiteral("SELECT tagihan_kode FROM data_tagihan ORDER BY tagihan_id DESC LIMIT 1"))
      .toString();
}

// Returns MAX(tagihan_kode), which is the new bill's code only if codes sort in the order they are
// made.
QString masterBill(const QString& rek, qint64 nominal, const QString& tujuan) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan_master SET tagihan_kode = CreateIdTagihan(), "
                              "tagihan_tanggal = CURDATE(), tagihan_rek_sumber = ?, tagihan_rek_tujuan = ?, "
                              "tagihan_nama = 'Ziarah', tagihan_nominal = ?, tagihan_reg_date = NOW(), "
                              "tagihan_reg_alias = 'uji'"),
               {rek, tujuan, nominal});
  return TestDb::scalar(QStringLiteral("SELECT MAX(tagihan_kode) FROM data_tagihan_master")).toString();
}

// The account is bound twice: once as trans_rekening and once for GetTabNasabahID, so the leg's
// customer always matches the account's owner in data_tabungan_master.
void leg(const QString& id, const QString& rek, const QString& kode, qint64 masuk, qint64 keluar,
         const QString& kuitansi, int status) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_kuitansi, "
                              "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
                              "VALUES (?, CURDATE(), ?, '01', ?, GetTabNasabahID(?), ?, ?, ?, ?, NOW(), NOW(), 'uji')"),
               {id, kode, rek, rek, masuk, keluar, kuitansi, status});
  // Runs after the insert so the stored balance includes this leg; a test that inserts legs by
  // hand must call it too or stored() will lag legsSum().
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
}

// Posts the pair first and then the payment row, both legs carrying receipt `bayar`. Example:
// registerPayment(id, "B1", 80000) writes B1D (code 14, 80,000 out of the bill's account) and B1K
// (code 15, 80,000 into kKoperasi), then a row with bayar_trans B1.
void registerPayment(int tagihanId, const QString& bayar, qint64 nominal, int legStatus, int rowStatus) {
  // The paying account is taken from the bill itself, so the caller only names the bill.
  const QString rek =
      TestDb::scalar(QStringLiteral("SELECT tagihan_rekening FROM data_tagihan WHERE tagihan_id = ?"), {tagihanId})
          .toString();
  leg(bayar + QStringLiteral("D"), rek, QStringLiteral("14"), 0, nominal, bayar, legStatus);
  leg(bayar + QStringLiteral("K"), kKoperasi, QStringLiteral("15"), nominal, 0, bayar, legStatus);
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tagihan_bayar SET bayar_trans = ?, bayar_tanggal = NOW(), "
                     "bayar_tagihan = ?, bayar_nominal = ?, bayar_uraian = 'uji', bayar_rek_sumber = ?, "
                     "bayar_rek_tujuan = ?, bayar_reg_date = NOW(), bayar_reg_alias = 'uji', bayar_status = ?"),
      {bayar, tagihanId, nominal, rek, kKoperasi, rowStatus});
}

// Writes only the payment row, with no legs, so no balance moves; it changes only what the account
// has paid against its additional bills, and the destination is always kKoperasi.
QString additionalPayment(const QString& rek, qint64 nominal, const QString& reff) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan_trans SET trans_kode = CreateIDTagihanTrans(), "
                              "trans_tanggal = NOW(), trans_reff = ?, trans_rekening = ?, trans_rekening2 = ?, "
                              "trans_jumlah = ?, trans_keterangan = 'uji', trans_reg_date = NOW(), "
                              "trans_reg_alias = 'uji'"),
               {reff, rek, kKoperasi, nominal});
  return TestDb::scalar(QStringLiteral("SELECT MAX(trans_kode) FROM data_tagihan_trans")).toString();
}

qint64 stored(const QString& rek) {
  return rupiah(TestDb::scalar(
      QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"), {rek}));
}

// Only legs of status 0 and 1 count, so a leg moved to another status (such as a cancelled one)
// drops out; COALESCE makes an account with no legs read 0. Example: a 5,000 credit and a 2,000
// debit give 3,000.
qint64 legsSum(const QString& rek) {
  return rupiah(TestDb::scalar(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0) "
                                              "FROM data_tabungan_trans WHERE trans_rekening = ? "
                                              "AND trans_status IN (0, 1)"),
                               {rek}));
}

}  // namespace BillFixture
