// From the click on "LOGIN " to the main window with its panels, its menu of 100 rows and the login
// record written, shown and painted, beside the same statements sent raw on one connection.
// Runs on the throwaway server of scripts/bench only (it adds and removes its own user and menu).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "BenchMain.h"
#include "ListBench.h"
#include "app/frmLogin.h"
#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/ui/Messages.h"

namespace {
// Each call reopens the shared static connection if it is found closed, so seed and the final
// release at the end of main use the same one.
DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

// Rows left by an earlier run are deleted first, so a rerun inserts no duplicate user or menu
// codes. The five top codes mn01 to mn05 each get nineteen children, mn0101 to mn0119 and so on,
// giving 5 + 5 × 19 = 100 menu rows for group BN.
void seed() {
  DbConnection& r = root();
  r.Execute("DELETE FROM kode_menu WHERE menu_group = 'BN'");
  r.Execute("DELETE FROM data_pengguna_alias WHERE user_alias = 'bench'");
  r.Execute(
      "INSERT INTO data_pengguna_alias (user_alias, user_password, user_group, user_kantor, user_status) "
      "VALUES ('bench', MD5('bench'), 'BN', '00', 1)");
  for (int top = 1; top <= 5; ++top) {
    const QString t = QStringLiteral("mn%1").arg(top, 2, 10, QLatin1Char('0'));
    r.Execute("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('BN', ?, 1)", {t});
    for (int mid = 1; mid <= 19; ++mid) {
      r.Execute("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('BN', ?, 1)",
                {t + QStringLiteral("%1").arg(mid, 2, 10, QLatin1Char('0'))});
    }
  }
}

bool loginOnce() {
  // Resetting the session first means every round starts signed out, so no earlier round's state
  // carries over.
  session() = Session();
  frmLogin login;
  login.txtUser->setText("bench");
  login.txtPassword->setText("bench");
  login.Login();
  frmMain* m = login.mainWindow();
  // A null main window means the login did not succeed, and the benchmark stops with an error.
  if (!m) return false;
  m->Timer2->stop();
  m->startUp();
  m->resize(1024, 700);
  ListBench::showAndPaint(m);
  // Deleting the window and closing the main connection lets the next round open everything
  // afresh, as the first click does.
  delete m;
  KoneksiUtama().Close();
  return true;
}

// The menu rows the statements read (none: they failed).
int rawOnce() {
  int menuRows = 0;
  static DbConnection conn;
  const AppSettings& s = AppSettings::current();
  {
    DbOptions o;
    o.socket = s.socket;
    // The database name is fixed here rather than taken from the settings.
    conn.Open(QString(), s.dbUser, s.dbPassword, "dizurizo-adm", 0, o);
    DbRecordSource rs;
    rs.Open("SELECT now() as xTanggal", conn);
    rs.Open(
        "SELECT user_alias, user_password, user_group, user_kantor FROM data_pengguna_alias WHERE user_alias = ? "
        "AND CAST(user_alias AS BINARY) = CAST(? AS BINARY) AND user_password = MD5(?) AND user_status = 1",
        conn, {"bench", "bench", "bench"});
    // The connection is closed after the user check and opened again for the menu read, so each
    // round pays for two opens.
    conn.Close();
    conn.Open(QString(), s.dbUser, s.dbPassword, "dizurizo-adm", 0, o);
    rs.Open("SELECT * FROM set_app", conn);
    rs.Open(
        "SELECT menu_kode, GetMenuLabel(menu_kode) as menu_label FROM kode_menu WHERE menu_group = ? AND menu_set = 1 "
        "ORDER BY menu_kode ASC",
        conn, {"BN"});
    // After seed, a successful menu read gives 100 here; if the statements failed the count stays
    // 0.
    menuRows = rs.Count();
    conn.beginTransaction();
    // The session prefix and number are fixed literals, so every round rewrites the same session
    // value on the bench user's row.
    rs.Open("SELECT MAX(RIGHT(user_session, 4)) as Nomor FROM data_pengguna_alias WHERE LEFT(user_session, 9) = ?",
            conn, {"SES261213"});
    conn.Execute("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), log_alias = ?", {"bench"});
    conn.Execute("UPDATE data_pengguna_alias SET user_session = ?, user_last_login = NOW() WHERE user_alias = ?",
                 {"SES2612130001", "bench"});
    conn.commit();
    conn.Close();
  }
  return menuRows;
}

void BM_LoginToMainWindow(benchmark::State& state) {
  int signedIn = 0;
  for (auto _ : state) {
    if (!loginOnce()) {
      state.SkipWithError("login failed");
      break;
    }
    ++signedIn;
  }
  benchRows(state, signedIn);
}

void BM_SameStatementsRaw(benchmark::State& state) {
  int menuRows = 0;
  for (auto _ : state) menuRows = rawOnce();
  benchRows(state, menuRows);
}
}  // namespace

BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SameStatementsRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  // A platform already set in the environment is kept; otherwise offscreen is used. This must
  // happen before QApplication is constructed.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // The check stops the program before seed, which deletes and inserts rows, can touch any server
  // other than the throwaway one.
  if (qEnvironmentVariable("OLVENIX_BENCH_SERVER") != QLatin1String("throwaway")) {
    std::fprintf(stderr, "run the benchmarks through scripts/bench (its own throwaway server)\n");
    return 1;
  }
  QTemporaryDir dir;
  writeBenchProgramConfig(dir.path());
  // Both handlers only return, so message records and a program-end request do not interrupt the
  // rounds.
  Messages::setHandler([](const MessageRecord&) { return true; });
  ProgramControl::setEndHandler([](int) {});
  seed();
  benchmark::Initialize(&argc, argv);
  BenchCheck::runChecked();
  benchmark::Shutdown();
  // The two side by side once more, as a ratio.
  QElapsedTimer t;
  t.start();
  // These thirty rounds of each path are timed with QElapsedTimer outside the benchmark library.
  // The printed figure is login time over raw time, for example 3.0 s / 1.5 s prints 2.00.
  for (int i = 0; i < 30; ++i) loginOnce();
  const double screen = t.nsecsElapsed();
  t.restart();
  for (int i = 0; i < 30; ++i) rawOnce();
  const double raw = t.nsecsElapsed();
  std::printf("login to main window / raw statements: %.2f\n", screen / raw);
  releaseConnections();
  root().release();
  return BenchCheck::exitStatus();
}
