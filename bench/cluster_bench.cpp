// Clerks on a 3-node Galera cluster (scripts/galera bench starts one on loopback):
//  - 6 clerks, 2 per node, save 1,200 customers in one office through the customer service:
//    errors shown to clerks (goal 0), duplicates and gaps (goal 0), clashes the retry absorbed;
//  - 6 clerks, 2 per node, post 200 teller transactions each (deposits, withdrawals and a third
//    transfers) on 12 shared accounts of one office and one date, so that they draw on the same
//    key prefixes and recompute the same balances: errors shown (goal 0), then on every node
//    after the cluster settled: duplicate keys, half transfers and stored balances that differ
//    from the sum of their account's legs (goal 0 each), postings/s and the runs again;
//  - the cost of a causal read (wsrep_sync_wait = 1, which every session of the program sets on
//    a cluster node) beside a plain read;
//  - a password changed through one node, then a sign-in through another: the old password is
//    refused and the new one admitted every time;
//  - two clerks changing one password through two nodes at once: one succeeds, the other sees
//    "Password lama tidak sesuai!", never a server error.
// A check that cannot be made (its statement fails: a node down, a table missing, the catch-up
// refused) is named with the server's message and fails the run: it never counts as 0 problems.
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <latch>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLoggingCategory>

#include "BenchMain.h"
#include "app/LoginService.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/screens/PasswordService.h"
#include "customers/CustomerService.h"
#include "transactions/TellerService.h"

