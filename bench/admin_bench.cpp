// Administration at school scale and at ten times that:
//  - an access group's rights save (group row, old rights removed, one row per node, one
//    transaction) for catalogues of 300 and 3,000 nodes, beside the floor (one multi-row insert in
//    one transaction; goal: within 3x) and beside one committed insert per node (goal: at least
//    10x faster);
//  - a user's login history of 100,000 and of 1,000,000 rows, the editor's whole wait (read and
//    list filled) beside the statement alone (goal: under 1.5x);
//  - the menu dispatcher's right check at every open beside a bare indexed lookup.
// Runs on the throwaway server of scripts/bench only; it adds and removes its own rows.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <map>

#include <QLineEdit>
#include <QTimer>
#include "BenchMain.h"
#include "admin/GroupService.h"
#include "admin/frmSetupPengguna.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/main/MenuBuilder.h"
#include "core/main/frmMain.h"
#include "core/ui/ListView.h"

namespace {

const QString kGroup = QStringLiteral("901");
const QString kAlias = QStringLiteral("benchhist");
const QString kAlias10 = QStringLiteral("benchhist10");

// Mean seconds per iteration of each measured thing, for the summary.
std::map<std::string, double>& means() {
  static std::map<std::string, double> m;
  return m;
}

template <class F>
void measure(benchmark::State& state, const std::string& name, F&& body) {
  QElapsedTimer t;
  qint64 ns = 0;
  int n = 0;
  for (auto _ : state) {
    t.start();
    body();
    ns += t.nsecsElapsed();
    ++n;
  }
  if (n) means()[name] = double(ns) / n / 1e9;
}

// n nodes: tops "mn00".."mn09" with their second and third levels, as a catalogue gives them.
std::vector<RightChoice> nodes(int n) {
  std::vector<RightChoice> out;
  for (int t = 0; t < 10; ++t) {
    const int end = n * (t + 1) / 10;  // each top gets a tenth
    const QString top = QStringLiteral("mn%1").arg(t, 2, 10, QLatin1Char('0'));
    out.push_back({top, true});
    for (int c = 1; c < 100 && int(out.size()) < end; ++c) {
      const QString mid = top + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
      out.push_back({mid, c % 2 == 0});
      for (int g = 1; g < 100 && c <= 2 && int(out.size()) < end; ++g)
        out.push_back({mid + QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')), g % 3 == 0});
    }
  }
  return out;
}

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  DbConnection& c = KoneksiUtama();
  Session& s = session();
  s.xUserAlias = QStringLiteral("admin");
  s.xIp = QStringLiteral("127.0.0.1");
  s.xUserGroup = kGroup;
  c.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
  c.Execute(QStringLiteral("DELETE FROM data_pengguna_group WHERE group_kode = ?"), {kGroup});
  c.Execute(QStringLiteral("INSERT INTO data_pengguna_group (group_kode, group_nama, group_akses, group_keterangan) "
                           "VALUES (?, 'BENCH', 1, 'bench')"),
            {kGroup});
  c.Execute(QStringLiteral("DELETE FROM log_login WHERE log_alias IN (?, ?)"), {kAlias, kAlias10});
  std::fprintf(stderr, "making 100,000 and 1,000,000 login rows...\n");
  for (auto [alias, rows] : {std::pair{kAlias, 100000}, {kAlias10, 1000000}}) {
    if (!c.Execute(QStringLiteral("INSERT INTO log_login (log_tanggal, log_time, log_alias, log_level, log_kantor, "
                                  "log_ip, log_komputer, log_mac, log_version, log_session) "
                                  "SELECT DATE(t), t, ?, '01', '00', '192.168.1.10', 'KANTOR-PUSAT', "
                                  "'00-1A-2B-3C-4D-5E', '1.1.1', '' FROM (SELECT TIMESTAMP('2020-01-01') + "
                                  "INTERVAL seq MINUTE AS t FROM seq_1_to_%1) x")
                       .arg(rows),
                   {alias})) {
      std::fprintf(stderr, "cannot make the login rows: %s\n", qPrintable(c.lastError()));
      return false;
    }
  }
  // Commits as durable as a production server's (the throwaway server writes its log lazily):
  // what one committed insert per node costs depends on it.
  c.Execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 1"));
  Messages::setHandler([](const MessageRecord&) { return true; });
  return true;
}

void tearDown() {
  DbConnection& c = KoneksiUtama();
  c.Execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 2"));
  c.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
  c.Execute(QStringLiteral("DELETE FROM data_pengguna_group WHERE group_kode = ?"), {kGroup});
  c.Execute(QStringLiteral("DELETE FROM log_login WHERE log_alias IN (?, ?)"), {kAlias, kAlias10});
  std::printf("\n== goals\n");
  auto ratio = [](const char* a, const char* b) {
    const auto ia = means().find(a), ib = means().find(b);
    return ia == means().end() || ib == means().end() || ib->second == 0 ? -1.0 : ia->second / ib->second;
  };
  for (const char* n : {"300", "3000"}) {
    const double vsFloor = ratio((std::string("save/") + n).c_str(), (std::string("floor/") + n).c_str());
    const double vsRows = ratio((std::string("rowbyrow/") + n).c_str(), (std::string("save/") + n).c_str());
    const std::string what = std::string("rights save, ") + n + " nodes";
    std::printf(
        "rights save, %s nodes: %.2fx the one-insert floor (goal <= 3): %s; row by row takes %.1fx "
        "the save (goal >= 10): %s\n",
        n, vsFloor,
        vsFloor < 0 ? "not measured" : BenchGoal::atMost(what + ", against the one-insert floor", vsFloor, 3), vsRows,
        vsRows < 0 ? "not measured" : BenchGoal::atLeast(what + ", faster than row by row", vsRows, 10));
  }
  for (const char* n : {"100000", "1000000"}) {
    const double r = ratio((std::string("history/") + n).c_str(), (std::string("historysql/") + n).c_str());
    std::printf("login history, %s rows: the editor's wait is %.2fx the statement (goal < 1.5): %s\n", n, r,
                r < 0 ? "not measured"
                      : BenchGoal::atMost(std::string("login history, ") + n + " rows, against its statement", r, 1.5));
  }
  const double d = ratio("dispatch", "lookup");
  std::printf("right check per open: %.1f us, bare indexed lookup %.1f us (%.2fx)\n", means()["dispatch"] * 1e6,
              means()["lookup"] * 1e6, d);
  std::printf("chart of accounts (5,000 codes): not measured, its editor is not built\n");
  std::fflush(stdout);
  releaseConnections();
}

// The rights rows the group holds: what a save wrote.
int groupRows() {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM kode_menu WHERE menu_group = ?"), KoneksiUtama(), {kGroup});
  return rs.integer(QStringLiteral("n"));
}

void BM_RightsSave(benchmark::State& state) {
  const auto n = nodes(int(state.range(0)));
  GroupService svc(KoneksiUtama(), session());
  measure(state, "save/" + std::to_string(state.range(0)), [&] {
    GroupInput in{kGroup, QStringLiteral("BENCH"), QStringLiteral("1"), QStringLiteral("bench")};
    if (!svc.save(QStringLiteral("edit"), in, n).ok()) state.SkipWithError("save failed");
  });
  state.counters["nodes"] = double(n.size());
  benchRows(state, groupRows());
}
BENCHMARK(BM_RightsSave)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_RightsFloor(benchmark::State& state) {
  const auto n = nodes(int(state.range(0)));
  DbConnection& c = KoneksiUtama();
  QString sql = QStringLiteral(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set, menu_reg_date, menu_reg_ip, "
      "menu_reg_alias) VALUES ");
  QVariantList params;
  for (size_t i = 0; i < n.size(); ++i) {
    if (i) sql += QLatin1Char(',');
    sql += QStringLiteral("(?, ?, ?, NOW(), ?, ?)");
    params << kGroup << n[i].kode << (n[i].set ? 1 : 0) << QStringLiteral("127.0.0.1") << QStringLiteral("admin");
  }
  measure(state, "floor/" + std::to_string(state.range(0)), [&] {
    c.beginTransaction();
    c.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
    c.Execute(sql, params);
    c.commit();
  });
  benchRows(state, groupRows());
}
BENCHMARK(BM_RightsFloor)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_RightsRowByRow(benchmark::State& state) {
  const auto n = nodes(int(state.range(0)));
  DbConnection& c = KoneksiUtama();
  measure(state, "rowbyrow/" + std::to_string(state.range(0)), [&] {
    c.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kGroup});
    for (const RightChoice& r : n)
      c.Execute(QStringLiteral("INSERT INTO kode_menu SET menu_group = ?, menu_kode = ?, menu_set = ?, "
                               "menu_reg_date = NOW(), menu_reg_ip = ?, menu_reg_alias = ?"),
                {kGroup, r.kode, r.set ? 1 : 0, QStringLiteral("127.0.0.1"), QStringLiteral("admin")});
  });
  benchRows(state, groupRows());
}
BENCHMARK(BM_RightsRowByRow)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoginHistoryEditor(benchmark::State& state) {
  const QString alias = state.range(0) == 100000 ? kAlias : kAlias10;
  frmSetupPengguna f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  f.txtLogin->setText(alias);
  f.DataLogLogin();  // the rows in the server's memory, as for the statement below
  measure(state, "history/" + std::to_string(state.range(0)), [&] {
    f.DataLogLogin();
    f.ListView1->cell(0, 1);  // the first row made, as it is drawn
  });
  benchRows(state, f.ListView1->rowCount());
}
BENCHMARK(BM_LoginHistoryEditor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoginHistoryStatement(benchmark::State& state) {
  const QString alias = state.range(0) == 100000 ? kAlias : kAlias10;
  int rows = 0;
  auto read = [&] {
    QSqlQuery q(KoneksiUtama().database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT log_tanggal, log_time, log_jenis, log_alias, log_level, log_kantor, log_ip, "
                       "log_mac, log_komputer, log_version FROM log_login WHERE log_alias = ? "
                       "AND CAST(log_alias AS BINARY) = CAST(? AS BINARY) ORDER BY log_time DESC"));
    q.addBindValue(alias);
    q.addBindValue(alias);
    q.exec();
    rows = 0;
    while (q.next()) {
      for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(q.value(i));
      ++rows;
    }
  };
  read();  // the same warm start as the editor's
  measure(state, "historysql/" + std::to_string(state.range(0)), read);
  benchRows(state, rows);
}
BENCHMARK(BM_LoginHistoryStatement)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DispatchRightCheck(benchmark::State& state) {
  // A key the group holds whose command does nothing: the open is the right check alone.
  // (the rights saves before may have left the key in the group unticked: it is ticked here)
  if (!KoneksiUtama().Execute(QStringLiteral("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) "
                                             "VALUES (?, 'mn030205', 1) ON DUPLICATE KEY UPDATE menu_set = 1"),
                              {kGroup})) {
    state.SkipWithError("the right could not be given");
    return;
  }
  frmMain main;
  main.Timer2->stop();
  measure(state, "dispatch", [&] { main.dispatch(QStringLiteral("mn030205")); });
  // The key's command does nothing, so the dispatch says no command ran: what it measured is the
  // check of the right it found.
  const auto held = MenuBuilder::isGranted(KoneksiUtama(), kGroup, QStringLiteral("mn030205"));
  benchRows(state, held && *held ? 1 : 0);
}
BENCHMARK(BM_DispatchRightCheck)->Unit(benchmark::kMicrosecond);

void BM_BareIndexedLookup(benchmark::State& state) {
  DbConnection& c = KoneksiUtama();
  int found = 0;
  measure(state, "lookup", [&] {
    QSqlQuery* q = c.runKept(QStringLiteral("SELECT 1 FROM kode_menu WHERE menu_group = ? AND menu_kode = ? "
                                            "AND menu_set = 1 LIMIT 1"),
                             {kGroup, QStringLiteral("mn030205")});
    if (q && q->next()) ++found;
  });
  benchRows(state, found);
}
BENCHMARK(BM_BareIndexedLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
