#pragma once
// The main() of a benchmark binary: one QApplication (offscreen unless told otherwise), optional
// set-up before and clean-up after every benchmark of the binary.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"

// The socket of the server that scripts/bench starts.
inline QString benchSocket() { return qEnvironmentVariable("OLVENIX_TEST_SOCKET"); }

// The machine's load (its one-minute average), printed beside figures that move with it; -1 when
// it cannot be read.
inline double benchLoad() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// Opens c as root on that server (set-up and clean-up only); says why when it cannot.
inline bool openBenchRoot(DbConnection& c) {
  if (benchSocket().isEmpty()) {
    std::fprintf(stderr, "OLVENIX_TEST_SOCKET is not set: run scripts/bench\n");
    return false;
  }
  DbOptions o;
  o.socket = benchSocket();
  c.Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
  if (!c.isOpen()) std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(c.lastError()));
  return c.isOpen();
}

// A program folder with conn.dat and olvenix.ini for that server, as the program would have it.
inline void writeBenchProgramConfig(const QString& dir) {
  AppPaths::setProgramDir(dir);
  QFile c(QDir(dir).filePath(QStringLiteral("conn.dat")));
  c.open(QIODevice::WriteOnly);
  c.write("0\n");
  c.close();
  QFile src(QStringLiteral(OLVENIX_SOURCE_DIR "/db/olvenix.ini.default"));
  src.open(QIODevice::ReadOnly);
  QString ini = QString::fromUtf8(src.readAll());
  ini.replace(QStringLiteral("\nsocket=\n"), QStringLiteral("\nsocket=") + benchSocket() + QStringLiteral("\n"));
  QFile dst(QDir(dir).filePath(QStringLiteral("olvenix.ini")));
  dst.open(QIODevice::WriteOnly);
  dst.write(ini.toUtf8());
  dst.close();
  AppSettings::reload();
}

// A message box in a benchmark ends it with the box's text: nobody is there to answer it, and an
// offscreen box would wait for ever. The clean-up still runs, so the benchmark's own rows go.
inline std::function<void()>& benchCleanUp() {
  static std::function<void()> f;
  return f;
}
inline void endOnMessageBox() {
  Messages::setHandler([](const MessageRecord& m) -> bool {
    std::fflush(stdout);
    std::fprintf(stderr, "\nbenchmark ended by a message box: %s\n", qPrintable(m.text));
    std::function<void()> cleanUp = std::exchange(benchCleanUp(), {});
    Messages::clearHandler();
    if (cleanUp) cleanUp();
    std::fflush(nullptr);
    std::_Exit(3);
  });
}

// Every figure says what it measured: a figure over no rows measured nothing, and the benchmark
// binary then ends with a failure (scripts/bench names it) instead of printing a time of nothing.
// A google-benchmark run says it through benchRows() (the counter "rows"); a benchmark that prints
// its own figures through BenchCheck::rows() and BenchCheck::same(), and returns
// BenchCheck::exitStatus() from main().
namespace BenchCheck {
struct Tally {
  std::vector<std::string> failures;
  int measured = 0;
};
inline Tally& tally() {
  static Tally t;
  return t;
}
// The server's text for the last statement the benchmarks' raw-statement helpers sent, when the
// server refused it (empty once a statement ran): a figure of no rows names it as its cause, so a
// run says why it measured nothing (a right the login lacks, a missing table), not only that.
inline std::string& refusal() {
  static std::string s;
  return s;
}
inline void statementRan(bool ok, const QString& serverText = QString()) {
  refusal() = ok ? std::string() : serverText.toStdString();
}
// " (the server refused its statement: ...)" when the last statement was refused, else nothing;
// said once.
inline std::string refusalCause() {
  const std::string text = std::exchange(refusal(), std::string());
  return text.empty() ? text : " (the server refused its statement: " + text + ")";
}
inline void fail(const std::string& why) {
  tally().failures.push_back(why);
  std::fflush(stdout);
  std::fprintf(stderr, "!! %s\n", why.c_str());
}
// Whether `rows` (what the figure `what` read, listed or wrote) is more than none.
inline bool rows(const std::string& what, double n) {
  if (n > 0) {
    ++tally().measured;
    return true;
  }
  fail(what + ": measured no rows" + refusalCause());
  return false;
}
// Whether the screen showed the rows its statement gives (and more than none).
inline bool same(const std::string& what, double shown, double expected) {
  if (!rows(what, shown)) return false;
  if (shown == expected) return true;
  fail(what + ": the screen shows " + std::to_string(long(shown)) + " rows, its statement gives " +
       std::to_string(long(expected)));
  return false;
}
}  // namespace BenchCheck

