// The bulk savings runs at school scale: 5,000 active accounts of one product with 300 legs each
// over a year (1.5 million legs), a receiving account with 50,000 legs in that year, and a second
// one with the same year after 450,000 legs of earlier years (ten times its year's history).
//  - interest list: "Hitung Bunga" on screen (statement, rows, totals, painted) beside its
//    statement sent raw and beside the former statement of per-account functions. Goal: the
//    screen within 1.5 x the statement.
//  - interest posting of the 5,000 accounts (set statements per chunk of 500 accounts) beside the
//    set-based floor (the same legs, keys, run-row marks and balances written by the bare set
//    statements in one transaction) and beside the former form (per account a transaction, per
//    leg a key draw and an insert; measured on 1,000 accounts and scaled). Goal: within 3 x the
//    floor.
//  - collective transfer of 1,000 ticked rows to the 50,000-leg account, each unit in its own
//    transaction with both balances kept.
//  - the statement printout's lines (the work table written and read back) for 3 and 12 months of
//    each receiving account, beside the same rows' raw statement; the former per-line opening
//    balance measured over one week. Goals: within 1.5 x raw, and flat in the earlier history.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "97" and go away
// afterwards.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "core/report/ReportRows.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "ledger/TransPosting.h"
#include "transactions/CollectiveRun.h"
#include "transactions/InterestRun.h"
#include "transactions/frmProsesTabBunga.h"
#include "transactions/rptTabMutasi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

constexpr int kAccounts = 5000;
const QString kTarget = QStringLiteral("97.196.99999");
const QString kTargetOld = QStringLiteral("97.196.99998");  // the same year after ten times its history

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '97.%'"),
    QStringLiteral("DELETE FROM data_tabungan_trans_bunga WHERE trans_rekening LIKE '97.%'"),
    QStringLiteral("DELETE FROM data_tabungan_kolektif_unit WHERE unit_rekening LIKE '97.%'"),
    QStringLiteral("DELETE FROM data_tabungan_kolektif WHERE kolektif_reg_alias = 'bench'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '97'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '97'"),
    QStringLiteral("DELETE FROM data_tabungan_produk WHERE produk_kode = '96'"),
};

bool setUp() {
  // A message box has no one to answer it here: it ends the benchmark with its text.
  Messages::setHandler([](const MessageRecord& m) {
    std::fprintf(stderr, "bulk_bench stopped by a message box: %s\n", qPrintable(m.text));
    std::fflush(stderr);
    std::_Exit(2);
    return false;
  });
  if (!openBenchRoot(KoneksiUtama())) return false;
  session().xUserAlias = QStringLiteral("bench");
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const auto t0 = std::chrono::steady_clock::now();
  const QString seed[] = {
      QStringLiteral(
          "INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_bunga_persen) VALUES ('96', 'BENCH', 6)"),
      QStringLiteral(
          "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap,"
          " nasabah_kelas) SELECT CONCAT('97.1.', LPAD(seq, 5, '0')), '97', CONCAT('Santri ', seq),"
          " CONCAT('Jl. Pesantren No. ', seq MOD 300), CONCAT(1 + seq MOD 6, 'A') FROM seq_1_to_5000"),
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, "
          "tab_status,"
          " tab_bunga_metode, tab_bunga_persen, tab_adm_bulanan) SELECT CONCAT('97.196.', LPAD(seq, 5, '0')), '97',"
          " CONCAT('97.1.', LPAD(seq, 5, '0')), '96', '1', 1, 1 + seq MOD 3, 6, 1000 FROM seq_1_to_5000"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
                     " VALUES ('97.196.99999', '97', '97.1.00001', '95', 1)"),
      // 300 legs per account over 2024: deposits of 50,000 and withdrawals of 20,000
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('Q', LPAD(a.seq, 5, '0'), LPAD(b.seq, 3, '0')),"
          " DATE_ADD('2024-01-01', INTERVAL (b.seq * 365) DIV 301 DAY), IF(b.seq MOD 2, '01', '02'), '97',"
          " CONCAT('97.196.', LPAD(a.seq, 5, '0')), IF(b.seq MOD 2, 50000, 0), IF(b.seq MOD 2, 0, 20000), 1,"
          " 'Bench', 'bench', DATE_ADD('2024-01-01 08:00:00', INTERVAL (b.seq * 365) DIV 301 DAY)"
          " FROM seq_1_to_5000 a JOIN seq_1_to_300 b"),
      // the receiving account: 50,000 credits over 2024
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('R', LPAD(seq, 8, '0')), DATE_ADD('2024-01-01', INTERVAL (seq * 365) DIV 50001 DAY), '15',"
          " '97', '97.196.99999', 1000, 1, CONCAT('Kantin dari santri ', seq), 'bench',"
          " DATE_ADD('2024-01-01 07:00:00', INTERVAL seq * 630 SECOND) FROM seq_1_to_50000"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
                     " VALUES ('97.196.99998', '97', '97.1.00002', '95', 1)"),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('S', LPAD(seq, 8, '0')), DATE_ADD('2024-01-01', INTERVAL (seq * 365) DIV 50001 DAY), '15',"
          " '97', '97.196.99998', 1000, 1, CONCAT('Kantin dari santri ', seq), 'bench',"
          " DATE_ADD('2024-01-01 07:00:00', INTERVAL seq * 630 SECOND) FROM seq_1_to_50000"),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('T', LPAD(seq, 8, '0')), DATE_ADD('2016-01-01', INTERVAL (seq * 2920) DIV 450001 DAY),"
          " '15', '97', '97.196.99998', 1000, 1, CONCAT('Kantin dahulu ', seq), 'bench',"
          " DATE_ADD('2016-01-01 07:00:00', INTERVAL seq * 560 SECOND) FROM seq_1_to_450000"),
      QStringLiteral(
          "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar) s"
          " FROM data_tabungan_trans WHERE trans_rekening LIKE '97.%' GROUP BY trans_rekening) x"
          " ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"),
  };
  for (const QString& s : seed)
    if (!run(s)) return false;
  std::fprintf(stderr, "seeded in %.1f s\n", seconds(t0));
  return true;
}

