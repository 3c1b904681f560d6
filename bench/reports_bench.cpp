// The savings reports at school scale: 2,000 students' accounts with 80,000 validated legs in
// June 2024 and a school account with 100,000 legs over the year.
//  - the detailed report over June on screen (loaded, counted, painted) beside its raw statement
//    (goal under 1.5 x raw);
//  - its printout to PDF over one week and over the month: time, pages, and the memory the
//    printing needs above the loaded rows (it must not grow with the number of rows);
//  - its preview after "Preview", and after "Cetak" alone over a week and the month: the wait
//    for page one (goal within 1 s) and for the last page;
//  - the nominative report at the end of June beside its raw statement;
//  - the daily recapitulation of the school account over the year (procedure + read back) beside
//    one grouped statement.
// OLVENIX_BENCH_SCALE=10 runs them at ten times the school (20,000 students, 800,000 legs in
// June, 1,000,000 on the school account); the month's printout then runs over one week only.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "97" and go away
// afterwards.
#include <malloc.h>
#include <QDateEdit>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/report/ReportPreview.h"
#include "core/report/ReportRows.h"
#include "passbook/SavingsReports.h"
#include "passbook/frmTabLapNominatif.h"
#include "passbook/frmTabLapRinci.h"

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kSekolah = QStringLiteral("97.199.00001");

int scale() {
  const int s = qEnvironmentVariableIntValue("OLVENIX_BENCH_SCALE");
  return s > 1 ? s : 1;
}

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_kantor = '97'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '97'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '97'"),
    QStringLiteral("DELETE k FROM kerja_temp_tab_lap_bulanan k USE INDEX ()"),
};

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const QString students = QString::number(2000 * scale()), june = QString::number(80000 * scale()),
                school = QString::number(100000 * scale());
  const QString seed[] = {
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap,"
                     " nasabah_alamat_lengkap, nasabah_kelas, nasabah_status)"
                     " SELECT CONCAT('97.1.', LPAD(seq, 5, '0')), '97', CONCAT('Santri ', seq),"
                     " CONCAT('Jl. Pesantren No. ', seq MOD 300), CONCAT('P-', 1 + seq MOD 6, ELT(1 + seq MOD 3, 'A',"
                     " 'B', 'C')), 1 FROM seq_1_to_%1")
          .arg(students),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
                     " tab_status, tab_tgl_buka) SELECT CONCAT('97.197.', LPAD(seq, 5, '0')), '97',"
                     " CONCAT('97.1.', LPAD(seq, 5, '0')), '01', '01', 1, '2024-01-02' FROM seq_1_to_%1")
          .arg(students),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
                     " tab_status, tab_tgl_buka) VALUES ('97.199.00001', '97', '', '02', '03', 1, '2024-01-01')"),
      // Opening deposits, then June: 40 legs per student.
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_status, trans_reg_alias, trans_uraian, trans_reg_time)"
          " SELECT CONCAT('97B', seq), '2024-01-02', '00', '97', CONCAT('97.197.', LPAD(seq, 5, '0')),"
          " 500000, 1, 'admin', 'Saldo awal', '2024-01-02 08:00:00' FROM seq_1_to_%1")
          .arg(students),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_alias, trans_uraian,"
          " trans_ob_rekening, trans_reg_time)"
          " SELECT CONCAT('97J', seq), DATE_ADD('2024-06-01', INTERVAL seq MOD 30 DAY),"
          " IF(seq MOD 4 = 0, '01', '14'), '97', CONCAT('97.197.', LPAD(1 + seq MOD %2, 5, '0')),"
          " IF(seq MOD 4 = 0, 20000, 0), IF(seq MOD 4 = 0, 0, 2500), 1, ELT(1 + seq MOD 3, 'admin',"
          " 'kasir', 'kantin'), CONCAT('Belanja kantin ', seq), IF(seq MOD 4 = 0, '', '97.199.00001'),"
          " DATE_ADD('2024-06-01 07:00:00', INTERVAL seq * 30 SECOND) FROM seq_1_to_%1")
          .arg(june, students),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_alias, trans_uraian,"
          " trans_reg_time)"
          " SELECT CONCAT('97S', seq), DATE_ADD('2024-01-01', INTERVAL seq MOD 366 DAY), '15', '97',"
          " '97.199.00001', 2500, IF(seq MOD 50 = 0, 100000, 0), 1, 'kantin', 'Terima kantin',"
          " DATE_ADD('2024-01-01 07:00:00', INTERVAL seq * 300 SECOND) FROM seq_1_to_%1")
          .arg(school),
      QStringLiteral("CALL HitungTabSaldoAll()"),
  };
  for (const QString& s : seed)
    if (!run(s)) return false;
  session().xNamaKantor = QStringLiteral("Pondok Contoh");
  session().xAlamatKantor = QStringLiteral("Jl. Pesantren 1");
  session().xUserAlias = QStringLiteral("admin");
  return true;
}

