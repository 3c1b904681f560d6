// The customer picker over 5,000 customers: opening it (every customer listed) and one search
// keystroke (the third character), each beside the same statement sent raw on one connection.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BenchMain.h"
#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "customers/frmNasabahCari.h"

namespace {

constexpr int kCustomers = 5000;
DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

void seed() {
  DbConnection& r = root();
  r.Execute(QStringLiteral("DELETE FROM data_nasabah_master"));
  r.Execute(QStringLiteral("SET SESSION max_recursive_iterations = 100000"));
  if (!r.Execute(QStringLiteral(
          "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
          "nasabah_alamat_lengkap, nasabah_kelas, nasabah_anggota, nasabah_pns, nasabah_jenis, nasabah_status) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "SELECT CONCAT(k, '.1.', LPAD(i, 5, '0')), k, CONCAT(k, '1', LPAD(i, 5, '0')), "
          "UPPER(CONCAT(ELT(1 + i % 12, 'Ahmad', 'Muhammad', 'Abdullah', 'Umar', 'Ali', 'Hasan', 'Siti', "
          "'Fatimah', 'Aisyah', 'Zahra', 'Nur', 'Budi'), ' ', ELT(1 + (i * 7) % 10, 'Hidayat', 'Saputra', "
          "'Ramadhan', 'Maulana', 'Kurniawan', 'Lestari', 'Rahmawati', 'Permata', 'Sari', 'Utami'))), "
          "CONCAT('Jl. ', ELT(1 + (i * 3) % 8, 'Merdeka', 'Pahlawan', 'Melati', 'Kenanga', 'Mawar', 'Cempaka', "
          "'Veteran', 'Pasar Baru'), ' No. ', i % 120, ', Desa ', ELT(1 + i % 5, 'Sukamaju', 'Cibadak', "
          "'Margasari', 'Babakan', 'Mekarjaya')), CONCAT(7 + i % 6, ELT(1 + i % 3, 'A', 'B', 'C')), "
          "IF(i % 5 = 0, '1', '0'), '0', '01', 1 "
          "FROM (SELECT i, IF(i % 2 = 0, '01', '02') AS k FROM n) x"),
                 {kCustomers}))
    std::fprintf(stderr, "seed failed: %s\n", qPrintable(r.lastError()));
}

// The picker's statement with the same pattern bound in its four places, every row read.
int rawSearch(const QString& text) {
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
                           "GetNasabahAnggota(nasabah_id) as Anggota, GetNasabahPns(nasabah_id) as Pns, "
                           "nasabah_kelas, nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master "
                           "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? OR nasabah_nama_lengkap LIKE ? "
                           "OR nasabah_alamat_lengkap LIKE ?"));
  for (int i = 0; i < 4; ++i) q.addBindValue(pattern);
  q.exec();
  int rows = 0;
  while (q.next()) {
    for (int c = 0; c < 9; ++c) benchmark::DoNotOptimize(q.value(c));
    ++rows;
  }
  return rows;
}

// A typed "m", as the keyboard delivers it to the search box.
void typeM(QLineEdit* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
  QApplication::sendEvent(box, &press);
  QApplication::sendEvent(box, &release);
}

int openPicker() {
  frmNasabahCari picker;
  picker.view = QStringLiteral("TabunganMaster");
  picker.Form_Load();
  return picker.ListView1->rowCount();
}

void BM_PickerOpen(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = openPicker();
  if (rows != kCustomers) state.SkipWithError("the picker did not list every customer");
  state.counters["rows"] = rows;
}

void BM_PickerOpenRaw(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = rawSearch(QString());
  state.counters["rows"] = rows;
}

// "ah" typed (no search yet), then the third character.
void BM_PickerKeystroke(benchmark::State& state) {
  frmNasabahCari picker;
  picker.Form_Load();
  for (auto _ : state) {
    state.PauseTiming();
    picker.txtCari->blockSignals(true);
    picker.txtCari->setText(QStringLiteral("ah"));
    picker.txtCari->blockSignals(false);
    state.ResumeTiming();
    typeM(picker.txtCari);
  }
  state.counters["rows"] = picker.ListView1->rowCount();
}

void BM_PickerKeystrokeRaw(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = rawSearch(QStringLiteral("ahm"));
  state.counters["rows"] = rows;
}

double seconds(const std::function<void()>& f, int times) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < times; ++i) f();
  return double(t.nsecsElapsed()) / 1e9;
}

}  // namespace

BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PickerOpenRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PickerKeystrokeRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QTemporaryDir dir;
  writeBenchProgramConfig(dir.path());
  Messages::setHandler([](const MessageRecord&) { return true; });
  ProgramControl::setEndHandler([](int) {});
  seed();
  if (!BukaKoneksiUtama()) {
    std::fprintf(stderr, "main connection failed\n");
    return 1;
  }
  session().xKantor = QStringLiteral("00");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Side by side once more, as ratios.
  const int n = 20;
  const double open = seconds([] { openPicker(); }, n);
  const double openRaw = seconds([] { rawSearch(QString()); }, n);
  frmNasabahCari picker;
  picker.Form_Load();
  const double key = seconds(
      [&] {
        picker.txtCari->blockSignals(true);
        picker.txtCari->setText(QStringLiteral("ah"));
        picker.txtCari->blockSignals(false);
        typeM(picker.txtCari);
      },
      n);
  const double keyRaw = seconds([] { rawSearch(QStringLiteral("ahm")); }, n);
  std::printf("picker open over %d customers: %.1f ms, raw statement %.1f ms, ratio %.2f\n", kCustomers,
              open * 1000 / n, openRaw * 1000 / n, open / openRaw);
  std::printf("one search keystroke (%d rows): %.1f ms, raw statement %.1f ms, ratio %.2f\n",
              picker.ListView1->rowCount(), key * 1000 / n, keyRaw * 1000 / n, key / keyRaw);
  releaseConnections();
  root().release();
  return 0;
}
