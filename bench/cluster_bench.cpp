// Clerks on a 3-node Galera cluster (scripts/galera bench starts one on loopback):
//  - 6 clerks, 2 per node, save 1,200 customers in one office through the customer service:
//    errors shown to clerks (goal 0), duplicates and gaps (goal 0), clashes the retry absorbed;
//  - the cost of a causal read (wsrep_sync_wait = 1, which every session of the program sets on
//    a cluster node) beside a plain read;
//  - a password changed through one node, then a sign-in through another: the old password is
//    refused and the new one admitted every time;
//  - two clerks changing one password through two nodes at once: one succeeds, the other sees
//    "Password lama tidak sesuai!", never a server error.
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLoggingCategory>

#include "app/LoginService.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/screens/PasswordService.h"
#include "customers/CustomerService.h"

namespace {

constexpr int kClerksPerNode = 2;
constexpr int kCustomers = 1200;
const QString kOffice = QStringLiteral("01");
const QString kAlias = QStringLiteral("bench_clerk");  // created and removed by this bench
const QString kFirst = QStringLiteral("mula-mula");
QStringList g_sockets;
AppSettings g_settings;

void openOn(DbConnection& c, int node, bool asRoot = false) {
  DbOptions o;
  o.socket = g_sockets.at(node);
  if (asRoot)
    c.Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
  else
    c.Open(QString(), g_settings.dbUser, g_settings.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
}

qint64 scalar(DbConnection& c, const QString& sql, const QVariantList& params = {}) {
  DbRecordSource rs;
  if (!rs.Open(sql, c, params) || rs.AtEnd()) return -1;
  return rs.valueAt(0, 0).toLongLong();
}

qint64 clusterStatus(const char* name) {
  qint64 sum = 0;
  for (int n = 0; n < g_sockets.size(); ++n) {
    DbConnection c;
    openOn(c, n, true);
    DbRecordSource rs;
    rs.Open(QStringLiteral("SELECT VARIABLE_VALUE AS v FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = ?"),
            c, {QString::fromLatin1(name).toUpper()});
    sum += rs.integer(QStringLiteral("v"));
    c.release();
  }
  return sum;
}

int saveCustomers() {
  DbConnection root;
  openOn(root, 0, true);
  root.Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  root.Execute(QStringLiteral("INSERT IGNORE INTO data_kantor_master (kantor_kode, kantor_nama) VALUES (?, 'PUSAT')"),
               {kOffice});
  const qint64 certBefore = clusterStatus("wsrep_local_cert_failures");
  const qint64 abortsBefore = clusterStatus("wsrep_local_bf_aborts");
  const int clerks = kClerksPerNode * g_sockets.size();
  const int each = kCustomers / clerks;
  std::atomic<int> shown{0};
  std::vector<QString> firstErrors(clerks);
  std::latch start(clerks);
  Session ses;
  ses.xUserAlias = QStringLiteral("admin");
  ses.xIp = QStringLiteral("127.0.0.1");
  QElapsedTimer t;
  t.start();
  std::vector<std::thread> threads;
  for (int k = 0; k < clerks; ++k) {
    threads.emplace_back([&, k] {
      DbConnection conn;
      openOn(conn, k % g_sockets.size());
      Session mine = ses;
      mine.xUserAlias = QStringLiteral("clerk%1").arg(k);
      CustomerService svc(conn, mine);
      start.arrive_and_wait();
      for (int i = 0; i < each; ++i) {
        CustomerInput in;
        in.kantor = kOffice;
        in.namaLengkap = QStringLiteral("Santri %1-%2").arg(k).arg(i);
        in.alamatLengkap = QStringLiteral("Jl. Pesantren");
        in.jenis = QStringLiteral("1");
        in.status = QStringLiteral("1");
        const ServiceOutcome o = svc.save(QStringLiteral("tambah"), in);
        if (!o.ok()) {
          if (shown++ == 0 || firstErrors[k].isEmpty()) firstErrors[k] = o.message;
        }
      }
      conn.release();
    });
  }
  for (auto& th : threads) th.join();
  const double secs = double(t.elapsed()) / 1000.0;
  // Every node holds the same rows: read them on the last node after it caught up.
  DbConnection check;
  openOn(check, g_sockets.size() - 1, true);
  check.Execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
  const qint64 rows = scalar(check, QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  const qint64 names = scalar(check, QStringLiteral("SELECT COUNT(DISTINCT nasabah_nama_lengkap) FROM data_nasabah_master "
                                                    "WHERE nasabah_kantor = ?"), {kOffice});
  const qint64 top = scalar(check, QStringLiteral("SELECT MAX(CAST(SUBSTRING(nasabah_id, 6) AS UNSIGNED)) FROM "
                                                  "data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  const qint64 cert = clusterStatus("wsrep_local_cert_failures") - certBefore;
  const qint64 aborts = clusterStatus("wsrep_local_bf_aborts") - abortsBefore;
  std::printf("Saves: %d clerks (%d per node), %d customers in office %s in %.1f s (%.0f saves/s)\n", clerks,
              kClerksPerNode, clerks * each, qPrintable(kOffice), secs, double(clerks * each) / secs);
  std::printf("  errors shown to clerks: %d (goal 0)\n", shown.load());
  for (int k = 0; k < clerks; ++k)
    if (!firstErrors[k].isEmpty()) std::printf("    clerk %d first error: %s\n", k, qPrintable(firstErrors[k]));
  std::printf("  rows %lld, saved twice %lld, largest number %lld, gaps %lld (goal: %d, 0, %d, 0)\n", rows,
              rows - names, top, top - rows, clerks * each, clerks * each);
  std::printf("  clashes run again: %lld certification failures at COMMIT, %lld transactions aborted by "
              "replicated writes\n", cert, aborts);
  root.Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  root.release();
  check.release();
  return shown.load() == 0 && rows == clerks * each && rows == names && top == rows ? 0 : 1;
}

// A read as a sign-in does it, with and without the causal wait.
void causalReadCost() {
  DbConnection c;
  openOn(c, 1);
  const QString sql = QStringLiteral("SELECT user_alias, user_group, user_kantor FROM data_pengguna_alias "
                                     "WHERE user_alias = ? AND user_status = 1");
  double ms[2] = {0, 0};
  constexpr int kReads = 2000;
  for (int wait : {0, 1}) {
    c.Execute(QStringLiteral("SET SESSION wsrep_sync_wait = %1").arg(wait));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReads; ++i) {
      DbRecordSource rs;
      rs.Open(sql, c, {kAlias});
    }
    ms[wait] = double(t.nsecsElapsed()) / 1e6 / kReads;
  }
  std::printf("One read: plain %.3f ms, causal (wsrep_sync_wait = 1) %.3f ms, +%.3f ms\n", ms[0], ms[1],
              ms[1] - ms[0]);
  c.release();
}

// A password changed through node 1, then a sign-in through node 2 at once.
int signInAfterChange() {
  DbConnection a, b;
  openOn(a, 0);
  openOn(b, 1);
  Session ses;
  ses.xUserAlias = kAlias;
  constexpr int kRounds = 300;
  int oldAdmitted = 0, newRefused = 0, failed = 0;
  QString current = kFirst;
  for (int i = 0; i < kRounds; ++i) {
    const QString next = QStringLiteral("pw-%1").arg(i);
    if (!PasswordService::change(a, ses, {kAlias, current, next, next}).ok()) { ++failed; continue; }
    if (LoginService::check(b, kAlias, current, g_settings).outcome == LoginResult::Admitted) ++oldAdmitted;
    if (LoginService::check(b, kAlias, next, g_settings).outcome != LoginResult::Admitted) ++newRefused;
    current = next;
  }
  PasswordService::change(a, ses, {kAlias, current, kFirst, kFirst});
  std::printf("Sign-in through node 2 right after a change through node 1, %d rounds: old password admitted %d, "
              "new refused %d, changes failed %d (goal 0, 0, 0)\n", kRounds, oldAdmitted, newRefused, failed);
  a.release();
  b.release();
  return oldAdmitted + newRefused + failed == 0 ? 0 : 1;
}

// Two clerks change one password through two nodes at the same moment.
int concurrentChange() {
  constexpr int kRounds = 100;
  int bothDone = 0, serverErrors = 0, refusals = 0;
  QString current = kFirst;
  Session ses;
  ses.xUserAlias = kAlias;
  QString firstError;
  for (int i = 0; i < kRounds; ++i) {
    ServiceOutcome out[2];
    std::latch go(2);
    std::vector<std::thread> ts;
    for (int k = 0; k < 2; ++k)
      ts.emplace_back([&, k] {
        DbConnection conn;  // a connection belongs to the thread that opened it
        openOn(conn, k);
        const QString next = QStringLiteral("pw-%1-%2").arg(i).arg(k);
        go.arrive_and_wait();
        out[k] = PasswordService::change(conn, ses, {kAlias, current, next, next});
        conn.release();
      });
    for (auto& t : ts) t.join();
    int done = 0;
    QString winner;
    for (int k = 0; k < 2; ++k) {
      if (out[k].ok()) { ++done; winner = QStringLiteral("pw-%1-%2").arg(i).arg(k); }
      else if (out[k].kind == ServiceOutcome::ServerError) { ++serverErrors; if (firstError.isEmpty()) firstError = out[k].message; }
      else if (out[k].message == QLatin1String("Password lama tidak sesuai!")) ++refusals;
    }
    if (!winner.isEmpty()) current = winner;
    if (done == 2) ++bothDone;
  }
  std::printf("One password changed through two nodes at once, %d rounds: the loser refused with the usual text %d, "
              "server errors shown %d, both changed %d (goal %d, 0, 0)\n", kRounds, refusals, serverErrors, bothDone,
              kRounds);
  if (!firstError.isEmpty()) std::printf("  first server error: %s\n", qPrintable(firstError));
  return serverErrors + bothDone == 0 ? 0 : 1;
}

// The cost of catching up: the statement DbConnection::catchUp() sends, beside a plain one.
void catchUpCost() {
  DbConnection c;
  openOn(c, 2);
  constexpr int kRuns = 1000;
  double ms[2] = {0, 0};
  const QString sql[2] = {QStringLiteral("SELECT 1"), QStringLiteral("SET STATEMENT wsrep_sync_wait = 1 FOR SELECT 1")};
  for (int k = 0; k < 2; ++k) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRuns; ++i) {
      DbRecordSource rs;
      rs.Open(sql[k], c);
    }
    ms[k] = double(t.nsecsElapsed()) / 1e6 / kRuns;
  }
  std::printf("Catching up (once, before a read that must see the latest writes): %.3f ms beside %.3f ms for a plain "
              "statement\n", ms[1], ms[0]);
  c.release();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The clashes the retry absorbs are logged as failed statements: not wanted in the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("olvenix.db.warning=false"));
  g_sockets = qEnvironmentVariable("OLVENIX_GALERA_SOCKETS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (g_sockets.size() != 3) {
    std::fprintf(stderr, "OLVENIX_GALERA_SOCKETS is not set: run scripts/galera bench\n");
    return 2;
  }
  g_settings = AppSettings::load(QStringLiteral(OLVENIX_SOURCE_DIR "/db/olvenix.ini.default"));
  DbConnection probe;
  openOn(probe, 0);
  if (!probe.isOpen() || !probe.isClusterNode()) {
    std::fprintf(stderr, "node 1 is not a cluster node: %s\n", qPrintable(probe.lastError()));
    return 2;
  }
  probe.release();
  {
    DbConnection root;
    openOn(root, 0, true);
    root.Execute(QStringLiteral("DELETE FROM data_pengguna_alias WHERE user_alias = ?"), {kAlias});
    root.Execute(QStringLiteral("INSERT INTO data_pengguna_alias (user_alias, user_password, user_group, user_kantor, "
                                "user_status) VALUES (?, MD5(?), '01', '00', 1)"),
                 {kAlias, kFirst});
    root.release();
  }
  int rc = 0;
  rc |= saveCustomers();
  causalReadCost();
  catchUpCost();
  rc |= signInAfterChange();
  rc |= concurrentChange();
  {
    DbConnection root;
    openOn(root, 0, true);
    root.Execute(QStringLiteral("DELETE FROM data_pengguna_alias WHERE user_alias = ?"), {kAlias});
    root.release();
  }
  std::printf(rc == 0 ? "All goals met.\n" : "GOALS MISSED (see above).\n");
  return rc;
}
