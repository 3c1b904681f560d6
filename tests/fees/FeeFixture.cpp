/*
 * Builds and reads the database state the fee tests stand on. seed writes the settings, the school
 * and meal receiving accounts, and six customers with savings accounts, four of them students with
 * class and dues. feeLeg and cashLeg insert legs and recompute the account's stored balance after
 * each one. stored and legsSum read that balance and the sum of counted legs, so a test can
 * compare them. Periods are anchored to the server's date, so period 4 is the current month.
 * pdfText and lineWith read a PDF's text through the external pdftotext tool.
 */
#include "FeeFixture.h"

namespace FeeFixture {

namespace {
// A counter that numbers the ids of inserted legs. Both leg helpers share it, and seed resets it
// to 0, so each test's ids start again from 1.
int legNo = 0;
}

// The database server's date is used rather than the client's, so the periods follow the same
// clock as the SQL that reads them.
QDate serverToday() { return TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate(); }

// For k=4, addMonths(0) gives the first of the current month. For k=1, addMonths(-3) gives the
// first of the month three months earlier, and addMonths crosses into the previous year when
// needed.
QDate periodStart(int k) {
  const QDate t = serverToday();
  return QDate(t.year(), t.month(), 1).addMonths(k - 4);
}

QString periodCode(int k) { return periodStart(k).toString(QStringLiteral("yyyyMM")); }

// Deleting the key first leaves exactly one row for it, so calling setApp twice with the same key
// never leaves two values behind.
void setApp(const QString& key, const QString& value) {
  removeApp(key);
  TestDb::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES (?, ?)"), {key, value});
}

void removeApp(const QString& key) { TestDb::exec(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {key}); }

void seed() {
  legNo = 0;
  // The school year starts on the first day of period 1.
  setApp(QStringLiteral("TanggalAwalTahun"), periodStart(1).toString(QStringLiteral("yyyy-MM-dd")));
  setApp(QStringLiteral("RekSekolah"), kSekolah);
  setApp(QStringLiteral("RekMakan"), kMakan);
  // The names are quoted for SQL so that one stored name carries both an apostrophe and a
  // backslash. The two receiving accounts' holders have an empty class.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas) VALUES "
      "('01.1.00091', '01', 'BENDAHARA SEKOLAH', ''), ('01.1.00092', '01', 'DAPUR UMUM', ''), "
      "('01.1.00001', '01', 'Ahmad Fauzi', 'P-7A'), ('01.1.00002', '01', 'Nu''man Hakim\\\\', 'P-7A'), "
      "('01.1.00003', '01', 'Budi Santoso', 'P-8B'), ('01.1.00004', '01', 'Citra Lestari', 'I-9A')"));
  // The placeholders bind in order to kSekolah, kMakan, kA, kN, kB and kC. The two receiving
  // accounts use product '02', and the students use '01' with their two dues columns.
  TestDb::exec(QStringLiteral(
                   "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
                   "tab_syahriah, tab_syahriah2) VALUES "
                   "(?, '01', '01.1.00091', '02', 1, 0, 0), (?, '01', '01.1.00092', '02', 1, 0, 0), "
                   "(?, '01', '01.1.00001', '01', 1, 100000, 50000), (?, '01', '01.1.00002', '01', 1, 100000, 50000), "
                   "(?, '01', '01.1.00003', '01', 1, 100000, 50000), (?, '01', '01.1.00004', '01', 1, 0, 0)"),
               {kSekolah, kMakan, kA, kN, kB, kC});
}

void feeLeg(const QString& rek, const QString& tujuan, qint64 amount, int status, const QDate& tanggal) {
  // An invalid (default) date puts the leg three days into period 1, inside the school year.
  const QDate t = tanggal.isValid() ? tanggal : periodStart(1).addDays(3);
  ++legNo;
  // With legNo at 7 the id becomes "0114T000007". The holder is looked up from the account by
  // GetTabNasabahID, and the receipt is "14" followed by the account.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                     "trans_rekening, trans_nasabah, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, "
                     "trans_kuitansi, trans_status, trans_reg_alias) "
                     "VALUES (?, ?, '14', '01', ?, GetTabNasabahID(?), ?, 1, ?, CONCAT('14', ?), ?, 'uji')"),
      {QStringLiteral("0114T%1").arg(legNo, 6, 10, QLatin1Char('0')), t, rek, rek, amount, tujuan, rek, status});
  // The balance is recomputed after every leg so that stored() matches legsSum() unless a tested
  // routine breaks it.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
}

void cashLeg(const QString& rek, qint64 masuk, qint64 keluar, int status, const QDate& tanggal) {
  const QDate t = tanggal.isValid() ? tanggal : periodStart(1);
  ++legNo;
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, "
                              "trans_reg_alias) VALUES (?, ?, ?, '01', ?, GetTabNasabahID(?), ?, ?, ?, 'uji')"),
               {QStringLiteral("0101T%1").arg(legNo, 6, 10, QLatin1Char('0')), t,
                masuk > 0 ? QStringLiteral("01") : QStringLiteral("02"), rek, rek, masuk, keluar, status});
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
}

qint64 stored(const QString& rek) {
  // The stored value is rounded to whole rupiah so it compares as a plain integer.
  return Money::fromVariant(
             TestDb::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"),
                            {rek}))
      .roundedRupiah();
}

qint64 legsSum(const QString& rek) {
  // COALESCE turns "no counted legs" into 0. Only status 0 and 1 count, so cancelled legs (9) are
  // left out, and trans_jumlah_bea is subtracted as well.
  return Money::fromVariant(
             TestDb::scalar(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                                           "trans_jumlah_bea), 0) FROM data_tabungan_trans "
                                           "WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
                            {rek}))
      .roundedRupiah();
}

}  // namespace FeeFixture

#include <QProcess>

namespace FeeFixture {

QString pdfText(const QString& path) {
  QProcess p;
  // The "-" argument writes the text to standard output, and -layout keeps columns on their lines.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // A timeout after 30 seconds or a non-zero exit records a test failure without stopping the
  // test. The empty return then makes the caller's comparisons fail too.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString lineWith(const QString& text, const QString& s) {
  // Lines are split on "\n" and the first line containing s is returned with runs of blanks
  // collapsed. An empty string means no line matched.
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(s)) return l.simplified();
  return {};
}

}  // namespace FeeFixture
