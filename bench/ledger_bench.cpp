// One teller deposit through the ledger on an account with 10 legs, with 50,000 (the school's
// receiving account) and with 500,000 (ten times), each beside its rows as bare statements (the
// leg inserted into the same table with its key given, the account's stored balance moved, the
// commit: one transaction, kept prepared) and beside the posting as it was before the ledger kept balances
// itself (statements prepared for each posting, the isolation set and reset, the balance summed
// by GetTabSaldoAktif and the stored balance by HitungTabSaldoNasabah). Goals: the posting within
// 3x its bare rows, and the 50,000-leg account within 1.5x of the 10-leg one. The round trips of
// a posting and of its bare rows are counted by the server (the reset the driver sends before
// each execution of a prepared statement included).
// Needs the server of scripts/bench. Its own accounts (07.179.*) and legs (alias "ledgerbench")
// are made here and taken out again; nothing else is touched.
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "transactions/TellerService.h"

namespace {

using Clk = std::chrono::steady_clock;
double ms(Clk::time_point from) { return std::chrono::duration<double, std::milli>(Clk::now() - from).count(); }

QTemporaryDir* g_dir = nullptr;
const QString kAlias = QStringLiteral("ledgerbench");

struct Account {
  QString rekening;
  int legs;
};
const Account kAccounts[] = {{QStringLiteral("07.179.00001"), 10},
                             {QStringLiteral("07.179.00002"), 50000},
                             {QStringLiteral("07.179.00003"), 500000}};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void cleanUp(DbConnection& root) {
  root.Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias = ?"), {kAlias});
  root.Execute(QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_rekening LIKE '07.179.%'"));
}

bool setUp() {
  if (!onThrowawayServer()) return false;
  DbConnection root;
  if (!openBenchRoot(root)) return false;
  cleanUp(root);
  const auto t0 = Clk::now();
  root.Execute(
      QStringLiteral("INSERT IGNORE INTO data_kantor_master (kantor_kode, kantor_nama) VALUES ('07', 'PONDOK BENCH')"));
  for (const Account& a : kAccounts) {
    if (!root.Execute(
            QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                           "tab_status, tab_tgl_buka) VALUES (?, '07', '07.1.00001', '79', 1, '2020-01-01')"),
            {a.rekening}) ||
        !root.Execute(
            QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                           "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, "
                           "trans_reg_date, trans_reg_time, trans_reg_alias) "
                           "SELECT CONCAT('LB', RIGHT(?, 1), LPAD(seq, 8, '0')), "
                           "DATE_ADD('2020-01-01', INTERVAL seq MOD 1000 DAY), IF(seq MOD 4 = 0, '02', '01'), '07', ?, "
                           "'07.1.00001', IF(seq MOD 4 = 0, 0, 20000), IF(seq MOD 4 = 0, 10000, 0), 1, NOW(), NOW(), ? "
                           "FROM seq_1_to_%1")
                .arg(a.legs),
            {a.rekening, a.rekening, kAlias}) ||
        !root.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a.rekening})) {
      std::fprintf(stderr, "seed failed: %s\n", qPrintable(root.lastError()));
      return false;
    }
  }
  root.Execute(QStringLiteral("ANALYZE TABLE data_tabungan_trans, data_tabungan_master"));
  std::fprintf(stderr, "seeded three accounts (10, 50,000 and 500,000 legs) in %.1f s\n", ms(t0) / 1000);
  root.Close();
  g_dir = new QTemporaryDir;
  writeBenchProgramConfig(g_dir->path());
  if (!Koneksi::open(KoneksiUtama(), QStringLiteral("no server"))) return false;
  session().xUserAlias = kAlias;
  return true;
}

void tearDown() {
  releaseConnections();
  DbConnection root;
  if (openBenchRoot(root)) cleanUp(root);
  delete g_dir;
}

TellerInput deposit(const QString& rekening, const QDate& day) {
  TellerInput in;
  in.kantor = QStringLiteral("07");
  in.rekening = rekening;
  in.kode = QStringLiteral("01");
  in.setor = QStringLiteral("10.000");
  in.tarik = in.biaya = in.saldoAkhir = QStringLiteral("0");
  in.keterangan = QStringLiteral("bench");
  in.tanggal = day;
  in.alias = kAlias;
  in.nasabah = QStringLiteral("07.1.00001");  // the holder, as the teller form hands it over
  return in;
}

