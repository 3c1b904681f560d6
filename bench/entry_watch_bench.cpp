// The main window's watch over the clerk's entries whose outcome is not known, at a school's scale
// (1,000 entries in the clerk's book) and at ten times that (10,000), half of whose keys stood:
//  - a round's parts, timed one by one: the book's jobs read from the clerk's file (jobs()), the
//    keys looked up on a fresh connection (lookEntries: 500 keys a statement, each key not there
//    closed by a call of its own), what it found learned by the book (learn(): the told list
//    written, the entries forgotten, the clerk's file written), all three on the round's own thread
//    (no goal: what a press's write may wait for at most is learn()'s two writes, one at a time);
//    then what the window does when the round comes back: its lines to the notice, marked shown
//    (unshown(), ToldNotice::tell, markShown(): the told list's write handed to the book's writer
//    thread), against 16 ms (a frame); beside the best equivalent statement, the same keys read
//    from set_entri by root in one statement with an IN list (no goal: the look also closes the
//    keys not there, one statement each);
//  - whole rounds as the window's watch makes them (EntryWatch, bounded as the window's watch
//    bounds it: 3 s; the book's file read, the look, learn(), then the window's turn), a 10 ms timer
//    beating on the window's thread all the while, and a press's look at the book (find()) on every
//    beat: the longest beat against 16 ms, the longest find(); how many of the entries one such
//    round tells, and how many rounds tell them all.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET). The keys it writes are of the kind
// "bench-watch" and are removed at its end.
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/EntryBook.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/EntryWatch.h"
#include "core/main/ToldOutcomes.h"

namespace {

using Clk = std::chrono::steady_clock;
double ms(Clk::time_point from) { return std::chrono::duration<double, std::milli>(Clk::now() - from).count(); }

const QString kKind = QStringLiteral("bench-watch");
const QString kClerk = QStringLiteral("bench");
const QString kServer = QStringLiteral("db:bench/dizurizo-adm");
constexpr int kWatchBoundMs = 3000;  // frmMain::tellEntries: a round's bound after sign-in

QTemporaryDir* g_dir = nullptr;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString bookFile() { return g_dir->filePath(QStringLiteral("entri/bench.json")); }

// The clerk's book as the program leaves it after `keys.size()` postings whose answers were lost: the
// clerk's file holds them (as EntryBook::save writes it), the told list is empty; half of the keys
// (the even ones) stood on the server, the other half have no row. Opened as the sign-in opens it.
bool layBook(const QStringList& keys, QString* why) {
  BenchSql::SetUpBound bound;
  QFile::remove(bookFile());
  QFile::remove(EntryBook::toldFileBeside(bookFile()));
  QDir().mkpath(QFileInfo(bookFile()).absolutePath());
  QJsonArray list;
  const QString since = QDateTime::currentDateTime().addSecs(-600).toString(Qt::ISODate);
  for (int i = 0; i < keys.size(); ++i) {
    list.append(QJsonObject{{QStringLiteral("key"), keys[i]},
                            {QStringLiteral("kind"), kKind},
                            {QStringLiteral("where"), QStringLiteral("Daftar Transaksi Tabungan")},
                            {QStringLiteral("label"), QStringLiteral("Setoran 10.000 ke 07.171.%1").arg(i, 5, 10, QLatin1Char('0'))},
                            {QStringLiteral("digest"), QStringLiteral("d%1").arg(i, 63, 10, QLatin1Char('0'))},
                            {QStringLiteral("since"), since},
                            {QStringLiteral("any"), QStringLiteral("a%1").arg(i, 63, 10, QLatin1Char('0'))}});
  }
  const QJsonObject doc{{QStringLiteral("clerk"), kClerk}, {QStringLiteral("database"), kServer},
                        {QStringLiteral("entries"), list}};
  QFile f(bookFile());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(QJsonDocument(doc).toJson(QJsonDocument::Compact)) < 0) {
    *why = QStringLiteral("the clerk's file could not be written");
    return false;
  }
  f.close();
  DbConnection root;
  if (!openBenchRoot(root)) {
    *why = QStringLiteral("no root connection");
    return false;
  }
  if (!root.Execute(QStringLiteral("DELETE FROM set_entri WHERE entri_jenis = ?"), {kKind})) {
    *why = root.lastError();
    return false;
  }
  // the keys that stood, 500 rows a statement
  QStringList stood;
  for (int i = 0; i < keys.size(); i += 2) stood << keys[i];
  for (qsizetype from = 0; from < stood.size(); from += 500) {
    const QStringList some = stood.mid(from, 500);
    QString sql = QStringLiteral("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil, entri_waktu) VALUES ");
    QVariantList params;
    for (qsizetype i = 0; i < some.size(); ++i) {
      sql += i == 0 ? QStringLiteral("(?, ?, ?, NOW())") : QStringLiteral(", (?, ?, ?, NOW())");
      params << some[i] << kKind << QStringLiteral("0701203006%1").arg(from + i, 6, 10, QLatin1Char('0'));
    }
    if (!root.Execute(sql, params)) {
      *why = root.lastError();
      return false;
    }
  }
  root.Close();
  EntryBook::instance().open(kClerk, kServer, bookFile());
  if (EntryBook::instance().entries().size() != keys.size()) {
    *why = QStringLiteral("the book holds %1 entries, %2 were laid").arg(EntryBook::instance().entries().size()).arg(keys.size());
    return false;
  }
  return true;
}

