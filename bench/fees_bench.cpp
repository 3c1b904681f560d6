// The school and meal fees at school scale (2,000 fee-paying students) and at ten times that:
// twelve started periods, thirty legs per student (24 deposits, the first three periods' fees),
// a school and a meal account with every student's fee credits.
//  - Preview of the fee run (TarikTagihanSPP and the list filled) beside one grouped statement
//    that computes the same bills from the same rows without writing anything.
//  - Validasi with both fees due in nine periods (18 pairs per student), each student in its own
//    transaction, beside the floor (the same legs by one multi-row insert per student, in as many
//    transactions) and beside the row-by-row way (every statement on its own, two fee
//    recomputations per student; measured on 200 students). Goals: within 3 x the floor, at
//    least 10 x faster than row by row. Statements per student as the server counts them.
//    At ten times the students, the run posts the first 2,000 of them.
//  - Recap Preview of one period: the screen beside its statement (goal 1.5 x) and beside the best
//    equivalent statement (joins and grouped sums instead of per-row functions).
//  - The twelve-period report: the screen beside one grouped pivot statement.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "96" and go away
// afterwards, and the fee settings it changes are put back.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <cstdio>

#include "BenchMain.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "fees/FeeRun.h"
#include "fees/frmSppAuto.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"

namespace {

const QString kSekolah = QStringLiteral("96.182.00001");
const QString kMakan = QStringLiteral("96.182.00002");
int seeded = 0;
QStringList savedSettings;  // "key=value" of the settings changed here

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%'"),
    QStringLiteral("DELETE FROM data_spp_detail WHERE detail_tabungan LIKE '96.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '96'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '96'"),
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool run(const QString& sql, const QVariantList& p = {}) {
  if (KoneksiUtama().Execute(sql, p)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(KoneksiUtama().lastError()), qPrintable(sql.left(300)));
  return false;
}

qint64 questions() {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), KoneksiUtama());
  return rs.integer(QStringLiteral("Value"));
}

int rawStatement(const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql);
  for (const QVariant& v : params) q.addBindValue(v);
  ok = ok && q.exec();
  if (!ok) {
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
    return -1;
  }
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

void setApp(const QString& key, const QString& value) {
  run(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {key});
  run(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES (?, ?)"), {key, value});
}

// Takes every fee leg posted by a run out again and brings the balances and the schedule back.
void undoRun() {
  run(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%' AND trans_reg_alias IN "
                     "('AutoSPP', 'floor', 'rowwise')"));
  run(QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar"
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
                     " CONCAT('P-', 7 + seq MOD 6, CHAR(65 + seq MOD 4)) FROM seq_1_to_") + N,
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas)"
                     " VALUES ('96.1.900001', '96', 'BENDAHARA', ''), ('96.1.900002', '96', 'DAPUR', '')"),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status,"
                     " tab_syahriah, tab_syahriah2) SELECT CONCAT('96.181.', LPAD(seq, 6, '0')), '96',"
                     " CONCAT('96.1.', LPAD(seq, 6, '0')), '81', 1, 350000, 450000 FROM seq_1_to_") + N,
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
                     " VALUES ('96.182.00001', '96', '96.1.900001', '82', 1), ('96.182.00002', '96', '96.1.900002', '82', 1)"),
      // 24 deposits of 500,000 over the year
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
                     " trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
                     " SELECT CONCAT('FB', LPAD(a.seq, 6, '0'), LPAD(b.seq, 2, '0')),"
                     " @awal + INTERVAL (b.seq - 1) * 14 DAY, '01', '96', CONCAT('96.181.', LPAD(a.seq, 6, '0')),"
                     " 500000, 1, 'Setor', 'bench', TIMESTAMP(@awal + INTERVAL (b.seq - 1) * 14 DAY, '08:00:00')"
                     " FROM seq_1_to_") + N + QStringLiteral(" a JOIN seq_1_to_24 b"),
      // the first three periods' fees: a pair per fee
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,"
                     " trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, trans_kuitansi,"
                     " trans_status, trans_uraian, trans_reg_alias, trans_reg_time)"
                     " SELECT CONCAT('01', IF(l.seq = 1, '14', '15'), 'F', LPAD(a.seq, 6, '0'), p.seq, f.seq),"
                     " @awal + INTERVAL (p.seq - 1) MONTH + INTERVAL 4 DAY, IF(l.seq = 1, '14', '15'), '96',"
                     " IF(l.seq = 1, CONCAT('96.181.', LPAD(a.seq, 6, '0')), IF(f.seq = 1, '96.182.00001', '96.182.00002')),"
                     " IF(l.seq = 1, 0, IF(f.seq = 1, 350000, 450000)), IF(l.seq = 1, IF(f.seq = 1, 350000, 450000), 0), 1,"
                     " IF(l.seq = 1, IF(f.seq = 1, '96.182.00001', '96.182.00002'), ''), CONCAT('14', '96.181.', LPAD(a.seq, 6, '0')),"
                     " 1, 'Pembayaran iuran', 'bench', TIMESTAMP(@awal + INTERVAL (p.seq - 1) MONTH + INTERVAL 4 DAY, '09:00:00')"
                     " FROM seq_1_to_") + N + QStringLiteral(" a JOIN seq_1_to_3 p JOIN seq_1_to_2 f JOIN seq_1_to_2 l"),
      QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar) s"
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

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  session().xUserAlias = QStringLiteral("bench");
  session().xRekSekolah = kSekolah;
  session().xRekMakan = kMakan;
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT app_case, app_text FROM set_app WHERE app_case IN ('TanggalAwalTahun', 'RekSekolah', 'RekMakan')"),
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
  if (KoneksiUtama().isOpen()) {
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
    for (const char* k : {"TanggalAwalTahun", "RekSekolah", "RekMakan"})
      KoneksiUtama().Execute(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {QString::fromLatin1(k)});
    for (const QString& s : savedSettings)
      KoneksiUtama().Execute(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES (?, ?)"),
                             {s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1)});
  }
  releaseConnections();
}