// The deposit as it was posted before: the same statements and locks, each statement prepared
// for the posting, the isolation set and restored, the balances summed over every leg.
bool formerPosting(DbConnection& c, const QString& rekening, const QDate& day) {
  const QString prefix = QStringLiteral("0701") + day.toString(QStringLiteral("yyyyMMdd"));
  const QString lock = QStringLiteral("olvenix.trans.") + prefix;
  c.Execute(QStringLiteral("SET @olvenix_isolation = @@SESSION.tx_isolation"));
  c.Execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
  DbRecordSource g;
  g.Open(QStringLiteral("SELECT GET_LOCK(?, 20) AS ok"), c, {lock});
  bool ok = c.beginTransaction();
  ok =
      ok && c.Execute(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                      {rekening});
  DbRecordSource s;
  ok = ok && s.Open(QStringLiteral("SELECT GetTabSaldoAktif(?, ?) AS Saldo"), c, {rekening, day});
  DbRecordSource k;
  ok = ok && k.Open(QStringLiteral("SELECT trans_id AS k FROM data_tabungan_trans WHERE trans_id LIKE ? AND "
                                   "SUBSTRING(trans_id, ?) REGEXP ? ORDER BY trans_id DESC LIMIT 1 FOR UPDATE"),
                    c, {prefix + QStringLiteral("____"), int(prefix.size()) + 1, QStringLiteral("^[0-9]{4}$")});
  const qint64 next = (k.AtEnd() ? 0 : k.text(QStringLiteral("k")).mid(prefix.size()).toLongLong()) + 1;
  const QString key = prefix + QString::number(next).rightJustified(4, QLatin1Char('0'));
  const Money akhir = s.money(QStringLiteral("Saldo")) + Money::fromRupiah(10000);
  ok = ok &&
       c.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, "
                                "trans_jumlah_bea, trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, "
                                "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                                "trans_reg_alias) VALUES (?, ?, '01', '07', ?, GetTabNasabahID(?), ?, 0, 0, ?, 0, "
                                "'', '', 'bench', 0, NOW(), NOW(), ?)"),
                 {key, day, rekening, rekening, QStringLiteral("10000"), akhir.toDecimalText(), kAlias});
  ok = ok && c.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rekening});
  ok = ok && c.commit();
  if (!ok) c.rollback();
  c.Execute(QStringLiteral("DO RELEASE_LOCK(?)"), {lock});
  c.Execute(QStringLiteral("SET SESSION tx_isolation = @olvenix_isolation"));
  return ok;
}

// The deposit's rows as bare statements in one transaction, kept prepared: its leg (counted, of the
// same amount, on the same account and day, its key given) and the account's stored balance moved
// by it. What the posting does besides (the prefix's lock, the balance read under the account's
// lock, the key drawn) is what it is measured for.
bool bareRows(DbConnection& c, int n, const QString& rekening, const QDate& day) {
  bool ok = c.beginTransaction();
  ok = ok &&
       c.runKept(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, "
                                "trans_jumlah_bea, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                                "trans_reg_alias) VALUES (?, ?, '01', '07', ?, '07.1.00001', 10000, 0, 0, 'bench', 0, "
                                "NOW(), NOW(), ?)"),
                 {QStringLiteral("LBARE%1").arg(n, 10, 10, QLatin1Char('0')), day, rekening, kAlias});
  ok = ok && c.runKept(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = "
                                      "COALESCE(tab_saldo_efektif, 0) + 10000 WHERE tab_rekening = ?"),
                       {rekening});
  if (ok && c.commit()) return true;
  c.rollback();
  return false;
}

