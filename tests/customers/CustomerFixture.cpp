/*
 * Inserts the rows the customer tests rely on through TestDb::exec with bound values: code lists,
 * classes and savings products; then customers, accounts with a matching deposit, and photos. The
 * picture helpers make, save and compare plain-colour images, and average and near let a test
 * check a stored picture by colour after lossy saving. CustomerTest::SetUp seeds the codes once
 * DbTest has set the database up.
 */
#include "CustomerFixture.h"

#include <QColor>
#include <QDir>
#include <QPainter>

namespace CustomerFixture {

void seedCodes() {
  TestDb::exec(
      QStringLiteral("INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES "
                     "('01','1','SANTRI'),('01','2','PEGAWAI'),('02','L','LAKI-LAKI'),('02','P','PEREMPUAN'),"
                     "('05','1','BELUM KAWIN'),('05','2','KAWIN'),('07','1','SD'),('07','2','SMP'),"
                     "('08','1','PELAJAR'),('08','2','GURU'),('09','3501','KAB. CONTOH'),('09','3502','KOTA CONTOH')"));
  TestDb::exec(
      QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES "
                     "('1A ULA', 1), ('2B WUSTHO', 2), ('3C ULYA', 3)"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES "
                     "('01', 'TABUNGAN SANTRI'), ('02', 'TABUNGAN MAKAN')"));
}

// nasabah_alt1 is the id without its dots, so "01.0001" becomes "010001". nasabah_jenis '1' and
// status 1 are the same for every customer, and a null kelas is passed as an empty string instead.
void addCustomer(const Customer& c) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, "
                              "nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas, nasabah_anggota, "
                              "nasabah_pns, nasabah_jenis, nasabah_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', 1)"),
               {c.id, c.kantor, QString(c.id).remove(QLatin1Char('.')), c.nama, c.alamat,
                c.kelas.isNull() ? QString::fromLatin1("") : c.kelas, c.anggota, c.pns});
}

// The account's kantor is the first two characters of rekening, taken in SQL by LEFT. The saldo is
// stored both as the effective balance and as one deposit, dated the opening day, with trans_id
// rekening plus "-1".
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
  // EXPECT rather than ASSERT, so the path is still returned when saving fails and the test goes
  // on.
  EXPECT_TRUE(img.save(path, format)) << path.toStdString();
  return path;
}

QColor average(const QImage& src) {
  // Converted to RGB32, so pixel() gives plain RGB whatever the source format. The sums are 64-bit
  // so that large images do not overflow them.
  const QImage img = src.convertToFormat(QImage::Format_RGB32);
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  // An image with no pixels gives an invalid QColor instead of dividing by zero.
  if (n == 0) return {};
  return QColor(int(r / n), int(g / n), int(b / n));
}

// Each channel must differ by at most t: (200, 0, 0) and (180, 10, 5) are near under the default
// 24.
bool near(const QColor& a, const QColor& b, int t) {
  return std::abs(a.red() - b.red()) <= t && std::abs(a.green() - b.green()) <= t && std::abs(a.blue() - b.blue()) <= t;
}

}  // namespace CustomerFixture

// The database setup must come first, because seeding writes into its tables.
void CustomerTest::SetUp() {
  DbTest::SetUp();
  CustomerFixture::seedCodes();
}
