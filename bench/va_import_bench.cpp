// The bank's payment workbook, at school scale (20,000 accounts with virtual-account numbers,
// beside the 2 million legs of scripts/seed_school.sql) and at ten times the accounts (200,000):
//  - reading 32,766 payment rows (.xlsx, written here by the generator below) beside one untyped
//    pass over the same sheet (the sheet's XML inflated and walked, nothing typed or kept);
//  - matching and the status test: statements sent (per chunk of numbers, not per row) beside the
//    best equivalent statement (one join against a temporary table of the numbers) and the
//    row-by-row way (one account query per row and one status query per matched row; goal at
//    least 10 x faster);
//  - posting 5,000 payments by chunks of 500 (each one transaction of set statements), beside the
//    set-based floor (the same rows by one multi-row insert of legs, one of placements and one
//    grouped balance update a chunk, no check and no draw; goal within 3 x) and the row-by-row
//    way (four key reads over the day's prefix, four inserts and a balance recompute per payment,
//    every statement on its own, each key read a scan of every leg; measured on 25 payments
//    and scaled; goal at least 10 x faster); the cancellation of that list beside one indexed
//    UPDATE of the same legs;
//  - the browser of the import's legs over one month: the screen beside its statement (goal 1.5).
// .xls is not measured: nothing here writes one.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "95" and the alias
// "benchva", and go away afterwards.
#include <quazip.h>
#include <quazipfile.h>
#include <QDateEdit>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/spreadsheet/XlsxWriterLib.h"
#include "core/ui/ListView.h"
#include "virtual_accounts/VaImport.h"
#include "virtual_accounts/VaTransList.h"
#include "virtual_accounts/frmTabTransBrowseVA.h"

namespace {
using BenchSql::questions;
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kHolding = QStringLiteral("95.192.000001");
const QString kAlias = QStringLiteral("benchva");
constexpr int kRows = 32766;
constexpr int kPost = 5000;
constexpr int kRowWise = 25;
QTemporaryDir workDir;

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_aba_trans WHERE trans_reg_alias = 'benchva'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '95'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '95'"),
};

QString vaOf(int seq) { return QStringLiteral("8808") + QString::number(seq).rightJustified(12, QLatin1Char('0')); }

// The generator of payment workbooks: `rows` payments in the bank's ten columns, the number as a
// number cell, one payment a second from `first`, spread over `accounts` accounts.
bool writePaymentBook(const QString& path, int rows, int accounts, const QDateTime& first) {
  const auto& x = xlsxLib();
  if (!x.loaded) {
    std::fprintf(stderr, "libxlsxwriter: %s\n", qPrintable(x.error));
    return false;
  }
  lxw_workbook_options options{};
  options.constant_memory = 1;
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* book = x.workbook_new_opt(name.constData(), &options);
  if (!book) return false;
  lxw_worksheet* s = x.workbook_add_worksheet(book, "Sheet1");
  lxw_format* stamp = x.workbook_add_format(book);
  x.format_set_num_format(stamp, "dd/mm/yyyy hh:mm:ss");
  const char* headers[] = {"Account",     "Prefix",  "Client", "VA-Number", "Customer",
                           "PaymentDate", "Journal", "Amount", "BillingID", "Currency"};
  for (int c = 0; c < 10; ++c) x.worksheet_write_string(s, 0, lxw_col_t(c), headers[c], nullptr);
  for (int i = 0; i < rows; ++i) {
    const lxw_row_t r = lxw_row_t(i + 1);
    const int seq = 1 + int((qint64(i) * 7919) % accounts);
    const QDateTime t = first.addSecs(i);
    lxw_datetime when{t.date().year(), t.date().month(),  t.date().day(),
                      t.time().hour(), t.time().minute(), double(t.time().second())};
    x.worksheet_write_string(s, r, 0, "1234567890", nullptr);
    x.worksheet_write_string(s, r, 1, "88080000", nullptr);
    x.worksheet_write_string(s, r, 2, "PONDOK", nullptr);
    x.worksheet_write_number(s, r, 3, vaOf(seq).toDouble(), nullptr);
    x.worksheet_write_string(s, r, 4, QStringLiteral("SANTRI %1").arg(seq).toUtf8().constData(), nullptr);
    x.worksheet_write_datetime(s, r, 5, &when, stamp);
    x.worksheet_write_string(s, r, 6, QString::number(100000 + i).toUtf8().constData(), nullptr);
    x.worksheet_write_number(s, r, 7, 50000 + (i % 20) * 25000, nullptr);
    x.worksheet_write_string(s, r, 8, QString::number(seq).toUtf8().constData(), nullptr);
    x.worksheet_write_string(s, r, 9, "IDR", nullptr);
  }
  return x.workbook_close(book) == LXW_NO_ERROR;
}