// Every figure that has a goal prints its verdict beside it: "met", "missed", or "at the line" for
// a figure within 5% of its goal either way (on a busy machine the noise decides those). The
// benchmark's end names every goal missed and every one at the line; scripts/bench gives each
// benchmark a file in OLVENIX_BENCH_GOALS where those lines go as they are judged, and names them
// all in its summary.
namespace BenchGoal {
struct Judged {
  std::string line;  // "missed: what: figure (goal ...)"
  bool missed;
};
inline std::vector<Judged>& judged() {
  static std::vector<Judged> j;
  return j;
}
inline int& metCount() {
  static int n = 0;
  return n;
}
inline std::string figure(double v, const char* unit) {
  char b[64];
  const double a = v < 0 ? -v : v;
  std::snprintf(b, sizeof b, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : "%.2f", v);
  std::string s(b);
  if (*unit) s += (unit[0] == 'x' && unit[1] == 0) ? unit : std::string(" ") + unit;
  return s;
}
inline const char* record(const char* verdict, const std::string& what, const std::string& detail) {
  if (std::string(verdict) == "met") {
    ++metCount();
    return verdict;
  }
  const std::string line = std::string(verdict) + ": " + what + ": " + detail;
  judged().push_back({line, std::string(verdict) == "missed"});
  if (const QByteArray file = qgetenv("OLVENIX_BENCH_GOALS"); !file.isEmpty())
    if (std::FILE* f = std::fopen(file.constData(), "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  return verdict;
}
// value against a goal it must not pass (a wait, a ratio to a floor); unit e.g. "ms" or "x".
inline const char* atMost(const std::string& what, double value, double goal, const char* unit = "x") {
  const char* v = value <= goal * 0.95 ? "met" : value <= goal * 1.05 ? "at the line" : "missed";
  return record(v, what, figure(value, unit) + " (goal at most " + figure(goal, unit) + ")");
}
// value against a goal it must reach (so many times faster than row by row).
inline const char* atLeast(const std::string& what, double value, double goal, const char* unit = "x") {
  const char* v = value >= goal * 1.05 ? "met" : value >= goal * 0.95 ? "at the line" : "missed";
  return record(v, what, figure(value, unit) + " (goal at least " + figure(goal, unit) + ")");
}
// a goal that holds or not (no duplicate key, every balance equal to its legs).
inline const char* holds(const std::string& what, bool held, const std::string& figures = {}) {
  return record(held ? "met" : "missed", what, figures.empty() ? std::string("does not hold") : figures);
}
// The goals judged so far, named at the benchmark's end.
inline void summary() {
  const std::vector<Judged>& j = judged();
  if (j.empty() && metCount() == 0) return;
  int missed = 0;
  for (const Judged& g : j) missed += g.missed ? 1 : 0;
  std::fflush(stderr);
  std::printf("\ngoals: %d met, %d at the line, %d missed\n", metCount(), int(j.size()) - missed, missed);
  for (const Judged& g : j) std::printf("  %s\n", g.line.c_str());
  std::fflush(stdout);
}
}  // namespace BenchGoal

namespace BenchCheck {
// 0 when something was measured and nothing failed; else 1, with every failure named again.
// The goals' verdicts are named first.
inline int exitStatus() {
  BenchGoal::summary();
  const Tally& t = tally();
  if (t.measured == 0 && t.failures.empty()) fail("nothing was measured");
  if (t.failures.empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "\nthis benchmark failed:\n");
  for (const std::string& f : t.failures) std::fprintf(stderr, "  %s\n", f.c_str());
  return 1;
}

// The console report, and each run checked: it ended without error and its counter "rows" says
// it measured more than none.
class CheckingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      if (r.error_occurred) {
        fail(r.benchmark_name() + ": " + r.error_message);
        continue;
      }
      const auto it = r.counters.find("rows");
      if (it == r.counters.end())
        fail(r.benchmark_name() + ": does not say how many rows it measured (benchRows)");
      else
        rows(r.benchmark_name(), it->second.value);
    }
  }
};

// Runs the benchmarks the command line selects through the checking report.
inline void runChecked() {
  CheckingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
}
}  // namespace BenchCheck

// The rows (or units) one run of a benchmark measured, as its counter "rows"; none ends the run
// with an error, which names the server's text when the statement measured last was refused.
inline void benchRows(benchmark::State& state, double n) {
  state.counters["rows"] = n;
  if (n <= 0) state.SkipWithError(("measured no rows" + BenchCheck::refusalCause()).c_str());
}

inline int runBenchmarks(int argc, char** argv, const std::function<bool()>& setUp = {},
                         const std::function<void()>& tearDown = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  endOnMessageBox();  // a set-up that expects boxes installs its own answer instead
  benchCleanUp() = tearDown;
  if (setUp && !setUp()) {
    if (tearDown) tearDown();
    return 1;
  }
  BenchCheck::runChecked();
  benchmark::Shutdown();
  benchCleanUp() = {};
  if (tearDown) tearDown();
  return BenchCheck::exitStatus();
}

// Whether this run is on the throwaway server scripts/bench made; says so when it is not. A
// benchmark that writes rows runs nowhere else.
inline bool onThrowawayServer() {
  if (qEnvironmentVariable("OLVENIX_BENCH_SERVER") == QLatin1String("throwaway")) return true;
  std::fprintf(stderr, "run the benchmarks through scripts/bench (its own throwaway server): this one writes rows\n");
  return false;
}

// The main() of a benchmark that writes rows through the program's connection, opened as root on
// the throwaway server: the session signs in as "bench" (`signIn` may set more of it), and the
// statements of `cleanUp` run before the connection closes, also after a refused or ended run.
inline int runWritingBenchmarks(int argc, char** argv, const QStringList& cleanUp,
                                const std::function<void()>& signIn = {}) {
  return runBenchmarks(
      argc, argv,
      [&signIn] {
        if (!onThrowawayServer() || !openBenchRoot(KoneksiUtama())) return false;
        session().xUserAlias = QStringLiteral("bench");
        if (signIn) signIn();
        return true;
      },
      [&cleanUp] {
        if (KoneksiUtama().isOpen())
          for (const QString& s : cleanUp)
            if (!KoneksiUtama().Execute(s))
              std::fprintf(stderr, "clean-up failed: %s\n", qPrintable(KoneksiUtama().lastError()));
        KoneksiUtama().Close();
      });
}
