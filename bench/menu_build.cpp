// Building the main window's menu from 150 kode_menu rows: the query with its label lookups, the
// tree, and the menu bar's items; beside the query alone.
#include <QMenuBar>
#include <QTimer>
#include <cstdio>

#include "BenchMain.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/MenuBuilder.h"
#include "core/main/frmMain.h"
#include "core/ui/Messages.h"

namespace {
// Every seeded row carries this group. setUp and tearDown delete by it, and the session's user
// group is set to it, so only these rows are in play.
const QString kGroup = QStringLiteral("MB");

// Seeds a three-level tree of exactly 150 rows. Each of 6 top codes ("mn01") gets 4 mid codes
// ("mn0101"), and each mid code gets 5 low codes ("mn010101"). That is 6 × (1 + 4 × (1 + 5)) =
// 150, so the n < 150 guards stop only after the last row.
bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  DbConnection& c = KoneksiUtama();
  // Clearing the group first keeps a rerun after an aborted run from doubling the rows.
  c.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
  int n = 0;
  for (int top = 1; top <= 6 && n < 150; ++top) {
    const QString t = QStringLiteral("mn%1").arg(top, 2, 10, QLatin1Char('0'));
    c.Execute(QStringLiteral("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES (?, ?, 1)"), {kGroup, t});
    ++n;
    for (int mid = 1; mid <= 4 && n < 150; ++mid) {
      const QString m = t + QStringLiteral("%1").arg(mid, 2, 10, QLatin1Char('0'));
      c.Execute(QStringLiteral("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES (?, ?, 1)"),
                {kGroup, m});
      ++n;
      for (int low = 1; low <= 5 && n < 150; ++low) {
        c.Execute(QStringLiteral("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES (?, ?, 1)"),
                  {kGroup, m + QStringLiteral("%1").arg(low, 2, 10, QLatin1Char('0'))});
        ++n;
      }
    }
  }
  session().xUserGroup = kGroup;
  // Installs a handler that answers true to every message record without looking at it.
  Messages::setHandler([](const MessageRecord&) { return true; });
  return true;
}

void tearDown() {
  KoneksiUtama().Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
  releaseConnections();
}

void BM_MenuQueryOnly(benchmark::State& state) {
  QList<MenuRow> rows;
  // rows is refilled on every iteration; only the last fill's size is reported.
  for (auto _ : state) MenuBuilder::readRows(KoneksiUtama(), kGroup, rows);
  benchRows(state, rows.size());
}
BENCHMARK(BM_MenuQueryOnly)->Unit(benchmark::kMillisecond);

void BM_BuildMenuBar(benchmark::State& state) {
  frmMain main;
  // Timer2 is stopped before timing, so it plays no part while the menu is rebuilt.
  main.Timer2->stop();
  for (auto _ : state) main.addMenuXP();
  // Counts only the menu bar's top-level actions after the final rebuild, not the nested items.
  state.counters["top_items"] = main.SmartMenuXP1->actions().size();
  benchRows(state, main.SmartMenuXP1->actions().size());
}
BENCHMARK(BM_BuildMenuBar)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
