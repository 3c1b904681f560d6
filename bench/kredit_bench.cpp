// The loan editor's save under load: 8 clerks (threads, each with its own connection) saving 200
// loan accounts each on ONE office and product, through the loan service (number drawn under the
// prefix's lock, insert, commit), beside 8 clerks running a bare INSERT + COMMIT of the same row
// with the number known in advance (goal: a save within 3x), then one clerk alone beside one bare
// inserter (the save's own cost, with nobody to wait for). Run with 6,000 accounts already on
// the prefix (a school) and with 60,000 (ten times that); every number must be unique, and one
// draw must cost the same at both sizes. Works only in office 86 of the server scripts/bench
// starts and removes only what it wrote there.
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "banking_legacy/KreditService.h"
#include "core/Session.h"
#include "core/db/AccountNumber.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

namespace {

constexpr int kClerks = 8;
constexpr int kEach = 200;
// clearOffice deletes every account of this office, so setUp must first find the office empty;
// that is what makes the cleanup remove only rows this run wrote.
const QString kOffice = QStringLiteral("86");
const QString kLoan = QStringLiteral("01");  // the clerks' product: prefix 86.101.
// The bare inserts use their own product, so their hand-built numbers never meet the numbers the
// service draws, and the row count in measure (which matches only the loan prefix) leaves them
// out.
const QString kBare = QStringLiteral("02");  // the bare inserts' product: prefix 86.102.

// A function-local static opened on first use and shared by exec, count, fill and clearOffice on
// the main thread; the clerks never touch it and open connections of their own.
DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

// On failure the server's error is printed and false returned; clearOffice ignores that result,
// fill passes it on.
bool exec(const QString& sql, const QVariantList& p = {}) {
  if (root().Execute(sql, p)) return true;
  std::fprintf(stderr, "statement failed: %s\n", qPrintable(root().lastError()));
  return false;
}

// Reads the column aliased "n" from the first row, so every query passed here must name its count
// that way.
int count(const QString& sql, const QVariantList& p = {}) {
  DbRecordSource rs;
  rs.Open(sql, root(), p);
  return int(rs.integer(QStringLiteral("n")));
}

void clearOffice() { exec(QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = ?"), {kOffice}); }

// `size` accounts on the clerks' prefix, numbered 1..size.
bool fill(int size) {
  // Clearing first means each size starts from exactly `size` rows: seq_1_to_N feeds 1..N, padded
  // to five digits, so 6,000 gives numbers ending 00001..06000 and 60,000 ends at 60000.
  clearOffice();
  return exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                             "tab_pemilik, tab_kolektor, tab_status, tab_tgl_buka, tab_bunga_metode) "
                             "SELECT CONCAT(?, LPAD(seq, 5, '0')), ?, '01.1.000002', ?, '1', '86001', 1, "
                             "'2024-01-15', '1' FROM seq_1_to_%1")
                  .arg(size),
              {AccountNumber::prefixOf(kOffice, kLoan), kOffice, kLoan});
}

// `i` arrives as who * kEach + i and is used only for the alternatif text. Amounts use dot
// thousands and comma decimals, where the bare insert passes 50000 and 2.5.
KreditInput input(int i) {
  KreditInput in;
  in.kantor = kOffice;
  in.nasabah = QStringLiteral("01.1.000002");
  in.produk = kLoan;
  in.pemilik = QStringLiteral("874");
  in.kolektor = QStringLiteral("86001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("0");
  in.alternatif = QStringLiteral("B-%1").arg(i);
  in.tglBuka = QDate(2026, 1, 5);
  in.setoranMinimal = QStringLiteral("50.000");
  in.saldoMinimal = QStringLiteral("10.000");
  in.adminBulanan = QStringLiteral("1.500");
  in.saldoMinBunga = QStringLiteral("0");
  in.bungaPersen = QStringLiteral("2,5");
  return in;
}

// ms gets one entry per call from every thread, failed calls included; numbers is a set, so a
// number returned twice counts once, which is how duplicates show up against rowsAdded.
struct Run {
  std::vector<double> ms;  // each save's wait
  int failures = 0;
  QSet<QString> numbers;
  double wallMs = 0;
};

using Work = std::function<bool(int, int, DbConnection&, Session&, QString*)>;

// Runs `work(clerk, i, conn, session)` kEach times in each of `n` threads at once (clerks numbered
// from `first`), timing each call.
Run clerks(int n, int first, const Work& work) {
  Run r;
  std::mutex m;
  // Each clerk opens its connection before arriving here, so all timed loops start together and no
  // clerk's setup overlaps another's saves.
  std::latch start(n);
  QElapsedTimer wall;
  auto clerk = [&](int who) {
    DbConnection conn;
    conn.Open(KoneksiUtama().openArgs());
    // Each clerk works on its own Session object built from the shared session() that setUp filled
    // in.
    Session s = session();
    // Results stay thread-local and are merged under the mutex once at the end, so the timed loop
    // takes no lock of its own.
    std::vector<double> mine;
    QStringList drawn;
    int failed = 0;
    start.arrive_and_wait();
    for (int i = 0; i < kEach; ++i) {
      QElapsedTimer t;
      t.start();
      QString number;
      // A failed call still has its time recorded below.
      if (!work(who, i, conn, s, &number)) ++failed;
      mine.push_back(double(t.nsecsElapsed()) / 1e6);
      // Only the save work sets a number; the bare insert leaves it empty, so bare runs add
      // nothing to numbers.
      if (!number.isEmpty()) drawn << number;
    }
    std::lock_guard<std::mutex> g(m);
    r.ms.insert(r.ms.end(), mine.begin(), mine.end());
    r.failures += failed;
    for (const QString& n : drawn) r.numbers.insert(n);
  };
  // The wall clock starts before the threads exist, so wallMs also includes every clerk's
  // connection opening.
  wall.start();
  std::vector<std::thread> threads;
  // Clerks are numbered first..first+n-1; the solo runs pass first = kClerks so their inputs
  // follow those of the eight.
  for (int c = 0; c < n; ++c) threads.emplace_back(clerk, first + c);
  for (std::thread& t : threads) t.join();
  r.wallMs = double(wall.nsecsElapsed()) / 1e6;
  return r;
}

double mean(const std::vector<double>& v) {
  // An empty vector gives 0, which the ratios in tearDown treat as "no figure".
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}
// Nearest rank without interpolation, on a sorted copy: index floor(p * size), clamped to the last
// element. With 1,600 samples and p = 0.5 it returns v[800], the 801st smallest.
double pct(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

const QString kInsert = QStringLiteral(
    "INSERT INTO data_tabungan_master SET tab_rekening = ?, tab_kantor = ?, tab_alternatif = ?, tab_produk = ?, "
    "tab_nasabah = ?, tab_tgl_buka = ?, tab_min_setoran = ?, tab_min_saldo = ?, tab_adm_bulanan = ?, "
    "tab_bunga_metode = ?, tab_bunga_minsaldo = ?, tab_bunga_persen = ?, tab_kolektor = ?, tab_pemilik = ?, "
    "tab_status = '0', tab_reg_date = NOW(), tab_reg_alias = ?, tab_reg_ip = ?");

// One draw inside its own transaction (rolled back), averaged.
double drawMs(int times) {
  // Only the draw call is timed. Rolling back keeps the row count at exactly `size`, which both
  // the later row count and the comparison between sizes rely on.
  DbConnection& conn = KoneksiUtama();
  qint64 ns = 0;
  for (int i = 0; i < times; ++i) {
    DbTransaction tx(conn);
    QElapsedTimer t;
    t.start();
    const KeyDraw d = AccountNumber::draw(conn, kOffice, kLoan);
    ns += t.nsecsElapsed();
    if (!d.ok()) {
      std::fprintf(stderr, "draw failed: %s\n", qPrintable(conn.lastError()));
      return -1;
    }
  }
  // Nanoseconds summed over all draws, divided by the count and by 1e6: the mean draw in
  // milliseconds.
  return double(ns) / times / 1e6;
}

struct Figures {
  double saveMean = 0, saveMedian = 0, saveP95 = 0, saveWall = 0;
  double bareMean = 0, bareMedian = 0, bareP95 = 0, bareWall = 0;
  double soloSave = 0, soloBare = 0;  // one clerk alone: nobody to wait for
  double draw = 0;
  int failures = 0, unique = 0, rowsAdded = 0;
};
// Keyed by account count; filled by measure and read by the benchmark and by tearDown.
std::map<int, Figures> g_figures;

void measure(int size) {
  Figures f;
  // If seeding fails, nothing is recorded for this size.
  if (!fill(size)) return;
  // Measured before any save, so the draw sees exactly `size` accounts.
  f.draw = drawMs(500);
  const QString prefix = AccountNumber::prefixOf(kOffice, kLoan);
  const Work save = [](int who, int i, DbConnection& conn, Session& s, QString* number) {
    KreditService svc(conn, s);
    KreditInput saved;
    // Each call builds its own service on the clerk's connection and session; the number the
    // service chose comes back in saved.rekening.
    if (!svc.save(QStringLiteral("tambah"), input(who * kEach + i), &saved).ok()) return false;
    *number = saved.rekening;
    return true;
  };
  const Work insert = [](int who, int i, DbConnection& conn, Session& s, QString*) {
    // The number is known in advance: clerk 3, i = 0 gives 3 * 200 + 1 = 601, padded to 00601; the
    // solo clerk 8 writes 01601..01800, after the eight clerks' 00001..01600.
    const QString rek = AccountNumber::prefixOf(kOffice, kBare) +
                        QStringLiteral("%1").arg(who * kEach + i + 1, 5, 10, QLatin1Char('0'));
    DbTransaction tx(conn);
    if (!conn.Execute(kInsert,
                      {rek, kOffice, QStringLiteral("B-%1").arg(i), kBare, QStringLiteral("01.1.000002"),
                       QStringLiteral("2026-01-05"), 50000, 10000, 1500, QStringLiteral("1"), 0, QStringLiteral("2.5"),
                       QStringLiteral("86001"), QStringLiteral("874"), s.xUserAlias, s.xIp}))
      return false;
    // The commit's result is the call's result, so a failed commit counts as a failure.
    return tx.commit();
  };
  // The eight saving clerks run first, then eight bare inserters, then one of each alone, all on
  // the table fill seeded.
  const Run saves = clerks(kClerks, 0, save);
  const Run bare = clerks(kClerks, 0, insert);
  const Run soloSaves = clerks(1, kClerks, save);
  const Run soloBare = clerks(1, kClerks, insert);
  f.soloSave = mean(soloSaves.ms);
  f.soloBare = mean(soloBare.ms);
  f.saveMean = mean(saves.ms);
  f.saveMedian = pct(saves.ms, 0.5);
  f.saveP95 = pct(saves.ms, 0.95);
  f.saveWall = saves.wallMs;
  f.bareMean = mean(bare.ms);
  f.bareMedian = pct(bare.ms, 0.5);
  f.bareP95 = pct(bare.ms, 0.95);
  f.bareWall = bare.wallMs;
  f.failures = saves.failures + bare.failures + soloSaves.failures + soloBare.failures;
  // Distinct numbers from both save runs: 8 * 200 + 200 = 1,800 when none repeats.
  f.unique = (saves.numbers + soloSaves.numbers).size();
  // Rows on the loan prefix less the seeded ones; for 6,000 seeded and 1,800 saves, 7,800 - 6,000
  // = 1,800.
  f.rowsAdded = count(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_rekening LIKE ?"),
                      {prefix + QLatin1Char('%')}) -
                size;
  g_figures[size] = f;
  // Emptying the office lets the next size seed from nothing.
  clearOffice();
}

void BM_EightClerks(benchmark::State& state) {
  for (auto _ : state) measure(int(state.range(0)));
  const auto& f = g_figures[int(state.range(0))];
  benchRows(state, f.rowsAdded);
  // A repeated number either fails its save or leaves fewer distinct numbers than rows, so either
  // condition marks the run.
  if (f.failures != 0 || f.unique != f.rowsAdded) state.SkipWithError("a save failed, or a number was drawn twice");
}
// One pass per size, since measure takes seconds and seeds its own data.
BENCHMARK(BM_EightClerks)->Arg(6000)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);

QTemporaryDir* g_dir = nullptr;

bool setUp() {
  if (!root().isOpen()) return false;
  // Any account already in the office stops the run, because clearOffice would delete it.
  if (count(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_kantor = ?"), {kOffice}) > 0) {
    std::fprintf(stderr, "office 86 already holds accounts: run this on the server of scripts/bench\n");
    return false;
  }
  g_dir = new QTemporaryDir;
  writeBenchProgramConfig(g_dir->path());
  QString failure;
  if (!BukaKoneksiUtama(&failure)) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return false;
  }
  // These fields are what each clerk copies at the start of its thread and what the bare insert
  // writes as alias and address.
  Session& s = session();
  s.xUserAlias = QStringLiteral("admin");
  s.xIp = QStringLiteral("127.0.0.1");
  s.xKantor = QStringLiteral("00");
  return true;
}

void tearDown() {
  // Removes anything left in the office, for example when a size stopped partway.
  if (root().isOpen()) clearOffice();
  std::printf("\nLoan saves: %d clerks x %d saves on one prefix, each clerk its own connection\n", kClerks, kEach);
  for (const auto& [size, f] : g_figures) {
    // Mean against mean is what the goal judges; the median ratio is only printed.
    const double ratio = f.bareMean > 0 ? f.saveMean / f.bareMean : 0;
    const double ratioMedian = f.bareMedian > 0 ? f.saveMedian / f.bareMedian : 0;
    std::printf(
        "  %6d accounts on the prefix: save mean %.2f ms (median %.2f, p95 %.2f; all %d in %.0f ms) | bare "
        "INSERT+COMMIT mean %.2f ms (median %.2f, p95 %.2f; all in %.0f ms) | ratio %.2fx (median %.2fx; goal 3x: "
        "%s)\n",
        size, f.saveMean, f.saveMedian, f.saveP95, kClerks * kEach, f.saveWall, f.bareMean, f.bareMedian, f.bareP95,
        f.bareWall, ratio, ratioMedian,
        BenchGoal::atMost(std::to_string(kClerks) + " clerks saving loan accounts on one prefix of " +
                              std::to_string(size) + " accounts, against the bare insert",
                          ratio, 3));
    const double solo = f.soloBare > 0 ? f.soloSave / f.soloBare : 0;
    std::printf("    one clerk alone: save mean %.2f ms, bare INSERT+COMMIT mean %.2f ms: ratio %.2fx (goal 3x: %s)\n",
                f.soloSave, f.soloBare, solo,
                BenchGoal::atMost("one clerk saving loan accounts on one prefix of " + std::to_string(size) +
                                      " accounts, against the bare insert",
                                  solo, 3));
    // All 1,600 calls divided by wall seconds, for example 1,600 in 4,000 ms gives 400 saves/s;
    // the wall time includes connection opening.
    std::printf(
        "    throughput: %.0f saves/s against %.0f bare inserts/s (saves on one prefix take its lock in turn, "
        "from the draw to the commit)\n",
        kClerks * kEach / (f.saveWall / 1000.0), kClerks * kEach / (f.bareWall / 1000.0));
    // Both save runs together must give 1,800 distinct numbers and 1,800 new rows.
    const bool allThere = f.failures == 0 && f.unique == (kClerks + 1) * kEach && f.rowsAdded == (kClerks + 1) * kEach;
    std::printf("    failures %d, distinct numbers %d, rows added %d: %s\n", f.failures, f.unique, f.rowsAdded,
                BenchGoal::holds(
                    "loan saves on one prefix of " + std::to_string(size) + " accounts: no duplicate number, none lost",
                    allThere));
  }
  // Growth is printed only when both sizes were measured: the 60,000-account draw divided by the
  // 6,000-account draw, judged against 1.5.
  if (g_figures.count(6000) && g_figures.count(60000)) {
    const double small = g_figures[6000].draw, big = g_figures[60000].draw;
    const double growth = small > 0 ? big / small : 0;
    std::printf(
        "  one draw: %.3f ms with 6,000 accounts, %.3f ms with 60,000: %.2fx (does not grow, within 1.5x: %s)\n", small,
        big, growth, BenchGoal::atMost("one loan-account draw, 60,000 accounts against 6,000", growth, 1.5));
  }
  releaseConnections();
  root().release();
  delete g_dir;
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
