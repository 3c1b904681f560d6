// The school and meal fees at school scale (2,000 fee-paying students) and at ten times that:
// twelve started periods, thirty legs per student (24 deposits, the first three periods' fees),
// a school and a meal account with every student's fee credits. The benchmark measures its own
// students only, whatever else is on the server: the dues and fee schedules of every other account
// are put aside while it runs (and back afterwards), so the fee routines bill only its students.
//  - Preview of the fee run (TarikTagihanSPP and the list filled) beside one grouped statement
//    that computes the same bills from the same rows without writing anything, and beside a
//    cursor body that works them out row by row. Once a scale: the grouped statement alone takes
//    half a minute at ten times, and the whole benchmark stays within scripts/bench's 900 s.
//  - Validasi with both fees due in nine periods (18 pairs per student): the run posts chunks of
//    500 students, each one transaction of a few set statements. Beside it the set-based floor
//    (the same legs by one INSERT ... SELECT, the stored balances by grouped joins, one
//    transaction, no checks), the floor of one multi-row insert per student in as many
//    transactions, and the row-by-row way (every statement on its own, the student's recompute and
//    fee periods after every pair; measured on 200 students). Goals: within 3 x the set-based
//    floor (and 1.5 x at school scale, 2 x at ten times), at least 10 x faster than row by row.
//    The run and the set-based floor are timed in five rounds, each from the seeded state with the
//    last round's undo purged, the floor right after the run; the verdict is the median of the
//    rounds' own ratios (each run against the floor timed next to it, under the same load).
//    Statements per student as the server counts them. At ten times the students, the run posts
//    the first 2,000 of them.
//  - Validasi as the clerk presses it in the window, under the long-work panel (every student of the
//    list, one round a scale): the window's longest beat while the run posts (goal 16 ms), the whole
//    press beside the set-based floor, and Batal pressed a third of the way, timed to the end of the
//    run's session on the server and to the window's return.
//  - Recap Preview of one period: the screen beside its statement (goal 1.5 x) and beside the best
//    equivalent statement (joins and grouped sums instead of per-row functions).
//  - The twelve-period report: the screen beside one grouped pivot statement (goal 3 x, medians of
//    three rounds).
// Each scale's data set is made once; every benchmark of the school runs before those of ten
// times it (BENCHMARK_FILTER=/20000 runs only the larger one). A benchmark that measured no rows
// fails the run (exit status 1).
// Needs the throwaway server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "96" and
// go away afterwards, and the fee settings, dues and schedules it changes are put back.
// OLVENIX_BENCH_BUSY=8 runs the whole beside eight busy loops (each a connection that keeps the
// server computing, one statement after another): the screens' long works are waited for while the
// server works on them, so none is cut (a cut shows a box, and a box ends the benchmark).
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "BusyLoops.h"
#include "ListBench.h"
#include "LongWorkWatch.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "fees/FeeRun.h"
#include "fees/frmSppAuto.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"

namespace {
using BenchSql::questions;
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kSekolah = QStringLiteral("96.182.00001");
const QString kMakan = QStringLiteral("96.182.00002");
int seeded = 0;
QStringList savedSettings;  // "key=value" of the settings changed here
bool measuredNothing = false;  // a benchmark found no rows to measure: the run fails

// Ends a benchmark that has nothing to measure, and fails the run.
void nothingMeasured(benchmark::State& state, const char* what) {
  measuredNothing = true;
  std::fprintf(stderr, "%s: no rows measured\n", what);
  state.SkipWithError((std::string(what) + ": no rows measured").c_str());
}

// The other accounts' dues and fee schedules, put aside while the benchmark runs: the fee
// routines then bill the benchmark's own students only.
const QStringList kPutAside = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS bench_fees_dues (rekening VARCHAR(20) NOT NULL PRIMARY KEY, "
                   "spp DECIMAL(18,2) NOT NULL, makan DECIMAL(18,2) NOT NULL) ENGINE=InnoDB"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS bench_fees_schedule LIKE data_spp_detail"),
    QStringLiteral("INSERT IGNORE INTO bench_fees_dues (rekening, spp, makan) SELECT tab_rekening, tab_syahriah, "
                   "tab_syahriah2 FROM data_tabungan_master WHERE tab_kantor <> '96' "
                   "AND (tab_syahriah <> 0 OR tab_syahriah2 <> 0)"),
    QStringLiteral("UPDATE data_tabungan_master m JOIN bench_fees_dues d ON d.rekening = m.tab_rekening "
                   "SET m.tab_syahriah = 0, m.tab_syahriah2 = 0"),
    QStringLiteral("INSERT IGNORE INTO bench_fees_schedule SELECT * FROM data_spp_detail "
                   "WHERE detail_tabungan NOT LIKE '96.%'"),
    QStringLiteral("DELETE FROM data_spp_detail WHERE detail_tabungan NOT LIKE '96.%'"),
};
const QStringList kPutBack = {
    QStringLiteral("UPDATE data_tabungan_master m JOIN bench_fees_dues d ON d.rekening = m.tab_rekening "
                   "SET m.tab_syahriah = d.spp, m.tab_syahriah2 = d.makan"),
    QStringLiteral("REPLACE INTO data_spp_detail SELECT * FROM bench_fees_schedule"),
    QStringLiteral("DROP TABLE bench_fees_dues, bench_fees_schedule"),
};

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%'"),
    QStringLiteral("DELETE FROM data_spp_detail WHERE detail_tabungan LIKE '96.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '96'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '96'"),
};

void setApp(const QString& key, const QString& value) {
  run(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {key});
  run(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES (?, ?)"), {key, value});
}

// Takes every fee leg posted by a run out again and brings the balances and the schedule back.
long purgedRows();
long purgeTarget = -1;  // the purge's counter once the legs the last undo deleted are purged

void undoRun() {
  const long purged = purgedRows();
  run(
      QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%' AND trans_reg_alias IN "
                     "('AutoSPP', 'floor', 'rowwise')"));
  if (purged >= 0) purgeTarget = purged + long(KoneksiUtama().affectedRows());
  run(QStringLiteral(
      "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar"
      " - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%' AND trans_status IN (0, 1)"
      " GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"
      " WHERE m.tab_kantor = '96'"));
  run(QStringLiteral("CALL CreateJadwalSpp()"));
}

