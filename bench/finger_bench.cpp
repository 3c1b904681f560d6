// Fingerprint identification against the stored templates, on libfprint's virtual reader with
// its own storage (FP_VIRTUAL_DEVICE_STORAGE). One cycle is what the identification window does
// between two results: hand the stored gallery to the reader (read from the server and
// deserialised, or kept from the last touch), wait for the finger, the touch, the result.
// Beside it: the statement that reads every template, sent raw.
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchMain.h"
#include "cards/FingerStore.h"
#include "cards/LibfprintDevice.h"
#include "core/db/Koneksi.h"

namespace {

constexpr int kEnrolled = 2000;  // prints enrolled on the reader; larger galleries repeat them
QTemporaryDir* g_dir = nullptr;
LibfprintDevice* g_dev = nullptr;
QString g_sock;
QList<QByteArray> g_prints;

DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

bool send(const QByteArray& cmd) {
  QLocalSocket s;
  s.connectToServer(g_sock);
  if (!LibfprintDevice::pumpUntil([&] { return s.state() == QLocalSocket::ConnectedState; }, 3000)) return false;
  s.write(cmd);
  s.flush();
  LibfprintDevice::pumpUntil([&] { return s.bytesToWrite() == 0; }, 3000);
  s.disconnectFromServer();
  return true;
}

bool enrolAll() {
  if (!send("SET_ENROLL_STAGES 1")) return false;
  LibfprintDevice::pumpUntil([] { return false; }, 50);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kEnrolled; ++i) {
    QByteArray templ;
    QObject ctx;
    QObject::connect(g_dev, &FingerprintDevice::enrollDone, &ctx, [&](const QByteArray& b) { templ = b; });
    g_dev->startEnroll();
    send("SCAN finger-" + QByteArray::number(i));
    if (!LibfprintDevice::pumpUntil([&] { return !templ.isEmpty(); }, 5000)) {
      std::fprintf(stderr, "enrolment %d did not finish\n", i);
      return false;
    }
    g_prints << templ;
  }
  std::fprintf(stderr, "%d prints enrolled in %.1f s\n", kEnrolled, t.elapsed() / 1000.0);
  return true;
}

// The table holds `rows` templates: the enrolled prints, repeated under other accounts.
void store(int rows) {
  DbConnection& r = root();
  r.Execute(QStringLiteral("DELETE FROM data_tabungan_finger WHERE finger_kode LIKE '96.101.%'"));
  r.beginTransaction();
  for (int i = 0; i < rows; ++i)
    r.Execute(QStringLiteral("INSERT INTO data_tabungan_finger VALUES (?, ?)"),
              {QStringLiteral("96.101.%1").arg(i, 5, 10, QLatin1Char('0')), g_prints[i % g_prints.size()]});
  r.commit();
  FingerStore::invalidate();
}

// One cycle; returns the matched entry.
int cycle(int finger) {
  const FingerStore::Gallery g = FingerStore::gallery(KoneksiUtama()).valueOr({});
  g_dev->setGallery(g.templates, g.generation);
  int result = -2;
  QObject ctx;
  QObject::connect(g_dev, &FingerprintDevice::identifyResult, &ctx, [&](int i) { result = i; });
  g_dev->startIdentify();
  send("SCAN finger-" + QByteArray::number(finger));
  LibfprintDevice::pumpUntil([&] { return result != -2; }, 10000);
  g_dev->stop();
  return result;
}

void BM_IdentifyCycle(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool cached = state.range(1) != 0;
  store(rows);
  int finger = 0, matched = 0;
  for (auto _ : state) {
    if (!cached) FingerStore::invalidate();
    finger = (finger + 737) % kEnrolled;
    if (cycle(finger) >= 0) ++matched;
  }
  if (matched != static_cast<int>(state.iterations())) state.SkipWithError("a touch was not identified");
  state.counters["templates"] = rows;
  benchRows(state, matched);
}

// The read of every template alone, raw.
void BM_GalleryStatementRaw(benchmark::State& state) {
  store(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QSqlQuery q(KoneksiUtama().database());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT finger_kode, finger_file FROM data_tabungan_finger"));
    int n = 0;
    while (q.next()) {
      benchmark::DoNotOptimize(q.value(1));
      ++n;
    }
    benchRows(state, n);
  }
}

}  // namespace

BENCHMARK(BM_IdentifyCycle)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();  // a touch waits on the reader and the server: its time is the clock's
BENCHMARK(BM_GalleryStatementRaw)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
  return runBenchmarks(
      argc, argv,
      [] {
        // The benchmark stores templates under accounts of its own: only on the server scripts/bench made.
        if (qEnvironmentVariable("OLVENIX_BENCH_SERVER") != QLatin1String("throwaway")) {
          std::fprintf(stderr, "run scripts/bench: this benchmark stores fingerprint templates of its own\n");
          return false;
        }
        g_dir = new QTemporaryDir;
        writeBenchProgramConfig(g_dir->path());
        if (!root().isOpen() || !BukaKoneksiUtama()) return false;
        g_sock = g_dir->filePath(QStringLiteral("fp.sock"));
        qputenv("FP_VIRTUAL_DEVICE_STORAGE", g_sock.toLocal8Bit());
        g_dev = new LibfprintDevice;
        if (!LibfprintDevice::pumpUntil([] { return g_dev->available(); }, 5000)) {
          std::fprintf(stderr, "the virtual reader did not open\n");
          return false;
        }
        return enrolAll();
      },
      [] {
        if (!g_dir) return;  // refused above: nothing was touched
        if (root().isOpen())
          root().Execute(QStringLiteral("DELETE FROM data_tabungan_finger WHERE finger_kode LIKE '96.101.%'"));
        delete g_dev;
        releaseConnections();
        delete g_dir;
      });
}
