#include "CustomerFixture.h"

#include <QColor>
#include <QDir>
#include <QPainter>

namespace CustomerFixture {

void ensureSchema() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* statements[] = {
      R"(CREATE TABLE IF NOT EXISTS data_nasabah_master (
        nasabah_id VARCHAR(20) NOT NULL PRIMARY KEY, nasabah_kantor CHAR(2) NOT NULL DEFAULT '',
        nasabah_alt1 VARCHAR(20) NOT NULL DEFAULT '', nasabah_alt2 VARCHAR(30) NOT NULL DEFAULT '',
        nasabah_nama_lengkap VARCHAR(100) NOT NULL DEFAULT '', nasabah_alias VARCHAR(50) NOT NULL DEFAULT '',
        nasabah_lahir_kota VARCHAR(50) NOT NULL DEFAULT '', nasabah_lahir_tanggal DATE NULL,
        nasabah_nik VARCHAR(30) NOT NULL DEFAULT '', nasabah_sex VARCHAR(5) NOT NULL DEFAULT '',
        nasabah_marital VARCHAR(5) NOT NULL DEFAULT '', nasabah_ibu VARCHAR(100) NOT NULL DEFAULT '',
        nasabah_pasangan_nama VARCHAR(100) NOT NULL DEFAULT '', nasabah_alamat_lengkap VARCHAR(255) NOT NULL DEFAULT '',
        nasabah_alamat VARCHAR(255) NOT NULL DEFAULT '', nasabah_kelurahan VARCHAR(50) NOT NULL DEFAULT '',
        nasabah_kecamatan VARCHAR(50) NOT NULL DEFAULT '', nasabah_kota VARCHAR(10) NOT NULL DEFAULT '',
        nasabah_kodepos VARCHAR(5) NOT NULL DEFAULT '', nasabah_telpon VARCHAR(30) NOT NULL DEFAULT '',
        nasabah_email VARCHAR(100) NOT NULL DEFAULT '', nasabah_pendidikan VARCHAR(5) NOT NULL DEFAULT '',
        nasabah_pendidikan_ket VARCHAR(100) NOT NULL DEFAULT '', nasabah_kerja_jenis VARCHAR(5) NOT NULL DEFAULT '',
        nasabah_kerja_keterangan VARCHAR(100) NOT NULL DEFAULT '', nasabah_jenis VARCHAR(5) NOT NULL DEFAULT '',
        nasabah_kelas VARCHAR(50) NOT NULL DEFAULT '', nasabah_anggota CHAR(1) NOT NULL DEFAULT '0',
        nasabah_pns CHAR(1) NOT NULL DEFAULT '0', nasabah_status TINYINT NOT NULL DEFAULT 1,
        nasabah_reg_tanggal DATE NULL, nasabah_reg_date DATETIME NULL, nasabah_reg_alias VARCHAR(30) NULL,
        nasabah_reg_ip VARCHAR(45) NULL, nasabah_upd_date DATETIME NULL, nasabah_upd_alias VARCHAR(30) NULL,
        nasabah_upd_ip VARCHAR(45) NULL, KEY ix_nasabah_alt1 (nasabah_alt1)) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS data_nasabah_foto (
        foto_kode VARCHAR(20) NOT NULL, foto_file MEDIUMBLOB NULL, KEY ix_foto_kode (foto_kode)) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS data_nasabah_pendukung (
        foto_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, foto_nasabah VARCHAR(20) NOT NULL,
        foto_file MEDIUMBLOB NULL, KEY ix_pendukung_nasabah (foto_nasabah)) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS set_kelas (kelas_nama VARCHAR(50) NOT NULL, kelas_urut INT NOT NULL DEFAULT 0)
        ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS data_tabungan_produk (
        produk_kode CHAR(2) NOT NULL PRIMARY KEY, produk_nama VARCHAR(100) NOT NULL DEFAULT '',
        produk_status TINYINT NOT NULL DEFAULT 1) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS data_tabungan_master (
        tab_rekening VARCHAR(20) NOT NULL PRIMARY KEY, tab_kantor CHAR(2) NOT NULL DEFAULT '',
        tab_nasabah VARCHAR(20) NOT NULL DEFAULT '', tab_produk CHAR(2) NOT NULL DEFAULT '',
        tab_status TINYINT NULL, tab_tgl_buka DATE NULL, tab_saldo_efektif DECIMAL(18,2) NULL,
        KEY ix_tab_nasabah (tab_nasabah)) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS data_tabungan_trans (
        trans_id VARCHAR(30) NOT NULL PRIMARY KEY, trans_tanggal DATE NOT NULL, trans_rekening VARCHAR(20) NOT NULL DEFAULT '',
        trans_jumlah_masuk DECIMAL(18,2) NOT NULL DEFAULT 0, trans_jumlah_keluar DECIMAL(18,2) NOT NULL DEFAULT 0,
        trans_jumlah_bea DECIMAL(18,2) NOT NULL DEFAULT 0, trans_status TINYINT NOT NULL DEFAULT 0,
        KEY ix_trans_rekening (trans_rekening)) ENGINE=InnoDB)",
      R"(CREATE TABLE IF NOT EXISTS temp_nasabah_profil (
        temp_id INT NULL, temp_jenis VARCHAR(30) NULL, temp_rekening VARCHAR(20) NULL, temp_produk VARCHAR(100) NULL,
        temp_tanggal_buka DATE NULL, temp_saldo DECIMAL(18,2) NULL, temp_status VARCHAR(20) NULL) ENGINE=InnoDB)",
      R"(CREATE FUNCTION IF NOT EXISTS GetNasabahAnggota(p_id VARCHAR(20)) RETURNS VARCHAR(20)
        READS SQL DATA
        RETURN (SELECT IF(nasabah_anggota = '1', 'ANGGOTA', 'BUKAN') FROM data_nasabah_master
                WHERE nasabah_id = p_id))",
      R"(CREATE FUNCTION IF NOT EXISTS GetNasabahPns(p_id VARCHAR(20)) RETURNS VARCHAR(20)
        READS SQL DATA
        RETURN (SELECT IF(nasabah_pns = '1', 'PNS', 'NON PNS') FROM data_nasabah_master WHERE nasabah_id = p_id))",
      R"(CREATE PROCEDURE IF NOT EXISTS DoNasabahProfil(IN p_nasabah VARCHAR(20))
        MODIFIES SQL DATA
        BEGIN
          CREATE TEMPORARY TABLE IF NOT EXISTS temp_nasabah_profil (
            temp_id INT NULL, temp_jenis VARCHAR(30) NULL, temp_rekening VARCHAR(20) NULL,
            temp_produk VARCHAR(100) NULL, temp_tanggal_buka DATE NULL, temp_saldo DECIMAL(18,2) NULL,
            temp_status VARCHAR(20) NULL);
          DELETE FROM temp_nasabah_profil;
          INSERT INTO temp_nasabah_profil
            SELECT ROW_NUMBER() OVER (ORDER BY t.tab_rekening), 'TABUNGAN', t.tab_rekening, p.produk_nama,
                   t.tab_tgl_buka,
                   (SELECT COALESCE(SUM(x.trans_jumlah_masuk - x.trans_jumlah_keluar - x.trans_jumlah_bea), 0)
                      FROM data_tabungan_trans x WHERE x.trans_rekening = t.tab_rekening AND x.trans_status IN (0, 1)),
                   CASE t.tab_status WHEN 0 THEN 'NONE' WHEN 1 THEN 'AKTIF' WHEN 2 THEN 'BLOKIR'
                                     WHEN 4 THEN 'TUTUP' ELSE 'DELETE' END
            FROM data_tabungan_master t LEFT JOIN data_tabungan_produk p ON p.produk_kode = t.tab_produk
            WHERE t.tab_nasabah = p_nasabah ORDER BY t.tab_rekening;
        END)",
  };
  for (const char* s : statements) TestDb::exec(QString::fromUtf8(s));
}

