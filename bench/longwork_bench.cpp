// The long works of the savings side that run under the long-work panel, at school scale and at
// ten times it, each from a real window (shown at a working size and painted) as the clerk starts
// it, measured from the clerk's side (LongWorkWatch.h): the window's longest beat while the work
// runs (goal 16 ms, a frame), Batal's stop of the work's statement on the server, and the work's
// whole time beside its best equivalent statement.
//  - The recompute of every stored balance (menu 021201: BalanceRecompute::run under the panel over
//    the window) beside the same UPDATE sent bare (goal 1.5x). Every stored balance is set one off
//    before each timed run, so each writes every account; after the run the balances' sum equals
//    the one the bare UPDATE leaves, and after a Batal it is the one before the press (undone whole).
//  - The savings recap (frmTabLapRekap, kind 01 over one month: the read on a connection of its own
//    under the panel, the list laid out and painted) beside its statement sent raw with every value
//    read (goal 1.5x); the list shows the rows the statement gives.
// Three timed rounds a scale (medians; OLVENIX_BENCH_ROUNDS sets another count, so that a run beside
// busy loops can be kept short), then one round with Batal pressed once the work's statement has
// run a third of the work's median on the server.
// School: the server as scripts/bench makes it (office 07: 2,000 accounts, 2 million legs over 24
// months). Ten times: 20,000 accounts and 20 million legs: nine copies of office 07's customers,
// accounts and legs as offices 81-89 (the same months, amounts and statuses). The legs are a table
// of their own, swapped in for the ten-times benchmarks (RENAME TABLE) and back after them; it keeps
// the indexes these statements read (the key, the record order, the balance's, the days', the
// status's) and leaves out the other four, so that it is made in minutes. It is made once and kept
// while it holds its rows; the end drops it unless OLVENIX_BENCH_KEEP=1. The ten times run only when
// OLVENIX_BENCH_LIMIT is 2,400 s or more (OLVENIX_BENCH_LIMIT=2400 scripts/bench longwork_bench).
// OLVENIX_BENCH_BUSY=8 runs the whole beside eight busy loops. Needs the throwaway server of
// scripts/bench (OLVENIX_TEST_SOCKET); a benchmark that measured no rows fails the run.
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "BusyLoops.h"
#include "LongWorkWatch.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/main/BalanceRecompute.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "passbook/SavingsReports.h"
#include "passbook/frmTabLapRekap.h"

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;
using LongWorkWatch::Beats;

int rounds() {
  const int n = qEnvironmentVariableIntValue("OLVENIX_BENCH_ROUNDS");
  return n > 0 ? n : 3;
}
const QDate kAwal(2024, 6, 1), kAkhir(2024, 6, 30);

