// The query editor and the version monitor over many client servers: 40 registry rows (30 live
// with a 0.2 s statement, 5 dead hosts that never greet, 5 refused), and 400 rows over the same
// servers (10x), with 1 and 8 workers. Each run (click to "Proses eksekusi selesei", the window
// shown) is put beside its floor: the servers' own times, one after another for 1 worker, the
// longest worker's share for 8. A 50 ms timer in the window must not slip by more than 100 ms.
// Client servers of our own on loopback: one MariaDB on 30 addresses, listeners that never
// answer, addresses where nothing listens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "client_db_tools/Monitors.h"
#include "client_db_tools/QueryEditors.h"
#include "client_db_tools/RemoteServer.h"
#include "client_db_tools/RemoteSettings.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

namespace {
// Each copy of the registry holds one row for every address in these three groups, so one copy is
// 40 rows and ten copies are 400.
constexpr int kLive = 30, kDead = 5, kRefused = 5;
// setUp stores this in the remote settings and target() copies it into every RemoteTarget, so each
// dead host costs up to this many seconds, both in ownTimes and in the runs.
constexpr int kConnectTimeout = 3;
std::unique_ptr<QTemporaryDir> dir;
std::unique_ptr<QTemporaryDir> programDir;
std::vector<int> deadFds;
int port = 0;

QString addr(int i) { return QStringLiteral("127.0.0.%1").arg(10 + i); }  // 0..29 live, 30..34 dead, 35..39 refused

// The connection is static and is opened on first use, so setUp, seedRegistry and tearDown share
// it; if opening fails it stays closed and setUp returns false.
DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

// The earlier bench rows are deleted first, so each benchmark's copies replace the last one's. Ids
// start at 1000 and address i of copy c gets 1000 + c*40 + i; ten copies give ids 1000 to 1399,
// with each address listed ten times. Each server is linked to database 5 and to database 1.
void seedRegistry(int copies) {
  DbConnection& r = root();
  r.Execute("DELETE FROM data_database_bpr WHERE bpr_database = 5");
  r.Execute("DELETE FROM data_database_bpr WHERE bpr_database = 1");
  r.Execute("DELETE FROM data_bpr_master WHERE server_id >= 1000");
  // REPLACE keeps exactly one row for database 5 when the setup runs again.
  r.Execute(
      "REPLACE INTO data_database_master (database_id, database_nama, database_user, database_password, "
      "database_keterangan, database_status) VALUES (5, 'olvtest', '', '', 'bench', 1)");
  int id = 1000;
  for (int c = 0; c < copies; ++c)
    for (int i = 0; i < kLive + kDead + kRefused; ++i, ++id) {
      r.Execute(
          "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status) "
          "VALUES (?, ?, ?, 'BENCH', 1)",
          {id, addr(i), QStringLiteral("BPR %1").arg(id)});
      r.Execute("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (5, ?), (1, ?)", {id, id});
    }
}

// The settings are read at call time, so the port and timeout set by setUp are used only when this
// is called after setUp.
RemoteTarget target(int i, const QString& db) {
  const RemoteSettings& s = RemoteSettings::current();
  RemoteTarget t;
  t.host = addr(i);
  t.port = s.port;
  t.user = s.user;
  t.password = s.password;
  t.database = db;
  t.connectTimeoutSec = s.connectTimeoutSec;
  return t;
}

// Each server's own time for the statement: connect, run, close.
std::vector<double> ownTimes(int copies, const QString& db, const QString& sql) {
  std::vector<double> one;
  for (int i = 0; i < kLive + kDead + kRefused; ++i) {
    QElapsedTimer t;
    t.start();
    RemoteServer s;
    if (s.open(target(i, db))) {
      QString v;
      s.firstValue(sql, &v);
    }
    // The elapsed time counts failed opens too: a dead host costs the connect wait, while a
    // refused address returns almost at once.
    one.push_back(t.elapsed() / 1000.0);
  }
  // Each address is timed once and the times are repeated for each copy, because the copies point
  // at the same servers.
  std::vector<double> all;
  for (int c = 0; c < copies; ++c) all.insert(all.end(), one.begin(), one.end());
  return all;
}

// Tasks handed out in order to the first free of `workers`: when the last one ends.
double floorOf(const std::vector<double>& times, int workers) {
  // Each task goes to the worker with the least time so far. For times {3, 1, 1, 1} and 2 workers,
  // the 3 goes to the first worker and the three 1s go to the second, so the floor is 3; with 1
  // worker the floor is the sum, 6.
  std::vector<double> free(size_t(workers), 0.0);
  for (double t : times) {
    auto it = std::min_element(free.begin(), free.end());
    *it += t;
  }
  return *std::max_element(free.begin(), free.end());
}

// D needs show() and running(). The heartbeat keeps the largest gap between ticks beyond the 50 ms
// interval: a tick at 230 ms after one at 50 ms counts as 130. The loop handles events until the
// window says it is done, and the last processEvents lets queued updates run before the time is
// read.
template <class D>
double runShown(D& d, const std::function<void()>& click, double* worstSlip) {
  d.show();
  QApplication::processEvents();
  QElapsedTimer beat;
  beat.start();
  qint64 last = 0;
  qint64 worst = 0;
  QTimer heartbeat;
  heartbeat.setInterval(50);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = beat.elapsed();
    worst = std::max(worst, now - last - 50);
    last = now;
  });
  heartbeat.start();
  QElapsedTimer t;
  t.start();
  click();
  while (d.running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
  const double secs = t.elapsed() / 1000.0;
  heartbeat.stop();
  *worstSlip = double(worst);
  return secs;
}

