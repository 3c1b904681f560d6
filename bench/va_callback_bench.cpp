// The bank connector's posting of a reported payment, at school scale (2,000 accounts carrying a
// virtual-account number, 50,000 earlier reports on file) and at ten times that (20,000 accounts,
// 500,000 reports), on the 2 million legs of the teller's school: 200 payments reported as the
// connector reports them and each posted by `CALL VaCallbackPost(id)` on the connector's own login
// (tests/support/va_connector_account.sql, applied here) to one of 200 accounts spread over all,
// one call's whole wait beside the same rows done as bare statements (on the root login, kept
// prepared, one transaction a payment: the leg inserted, with a key computed by the client, into
// the same account, the account's stored balance moved by its amount, a report row marked posted,
// the commit). Goal: the call within 3x its bare rows (medians). Then the money: each report
// posted once (status 1, its key a counted leg of its amount) and each stored balance equal to
// its legs.
// Needs the server of scripts/bench; its rows use office "93" and the report prefix "BENCHCB", and
// go away afterwards.
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace {

using Clk = std::chrono::steady_clock;
double ms(Clk::time_point from) { return std::chrono::duration<double, std::milli>(Clk::now() - from).count(); }

constexpr int kPayments = 200;

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM va_callback WHERE callback_prefix = 'BENCHCB'"),
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '93.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '93'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '93'"),
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

bool run(DbConnection& c, const QString& sql, const QVariantList& p = {}) {
  if (c.Execute(sql, p)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(c.lastError()), qPrintable(sql.left(300)));
  return false;
}

qint64 scalar(DbConnection& c, const QString& sql, const QVariantList& p = {}) {
  DbRecordSource rs;
  if (!rs.Open(sql, c, p) || rs.AtEnd()) return -1;
  return rs.Value(rs.columnName(0)).toLongLong();
}

// The connector's login, as the tests make it: the file's statements one by one.
bool applyConnectorAccount(DbConnection& root) {
  QFile f(QStringLiteral(OLVENIX_SOURCE_DIR "/tests/support/va_connector_account.sql"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromUtf8(f.readAll());
  text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  for (const QString& s : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty() && !run(root, s.trimmed())) return false;
  return true;
}

QString vaOf(int i) { return QStringLiteral("9881930%1").arg(i, 9, 10, QLatin1Char('0')); }

// `accounts` students of office 93 with a savings account carrying a virtual-account number each
// (no legs, balance 0), and `earlier` reports of earlier days already posted (status 1).
bool seed(DbConnection& root, int accounts, int earlier) {
  for (const QString& s : kCleanUp)
    if (!run(root, s)) return false;
  const QString n = QString::number(accounts);
  return run(root, QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap) "
                                  "SELECT CONCAT('93.1.', LPAD(seq, 6, '0')), '93', CONCAT('Santri VA ', seq) "
                                  "FROM seq_1_to_") +
                        n) &&
         run(root, QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                                  "tab_status, tab_saldo_efektif, tab_va_bni) SELECT CONCAT('93.101.', LPAD(seq, 6, "
                                  "'0')), '93', CONCAT('93.1.', LPAD(seq, 6, '0')), '01', 1, 0, "
                                  "CONCAT('9881930', LPAD(seq, 9, '0')) FROM seq_1_to_") +
                        n) &&
         run(root, QStringLiteral(
                       "INSERT INTO va_callback (callback_va, callback_nama, callback_prefix, callback_tanggal, "
                       "callback_time, callback_trxid, callback_ntb, callback_ammount, callback_admin, "
                       "callback_respon, callback_transid, callback_status, callback_upd_date) "
                       "SELECT CONCAT('9881930', LPAD(1 + seq MOD %1, 9, '0')), CONCAT('Santri VA ', 1 + seq MOD %1), "
                       "'BENCHCB', CURDATE() - INTERVAL (1 + seq MOD 28) DAY, NOW() - INTERVAL (1 + seq MOD 28) DAY, "
                       "CONCAT('OLD', seq), CONCAT('NTBOLD', seq), 150000, 0, '{}', '', 1, NOW() FROM seq_1_to_%2")
                       .arg(accounts)
                       .arg(earlier)) &&
         run(root, QStringLiteral("ANALYZE TABLE va_callback, data_tabungan_master, data_nasabah_master"));
}

// A payment reported as the connector reports it (its own login); the row's id.
qint64 report(DbConnection& bank, const QString& va, const QString& trxid) {
  if (!run(bank, QStringLiteral("INSERT INTO va_callback SET callback_va = ?, callback_nama = 'Santri VA', "
                                "callback_prefix = 'BENCHCB', callback_tanggal = CURDATE(), callback_time = NOW(), "
                                "callback_trxid = ?, callback_ntb = ?, callback_ammount = 50000, callback_admin = 0, "
                                "callback_respon = '{}', callback_transid = '', callback_status = 0, "
                                "callback_upd_date = NOW()"),
           {va, trxid, QStringLiteral("NTB") + trxid}))
    return -1;
  return scalar(bank, QStringLiteral("SELECT LAST_INSERT_ID()"));
}

