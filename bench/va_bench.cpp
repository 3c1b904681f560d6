// Virtual accounts at school scale and at ten times that.
//  - Collective creation over 5,000 (50,000) candidates: opening the form, Select All, ">>" and
//    "Create ", each beside the floor (the same rows written by multi-row INSERT IGNORE statements of
//    10,000 rows in one transaction; for the opening and Select All, the floor of ">>") and, for ">>" and "Create ",
//    beside the row-by-row way (a DELETE and an INSERT, or an INSERT IGNORE and an UPDATE, per row,
//    each statement on its own; measured on 500 rows and scaled). Goals: within 3 x the floor, at
//    least 10 x faster than row by row.
//  - The payment history over a month of 50,000 (500,000) callbacks: the screen ("Preview") beside
//    its statement and beside the statement of nested per-row lookups it replaces. Goal: the
//    screen within 1.5 x its statement.
//  - The available amount over 100,000 (1,000,000) callbacks and withdrawals: GetVaTotalMasuk and
//    GetVaTotalTarik beside plain indexed sums.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "95", the callback
// prefix "BENCH" and the alias "bench-va", and go away afterwards.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/frmVaHistory.h"
#include "virtual_accounts/frmVaKolektif.h"

namespace {
using BenchSql::rawStatement;
using BenchSql::run;

// Staged rows carry this alias, which is why the staging table is cleared of 'bench-va' rows at
// cleanup and after the collective-creation benchmark.
const QString kAlias = QStringLiteral("bench-va");
// Joined with a student's stambuk (nasabah_alt2) to form the va_number of every row this benchmark
// writes, and with tab_alternatif when callbacks are seeded, so both sides produce the same
// numbers.
const QString kPrefix = QStringLiteral("9881");

// Covers every table the benchmarks write to. It runs before students are seeded and again in
// main's final callable. Each statement is scoped to office 95, the BENCH prefix or the bench
// aliases, so no other rows are touched.
const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM va_master WHERE va_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias IN ('bench-va', 'bench-floor')"),
    QStringLiteral("DELETE FROM va_callback WHERE callback_prefix = 'BENCH'"),
    QStringLiteral("DELETE FROM va_tarik WHERE tarik_reg_alias = 'bench-va'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '95'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '95'"),
};

// Returns the milliseconds elapsed since `from` as a double, so sub-millisecond times survive for
// the ratios.
double ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The n of the last successful student seeding. A later call with the same n reuses the rows
// instead of clearing and reinserting them.
int seededStudents = 0;

// n students of office 95 with active accounts and no virtual account.
bool seedStudents(int n) {
  // Seeding is skipped only when exactly n students are already in place. Any other n clears every
  // table first, including the callbacks and withdrawals.
  if (seededStudents == n) return true;
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  // For seq 7 the inserted rows are: customer id '95.1.000007', alt1 and alt2 '950000000007',
  // class 'P-8' (7 + 7 MOD 6). Classes therefore run from P-7 to P-12.
  const QString N = QString::number(n);
  if (!run(QStringLiteral(
               "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2, "
               "nasabah_nama_lengkap, nasabah_kelas) SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), '95', "
               "CONCAT('95', LPAD(seq, 10, '0')), CONCAT('95', LPAD(seq, 10, '0')), CONCAT('Santri VA ', seq), "
               "CONCAT('P-', 7 + seq MOD 6) FROM seq_1_to_") +
           N) ||
      !run(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                          "tab_status, tab_alternatif, tab_va_bni) SELECT CONCAT('95.101.', LPAD(seq, 6, '0')), '95', "
                          "CONCAT('95.1.', LPAD(seq, 6, '0')), '01', 1, CONCAT('95', LPAD(seq, 10, '0')), '' "
                          "FROM seq_1_to_") +
           N) ||
      !run(QStringLiteral("ANALYZE TABLE data_tabungan_master, data_nasabah_master")))
    return false;
  // Recorded only after all three statements succeed, so a failed seeding is retried on the next
  // call.
  seededStudents = n;
  return true;
}

