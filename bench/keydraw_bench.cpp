// The key draw at school scale (an office of 5,000 customers) and at ten times that (50,000):
// 1,000 customers saved one by one through the customer service (draw, insert, commit, each
// save its own transaction) beside a plain loop of the same 1,000 inserts with the numbers known
// in advance, each prepared anew (goal: less than 3x) and kept prepared (printed beside it), and
// one draw on an empty office beside one on a full office (goal: the same cost). Works only in
// offices 76 to 78 of the server scripts/bench starts and removes only what it wrote there.
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerService.h"

namespace {

constexpr int kSaves = 1000;
// Office 76 holds 50,000 customers, office 77 5,000; office 78 stays empty. They are filled once
// (a large delete between runs would leave the server purging while the next run is timed).
const QString kBig = QStringLiteral("76");
const QString kSmall = QStringLiteral("77");
const QString kEmpty = QStringLiteral("78");
QString officeOf(int size) { return size >= 50000 ? kBig : size > 0 ? kSmall : kEmpty; }

std::map<std::string, double> g_ms;  // figures for the summary

DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

void clearOffices() {
  root().Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor IN (?, ?, ?)"),
                 {kBig, kSmall, kEmpty});
}

bool fillOffice(const QString& office, int size) {
  return root().Execute(
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
                     "nasabah_alamat_lengkap, nasabah_jenis, nasabah_status) "
                     "SELECT CONCAT(?, '.1.', LPAD(seq, 5, '0')), ?, CONCAT(?, '1', LPAD(seq, 5, '0')), "
                     "CONCAT('SANTRI ', seq), 'Jl. Pesantren', '1', 1 FROM seq_1_to_%1")
          .arg(size),
      {office, office, office});
}

void removeAbove(int size) {
  const QString office = officeOf(size);
  root().Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = ? AND nasabah_id > ?"),
                 {office, QStringLiteral("%1.1.%2").arg(office).arg(size, 5, 10, QLatin1Char('0'))});
}

CustomerInput input(const QString& office, int i) {
  CustomerInput in;
  in.kantor = office;
  in.namaLengkap = QStringLiteral("Santri Baru %1").arg(i);
  in.alamatLengkap = QStringLiteral("Jl. Pesantren %1").arg(i);
  in.jenis = QStringLiteral("1");
  in.status = QStringLiteral("1");
  return in;
}

const QString kInsert = QStringLiteral(
    "INSERT INTO data_nasabah_master (nasabah_id, nasabah_anggota, nasabah_alt1, nasabah_alt2, nasabah_jenis, "
    "nasabah_kantor, nasabah_nama_lengkap, nasabah_alias, nasabah_kelas, nasabah_nik, nasabah_lahir_kota, "
    "nasabah_lahir_tanggal, nasabah_sex, nasabah_marital, nasabah_pasangan_nama, nasabah_ibu, "
    "nasabah_alamat_lengkap, nasabah_alamat, nasabah_kelurahan, nasabah_kecamatan, nasabah_kota, "
    "nasabah_kodepos, nasabah_telpon, nasabah_pns, nasabah_email, nasabah_pendidikan, nasabah_pendidikan_ket, "
    "nasabah_kerja_jenis, nasabah_kerja_keterangan, nasabah_status, nasabah_reg_tanggal, nasabah_reg_alias, "
    "nasabah_reg_date, nasabah_reg_ip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, 1, CURDATE(), ?, NOW(), ?)");

// The customer service: 1,000 saves, each drawing its number.
void BM_SaveOneByOne(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const QString office = officeOf(size);
  CustomerService svc(KoneksiUtama(), session());
  int failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeAbove(size);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kSaves; ++i)
      if (!svc.save(QStringLiteral("tambah"), input(office, i)).ok()) ++failures;
    g_ms["save " + std::to_string(size)] = double(t.nsecsElapsed()) / 1e6;
  }
  if (failures) state.SkipWithError("saves failed");
  benchRows(state, double(kSaves) * double(state.iterations()) - failures);
}