// The ten-times legs: the server's own, then nine copies of office 07's as offices 81-89.
const QStringList kMakeTenTimes = {
    QStringLiteral("DROP TABLE IF EXISTS bench_trans_10x"),
    QStringLiteral("CREATE TABLE bench_trans_10x LIKE data_tabungan_trans"),
    QStringLiteral("ALTER TABLE bench_trans_10x DROP INDEX ix_trans_saldo, DROP INDEX ix_trans_kode, "
                   "DROP INDEX ix_trans_tanggal_urut, DROP INDEX ix_trans_kuitansi, DROP INDEX ix_trans_ob_rekening, "
                   "DROP INDEX ix_trans_status_alias, DROP INDEX ix_trans_reg_time"),
    QStringLiteral("SET SESSION unique_checks = 0"),
    QStringLiteral("INSERT INTO bench_trans_10x SELECT * FROM data_tabungan_trans ORDER BY trans_id"),
};
QString copyOfLegs(int k) {
  return QStringLiteral(
             "INSERT INTO bench_trans_10x (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
             "trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_saldo_akhir, "
             "trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
             "trans_reg_time, trans_reg_alias, trans_rfid) SELECT CONCAT('L%1', trans_id), trans_tanggal, trans_kode, "
             "'8%1', CONCAT('8%1', SUBSTRING(trans_rekening, 3)), CONCAT('8%1', SUBSTRING(trans_nasabah, 3)), "
             "trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_saldo_akhir, trans_ob_jenis, "
             "IF(trans_ob_rekening = '', '', CONCAT('8%1', SUBSTRING(trans_ob_rekening, 3))), trans_kuitansi, "
             "trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_rfid "
             "FROM data_tabungan_trans WHERE trans_kantor = '07' ORDER BY trans_id")
      .arg(k);
}
const QStringList kIndexTenTimes = {
    QStringLiteral("SET SESSION unique_checks = 1"),
    QStringLiteral("ALTER TABLE bench_trans_10x ADD INDEX ix_trans_saldo (trans_rekening, trans_status, trans_tanggal, "
                   "trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea), "
                   "ADD INDEX ix_trans_tanggal_urut (trans_tanggal, trans_reg_alias, trans_status, trans_urut), "
                   "ADD INDEX ix_trans_status_alias (trans_status, trans_reg_alias)"),
    QStringLiteral("ANALYZE TABLE bench_trans_10x"),
};
// The ten-times customers and accounts (kept apart from the legs' table: the master tables are
// the server's own, their rows of offices 81-89 go at the end).
const QStringList kTenTimesAccounts = {
    QStringLiteral("INSERT IGNORE INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                   "nasabah_alamat_lengkap, nasabah_kelas) SELECT CONCAT('8', k.seq, SUBSTRING(nasabah_id, 3)), "
                   "CONCAT('8', k.seq), nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas "
                   "FROM seq_1_to_9 k JOIN data_nasabah_master WHERE nasabah_kantor = '07'"),
    QStringLiteral("INSERT IGNORE INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                   "tab_status, tab_tgl_buka) SELECT CONCAT('8', k.seq, SUBSTRING(tab_rekening, 3)), "
                   "CONCAT('8', k.seq), CONCAT('8', k.seq, SUBSTRING(tab_nasabah, 3)), tab_produk, tab_status, "
                   "tab_tgl_buka FROM seq_1_to_9 k JOIN data_tabungan_master WHERE tab_kantor = '07'"),
};
const QStringList kTenTimesGone = {
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor BETWEEN '81' AND '89'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor BETWEEN '81' AND '89'"),
};

qint64 number(const QString& sql, const QVariantList& p = {}) {
  BenchSql::SetUpBound bound;
  DbRecordSource rs;
  if (!rs.Open(sql, KoneksiUtama(), p)) {
    std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(rs.lastError()), qPrintable(sql.left(200)));
    return -1;
  }
  return rs.integer(QStringLiteral("n"));
}

bool tableThere(const char* name) {
  return number(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.tables WHERE table_schema = DATABASE() "
                               "AND table_name = ?"),
                {QString::fromLatin1(name)}) == 1;
}

bool swapped = false;  // the ten-times legs stand as data_tabungan_trans

// The school's legs back in their place and the ten times' accounts gone (also after a run cut
// off while the ten times stood).
bool swapBack() {
  if (tableThere("bench_trans_school") &&
      !run(QStringLiteral(
          "RENAME TABLE data_tabungan_trans TO bench_trans_10x, bench_trans_school TO data_tabungan_trans")))
    return false;
  swapped = false;
  for (const QString& s : kTenTimesGone)
    if (!run(s)) return false;
  return true;
}