// Puts balances of office 95 back to their legs after rows were taken out behind the ledger.
void restoreBalances() {
  run(QStringLiteral(
      "UPDATE data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - "
      "trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' "
      "AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening "
      "SET m.tab_saldo_efektif = COALESCE(x.s, 0) WHERE m.tab_kantor = '95'"));
}

// Accounts of office 95 whose stored balance is not the sum of their counted legs.
int balancesOff() {
  DbRecordSource rs;
  rs.Open(QStringLiteral(
              "SELECT COUNT(*) AS n FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, "
              "SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans "
              "WHERE trans_rekening LIKE '95.%' AND trans_status IN (0, 1) GROUP BY trans_rekening) x "
              "ON x.trans_rekening = m.tab_rekening WHERE m.tab_kantor = '95' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"),
          KoneksiUtama());
  return int(rs.integer(QStringLiteral("n")));
}

// Every measurement starts from a data set of its own: n accounts made afresh, nothing posted.
bool seed(int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const QString N = QString::number(n);
  const QString sql[] = {
      QStringLiteral(
          "INSERT IGNORE INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('91', 'TABUNGAN VA BENCH')"),
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas)"
                     " SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), '95', CONCAT('Santri VA ', seq),"
                     " CONCAT('P-', 7 + seq MOD 6, CHAR(65 + seq MOD 4)) FROM seq_1_to_") +
          N,
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas)"
                     " VALUES ('95.1.999999', '95', 'PENAMPUNGAN VA', '')"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status,"
                     " tab_tgl_buka, tab_alternatif, tab_va_bni) SELECT CONCAT('95.191.', LPAD(seq, 6, '0')), '95',"
                     " CONCAT('95.1.', LPAD(seq, 6, '0')), '91', 1, '2024-01-01', CONCAT('95', LPAD(seq, 6, '0')),"
                     " CONCAT('8808', LPAD(seq, 12, '0')) FROM seq_1_to_") +
          N,
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status,"
                     " tab_tgl_buka) VALUES ('95.192.000001', '95', '95.1.999999', '91', 1, '2024-01-01')"),
  };
  for (const QString& s : sql)
    if (!run(s)) return false;
  std::fprintf(stderr, "virtual accounts: %d accounts seeded in %.1f s\n", n, seconds(t0));
  return true;
}

QString bookPath() { return workDir.filePath(QStringLiteral("bayar.xlsx")); }

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  session().xUserAlias = kAlias;
  if (!workDir.isValid()) return false;
  const auto t0 = std::chrono::steady_clock::now();
  if (!writePaymentBook(bookPath(), kRows, 20000, QDateTime(QDate(2026, 3, 1), QTime(7, 0, 0)))) return false;
  std::fprintf(stderr, "payment workbook of %d rows written in %.1f s\n", kRows, seconds(t0));
  return true;
}

void tearDown() {
  if (KoneksiUtama().isOpen())
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
  releaseConnections();
}

// One pass over the sheet's XML: inflated and walked, nothing typed or kept.
int untypedPass(const QString& path) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml"))) return -1;
  QuaZipFile f(&zip);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  QXmlStreamReader xml(&f);
  int cells = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("c")) ++cells;
  return cells;
}

std::vector<VaImport::Row> readBook() {
  Spreadsheet::WorkbookReader reader;
  if (!reader.open(bookPath(), Spreadsheet::WorkbookLimits::fromSettings())) {
    std::fprintf(stderr, "workbook refused: %s\n", qPrintable(reader.error()));
    return {};
  }
  return VaImport::rowsOf(reader);
}