namespace {

constexpr int kClerksPerNode = 2;
constexpr int kCustomers = 1200;
const QString kOffice = QStringLiteral("01");
const QString kAlias = QStringLiteral("bench_clerk");  // created and removed by this bench
const QString kFirst = QStringLiteral("mula-mula");
QStringList g_sockets;
AppSettings g_settings;
// Guarded transactions whose commit call (olvenix_tx_commit) failed with a deadlock, each run again.
// The connection logs every such failure as "rolled back by the server", but the call fails so in
// two cases the client cannot tell apart: its mark was gone (the server had rolled the transaction
// back while the next statements went on, undone at COMMIT) or its own COMMIT met a clash (a
// certification failure, or an abort by a replicated write during the call). Counted together.
std::atomic<int> g_undone{0};

void openOn(DbConnection& c, int node, bool asRoot = false) {
  DbOptions o;
  o.socket = g_sockets.at(node);
  if (asRoot)
    c.Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
  else
    c.Open(QString(), g_settings.dbUser, g_settings.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
}

// Names a check whose statement failed, with the server's message; the benchmark then fails
// (BenchCheck). Returns `made`.
bool checkMade(bool made, const std::string& what, const QString& error) {
  if (!made) BenchCheck::fail("a check could not be made: " + what + ": " + error.toStdString());
  return made;
}

// A connection as root to a node for the checks, caught up with the cluster (wsrep_sync_wait).
bool openCheck(DbConnection& c, int node) {
  openOn(c, node, true);
  const std::string where = "node " + std::to_string(node + 1);
  if (!checkMade(c.isOpen(), where + ", connecting", c.lastError())) return false;
  const bool caughtUp = c.Execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
  return checkMade(caughtUp, where + ", catching up", c.lastError());
}

// One number a check reads; -1 when its statement failed (named as a check not made).
qint64 scalar(DbConnection& c, const std::string& what, const QString& sql, const QVariantList& params = {}) {
  DbRecordSource rs;
  const bool ran = rs.Open(sql, c, params);
  if (!checkMade(ran, what, rs.lastError()) || !checkMade(!rs.AtEnd(), what, QStringLiteral("no row"))) return -1;
  return rs.valueAt(0, 0).toLongLong();
}

// A figure that could not be read prints as "?".
std::string fig(qint64 v) { return v < 0 ? std::string("?") : std::to_string(v); }

// A status counter summed over the nodes; -1 when a node did not answer (a figure, not a check).
qint64 clusterStatus(const char* name) {
  qint64 sum = 0;
  for (int n = 0; n < g_sockets.size(); ++n) {
    DbConnection c;
    openOn(c, n, true);
    DbRecordSource rs;
    const bool read =
        rs.Open(
            QStringLiteral("SELECT VARIABLE_VALUE AS v FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = ?"),
            c, {QString::fromLatin1(name).toUpper()}) &&
        !rs.AtEnd();
    if (read) sum += rs.integer(QStringLiteral("v"));
    c.release();
    if (!read) return -1;
  }
  return sum;
}
qint64 since(qint64 now, qint64 before) { return now < 0 || before < 0 ? -1 : now - before; }

int saveCustomers() {
  DbConnection root;
  openOn(root, 0, true);
  root.Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  root.Execute(QStringLiteral("INSERT IGNORE INTO data_kantor_master (kantor_kode, kantor_nama) VALUES (?, 'PUSAT')"),
               {kOffice});
  const qint64 certBefore = clusterStatus("wsrep_local_cert_failures");
  const qint64 abortsBefore = clusterStatus("wsrep_local_bf_aborts");
  const int undoneBefore = g_undone.load();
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
  qint64 rows = -1, names = -1, top = -1;
  if (openCheck(check, g_sockets.size() - 1)) {
    rows = scalar(check, "customers saved, rows",
                  QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
    names = scalar(check, "customers saved, distinct names",
                   QStringLiteral("SELECT COUNT(DISTINCT nasabah_nama_lengkap) FROM data_nasabah_master "
                                  "WHERE nasabah_kantor = ?"),
                   {kOffice});
    top = scalar(check, "customers saved, largest number",
                 QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTRING(nasabah_id, 6) AS UNSIGNED)), 0) FROM "
                                "data_nasabah_master WHERE nasabah_kantor = ?"),
                 {kOffice});
  }
  const bool known = rows >= 0 && names >= 0 && top >= 0;
  const qint64 cert = since(clusterStatus("wsrep_local_cert_failures"), certBefore);
  const qint64 aborts = since(clusterStatus("wsrep_local_bf_aborts"), abortsBefore);
  std::printf("Saves: %d clerks (%d per node), %d customers in office %s in %.1f s (%.0f saves/s)\n", clerks,
              kClerksPerNode, clerks * each, qPrintable(kOffice), secs, double(clerks * each) / secs);
  std::printf("  errors shown to clerks: %d (goal 0: %s)\n", shown.load(),
              BenchGoal::holds("customer saves, errors shown to clerks", shown.load() == 0,
                               std::to_string(shown.load()) + " (goal 0)"));
  for (int k = 0; k < clerks; ++k)
    if (!firstErrors[k].isEmpty()) std::printf("    clerk %d first error: %s\n", k, qPrintable(firstErrors[k]));
  const bool once = known && rows == clerks * each && rows == names && top == rows;
  const std::string twice = known ? std::to_string(rows - names) : "?", gaps = known ? std::to_string(top - rows) : "?";
  std::printf("  rows %s, saved twice %s, largest number %s, gaps %s (goal: %d, 0, %d, 0: %s)\n", fig(rows).c_str(),
              twice.c_str(), fig(top).c_str(), gaps.c_str(), clerks * each, clerks * each,
              BenchGoal::holds("customer saves, each saved once without a gap", once,
                               known ? fig(rows) + " rows, " + twice + " saved twice, " + gaps + " gaps"
                                     : std::string("the check could not be made")));
  std::printf(
      "  clashes run again: %s certification failures at COMMIT, %s transactions aborted by "
      "replicated writes; %d commit calls failed with a deadlock (a clash at COMMIT, or a transaction the "
      "server had rolled back while the next statements went on: the two are not told apart), run again\n",
      fig(cert).c_str(), fig(aborts).c_str(), g_undone.load() - undoneBefore);
  root.Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = ?"), {kOffice});
  root.release();
  check.release();
  if (known) BenchCheck::rows("customers saved", double(rows));
  return shown.load() == 0 && once ? 0 : 1;
}

// Transactions run again by runTransaction (it says so on the db category, at info level).
std::atomic<int> g_reruns{0};
thread_local int t_reruns = 0;   // of the clerk's current posting
thread_local QStringList t_log;  // the failed statements of the clerk's current posting
std::mutex g_logMutex;
std::map<QString, QStringList> g_postingLogs;  // by the posting's text, postings that ran again
QtMessageHandler g_previousHandler = nullptr;
void countReruns(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (type == QtWarningMsg && ctx.category && qstrcmp(ctx.category, "olvenix.db") == 0) {
    t_log << msg.left(160);
    if (msg.contains(QLatin1String("rolled back by the server"))) ++g_undone;
    return;
  }
  if (type == QtInfoMsg && ctx.category && qstrcmp(ctx.category, "olvenix.db") == 0) {
    if (msg.contains(QLatin1String("running it again"))) {
      ++g_reruns;
      ++t_reruns;
    }
    return;
  }
  if (g_previousHandler) g_previousHandler(type, ctx, msg);
}