bool seed(int n) {
  if (seeded == n) {
    undoRun();
    return true;
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const QString N = QString::number(n);
  const QString sql[] = {
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas)"
                     " SELECT CONCAT('96.1.', LPAD(seq, 6, '0')), '96', CONCAT('Santri Iuran ', seq),"
                     " CONCAT('P-', 7 + seq MOD 6, CHAR(65 + seq MOD 4)) FROM seq_1_to_") +
          N,
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas)"
                     " VALUES ('96.1.900001', '96', 'BENDAHARA', ''), ('96.1.900002', '96', 'DAPUR', '')"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status,"
                     " tab_syahriah, tab_syahriah2) SELECT CONCAT('96.181.', LPAD(seq, 6, '0')), '96',"
                     " CONCAT('96.1.', LPAD(seq, 6, '0')), '81', 1, 350000, 450000 FROM seq_1_to_") +
          N,
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
          " VALUES ('96.182.00001', '96', '96.1.900001', '82', 1), ('96.182.00002', '96', '96.1.900002', '82', 1)"),
      // 24 deposits of 500,000 over the year
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('FB', LPAD(a.seq, 6, '0'), LPAD(b.seq, 2, '0')),"
          " @awal + INTERVAL (b.seq - 1) * 14 DAY, '01', '96', CONCAT('96.181.', LPAD(a.seq, 6, '0')),"
          " 500000, 1, 'Setor', 'bench', TIMESTAMP(@awal + INTERVAL (b.seq - 1) * 14 DAY, '08:00:00')"
          " FROM seq_1_to_") +
          N + QStringLiteral(" a JOIN seq_1_to_24 b"),
      // the first three periods' fees: a pair per fee
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
          " trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, trans_kuitansi,"
          " trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
          " SELECT CONCAT('01', IF(l.seq = 1, '14', '15'), 'F', LPAD(a.seq, 6, '0'), p.seq, f.seq),"
          " @awal + INTERVAL (p.seq - 1) MONTH + INTERVAL 4 DAY, IF(l.seq = 1, '14', '15'), '96',"
          " IF(l.seq = 1, CONCAT('96.181.', LPAD(a.seq, 6, '0')), IF(f.seq = 1, '96.182.00001', '96.182.00002')),"
          " IF(l.seq = 1, 0, IF(f.seq = 1, 350000, 450000)), IF(l.seq = 1, IF(f.seq = 1, 350000, 450000), 0), 1,"
          " IF(l.seq = 1, IF(f.seq = 1, '96.182.00001', '96.182.00002'), ''), CONCAT('14', '96.181.', LPAD(a.seq, 6, "
          "'0')),"
          " 1, 'Pembayaran iuran', 'bench', TIMESTAMP(@awal + INTERVAL (p.seq - 1) MONTH + INTERVAL 4 DAY, '09:00:00')"
          " FROM seq_1_to_") +
          N + QStringLiteral(" a JOIN seq_1_to_3 p JOIN seq_1_to_2 f JOIN seq_1_to_2 l"),
      QStringLiteral(
          "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar) s"
          " FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%' GROUP BY trans_rekening) x"
          " ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"),
      QStringLiteral("ANALYZE TABLE data_tabungan_trans, data_tabungan_master"),
      QStringLiteral("CALL CreateJadwalSpp()"),
  };
  run(QStringLiteral("SET @awal = DATE_FORMAT(CURDATE() - INTERVAL 11 MONTH, '%Y-%m-01')"));
  for (const QString& s : sql)
    if (!run(s)) return false;
  seeded = n;
  std::fprintf(stderr, "fees: %d students seeded in %.1f s\n", n, seconds(t0));
  return true;
}

bool putBack() {
  BenchSql::SetUpBound bound;
  DbRecordSource t;
  t.Open(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.tables WHERE table_schema = DATABASE() "
                        "AND table_name IN ('bench_fees_dues', 'bench_fees_schedule')"),
         KoneksiUtama());
  if (t.integer(QStringLiteral("n")) != 2) return true;
  for (const QString& s : kPutBack)
    if (!KoneksiUtama().Execute(s)) {
      std::fprintf(stderr, "putting back the other dues failed: %s\n", qPrintable(KoneksiUtama().lastError()));
      return false;
    }
  return true;
}

bool setUp() {
  if (!onThrowawayServer() || !openBenchRoot(KoneksiUtama())) return false;
  // a run cut off earlier left them aside: back first, then aside again
  if (!putBack()) return false;
  // the purge's counter of removed rows, which settle() watches (a throwaway server's setting)
  if (!KoneksiUtama().Execute(QStringLiteral("SET GLOBAL innodb_monitor_enable = 'purge_del_mark_records'")))
    std::fprintf(stderr, "the purge's counter cannot be read: runs are timed without waiting for it (%s)\n",
                 qPrintable(KoneksiUtama().lastError()));
  for (const QString& s : kPutAside)
    if (!run(s)) return false;
  session().xUserAlias = QStringLiteral("bench");
  session().xRekSekolah = kSekolah;
  session().xRekMakan = kMakan;
  DbRecordSource rs;
  rs.Open(
      QStringLiteral(
          "SELECT app_case, app_text FROM set_app WHERE app_case IN ('TanggalAwalTahun', 'RekSekolah', 'RekMakan')"),
      KoneksiUtama());
  for (; !rs.AtEnd(); rs.MoveNext())
    savedSettings << rs.text(QStringLiteral("app_case")) + QLatin1Char('=') + rs.text(QStringLiteral("app_text"));
  DbRecordSource d;
  d.Open(QStringLiteral("SELECT DATE_FORMAT(CURDATE() - INTERVAL 11 MONTH, '%Y-%m-01') AS awal"), KoneksiUtama());
  setApp(QStringLiteral("TanggalAwalTahun"), d.text(QStringLiteral("awal")));
  setApp(QStringLiteral("RekSekolah"), kSekolah);
  setApp(QStringLiteral("RekMakan"), kMakan);
  return true;
}

void tearDown() {
  BenchSql::SetUpBound bound;
  if (KoneksiUtama().isOpen()) {
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
    putBack();
    for (const char* k : {"TanggalAwalTahun", "RekSekolah", "RekMakan"})
      KoneksiUtama().Execute(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {QString::fromLatin1(k)});
    for (const QString& s : savedSettings)
      KoneksiUtama().Execute(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES (?, ?)"),
                             {s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1)});
  }
  releaseConnections();
}

// The data set of the benchmark's scale, or the benchmark skipped.
bool seeded_(benchmark::State& state) {
  if (seed(int(state.range(0)))) return true;
  state.SkipWithError("seed failed");
  return false;
}

// A screen as the clerk has it: shown at a working size.
void showForm(QWidget& f) {
  f.resize(1200, 700);
  f.show();
}