// The floor: the rows of the candidates written by one multi-row INSERT IGNORE in one transaction.
double floorInsert(const QString& table, int n) {
  // Both tables are emptied of this office's rows before the floor is measured. This stops INSERT
  // IGNORE from skipping rows that are already present, which would make the floor look cheaper.
  run(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = 'bench-floor'"));
  run(QStringLiteral("DELETE FROM va_master WHERE va_rekening LIKE '95.%'"));
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT m.tab_rekening, n.nasabah_alt2, n.nasabah_nama_lengkap FROM data_tabungan_master m "
                         "JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah WHERE m.tab_kantor = '95'"),
          KoneksiUtama());
  // The statement's values in parts of 10,000 rows (a statement binds at most 65,535 values).
  std::vector<std::pair<QString, QVariantList>> parts;
  // Counts the rows in the current part. A part holds 10,000 rows of 5 bound values each, which is
  // 50,000 values and under the limit. So 5,000 candidates fit in one part, and 50,000 take five.
  int inPart = 0;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    // A new part starts at the first row and whenever the current one is full.
    if (parts.empty() || inPart == 10000) {
      parts.emplace_back();
      inPart = 0;
    }
    auto& [values, p] = parts.back();
    // Only the first row of a part has no leading comma. Expiry, status, date and alias are
    // literals, so each row binds five values: va_number, account, stambuk, name and description.
    values += values.isEmpty() ? QStringLiteral("(?, ?, ?, ?, ?, '2050-12-31 23:23:23', 0, NOW(), 'bench-floor')")
                               : QStringLiteral(", (?, ?, ?, ?, ?, '2050-12-31 23:23:23', 0, NOW(), 'bench-floor')");
    const QString nama = rs.text(QStringLiteral("nasabah_nama_lengkap"));
    p << kPrefix + rs.text(QStringLiteral("nasabah_alt2")) << rs.text(QStringLiteral("tab_rekening"))
      << rs.text(QStringLiteral("nasabah_alt2")) << nama << QStringLiteral("Tabungan ") + nama;
    ++inPart;
  }
  // The clock starts only after the candidates are read and the statements are built. The floor
  // therefore measures the writes and the commit alone.
  const auto t0 = std::chrono::steady_clock::now();
  KoneksiUtama().beginTransaction();
  for (const auto& [values, p] : parts)
    run(QStringLiteral("INSERT IGNORE INTO ") + table +
            QStringLiteral(" (va_number, va_rekening, va_stambuk, va_nama, va_description, va_expired, va_status, "
                           "va_reg_date, va_reg_alias) VALUES ") +
            values,
        p);
  // All parts share one transaction, so the floor includes a single commit rather than one per
  // part.
  KoneksiUtama().commit();
  const double t = ms(t0);
  // Clears both tables again so the next floor, and the form in the next iteration, start without
  // these rows.
  run(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = 'bench-floor'"));
  run(QStringLiteral("DELETE FROM va_master WHERE va_rekening LIKE '95.%'"));
  (void)n;
  return t;
}