const QString kTellerOffice = QStringLiteral("97");  // created and removed by this bench
constexpr int kAccounts = 12;
constexpr int kPostingsEach = 200;
const QDate kTellerDay(2031, 3, 2);
QString tellerAccount(int i) { return QStringLiteral("97.101.%1").arg(1 + i % kAccounts, 5, 10, QLatin1Char('0')); }

void removeTellerData(DbConnection& root) {
  root.Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_kantor = ?"), {kTellerOffice});
  root.Execute(QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = ?"), {kTellerOffice});
  root.Execute(QStringLiteral("DELETE FROM data_kantor_master WHERE kantor_kode = ?"), {kTellerOffice});
}

// The checks of the teller case as one node sees them, after it caught up. `known`: every check's
// statement ran (else the figures are not judged and the node's goal is missed).
struct TellerView {
  bool known = false;
  qint64 legs = -1, distinct = -1, debits = -1, credits = -1, half = -1, off = -1, negative = -1;
  QString total;
};

TellerView readTellerView(int node) {
  DbConnection c;
  TellerView v;
  if (!openCheck(c, node)) return v;
  const std::string where = "teller postings on node " + std::to_string(node + 1) + ", ";
  DbRecordSource rs;
  const bool counted =
      rs.Open(QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT trans_id) AS d, SUM(trans_kode = '14') AS deb, "
                             "SUM(trans_kode = '15') AS cre, SUM(trans_jumlah_masuk - trans_jumlah_keluar) AS total "
                             "FROM data_tabungan_trans WHERE trans_kantor = ?"),
              c, {kTellerOffice});
  checkMade(counted, where + "legs and keys", rs.lastError());
  if (counted) {
    v.legs = rs.integer("n");
    v.distinct = rs.integer("d");
    v.debits = rs.integer("deb");
    v.credits = rs.integer("cre");
    v.total = rs.text("total");
  }
  // a debit leg without its credit, or a credit without its debit
  DbRecordSource half;
  const bool halves = half.Open(
      QStringLiteral(
          "SELECT (SELECT COUNT(*) FROM data_tabungan_trans d WHERE d.trans_kantor = ? AND d.trans_kode = '14' "
          "AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans c WHERE c.trans_kantor = d.trans_kantor "
          "AND c.trans_kode = '15' AND c.trans_tanggal = d.trans_tanggal AND c.trans_kuitansi = d.trans_kuitansi "
          "AND c.trans_rekening = d.trans_ob_rekening AND c.trans_jumlah_masuk = d.trans_jumlah_keluar "
          "AND c.trans_reg_alias = d.trans_reg_alias)) AS n"),
      c, {kTellerOffice});
  checkMade(halves, where + "half transfers", half.lastError());
  if (counted && halves) v.half = half.integer("n") + std::abs(v.debits - v.credits);
  DbRecordSource off;
  const bool balances = off.Open(
      QStringLiteral("SELECT SUM(m.tab_saldo_efektif <> COALESCE(t.s, 0)) AS off, "
                     "SUM(m.tab_saldo_efektif < 0) AS neg FROM data_tabungan_master m LEFT JOIN "
                     "(SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) "
                     "AS s FROM data_tabungan_trans WHERE trans_status IN (0, 1) AND trans_kantor = ? "
                     "GROUP BY trans_rekening) t ON t.trans_rekening = m.tab_rekening WHERE m.tab_kantor = ?"),
      c, {kTellerOffice, kTellerOffice});
  checkMade(balances, where + "balances against their legs", off.lastError());
  if (balances) {
    v.off = off.integer("off");
    v.negative = off.integer("neg");
  }
  v.known = counted && halves && balances;
  c.release();
  return v;
}