// The bills computed by one statement from the same rows: the schedule's billed amounts, the
// payments laid oldest first and the balance split, nothing written.
const QString kGroupedBills = QStringLiteral(
    "WITH p AS (SELECT periode_kode, periode_awal FROM v_spp_periode), "
    "paid AS (SELECT trans_rekening, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS spp, "
    "  SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS makan FROM data_tabungan_trans "
    "  WHERE trans_ob_rekening IN (?, ?) AND trans_kode = '14' AND trans_status IN (0, 1) "
    "  AND trans_tanggal >= (SELECT MIN(periode_awal) FROM p) GROUP BY trans_rekening), "
    "alok AS (SELECT d.detail_tabungan, d.detail_periode, p.periode_awal, "
    "  GREATEST(0, LEAST(d.detail_biaya_spp, COALESCE(b.spp, 0) - (SUM(d.detail_biaya_spp) OVER w - "
    "d.detail_biaya_spp))) AS a_spp, "
    "  GREATEST(0, LEAST(d.detail_biaya_makan, COALESCE(b.makan, 0) - (SUM(d.detail_biaya_makan) OVER w - "
    "d.detail_biaya_makan))) AS a_makan, "
    "  d.detail_biaya_spp, d.detail_biaya_makan FROM data_spp_detail d JOIN p ON p.periode_kode = d.detail_periode "
    "  LEFT JOIN paid b ON b.trans_rekening = d.detail_tabungan "
    "  WINDOW w AS (PARTITION BY d.detail_tabungan ORDER BY d.detail_periode ROWS UNBOUNDED PRECEDING)), "
    "due AS (SELECT a.*, a.detail_biaya_spp - a.a_spp AS d_spp, a.detail_biaya_makan - a.a_makan AS d_makan, "
    "  (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0) FROM "
    "data_tabungan_trans t "
    "   WHERE t.trans_rekening = a.detail_tabungan AND t.trans_status IN (0, 1) AND t.trans_tanggal <= CURDATE()) AS "
    "saldo "
    "  FROM alok a WHERE a.periode_awal <= CURDATE() AND a.detail_biaya_spp + a.detail_biaya_makan > a.a_spp + "
    "a.a_makan), "
    "run AS (SELECT due.*, GREATEST(saldo, 0) AS b, SUM(d_spp + d_makan) OVER (PARTITION BY detail_tabungan ORDER BY "
    "detail_periode "
    "  ROWS UNBOUNDED PRECEDING) - d_spp - d_makan AS kum FROM due) "
    "SELECT r.detail_periode, r.detail_tabungan, m.tab_nasabah, n.nasabah_nama_lengkap, n.nasabah_kelas, r.saldo - "
    "LEAST(r.b, r.kum), "
    "  r.d_spp, r.d_makan, LEAST(r.b, r.kum + r.d_spp) - LEAST(r.b, r.kum) AS pot_spp, "
    "  LEAST(r.b, r.kum + r.d_spp + r.d_makan) - LEAST(r.b, r.kum + r.d_spp) AS pot_makan "
    "FROM run r JOIN data_tabungan_master m ON m.tab_rekening = r.detail_tabungan AND m.tab_status = 1 "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
    "WHERE LEAST(r.b, r.kum + r.d_spp + r.d_makan) > LEAST(r.b, r.kum) "
    "ORDER BY n.nasabah_kelas, n.nasabah_nama_lengkap, r.detail_tabungan, r.detail_periode");

// The same bills by a cursor body, row by row as a procedure without window functions would
// work them out: the students' rows oldest period first, the balance read at each new student and
// taken down row by row (the schedule brought up to date first, as TarikTagihanSPP does).
const QString kCursorBody = QStringLiteral(
    "CREATE OR REPLACE PROCEDURE bench_tarik_kursor() MODIFIES SQL DATA BEGIN "
    "DECLARE selesai INT DEFAULT 0; DECLARE v_rek VARCHAR(20); DECLARE v_per VARCHAR(10); "
    "DECLARE v_spp, v_makan, v_saldo, v_sisa, v_pot_spp, v_pot_makan DECIMAL(18,2); "
    "DECLARE v_lalu VARCHAR(20) DEFAULT ''; "
    "DECLARE c CURSOR FOR SELECT d.detail_tabungan, d.detail_periode, "
    "  GREATEST(d.detail_biaya_spp - d.detail_angsuran_spp, 0), GREATEST(d.detail_biaya_makan - "
    "d.detail_angsuran_makan, 0) "
    "  FROM data_spp_detail d JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= "
    "CURDATE() "
    "  JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan "
    "  WHERE m.tab_status = 1 AND (d.detail_biaya_spp > d.detail_angsuran_spp OR d.detail_biaya_makan > "
    "d.detail_angsuran_makan) "
    "  ORDER BY d.detail_tabungan, d.detail_periode; "
    "DECLARE CONTINUE HANDLER FOR NOT FOUND SET selesai = 1; "
    "CALL HitungSppAlokasi(NULL); "
    "CREATE TEMPORARY TABLE IF NOT EXISTS bench_tagihan (id INT AUTO_INCREMENT PRIMARY KEY, rekening VARCHAR(20), "
    "  periode VARCHAR(10), saldo DECIMAL(18,2), spp DECIMAL(18,2), makan DECIMAL(18,2), pot_spp DECIMAL(18,2), "
    "  pot_makan DECIMAL(18,2)); "
    "DELETE FROM bench_tagihan; "
    "OPEN c; "
    "baris: LOOP FETCH c INTO v_rek, v_per, v_spp, v_makan; IF selesai THEN LEAVE baris; END IF; "
    "  IF v_rek <> v_lalu THEN "
    "    SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) INTO v_saldo "
    "      FROM data_tabungan_trans WHERE trans_rekening = v_rek AND trans_status IN (0, 1) AND trans_tanggal <= "
    "CURDATE(); "
    "    SET v_sisa = GREATEST(v_saldo, 0), v_lalu = v_rek; "
    "  END IF; "
    "  SET v_pot_spp = LEAST(v_sisa, v_spp); SET v_pot_makan = LEAST(v_sisa - v_pot_spp, v_makan); "
    "  IF v_pot_spp + v_pot_makan > 0 THEN "
    "    INSERT INTO bench_tagihan (rekening, periode, saldo, spp, makan, pot_spp, pot_makan) "
    "    VALUES (v_rek, v_per, v_saldo, v_spp, v_makan, v_pot_spp, v_pot_makan); "
    "  END IF; "
    "  SET v_sisa = v_sisa - v_pot_spp - v_pot_makan; "
    "END LOOP; CLOSE c; END");

void BM_FeePreview(benchmark::State& state) {
  if (!seeded_(state)) return;
  frmSppAuto f;
  showForm(f);
  double screen = 0, grouped = 0, cursor = 0;
  int rows = 0, groupedRows = 0, cursorRows = 0;
  if (!run(kCursorBody)) {
    state.SkipWithError("cursor body not made");
    return;
  }
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    f.DataTrans();
    f.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = f.ListView1->rowCount();
    t0 = std::chrono::steady_clock::now();
    groupedRows = rawStatement(kGroupedBills, {kSekolah, kMakan, kSekolah, kMakan});
    grouped += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    run(QStringLiteral("CALL bench_tarik_kursor()"));
    cursorRows = rawStatement(QStringLiteral("SELECT * FROM bench_tagihan ORDER BY id"));
    cursor += seconds(t0);
  }
  run(QStringLiteral("DROP PROCEDURE IF EXISTS bench_tarik_kursor"));
  if (rows == 0) {
    nothingMeasured(state, "fee preview");
    return;
  }
  const double n = double(state.iterations());
  benchRows(state, rows);  // the bills the preview listed
  std::fprintf(stderr,
               "fee preview (%lld students): screen %.0f ms for %d rows, one grouped statement %.0f ms for %d rows "
               "(%.2f x), a cursor body %.0f ms for %d rows (%.2f x)\n",
               static_cast<long long>(state.range(0)), screen / n * 1e3, rows, grouped / n * 1e3, groupedRows,
               grouped > 0 ? screen / grouped : 0, cursor / n * 1e3, cursorRows, cursor > 0 ? screen / cursor : 0);
}