void BM_OnePostingByHistory(benchmark::State& state) {
  constexpr int kRounds = 300, kFormerRounds = 60;
  struct Figures {
    std::vector<double> ledger, former, bare;
  };
  std::vector<Figures> fig(std::size(kAccounts));
  int n = 0;
  DbConnection& c = KoneksiUtama();
  for (auto _ : state) {
    // the ledger's postings beside their bare rows first; the former form after them, so that its
    // sums over whole histories do not disturb the others' figures
    for (int i = 0; i < kRounds; ++i) {
      // up to a hundred postings under one office, code and day, as on a busy counter day
      const QDate day = QDate(2030, 1, 1).addDays(i / 100);
      for (size_t a = 0; a < std::size(kAccounts); ++a, ++n) {
        const QString& rek = kAccounts[a].rekening;
        auto t0 = Clk::now();
        const PostingResult r = Teller::post(c, deposit(rek, day));
        fig[a].ledger.push_back(ms(t0));
        if (!r.ok()) {
          state.SkipWithError(qPrintable(r.outcome.message));
          return;
        }
        t0 = Clk::now();
        if (!bareRows(c, n, rek, day)) {
          state.SkipWithError(qPrintable(c.lastError()));
          return;
        }
        fig[a].bare.push_back(ms(t0));
      }
    }
    for (int i = 0; i < kFormerRounds; ++i) {
      const QDate former = QDate(2032, 1, 1).addDays(i / 100);
      for (size_t a = 0; a < std::size(kAccounts); ++a) {
        const auto t0 = Clk::now();
        if (!formerPosting(c, kAccounts[a].rekening, former)) {
          state.SkipWithError(qPrintable(c.lastError()));
          return;
        }
        fig[a].former.push_back(ms(t0));
      }
    }
  }
  // Round trips of one posting and of its bare rows, once the statements are prepared, as the
  // server counts the session's commands (a prepared statement's reset included).
  const QDate tripsDay(2033, 1, 1);
  const BenchSql::Trips postingTrips =
      BenchSql::roundTrips(c, [&] { Teller::post(c, deposit(kAccounts[0].rekening, tripsDay)); });
  const BenchSql::Trips bareTrips =
      BenchSql::roundTrips(c, [&] { bareRows(c, ++n, kAccounts[0].rekening, tripsDay); });
  std::printf(
      "\nround trips, as the server counts them: a teller deposit %lld (%s); its bare rows (leg, balance, commit) %lld "
      "(%s)\n",
      postingTrips.trips, qPrintable(postingTrips.text()), bareTrips.trips, qPrintable(bareTrips.text()));
  if (postingTrips.trips < 0 || bareTrips.trips < 0) {
    state.SkipWithError("the session's counters were not read");
    return;
  }
  // Where one posting's time goes on the server: each statement's own time there (the rest of the
  // wait is the trips themselves and the client).
  c.Execute(QStringLiteral("SET profiling = 1, profiling_history_size = 30"));
  const auto p0 = Clk::now();
  Teller::post(c, deposit(kAccounts[0].rekening, tripsDay));
  const double whole = ms(p0);
  c.Execute(QStringLiteral("SET profiling = 0"));
  DbRecordSource prof;
  prof.Open(QStringLiteral("SHOW PROFILES"), c);
  double onServer = 0;
  std::printf("one posting, %.3f ms on the client's clock; each statement on the server:\n", whole);
  for (; !prof.AtEnd(); prof.MoveNext()) {
    const QString q = prof.text(QStringLiteral("Query"));
    if (q.startsWith(QLatin1String("SET profiling"))) continue;
    const double d = prof.Value(QStringLiteral("Duration")).toDouble() * 1e3;
    onServer += d;
    std::printf("  %7.3f ms  %s\n", d, qPrintable(q.left(90)));
  }
  std::printf("  %7.3f ms on the server in all, %.3f ms in the trips and the client\n", onServer, whole - onServer);
  state.counters["posting_round_trips"] = double(postingTrips.trips);
  state.counters["bare_round_trips"] = double(bareTrips.trips);
  const double base = median(fig[0].ledger);
  std::printf("\none teller deposit, median of %d (the former form: of %d), ms:\n", kRounds, kFormerRounds);
  std::printf("%-14s %8s %10s %12s %14s %16s\n", "legs", "ledger", "bare", "former form", "ledger/bare",
              "ledger/10-leg");
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    const double l = median(fig[a].ledger), b = median(fig[a].bare), f = median(fig[a].former);
    std::printf("%-14d %8.2f %10.2f %12.2f %14.2f %16.2f\n", kAccounts[a].legs, l, b, f, l / std::max(1e-9, b),
                l / std::max(1e-9, base));
    const QString key = QStringLiteral("legs_%1").arg(kAccounts[a].legs);
    state.counters[(key + QStringLiteral("_ledger_ms")).toStdString()] = l;
    state.counters[(key + QStringLiteral("_bare_ms")).toStdString()] = b;
    state.counters[(key + QStringLiteral("_former_ms")).toStdString()] = f;
    const std::string legs = std::to_string(kAccounts[a].legs) + " legs";
    std::printf("  %s: against its bare rows %.2fx (goal 3x: %s)", legs.c_str(), l / std::max(1e-9, b),
                BenchGoal::atMost("teller deposit on " + legs + ", against its bare rows (leg, balance, commit)",
                                  l / std::max(1e-9, b), 3));
    if (a > 0)
      std::printf("; against the 10-leg account %.2fx (goal 1.5x: %s)", l / std::max(1e-9, base),
                  BenchGoal::atMost("teller deposit on " + legs + ", against the 10-leg account",
                                    l / std::max(1e-9, base), 1.5));
    std::printf("\n");
  }
  // the money: every stored balance of these accounts equals the sum of its counted legs
  DbRecordSource off;
  off.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master m WHERE m.tab_rekening LIKE '07.179.%' AND "
                          "COALESCE(m.tab_saldo_efektif, 0) <> (SELECT COALESCE(SUM(trans_jumlah_masuk - "
                          "trans_jumlah_keluar - trans_jumlah_bea), 0) FROM data_tabungan_trans "
                          "WHERE trans_rekening = m.tab_rekening AND trans_status IN (0, 1))"),
           c);
  state.counters["balances_off"] = double(off.integer(QStringLiteral("n")));
  benchRows(state, n);
  if (off.integer(QStringLiteral("n")) != 0) {
    std::printf("MONEY: %lld stored balances differ from their legs\n", off.integer(QStringLiteral("n")));
    state.SkipWithError("stored balances differ from their legs");
  }
}
BENCHMARK(BM_OnePostingByHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