void tearDown() {
  if (KoneksiUtama().isOpen())
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
  releaseConnections();
}

// Resident memory and its high-water mark, in MB (Linux).
double procStatus(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_DetailedReportOnScreen(benchmark::State& state) {
  const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), QDate(2024, 6, 30)});
  double raw = 0, screen = 0, source = 0, form = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawStatement(st.sql, st.params);
    raw += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    {
      DbRecordSource rs;  // the statement into a record source, nothing else
      rs.Open(st.sql, KoneksiUtama(), st.params);
      source += seconds(t0);
    }
    t0 = std::chrono::steady_clock::now();
    frmTabLapRinci f;
    f.dtAwal->setDate(QDate(2024, 6, 1));
    f.dtAkhir->setDate(QDate(2024, 6, 30));
    f.resize(1400, 800);
    f.show();
    form += seconds(t0);
    f.DataTrans();
    f.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = f.rows().Count();
    if (rows != fetched || rows < 80000 * scale()) {
      state.SkipWithError("the list does not hold every leg of the month");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, rows);  // the legs the list holds
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["source_ms"] = source / n * 1e3;  // the rows read into the record source alone
  state.counters["form_ms"] = form / n * 1e3;      // the empty form built and shown
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
  std::printf(
      "detailed report on screen, the month, %d rows: %.0f ms beside its raw statement %.0f ms (%.2f x, "
      "goal 1.5: %s)\n",
      rows, screen / n * 1e3, raw / n * 1e3, raw > 0 ? screen / raw : 0,
      BenchGoal::atMost("detailed report on screen, the month, against its raw statement", raw > 0 ? screen / raw : 1e9,
                        1.5));
}
BENCHMARK(BM_DetailedReportOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The printout of the detailed report to a PDF file over `days` days of June.
void BM_DetailedReportToPdf(benchmark::State& state) {
  const int days = int(state.range(0));
  if (scale() > 1 && days > 7) {
    state.SkipWithError("the month's printout runs at school scale only");
    return;
  }
  const QDate to = QDate(2024, 6, days);
  const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
  QTemporaryDir dir;
  double loaded = 0, extra = 0, secondsPdf = 0;
  int rows = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    if (!BukaReport(st.sql, st.params)) {
      state.SkipWithError("the rows cannot be opened");
      break;
    }
    rows = rsReport().Count();
    loaded = procStatus("VmRSS:");
    resetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    ReportLayout l = SavingsReports::rptTabTransaksi(QDate(2024, 6, 1), to);
    const QString path = dir.filePath(QStringLiteral("rinci.pdf"));
    if (!Report::show(l, &rsReport(), ReportOutput::Pdf, nullptr, path)) {
      state.SkipWithError("the PDF was not written");
      break;
    }
    const double t = seconds(t0);
    secondsPdf += t;
    state.SetIterationTime(t);
    extra = procStatus("VmHWM:") - loaded;
    bytes = QFile(path).size();
  }
  benchRows(state, bytes > 0 ? rows : 0);  // the legs printed, into a file written
  state.counters["pdf_ms"] = secondsPdf / double(state.iterations()) * 1e3;
  state.counters["rows_loaded_rss_MB"] = loaded;
  state.counters["peak_above_rows_MB"] = extra;
  state.counters["pdf_MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DetailedReportToPdf)->Arg(7)->Arg(30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The detailed report's preview over `days` days of June as the clerk opens it. "Preview" lists
// the selection; "Cetak" over that selection hands the preview the list's rows, which lays out
// and paints the first page only. Measured: the wait from the click until the first page is
// painted, beside the statement that reads the first page's rows (the selection with a LIMIT);
// the preview alone; the wait for the last page, and the memory the preview needs above the rows
// the list holds. Goals: first page within 1 s over the month at school scale; memory flat
// between a week and a month. Beside it, the former preview's first step alone: every page laid
// out and kept before anything is shown (over the week). "Cetak" on a selection the list does not
// hold is BM_DetailedReportCetakWithoutPreview.
// Runs open() (a click that shows the preview modally) and returns the seconds from the click until
// the preview's first page is painted, or -1 when no preview came; shown() runs on the painted
// preview before it is closed.
double secondsToFirstPage(const std::function<void()>& open,
                          const std::function<void(ReportPreview*)>& shown = {}) {
  double t = -1;
  std::chrono::steady_clock::time_point t0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dlg = dynamic_cast<ReportPreview*>(QApplication::activeModalWidget());
    if (!dlg) return;
    watch.stop();
    benchmark::DoNotOptimize(dlg->grab());  // the first page painted
    t = seconds(t0);
    if (shown) shown(dlg);
    dlg->reject();
  });
  watch.start();
  t0 = std::chrono::steady_clock::now();
  open();
  return t;
}