// The legs of the scale in place: `scale` 1 the school's, 10 the ten times' (made when missing).
bool useScale(int scale) {
  if (scale == 1) return swapBack();
  if (swapped) return true;
  const qint64 school = number(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans"));
  const qint64 office =
      number(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_kantor = '07'"));
  if (school <= 0 || office <= 0) return false;
  const qint64 want = school + 9 * office;
  if (!tableThere("bench_trans_10x") || number(QStringLiteral("SELECT COUNT(*) AS n FROM bench_trans_10x")) != want) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const QString& s : kMakeTenTimes)
      if (!run(s)) return false;
    for (int k = 1; k <= 9; ++k)
      if (!run(copyOfLegs(k))) return false;
    for (const QString& s : kIndexTenTimes)
      if (!run(s)) return false;
    std::fprintf(stderr, "ten times: %lld legs made in %.0f s\n", static_cast<long long>(want), seconds(t0));
  }
  for (const QString& s : kTenTimesAccounts)
    if (!run(s)) return false;
  if (!run(QStringLiteral(
          "RENAME TABLE data_tabungan_trans TO bench_trans_school, bench_trans_10x TO data_tabungan_trans")))
    return false;
  swapped = true;
  return true;
}

bool scaleOf(benchmark::State& state) {
  if (useScale(int(state.range(0)))) return true;
  state.SkipWithError("the scale's data could not be made");
  return false;
}

