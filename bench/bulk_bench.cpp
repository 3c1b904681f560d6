// The bulk savings runs at school scale: 5,000 active accounts of one product with 300 legs each
// over a year (1.5 million legs), and a receiving account with 50,000 legs.
//  - interest list: "Hitung Bunga" on screen (statement, rows, totals, painted) beside the raw
//    statement sent and read. Goals: under 1.5 x raw, under 5 s.
//  - interest posting of the 5,000 accounts (per account one transaction) beside one multi-row
//    insert of the same legs per account in as many transactions (goal: within 3 x), and beside
//    the row-by-row way of old (a MAX(RIGHT()) scan per key, every statement on its own; measured
//    on a sample and scaled).
//  - collective transfer of 1,000 ticked rows to the 50,000-leg account: the target recomputed
//    after every row beside once at the end of the run.
//  - the statement printout of that account over 12 months to PDF: time and peak memory.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "97" and go away
// afterwards.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "BenchMain.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "transactions/CollectiveRun.h"
#include "transactions/InterestRun.h"
#include "transactions/frmProsesTabBunga.h"
#include "transactions/rptTabMutasi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kAccounts = 5000;
const QString kTarget = QStringLiteral("97.196.99999");

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '97.%'"),
    QStringLiteral("DELETE FROM data_tabungan_trans_bunga WHERE trans_rekening LIKE '97.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '97'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '97'"),
    QStringLiteral("DELETE FROM data_tabungan_produk WHERE produk_kode = '96'"),
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool run(const QString& sql) {
  if (KoneksiUtama().Execute(sql)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(KoneksiUtama().lastError()), qPrintable(sql.left(200)));
  return false;
}

long peakKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  session().xUserAlias = QStringLiteral("bench");
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const auto t0 = std::chrono::steady_clock::now();
  const QString seed[] = {
      QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_bunga_persen) VALUES ('96', 'BENCH', 6)"),
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap,"
                     " nasabah_kelas) SELECT CONCAT('97.1.', LPAD(seq, 5, '0')), '97', CONCAT('Santri ', seq),"
                     " CONCAT('Jl. Pesantren No. ', seq MOD 300), CONCAT(1 + seq MOD 6, 'A') FROM seq_1_to_5000"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, tab_status,"
                     " tab_bunga_metode, tab_bunga_persen, tab_adm_bulanan) SELECT CONCAT('97.196.', LPAD(seq, 5, '0')), '97',"
                     " CONCAT('97.1.', LPAD(seq, 5, '0')), '96', '1', 1, 1 + seq MOD 3, 6, 1000 FROM seq_1_to_5000"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
                     " VALUES ('97.196.99999', '97', '97.1.00001', '95', 1)"),
      // 300 legs per account over 2024: deposits of 50,000 and withdrawals of 20,000
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
                     " trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
                     " SELECT CONCAT('Q', LPAD(a.seq, 5, '0'), LPAD(b.seq, 3, '0')),"
                     " DATE_ADD('2024-01-01', INTERVAL (b.seq * 365) DIV 301 DAY), IF(b.seq MOD 2, '01', '02'), '97',"
                     " CONCAT('97.196.', LPAD(a.seq, 5, '0')), IF(b.seq MOD 2, 50000, 0), IF(b.seq MOD 2, 0, 20000), 1,"
                     " 'Bench', 'bench', DATE_ADD('2024-01-01 08:00:00', INTERVAL (b.seq * 365) DIV 301 DAY)"
                     " FROM seq_1_to_5000 a JOIN seq_1_to_300 b"),
      // the receiving account: 50,000 credits over 2024
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
                     " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
                     " SELECT CONCAT('R', LPAD(seq, 8, '0')), DATE_ADD('2024-01-01', INTERVAL (seq * 365) DIV 50001 DAY), '15',"
                     " '97', '97.196.99999', 1000, 1, CONCAT('Kantin dari santri ', seq), 'bench',"
                     " DATE_ADD('2024-01-01 07:00:00', INTERVAL seq * 630 SECOND) FROM seq_1_to_50000"),
      QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar) s"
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

