// Filling the list view from a query: 20,000 rows of 15 columns (200,000 at ten times the
// school), query + fetch + rows on screen, beside the raw query-and-fetch of the same statement
// (a plain read of one table: it is its own best equivalent). The list is filled as the screens
// fill a long list: the statement read row by row off the window's thread (BackgroundList,
// DbRecordSource::OpenStream), each row packed by column index as it comes (Cells::packer), then
// the rows added to the view a slice a turn (ListView::showRows, InSlices) and the last slice
// painted. The ratio fill / raw should stay under 1.5; the longest turn of the window's own work
// while the rows come and the slices are added (ListBench::Turns) is noted beside the 16 ms a key
// may take, with a paint of the list's screen alone. Runs on the server of scripts/bench only, in
// a scratch table it makes and drops.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "ListBench.h"
#include "core/browse/Cells.h"
#include "core/db/BackgroundList.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/ui/ListView.h"

namespace {
using BenchSql::seconds;

const int kRows = ListBench::scale() == QLatin1String("10x") ? 200000 : 20000;
const QString kSelect = QStringLiteral("SELECT * FROM bench_list_fill ORDER BY id");

DbConnection& conn() {
  static DbConnection c;
  return c;
}

bool setUp() {
  if (!ListBench::onBenchServer() || !openBenchRoot(conn())) return false;
  const QString statements[] = {
      QStringLiteral("DROP TABLE IF EXISTS bench_list_fill"),
      QStringLiteral("CREATE TABLE bench_list_fill (id INT PRIMARY KEY, kode VARCHAR(20), nama VARCHAR(60), "
                     "alamat VARCHAR(100), kota VARCHAR(40), kelas VARCHAR(10), produk VARCHAR(10), "
                     "saldo DECIMAL(18,2), setoran DECIMAL(18,2), tgl_buka DATE, tgl_update DATETIME, "
                     "status TINYINT, kantor CHAR(2), telp VARCHAR(20), ket VARCHAR(100))"),
      QStringLiteral("INSERT INTO bench_list_fill SELECT seq, CONCAT('01.1.', LPAD(seq, 5, '0')), "
                     "CONCAT('Santri Nomor ', seq), CONCAT('Jl. Pesantren No. ', seq MOD 300, ', Kota'), "
                     "'Kota Contoh', CONCAT('0', seq MOD 9), '01', seq * 1000.5, 25000, "
                     "DATE('2024-01-01') + INTERVAL (seq MOD 365) DAY, "
                     "TIMESTAMP('2025-01-01 10:20:30') + INTERVAL seq SECOND, 1, '01', "
                     "CONCAT('0812', LPAD(seq, 8, '0')), 'Setoran tunai' FROM seq_1_to_") +
          QString::number(kRows),
  };
  for (const QString& s : statements) {
    if (!conn().Execute(s)) {
      std::fprintf(stderr, "set-up failed: %s\n", qPrintable(conn().lastError()));
      return false;
    }
  }
  return true;
}

// the last run's figures, printed at the end
double g_fillMs = 0, g_rawMs = 0;
double g_turnMs = 0, g_worstTurnMs = 0;  // the longest turn of a fill: the median fill's, the worst fill's
double g_paintMs = 0;                    // a paint of the list's screen
// A header click on every row: the first click on amounts, names (text) and dates, each on the
// rows as they were read, until painted, beside the bare model and a bare std::stable_sort; then
// each column again with the rows made, median of three (ms).
ListBench::ClickWait g_first[3], g_bareFirst[3];
double g_stableFirst[3] = {0, 0, 0};
double g_sortAmountMs = 0, g_sortTextMs = 0, g_sortDateMs = 0;
std::vector<double> g_answers;  // a key's answer while the rows are added (ms)
double g_answersLoad = 0;
int g_answerFills = 0;
// A key's answer while a header click sorts the rows as they were read (ms), over how many clicks.
std::vector<double> g_sortAnswers;
double g_sortAnswersLoad = 0;
int g_sortAnswerClicks = 0;
// A sorted list that fills again (its first screenful, then every row InSlices, sorted in turns),
// on names and on amounts: the longest turn (the worst refill's), the median refill until its rows
// are in order and painted, and a key's answer meanwhile.
const int kRefillColumns[] = {3, 8};
double g_refillTurnMs[2] = {0, 0}, g_refillMs[2] = {0, 0};
std::vector<double> g_refillAnswers[2];
double g_refillLoad[2] = {0, 0};
int g_refills[2] = {0, 0};

void tearDown() {
  ListBench::header("ListView filled from a query (15 columns)");
  ListBench::line("fill, show, paint", g_fillMs, g_rawMs, g_rawMs, -1, kRows);
  if (g_rawMs > 0)
    std::printf("  %-34s %.2fx the statement (goal 1.5x: %s)\n", "  fill against the statement", g_fillMs / g_rawMs,
                BenchGoal::atMost(ListBench::atScale("list of 15 columns filled against its statement"),
                                  g_fillMs / g_rawMs, 1.5));
  ListBench::turnLine("  keys while filling", g_turnMs, "list of 15 columns, longest turn while the rows are added");
  std::printf("  %-34s (the worst fill's %.1f ms; a paint of the list's screen alone %.1f ms)\n", "", g_worstTurnMs,
              g_paintMs);
  const char* firstWhat[] = {"  first header click, amounts", "  first header click, names", "  first header click, dates"};
  for (int k = 0; k < 3; ++k) {
    if (g_first[k].ms <= 0) continue;
    ListBench::clickLine(firstWhat[k], g_first[k], g_bareFirst[k], g_stableFirst[k], kRows,
                         std::string("list of 15 columns, ") + (firstWhat[k] + 2) + " until painted, against a bare Qt model");
    ListBench::turnLine("    keys while sorting", g_first[k].longestTurn,
                        std::string("list of 15 columns, ") + (firstWhat[k] + 2) + ", longest turn");
  }
  std::printf("  %-34s then amounts %.1f, names %.1f, dates %.1f ms (%d rows, every row made)\n",
              "  a header click sorts", g_sortAmountMs, g_sortTextMs, g_sortDateMs, kRows);
  if (!g_answers.empty())
    ListBench::answerLine("  keys while filling", ListBench::KeyAnswers::Figures(g_answers), g_answersLoad,
                          "list of 15 columns, a key's answer while the rows are added");
  if (!g_sortAnswers.empty()) {
    std::printf("  %-34s (%d first clicks on amounts, names and dates in turn)\n", "", g_sortAnswerClicks);
    ListBench::answerLine("  keys while a click sorts", ListBench::KeyAnswers::Figures(g_sortAnswers),
                          g_sortAnswersLoad, "list of 15 columns, a key's answer during a first header click");
  }
  for (int k = 0; k < 2; ++k) {
    if (g_refills[k] == 0) continue;
    const char* what = k == 0 ? "names" : "amounts";
    std::printf("  %-34s %.1f ms until in order and painted (median of %d), %d rows\n",
                k == 0 ? "  sorted by names, filled again" : "  sorted by amounts, filled again", g_refillMs[k],
                g_refills[k], kRows);
    ListBench::turnLine("    keys while it sorts", g_refillTurnMs[k],
                        std::string("list of 15 columns sorted by ") + what + ", filled again, longest turn");
    ListBench::answerLine("    keys while it sorts", ListBench::KeyAnswers::Figures(g_refillAnswers[k]),
                          g_refillLoad[k],
                          std::string("list of 15 columns sorted by ") + what + ", filled again, a key's answer");
  }
  if (conn().isOpen()) conn().Execute(QStringLiteral("DROP TABLE IF EXISTS bench_list_fill"));
  conn().release();
}

// The statement run and every value of every row read, nothing kept.
int rawQueryAndFetch() {
  QSqlQuery q(conn().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.exec(kSelect)) return -1;
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

struct FillParts {
  double read = 0, show = 0;  // seconds, summed over the runs
  std::vector<double> turns;  // ms, the longest turn of the window's own work in each run
};

// The cells of a row of the scratch table, as a list view declares them (cell 0 empty).
std::function<void(const DbRecordSource&, PackedRows&)> rowPacker() {
  using namespace Cells;
  auto pack = packer({plainOf("id"), plainOf("kode"), plainOf("nama"), plainOf("alamat"), plainOf("kota"),
                      plainOf("kelas"), plainOf("produk"), amountOf("saldo"), amountOf("setoran"),
                      dateDmyOf("tgl_buka"), plainOf("tgl_update"), plainOf("status"), plainOf("kantor"),
                      plainOf("telp"), plainOf("ket")});
  return [pack](const DbRecordSource& rs, PackedRows& rows) {
    rows.beginRow();
    rows.addCell(std::string_view());
    pack(rs, rows);
    rows.endRow();
  };
}

// As a screen fills a long list: the statement read row by row off the window's thread, the
// rows packed as they come, then added to the view a slice a turn and painted.
int fillList(ListView& lv, BackgroundList& bg, FillParts& parts, PackedRowsPtr* rowsRead = nullptr) {
  QElapsedTimer t;
  t.start();
  bool read = false, ok = true;
  const auto got = QObject::connect(&bg, &BackgroundList::stepDone, &lv, [&](const BackgroundList::Result& r) {
    ok = r.ok;
    read = true;
    if (rowsRead) *rowsRead = r.rows;
    parts.read += double(t.nsecsElapsed()) / 1e9;
    lv.showRows(r.rows, ListView::Adding::InSlices);
  });
  bg.start({{kSelect, {}, false}}, {}, rowPacker());
  ListBench::Turns turns;
  turns.until([&] { return read && !lv.filling(); });
  parts.turns.push_back(turns.longestMs);
  QObject::disconnect(got);
  const double shown = double(t.nsecsElapsed()) / 1e9;
  lv.viewport()->repaint();
  parts.show += double(t.nsecsElapsed()) / 1e9 - shown;
  return ok ? lv.rowCount() : -1;
}

void BM_RawQueryAndFetch(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    rows = rawQueryAndFetch();
    if (rows != kRows) {
      state.SkipWithError("query failed");
      break;
    }
  }
  benchRows(state, rows);
}
BENCHMARK(BM_RawQueryAndFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillListViewFromQuery(benchmark::State& state) {
  ListView lv;
  QList<ListColumn> cols{{QString(), 0}};
  for (int c = 0; c < 15; ++c) cols << ListColumn{QStringLiteral("Kolom %1").arg(c + 1), 1200};
  lv.setColumns(cols);
  lv.resize(1200, 700);
  lv.show();
  QCoreApplication::processEvents();
  double raw = 0, fill = 0;
  FillParts parts;
  BackgroundList bg(conn());
  int shown = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawQueryAndFetch();
    raw += seconds(t0);
    lv.clear();
    t0 = std::chrono::steady_clock::now();
    shown = fillList(lv, bg, parts);
    const double t = seconds(t0);
    fill += t;
    state.SetIterationTime(t);
    if (fetched != kRows || shown != kRows) {
      state.SkipWithError("query failed");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, shown);
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["fill_ms"] = fill / n * 1e3;
  state.counters["read_ms"] = parts.read / n * 1e3;    // the statement read row by row and packed
  state.counters["show_ms"] = parts.show / n * 1e3;    // the last paint
  std::sort(parts.turns.begin(), parts.turns.end());
  g_turnMs = parts.turns.empty() ? 0 : parts.turns[parts.turns.size() / 2];
  g_worstTurnMs = parts.turns.empty() ? 0 : parts.turns.back();
  state.counters["longest_turn_ms"] = g_turnMs;        // goal: 16
  state.counters["ratio"] = raw > 0 ? fill / raw : 0;  // goal: under 1.5
  g_fillMs = fill / n * 1e3;
  g_rawMs = raw / n * 1e3;
  // the most a turn holds: a paint of the rows on screen (rows added below them paint nothing)
  g_paintMs = ListBench::medianMs(9, [&] { lv.viewport()->repaint(); });

  // The first header click on the whole list (its rows as they were read), as the clerk waits for
  // it: until the sorted rows are painted, on a column of amounts, of text and of dates, each on a
  // list filled afresh; beside a bare Qt model holding the same rows (a list filled for it) and
  // std::stable_sort of the same values.
  {
    ListView source;
    source.setColumns(cols);
    FillParts unused;
    BackgroundList bgSource(conn());
    fillList(source, bgSource, unused);
    std::vector<ListBench::Kind> kinds(size_t(cols.size()), ListBench::Kind::Text);
    kinds[8] = kinds[9] = ListBench::Kind::Amount;
    kinds[10] = ListBench::Kind::Date;
    ListBench::BareList bare(source, kinds, lv.size());
    const int firstColumns[] = {8, 3, 10};
    for (int k = 0; k < 3; ++k) {
      const int column = firstColumns[k];
      lv.setColumns(cols);  // unsorted, empty
      fillList(lv, bg, unused);
      lv.setCurrentRow(3);
      g_first[k] = ListBench::clickUntilPainted(&lv, column, [&lv] { return ListBench::stillSorting(lv); });
      std::vector<ListBench::ClickWait> bareClicks;
      for (int i = 0; i < 3; ++i) bareClicks.push_back(bare.firstClick(column));
      std::sort(bareClicks.begin(), bareClicks.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
      g_bareFirst[k] = bareClicks[1];  // the median of three
      g_stableFirst[k] = ListBench::stableSortMs(source, column, kinds[size_t(column)]);
    }
  }
  // then each column again, every row's cells made (read through the list), median of three:
  // the sort's own turns and its paint
  for (int r = 0; r < lv.rowCount(); ++r) (void)lv.cell(r, 1);
  auto click = [&](int column) {
    const double t = ListBench::ms([&] {
      lv.sortBy(column);
      while (ListBench::stillSorting(lv)) QCoreApplication::processEvents();
    });
    QCoreApplication::processEvents();
    return t;
  };
  std::vector<double> amount, text, date;
  for (int i = 0; i < 3; ++i) {
    text.push_back(click(3));
    date.push_back(click(10));
    amount.push_back(click(8));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  g_sortAmountMs = median(amount);
  g_sortTextMs = median(text);
  g_sortDateMs = median(date);

  // A key's answer during first header clicks: the rows as they were read shown afresh for each
  // click (the list's columns given again: no sort, its keys' memory freed).
  PackedRowsPtr read;
  {
    lv.setColumns(cols);
    FillParts unused;
    fillList(lv, bg, unused, &read);
  }
  g_sortAnswersLoad = ListBench::loadAverage();
  g_sortAnswers = ListBench::keysWhileSorting(
      [&]() -> ListView* {
        lv.setColumns(cols);
        lv.showRows(read);
        return &lv;
      },
      {8, 3, 10}, 120, &g_sortAnswerClicks);
  g_sortAnswersLoad = std::max(g_sortAnswersLoad, ListBench::loadAverage());

  // A sorted list filled again, as a reload fills it (or the search box emptied): its first
  // screenful shown at once (sorted) and painted, then every row as one step InSlices, sorted
  // again in turns; keys every 20 ms from that step until the rows are in order and painted, over
  // refills until enough keys are answered.
  auto firstScreen = std::make_shared<PackedRows>();
  for (int i = 0; i < 100 && i < read->size(); ++i) firstScreen->append(read->row(i));
  for (int k = 0; k < 2; ++k) {
    lv.setColumns(cols);
    lv.showRows(read);
    lv.sortBy(kRefillColumns[k]);
    while (lv.sorting()) QCoreApplication::processEvents();
    g_refillLoad[k] = ListBench::loadAverage();
    std::vector<double> turns, waits;
    ListBench::KeyAnswers keys(&lv, 20);
    for (g_refills[k] = 0; g_refills[k] < 60 && (g_refills[k] < 5 || keys.answersMs.size() < 200); ++g_refills[k]) {
      lv.showRows(firstScreen);
      lv.setCurrentRow(0);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the first screenful painted
      keys.start();
      ListBench::PaintSeen seen(lv.viewport());
      // (a paint before the rows are in order, of a key's row, is not the one waited for)
      const auto inOrder =
          QObject::connect(lv.model(), &QAbstractItemModel::layoutChanged, &lv, [&] { seen.painted = false; });
      ListBench::Turns t;
      QElapsedTimer all;
      all.start();
      t.pass([&] { lv.showRows(read, ListView::Adding::InSlices); });
      t.until([&] { return !lv.filling() && seen.painted; });
      waits.push_back(double(all.nsecsElapsed()) / 1e6);
      QObject::disconnect(inOrder);
      keys.stop();
      QTest::qWait(20);  // the keys posted last are answered
      turns.push_back(t.longestMs);
    }
    BenchCheck::same(std::string("list of 15 columns sorted, filled again, ") + (k == 0 ? "names" : "amounts"),
                     lv.rowCount(), kRows);
    g_refillAnswers[k] = keys.answersMs;
    g_refillLoad[k] = std::max(g_refillLoad[k], ListBench::loadAverage());
    g_refillTurnMs[k] = *std::max_element(turns.begin(), turns.end());
    std::sort(waits.begin(), waits.end());
    g_refillMs[k] = waits[waits.size() / 2];
  }

  // a key's answer while the rows are added, over fills until enough keys are answered
  lv.setColumns(cols);  // unsorted again
  g_answersLoad = ListBench::loadAverage();
  for (g_answerFills = 0; g_answerFills < 10 && g_answers.size() < 200; ++g_answerFills) {
    lv.clear();
    QCoreApplication::processEvents();
    ListBench::KeyAnswers keys(&lv, 20);
    keys.start();
    FillParts unused;
    fillList(lv, bg, unused);
    keys.stop();
    QTest::qWait(40);
    g_answers.insert(g_answers.end(), keys.answersMs.begin(), keys.answersMs.end());
  }
  g_answersLoad = std::max(g_answersLoad, ListBench::loadAverage());
}
BENCHMARK(BM_FillListViewFromQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
