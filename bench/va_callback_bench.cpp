// The bank connector's posting of a reported payment, at school scale (2,000 accounts carrying a
// virtual-account number, 50,000 earlier reports on file) and at ten times that (20,000 accounts,
// 500,000 reports), on the 2 million legs of the teller's school: 200 payments reported as the
// connector reports them and each posted by `CALL VaCallbackPost(id)` on the connector's own login
// (tests/support/va_connector_account.sql, applied here), one call's whole wait beside its bare
// rows done directly (a bare leg insert, the report row's update and the commit, on the root
// login: one transaction a payment). Goal: the call within 3x its bare rows (medians). Then the money: each report posted once (status 1,
// its key a counted leg of its amount) and each stored balance equal to its legs.
// Needs the server of scripts/bench; its rows use office "93" and the report prefix "BENCHCB", and
// go away afterwards.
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
  const QString barePrefix = QStringLiteral("VCBARE%1").arg(scale);
  for (int i = 0; i < kPayments; ++i) {
    auto c0 = Clk::now();
    if (!run(bank, QStringLiteral("CALL VaCallbackPost(?)"), {calls[size_t(i)]})) return false;
    f.call.push_back(ms(c0));
    // the bare rows: the leg (counted nowhere: status 9), the report row's mark, the commit
    c0 = Clk::now();
    const QString key = barePrefix + QString::number(i).rightJustified(6, QLatin1Char('0'));
    if (!root.beginTransaction() ||
        !root.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                     "trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk, "
                                     "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                                     "trans_reg_alias) VALUES (?, CURDATE(), '13', '01', '93.101.000001', '', 50000, "
                                     "'BARE', 'Setoran VA', 9, NOW(), NOW(), 'VA-CONNECTOR')"),
                      {key}) ||
        !root.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 1, callback_transid = ?, "
                                     "callback_upd_date = NOW() WHERE callback_id = ?"),
                      {key, bares[size_t(i)]}) ||
        !root.commit()) {
      std::fprintf(stderr, "bare rows failed: %s\n", qPrintable(root.lastError()));
      root.rollback();
      return false;
    }
    f.bare.push_back(ms(c0));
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
                                                  "LIKE '93.101.%' AND trans_status IN (0, 1)"));
  BenchGoal::holds("every report posted once, into a leg of its amount, at " + std::to_string(scale) + "x",
                   f.posted == kPayments && legs == kPayments,
                   std::to_string(f.posted) + " of " + std::to_string(kPayments) + " posted, " + std::to_string(legs) +
                       " legs");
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
                "(leg insert, report update, commit) %.2f ms (90th %.2f): %.2fx (goal 3x: %s)\n",
                scale, 2000 * scale, 50000 * scale, load, call, percentile(f.call, 0.9), bare,
                percentile(f.bare, 0.9), ratio,
                BenchGoal::atMost("the connector's posting at " + std::to_string(scale) +
                                      "x, against its bare rows (leg insert, report update, commit)",
                                  ratio, 3));
  }
  for (const QString& s : kCleanUp) root.Execute(s);
  bank.release();
  root.release();
  return BenchCheck::exitStatus();
}