QString rekeningOf(int i) { return QStringLiteral("93.101.%1").arg(i, 6, 10, QLatin1Char('0')); }

// The rows a posted payment writes, as bare statements in one transaction on the root login, kept
// prepared: its leg (counted, of the payment's amount, on the account the call posts to, its key
// given), the account's stored balance moved by the amount, the report row marked posted with
// the leg's key (its trigger runs as for the call), the commit. What the call does besides is
// what it is measured for: the report row read and locked, the account found by its number, the
// repeats and the workbook import looked for, the key drawn.
bool bareRows(DbConnection& root, const QString& key, const QString& rekening, qint64 report) {
  return root.beginTransaction() &&
         root.runKept(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                     "trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk, "
                                     "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                                     "trans_reg_alias) VALUES (?, CURDATE(), '13', '01', ?, '', 50000, 'BARE', "
                                     "'Setoran VA', 0, NOW(), NOW(), 'VA-CONNECTOR')"),
                      {key, rekening}) &&
         root.runKept(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = "
                                     "COALESCE(tab_saldo_efektif, 0) + 50000 WHERE tab_rekening = ?"),
                      {rekening}) &&
         root.runKept(QStringLiteral("UPDATE va_callback SET callback_status = 1, callback_transid = ?, "
                                     "callback_upd_date = NOW() WHERE callback_id = ?"),
                      {key, report}) &&
         root.commit();
}

struct Figures {
  std::vector<double> call, bare;
  int posted = 0;
};