// The ratio is the run's time over its floor; the slip is checked against the 100 ms goal, and
// both go into the counters and the printed line.
void report(benchmark::State& state, const char* what, double secs, double floor, double slip, int servers) {
  benchRows(state, servers);
  state.counters["run_s"] = secs;
  state.counters["floor_s"] = floor;
  state.counters["ratio"] = secs / floor;
  state.counters["slip_ms"] = slip;
  std::printf("%s: %.1f s beside a floor of %.1f s (%.2fx); heartbeat slipped at most %.0f ms (goal 100 ms: %s)\n",
              what, secs, floor, secs / floor, slip,
              BenchGoal::atMost(std::string(what) + ", the window's heartbeat slip", slip, 100, "ms"));
}

// Args are the registry copies and the worker count. Both are set before the floor is measured, so
// the floor and the run use the same rows and the same number of workers.
void BM_QueryRun(benchmark::State& state) {
  const int copies = int(state.range(0)), workers = int(state.range(1));
  seedRegistry(copies);
  RemoteSettings s = RemoteSettings::current();
  s.workers = workers;
  RemoteSettings::setCurrent(s);
  const double floor = floorOf(ownTimes(copies, QStringLiteral("olvtest"), QStringLiteral("DO SLEEP(0.2)")), workers);
  for (auto _ : state) {
    frmQuery q;
    // This picks the entry for database 5, the one seedRegistry writes, so the statement runs on
    // the olvtest database of each server.
    q.cboDatabase->setCurrentIndex(q.cboDatabase->findText(QStringLiteral("5 : "), Qt::MatchStartsWith));
    q.cmdCekAll->click();
    q.txtQuery->setPlainText(QStringLiteral("DO SLEEP(0.2);"));
    double slip = 0;
    const double secs = runShown(
        q, [&] { q.cmdExecute->click(); }, &slip);
    const QString what =
        QStringLiteral("query run, %1 servers, %2 worker(s)").arg(q.ListView1->rowCount()).arg(workers);
    report(state, qPrintable(what), secs, floor, slip, q.ListView1->rowCount());
  }
}
BENCHMARK(BM_QueryRun)
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({10, 8})
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// This has the same shape as BM_QueryRun, but each server is asked for the Version row of set_app
// in report-qor-online.
void BM_VersionMonitor(benchmark::State& state) {
  const int copies = int(state.range(0)), workers = int(state.range(1));
  seedRegistry(copies);
  RemoteSettings s = RemoteSettings::current();
  s.workers = workers;
  RemoteSettings::setCurrent(s);
  const double floor = floorOf(ownTimes(copies, QStringLiteral("report-qor-online"),
                                        QStringLiteral("SELECT app_text FROM set_app WHERE app_case = 'Version'")),
                               workers);
  for (auto _ : state) {
    frmQorReport m;
    m.cmdCekAll->click();
    double slip = 0;
    const double secs = runShown(
        m, [&] { m.cmdExecute->click(); }, &slip);
    const QString what =
        QStringLiteral("version monitor, %1 servers, %2 worker(s)").arg(m.ListView1->rowCount()).arg(workers);
    report(state, qPrintable(what), secs, floor, slip, m.ListView1->rowCount());
  }
}
BENCHMARK(BM_VersionMonitor)
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({10, 8})
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The order matters: the root connection, the program config, the main connection, then the remote
// settings with port and timeout, which the script and the listeners both use. The 30 live
// addresses get the client server and the 5 dead ones get listeners on the same port, while the
// refused addresses get nothing.
bool setUp() {
  if (!root().isOpen()) return false;
  programDir = std::make_unique<QTemporaryDir>();
  writeBenchProgramConfig(programDir->path());
  DbOptions o;
  o.socket = benchSocket();
  const AppSettings& a = AppSettings::current();
  KoneksiUtama().Open(QString(), a.dbUser, a.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
  dir = std::make_unique<QTemporaryDir>();
  // Taking the pid modulo 20000 puts the port between 30000 and 49999.
  port = 30000 + int(::getpid() % 20000);
  RemoteSettings s = RemoteSettings::load(QStringLiteral(OLVENIX_SOURCE_DIR "/db/olvenix.ini.default"));
  s.port = port;
  s.connectTimeoutSec = kConnectTimeout;
  RemoteSettings::setCurrent(s);
  QStringList live;
  for (int i = 0; i < kLive; ++i) live << addr(i);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("REMOTE_DB_PASSWORD"), s.password);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"),
          {QStringLiteral(OLVENIX_SOURCE_DIR "/tests/support/remote-db.sh"), QStringLiteral("start"), dir->path(),
           live.join(QLatin1Char(',')), QString::number(port), s.user, QStringLiteral("9.9.9")});
  // The script is given up to 180 seconds to start the server.
  p.waitForFinished(180000);
  if (p.exitCode() != 0) {
    std::fprintf(stderr, "client server did not start\n");
    return false;
  }
  for (int i = kLive; i < kLive + kDead; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, qPrintable(addr(i)), &a.sin_addr);
    // The sockets listen but never accept, so a client's connect completes in the backlog and then
    // waits for a greeting until the connect timeout. The fd is kept even if bind fails, so
    // tearDown closes it too.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ::listen(fd, 512);
    deadFds.push_back(fd);
  }
  // Every message box is answered at once with true, so no dialog blocks a run.
  Messages::setHandler([](const MessageRecord&) { return true; });
  return true;
}

// The client server is stopped, the listeners are closed, and the registry rows with ids from 1000
// are removed.
void tearDown() {
  QProcess::execute(QStringLiteral("bash"), {QStringLiteral(OLVENIX_SOURCE_DIR "/tests/support/remote-db.sh"),
                                             QStringLiteral("stop"), dir ? dir->path() : QString()});
  for (int fd : deadFds) ::close(fd);
  DbConnection& r = root();
  r.Execute("DELETE FROM data_database_bpr WHERE bpr_kode >= 1000");
  r.Execute("DELETE FROM data_bpr_master WHERE server_id >= 1000");
}
}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