// The legs of transfers that miss their other leg, for looking into a failure.
void printLoneLegs() {
  DbConnection c;
  openOn(c, 0, true);
  DbRecordSource rs;
  rs.Open(
      QStringLiteral(
          "SELECT x.trans_id AS k, x.trans_kode AS kode, x.trans_rekening AS rek, x.trans_reg_alias AS alias, "
          "x.trans_uraian AS u FROM data_tabungan_trans x WHERE x.trans_kantor = ? AND x.trans_kode IN ('14', '15') "
          "AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans y WHERE y.trans_kantor = x.trans_kantor "
          "AND y.trans_kode = IF(x.trans_kode = '14', '15', '14') AND y.trans_kuitansi = x.trans_kuitansi "
          "AND y.trans_uraian = x.trans_uraian AND y.trans_jumlah_masuk + y.trans_jumlah_keluar = "
          "x.trans_jumlah_masuk + x.trans_jumlah_keluar AND IF(x.trans_kode = '14', y.trans_rekening = "
          "x.trans_ob_rekening, x.trans_rekening = y.trans_ob_rekening))"),
      c, {kTellerOffice});
  for (int r = 0; r < rs.Count() && r < 10; ++r) {
    const QString u = rs.valueAt(r, 4).toString();
    std::printf("    lone leg %s code %s account %s by %s (%s)\n", qPrintable(rs.valueAt(r, 0).toString()),
                qPrintable(rs.valueAt(r, 1).toString()), qPrintable(rs.valueAt(r, 2).toString()),
                qPrintable(rs.valueAt(r, 3).toString()), qPrintable(u));
    for (const QString& line : g_postingLogs[u]) std::printf("      %s\n", qPrintable(line));
  }
  c.release();
}

