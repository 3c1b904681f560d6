// DATA SIMPANAN (the browser's TabunganMaster view) over the data set of scripts/bench (8,000
// accounts at school scale, 62,000 at ten times):
//  - memory: what the process holds per listed row once the list is shown whole, and the peak of
//    a refill (the list read again as the screen reads it: its first screenful, then the rest row
//    by row off the window's thread, packed by column index and added a slice a turn) beside the
//    steady figure; beside the rows held the old way (the whole result kept as the server's
//    values);
//  - key echo while typing "Ahmad Santoso" at 120, 180 and 250 ms a key: how late each key is on
//    screen (the searches run between the keys, off the window's thread);
//  - the search after the pause for "Ahmad" (one student in ten) and a selective name
//    ("Hadi Saputra 4327"): the first screenful on screen and the count on screen, each less the
//    typing pause, beside the view's statement sent raw, the index form alone and the old
//    in-window search.
// Reads only: the rows are those scripts/bench made on its own server.
#include <malloc.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "BenchMain.h"
#include "ListBench.h"
#include "browser/BrowserViews.h"
#include "browser/Register.h"
#include "browser/frmData.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/db/LikePattern.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/TypingPause.h"
#include "accounts/AccountViews.h"
#include "customers/CustomerViews.h"

namespace {

const QString kView = QStringLiteral("TabunganMaster");

// Resident memory of the process, and its peak since the last resetPeak(), in MB.
double rssMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}
double peakMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

frmData* openBrowser() {
  auto* w = static_cast<frmData*>(ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr, kView));
  w->resize(1400, 800);
  return w;
}

void setText(QLineEdit* box, const QString& text) {
  box->blockSignals(true);  // no typing pause: the fill below is the one wanted
  box->setText(text);
  box->blockSignals(false);
}

// The list read whole (its first screenful, then the rest off the window's thread) and painted.
void fillWhole(frmData* w) {
  w->DataTabungan();
  while (w->searchPending()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  (void)w->grab();
}

void memory() {
  std::printf("\nDATA SIMPANAN memory at %s scale\n", qPrintable(ListBench::scale()));
  frmData* w = openBrowser();
  ListBench::showAndPaint(w);
  // The window made and painted once, its list then emptied: what stays is the window itself.
  // The rest of the list is read on a connection of its own: it is opened by a first whole read,
  // so that what it holds counts in the window's figure and not in the rows'.
  fillWhole(w);
  setText(w->txtCari, QStringLiteral("zzzz-none"));
  fillWhole(w);
  malloc_trim(0);
  const double before = rssMb();
  setText(w->txtCari, QString());
  fillWhole(w);
  const int rows = w->ListView1->rowCount();
  malloc_trim(0);  // what the reading freed goes back; the rows stay
  const double steady = rssMb();
  resetPeak();
  fillWhole(w);  // a refill, as a save elsewhere makes it
  const double peak = peakMb();
  const double after = rssMb();
  const double perRow = (steady - before) * 1024.0 / std::max(rows, 1);
  std::printf("  %d rows listed: process %.1f MB, %.1f MB without the rows = %.2f KB a row (goal 0.5 KB: %s)\n", rows,
              steady, before, perRow,
              BenchGoal::atMost(ListBench::atScale("DATA SIMPANAN memory a listed row"), perRow, 0.5, "KB"));
  std::printf("  refill: peak %.1f MB = %.2f x steady (goal 1.2: %s); %.1f MB after it\n", peak, peak / steady,
              BenchGoal::atMost(ListBench::atScale("DATA SIMPANAN refill, peak against steady"), peak / steady, 1.2),
              after);
  delete w;
  QCoreApplication::processEvents();

  // The old way, for comparison: the whole result kept as the server's values.
  const Browser::Statement s = Browser::statementFor(kView, QString());
  malloc_trim(0);
  const double b2 = rssMb();
  {
    auto rs = std::make_shared<DbRecordSource>();
    rs->Open(s.sql, KoneksiUtama(), s.params);
    const double held = rssMb();
    std::printf("  beside: the same rows kept as the server's values (the old list) %.2f KB a row\n",
                (held - b2) * 1024.0 / std::max(rs->Count(), 1));
    BenchCheck::same("DATA SIMPANAN listed (memory)", rows, rs->Count());
  }
}

// Processes events until `until` (ms on t): results arrive and the window paints what changed,
// as the program's event loop does.
void runUntil(QElapsedTimer& t, double until) {
  while (double(t.nsecsElapsed()) / 1e6 < until) {
    const int left = std::max(1, int(until - double(t.nsecsElapsed()) / 1e6));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, std::min(left, 5));
  }
}

void keyEcho(frmData* w, int perKeyMs) {
  const QString word = QStringLiteral("Ahmad Santoso");
  w->txtCari->clear();
  w->DataTabungan();
  QCoreApplication::processEvents();
  QElapsedTimer t;
  t.start();
  double slowest = 0;
  int late = 0;
  for (int k = 0; k < word.size(); ++k) {
    const double due = double(k) * perKeyMs;
    runUntil(t, due);
    ListBench::key(w->txtCari, word[k]);
    w->txtCari->repaint();  // the key on screen
    const double shown = double(t.nsecsElapsed()) / 1e6 - due;
    slowest = std::max(slowest, shown);
    if (shown > 16.0) ++late;
  }
  while (w->searchPending()) runUntil(t, double(t.nsecsElapsed()) / 1e6 + 5);
  std::printf(
      "  %3d ms a key: slowest key on screen after %.1f ms, %d of %d keys later than 16 ms (goal: every key "
      "within 16 ms: %s); %d rows in the end\n",
      perKeyMs, slowest, late, int(word.size()),
      BenchGoal::atMost(
          ListBench::atScale("DATA SIMPANAN typed at " + std::to_string(perKeyMs) + " ms a key, slowest key on screen"),
          slowest, 16, "ms"),
      w->ListView1->rowCount());
  BenchCheck::rows("DATA SIMPANAN after typing", w->ListView1->rowCount());
}