std::string scaleName(benchmark::State& state) {
  return state.range(0) == 10 ? "ten times (20,000 accounts, 20 million legs)"
                              : "school (2,000 accounts, 2 million legs)";
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A window as the clerk has it: the main window shown at a working size.
void showWindow(QWidget& w) {
  w.resize(1200, 700);
  w.show();
  w.repaint();
}

// Every stored balance one off its legs (untimed).
bool balancesOff() {
  return run(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = COALESCE(tab_saldo_efektif, 0) + 1"));
}

QString balancesSum() {
  BenchSql::SetUpBound bound;
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT SUM(tab_saldo_efektif) AS s FROM data_tabungan_master"), KoneksiUtama());
  return rs.text(QStringLiteral("s"));
}

const QString kRecomputeBare = QStringLiteral(
    "UPDATE data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
    "trans_jumlah_bea) AS saldo FROM data_tabungan_trans WHERE trans_status IN (0, 1) GROUP BY trans_rekening) s "
    "ON s.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = COALESCE(s.saldo, 0)");

std::string beatsText(const std::vector<Beats>& rounds) {
  std::string s;
  for (const Beats& b : rounds) {
    char t[192];
    std::snprintf(t, sizeof t,
                  "%s%.1f ms (its own CPU %.1f ms; first %.1f, others %.1f; %d of %d over 16 ms; the most CPU in a "
                  "gap %.1f ms; end %.1f ms)",
                  s.empty() ? "" : ", ", b.longest, b.cpuOfLongest, b.first, b.rest, b.over, b.count, b.cpuMost,
                  b.endTurn);
    s += t;
  }
  return s;
}

double longestOf(const std::vector<Beats>& rounds) {
  double m = 0;
  for (const Beats& b : rounds) m = std::max(m, b.longest);
  return m;
}

std::string stopText(const LongWorkWatch::Stop& s) {
  char t[256];
  if (!s.pressed) return "Batal not pressed: the work ended before its statement had run long enough";
  std::snprintf(t, sizeof t,
                "Batal pressed %.0f ms into \"%s...\": its session gone from the server %.0f ms after the press, "
                "the window's press returned %.0f ms after it",
                s.statementRan, s.statement.c_str(), s.gone, s.answered);
  return t;
}

void BM_RecomputePanel(benchmark::State& state) {
  if (!scaleOf(state)) return;
  const std::string scale = scaleName(state);
  QMainWindow window;
  showWindow(window);
  std::vector<double> screen, bare;
  std::vector<Beats> beats;
  bool same = true;
  const double load0 = benchLoad();
  for (auto _ : state) {
    if (!balancesOff()) break;
    ServiceOutcome o;
    const Beats b = LongWorkWatch::beatsAround([&] {
      o = BalanceRecompute::run(&window, KoneksiUtama());
      window.repaint();
    });
    if (!o.ok()) {
      state.SkipWithError(("the recompute failed: " + o.message.toStdString()).c_str());
      return;
    }
    beats.push_back(b);
    screen.push_back(b.whole / 1e3);
    state.SetIterationTime(b.whole / 1e3);
    const QString after = balancesSum();
    if (!balancesOff()) break;
    const auto t0 = std::chrono::steady_clock::now();
    if (!run(kRecomputeBare)) break;
    bare.push_back(seconds(t0));
    same = same && balancesSum() == after;
  }
  const double accounts = double(number(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master")));
  if (screen.empty() || bare.empty()) {
    state.SkipWithError("the recompute measured nothing");
    return;
  }
  // Batal, pressed once the statement has run a third of the recompute's median
  balancesOff();
  const QString before = balancesSum();
  QStringList told;
  ServiceOutcome stopped;
  const LongWorkWatch::Stop s = LongWorkWatch::batalAround(
      &window, KoneksiUtama().openArgs(), KoneksiUtama().serverConnectionId(),
      QStringLiteral("UPDATE data_tabungan_master m%"), int(median(screen) * 1e3 / 3),
      [&] { stopped = BalanceRecompute::run(&window, KoneksiUtama()); }, &told);
  const bool undone = !s.pressed || balancesSum() == before;
  run(kRecomputeBare);  // the balances right again
  benchRows(state, accounts);
  const double m = median(screen), mb = median(bare), ratio = mb > 0 ? m / mb : 1e9;
  std::fprintf(
      stderr,
      "\nthe balance recompute under the panel, %s (load %.1f to %.1f): whole median %.2f s (rounds %.2f "
      "%.2f %.2f...), the UPDATE bare median %.2f s: %.2f x (goal 1.5 x: %s); the balances as the bare "
      "UPDATE leaves them: %s\n  the window's longest beat while it ran %.1f ms (goal 16 ms: %s); rounds: "
      "%s\n  %s (the outcome \"%s\"; undone whole: %s)\n",
      scale.c_str(), load0, benchLoad(), m, screen[0], screen.size() > 1 ? screen[1] : 0,
      screen.size() > 2 ? screen[2] : 0, mb, ratio,
      BenchGoal::atMost("balance recompute, " + scale + ", against the UPDATE bare", ratio, 1.5),
      BenchGoal::holds("balance recompute, " + scale + ", the balances as the bare UPDATE leaves them", same),
      longestOf(beats),
      BenchGoal::atMost("balance recompute, " + scale + ", the window's longest beat", longestOf(beats), 16, "ms"),
      beatsText(beats).c_str(), stopText(s).c_str(), qPrintable(stopped.message),
      BenchGoal::holds("balance recompute, " + scale + ", undone whole after Batal", undone));
  state.counters["longest_beat_ms"] = longestOf(beats);
  state.counters["batal_gone_ms"] = s.gone;
}

void BM_RecapPanel(benchmark::State& state) {
  if (!scaleOf(state)) return;
  const std::string scale = scaleName(state);
  frmTabLapRekap f;
  showWindow(f);
  f.dtAwal->setDate(kAwal);
  f.dtAkhir->setDate(kAkhir);
  f.txtKdJenis->setText(QStringLiteral("01"));
  const SavingsReports::Statement statement = SavingsReports::rekap(QStringLiteral("01"), kAwal, kAkhir);
  std::vector<double> screen, raw;
  std::vector<Beats> beats;
  int rows = 0, rawRows = 0;
  const double load0 = benchLoad();
  for (auto _ : state) {
    const Beats b = LongWorkWatch::beatsAround([&] {
      f.cmdPreview->click();
      f.repaint();
    });
    beats.push_back(b);
    screen.push_back(b.whole / 1e3);
    state.SetIterationTime(b.whole / 1e3);
    rows = f.ListView1->rowCount();
    const auto t0 = std::chrono::steady_clock::now();
    rawRows = rawStatement(statement.sql, statement.params);
    raw.push_back(seconds(t0));
  }
  if (!BenchCheck::same("savings recap under the panel, " + scale, rows, rawRows)) {
    state.SkipWithError("the recap listed other rows than its statement gives");
    return;
  }
  QStringList told;
  const LongWorkWatch::Stop s = LongWorkWatch::batalAround(
      &f, KoneksiUtama().openArgs(), KoneksiUtama().serverConnectionId(), QStringLiteral("SELECT g.Jumlah%"),
      int(median(screen) * 1e3 / 3),
      [&] {
        f.cmdPreview->click();
        f.repaint();
      },
      &told);
  benchRows(state, rows);
  const double m = median(screen), mr = median(raw), ratio = mr > 0 ? m / mr : 1e9;
  std::fprintf(stderr,
               "\nthe savings recap under the panel, one month, %s (load %.1f to %.1f): whole median %.0f ms for %d "
               "rows (rounds %.0f %.0f %.0f...), its statement raw median %.0f ms: %.2f x (goal 1.5 x: %s)\n  the "
               "window's longest beat while it ran %.1f ms (goal 16 ms: %s); rounds: %s\n  %s (told: \"%s\")\n",
               scale.c_str(), load0, benchLoad(), m * 1e3, rows, screen[0] * 1e3,
               screen.size() > 1 ? screen[1] * 1e3 : 0, screen.size() > 2 ? screen[2] * 1e3 : 0, mr * 1e3, ratio,
               BenchGoal::atMost("savings recap, " + scale + ", against its statement", ratio, 1.5), longestOf(beats),
               BenchGoal::atMost("savings recap, " + scale + ", the window's longest beat", longestOf(beats), 16, "ms"),
               beatsText(beats).c_str(), stopText(s).c_str(), qPrintable(told.join(QStringLiteral(" / "))));
  state.counters["longest_beat_ms"] = longestOf(beats);
  state.counters["batal_gone_ms"] = s.gone;
}

// Whether the ten-times benchmarks run: making their legs takes minutes beyond scripts/bench's
// 900 s a benchmark, and a benchmark stopped while they stand in place of the school's would leave
// them to the benchmarks after it; they run when OLVENIX_BENCH_LIMIT gives at least 2,400 s.
bool tenTimesAsked() {
  if (qEnvironmentVariableIntValue("OLVENIX_BENCH_LIMIT") >= 2400) return true;
  std::fprintf(stderr,
               "ten times not run: it needs OLVENIX_BENCH_LIMIT=2400 or more (its legs take minutes to make)\n");
  return false;
}

// Every benchmark of the school runs before those of ten times it, so the legs are swapped once.
void registerBenchmarks() {
  for (int scale : tenTimesAsked() ? std::vector<int>{1, 10} : std::vector<int>{1})
    for (const auto& [name, fn] :
         {std::pair<const char*, void (*)(benchmark::State&)>{"BM_RecomputePanel", BM_RecomputePanel},
          {"BM_RecapPanel", BM_RecapPanel}})
      benchmark::RegisterBenchmark(name, fn)
          ->Arg(scale)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(rounds());
}

std::unique_ptr<BusyLoops> busyLoops;

bool setUp() {
  if (!onThrowawayServer() || !openBenchRoot(KoneksiUtama())) return false;
  if (!swapBack()) return false;  // a run cut off earlier left the ten times in place
  busyLoops = BusyLoops::asAsked(KoneksiUtama().openArgs());
  return true;
}

void tearDown() {
  busyLoops.reset();
  if (!KoneksiUtama().isOpen()) return;
  swapBack();
  if (qEnvironmentVariable("OLVENIX_BENCH_KEEP") != QLatin1String("1"))
    run(QStringLiteral("DROP TABLE IF EXISTS bench_trans_10x"));
  run(kRecomputeBare);
  KoneksiUtama().Close();
}

}  // namespace

int main(int argc, char** argv) {
  registerBenchmarks();
  return runBenchmarks(argc, argv, setUp, tearDown);
}
