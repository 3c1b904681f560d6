/*
 * Sets up the card tests. SetUp runs DbTest::SetUp first, then adds two customers, each with one
 * savings account and a card code. The second customer's account gets pemilik "2", and the default
 * is "1". addAccount writes a data_nasabah_master row and a data_tabungan_master row, linked by
 * the nasabah id. addTrans writes one data_tabungan_trans row for kantor '01'. serverToday takes
 * the date from the server's CURDATE, so date limits follow the server's clock.
 */
#include "CardFixture.h"

#include "core/db/Koneksi.h"

void CardTest::SetUp() {
  DbTest::SetUp();
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("Ahmad Fauzi"),
             QStringLiteral("A1B2C3D4"));
  addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), QStringLiteral("Siti Aisyah"),
             QStringLiteral("FFEE0011"), QStringLiteral("2"));
}

void CardTest::addAccount(const QString& rekening, const QString& nasabah, const QString& nama, const QString& rfid,
                          const QString& pemilik) {
  // The derived fields come from the end of the nasabah id. For '01.1.00001', right(1) gives '1'
  // and right(3) gives '001', so the row gets address 'Jl. Pondok 1', alt1 'ALT001' and alt2
  // 'STB001'.
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                              "nasabah_alamat_lengkap, nasabah_alt1, nasabah_alt2, nasabah_kelas, nasabah_status) "
                              "VALUES (?, '01', ?, ?, ?, ?, '3A', 1)"),
               {nasabah, nama, QStringLiteral("Jl. Pondok ") + nasabah.right(1),
                QStringLiteral("ALT") + nasabah.right(3), QStringLiteral("STB") + nasabah.right(3)});
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_pemilik, tab_status, tab_rfid, tab_tgl_buka, tab_saldo_efektif) "
                              "VALUES (?, '01', ?, '01', ?, 1, ?, '2024-02-03', 0)"),
               {rekening, nasabah, pemilik, rfid});
}

void CardTest::addTrans(const QString& id, const QDate& tanggal, const QString& rekening, qint64 masuk, qint64 keluar,
                        int status, const QVariant& rfid, const QString& kode) {
  // Every row gets trans_saldo_akhir 777, whatever the amounts. The uraian is 'Ket ' followed by
  // the id, so the id is bound twice.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                     "trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, trans_saldo_akhir, "
                     "trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_rfid) "
                     "VALUES (?, ?, ?, '01', ?, ?, ?, 777, CONCAT('Ket ', ?), ?, NOW(), NOW(), 'kasir', ?)"),
      {id, tanggal.toString(Qt::ISODate), kode, rekening, masuk, keluar, id, status, rfid});
}

QDate CardTest::serverToday() { return TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate(); }