void BM_DetailedReportPreview(benchmark::State& state) {
  const int days = int(state.range(0));
  if (scale() > 1 && days > 7) {
    state.SkipWithError("the month runs at school scale only");
    return;
  }
  const QDate to(2024, 6, days);
  frmTabLapRinci f;
  f.dtAwal->setDate(QDate(2024, 6, 1));
  f.dtAkhir->setDate(to);
  f.resize(1400, 800);
  f.show();
  auto t0 = std::chrono::steady_clock::now();
  f.DataTrans();
  const double rowsSeconds = seconds(t0);  // the list's own read, which every "Cetak" does first
  double first = 0, last = 0, above = 0, aboveLast = 0;
  int rows = 0, pages = 0, laidOutAtFirst = 0;
  for (auto _ : state) {
    malloc_trim(0);  // what earlier runs freed goes back, so what the preview takes shows
    const double before = procStatus("VmRSS:");
    resetPeak();
    double lastT = -1, hwmFirst = 0;
    int count = 0, laid = 0;
    const double firstT = secondsToFirstPage([&] { f.Cetak(); }, [&](ReportPreview* dlg) {
      laid = dlg->pageCount();
      hwmFirst = procStatus("VmHWM:");
      const auto t1 = std::chrono::steady_clock::now();
      dlg->showPage(std::numeric_limits<int>::max());  // the last page: every page laid out
      benchmark::DoNotOptimize(dlg->grab());
      lastT = seconds(t1);
      count = dlg->currentPage();
    });
    if (firstT < 0) {
      state.SkipWithError("no preview window");
      break;
    }
    state.SetIterationTime(firstT);
    first += firstT;
    last += lastT;
    above = qMax(above, hwmFirst - before);
    aboveLast = qMax(aboveLast, procStatus("VmHWM:") - before);
    rows = f.rows().Count();
    pages = count;
    laidOutAtFirst = laid;
  }
  if (rows <= 0 || pages <= 0) {
    state.SkipWithError("the preview measured no rows");
    return;
  }
  const double n = double(state.iterations());
  // the statement that reads page one's rows: the selection, cut to the rows one page holds
  double onePage = 0;
  {
    const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
    const int perPage = (rows + pages - 1) / pages;
    const auto t1 = std::chrono::steady_clock::now();
    const int got = rawStatement(st.sql + QStringLiteral(" LIMIT %1").arg(perPage), st.params);
    onePage = seconds(t1);
    if (got <= 0) {
      state.SkipWithError("the page statement read no rows");
      return;
    }
  }
  state.counters["one_page_statement_ms"] = onePage * 1e3;
  benchRows(state, rows);  // the legs the preview was laid out over (its pages counted beside)
  state.counters["pages"] = pages;
  state.counters["pages_laid_out_at_first"] = laidOutAtFirst;
  state.counters["rows_read_ms"] = rowsSeconds * 1e3;
  state.counters["first_page_ms"] = first / n * 1e3;  // from the click, the rows read again included
  state.counters["last_page_ms"] = last / n * 1e3;
  state.counters["above_rows_first_MB"] = above;
  state.counters["above_rows_last_MB"] = aboveLast;
  // The preview alone over rows already read (what "Cetak" adds to the list's own read).
  {
    const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
    DbRecordSource rs;
    rs.Open(st.sql, KoneksiUtama(), st.params);
    malloc_trim(0);
    const double before = procStatus("VmRSS:");
    resetPeak();
    const double alone = secondsToFirstPage([&] {
      ReportLayout l = SavingsReports::rptTabTransaksi(QDate(2024, 6, 1), to);
      Report::show(l, &rs, ReportOutput::Preview, &f);
    });
    state.counters["preview_alone_ms"] = alone * 1e3;
    state.counters["preview_alone_above_rows_MB"] = procStatus("VmHWM:") - before;
    const double fromClick = first / n;
    const std::string what =
        "detailed report preview, " + std::to_string(days) + " days (scale " + std::to_string(scale()) + ")";
    std::printf(
        "detailed report preview, %d days, %d rows (scale %d), the statement reading page one's rows %.0f ms:\n"
        "  \"Cetak\" over the listed selection: first page %.0f ms (%.1f x the statement; goal 1,000 ms: %s)\n"
        "  the preview alone over rows already read %.0f ms; the list's own read %.0f ms\n",
        days, rows, scale(), onePage * 1e3, fromClick * 1e3, onePage > 0 ? fromClick / onePage : 0.0,
        BenchGoal::atMost(what + ", \"Cetak\" over the listed selection to the first page", fromClick * 1e3, 1000,
                          "ms"),
        alone * 1e3, rowsSeconds * 1e3);
    // the preview's memory above the rows is flat from a week to the month
    static double aboveWeek = 0;
    if (days <= 7) {
      aboveWeek = above;
    } else if (aboveWeek > 0) {
      std::printf(
          "  memory above the rows at the first page %.1f MB, a week's %.1f MB (goal: flat, within 1.5 x: %s)\n", above,
          aboveWeek,
          BenchGoal::atMost("detailed report preview, memory above the rows, the month against a week",
                            above / aboveWeek, 1.5));
    }
  }
  if (days <= 7) {  // the former way: every page laid out and kept before the first is shown
    const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
    DbRecordSource rs;
    rs.Open(st.sql, KoneksiUtama(), st.params);
    const double before = procStatus("VmRSS:");
    resetPeak();
    const auto t1 = std::chrono::steady_clock::now();
    ReportLayout l = SavingsReports::rptTabTransaksi(QDate(2024, 6, 1), to);
    const ReportDocument doc = ReportEngine::build(l, &rs);
    state.counters["former_all_pages_ms"] = seconds(t1) * 1e3;
    state.counters["former_above_rows_MB"] = procStatus("VmHWM:") - before;
    benchmark::DoNotOptimize(doc.pageCount());
  }
}
BENCHMARK(BM_DetailedReportPreview)->Arg(7)->Arg(30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// "Cetak" over `days` days of June on a selection the list does not hold (no "Preview" first):
// the printout reads the selection itself, its first block at once for page one while the rest is
// read beside it into a file of the program's own. Measured from the click: the wait until the first page is
// painted (goal: within 1 s, a week and the month at school scale, the week at ten times), and
// until the last page is shown (every row read and every page laid out). Beside it, the statement
// that reads the first block (the selection with a LIMIT), which page one cannot do without, and
// the list's own read of the selection.
void BM_DetailedReportCetakWithoutPreview(benchmark::State& state) {
  const int days = int(state.range(0));
  if (scale() > 1 && days > 7) {
    state.SkipWithError("the month runs at school scale only");
    return;
  }
  const QDate to(2024, 6, days);
  const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
  double first = 0, worst = 0, last = 0;
  int pages = 0;
  for (auto _ : state) {
    frmTabLapRinci f;
    f.dtAwal->setDate(QDate(2024, 6, 1));
    f.dtAkhir->setDate(to);
    f.resize(1400, 800);
    f.show();
    std::chrono::steady_clock::time_point click;
    double lastT = -1;
    const double t = secondsToFirstPage(
        [&] {
          click = std::chrono::steady_clock::now();
          f.Cetak();
        },
        [&](ReportPreview* dlg) {
          dlg->showPage(std::numeric_limits<int>::max());  // the last page: every row read
          benchmark::DoNotOptimize(dlg->grab());
          lastT = seconds(click);
          pages = dlg->currentPage();
        });
    if (t < 0 || lastT < 0) {
      state.SkipWithError("no preview window");
      return;
    }
    state.SetIterationTime(t);
    first += t;
    worst = qMax(worst, t);
    last += lastT;
  }
  const double n = double(state.iterations());
  auto t0 = std::chrono::steady_clock::now();
  const int rows = rawStatement(st.sql, st.params);
  const double listRead = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  const int block = rawStatement(st.sql + QStringLiteral(" LIMIT 501"), st.params);
  const double firstBlock = seconds(t0);
  if (rows <= 0 || block <= 0 || pages <= 0) {
    state.SkipWithError("no rows measured");
    return;
  }
  benchRows(state, rows);  // the legs of the selection, every one read by the last page
  state.counters["pages"] = pages;
  state.counters["first_page_ms"] = first / n * 1e3;
  state.counters["first_page_worst_ms"] = worst * 1e3;
  state.counters["last_page_ms"] = last / n * 1e3;
  state.counters["first_block_statement_ms"] = firstBlock * 1e3;
  state.counters["whole_statement_ms"] = listRead * 1e3;
  std::printf(
      "\"Cetak\" without \"Preview\", %d days, %d rows (scale %d): page one after %.0f ms (worst of %d: %.0f ms; "
      "goal 1,000 ms: %s), the last page after %.0f ms; beside it the first block's statement %.0f ms, the whole "
      "statement read %.0f ms\n",
      days, rows, scale(), first / n * 1e3, int(n), worst * 1e3,
      BenchGoal::atMost("\"Cetak\" without \"Preview\", " + std::to_string(days) + " days (scale " +
                            std::to_string(scale()) + "), the slowest wait for page one",
                        worst * 1e3, 1000, "ms"),
      last / n * 1e3, firstBlock * 1e3, listRead * 1e3);
}
BENCHMARK(BM_DetailedReportCetakWithoutPreview)
    ->Arg(7)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The printout to PDF over `days` days of June with its rows read a block at a time as the
// layout reaches them: the peak memory above what the program held before, rows included, must
// not grow from a week to a month.
void BM_DetailedReportToPdfInBlocks(benchmark::State& state) {
  const int days = int(state.range(0));
  if (scale() > 1 && days > 7) {
    state.SkipWithError("the month runs at school scale only");
    return;
  }
  const QDate to(2024, 6, days);
  const SavingsReports::Statement st = SavingsReports::rinci({QDate(2024, 6, 1), to});
  rsReport().Close();
  QTemporaryDir dir;
  double secondsPdf = 0, peak = 0;
  int rows = 0, pages = 0;
  for (auto _ : state) {
    malloc_trim(0);  // what earlier runs freed goes back, so what this one takes shows
    const double before = procStatus("VmRSS:");
    resetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    auto source = std::make_shared<ReportRows>(KoneksiUtama());
    if (!source->Open(st.sql, st.params)) {
      state.SkipWithError("the rows cannot be opened");
      break;
    }
    rows = source->Count();
    ReportLayout l = SavingsReports::rptTabTransaksi(QDate(2024, 6, 1), to);
    const QString path = dir.filePath(QStringLiteral("rinci.pdf"));
    if (!Report::show(l, std::shared_ptr<ReportRowSource>(source), ReportOutput::Pdf, nullptr, path)) {
      state.SkipWithError("the PDF was not written");
      break;
    }
    const double t = seconds(t0);
    secondsPdf += t;
    state.SetIterationTime(t);
    peak = procStatus("VmHWM:") - before;
    if (!source->kept()) state.SkipWithError("the rows were read whole");
    benchmark::DoNotOptimize(pages);
  }
  benchRows(state, rows);  // the legs printed, read a block at a time
  state.counters["pdf_ms"] = secondsPdf / double(state.iterations()) * 1e3;
  state.counters["peak_above_start_MB"] = peak;
  std::printf(
      "detailed report to PDF in blocks, %d days, %d rows: %.0f ms, peak %.1f MB above the start, rows "
      "included (the rows read whole: 1 KB a row)\n",
      days, rows, secondsPdf / double(state.iterations()) * 1e3, peak);
  // flat in rows: the month's peak beside the week's
  static double peakWeek = 0;
  if (days <= 7) {
    peakWeek = peak;
  } else if (peakWeek > 0) {
    std::printf("  the month's peak against the week's: %.2f x (goal: flat, within 1.5 x: %s)\n", peak / peakWeek,
                BenchGoal::atMost("detailed report to PDF in blocks, peak memory, the month against a week",
                                  peak / peakWeek, 1.5));
  }
}
BENCHMARK(BM_DetailedReportToPdfInBlocks)
    ->Arg(7)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_NominativeOnScreen(benchmark::State& state) {
  const SavingsReports::Statement st = SavingsReports::nominatif({QDate(2024, 6, 30)});
  double raw = 0, screen = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawStatement(st.sql, st.params);
    raw += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    frmTabLapNominatif f;
    f.dtAwal->setDate(QDate(2024, 6, 30));
    f.resize(1200, 800);
    f.show();
    f.DataRekap();
    f.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = f.rows().Count();
    if (rows != fetched || rows < 2000 * scale()) {
      state.SkipWithError("the list does not hold every account");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, rows);  // the accounts the list holds
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
}
BENCHMARK(BM_NominativeOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DailyRecapOfTheBusiestAccount(benchmark::State& state) {
  const QString grouped = QStringLiteral(
      "SELECT trans_tanggal, SUM(trans_jumlah_masuk), SUM(trans_jumlah_keluar) FROM data_tabungan_trans "
      "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal BETWEEN ? AND ? GROUP BY trans_tanggal");
  const QVariantList p = {kSekolah, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")};
  double raw = 0, recap = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawStatement(grouped, p);
    raw += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    if (!SavingsReports::rekapHarian(KoneksiUtama(), kSekolah, QDate(2024, 1, 1), QDate(2024, 12, 31)).ok()) {
      state.SkipWithError("the procedure failed");
      break;
    }
    const SavingsReports::Statement rs = SavingsReports::rekapHarianRows();
    rows = rawStatement(rs.sql, rs.params);
    const double t = seconds(t0);
    recap += t;
    state.SetIterationTime(t);
    if (rows != fetched) {
      state.SkipWithError("the recapitulation misses days");
      break;
    }
  }
  const double n = double(state.iterations());
  state.counters["days"] = rows;
  benchRows(state, rows);  // the days the recapitulation read back
  state.counters["grouped_ms"] = raw / n * 1e3;
  state.counters["recap_ms"] = recap / n * 1e3;
  state.counters["ratio"] = raw > 0 ? recap / raw : 0;
}
BENCHMARK(BM_DailyRecapOfTheBusiestAccount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir program;
  writeBenchProgramConfig(program.path());
  return runBenchmarks(argc, argv, setUp, tearDown);
}