const char* verdict(bool met) { return met ? "met" : "GOAL MISSED"; }

// The bills computed by one statement from the same rows: the schedule's billed amounts, the
// payments laid oldest first and the balance split, nothing written.
const QString kGroupedBills = QStringLiteral(
    "WITH p AS (SELECT periode_kode, periode_awal FROM v_spp_periode), "
    "paid AS (SELECT trans_rekening, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS spp, "
    "  SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS makan FROM data_tabungan_trans "
    "  WHERE trans_ob_rekening IN (?, ?) AND trans_kode = '14' AND trans_status IN (0, 1) "
    "  AND trans_tanggal >= (SELECT MIN(periode_awal) FROM p) GROUP BY trans_rekening), "
    "alok AS (SELECT d.detail_tabungan, d.detail_periode, p.periode_awal, "
    "  GREATEST(0, LEAST(d.detail_biaya_spp, COALESCE(b.spp, 0) - (SUM(d.detail_biaya_spp) OVER w - d.detail_biaya_spp))) AS a_spp, "
    "  GREATEST(0, LEAST(d.detail_biaya_makan, COALESCE(b.makan, 0) - (SUM(d.detail_biaya_makan) OVER w - d.detail_biaya_makan))) AS a_makan, "
    "  d.detail_biaya_spp, d.detail_biaya_makan FROM data_spp_detail d JOIN p ON p.periode_kode = d.detail_periode "
    "  LEFT JOIN paid b ON b.trans_rekening = d.detail_tabungan "
    "  WINDOW w AS (PARTITION BY d.detail_tabungan ORDER BY d.detail_periode ROWS UNBOUNDED PRECEDING)), "
    "due AS (SELECT a.*, a.detail_biaya_spp - a.a_spp AS d_spp, a.detail_biaya_makan - a.a_makan AS d_makan, "
    "  (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0) FROM data_tabungan_trans t "
    "   WHERE t.trans_rekening = a.detail_tabungan AND t.trans_status IN (0, 1) AND t.trans_tanggal <= CURDATE()) AS saldo "
    "  FROM alok a WHERE a.periode_awal <= CURDATE() AND a.detail_biaya_spp + a.detail_biaya_makan > a.a_spp + a.a_makan), "
    "run AS (SELECT due.*, GREATEST(saldo, 0) AS b, SUM(d_spp + d_makan) OVER (PARTITION BY detail_tabungan ORDER BY detail_periode "
    "  ROWS UNBOUNDED PRECEDING) - d_spp - d_makan AS kum FROM due) "
    "SELECT r.detail_periode, r.detail_tabungan, m.tab_nasabah, n.nasabah_nama_lengkap, n.nasabah_kelas, r.saldo - LEAST(r.b, r.kum), "
    "  r.d_spp, r.d_makan, LEAST(r.b, r.kum + r.d_spp) - LEAST(r.b, r.kum) AS pot_spp, "
    "  LEAST(r.b, r.kum + r.d_spp + r.d_makan) - LEAST(r.b, r.kum + r.d_spp) AS pot_makan "
    "FROM run r JOIN data_tabungan_master m ON m.tab_rekening = r.detail_tabungan AND m.tab_status = 1 "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
    "WHERE LEAST(r.b, r.kum + r.d_spp + r.d_makan) > LEAST(r.b, r.kum) "
    "ORDER BY n.nasabah_kelas, n.nasabah_nama_lengkap, r.detail_tabungan, r.detail_periode");