int postTellerTransactions() {
  DbConnection root;
  openOn(root, 0, true);
  removeTellerData(root);
  root.Execute(QStringLiteral("INSERT INTO data_kantor_master (kantor_kode, kantor_nama) VALUES (?, 'CABANG BENCH')"),
               {kTellerOffice});
  // every account opens with 1,000,000 (one deposit of the day before), enough for every withdrawal
  for (int a = 0; a < kAccounts; ++a) {
    const QString rek = tellerAccount(a);
    root.Execute(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                                "tab_status, tab_tgl_buka) VALUES (?, ?, ?, '01', 1, '2031-01-01')"),
                 {rek, kTellerOffice, QStringLiteral("97B%1").arg(a, 4, 10, QLatin1Char('0'))});
    root.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_status, trans_reg_alias) "
                                "VALUES (?, '2031-03-01', '01', ?, ?, GetTabNasabahID(?), 1000000, 1, 'bench-open')"),
                 {QStringLiteral("970120310301%1").arg(a + 1, 4, 10, QLatin1Char('0')), kTellerOffice, rek, rek});
    root.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
  }
  const qint64 certBefore = clusterStatus("wsrep_local_cert_failures");
  const qint64 abortsBefore = clusterStatus("wsrep_local_bf_aborts");
  const int rerunsBefore = g_reruns.load();
  const int undoneBefore = g_undone.load();
  const int clerks = kClerksPerNode * g_sockets.size();
  std::atomic<int> shown{0}, mostRuns{1};
  std::vector<QString> firstErrors(clerks);
  std::vector<qint64> firstErrorAt(clerks, -1);
  std::vector<int> firstErrorPosting(clerks, -1);
  std::latch start(clerks);
  QElapsedTimer t;
  t.start();
  std::vector<std::thread> threads;
  for (int k = 0; k < clerks; ++k) {
    threads.emplace_back([&, k] {
      DbConnection conn;
      openOn(conn, k % g_sockets.size());
      start.arrive_and_wait();
      for (int i = 0; i < kPostingsEach; ++i) {
        t_reruns = 0;
        t_log.clear();
        const int a = (k * 7 + i * 5) % kAccounts;
        TellerInput in;
        in.kantor = kTellerOffice;
        in.rekening = tellerAccount(a);
        in.setor = in.tarik = in.biaya = in.saldoAkhir = QStringLiteral("0");
        in.keterangan = QStringLiteral("bench %1-%2").arg(k).arg(i);
        in.tanggal = kTellerDay;
        in.alias = QStringLiteral("clerk%1").arg(k);
        switch (i % 3) {
          case 0:
            in.kode = Teller::kKodeTransfer;
            in.tarik = QStringLiteral("2.000");
            in.obRekening = tellerAccount(a + 1 + (i / 3) % (kAccounts - 1));
            break;
          case 1:
            in.kode = Teller::kKodeSetor;
            in.setor = QStringLiteral("10.000");
            break;
          default:
            in.kode = Teller::kKodeTarik;
            in.tarik = QStringLiteral("3.000");
            break;
        }
        ServiceOutcome o = Teller::check(conn, in);
        if (o.ok()) o = Teller::post(conn, in).outcome;
        if (!t_log.isEmpty()) {
          std::lock_guard<std::mutex> g(g_logMutex);
          g_postingLogs[in.keterangan] = t_log;
        }
        const int runs = o.ok() ? t_reruns + 1 : t_reruns;  // a run that fails last is logged as run again too
        for (int m = mostRuns.load(); runs > m && !mostRuns.compare_exchange_weak(m, runs);) {
        }
        if (!o.ok()) {
          ++shown;
          if (firstErrors[k].isEmpty()) {
            firstErrors[k] = o.message;
            firstErrorAt[k] = t.elapsed();
            firstErrorPosting[k] = i;
          }
        }
      }
      conn.release();
    });
  }
  for (auto& th : threads) th.join();
  const double secs = double(t.elapsed()) / 1000.0;
  const qint64 cert = since(clusterStatus("wsrep_local_cert_failures"), certBefore);
  const qint64 aborts = since(clusterStatus("wsrep_local_bf_aborts"), abortsBefore);
  const int reruns = g_reruns.load() - rerunsBefore;
  const int undone = g_undone.load() - undoneBefore;
  const int postings = clerks * kPostingsEach;
  const qint64 expectLegs = kAccounts + postings + clerks * ((kPostingsEach + 2) / 3);  // a transfer has two legs
  std::printf(
      "Teller postings: %d clerks (%d per node), %d postings (a third transfers) on %d accounts of office %s, "
      "one date, in %.1f s (%.0f postings/s)\n",
      clerks, kClerksPerNode, postings, kAccounts, qPrintable(kTellerOffice), secs, double(postings) / secs);
  std::printf("  errors shown to clerks: %d (goal 0: %s)\n", shown.load(),
              BenchGoal::holds("teller postings, errors shown to clerks", shown.load() == 0,
                               std::to_string(shown.load()) + " (goal 0)"));
  for (int k = 0; k < clerks; ++k)
    if (!firstErrors[k].isEmpty())
      std::printf("    clerk %d (node %d) first error, posting %d at %.2f s: %s\n", k, k % int(g_sockets.size()) + 1,
                  firstErrorPosting[k] + 1, double(firstErrorAt[k]) / 1000.0, qPrintable(firstErrors[k]));
  std::printf(
      "  runs again: %d (%.1f per 100 postings, at most %d runs of one posting of the 20 allowed); %s "
      "certification failures at COMMIT, %s transactions aborted by replicated writes\n",
      reruns, 100.0 * reruns / postings, mostRuns.load(), fig(cert).c_str(), fig(aborts).c_str());
  std::printf(
      "  commit calls failed with a deadlock (a clash at COMMIT, or a transaction the server had rolled back "
      "while the next statements went on: the two are not told apart), run again: %d\n",
      undone);
  bool good = shown.load() == 0;
  QString total;
  for (int n = 0; n < g_sockets.size(); ++n) {
    const TellerView v = readTellerView(n);
    if (v.known) BenchCheck::rows(("teller legs on node " + std::to_string(n + 1)).c_str(), double(v.legs));
    const bool sound =
        v.known && v.legs == expectLegs && v.legs == v.distinct && v.half == 0 && v.off == 0 && v.negative == 0;
    const std::string goal = "teller postings on node " + std::to_string(n + 1) +
                             ": every leg once, no half transfer, every balance equal to its legs";
    if (v.known)
      std::printf(
          "  node %d: legs %lld (goal %lld), duplicate keys %lld, half transfers %lld, balances off %lld, "
          "below zero %lld (goal 0 each): %s\n",
          n + 1, v.legs, expectLegs, v.legs - v.distinct, v.half, v.off, v.negative, BenchGoal::holds(goal, sound));
    else
      std::printf("  node %d: the checks could not be made (named above): %s\n", n + 1,
                  BenchGoal::holds(goal, false, "the checks could not be made"));
    good = good && sound && (n == 0 || v.total == total);
    if (v.known && (v.debits != v.credits || v.half != 0)) {
      std::printf("    transfer debits %lld, credits %lld\n", v.debits, v.credits);
      if (n == 0) printLoneLegs();
    }
    if (n == 0)
      total = v.total;
    else if (v.known && v.total != total)
      std::printf("    money on node %d: %s, on node 1: %s\n", n + 1, qPrintable(v.total), qPrintable(total));
  }
  removeTellerData(root);
  root.release();
  return good ? 0 : 1;
}