bool measure(int scale, DbConnection& root, DbConnection& bank, Figures& f) {
  const int accounts = 2000 * scale, earlier = 50000 * scale;
  const auto t0 = Clk::now();
  if (!seed(root, accounts, earlier)) return false;
  std::fprintf(stderr, "scale %dx: %d accounts and %d earlier reports seeded in %.1f s\n", scale, accounts, earlier,
               ms(t0) / 1000);
  // the reports of the calls and of the bare rows, all made before anything is timed
  std::vector<qint64> calls, bares;
  for (int i = 0; i < kPayments; ++i) {
    const QString trx = QStringLiteral("B%1X%2").arg(scale).arg(i);
    calls.push_back(report(bank, vaOf(1 + i * (accounts / kPayments)), trx));
    bares.push_back(report(bank, QStringLiteral("9881939%1").arg(i, 9, 10, QLatin1Char('0')), trx + QStringLiteral("R")));
    if (calls.back() <= 0 || bares.back() <= 0) return false;
  }
  // the bare rows' legs: keys of their own form (office 93's "VB13", the day, a counter) the client
  // computes, beside the call's "VC13" keys the server draws
  const QString barePrefix = QStringLiteral("VB13") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  for (int i = 0; i < kPayments; ++i) {
    const QString rekening = rekeningOf(1 + i * (accounts / kPayments));
    auto c0 = Clk::now();
    if (!run(bank, QStringLiteral("CALL VaCallbackPost(?)"), {calls[size_t(i)]})) return false;
    f.call.push_back(ms(c0));
    c0 = Clk::now();
    if (!bareRows(root, barePrefix + QString::number(i).rightJustified(4, QLatin1Char('0')), rekening,
                  bares[size_t(i)])) {
      std::fprintf(stderr, "bare rows failed: %s\n", qPrintable(root.lastError()));
      root.rollback();
      return false;
    }
    f.bare.push_back(ms(c0));
  }
  // Where one more call's time goes: each statement's own time on the server, the call's and
  // its bare rows', profiling on (the rest of the wait is the trips and the client).
  {
    const QString rekening = rekeningOf(2);
    const qint64 id = report(bank, vaOf(2), QStringLiteral("B%1PROF").arg(scale));
    const qint64 bareId = report(bank, QStringLiteral("9881939999999999"), QStringLiteral("B%1PROFR").arg(scale));
    if (id <= 0 || bareId <= 0) return false;
    calls.push_back(id);
    for (DbConnection* c : {&bank, &root}) {
      qint64 seen = 0;  // the statements of an earlier profile are listed no more
      {
        DbRecordSource before;
        before.Open(QStringLiteral("SHOW PROFILES"), *c);
        for (; !before.AtEnd(); before.MoveNext()) seen = std::max(seen, before.integer(QStringLiteral("Query_ID")));
      }
      c->Execute(QStringLiteral("SET profiling = 1, profiling_history_size = 100"));
      const auto c0 = Clk::now();
      const bool ok = c == &bank ? run(bank, QStringLiteral("CALL VaCallbackPost(?)"), {id})
                                 : bareRows(root, barePrefix + QStringLiteral("9999"), rekening, bareId);
      const double whole = ms(c0);
      c->Execute(QStringLiteral("SET profiling = 0"));
      if (!ok) return false;
      DbRecordSource prof;
      prof.Open(QStringLiteral("SHOW PROFILES"), *c);
      double onServer = 0;
      std::printf("  %dx, one more %s, %.3f ms on the client's clock; each statement on the server:\n", scale,
                  c == &bank ? "call" : "set of bare rows", whole);
      for (; !prof.AtEnd(); prof.MoveNext()) {
        const QString q = prof.text(QStringLiteral("Query")).simplified();
        if (prof.integer(QStringLiteral("Query_ID")) <= seen || q.startsWith(QLatin1String("SET profiling"))) continue;
        const double d = prof.Value(QStringLiteral("Duration")).toDouble() * 1e3;
        onServer += d;
        std::printf("    %7.3f ms  %s\n", d, qPrintable(q.left(110)));
      }
      std::printf("    %7.3f ms listed on the server\n", onServer);
    }
  }
  // the money: every call's report posted once, into a counted leg of its amount, and every
  // stored balance equal to its legs
  DbRecordSource ids;
  QString in;
  for (qint64 id : calls) in += (in.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
  f.posted = int(scalar(root, QStringLiteral("SELECT COUNT(*) FROM va_callback c JOIN data_tabungan_trans t ON "
                                             "t.trans_id = c.callback_transid AND t.trans_status IN (0, 1) AND "
                                             "t.trans_jumlah_masuk = c.callback_ammount WHERE c.callback_status = 1 "
                                             "AND c.callback_id IN (") +
                                 in + QStringLiteral(")")));
  const qint64 off = scalar(
      root, QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master m WHERE m.tab_kantor = '93' AND "
                           "m.tab_saldo_efektif <> (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                           "trans_jumlah_bea), 0) FROM data_tabungan_trans WHERE trans_rekening = m.tab_rekening AND "
                           "trans_status IN (0, 1))"));
  const qint64 legs = scalar(root, QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening "
                                                  "LIKE '93.101.%' AND trans_status IN (0, 1) AND trans_id LIKE 'VC13%'"));
  BenchGoal::holds("every report posted once, into a leg of its amount, at " + std::to_string(scale) + "x",
                   f.posted == int(calls.size()) && legs == qint64(calls.size()),
                   std::to_string(f.posted) + " of " + std::to_string(calls.size()) + " posted, " +
                       std::to_string(legs) + " legs");
  BenchGoal::holds("every stored balance equal to its legs, at " + std::to_string(scale) + "x", off == 0,
                   std::to_string(off) + " balances differ");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!onThrowawayServer()) return 1;
  DbConnection root;
  if (!openBenchRoot(root)) return 1;
  if (!applyConnectorAccount(root)) {
    std::fprintf(stderr, "the connector's login could not be made\n");
    return 1;
  }
  DbConnection bank;
  DbOptions o;
  o.socket = benchSocket();
  bank.Open(QString(), QStringLiteral("olvenix-bank"), QStringLiteral("bank-standin"), QStringLiteral("dizurizo-adm"),
            0, o);
  if (!bank.isOpen()) {
    std::fprintf(stderr, "the connector's login cannot sign in: %s\n", qPrintable(bank.lastError()));
    return 1;
  }
  const qint64 legs = scalar(root, QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans"));
  std::printf("The bank connector's posting, CALL VaCallbackPost(id) on its own login, %d payments a scale, on %lld "
              "legs\n",
              kPayments, legs);
  for (int scale : {1, 10}) {
    Figures f;
    const double load0 = benchLoad();
    const bool ok = measure(scale, root, bank, f);
    const double load = std::max(load0, benchLoad());
    if (!ok) {
      BenchCheck::fail("connector's posting at " + std::to_string(scale) + "x: a step failed");
      break;
    }
    BenchCheck::rows("connector's postings at " + std::to_string(scale) + "x", f.posted);
    const double call = median(f.call), bare = median(f.bare), ratio = bare > 0 ? call / bare : 0;
    std::printf("  %dx (%d accounts, %d earlier reports), load %.1f: the call %.2f ms (90th %.2f), its bare rows "
                "(leg insert, balance update, report update, commit) %.2f ms (90th %.2f): %.2fx (goal 3x: %s)\n",
                scale, 2000 * scale, 50000 * scale, load, call, percentile(f.call, 0.9), bare,
                percentile(f.bare, 0.9), ratio,
                BenchGoal::atMost("the connector's posting at " + std::to_string(scale) +
                                      "x, against its bare rows (leg, balance, report row, commit)",
                                  ratio, 3));
  }
  for (const QString& s : kCleanUp) root.Execute(s);
  bank.release();
  root.release();
  return BenchCheck::exitStatus();
}
