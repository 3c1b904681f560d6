/*
 * Builds the shared data of the passbook tests and reads their printed output back as text.
 * PassbookTest::SetUp runs the base database setup, fills the session's office name, address and
 * migration date, then calls seed. Tests add legs with leg, refresh stored balances with
 * recompute, and inspect output with pdfPages, lineWith and texts.
 */
#include "PassbookFixture.h"

#include <QProcess>

#include "core/Session.h"

namespace PassbookFixture {

void seed() {
  TestDb::exec(
      QStringLiteral("INSERT INTO set_kelas (kelas_nama, kelas_urut) VALUES "
                     "('P-7A', 1), ('P-7B', 2), ('I-8A', 3)"));
  TestDb::exec(
      QStringLiteral("INSERT INTO set_laporan (laporan_kode, laporan_nama) VALUES "
                     "('01', 'REKAP JUMLAH TRANSAKSI'), ('02', 'REKAP SETORAN'), ('03', 'REKAP PENARIKAN'), "
                     "('04', 'REKENING TANPA TRANSAKSI'), ('05', 'REKAP HARIAN')"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES "
                     "('01', 'TABUNGAN SANTRI'), ('02', 'TABUNGAN LEMBAGA')"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap, "
      "nasabah_kelas, nasabah_status) VALUES "
      "('01.1.00001', '01', 'ANI', 'Jl. Mawar 1', 'P-7A', 1), "
      "('01.1.00002', '01', 'BUDI', 'Jl. Melati\\n2', 'P-7B', 1), "
      "('01.1.00003', '02', 'CICI', 'Jl. Kenanga 3', 'I-8A', 1)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, tab_status, "
      "tab_tgl_buka) VALUES "
      "('01.101.00001', '01', '01.1.00001', '01', '01', 1, '2024-01-01'), "
      "('01.101.00002', '01', '01.1.00002', '01', '01', 1, '2024-01-01'), "
      "('01.101.00003', '02', '01.1.00003', '02', '02', 1, '2024-02-01'), "
      "('01.101.00009', '01', '09.9.99999', '02', '03', 1, '2024-01-01'), "
      "('01.101.00010', '01', '01.1.00001', '01', '01', 1, '2024-03-01')"));
}

// Every leg is booked in office 01 with the description "Uraian " plus its key. An empty regTime
// binds NULL so COALESCE stores NOW(); passing one fixes the registration order of legs on the
// same date.
QString leg(const QString& id, const QString& tanggal, const QString& rekening, const QString& kode, qint64 masuk,
            qint64 keluar, int status, const QString& alias, const QString& obRekening, const QString& regTime) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_alias, "
                              "trans_ob_rekening, trans_uraian, trans_reg_time, trans_reg_date) "
                              "VALUES (?, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, COALESCE(?, NOW()), NOW())"),
               {id, tanggal, kode, rekening, masuk, keluar, status, alias, obRekening, QStringLiteral("Uraian ") + id,
                regTime.isEmpty() ? QVariant() : QVariant(regTime)});
  return id;
}

void recompute() { TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()")); }

// pdftotext writes to stdout; a timeout after 60 seconds or a non-zero exit records a non-fatal
// failure and returns no pages. Pages are split on form feeds, and the blank piece after the last
// one is dropped.
QStringList pdfPages(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// simplified trims and collapses runs of blanks, so layout columns compare as single spaces, e.g.
// "4 02-02-2024 02 30 0 70 admin"; no match gives an empty string.
QString lineWith(const QString& text, const QString& s) {
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(s)) return l.simplified();
  return {};
}

// A page past the last gives an empty list; only label and field items with text are kept.
QStringList texts(const ReportDocument& doc, int page) {
  QStringList out;
  if (page >= doc.pageCount()) return out;
  for (const ReportItem& it : doc.pages[std::size_t(page)])
    if ((it.kind == ReportItemKind::Label || it.kind == ReportItemKind::Field) && !it.text.isEmpty()) out << it.text;
  return out;
}

}  // namespace PassbookFixture

void PassbookTest::SetUp() {
  DbTest::SetUp();
  Session& s = session();
  s.xNamaKantor = QStringLiteral("Pondok Contoh");
  s.xAlamatKantor = QStringLiteral("Jl. Pesantren 1");
  // From this date listings open at a zero balance.
  s.xTanggalMigrasi = QStringLiteral("2024-01-01");
  PassbookFixture::seed();
}