void BM_FeePreview(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  frmSppAuto f;
  f.resize(1200, 700);
  f.show();
  double screen = 0, grouped = 0;
  int rows = 0, groupedRows = 0;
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
  }
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  std::fprintf(stderr, "fee preview (%lld students): screen %.0f ms for %d rows, one grouped statement %.0f ms for %d rows (%.2f x)\n",
               static_cast<long long>(state.range(0)), screen / n * 1e3, rows, grouped / n * 1e3, groupedRows,
               grouped > 0 ? screen / grouped : 0);
}
BENCHMARK(BM_FeePreview)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int balancesOff() {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk"
                         " - trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '96.%'"
                         " AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening"
                         " WHERE m.tab_kantor = '96' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"),
          KoneksiUtama());
  return int(rs.integer(QStringLiteral("n")));
}

// The floor: each student's legs by one multi-row insert in its own transaction, keys given.
double floorRun(const std::vector<FeeUnit>& units) {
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
    KoneksiUtama().Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                          "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
                                          "trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
                                          "trans_reg_time, trans_reg_alias) VALUES ") +
                               values.join(QStringLiteral(", ")),
                           p);
    KoneksiUtama().commit();
  }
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
        run(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTabungan('01', '14'), trans_tanggal = NOW(), "
                           "trans_kode = '14', trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, trans_jumlah_masuk = 0, "
                           "trans_jumlah_keluar = ?, trans_ob_jenis = 1, trans_ob_rekening = ?, trans_kuitansi = ?, "
                           "trans_uraian = 'x', trans_status = 0, trans_reg_date = NOW(), trans_reg_time = NOW(), "
                           "trans_reg_alias = 'rowwise'"),
            {u.rekening, u.nasabah, m.toDecimalText(), s, QStringLiteral("14") + u.rekening});
        run(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTabungan('01', '15'), trans_tanggal = NOW(), "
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

void BM_FeeValidasi(benchmark::State& state) {
  const int n = int(state.range(0));
  double ours = 0, floorT = 0, rowT = 0;
  int unitsPosted = 0, legs = 0, off = -1;
  double perStudentStatements = 0, rowStatements = 0;
  const int rowSample = 200;
  for (auto _ : state) {
    if (!seed(n)) {
      state.SkipWithError("seed failed");
      break;
    }
    std::vector<FeeBillRow> rows;
    FeeRun::loadBills(KoneksiUtama(), &rows);
    std::vector<FeeUnit> units = FeeRun::units(rows);
    if (units.size() > 2000) units.resize(2000);
    QSet<QString> chosen;
    for (const FeeUnit& u : units) chosen.insert(u.rekening);
    std::vector<FeeBillRow> some;
    for (const FeeBillRow& r : rows)
      if (chosen.contains(r.rekening)) some.push_back(r);
    // ours
    const qint64 q0 = questions();
    auto t0 = std::chrono::steady_clock::now();
    ServiceOutcome refused;
    const FeeRunResult r = FeeRun::run(KoneksiUtama(), some, kSekolah, kMakan, &refused);
    const double t = seconds(t0);
    ours += t;
    state.SetIterationTime(t);
    perStudentStatements = r.posted ? double(questions() - q0 - 1) / r.posted : 0;
    unitsPosted = r.posted;
    off = balancesOff();
    DbRecordSource c;
    c.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' AND trans_rekening LIKE '96.%'"),
           KoneksiUtama());
    legs = int(c.integer(QStringLiteral("n")));
    undoRun();
    // the floor, the same students
    std::vector<FeeUnit> posted(units.begin(), units.begin() + std::min<size_t>(units.size(), size_t(r.posted)));
    floorT += floorRun(posted);
    undoRun();
    // row by row, a sample
    std::vector<FeeUnit> sample(posted.begin(), posted.begin() + std::min<size_t>(posted.size(), size_t(rowSample)));
    const qint64 q1 = questions();
    rowT += rowwiseRun(sample) / double(sample.size()) * double(posted.size());
    rowStatements = sample.empty() ? 0 : double(questions() - q1 - 1) / double(sample.size());
    undoRun();
  }
  const double it = double(state.iterations());
  state.counters["students"] = unitsPosted;
  std::fprintf(stderr,
               "fee run (%d students on the server, %d posted, %d legs, balances off: %d): %.2f s, %.2f ms per student, "
               "%.1f statements per student\n"
               "  floor %.2f s (%.2f x, goal 3 x: %s); row by row %.2f s scaled from %d students, %.1f statements per "
               "student (%.1f x faster, goal 10 x: %s)\n",
               n, unitsPosted, legs, off, ours / it, unitsPosted ? ours / it / unitsPosted * 1e3 : 0, perStudentStatements,
               floorT / it, floorT > 0 ? ours / floorT : 0, verdict(floorT > 0 && ours / floorT <= 3.0), rowT / it, rowSample,
               rowStatements, ours > 0 ? rowT / ours : 0, verdict(ours > 0 && rowT / ours >= 10.0));
}
BENCHMARK(BM_FeeValidasi)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