int rawStatement(const QString& sql, const QVariantList& params) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql);
  for (const QVariant& v : params) q.addBindValue(v);
  ok = ok && q.exec();
  if (!ok) return -1;
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

void BM_InterestList(benchmark::State& state) {
  QVariantList params;
  const QString sql = InterestRun::listSql(kJune, &params);
  frmProsesTabBunga f;
  f.resize(1200, 700);
  f.show();
  f.txtKdKantor->setText(kJune.kantor);
  f.txtKdProduk->setText(kJune.produk);
  f.cboPeriode->setCurrentIndex(kJune.bulan);
  f.txtTahun->setText(kJune.tahun);
  double raw = 0, screen = 0;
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
    if (rows != kAccounts || f.ListView1->rowCount() != rows) {
      state.SkipWithError("the list does not hold every account");
      break;
    }
  }
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
}
BENCHMARK(BM_InterestList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// Saving, then posting every account; beside the floor and the row-by-row way.
void BM_InterestPosting(benchmark::State& state) {
  InterestRun svc(KoneksiUtama());
  std::vector<InterestRow> rows;
  const QDate buku(2024, 7, 1);
  double save = 0, post = 0, floorT = 0, oldT = 0;
  for (auto _ : state) {
    KoneksiUtama().Execute(QStringLiteral("DELETE FROM data_tabungan_trans_bunga WHERE trans_rekening LIKE '97.%'"));
    KoneksiUtama().Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_id LIKE '970_20240701%' "
                                          "OR trans_id LIKE 'Z%' OR trans_id LIKE 'Y%'"));
    if (!svc.list(kJune, rows)) {
      state.SkipWithError("list failed");
      break;
    }
    // The floor, first (it pays for reading the cold index pages): the same legs (interest and
    // monthly fee) with one multi-row insert per account, one transaction per account.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < int(rows.size()); ++i) {
      const InterestRow& r = rows[i];
      KoneksiUtama().beginTransaction();
      KoneksiUtama().Execute(
          QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
                         " trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_rekening, trans_kuitansi, trans_uraian,"
                         " trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES"
                         " (?, '2024-07-01', '03', '97', ?, ?, ?, 0, '', '202406', ?, 0, NOW(), NOW(), 'bench'),"
                         " (?, '2024-07-01', '04', '97', ?, ?, 0, ?, '0', '202406', ?, 0, NOW(), NOW(), 'bench')"),
          {QStringLiteral("Z%1").arg(i, 6, 10, QLatin1Char('0')), r.rekening, r.nasabah, r.bunga.toDecimalText(),
           QStringLiteral("Posting Jasa Bulanan No. rek ") + r.rekening, QStringLiteral("Y%1").arg(i, 6, 10, QLatin1Char('0')),
           r.rekening, r.nasabah, r.admBulanan.toDecimalText(), QStringLiteral("Biaya Adm Simpanan No. rek ") + r.rekening});
      KoneksiUtama().commit();
    }
    floorT += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    if (!svc.save(kJune, buku, QStringLiteral("bench"), rows, {}).ok()) {
      state.SkipWithError("save failed");
      break;
    }
    save += seconds(t0);
    if (!svc.list(kJune, rows)) break;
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
    // The old way on a sample of 10 accounts: per leg a MAX(RIGHT()) over LEFT() (no index), then
    // the insert, then the run row's update, each statement on its own.
    const int sample = 10;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < sample; ++i) {
      const InterestRow& r = rows[i];
      for (const char* kode : {"03", "04"}) {
        const QString prefix = QStringLiteral("97") + QLatin1String(kode) + QStringLiteral("20240702");
        QSqlQuery q(KoneksiUtama().database());
        q.exec(QStringLiteral("SELECT MAX(RIGHT(trans_id, 3)) as Nomor FROM data_tabungan_trans WHERE LEFT(trans_id, 12) = '") +
               prefix + QStringLiteral("'"));
        const int next = q.next() ? q.value(0).toInt() + 1 : 1;
        KoneksiUtama().Execute(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = ?, trans_tanggal = '2024-07-02',"
                                              " trans_kode = ?, trans_kantor = '97', trans_rekening = ?, trans_status = 0"),
                               {prefix + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0')), QLatin1String(kode), r.rekening});
      }
      KoneksiUtama().Execute(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 1 WHERE trans_rekening = ? "
                                            "AND trans_periode = '999999'"),
                             {r.rekening});
    }
    oldT += seconds(t0) * (double(kAccounts) / sample);
    KoneksiUtama().Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_id LIKE '970_20240702%'"));
  }
  const double n = double(state.iterations());
  state.counters["accounts"] = kAccounts;
  state.counters["save_ms"] = save / n * 1e3;
  state.counters["post_ms"] = post / n * 1e3;
  state.counters["floor_ms"] = floorT / n * 1e3;
  state.counters["old_way_ms_scaled"] = oldT / n * 1e3;
  state.counters["post_vs_floor"] = floorT > 0 ? post / floorT : 0;
  state.counters["old_vs_post"] = post > 0 ? oldT / post : 0;
}
BENCHMARK(BM_InterestPosting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 1,000 ticked rows transferred to the receiving account.
void BM_CollectiveTransfer(benchmark::State& state) {
  const bool perRow = state.range(0) == 1;
  CollectiveRun svc(KoneksiUtama());
  svc.recomputeTargetPerRow = perRow;
  KolektifInput in;
  in.kode = QStringLiteral("14");
  in.target = kTarget;
  in.keluarText = QStringLiteral("1000");
  in.masukText = QStringLiteral("0");
  in.tanggal = perRow ? QDate(2025, 1, 2) : QDate(2025, 1, 3);
  in.alias = QStringLiteral("bench");
  int ok = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= 1000; ++i) {
      const KolektifResult r =
          svc.postRow(in, QStringLiteral("97.196.%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Santri %1").arg(i));
      if (r.hasil == QLatin1String("VALIDASI")) ++ok;
    }
    if (!perRow) svc.recomputeTarget(kTarget);
    state.SetIterationTime(seconds(t0));
  }
  state.counters["rows_posted"] = ok;
  state.SetLabel(perRow ? "target recomputed after every row" : "target recomputed once per run");
}
BENCHMARK(BM_CollectiveTransfer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The receiving account's statement over 12 months, to PDF.
void BM_StatementPrintout(benchmark::State& state) {
  QTemporaryDir dir;
  MutasiCetak m;
  m.rekening = kTarget;
  m.nama = QStringLiteral("Kantin");
  m.awal = QDate(2024, 1, 1);
  m.akhir = QDate(2024, 12, 31);
  m.saldoAwal = QStringLiteral("0");
  m.saldoAkhir = QStringLiteral("0");
  m.alias = QStringLiteral("bench");
  m.dicetak = QDateTime::currentDateTime();
  long peak = 0;
  int lines = 0;
  for (auto _ : state) {
    resetPeak();
    const long before = peakKb();
    const auto t0 = std::chrono::steady_clock::now();
    if (!StatementPrint::cetak(m, nullptr, ReportOutput::Pdf, dir.filePath(QStringLiteral("m.pdf")))) {
      state.SkipWithError("printout failed");
      break;
    }
    state.SetIterationTime(seconds(t0));
    peak = peakKb() - before;
    QSqlQuery q(KoneksiUtama().database());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM temp_tab_mutasi WHERE temp_koneksi = CONNECTION_ID()"));
    lines = q.next() ? q.value(0).toInt() : 0;
  }
  state.counters["lines"] = lines;
  state.counters["peak_extra_MB"] = double(peak) / 1024.0;
  state.counters["pdf_MB"] = double(QFile(dir.filePath(QStringLiteral("m.pdf"))).size()) / 1048576.0;
}
BENCHMARK(BM_StatementPrintout)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