int balancesOff() {
  BenchSql::SetUpBound bound;
  DbRecordSource rs;
  rs.Open(
      QStringLiteral(
          "SELECT COUNT(*) AS n FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk"
          " - trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%'"
          " AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening"
          " WHERE m.tab_kantor = '96' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"),
      KoneksiUtama());
  return int(rs.integer(QStringLiteral("n")));
}

// The floor: each student's legs by one multi-row insert in its own transaction, keys given.
// With `routines`, each student's recompute and fee periods follow as the run has them (the
// server's share of the run's time that no client change can take away).
double floorRun(const std::vector<FeeUnit>& units, bool routines = false) {
  BenchSql::SetUpBound bound;
  const auto t0 = std::chrono::steady_clock::now();
  int no = 0;
  for (const FeeUnit& u : units) {
    QStringList values;
    QVariantList p;
    for (const auto& [spp, makan] : u.potongan)
      for (int fee = 0; fee < 2; ++fee) {
        const Money m = fee == 0 ? spp : makan;
        if (m.isZero()) continue;
        const QString s = fee == 0 ? kSekolah : kMakan;
        const QString rest = QStringLiteral("Z%1").arg(++no, 10, 10, QLatin1Char('0'));
        values << QStringLiteral("(?, CURDATE(), '14', '01', ?, ?, 0, ?, 1, ?, ?, 'x', 0, NOW(), NOW(), 'floor')")
               << QStringLiteral("(?, CURDATE(), '15', '01', ?, ?, ?, 0, 1, '', ?, 'x', 0, NOW(), NOW(), 'floor')");
        p << QStringLiteral("0114") + rest << u.rekening << u.nasabah << m.toDecimalText() << s << u.rekening;
        p << QStringLiteral("0115") + rest << s << QString() << m.toDecimalText() << u.rekening;
      }
    KoneksiUtama().beginTransaction();
    KoneksiUtama().Execute(
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
                       "trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
                       "trans_reg_time, trans_reg_alias) VALUES ") +
            values.join(QStringLiteral(", ")),
        p);
    if (routines) run(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {u.rekening});
    KoneksiUtama().commit();
    if (routines) run(QStringLiteral("CALL HitungSppMakan(?)"), {u.rekening});
  }
  return seconds(t0);
}

// The set-based floor: every leg of the run by one INSERT ... SELECT from the listed amounts (keys
// given, a pair sharing its number), the students' and the receiving accounts' stored balances by
// grouped joins; one transaction, no checks, no fee periods. The keys' numbers start past `keyFrom`.
double setFloorRun(const std::vector<FeeUnit>& units, int keyFrom = 0) {
  BenchSql::SetUpBound bound;
  const auto t0 = std::chrono::steady_clock::now();
  QJsonArray items;
  Money spp, makan;
  int k = keyFrom;
  for (const FeeUnit& u : units)
    for (const auto& [s, m] : u.potongan)
      for (int fee = 0; fee < 2; ++fee) {
        const Money a = fee == 0 ? s : m;
        if (a.isZero()) continue;
        (fee == 0 ? spp : makan) += a;
        items.append(QJsonObject{{QStringLiteral("k"), ++k},
                                 {QStringLiteral("r"), u.rekening},
                                 {QStringLiteral("c"), u.nasabah},
                                 {QStringLiteral("f"), fee},
                                 {QStringLiteral("a"), a.toDecimalText()}});
      }
  const QString json = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
  const QString table = QStringLiteral(
      "JSON_TABLE(?, '$[*]' COLUMNS (k INT PATH '$.k', r VARCHAR(20) PATH '$.r', c VARCHAR(20) PATH '$.c', "
      "f INT PATH '$.f', a DECIMAL(18,2) PATH '$.a')) j");
  DbConnection& c = KoneksiUtama();
  bool ok = c.beginTransaction();
  ok = ok &&
       c.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, "
                                "trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, "
                                "trans_reg_date, trans_reg_time, trans_reg_alias) "
                                "SELECT CONCAT('01', l.kode, 'Z', LPAD(j.k, 10, '0')), CURDATE(), l.kode, '01', "
                                "IF(l.kode = '14', j.r, IF(j.f = 0, ?, ?)), IF(l.kode = '14', j.c, ''), "
                                "IF(l.kode = '14', 0, j.a), IF(l.kode = '14', j.a, 0), 1, "
                                "IF(l.kode = '14', IF(j.f = 0, ?, ?), ''), CONCAT('14', j.r), 'x', 0, NOW(), NOW(), "
                                "'floor' FROM ") +
                     table + QStringLiteral(" JOIN (SELECT '14' AS kode UNION ALL SELECT '15') l ORDER BY j.k, l.kode"),
                 {kSekolah, kMakan, kSekolah, kMakan, json});
  ok = ok && c.Execute(QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT j.r, SUM(j.a) AS s FROM ") + table +
                           QStringLiteral(" GROUP BY j.r) x ON x.r = m.tab_rekening "
                                          "SET m.tab_saldo_efektif = m.tab_saldo_efektif - x.s"),
                       {json});
  ok = ok && c.Execute(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = tab_saldo_efektif + ? "
                                      "WHERE tab_rekening = ?"),
                       {spp.toDecimalText(), kSekolah});
  ok = ok && c.Execute(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = tab_saldo_efektif + ? "
                                      "WHERE tab_rekening = ?"),
                       {makan.toDecimalText(), kMakan});
  if (!ok) {
    std::fprintf(stderr, "set-based floor failed: %s\n", qPrintable(c.lastError()));
    c.rollback();
    return 0;
  }
  c.commit();
  return seconds(t0);
}