void BM_VaRead(benchmark::State& state) {
  double read = 0, pass = 0;
  size_t rows = 0;
  int cells = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rows = readBook().size();
    const double t = seconds(t0);
    read += t;
    state.SetIterationTime(t);
    t0 = std::chrono::steady_clock::now();
    cells = untypedPass(bookPath());
    pass += seconds(t0);
  }
  const double n = double(state.iterations());
  std::fprintf(stderr,
               "reading %zu payment rows (.xlsx): %.0f ms, beside one untyped pass over the sheet (%d cells) "
               "%.0f ms (%.2f x)\n",
               rows, read / n * 1e3, cells, pass / n * 1e3, pass > 0 ? read / pass : 0);
  benchRows(state, double(rows));  // the payment rows read
}

// The match and the status test in one join over a temporary table of the rows' numbers and keys.
double bestMatch(const std::vector<VaImport::Row>& rows) {
  const auto t0 = std::chrono::steady_clock::now();
  run(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS bench_va"));
  run(QStringLiteral("CREATE TEMPORARY TABLE bench_va (va VARCHAR(20), reg VARCHAR(20), KEY (va))"));
  for (size_t from = 0; from < rows.size(); from += 1000) {
    QString sql = QStringLiteral("INSERT INTO bench_va VALUES ");
    QVariantList p;
    for (size_t i = from; i < std::min(rows.size(), from + 1000); ++i) {
      sql += i == from ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
      p << rows[i].vaNumber << VaImport::regIdOf(rows[i].paymentDate);
    }
    run(sql, p);
  }
  rawStatement(
      QStringLiteral("SELECT b.va, m.tab_rekening, m.tab_alternatif, m.tab_nasabah, n.nasabah_kelas, "
                     "(SELECT MIN(t.trans_id) FROM data_tabungan_trans t WHERE t.trans_kuitansi = b.reg "
                     "AND t.trans_rekening = m.tab_rekening AND t.trans_status = 1) AS valid "
                     "FROM bench_va b LEFT JOIN data_tabungan_master m ON m.tab_va_bni = b.va "
                     "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah"));
  return seconds(t0);
}

// One account query per row and one status query per matched row, as the rows are listed.
double rowByRow(const std::vector<VaImport::Row>& rows) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const VaImport::Row& r : rows) {
    DbRecordSource rs;
    rs.Open(QStringLiteral("SELECT tab_rekening, tab_alternatif, GetNasabahKelas(tab_nasabah) as Kelas, tab_nasabah "
                           "FROM data_tabungan_master WHERE tab_va_bni = ?"),
            KoneksiUtama(), {r.vaNumber});
    if (rs.AtEnd()) continue;
    DbRecordSource st;
    st.Open(QStringLiteral("SELECT trans_id FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_kuitansi = ? "
                           "AND trans_status = 1"),
            KoneksiUtama(), {rs.text(QStringLiteral("tab_rekening")), VaImport::regIdOf(r.paymentDate)});
  }
  return seconds(t0);
}