void tearDown() {
  if (KoneksiUtama().isOpen())
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
  releaseConnections();
}

const InterestQuery kJune{QStringLiteral("97"), QStringLiteral("96"), 6, QStringLiteral("2024")};

void BM_InterestList(benchmark::State& state) {
  QVariantList params, formerParams;
  const QString sql = InterestRun::listSql(kJune, &params);
  const QString former = InterestRun::listSqlPerAccount(kJune, &formerParams);
  frmProsesTabBunga f;
  f.resize(1200, 700);
  f.show();
  f.txtKdKantor->setText(kJune.kantor);
  f.txtKdProduk->setText(kJune.produk);
  f.cboPeriode->setCurrentIndex(kJune.bulan);
  f.txtTahun->setText(kJune.tahun);
  double raw = 0, screen = 0, old = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rows = rawStatement(sql, params);
    raw += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    f.cmdHitung->click();
    f.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    t0 = std::chrono::steady_clock::now();
    const int oldRows = rawStatement(former, formerParams);
    old += seconds(t0);
    if (rows != kAccounts || f.ListView1->rowCount() != rows || oldRows != rows) {
      state.SkipWithError("the list does not hold every account");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, rows);
  state.counters["statement_ms"] = raw / n * 1e3;
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["former_statement_ms"] = old / n * 1e3;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
  std::fprintf(
      stderr, "interest list: screen %.0f ms, statement %.0f ms (%.2f x, goal 1.5: %s), former statement %.0f ms\n",
      screen / n * 1e3, raw / n * 1e3, raw > 0 ? screen / raw : 0,
      BenchGoal::atMost("interest list against its statement", raw > 0 ? screen / raw : 1e9, 1.5), old / n * 1e3);
}
BENCHMARK(BM_InterestList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// Takes the run's legs out again and brings the run rows back to saved and the balances to their
// legs (not timed).
void undoPosting() {
  run(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_kuitansi = '202406' AND trans_rekening LIKE '97.%'"));
  run(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 0 WHERE trans_periode = '202406'"));
  run(QStringLiteral(
      "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar"
      " - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '97.%' AND trans_status IN (0, 1)"
      " GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"));
}

// Accounts of office 97 whose stored balance is not the sum of their legs.
int balancesOff() {
  QSqlQuery q(KoneksiUtama().database());
  q.exec(QStringLiteral(
      "SELECT COUNT(*) FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk"
      " - trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '97.%'"
      " AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening"
      " WHERE m.tab_kantor = '97' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"));
  return q.next() ? q.value(0).toInt() : -1;
}

// The floor: the run's legs, keys, marks and balances by the bare set statements, one transaction.
bool floorPosting(const QDate& buku) {
  DbConnection& c = KoneksiUtama();
  if (!c.beginTransaction()) return false;
  QVariantList firsts;
  for (const char* kode : {"03", "04"}) {
    const KeyDraw d = drawKey(c, TransKeys::bunga(QStringLiteral("97"), QLatin1String(kode), buku));
    firsts << d.number;
  }
  const QString legs = QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_nasabah,"
      " trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status,"
      " trans_reg_date, trans_reg_time, trans_reg_alias)"
      " SELECT CONCAT('97', c.kode, '20240701', LPAD(c.nomor, GREATEST(3, LENGTH(c.nomor)), '0')), '2024-07-01', "
      "c.kode, '97', b.trans_rekening, m.tab_nasabah, IF(c.kode = '03', b.trans_bunga, 0),"
      " IF(c.kode = '03', 0, b.trans_adm_bulanan), IF(c.kode = '03', '', '0'), '202406',"
      " CONCAT(IF(c.kode = '03', 'Posting Jasa Bulanan No. rek ', 'Biaya Adm Simpanan No. rek '), b.trans_rekening, ' "
      "a.n ',"
      " n.nasabah_nama_lengkap), 0, NOW(), NOW(), 'bench'"
      " FROM data_tabungan_trans_bunga b JOIN data_tabungan_master m ON m.tab_rekening = b.trans_rekening"
      " JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah"
      " JOIN (SELECT k.trans_rekening, k.kode, k.mulai + ROW_NUMBER() OVER (PARTITION BY k.kode"
      " ORDER BY k.trans_rekening) - 1 AS nomor FROM (SELECT b.trans_rekening, x.kode, x.mulai"
      " FROM data_tabungan_trans_bunga b JOIN (SELECT '03' AS kode, ? AS mulai UNION ALL SELECT '04', ?) x"
      " ON IF(x.kode = '03', b.trans_bunga, b.trans_adm_bulanan) > 0"
      " WHERE b.trans_periode = '202406' AND b.trans_status = 0) k) c ON c.trans_rekening = b.trans_rekening"
      " WHERE b.trans_periode = '202406' AND b.trans_status = 0 ORDER BY b.trans_rekening, c.kode");
  bool ok =
      c.Execute(legs, firsts) &&
      c.Execute(QStringLiteral(
          "UPDATE data_tabungan_master m JOIN data_tabungan_trans_bunga b ON b.trans_rekening = m.tab_rekening"
          " SET m.tab_saldo_efektif = m.tab_saldo_efektif + b.trans_bunga - b.trans_adm_bulanan"
          " WHERE b.trans_periode = '202406' AND b.trans_status = 0")) &&
      c.Execute(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 1 WHERE trans_periode = '202406'"
                               " AND trans_status = 0"));
  if (!ok) {
    std::fprintf(stderr, "floor failed: %s\n", qPrintable(c.lastError()));
    c.rollback();
    return false;
  }
  return c.commit();
}

// Saving, then posting every account; beside the floor and the former way.
void BM_InterestPosting(benchmark::State& state) {
  InterestRun svc(KoneksiUtama());
  std::vector<InterestRow> rows;
  const QDate buku(2024, 7, 1);
  double save = 0, post = 0, floorT = 0, oldT = 0;
  int off = -1;
  for (auto _ : state) {
    run(QStringLiteral("DELETE FROM data_tabungan_trans_bunga WHERE trans_rekening LIKE '97.%'"));
    undoPosting();
    if (auto listed = svc.list(kJune)) {
      rows = std::move(*listed);
    } else {
      state.SkipWithError("list failed");
      break;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (!svc.save(kJune, buku, QStringLiteral("bench"), rows, {}).ok()) {
      state.SkipWithError("save failed");
      break;
    }
    save += seconds(t0);
    if (auto listed = svc.list(kJune))
      rows = std::move(*listed);
    else
      break;
    // The floor first (it pays for reading the cold index pages).
    t0 = std::chrono::steady_clock::now();
    if (!floorPosting(buku)) {
      state.SkipWithError("floor failed");
      break;
    }
    floorT += seconds(t0);
    undoPosting();
    t0 = std::chrono::steady_clock::now();
    int posted = 0;
    const ServiceOutcome o = svc.post(kJune, buku, QStringLiteral("bench"), rows, {}, &posted);
    const double t = seconds(t0);
    post += t;
    state.SetIterationTime(t);
    if (!o.ok() || posted != kAccounts) {
      state.SkipWithError(qPrintable(QStringLiteral("post failed: ") + o.message));
      break;
    }
    off = balancesOff();
    // The former way on 1,000 accounts, scaled to the run.
    undoPosting();
    const int sample = 1000;
    std::vector<InterestRow> part(rows.begin(), rows.begin() + sample);
    t0 = std::chrono::steady_clock::now();
    svc.postEachAccount(kJune, buku, QStringLiteral("bench"), part, {}, &posted);
    oldT += seconds(t0) * (double(kAccounts) / sample);
    undoPosting();
  }
  const double n = double(state.iterations());
  state.counters["accounts"] = kAccounts;
  state.counters["save_ms"] = save / n * 1e3;
  state.counters["post_ms"] = post / n * 1e3;
  state.counters["floor_ms"] = floorT / n * 1e3;
  state.counters["former_ms_scaled"] = oldT / n * 1e3;
  state.counters["post_vs_floor"] = floorT > 0 ? post / floorT : 0;
  state.counters["balances_off"] = off;
  benchRows(state, rows.size());
  if (off != 0) state.SkipWithError("a stored balance is not the sum of its legs");
  std::fprintf(
      stderr,
      "interest posting, %d accounts: %.0f ms; set-based floor %.0f ms (%.2f x, goal 3: %s); former form %.0f ms "
      "(scaled from 1,000); balances not equal to their legs: %d\n",
      kAccounts, post / n * 1e3, floorT / n * 1e3, floorT > 0 ? post / floorT : 0,
      BenchGoal::atMost("interest posting against the set-based floor", floorT > 0 ? post / floorT : 1e9, 3),
      oldT / n * 1e3, off);
}
BENCHMARK(BM_InterestPosting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 1,000 ticked rows transferred to the receiving account: each unit in its own transaction, the
// unit marked posted and both stored balances taking its amounts under the row locks.
void BM_CollectiveTransfer(benchmark::State& state) {
  CollectiveRun svc(KoneksiUtama());
  KolektifInput in;
  in.kode = QStringLiteral("14");
  in.target = kTarget;
  in.keluarText = QStringLiteral("1000");
  in.masukText = QStringLiteral("0");
  in.tanggal = QDate(2025, 1, 3);
  in.alias = QStringLiteral("bench");
  QStringList accounts;
  for (int i = 1; i <= 1000; ++i) accounts << QStringLiteral("97.196.%1").arg(i, 5, 10, QLatin1Char('0'));
  int ok = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qint64 id = 0;
    if (!svc.begin(in, accounts, 0, &id).ok()) {
      state.SkipWithError("the run could not begin");
      break;
    }
    for (int i = 0; i < accounts.size(); ++i) {
      const KolektifResult r = svc.postRow(in, id, accounts.at(i), QStringLiteral("Santri %1").arg(i + 1));
      if (r.hasil == QLatin1String("VALIDASI")) ++ok;
    }
    svc.finish(id);
    state.SetIterationTime(seconds(t0));
  }
  state.counters["rows_posted"] = ok;
  benchRows(state, ok);
}
BENCHMARK(BM_CollectiveTransfer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The printout's lines of a receiving account over 3 or 12 months (written to the work table and
// read back) beside the same rows' raw statement; arg 1: the account with ten times the earlier
// history.
void BM_StatementPrintout(benchmark::State& state) {
  const int months = int(state.range(0));
  const QString account = state.range(1) ? kTargetOld : kTarget;
  const QDate from(2024, 1, 1);
  const QDate to = from.addMonths(months).addDays(-1);
  const QString rawSql = QStringLiteral(
      "SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
      "SUM(trans_jumlah_masuk - trans_jumlah_keluar) OVER (ORDER BY trans_reg_time, trans_urut ROWS UNBOUNDED "
      "PRECEDING), "
      "trans_uraian, trans_reg_alias, trans_reg_time, trans_ob_rekening FROM data_tabungan_trans "
      "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal BETWEEN ? AND ? ORDER BY trans_reg_time, "
      "trans_urut");
  double fillT = 0, rawT = 0, firstT = 0;
  int lines = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int rawRows = rawStatement(rawSql, {account, from, to});
    rawT += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    QString error;
    if (!StatementPrint::fill(KoneksiUtama(), account, from, to, &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    DbRecordSource rows;
    StatementPrint::open(KoneksiUtama(), rows);
    lines = 0;
    for (; !rows.AtEnd(); rows.MoveNext()) {
      benchmark::DoNotOptimize(rows.money(QStringLiteral("temp_saldo_akhir")));
      ++lines;
    }
    const double t = seconds(t0);
    fillT += t;
    state.SetIterationTime(t);
    if (lines != rawRows) {
      state.SkipWithError("the lines are not the statement's rows");
      break;
    }
    // What the clerk waits for: the lines written, then the preview's first page with only the
    // rows it needs read back (the rest is read as the pages are shown).
    t0 = std::chrono::steady_clock::now();
    if (!StatementPrint::fill(KoneksiUtama(), account, from, to, &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    auto blocks = std::make_shared<ReportRows>(KoneksiUtama());
    MutasiCetak m;
    m.rekening = account;
    m.awal = from;
    m.akhir = to;
    ReportLayout layout = rptTabMutasi(m);
    if (!StatementPrint::openInBlocks(*blocks)) {
      state.SkipWithError("the lines cannot be opened");
      break;
    }
    ReportEngine::start(layout);
    ReportPager pager(layout, std::shared_ptr<ReportRowSource>(blocks));
    benchmark::DoNotOptimize(pager.page(1));
    firstT += seconds(t0);
  }
  const double n = double(state.iterations());
  state.counters["lines"] = lines;
  benchRows(state, lines);
  state.counters["printout_ms"] = fillT / n * 1e3;
  state.counters["raw_ms"] = rawT / n * 1e3;
  state.counters["ratio"] = rawT > 0 ? fillT / rawT : 0;
  const std::string what = "statement printout, " + std::to_string(months) + " months, " +
                           (state.range(1) ? "450,000 earlier legs" : "no earlier legs");
  std::fprintf(stderr, "%s: %.0f ms for %d lines; raw statement %.0f ms (%.2f x, goal 1.5: %s)\n", what.c_str(),
               fillT / n * 1e3, lines, rawT / n * 1e3, rawT > 0 ? fillT / rawT : 0,
               BenchGoal::atMost(what + ", whole, against the raw statement", rawT > 0 ? fillT / rawT : 1e9, 1.5));
  // flat in the earlier history: the account with ten times the earlier legs beside the one without
  static std::map<int, double> withoutEarlier;
  if (!state.range(1)) {
    withoutEarlier[months] = fillT / n;
  } else if (const auto w = withoutEarlier.find(months); w != withoutEarlier.end() && w->second > 0) {
    std::fprintf(stderr, "  beside the same months without earlier legs: %.2f x (goal: flat, within 1.5 x: %s)\n",
                 fillT / n / w->second,
                 BenchGoal::atMost("statement printout, " + std::to_string(months) +
                                       " months, after 450,000 earlier legs against none",
                                   fillT / n / w->second, 1.5));
  }
  state.counters["first_page_ms"] = firstT / n * 1e3;
  state.counters["first_page_ratio"] = rawT > 0 ? firstT / rawT : 0;
  std::fprintf(stderr,
               "  its preview's first page (lines written, one block read back): %.0f ms (%.2f x the raw statement, "
               "goal 1.5: %s)\n",
               firstT / n * 1e3, rawT > 0 ? firstT / rawT : 0,
               BenchGoal::atMost(what + ", the preview's first page, against the raw statement",
                                 rawT > 0 ? firstT / rawT : 1e9, 1.5));
}
BENCHMARK(BM_StatementPrintout)
    ->Args({3, 0})
    ->Args({12, 0})
    ->Args({3, 1})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The former printout, its opening balance summed again for every line: one day (137 lines) of
// the account with the earlier history.
void BM_StatementPrintoutPerLine(benchmark::State& state) {
  const QString perLine = QStringLiteral(
      "INSERT INTO temp_tab_mutasi (temp_id, temp_tanggal, temp_kode, temp_jumlah_masuk, "
      "temp_jumlah_keluar, temp_saldo_akhir, temp_uraian, temp_reg_alias, temp_reg_time, temp_ob_rekening) "
      "SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
      "GetTabSaldoAktif(?, DATE_SUB(?, INTERVAL 1 DAY)) + SUM(trans_jumlah_masuk - trans_jumlah_keluar) "
      "OVER (ORDER BY trans_reg_time, trans_urut ROWS UNBOUNDED PRECEDING), "
      "trans_uraian, trans_reg_alias, trans_reg_time, trans_ob_rekening FROM data_tabungan_trans "
      "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal BETWEEN ? AND ? ORDER BY trans_reg_time, "
      "trans_urut");
  const QString from = QStringLiteral("2024-03-01"), to = QStringLiteral("2024-03-01");
  for (auto _ : state) {
    run(QStringLiteral("CALL olvenix_kerja_kosong('temp_tab_mutasi')"));
    const auto t0 = std::chrono::steady_clock::now();
    KoneksiUtama().Execute(perLine, {kTargetOld, from, kTargetOld, from, to});
    state.SetIterationTime(seconds(t0));
    benchRows(state, double(KoneksiUtama().affectedRows()));
  }
}
BENCHMARK(BM_StatementPrintoutPerLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