// The row-by-row way: per pair its two inserts, the student's balance and its fee periods, each
// statement on its own.
double rowwiseRun(const std::vector<FeeUnit>& units) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const FeeUnit& u : units)
    for (const auto& [spp, makan] : u.potongan)
      for (int fee = 0; fee < 2; ++fee) {
        const Money m = fee == 0 ? spp : makan;
        if (m.isZero()) continue;
        const QString s = fee == 0 ? kSekolah : kMakan;
        run(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTabungan('01', '14'), "
                           "trans_tanggal = NOW(), "
                           "trans_kode = '14', trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, "
                           "trans_jumlah_masuk = 0, "
                           "trans_jumlah_keluar = ?, trans_ob_jenis = 1, trans_ob_rekening = ?, trans_kuitansi = ?, "
                           "trans_uraian = 'x', trans_status = 0, trans_reg_date = NOW(), trans_reg_time = NOW(), "
                           "trans_reg_alias = 'rowwise'"),
            {u.rekening, u.nasabah, m.toDecimalText(), s, QStringLiteral("14") + u.rekening});
        run(QStringLiteral(
                "INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTabungan('01', '15'), trans_tanggal = "
                "NOW(), "
                "trans_kode = '15', trans_kantor = '01', trans_rekening = ?, trans_nasabah = GetTabNasabahID(?), "
                "trans_jumlah_masuk = ?, trans_jumlah_keluar = '0', trans_ob_jenis = 1, trans_ob_rekening = '', "
                "trans_kuitansi = ?, trans_uraian = 'x', trans_status = 0, trans_reg_date = NOW(), "
                "trans_reg_time = NOW(), trans_reg_alias = 'rowwise'"),
            {s, s, m.toDecimalText(), QStringLiteral("14") + u.rekening});
        run(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {u.rekening});
        run(QStringLiteral("CALL HitungSppMakan(?)"), {u.rekening});
      }
  return seconds(t0);
}

// The rows InnoDB's purge has removed so far (the server's own counter, switched on in setUp);
// -1 when it cannot be read.
long purgedRows() {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT count FROM information_schema.innodb_metrics "
                              "WHERE name = 'purge_del_mark_records' AND enabled = 1"),
               KoneksiUtama()) ||
      rs.AtEnd())
    return -1;
  return long(rs.integer(QStringLiteral("count")));
}

// Waits (at most 10 s) until InnoDB's purge has removed the legs the last undo deleted and has
// gone quiet (its counter as many rows on as the undo deleted, then still for half a second), so
// that each timed run, ours and the floor's alike, starts from the same quiet server instead of
// sharing it with the purge of 72,000 legs: that purge begins a second or more after the DELETE,
// takes seconds, and a run's locked reads of its students' legs walk the entries it has not yet
// removed. The seconds waited.
double settle() {
  const auto t0 = std::chrono::steady_clock::now();
  if (purgeTarget < 0) return 0;
  long last = -1;
  auto stillSince = t0;
  while (seconds(t0) < 10) {
    const long now = purgedRows();
    if (now < 0) break;
    if (now != last) {
      last = now;
      stillSince = std::chrono::steady_clock::now();
    } else if (now >= purgeTarget && seconds(stillSince) >= 0.5) {
      break;
    }
    QThread::msleep(100);
  }
  return seconds(t0);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

std::string listed(const std::vector<double>& v, double scale = 1, const char* format = "%.2f") {
  std::string s;
  for (double x : v) {
    char b[32];
    std::snprintf(b, sizeof b, format, x * scale);
    s += (s.empty() ? "" : " ") + std::string(b);
  }
  return s;
}

// Each round starts from the seeded state (the last round's legs taken out again, the undo
// purged): the run, then the set-based floor over the same students, back to back. Each round's
// own ratio sets a run against the floor timed under the same load; the verdict is the median of
// those ratios, so one slow moment of a shared machine decides no verdict, neither in the run nor
// in the floor (the median run against the median floor paired a run and a floor of different
// rounds, and a floor's slow rounds decided it). The median against the median and the best
// against the best are printed beside it. The floors of one transaction per student and the
// row-by-row way are taken in the first round only.
const int kRounds = 5;

void BM_FeeValidasi(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<double> ours, setFloor, ratios, slowestChunk;
  double floorT = 0, floorRoutinesT = 0, rowT = 0, waited = 0;
  int unitsPosted = 0, legs = 0, off = 0, round = 0;
  double perStudentStatements = 0, rowStatements = 0;
  const int rowSample = 200;
  const double load0 = benchLoad();
  std::vector<FeeUnit> units;
  std::vector<FeeBillRow> some;
  for (auto _ : state) {
    ++round;
    if (!seed(n)) {
      state.SkipWithError("seed failed");
      break;
    }
    // the list of the seeded state, drawn once: each round starts from that state again
    if (round == 1) {
      std::vector<FeeBillRow> rows;
      FeeRun::loadBills(KoneksiUtama(), &rows);
      units = FeeRun::units(rows);
      if (units.size() > 2000) units.resize(2000);
      QSet<QString> chosen;
      for (const FeeUnit& u : units) chosen.insert(u.rekening);
      for (const FeeBillRow& r : rows)
        if (chosen.contains(r.rekening)) some.push_back(r);
    }
    // ours, each chunk's time noted
    waited += settle();
    const qint64 q0 = questions();
    std::vector<double> chunks;
    auto t0 = std::chrono::steady_clock::now();
    auto tc = t0;
    ServiceOutcome refused;
    const FeeRunResult r = FeeRun::run(KoneksiUtama(), some, kSekolah, kMakan, &refused, [&](int, int) {
      chunks.push_back(seconds(tc));
      tc = std::chrono::steady_clock::now();
      return true;
    });
    const double t = seconds(t0);
    ours.push_back(t);
    slowestChunk.push_back(chunks.empty() ? 0 : *std::max_element(chunks.begin(), chunks.end()));
    state.SetIterationTime(t);
    perStudentStatements = r.posted ? double(questions() - q0 - 1) / r.posted : 0;
    unitsPosted = r.posted;
    off = std::max(off, balancesOff());
    DbRecordSource c;
    c.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' AND "
                          "trans_rekening LIKE '96.%'"),
           KoneksiUtama());
    legs = int(c.integer(QStringLiteral("n")));
    undoRun();
    if (r.posted == 0 || legs == 0) break;
    // the floors, the same students
    std::vector<FeeUnit> posted(units.begin(), units.begin() + std::min<size_t>(units.size(), size_t(r.posted)));
    waited += settle();
    setFloor.push_back(setFloorRun(posted));
    ratios.push_back(setFloor.back() > 0 ? t / setFloor.back() : 0);
    std::fprintf(stderr, "fee run round %d (load %.1f): %.2f s (chunks %s s), set-based floor %.2f s: %.2f x\n", round,
                 benchLoad(), t, listed(chunks).c_str(), setFloor.back(), ratios.back());
    undoRun();
    if (round > 1) continue;
    floorT = floorRun(posted);
    undoRun();
    floorRoutinesT = floorRun(posted, true);
    undoRun();
    // row by row, a sample
    std::vector<FeeUnit> sample(posted.begin(), posted.begin() + std::min<size_t>(posted.size(), size_t(rowSample)));
    const qint64 q1 = questions();
    rowT = rowwiseRun(sample) / double(sample.size()) * double(posted.size());
    rowStatements = sample.empty() ? 0 : double(questions() - q1 - 1) / double(sample.size());
    undoRun();
  }
  // the run's lock, taken by the run on the window's connection, goes as the window lets it go once
  // its list is posted (the next benchmark's window takes it at its Preview)
  FeeRun::releaseLock(KoneksiUtama());
  if (unitsPosted == 0 || legs == 0 || setFloor.empty()) {
    nothingMeasured(state, "fee run");
    return;
  }
  // the money, not only the count: a run that leaves a stored balance off its legs fails
  if (off != 0) {
    std::fprintf(stderr, "fee run: %d balances off their legs\n", off);
    state.SkipWithError("fee run: a stored balance is off its legs");
    return;
  }
  const double oursMed = median(ours), floorMed = median(setFloor);
  // the verdict: the median of the rounds' own ratios
  const double vsFloor = median(ratios), medVsMed = floorMed > 0 ? oursMed / floorMed : 1e9;
  const double faster = oursMed > 0 ? rowT / oursMed : 0;
  const double vsBest = best(setFloor) > 0 ? best(ours) / best(setFloor) : 0;
  // the goal of the work tables' form: 1.5 x the floor at school scale, 2 x at ten times
  const double scaleGoal = n > 2000 ? 2.0 : 1.5;
  state.counters["students"] = unitsPosted;
  benchRows(state, legs);  // the legs the run posted
  std::fprintf(
      stderr,
      "fee run (%d students on the server, %d posted, %d legs, every balance equal to its legs after each of %d "
      "rounds; load %.1f to %.1f; %.1f s waited for the purge of the undone legs): median %.2f s (rounds %s s; "
      "slowest chunk of 500 each round %s s), %.2f ms per student, %.1f statements per student\n"
      "  set-based floor median %.2f s (rounds %s s); each round's own ratio (the run and the floor back to back) "
      "%s x: their median %.2f x (goal 3 x: %s; goal %.1f x at this scale: %s); median against median %.2f x; "
      "best against best %.2f x\n"
      "  a multi-row insert per student, each its own transaction: %.2f s (%.2f x); the same with each student's "
      "recompute and fee periods %.2f s (%.2f x) (first round)\n"
      "  row by row %.2f s scaled from %d students, %.1f statements per "
      "student (%.1f x faster, goal 10 x: %s)\n",
      n, unitsPosted, legs, int(ours.size()), load0, benchLoad(), waited, oursMed, listed(ours).c_str(),
      listed(slowestChunk).c_str(), unitsPosted ? oursMed / unitsPosted * 1e3 : 0, perStudentStatements, floorMed,
      listed(setFloor).c_str(), listed(ratios).c_str(), vsFloor,
      BenchGoal::atMost("fee run, " + std::to_string(n) +
                            " students on the server, the median of the rounds' own ratios to the set-based floor",
                        vsFloor, 3.0),
      scaleGoal,
      BenchGoal::atMost("fee run, " + std::to_string(n) +
                            " students on the server, the median of the rounds' own ratios to the set-based floor, "
                            "the scale's goal",
                        vsFloor, scaleGoal),
      medVsMed, vsBest, floorT, floorT > 0 ? oursMed / floorT : 0, floorRoutinesT,
      floorRoutinesT > 0 ? oursMed / floorRoutinesT : 0, rowT, rowSample, rowStatements, faster,
      BenchGoal::atLeast("fee run, " + std::to_string(n) + " students on the server, faster than row by row", faster,
                         10.0));
}