void BM_VaMatch(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  const std::vector<VaImport::Row> read = readBook();
  double match = 0, best = 0, slow = 0;
  qint64 statements = 0;
  size_t matched = 0;
  for (auto _ : state) {
    std::vector<VaImport::Row> rows = read;
    const qint64 q0 = questions();
    auto t0 = std::chrono::steady_clock::now();
    VaImport::match(KoneksiUtama(), rows);
    const double t = seconds(t0);
    statements = questions() - q0 - 1;
    match += t;
    state.SetIterationTime(t);
    matched =
        size_t(std::count_if(rows.begin(), rows.end(), [](const VaImport::Row& r) { return !r.rekening.isEmpty(); }));
    best += bestMatch(read);
    slow += rowByRow(read);
  }
  const double n = double(state.iterations());
  std::fprintf(stderr,
               "match and status test of %zu rows over %lld accounts: %.0f ms in %lld statements; one join over "
               "a temporary table %.0f ms (%.2f x); row by row %.0f ms (%.1f x faster, goal 10: %s)\n",
               read.size(), static_cast<long long>(state.range(0)), match / n * 1e3, static_cast<long long>(statements),
               best / n * 1e3, best > 0 ? match / best : 0, slow / n * 1e3, match > 0 ? slow / match : 0,
               BenchGoal::atLeast(
                   "match and status test over " + std::to_string(state.range(0)) + " accounts, faster than row by row",
                   match > 0 ? slow / match : 0, 10));
  // The same match with the server's statistics taken while the accounts had no number yet (an
  // office gives the numbers after it opens the accounts): the plan a server keeps until it has
  // looked at the table again, which a busy server does late.
  std::vector<VaImport::Row> rows = read;
  const QString numbers = QStringLiteral("CONCAT('8808', LPAD(SUBSTRING(tab_rekening, 8), 12, '0'))");
  double staleMatch = 0, staleBest = 0;
  if (run(QStringLiteral("ALTER TABLE data_tabungan_master STATS_AUTO_RECALC = 0")) &&
      run(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_kantor = '95'")) &&
      run(QStringLiteral("ANALYZE TABLE data_tabungan_master")) &&
      run(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ") + numbers +
          QStringLiteral(" WHERE tab_kantor = '95' AND tab_rekening LIKE '95.191.%'"))) {
    const auto t0 = std::chrono::steady_clock::now();
    VaImport::match(KoneksiUtama(), rows);
    staleMatch = seconds(t0);
    staleBest = bestMatch(read);
  }
  run(QStringLiteral("ALTER TABLE data_tabungan_master STATS_AUTO_RECALC = DEFAULT"));
  run(QStringLiteral("ANALYZE TABLE data_tabungan_master"));
  const size_t staleMatched =
      size_t(std::count_if(rows.begin(), rows.end(), [](const VaImport::Row& r) { return !r.rekening.isEmpty(); }));
  std::fprintf(stderr,
               "the same with statistics taken before the numbers were given: %.0f ms (%zu rows matched); one join "
               "over a temporary table %.0f ms (%.2f x); row by row as above (%.1f x faster, goal 10: %s)\n",
               staleMatch * 1e3, staleMatched, staleBest * 1e3, staleBest > 0 ? staleMatch / staleBest : 0,
               staleMatch > 0 ? slow / n / staleMatch : 0,
               BenchGoal::atLeast("match over " + std::to_string(state.range(0)) +
                                      " accounts with statistics taken before the numbers, faster than row by row",
                                  staleMatch > 0 ? slow / n / staleMatch : 0, 10));
  benchRows(state, double(matched));  // the rows the match found an account for
}

// The set-based floor: chunks of 500 payments, each one transaction of three statements: the
// chunk's legs by one multi-row insert, its placement rows by another, the balances by one
// grouped update; keys made up front, no check, no draw. Returns the legs written.
int floorPosting(const std::vector<VaImport::Row>& rows, double* took) {
  const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  const auto t0 = std::chrono::steady_clock::now();
  int seq = 0, legs = 0;
  for (size_t from = 0; from < rows.size(); from += 500) {
    const size_t to = std::min(rows.size(), from + 500);
    QString legSql = QStringLiteral(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, "
        "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES ");
    QString abaSql = QStringLiteral(
        "INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_reff, trans_debet, trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
        "VALUES ");
    QString balSql = QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT r, SUM(d) AS d FROM (");
    QVariantList lp, ap, bp;
    for (size_t i = from; i < to; ++i) {
      const VaImport::Row& r = rows[i];
      const QString k1 = QStringLiteral("VF13") + day + QString::number(++seq).rightJustified(5, QLatin1Char('0'));
      const QString k2 = QStringLiteral("VF13") + day + QString::number(++seq).rightJustified(5, QLatin1Char('0'));
      const QString k3 = QStringLiteral("VF13") + day + QString::number(++seq).rightJustified(5, QLatin1Char('0'));
      const QString sep = i == from ? QString() : QStringLiteral(", ");
      legSql +=
          sep + QStringLiteral(
                    "(?, CURDATE(), '13', '01', ?, ?, ?, 0, 1, '01002001', ?, 'floor', 0, NOW(), NOW(), 'floor'), "
                    "(?, CURDATE(), '14', '01', ?, ?, 0, 2500, 1, ?, ?, 'floor', 0, NOW(), NOW(), 'floor'), "
                    "(?, CURDATE(), '15', '01', ?, '95.1.999999', 2500, 0, 0, '', ?, 'floor', 0, NOW(), NOW(), "
                    "'floor')");
      lp << k1 << r.rekening << r.cif << r.amount.toDecimalText() << r.regId << k2 << r.rekening << r.cif << kHolding
         << r.regId << k3 << kHolding << r.regId;
      abaSql +=
          sep + QStringLiteral("(?, CURDATE(), '52', '01', '01002001', ?, ?, 'floor', 0, NOW(), NOW(), 'benchva')");
      ap << k2 << r.regId << r.amount.toDecimalText();
      balSql +=
          (i == from ? QString() : QStringLiteral(" UNION ALL ")) + QStringLiteral("SELECT ? AS r, ? - 2500 AS d");
      bp << r.rekening << r.amount.toDecimalText();
    }
    balSql += QStringLiteral(
        " UNION ALL SELECT ?, ?) x GROUP BY r) t ON t.r = m.tab_rekening "
        "SET m.tab_saldo_efektif = m.tab_saldo_efektif + t.d");
    bp << kHolding << qlonglong(2500 * (to - from));
    KoneksiUtama().beginTransaction();
    if (run(legSql, lp)) legs += int(3 * (to - from));
    run(abaSql, ap);
    run(balSql, bp);
    KoneksiUtama().commit();
  }
  *took = seconds(t0);
  return legs;
}

// The row-by-row way: a key read over the day's prefix before each of the four rows, every
// statement on its own, the student's balance recomputed after each payment.
double rowWisePosting(const std::vector<VaImport::Row>& rows) {
  const QString prefix = QStringLiteral("VR13") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  auto next = [&]() {
    DbRecordSource rs;
    rs.Open(
        QStringLiteral("SELECT MAX(RIGHT(trans_id, 3)) as Nomor FROM data_tabungan_trans WHERE LEFT(trans_id, 12) = ?"),
        KoneksiUtama(), {prefix});
    return prefix + QString::number(rs.Value(QStringLiteral("Nomor")).toInt() + 1).rightJustified(3, QLatin1Char('0'));
  };
  const auto t0 = std::chrono::steady_clock::now();
  for (const VaImport::Row& r : rows) {
    run(QStringLiteral(
            "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
            "trans_nasabah, trans_jumlah_masuk, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
            "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES (?, CURDATE(), '13', '01', ?, ?, "
            "?, 1, '01002001', ?, 'rowwise', 0, NOW(), NOW(), 'rowwise')"),
        {next(), r.rekening, r.cif, r.amount.toDecimalText(), r.regId});
    run(QStringLiteral(
            "INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
            "trans_reff, trans_debet, trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
            "VALUES (?, CURDATE(), '52', '01', '01002001', ?, ?, 'rowwise', 0, NOW(), NOW(), 'benchva')"),
        {next(), r.regId, r.amount.toDecimalText()});
    run(QStringLiteral(
            "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
            "trans_nasabah, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
            "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES (?, CURDATE(), '14', '01', ?, ?, "
            "2500, 1, ?, ?, 'rowwise', 0, NOW(), NOW(), 'rowwise')"),
        {next(), r.rekening, r.cif, kHolding, r.regId});
    run(QStringLiteral(
            "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
            "trans_nasabah, trans_jumlah_masuk, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
            "trans_reg_time, trans_reg_alias) VALUES (?, CURDATE(), '15', '01', ?, GetTabNasabahID(?), 2500, ?, "
            "'rowwise', 0, NOW(), NOW(), 'rowwise')"),
        {next(), kHolding, kHolding, r.regId});
    run(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {r.rekening});
  }
  return seconds(t0);
}

void BM_VaPost(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  std::vector<VaImport::Row> all = readBook();
  VaImport::match(KoneksiUtama(), all);
  std::vector<VaImport::Row> rows(all.begin(), all.begin() + kPost);
  if (VaImport::postableCount(rows) != kPost) {
    state.SkipWithError("the workbook's payments are not all postable");
    return;
  }
  const VaImport::Settings s{kHolding, QStringLiteral("2.500"), kAlias, QDate::currentDate()};
  double post = 0, floor = 0, slow = 0, cancel = 0, update = 0;
  qint64 statements = 0;
  int done = 0, cancelled = 0, floorLegs = 0, offPosted = 0, offCancelled = 0;
  for (auto _ : state) {
    double t = 0;
    floorLegs = floorPosting(rows, &t);
    floor += t;
    slow += rowWisePosting(std::vector<VaImport::Row>(rows.begin(), rows.begin() + kRowWise)) * kPost / kRowWise;
    // the floor's legs cancelled by one indexed UPDATE
    auto t0 = std::chrono::steady_clock::now();
    run(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id LIKE 'VF13%'"));
    update += seconds(t0);
    run(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias IN ('floor', 'rowwise')"));
    run(QStringLiteral("DELETE FROM data_aba_trans WHERE trans_reg_alias = 'benchva'"));
    restoreBalances();

    std::vector<VaImport::Row> work = rows;
    const qint64 q0 = questions();
    t0 = std::chrono::steady_clock::now();
    const VaImport::RunResult r = VaImport::post(KoneksiUtama(), work, s);
    t = seconds(t0);
    statements = questions() - q0 - 1;
    done = r.done;
    post += t;
    state.SetIterationTime(t);
    offPosted += balancesOff();
    t0 = std::chrono::steady_clock::now();
    cancelled = VaImport::cancel(KoneksiUtama(), work, s).done;
    cancel += seconds(t0);
    offCancelled += balancesOff();
  }
  // the money, not only the count: every account's stored balance equals its legs after the
  // posting and after the cancelling
  if (offPosted != 0 || offCancelled != 0) {
    std::fprintf(stderr, "posting left %d balances off their legs, the cancelling %d\n", offPosted, offCancelled);
    state.SkipWithError("a stored balance is off its legs");
    return;
  }
  if (done != kPost || floorLegs != 3 * kPost) {
    state.SkipWithError("measured no rows: the run or the floor did not post every payment");
    std::fprintf(stderr, "posting measured %d payments, the floor %d legs: no figure\n", done, floorLegs);
    return;
  }
  const double n = double(state.iterations());
  std::fprintf(stderr,
               "posting %d payments over %lld accounts: %.2f s (%d posted, %.2f statements a payment); set-based "
               "floor %.2f s (%.2f x, goal 3: %s); row by row %.1f s (scaled from %d; %.1f x faster, goal 10: %s)\n",
               kPost, static_cast<long long>(state.range(0)), post / n, done, double(statements) / kPost, floor / n,
               floor > 0 ? post / floor : 0,
               BenchGoal::atMost("posting " + std::to_string(kPost) + " payments over " +
                                     std::to_string(state.range(0)) + " accounts, against the set-based floor",
                                 floor > 0 ? post / floor : 1e9, 3),
               slow / n, kRowWise, post > 0 ? slow / post : 0,
               BenchGoal::atLeast("posting " + std::to_string(kPost) + " payments over " +
                                      std::to_string(state.range(0)) + " accounts, faster than row by row",
                                  post > 0 ? slow / post : 0, 10));
  std::fprintf(stderr,
               "cancelling them: %.1f s (%d cancelled), beside one indexed UPDATE of the same number of legs %.2f s "
               "(%.1f x)\n",
               cancel / n, cancelled, update / n, update > 0 ? cancel / update : 0);
  benchRows(state, done);  // the payments posted
}

void BM_VaBrowse(benchmark::State& state) {
  if (!seed(20000)) {
    state.SkipWithError("seed failed");
    return;
  }
  // a month of the import's legs: 5,000 payments posted today (cancelled or not, all listed)
  std::vector<VaImport::Row> all = readBook();
  VaImport::match(KoneksiUtama(), all);
  std::vector<VaImport::Row> rows(all.begin() + kPost, all.begin() + 2 * kPost);
  VaImport::post(KoneksiUtama(), rows, {kHolding, QStringLiteral("2500"), kAlias, QDate::currentDate()});
  frmTabTransBrowseVA w;
  w.resize(1200, 700);
  w.show();
  w.dtAwal->setDate(QDate::currentDate().addDays(-30));
  w.dtAkhir->setDate(QDate::currentDate());
  double screen = 0, raw = 0;
  int listed = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.Preview();
    w.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    listed = w.ListView1->rowCount();
    t0 = std::chrono::steady_clock::now();
    rawStatement(VaTransList::sql(), {w.dtAwal->date(), w.dtAkhir->date()});
    raw += seconds(t0);
  }
  const double n = double(state.iterations());
  std::fprintf(stderr, "browser of a month (%d legs): screen %.0f ms, its statement %.0f ms (%.2f x, goal 1.5: %s)\n",
               listed, screen / n * 1e3, raw / n * 1e3, raw > 0 ? screen / raw : 0,
               BenchGoal::atMost("browser of a month of the import's legs, against its statement",
                                 raw > 0 ? screen / raw : 1e9, 1.5));
  benchRows(state, listed);  // the legs the browser listed
}

// At each scale the posting runs before the match, each on its own data set: the posting's figures
// come first, and a run stopped for time on a busy machine has them.
BENCHMARK(BM_VaRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VaPost)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VaMatch)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VaPost)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VaMatch)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VaBrowse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
