/*
 * Seeds three students and six institution accounts with their savings accounts, then gives the
 * first two students opening cash. cashLeg writes one cash transaction and then recomputes that
 * account's stored balance. stored and legsSum read the same account two ways: its stored balance
 * and the sum of its counted legs. expectBalancesEqualLegs compares the two for every account.
 * seed must run before cashLeg, because it resets the leg counter.
 */
#include "ProgFixture.h"

#include "core/db/DbRecordSource.h"

namespace ProgFixture {

namespace {
// Numbers the cash legs so each trans_id is distinct within one seeded database.
int legNo = 0;
}

void seed() {
  // Each test reseeds, so its leg ids start again at 0101T000001.
  legNo = 0;
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, nasabah_kelas) "
      "VALUES ('01.1.00001', '01', '01100001', 'Ahmad Fauzi', 'P-7A'), "
      "('01.1.00002', '01', '01100002', 'Nu''man Hakim\\\\', 'P-7A'), "
      "('01.1.00003', '01', '01100003', 'Budi Santoso', 'P-8B'), "
      "('01.1.00091', '01', '', 'BENDAHARA SEKOLAH', ''), ('01.1.00092', '01', '', 'DAPUR UMUM', ''), "
      "('01.1.00093', '01', '', 'DANA BEASISWA', ''), ('01.1.00094', '01', '', 'CASHOUT BEASISWA', ''), "
      "('01.1.00095', '01', '', 'PANITIA DAFTAR ULANG', ''), ('01.1.00096', '01', '', 'KOPERASI', '')"));
  // The nine placeholders bind in row order, so kK through kR2 belong to nasabah 00091 through
  // 00096 in turn.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_alternatif, "
                     "tab_produk, tab_status) VALUES "
                     "(?, '01', '01.1.00001', '01100001', '01', 1), (?, '01', '01.1.00002', '01100002', '01', 1), "
                     "(?, '01', '01.1.00003', '01100003', '01', 1), "
                     "(?, '01', '01.1.00091', '', '02', 1), (?, '01', '01.1.00092', '', '02', 1), "
                     "(?, '01', '01.1.00093', '', '02', 1), (?, '01', '01.1.00094', '', '02', 1), "
                     "(?, '01', '01.1.00095', '', '02', 1), (?, '01', '01.1.00096', '', '02', 1)"),
      {kA, kN, kB, kK, kMA, kS, kC, kR1, kR2});
  cashLeg(kA, 1000000);
  cashLeg(kN, 500000);
}

void cashLeg(const QString& rek, qint64 masuk, qint64 keluar) {
  // For example, the second leg after seed gets the id 0101T000002, zero-padded to six digits.
  ++legNo;
  // A leg with masuk of 0 or less takes code '02'. Every leg is inserted with status 1 and dated
  // ten days back.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                     "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, "
                     "trans_reg_alias) VALUES (?, CURDATE() - INTERVAL 10 DAY, ?, '01', ?, GetTabNasabahID(?), "
                     "?, ?, 1, 'uji')"),
      {QStringLiteral("0101T%1").arg(legNo, 6, 10, QLatin1Char('0')),
       masuk > 0 ? QStringLiteral("01") : QStringLiteral("02"), rek, rek, masuk, keluar});
  // Without this call the stored balance would lag behind the new leg, and expectBalancesEqualLegs
  // would fail.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
}

qint64 stored(const QString& rek) {
  return Money::fromVariant(
             TestDb::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"),
                            {rek}))
      .roundedRupiah();
}

qint64 legsSum(const QString& rek) {
  // COALESCE turns an account with no legs, such as kB, into 0. Fees are subtracted, and only
  // statuses 0 and 1 count.
  return Money::fromVariant(
             TestDb::scalar(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                                           "trans_jumlah_bea), 0) FROM data_tabungan_trans "
                                           "WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
                            {rek}))
      .roundedRupiah();
}

void expectBalancesEqualLegs() {
  DbRecordSource rs;
  ASSERT_TRUE(
      rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master ORDER BY tab_rekening"), TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    const QString rek = rs.text(QStringLiteral("tab_rekening"));
    // EXPECT rather than ASSERT, so every mismatching account is reported.
    EXPECT_EQ(stored(rek), legsSum(rek)) << "stored balance of " << rek.toStdString();
  }
}

}  // namespace ProgFixture