// The fee run's Validasi as the clerk presses it in the window (frmSppAuto: the list drawn by its
// Preview, the question answered Yes, the run posting every student of the list on a connection of
// its own under the panel, the end told), a 10 ms timer beating on the window's thread all the
// while: the window's longest beat while the run posts (goal 16 ms), the whole press beside the
// set-based floor of the same students (the run's goals: 3 x; 1.5 x at school scale, 2 x at ten
// times), every balance equal to its legs after it. Then the same again with Batal pressed a third
// of the way: the chunk under way stopped on the server, the press's return once the run counted
// what stood, every balance equal to its legs. One round a scale (at ten times the list is 20,000
// students: 720,000 legs).
void BM_FeeValidasiPanel(benchmark::State& state) {
  const int n = int(state.range(0));
  frmSppAuto f;
  showForm(f);
  LongWorkWatch::Beats beats;
  LongWorkWatch::Stop stop;
  QStringList told, toldStopped;
  double floorT = 0, waited = 0, copyCpu = 0;
  int listRows = 0, students = 0, legs = 0, legsStopped = 0, off = 0, offStopped = 0;
  const double load0 = benchLoad();
  auto postedLegs = [] {
    DbRecordSource c;
    c.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' AND "
                          "trans_rekening LIKE '96.%'"),
           KoneksiUtama());
    return int(c.integer(QStringLiteral("n")));
  };
  auto press = [&f] {
    f.cmdValidasi->click();
    f.repaint();
  };
  for (auto _ : state) {
    if (!seed(n)) {
      state.SkipWithError("seed failed");
      return;
    }
    std::vector<FeeBillRow> rows;
    FeeRun::loadBills(KoneksiUtama(), &rows);
    const std::vector<FeeUnit> units = FeeRun::units(rows);
    students = int(units.size());
    {
      // what a copy of the list's rows costs the thread that makes it (the window's copies its list
      // before the run starts)
      const double cpu0 = LongWorkWatch::threadCpuMs();
      const std::vector<FeeBillRow> copy = rows;
      copyCpu = LongWorkWatch::threadCpuMs() - cpu0;
      listRows = int(copy.size());
    }
    waited += settle();
    {
      // Preview as the clerk presses it: the run's lock taken on the window's connection, the list drawn
      LongWorkWatch::AnswerYes yes;
      f.Preview();
    }
    {
      LongWorkWatch::AnswerYes yes(&told);
      beats = LongWorkWatch::beatsAround(press);
    }
    state.SetIterationTime(beats.whole / 1e3);
    legs = postedLegs();
    off = balancesOff();
    undoRun();
    waited += settle();
    // the floor in parts of 2,000 students (the JSON of one statement holds that many within the
    // server's packet), each its own transaction
    floorT = 0;
    for (size_t i = 0; i < units.size(); i += 2000)
      floorT += setFloorRun(std::vector<FeeUnit>(units.begin() + i, units.begin() + std::min(units.size(), i + 2000)),
                            int(i) * 100);  // at most 18 legs' pairs a student
    undoRun();
    // Batal a third of the way, into whatever statement of the run's session runs then (a chunk's
    // routine shows the statement under way in it)
    waited += settle();
    {
      // Preview as the clerk presses it: the run's lock taken on the window's connection, the list drawn
      LongWorkWatch::AnswerYes yes;
      f.Preview();
    }
    stop = LongWorkWatch::batalAround(&f, KoneksiUtama().openArgs(), KoneksiUtama().serverConnectionId(),
                                      QStringLiteral("%"), int(beats.whole / 3), press, &toldStopped);
    legsStopped = postedLegs();
    offStopped = balancesOff();
    undoRun();
  }
  if (legs == 0) {
    nothingMeasured(state, "fee run under the panel");
    return;
  }
  benchRows(state, legs);
  const double ratio = floorT > 0 ? beats.whole / 1e3 / floorT : 1e9;
  const double scaleGoal = n > 2000 ? 2.0 : 1.5;
  const std::string what = "fee run under the panel, " + std::to_string(n) + " students";
  std::fprintf(
      stderr,
      "\n%s (load %.1f to %.1f; %.1f s waited for the purge of undone legs): Validasi pressed, %d students, %d legs "
      "posted in %.2f s (told: \"%s\"); every balance equal to its legs: %s\n  the set-based floor of the same "
      "students (in parts of 2,000) %.2f s: %.2f x (goal 3 x: %s; goal %.1f x at this scale: %s)\n  the window's "
      "longest beat while it posted %.1f ms, the window thread's own CPU in it %.1f ms (the first %.1f, the others "
      "%.1f; the most CPU in a gap %.1f ms), %d of %d beats over 16 ms (goal 16 ms: %s); the turn that told its end "
      "%.1f ms; a copy of the list's "
      "%d rows %.1f ms of CPU\n  %s; %d legs "
      "stood (told: \"%s\"); every balance equal to its legs: %s\n",
      what.c_str(), load0, benchLoad(), waited, students, legs, beats.whole / 1e3,
      qPrintable(told.join(QStringLiteral(" / ")).left(160)),
      BenchGoal::holds(what + ", every balance equal to its legs", off == 0), floorT, ratio,
      BenchGoal::atMost(what + ", against the set-based floor", ratio, 3.0), scaleGoal,
      BenchGoal::atMost(what + ", against the set-based floor, the scale's goal", ratio, scaleGoal), beats.longest,
      beats.cpuOfLongest, beats.first, beats.rest, beats.cpuMost, beats.over, beats.count,
      BenchGoal::atMost(what + ", the window's longest beat", beats.longest, 16, "ms"), beats.endTurn, listRows,
      copyCpu,
      stop.pressed
          ? ("Batal pressed " + std::to_string(int(stop.statementRan)) +
             " ms into a chunk: the run's session gone from the server " + std::to_string(int(stop.gone)) +
             " ms after the press, the window's press returned " + std::to_string(int(stop.answered)) + " ms after it")
                .c_str()
          : "Batal not pressed: the run ended first",
      legsStopped, qPrintable(toldStopped.join(QStringLiteral(" / ")).left(160)),
      BenchGoal::holds(what + ", after Batal every balance equal to its legs", offStopped == 0));
  state.counters["longest_beat_ms"] = beats.longest;
  state.counters["batal_gone_ms"] = stop.gone;
}