QStringList drawKeys(int n) {
  QStringList keys;
  for (int i = 0; i < n; ++i) keys << PostingEntry::drawKey();
  return keys;
}

// The same keys read from set_entri by root in one statement (an IN list of bound keys), every value
// read: the rows it found.
int inListRead(const QStringList& keys, double* took) {
  BenchSql::SetUpBound bound;
  DbConnection root;
  if (!openBenchRoot(root)) return -1;
  QString sql = QStringLiteral("SELECT entri_kunci, entri_hasil FROM set_entri WHERE entri_kunci IN (");
  for (qsizetype i = 0; i < keys.size(); ++i) sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  sql += QLatin1Char(')');
  const auto t0 = Clk::now();
  QSqlQuery q(root.database());
  q.setForwardOnly(true);
  q.prepare(sql);
  for (const QString& k : keys) q.addBindValue(k);
  if (!q.exec()) {
    BenchCheck::statementRan(false, q.lastError().text());
    return -1;
  }
  int rows = 0;
  while (q.next()) {
    benchmark::DoNotOptimize(q.value(0));
    benchmark::DoNotOptimize(q.value(1));
    ++rows;
  }
  *took = ms(t0);
  root.Close();
  return rows;
}

// What learn() told: how many lines said "stood" and how many "not saved".
void countLines(const QStringList& lines, int* stood, int* notSaved) {
  for (const QString& l : lines) {
    if (l.contains(QStringLiteral("sudah tersimpan"))) ++*stood;
    else if (l.contains(QStringLiteral("tidak tersimpan"))) ++*notSaved;
  }
}