// The row-by-row way over the first `rows` candidates: ">>" (DELETE + INSERT a row) and "Create "
// (INSERT IGNORE + UPDATE a row), every statement on its own.
std::pair<double, double> rowByRow(int rows) {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT m.tab_rekening, n.nasabah_alt2, n.nasabah_nama_lengkap FROM data_tabungan_master m "
                         "JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah WHERE m.tab_kantor = '95' "
                         "ORDER BY m.tab_rekening LIMIT ") +
              QString::number(rows),
          KoneksiUtama());
  // Holds each candidate's account, stambuk and name. They are read before timing, so the query's
  // cost stays out of the row-by-row figures.
  struct R {
    QString rek, stb, nama;
  };
  std::vector<R> all;
  for (; !rs.AtEnd(); rs.MoveNext())
    all.push_back({rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("nasabah_alt2")),
                   rs.text(QStringLiteral("nasabah_nama_lengkap"))});
  auto t0 = std::chrono::steady_clock::now();
  for (const R& r : all) {
    // The delete-then-insert pair per row is the ">>" pattern: each candidate's staged row is
    // replaced, and every statement commits on its own.
    run(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_number = ?"), {kPrefix + r.stb});
    run(QStringLiteral(
            "INSERT INTO temp_va_kolektif SET va_number = ?, va_rekening = ?, va_stambuk = ?, va_bank = '01', "
            "va_type = 'o', va_ammount = 0, va_nama = ?, va_email = '', va_phone = '', va_description = ?, "
            "va_expired = '2050-12-31 23:23:23', va_status = 0, va_reg_date = NOW(), va_reg_alias = 'bench-floor'"),
        {kPrefix + r.stb, r.rek, r.stb, r.nama, QStringLiteral("Tabungan ") + r.nama});
  }
  // The time for all `rows` candidates, before scaling. The caller scales it to n.
  const double post = ms(t0);
  t0 = std::chrono::steady_clock::now();
  for (const R& r : all) {
    run(QStringLiteral(
            "INSERT IGNORE INTO va_master SET va_number = ?, va_rekening = ?, va_stambuk = ?, va_bank = '01', "
            "va_type = 'o', va_ammount = 0, va_nama = ?, va_email = '', va_phone = '', va_description = ?, "
            "va_expired = '2050-12-31 23:23:23', va_status = 0, va_reg_date = NOW(), va_reg_alias = 'bench-floor'"),
        {kPrefix + r.stb, r.rek, r.stb, r.nama, QStringLiteral("Tabungan ") + r.nama});
    // The "Create " pattern also links the savings account to its new number, one UPDATE per row.
    run(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ? WHERE tab_rekening = ?"),
        {kPrefix + r.stb, r.rek});
  }
  const double create = ms(t0);
  run(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = 'bench-floor'"));
  run(QStringLiteral("DELETE FROM va_master WHERE va_rekening LIKE '95.%'"));
  // Undoes the links so the next measurement sees every candidate as unlinked again.
  run(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_kantor = '95'"));
  return {post, create};
}

void BM_Kolektif(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!seedStudents(n)) {
    state.SkipWithError("seed failed");
    return;
  }
  session().xUserAlias = kAlias;
  session().xVaPrefix = kPrefix;
  // The handler answers every prompt with true, so the form's confirmations and notices never
  // block the timed clicks.
  Messages::setHandler([](const MessageRecord&) { return true; });  // "Posting Sukses", Yes to "Create "
  double open = 0, select = 0, post = 0, create = 0, reload = 0;
  int staged = 0, linked = 0;
  for (auto _ : state) {
    // Each iteration first unlinks the office's accounts and deletes its virtual accounts, so all
    // n students are candidates again.
    run(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_kantor = '95'"));
    run(QStringLiteral("DELETE FROM va_master WHERE va_rekening LIKE '95.%'"));
    frmVaKolektif f;
    auto t0 = std::chrono::steady_clock::now();
    f.Form_Load();
    f.show();
    // Events are processed inside each timed span, so work the click queues for later counts
    // toward that step.
    QApplication::processEvents();
    open = ms(t0);
    t0 = std::chrono::steady_clock::now();
    f.cmdSelect->click();
    QApplication::processEvents();
    select = ms(t0);
    // Expiry and description are filled in before ">>", which copies them into the staged rows.
    f.txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
    f.txtDeskripsi->setText(QStringLiteral("Tabungan"));
    t0 = std::chrono::steady_clock::now();
    f.cmdPost->click();
    QApplication::processEvents();
    post = ms(t0);
    // The staged count is read from the second list after ">>" and before "Create ".
    staged = f.ListView2->rowCount();
    t0 = std::chrono::steady_clock::now();
    f.cmdCreate->click();
    QApplication::processEvents();
    create = ms(t0);
    // The iteration time is given in seconds and covers the four user-visible steps. The reload
    // below is timed separately.
    state.SetIterationTime((open + select + post + create) / 1000.0);
    // What of "Create " is the two lists' reload.
    t0 = std::chrono::steady_clock::now();
    f.DataTabungan();
    f.DataVA();
    QApplication::processEvents();
    reload = ms(t0);
    // Counts the accounts "Create " actually linked, so the report shows whether every staged row
    // took effect.
    DbRecordSource c;
    c.Open(
        QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_kantor = '95' AND tab_va_bni <> ''"),
        KoneksiUtama());
    linked = int(c.integer(QStringLiteral("n")));
  }
  Messages::clearHandler();
  endOnMessageBox();
  // The floors are measured after the form's loop: staging against the ">>" step, and va_master
  // against "Create ".
  const double flStaging = floorInsert(QStringLiteral("temp_va_kolektif"), n);
  const double flMaster = floorInsert(QStringLiteral("va_master"), n);
  const int sample = std::min(n, 500);
  const auto rb = rowByRow(sample);
  // Worked example: with n = 50,000 the sample is 500. Row-by-row ">>" taking 600 ms scales to 600
  // × 50,000 / 500 = 60,000 ms.
  const double rbPost = rb.first * n / sample, rbCreate = rb.second * n / sample;
  const std::string what = "collective creation, " + std::to_string(n) + " candidates";
  std::fprintf(
      stderr,
      "collective creation, %d candidates (%d staged, %d linked):\n"
      "  opening %.0f ms, Select All %.0f ms (floor of the writes %.0f ms)\n"
      "  \">>\" %.0f ms: %.2f x the floor %.0f ms (goal 3: %s), %.1f x faster than row by row %.0f ms (goal 10: %s)\n"
      "  \"Create \" %.0f ms: %.2f x the floor %.0f ms (goal 3: %s), %.1f x faster than row by row %.0f ms (goal 10: "
      "%s);"
      " of it the two lists' reload %.0f ms\n",
      n, staged, linked, open, select, flStaging, post, post / flStaging, flStaging,
      BenchGoal::atMost(what + ", \">>\" against the floor", post / flStaging, 3), rbPost / post, rbPost,
      BenchGoal::atLeast(what + ", \">>\" faster than row by row", rbPost / post, 10), create, create / flMaster,
      flMaster, BenchGoal::atMost(what + ", \"Create \" against the floor", create / flMaster, 3), rbCreate / create,
      rbCreate, BenchGoal::atLeast(what + ", \"Create \" faster than row by row", rbCreate / create, 10), reload);
  // Removes the rows the form staged under the session's alias, which the floor and row-by-row
  // cleanups leave in place.
  run(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = 'bench-va'"));
  benchRows(state, staged);
}
// One manually timed iteration per scale, since each iteration rewrites every candidate.
BENCHMARK(BM_Kolektif)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int seededCallbacks = 0;

// A month of `n` callbacks into the students' numbers (a tenth into numbers nobody carries), half
// of them posted, with as many withdrawals as callbacks spread over the year.
bool seedCallbacks(int n) {
  // Reseeding happens only when n changes. The callbacks need the 5,000 students whose numbers
  // they pay into.
  if (seededCallbacks == n) return true;
  if (!seedStudents(5000)) return false;
  run(QStringLiteral("DELETE FROM va_callback WHERE callback_prefix = 'BENCH'"));
  run(QStringLiteral("DELETE FROM va_tarik WHERE tarik_reg_alias = 'bench-va'"));
  // Gives each student the number '9881' + tab_alternatif, the same form the callbacks below are
  // built with.
  run(QStringLiteral(
      "UPDATE data_tabungan_master SET tab_va_bni = CONCAT('9881', tab_alternatif) WHERE tab_kantor = '95'"));
  const QString N = QString::number(n);
  // For seq 1234 the callback's number is '9881' + '95' + '0000001235', which is student 1235's
  // number. Its amount is 50,000 + (1234 MOD 7) × 1,000 = 52,000, and its date is day 1 + 1234 MOD
  // 28 of the current month. Every tenth seq goes to an unmatched number, and every 97th gets
  // status -1, which the history and the plain sums filter out.
  if (!run(QStringLiteral(
               "INSERT INTO va_callback (callback_va, callback_nama, callback_prefix, callback_tanggal, "
               "callback_time, callback_trxid, callback_ntb, callback_ammount, callback_admin, callback_respon, "
               "callback_transid, callback_status, callback_upd_date) "
               "SELECT CONCAT('9881', IF(seq MOD 10 = 0, '990000000000', CONCAT('95', LPAD(1 + seq MOD 5000, 10, "
               "'0')))), "
               "CONCAT('QZ PEMBAYAR ', seq), 'BENCH', DATE_FORMAT(CURDATE(), '%Y-%m-01') + INTERVAL seq MOD 28 DAY, "
               "TIMESTAMP(DATE_FORMAT(CURDATE(), '%Y-%m-01') + INTERVAL seq MOD 28 DAY, SEC_TO_TIME(seq MOD 86400)), "
               "CONCAT('TRX', seq), CONCAT('NTB', seq), 50000 + seq MOD 7 * 1000, 2500, "
               "CONCAT('{\"trx_id\":\"TRX', seq, '\"}'), '', IF(seq MOD 97 = 0, -1, 1), NOW() "
               "FROM seq_1_to_") +
           N) ||
      !run(QStringLiteral(
               "INSERT INTO va_tarik (tarik_id, tarik_tanggal, tarik_saldo_awal, tarik_nominal, tarik_admin, "
               "tarik_total, tarik_reg_date, tarik_reg_alias, tarik_status) "
               "SELECT CONCAT('1990', LPAD(seq, 7, '0')), NOW(), 0, 10000, 4000, 14000, NOW(), 'bench-va', seq MOD 4 "
               "FROM seq_1_to_") +
           N) ||
      !run(QStringLiteral("ANALYZE TABLE va_callback, va_tarik")))
    return false;
  seededCallbacks = n;
  return true;
}

// The history's statement as the nested per-row lookups wrote it.
const char* kLookups =
    "SELECT *, GetVaRekening(callback_va) as Rekening, Trim(Replace(callback_nama, 'QZ ', '')) as Nama, "
    "IF(? <> '' AND LEFT(callback_va, 10) = ?, 'CAPEL', '') as JenisVA, GetVaPrefix(callback_prefix) as Prefix, "
    "GetVaTransPostingStatus(callback_transid) as PostingStatus, "
    "GetNasabahKelas(GetTabNasabahCif(GetVaRekening(callback_va))) as Kelas "
    "FROM va_callback WHERE callback_tanggal BETWEEN ? AND ? AND callback_status >= 0";

void BM_History(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!seedCallbacks(n)) {
    state.SkipWithError("seed failed");
    return;
  }
  // The range runs from the first day of the current month to the day before the next month's
  // first, so it spans the whole month whatever its length. It covers every seeded callback date,
  // because all of them fall on days 1 to 28.
  const QDate awal(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  const QDate akhir = awal.addMonths(1).addDays(-1);
  // The first two values fill the pair of placeholders in the per-row lookup statement's JenisVA
  // test, and the last two fill its date range. The service's statement is run with the same four
  // values.
  const QVariantList p{QStringLiteral("9881120001"), QStringLiteral("9881120001"), awal.toString(Qt::ISODate),
                       akhir.toString(Qt::ISODate)};
  double screen = 0;
  int rows = 0;
  for (auto _ : state) {
    frmVaHistory f;
    f.show();
    f.dtAwal->setDate(awal);
    f.dtAkhir->setDate(akhir);
    QApplication::processEvents();
    const auto t0 = std::chrono::steady_clock::now();
    f.cmdPreview->click();
    // Repainting inside the timed span makes the screen figure include drawing the listed rows,
    // not just filling the model.
    f.ListView1->viewport()->repaint();
    QApplication::processEvents();
    screen = ms(t0);
    rows = f.ListView1->rowCount();
    state.SetIterationTime(screen / 1000.0);
  }
  auto t0 = std::chrono::steady_clock::now();
  // Both statements are timed once, after the loop, so the screen figure comes from the last
  // iteration only.
  const int stmtRows = rawStatement(VaHistoryService::statement(), p);
  const double stmt = ms(t0);
  t0 = std::chrono::steady_clock::now();
  const int oldRows = rawStatement(QString::fromLatin1(kLookups), p);
  const double old = ms(t0);
  std::fprintf(
      stderr,
      "payment history, a month of %d callbacks (%d listed): screen %.0f ms, its statement (joins) %.0f ms "
      "(%d rows): %.2f x (goal 1.5: %s); the nested per-row lookups %.0f ms (%d rows)\n",
      n, rows, screen, stmt, stmtRows, screen / stmt,
      BenchGoal::atMost("payment history, a month of " + std::to_string(n) + " callbacks, against its statement",
                        screen / stmt, 1.5),
      old, oldRows);
  benchRows(state, rows);
  // The row counts are compared after the report is printed. A mismatch marks the run as failed
  // even when its timing meets the goal.
  if (rows != stmtRows) state.SkipWithError("the history does not list its statement's rows");
}
// Two manually timed iterations per scale. The printed screen time is that of the second.
BENCHMARK(BM_History)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_Available(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!seedCallbacks(n)) {
    state.SkipWithError("seed failed");
    return;
  }
  double fn = 0;
  int answered = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // A negative result from rawStatement adds nothing to the answered count.
    answered += std::max(0, rawStatement(QStringLiteral("SELECT GetVaTotalMasuk() as VaMasuk, GetVaTotalTarik() as VaTarik ")));
    fn = ms(t0);
    state.SetIterationTime(fn / 1000.0);
  }
  const auto t0 = std::chrono::steady_clock::now();
  // The plain sums keep callbacks with status from 0 to 2 and withdrawals with status 0 to 2, so
  // with the seeded statuses three quarters of the withdrawals are summed.
  rawStatement(
      QStringLiteral("SELECT (SELECT COALESCE(SUM(callback_ammount), 0) FROM va_callback WHERE callback_status >= 0 "
                     "AND callback_status <> 3), "
                     "(SELECT COALESCE(SUM(tarik_total), 0) FROM va_tarik WHERE tarik_status IN (0, 1, 2))"));
  const double plain = ms(t0);
  std::fprintf(stderr,
               "available amount, %d callbacks and %d withdrawals: the two functions %.1f ms, plain indexed sums %.1f "
               "ms (%.2f x)\n",
               n, n, fn, plain, fn / plain);
  benchRows(state, answered);
}
// Three iterations per scale. The printed function time is the last iteration's.
BENCHMARK(BM_Available)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Declared before runBenchmarks and captured by reference, so the directory holding the written
  // program configuration outlives both callables.
  QTemporaryDir dir;
  return runBenchmarks(
      argc, argv,
      [&] {
        writeBenchProgramConfig(dir.path());
        return openBenchRoot(KoneksiUtama());
      },
      [] {
        // The second callable opens a root connection of its own and runs every cleanup statement,
        // ignoring their results.
        DbConnection root;
        if (!openBenchRoot(root)) return;
        for (const QString& s : kCleanUp) root.Execute(s);
      });
}