// The same inserts with the numbers known in advance: no draw, autocommit; the statement prepared
// for each insert (range(1) 0), or kept prepared as the save keeps its insert (1).
void BM_PlainInsertLoop(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const bool kept = state.range(1) != 0;
  const QString office = officeOf(size);
  DbConnection& conn = KoneksiUtama();
  const Session& s = session();
  int failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeAbove(size);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kSaves; ++i) {
      const CustomerInput c = CustomerService::cleaned(input(office, i));
      const QString id = QStringLiteral("%1.1.%2").arg(office).arg(size + 1 + i, 5, 10, QLatin1Char('0'));
      const QVariantList params{id,
                                QStringLiteral("0"),
                                CustomerService::alt1Of(id),
                                c.alt2,
                                c.jenis,
                                c.kantor,
                                c.namaLengkap,
                                c.alias,
                                c.kelas,
                                c.nik,
                                c.kotaLahir,
                                QVariant(),
                                c.sex,
                                c.marital,
                                c.pasangan,
                                c.ibu,
                                c.alamatLengkap,
                                c.jalan,
                                c.desa,
                                c.kecamatan,
                                c.kota,
                                c.kodepos,
                                c.telpon,
                                QStringLiteral("0"),
                                c.email,
                                c.pendidikan,
                                c.ketPendidikan,
                                c.pekerjaan,
                                c.ketPekerjaan,
                                s.xUserAlias,
                                s.xIp};
      if (!(kept ? conn.runKept(kInsert, params) != nullptr : conn.Execute(kInsert, params))) ++failures;
    }
    g_ms[(kept ? "kept " : "plain ") + std::to_string(size)] = double(t.nsecsElapsed()) / 1e6;
  }
  if (failures) state.SkipWithError("inserts failed");
  benchRows(state, double(kSaves) * double(state.iterations()) - failures);
}

// One draw (inside its transaction) on an empty office and on a full one.
void BM_Draw(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  DbConnection& conn = KoneksiUtama();
  const KeyDrawSpec keyRule = CustomerService::numberSpec(officeOf(size));
  QElapsedTimer t;
  qint64 ns = 0, n = 0;
  for (auto _ : state) {
    DbTransaction tx(conn);
    t.start();
    const KeyDraw d = drawKey(conn, keyRule);
    ns += t.nsecsElapsed();
    ++n;
    if (!d.ok()) {
      state.SkipWithError("draw failed");
      break;
    }
    benchmark::DoNotOptimize(d.key);
  }
  if (n) g_ms["draw " + std::to_string(size)] = double(ns) / double(n) / 1e6;
  benchRows(state, double(n));
}

// Where one save's time goes: its round trips and the plain insert's, as the server counts them,
// then each statement's own time on the server (profiling on), the rest being the trips and the
// client.
void BM_WhereTheTimeGoes(benchmark::State& state) {
  const QString office = officeOf(5000);
  DbConnection& conn = KoneksiUtama();
  CustomerService svc(conn, session());
  int saved = 0;
  for (auto _ : state) {
    removeAbove(5000);
    svc.save(QStringLiteral("tambah"), input(office, 0));  // the statements prepared
    const BenchSql::Trips save = BenchSql::roundTrips(conn, [&] {
      saved += svc.save(QStringLiteral("tambah"), input(office, 1)).ok() ? 1 : 0;
    });
    const BenchSql::Trips plain = BenchSql::roundTrips(conn, [&] {
      conn.Execute(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap) "
                                  "VALUES (?, ?, 'Santri')"),
                   {QStringLiteral("%1.1.09999").arg(office), office});
    });
    // (that number out again: the next save draws where the saves left off)
    root().Execute(QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_id = ?"),
                   {QStringLiteral("%1.1.09999").arg(office)});
    std::printf("\nround trips, as the server counts them: one save %lld (%s); one plain insert %lld (%s)\n",
                save.trips, qPrintable(save.text()), plain.trips, qPrintable(plain.text()));
    conn.Execute(QStringLiteral("SET profiling = 1, profiling_history_size = 30"));
    QElapsedTimer t;
    t.start();
    saved += svc.save(QStringLiteral("tambah"), input(office, 2)).ok() ? 1 : 0;
    const double whole = double(t.nsecsElapsed()) / 1e6;
    conn.Execute(QStringLiteral("SET profiling = 0"));
    DbRecordSource prof;
    prof.Open(QStringLiteral("SHOW PROFILES"), conn);
    double onServer = 0;
    std::printf("one save into an office of 5,000, %.3f ms on the client's clock; each statement on the server:\n",
                whole);
    for (; !prof.AtEnd(); prof.MoveNext()) {
      const QString q = prof.text(QStringLiteral("Query"));
      if (q.startsWith(QLatin1String("SET profiling"))) continue;
      const double d = prof.Value(QStringLiteral("Duration")).toDouble() * 1e3;
      onServer += d;
      std::printf("  %7.3f ms  %s\n", d, qPrintable(q.left(100)));
    }
    std::printf("  %7.3f ms on the server in all, %.3f ms in the trips and the client\n", onServer, whole - onServer);
  }
  removeAbove(5000);
  benchRows(state, saved);
}