QString recapSql() {
  return QStringLiteral(
      "SELECT detail_nasabah_nama, detail_nasabah_kelas, detail_tabungan, detail_biaya_spp as Tagihan, detail_angsuran_spp as Bayar, "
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
    "LEFT JOIN (SELECT detail_tabungan, SUM(GREATEST(detail_biaya_spp - detail_angsuran_spp, 0)) tung FROM data_spp_detail "
    "  WHERE detail_periode <= ? GROUP BY detail_tabungan) t ON t.detail_tabungan = d.detail_tabungan "
    "WHERE d.detail_periode = ? ORDER BY d.detail_nasabah_kelas, d.detail_nasabah_nama");

void BM_FeeRecap(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  DbRecordSource p;
  p.Open(QStringLiteral("SELECT periode_kode FROM v_spp_periode WHERE periode_no = 12"), KoneksiUtama());
  const QString periode = p.text(QStringLiteral("periode_kode"));
  frmSppRekap f;
  f.resize(1200, 700);
  f.show();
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
  const double n = double(state.iterations());
  std::fprintf(stderr, "recap preview (%lld students): screen %.0f ms for %d rows, its statement %.0f ms (%.2f x, goal 1.5: %s), "
               "best equivalent statement %.0f ms\n",
               static_cast<long long>(state.range(0)), screen / n * 1e3, rows, raw / n * 1e3, raw > 0 ? screen / raw : 0,
               verdict(raw > 0 && screen / raw <= 1.5), best / n * 1e3);
}
BENCHMARK(BM_FeeRecap)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const QString kPivot = QStringLiteral(
    "SELECT n.nasabah_nama_lengkap, n.nasabah_kelas, d.detail_tabungan, "
    "SUM(IF(p.periode_no = 1, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 2, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 3, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 4, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 5, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 6, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 7, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 8, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 9, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 10, d.detail_angsuran_spp, NULL)), "
    "SUM(IF(p.periode_no = 11, d.detail_angsuran_spp, NULL)), SUM(IF(p.periode_no = 12, d.detail_angsuran_spp, NULL)), "
    "SUM(d.detail_angsuran_spp) FROM data_spp_detail d JOIN v_spp_periode p ON p.periode_kode = d.detail_periode "
    "JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
    "GROUP BY d.detail_tabungan ORDER BY 2, 1, 3");

void BM_FeeLajur(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  frmSppLajur f;
  f.resize(1200, 700);
  f.show();
  f.cboJenis->setCurrentIndex(0);
  double screen = 0, pivot = 0;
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
    rawStatement(kPivot);
    pivot += seconds(t0);
  }
  const double n = double(state.iterations());
  std::fprintf(stderr, "twelve-period report (%lld students): screen %.0f ms for %d rows (the schedule brought up to date "
               "first), one grouped pivot statement %.0f ms (%.2f x)\n",
               static_cast<long long>(state.range(0)), screen / n * 1e3, rows, pivot / n * 1e3, pivot > 0 ? screen / pivot : 0);
}
BENCHMARK(BM_FeeLajur)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