struct Found {
  double firstMs = 0, countMs = 0;
  int rows = 0;
};

// Types the text at once (keys faster than the pause) into an emptied box and waits for the
// search: when its first rows are on screen, when its count is.
Found searchAfterPause(frmData* w, const QString& text) {
  Found f;
  w->txtCari->clear();
  w->DataTabungan();
  (void)w->grab();
  bool changed = false;
  double fired = -1;
  QElapsedTimer t;
  auto* pause = w->findChild<QTimer*>(QStringLiteral("searchTimer"));
  auto c0 = QObject::connect(pause, &QTimer::timeout, [&] { fired = double(t.nsecsElapsed()) / 1e6; });
  auto c1 = QObject::connect(w->ListView1->model(), &QAbstractItemModel::modelReset, [&] { changed = true; });
  auto c2 = QObject::connect(w->ListView1->model(), &QAbstractItemModel::rowsInserted, [&] { changed = true; });
  t.start();
  for (const QChar c : text) ListBench::key(w->txtCari, c);
  changed = false;
  while (w->searchPending()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    if (changed && f.firstMs == 0 && w->ListView1->rowCount() > 0) {
      w->ListView1->viewport()->repaint();
      f.firstMs = double(t.nsecsElapsed()) / 1e6 - fired;
    }
  }
  w->ListView1->viewport()->repaint();
  w->lblJumlah->repaint();
  f.countMs = double(t.nsecsElapsed()) / 1e6 - fired;
  if (f.firstMs == 0) f.firstMs = f.countMs;
  f.rows = w->ListView1->rowCount();
  QObject::disconnect(c0);
  QObject::disconnect(c1);
  QObject::disconnect(c2);
  return f;
}

void searches(frmData* w) {
  const Browser::View& v = *Browser::find(kView);  // main() made sure it is registered
  std::printf(
      "\nDATA SIMPANAN search after the %d ms pause at %s scale (first screenful goal 100 ms, count goal "
      "300 ms, both from the end of the pause)\n",
      kTypingPauseMs, qPrintable(ListBench::scale()));
  for (const QString& text : {QStringLiteral("Ahmad"), QStringLiteral("Hadi Saputra 4327")}) {
    std::vector<Found> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(searchAfterPause(w, text));
    std::sort(runs.begin(), runs.end(), [](const Found& a, const Found& b) { return a.countMs < b.countMs; });
    const Found f = runs[1];
    const Browser::Statement s = Browser::statementFor(v, text);
    int rawRows = 0;
    const double raw =
        ListBench::medianMs(3, [&] { rawRows = ListBench::rawStatement(KoneksiUtama(), s.sql, s.params); });
    const QString prefix = v.statement + v.prefixCondition + QStringLiteral(" LIMIT %1").arg(Browser::kFirstScreen);
    const double index =
        ListBench::medianMs(3, [&] { ListBench::rawStatement(KoneksiUtama(), prefix, {likePrefix(text)}); });
    const double old = ListBench::medianMs(3, [&] {
      Browser::FillResult r = Browser::fill(v, text, KoneksiUtama());
      w->ListView1->setLazyRows(r.count, r.row);
      (void)w->grab();
    });
    std::printf(
        "  \"%s\": first screenful %.1f ms (%s), count %.1f ms (%s), %d rows | beside: the statement raw "
        "%.1f ms (%d rows), the index form %.1f ms, the old in-window search %.1f ms\n",
        qPrintable(text), f.firstMs,
        BenchGoal::atMost(ListBench::atScale("DATA SIMPANAN search \"" + text.toStdString() + "\", first screenful"),
                          f.firstMs, 100, "ms"),
        f.countMs,
        BenchGoal::atMost(ListBench::atScale("DATA SIMPANAN search \"" + text.toStdString() + "\", count"), f.countMs,
                          300, "ms"),
        f.rows, raw, rawRows, index, old);
    BenchCheck::same(qPrintable(QStringLiteral("DATA SIMPANAN search \"%1\"").arg(text)), f.rows, rawRows);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ListBench::onBenchServer()) return 1;
  QTemporaryDir dir;
  writeBenchProgramConfig(dir.path());
  endOnMessageBox();
  ProgramControl::setEndHandler([](int) {});
  if (!BukaKoneksiUtama()) {
    std::fprintf(stderr, "main connection failed\n");
    return 1;
  }
  session().xKantor = QStringLiteral("00");
  registerBrowserScreens();
  CustomerViews::registerAll();
  AccountViews::registerAll();  // "DATA SIMPANAN" lives with the accounts
  const Browser::Statement probe = Browser::statementFor(kView, QString());
  if (!probe.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(probe.error));
    return 1;
  }
  memory();
  frmData* w = openBrowser();
  ListBench::showAndPaint(w);
  std::printf("\nDATA SIMPANAN key echo while typing at %s scale\n", qPrintable(ListBench::scale()));
  for (int perKey : {120, 180, 250}) keyEcho(w, perKey);
  searches(w);
  delete w;
  releaseConnections();
  return BenchCheck::exitStatus();
}