BENCHMARK(BM_PlainInsertLoop)
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({5000, 1})
    ->Args({50000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneByOne)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Arg(0)->Arg(5000)->Arg(50000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhereTheTimeGoes)->Iterations(1)->Unit(benchmark::kMillisecond);

QTemporaryDir* g_dir = nullptr;

bool setUp() {
  if (!root().isOpen()) return false;
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_nasabah_master WHERE nasabah_kantor IN (?, ?, ?)"), root(),
          {kBig, kSmall, kEmpty});
  if (rs.integer(QStringLiteral("n")) > 0) {
    std::fprintf(stderr, "offices 76 to 78 already hold customers: run this on the server of scripts/bench\n");
    return false;
  }
  // The offices exist for the bench's run (a save may check its office).
  for (const QString& k : {kBig, kSmall, kEmpty})
    root().Execute(QStringLiteral("INSERT IGNORE INTO data_kantor_master (kantor_kode, kantor_nama) VALUES (?, ?)"),
                   {k, QStringLiteral("BENCH %1").arg(k)});
  if (!fillOffice(kBig, 50000) || !fillOffice(kSmall, 5000)) {
    std::fprintf(stderr, "seed failed: %s\n", qPrintable(root().lastError()));
    return false;
  }
  g_dir = new QTemporaryDir;
  writeBenchProgramConfig(g_dir->path());
  QString failure;
  if (!BukaKoneksiUtama(&failure)) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return false;
  }
  Session& s = session();
  s.xUserAlias = QStringLiteral("admin");
  s.xIp = QStringLiteral("127.0.0.1");
  s.xKantor = QStringLiteral("00");
  return true;
}

void tearDown() {
  if (root().isOpen()) {
    clearOffices();
    root().Execute(QStringLiteral("DELETE FROM data_kantor_master WHERE kantor_nama LIKE 'BENCH %'"));
  }
  std::printf("\nKey draw summary (1,000 customers saved one by one; goal: under 3x the plain insert loop; load %.1f)\n",
              benchLoad());
  for (int size : {5000, 50000}) {
    const double save = g_ms["save " + std::to_string(size)], plain = g_ms["plain " + std::to_string(size)];
    if (plain <= 0) continue;
    const double ratio = save / plain;
    const double kept = g_ms["kept " + std::to_string(size)];
    std::printf("  office of %6d: saves %8.1f ms, plain inserts %8.1f ms, ratio %.2fx (goal 3x: %s); plain inserts "
                "kept prepared %8.1f ms, ratio %.2fx\n",
                size, save, plain, ratio,
                BenchGoal::atMost(
                    "1,000 customers saved one by one into " + std::to_string(size) + ", against the plain insert loop",
                    ratio, 3),
                kept, kept > 0 ? save / kept : 0);
  }
  std::printf("One draw: empty office %.3f ms, 5,000 customers %.3f ms, 50,000 customers %.3f ms", g_ms["draw 0"],
              g_ms["draw 5000"], g_ms["draw 50000"]);
  if (g_ms["draw 5000"] > 0)
    std::printf(" (no growth, 50,000 within 1.5x of 5,000: %s)",
                BenchGoal::atMost("one customer-number draw, 50,000 customers against 5,000",
                                  g_ms["draw 50000"] / g_ms["draw 5000"], 1.5));
  std::printf("\n");
  releaseConnections();
  root().release();
  delete g_dir;
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