QString recapSql() {
  return QStringLiteral(
      "SELECT detail_nasabah_nama, detail_nasabah_kelas, detail_tabungan, detail_biaya_spp as Tagihan, "
      "detail_angsuran_spp as Bayar, "
      "GetTabSaldoAktif(detail_tabungan, CURDATE()) as Saldo, GetSppTunggakan(detail_tabungan, ?) as Tunggakan, "
      "IF(detail_status_spp=1, 'LUNAS', 'BELUM') as Status FROM `data_spp_detail` WHERE detail_periode = ? "
      "ORDER BY detail_nasabah_kelas, detail_nasabah_nama ASC ");
}

const QString kRecapBest = QStringLiteral(
    "SELECT d.detail_nasabah_nama, d.detail_nasabah_kelas, d.detail_tabungan, d.detail_biaya_spp as Tagihan, "
    "d.detail_angsuran_spp as Bayar, COALESCE(s.saldo, 0) as Saldo, COALESCE(t.tung, 0) as Tunggakan, "
    "IF(d.detail_status_spp=1, 'LUNAS', 'BELUM') as Status FROM data_spp_detail d "
    "LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) saldo "
    "  FROM data_tabungan_trans WHERE trans_status IN (0, 1) AND trans_tanggal <= CURDATE() GROUP BY trans_rekening) s "
    "  ON s.trans_rekening = d.detail_tabungan "
    "LEFT JOIN (SELECT detail_tabungan, SUM(GREATEST(detail_biaya_spp - detail_angsuran_spp, 0)) tung FROM "
    "data_spp_detail "
    "  WHERE detail_periode <= ? GROUP BY detail_tabungan) t ON t.detail_tabungan = d.detail_tabungan "
    "WHERE d.detail_periode = ? ORDER BY d.detail_nasabah_kelas, d.detail_nasabah_nama");

void BM_FeeRecap(benchmark::State& state) {
  if (!seeded_(state)) return;
  DbRecordSource p;
  p.Open(QStringLiteral("SELECT periode_kode FROM v_spp_periode WHERE periode_no = 12"), KoneksiUtama());
  const QString periode = p.text(QStringLiteral("periode_kode"));
  frmSppRekap f;
  showForm(f);
  f.txtKdJenis->setText(QStringLiteral("1"));
  f.txtKdPeriode->setText(periode);
  double screen = 0, raw = 0, best = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    f.cmdPreview->click();
    f.repaint();
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = f.ListView1->rowCount();
    t0 = std::chrono::steady_clock::now();
    rawStatement(recapSql(), {periode, periode});
    raw += seconds(t0);
    t0 = std::chrono::steady_clock::now();
    rawStatement(kRecapBest, {periode, periode});
    best += seconds(t0);
  }
  if (rows == 0) {
    nothingMeasured(state, "recap preview");
    return;
  }
  benchRows(state, rows);  // the rows the recap listed
  const double n = double(state.iterations());
  std::fprintf(
      stderr,
      "recap preview (%lld students): screen %.0f ms for %d rows, its statement %.0f ms (%.2f x, goal 1.5: %s), "
      "best equivalent statement %.0f ms\n",
      static_cast<long long>(state.range(0)), screen / n * 1e3, rows, raw / n * 1e3, raw > 0 ? screen / raw : 0,
      BenchGoal::atMost("recap preview, " + std::to_string(state.range(0)) + " students, against its statement",
                        raw > 0 ? screen / raw : 1e9, 1.5),
      best / n * 1e3);
}

const QString kPivot = QStringLiteral(
    "SELECT n.nasabah_nama_lengkap, n.nasabah_kelas, d.detail_tabungan, "
    "SUM(IF(p.periode_no = 1, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 2, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 3, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 4, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 5, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 6, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 7, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 8, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 9, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 10, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 11, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 12, d.detail_angsuran_spp, NULL)), "
    "SUM(d.detail_angsuran_spp) FROM data_spp_detail d JOIN v_spp_periode p ON p.periode_kode = d.detail_periode "
    "JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan LEFT JOIN data_nasabah_master n ON n.nasabah_id "
    "= m.tab_nasabah "
    "GROUP BY d.detail_tabungan ORDER BY 2, 1, 3");