// A read as a sign-in does it, with and without the causal wait.
void causalReadCost() {
  DbConnection c;
  openOn(c, 1);
  if (!c.isOpen()) {
    std::printf("One read: not measured, node 2 did not answer: %s\n", qPrintable(c.lastError()));
    return;
  }
  const QString sql = QStringLiteral(
      "SELECT user_alias, user_group, user_kantor FROM data_pengguna_alias "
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
  std::printf("One read: plain %.3f ms, causal (wsrep_sync_wait = 1) %.3f ms, +%.3f ms\n", ms[0], ms[1], ms[1] - ms[0]);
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
  int oldAdmitted = 0, newRefused = 0, failed = 0, notChecked = 0;
  QString firstError;
  // A sign-in that failed with the server's error checked nothing: neither admitted nor refused.
  auto signIn = [&](const QString& password) {
    const LoginResult r = LoginService::check(b, kAlias, password, g_settings);
    if (r.outcome == LoginResult::ServerError) {
      ++notChecked;
      if (firstError.isEmpty()) firstError = r.error;
    }
    return r.outcome;
  };
  QString current = kFirst;
  for (int i = 0; i < kRounds; ++i) {
    const QString next = QStringLiteral("pw-%1").arg(i);
    if (!PasswordService::change(a, ses, {kAlias, current, next, next}).ok()) {
      ++failed;
      continue;
    }
    if (signIn(current) == LoginResult::Admitted) ++oldAdmitted;
    if (signIn(next) == LoginResult::Refused) ++newRefused;
    current = next;
  }
  PasswordService::change(a, ses, {kAlias, current, kFirst, kFirst});
  const int problems = oldAdmitted + newRefused + failed + notChecked;
  std::printf(
      "Sign-in through node 2 right after a change through node 1, %d rounds: old password admitted %d, "
      "new refused %d, changes failed %d, sign-ins failed with a server error %d (goal 0 each: %s)\n",
      kRounds, oldAdmitted, newRefused, failed, notChecked,
      BenchGoal::holds("sign-in through another node right after a password change", problems == 0));
  if (!firstError.isEmpty()) std::printf("  first server error: %s\n", qPrintable(firstError));
  checkMade(notChecked == 0, "sign-in through node 2", firstError);
  a.release();
  b.release();
  return problems == 0 ? 0 : 1;
}

// Two clerks change one password through two nodes at the same moment.
int concurrentChange() {
  constexpr int kRounds = 100;
  int bothDone = 0, noneDone = 0, serverErrors = 0, refusals = 0, otherOutcomes = 0;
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
      if (out[k].ok()) {
        ++done;
        winner = QStringLiteral("pw-%1-%2").arg(i).arg(k);
      } else if (out[k].kind == ServiceOutcome::ServerError) {
        ++serverErrors;
        if (firstError.isEmpty()) firstError = out[k].message;
      } else if (out[k].message == QLatin1String("Password lama tidak sesuai!"))
        ++refusals;
      else {
        ++otherOutcomes;  // refused otherwise: the change was not tried
        if (firstError.isEmpty()) firstError = out[k].message;
      }
    }
    if (!winner.isEmpty()) current = winner;
    if (done == 2) ++bothDone;
    if (done == 0) ++noneDone;
  }
  // Each round one clerk changes the password and the other is refused with the usual text.
  const bool held = serverErrors + bothDone + noneDone + otherOutcomes == 0 && refusals == kRounds;
  std::printf(
      "One password changed through two nodes at once, %d rounds: the loser refused with the usual text %d, "
      "server errors shown %d, both changed %d, neither changed %d, other answers %d (goal %d, 0, 0, 0, 0: %s)\n",
      kRounds, refusals, serverErrors, bothDone, noneDone, otherOutcomes, kRounds,
      BenchGoal::holds("one password changed through two nodes at once", held));
  if (!firstError.isEmpty()) std::printf("  first error: %s\n", qPrintable(firstError));
  return held ? 0 : 1;
}

// The cost of catching up: the statement DbConnection::catchUp() sends, beside a plain one.
void catchUpCost() {
  DbConnection c;
  openOn(c, 2);
  if (!c.isOpen()) {
    std::printf("Catching up: not measured, node 3 did not answer: %s\n", qPrintable(c.lastError()));
    return;
  }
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
  std::printf(
      "Catching up (once, before a read that must see the latest writes): %.3f ms beside %.3f ms for a plain "
      "statement\n",
      ms[1], ms[0]);
  c.release();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The clashes the retry absorbs are logged as failed statements: not wanted in the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("olvenix.db.info=true"));
  g_previousHandler = qInstallMessageHandler(countReruns);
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
  rc |= postTellerTransactions();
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
  return rc | BenchCheck::exitStatus();
}