void seedCodes() {
  TestDb::exec(QStringLiteral(
      "INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES "
      "('01','1','SANTRI'),('01','2','PEGAWAI'),('02','L','LAKI-LAKI'),('02','P','PEREMPUAN'),"
      "('05','1','BELUM KAWIN'),('05','2','KAWIN'),('07','1','SD'),('07','2','SMP'),"
      "('08','1','PELAJAR'),('08','2','GURU'),('09','3501','KAB. CONTOH'),('09','3502','KOTA CONTOH')"));
  TestDb::exec(QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES "
                              "('1A ULA', 1), ('2B WUSTHO', 2), ('3C ULYA', 3)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES "
                              "('01', 'TABUNGAN SANTRI'), ('02', 'TABUNGAN MAKAN')"));
}

void addCustomer(const Customer& c) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, "
                              "nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas, nasabah_anggota, "
                              "nasabah_pns, nasabah_jenis, nasabah_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', 1)"),
               {c.id, c.kantor, QString(c.id).remove(QLatin1Char('.')), c.nama, c.alamat, c.kelas.isNull() ? QString::fromLatin1("") : c.kelas,
                c.anggota, c.pns});
}

void addAccount(const QString& rekening, const QString& nasabah, const QString& produk, const QString& saldo,
                int status, const QString& tglBuka) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_status, tab_tgl_buka, tab_saldo_efektif) VALUES (?, LEFT(?, 2), ?, ?, ?, ?, ?)"),
               {rekening, rekening, nasabah, produk, status, tglBuka, saldo});
  // The balance as the transactions make it: one validated deposit.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_rekening, "
                              "trans_jumlah_masuk, trans_status) VALUES (?, ?, ?, ?, 1)"),
               {rekening + QStringLiteral("-1"), tglBuka, rekening, saldo});
}

void addPhoto(const QString& id, const QByteArray& bytes) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES (?, ?)"), {id, bytes});
}

QImage picture(int w, int h, const QColor& colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

QString writePicture(const QString& dir, const QString& name, const QImage& img, const char* format) {
  const QString path = QDir(dir).filePath(name);
  EXPECT_TRUE(img.save(path, format)) << path.toStdString();
  return path;
}

QColor average(const QImage& src) {
  const QImage img = src.convertToFormat(QImage::Format_RGB32);
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      r += qRed(p); g += qGreen(p); b += qBlue(p); ++n;
    }
  if (n == 0) return {};
  return QColor(int(r / n), int(g / n), int(b / n));
}

bool near(const QColor& a, const QColor& b, int t) {
  return std::abs(a.red() - b.red()) <= t && std::abs(a.green() - b.green()) <= t && std::abs(a.blue() - b.blue()) <= t;
}

}  // namespace CustomerFixture

void CustomerTest::SetUp() {
  CustomerFixture::ensureSchema();
  DbTest::SetUp();
  CustomerFixture::seedCodes();
}