// A round's parts, timed one by one: jobs(), lookEntries() on a fresh connection, learn(), the
// window's turn. Each entry told once: checked.
void BM_WatchRound(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<double> jobsMs, lookMs, learnMs, shownMs, inMs;
  QString failure;
  int rounds = 0;
  for (auto _ : state) {
    for (int r = 0; r < 3 && failure.isEmpty(); ++r, ++rounds) {
      const QStringList keys = drawKeys(n);
      if (!layBook(keys, &failure)) break;
      double in = 0;
      const int inRows = inListRead(keys, &in);
      if (inRows != n / 2) {
        failure = QStringLiteral("the IN list read %1 keys, %2 stood").arg(inRows).arg(n / 2);
        break;
      }
      inMs.push_back(in);
      EntryBook& book = EntryBook::instance();
      auto t0 = Clk::now();
      const QList<EntryJob> jobs = book.jobs();
      jobsMs.push_back(ms(t0));
      t0 = Clk::now();
      const QList<EntryFound> found = lookEntries(KoneksiUtama().openArgs(), jobs, QDeadlineTimer(300000));
      lookMs.push_back(ms(t0));
      t0 = Clk::now();
      const QStringList lines = book.learn(found);
      learnMs.push_back(ms(t0));
      // what the window does next on its thread (frmMain::showUnshown): the lines to the notice,
      // marked shown (written by the book's writer thread)
      QWidget window;
      ToldNotice notice(&window);
      t0 = Clk::now();
      const QStringList toShow = book.unshown();
      notice.tell(toShow);
      book.markShown();
      shownMs.push_back(ms(t0));
      const int unshown = int(toShow.size());
      EntryBook::writesDone();
      if (unshown != n) failure = QStringLiteral("the notice had %1 lines of %2 entries").arg(unshown).arg(n);
      int stood = 0, notSaved = 0;
      countLines(lines, &stood, &notSaved);
      if (jobs.size() != n || stood != n / 2 || notSaved != n - n / 2 || book.hasUntold())
        failure = QStringLiteral("of %1 entries (%2 jobs) the round told %3 stood and %4 not saved, %5 left in the book")
                      .arg(n)
                      .arg(jobs.size())
                      .arg(stood)
                      .arg(notSaved)
                      .arg(book.entries().size());
    }
  }
  if (!failure.isEmpty()) {
    state.SkipWithError(qPrintable(failure));
    return;
  }
  const double look = median(lookMs), in = median(inMs);
  const std::string scale = n >= 10000 ? "ten times (10,000 entries)" : "school (1,000 entries)";
  std::printf(
      "\nthe watch's round, %s, half stood, median of %d (load %.1f):\n"
      "  jobs() on the round's thread %.1f ms\n"
      "  lookEntries on a fresh connection %.0f ms (%.1f ms an entry), beside root's IN list of the same keys "
      "%.1f ms: %.0fx\n"
      "  learn() on the round's thread %.1f ms (the told list's write, then the clerk's file's: a press's write "
      "waits for one of them at most)\n"
      "  its lines to the notice, marked shown (unshown(), ToldNotice::tell, markShown()) on the window's thread "
      "%.1f ms (goal 16 ms: %s)\n",
      scale.c_str(), rounds, benchLoad(), median(jobsMs), look, look / n, in, look / std::max(1e-9, in),
      median(learnMs), median(shownMs),
      BenchGoal::atMost("a round's lines shown and marked shown on the window's thread, " + scale, median(shownMs),
                        16, "ms"));
  state.counters["jobs_ms"] = median(jobsMs);
  state.counters["look_ms"] = look;
  state.counters["in_list_ms"] = in;
  state.counters["learn_ms"] = median(learnMs);
  state.counters["shown_ms"] = median(shownMs);
  benchRows(state, double(rounds) * n);
}
BENCHMARK(BM_WatchRound)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rounds as the window's watch makes them (EntryWatch, 3 s each: the book's file read, the look,
// learn(), then the window's turn: the lines to the notice, marked shown) until the book is told, a
// 10 ms timer beating on the window's thread all the while and a press's find() on every beat: the
// longest beat over the whole rounds, the longest find(), the entries the first round told, the
// rounds it took.
void BM_WatchBeat(benchmark::State& state) {
  const int n = int(state.range(0));
  QString failure;
  double longest = 0, longestFind = 0, firstTurn = 0, firstRound = 0;
  int firstTold = 0, rounds = 0, beats = 0, told = 0;
  for (auto _ : state) {
    const QStringList keys = drawKeys(n);
    if (!layBook(keys, &failure)) break;
    EntryBook& book = EntryBook::instance();
    EntryWatch watch;
    QWidget window;
    ToldNotice notice(&window);
    QElapsedTimer since;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(10);
    bool watching = false;
    const QStringList figures{QStringLiteral("07.171.00001"), QStringLiteral("10000")};
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const double gap = double(since.nsecsElapsed()) / 1e6;
      since.restart();
      if (!watching) return;
      longest = std::max(longest, gap);
      ++beats;
      // a press's look at the book: the same figures as a kept entry?
      const auto t0 = Clk::now();
      benchmark::DoNotOptimize(book.find(kKind, figures));
      longestFind = std::max(longestFind, ms(t0));
    });
    QEventLoop loop;
    QTimer guard;  // a round that does not end within a minute
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool ended = false;
    int lines = 0;
    double turn = 0;
    // the window's turn when the round comes back (frmMain::showUnshown)
    QObject::connect(&watch, &EntryWatch::finished, [&](const DatabaseIdentity&, bool) {
      const auto t0 = Clk::now();
      const QStringList toShow = book.unshown();
      notice.tell(toShow);
      book.markShown();
      turn = ms(t0);
      lines = int(toShow.size());
      ended = true;
      QTimer::singleShot(20, &loop, &QEventLoop::quit);  // the beat goes on past the turn
    });
    since.start();
    beat.start();
    // a round at a time, as the window's timer starts them, until every entry is told (bounded)
    for (; book.hasUntold() && rounds < 40; ++rounds) {
      EntryWatch::Round round;
      round.args = KoneksiUtama().openArgs();
      round.book = book.shared_from_this();
      round.withinMs = kWatchBoundMs;
      ended = false;
      watching = true;
      const auto started = Clk::now();
      if (!watch.start(round)) {
        failure = QStringLiteral("the watch was busy");
        break;
      }
      guard.start(60000);
      loop.exec();
      guard.stop();
      watching = false;
      if (!ended) {
        failure = QStringLiteral("the round did not end within a minute");
        break;
      }
      if (rounds == 0) {
        firstRound = ms(started);
        firstTurn = turn;
        firstTold = lines;
      }
      told += lines;
      notice.dismiss();
    }
    beat.stop();
    EntryBook::writesDone();
    if (failure.isEmpty() && (book.hasUntold() || told != n))
      failure = QStringLiteral("%1 rounds told %2 of %3 entries").arg(rounds).arg(told).arg(n);
  }
  if (!failure.isEmpty()) {
    state.SkipWithError(qPrintable(failure));
    return;
  }
  const std::string scale = n >= 10000 ? "ten times (10,000 entries)" : "school (1,000 entries)";
  std::printf(
      "\nthe watch's rounds (EntryWatch, %d ms each), %s, half stood (load %.1f): the first took %.0f ms and told %d "
      "entries (the window's turn: the lines shown and marked shown %.1f ms), %d round(s) told all %d; the window's "
      "longest beat of %d over the whole rounds (the file read, look, learn() and the window's turn) %.1f ms (goal 16 "
      "ms: %s); a press's find() on every beat, the longest %.1f ms\n",
      kWatchBoundMs, scale.c_str(), benchLoad(), firstRound, firstTold, firstTurn, rounds, told, beats, longest,
      BenchGoal::atMost("the window's longest beat over the watch's whole round, " + scale, longest, 16, "ms"),
      longestFind);
  state.counters["longest_beat_ms"] = longest;
  state.counters["longest_find_ms"] = longestFind;
  state.counters["rounds"] = rounds;
  state.counters["first_round_told"] = firstTold;
  state.counters["first_round_ms"] = firstRound;
  state.counters["window_turn_ms"] = firstTurn;
  benchRows(state, told);
}
BENCHMARK(BM_WatchBeat)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

bool setUp() {
  if (!onThrowawayServer()) return false;
  g_dir = new QTemporaryDir;
  writeBenchProgramConfig(g_dir->path());
  if (!Koneksi::open(KoneksiUtama(), QStringLiteral("no server"))) return false;
  session().xUserAlias = kClerk;
  return true;
}

void tearDown() {
  EntryBook::instance().close();
  releaseConnections();
  BenchSql::SetUpBound bound;
  DbConnection root;
  if (openBenchRoot(root)) root.Execute(QStringLiteral("DELETE FROM set_entri WHERE entri_jenis = ?"), {kKind});
  delete g_dir;
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