// The report's Preview (the schedule brought up to date, the list made, read and shown) beside
// the one grouped pivot statement, each round; the verdict sets the median screen against the
// median statement. Goal: 3 x, as the other bulk screens.
void BM_FeeLajur(benchmark::State& state) {
  if (!seeded_(state)) return;
  frmSppLajur f;
  showForm(f);
  f.cboJenis->setCurrentIndex(0);
  std::vector<double> screen, pivot;
  int rows = 0;
  const double load0 = benchLoad();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    f.cmdPreview->click();
    f.repaint();
    const double t = seconds(t0);
    screen.push_back(t);
    state.SetIterationTime(t);
    rows = f.ListView1->rowCount();
    t0 = std::chrono::steady_clock::now();
    rawStatement(kPivot);
    pivot.push_back(seconds(t0));
  }
  if (rows == 0) {
    nothingMeasured(state, "twelve-period report");
    return;
  }
  benchRows(state, rows);  // the rows the report listed
  const double s = median(screen), p = median(pivot), ratio = p > 0 ? s / p : 1e9;
  std::fprintf(stderr,
               "twelve-period report (%lld students; load %.1f to %.1f): screen median %.0f ms (rounds %s ms) for %d "
               "rows (the schedule brought up to date first), one grouped pivot statement median %.0f ms (rounds %s "
               "ms): %.2f x (goal 3 x: %s)\n",
               static_cast<long long>(state.range(0)), load0, benchLoad(), s * 1e3, listed(screen, 1e3, "%.0f").c_str(),
               rows, p * 1e3, listed(pivot, 1e3, "%.0f").c_str(), ratio,
               BenchGoal::atMost("twelve-period report, " + std::to_string(state.range(0)) +
                                     " students, against one grouped pivot statement",
                                 ratio, 3.0));
}

// The close of a connection that ran the fee routines of a whole school (the list, both
// twelve-period reports): the program's own close (DbConnection::Close, with its deadline of
// DbConnection::kCloseWaitMs) beside the rows it held, and what it left for the server's upkeep.
// Goal: the close ends within its deadline (the program's end waits for nothing longer). One round
// a scale: the routines of a whole school take most of its time, and the benchmark's 900 s are
// nearly used by the others.
void BM_FeeCloseAfterRoutines(benchmark::State& state) {
  if (!seeded_(state)) return;
  const QString rowsOf = QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM kerja_temp_spp_tagihan WHERE sesi = ?) + (SELECT COUNT(*) FROM "
      "kerja_tmp_spp_saldo WHERE sesi = ?) + (SELECT COUNT(*) FROM kerja_tmp_spp_periode WHERE sesi = ?) + "
      "(SELECT COUNT(*) FROM kerja_tmp_spp_bayar WHERE sesi = ?) + (SELECT COUNT(*) FROM kerja_tmp_spp_lajur WHERE "
      "sesi = ?) + (SELECT COUNT(*) FROM kerja_temp_spp_lajur WHERE sesi = ?) + (SELECT COUNT(*) FROM "
      "kerja_temp_makan_lajur WHERE sesi = ?) AS n");
  auto count = [&](qint64 id) {
    DbRecordSource r;
    const QVariantList ids(7, id);
    return r.Open(rowsOf, KoneksiUtama(), ids) ? r.integer(QStringLiteral("n")) : -1;
  };
  qint64 held = 0, left = 0;
  std::vector<double> closes;
  const double load0 = benchLoad();
  for (auto _ : state) {
    DbConnection c;
    c.Open(KoneksiUtama().openArgs());
    for (const char* call : {"CALL TarikTagihanSPP()", "CALL HitungSppLajur(0)", "CALL HitungSppLajur(1)"})
      if (!c.Execute(QString::fromLatin1(call))) {
        state.SkipWithError(qPrintable(c.lastError()));
        return;
      }
    const qint64 id = c.serverConnectionId();
    held = count(id);
    const auto t0 = std::chrono::steady_clock::now();
    c.Close();
    const double t = seconds(t0);
    closes.push_back(t);
    state.SetIterationTime(t);
    left = count(id);
    // what the close left is the upkeep's: gone before the next round
    if (left > 0) KoneksiUtama().Execute(QStringLiteral("CALL olvenix_kerja_bersih()"));
  }
  if (held <= 0) {
    nothingMeasured(state, "close after the fee routines");
    return;
  }
  benchRows(state, int(held));
  const double m = median(closes);
  std::fprintf(stderr,
               "close after the fee routines (%lld students; load %.1f to %.1f): %lld work rows held, the close "
               "median %.0f ms (rounds %s ms), %lld rows left to the upkeep after the last (goal: within the "
               "close's %d ms: %s)\n",
               static_cast<long long>(state.range(0)), load0, benchLoad(), static_cast<long long>(held), m * 1e3,
               listed(closes, 1e3, "%.0f").c_str(), static_cast<long long>(left), DbConnection::kCloseWaitMs,
               BenchGoal::atMost("close after the fee routines, " + std::to_string(state.range(0)) +
                                     " students, against the close's deadline",
                                 m, DbConnection::kCloseWaitMs / 1000.0, "s"));
}

// Every benchmark of one scale runs before those of the next, so each data set is made once.
void registerBenchmarks() {
  for (int n : {2000, 20000}) {
    const struct {
      const char* name;
      void (*fn)(benchmark::State&);
      int iterations;
    } benches[] = {{"BM_FeePreview", BM_FeePreview, 1},
                   {"BM_FeeValidasi", BM_FeeValidasi, kRounds},
                   {"BM_FeeValidasiPanel", BM_FeeValidasiPanel, 1},
                   {"BM_FeeRecap", BM_FeeRecap, 3},
                   {"BM_FeeLajur", BM_FeeLajur, 3},
                   {"BM_FeeCloseAfterRoutines", BM_FeeCloseAfterRoutines, 1}};
    for (const auto& b : benches) {
      // the press under the panel at ten times adds minutes beyond scripts/bench's 900 s a benchmark
      if (b.fn == BM_FeeValidasiPanel && n > 2000 && qEnvironmentVariableIntValue("OLVENIX_BENCH_LIMIT") < 2400) {
        std::fprintf(stderr, "BM_FeeValidasiPanel at ten times not run: it needs OLVENIX_BENCH_LIMIT=2400 or more\n");
        continue;
      }
      benchmark::RegisterBenchmark(b.name, b.fn)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(b.iterations);
    }
  }
}

std::unique_ptr<BusyLoops> busyLoops;

}  // namespace

int main(int argc, char** argv) {
  registerBenchmarks();
  const int rc = runBenchmarks(
      argc, argv,
      [] {
        if (!setUp()) return false;
        busyLoops = BusyLoops::asAsked(KoneksiUtama().openArgs());
        return true;
      },
      [] {
        busyLoops.reset();
        tearDown();
      });
  return rc != 0 ? rc : (measuredNothing ? 1 : 0);
}
