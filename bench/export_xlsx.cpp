// Exporting a large list to .xlsx: 50,000 rows of 10 columns (texts, amounts, dates), as
// ExportToXL writes it, progress bar included. Reports rows per second.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include "BenchMain.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListView.h"

namespace {

constexpr int kRows = 50000;

ListView& bigList() {
  static ListView* lv = [] {
    auto* v = new ListView;
    v->setColumns({{QString(), 0},
                   {QStringLiteral("No. Rekening"), 1500},
                   {QStringLiteral("Nama"), 2500},
                   {QStringLiteral("Alamat"), 3000},
                   {QStringLiteral("Kelas"), 800},
                   {QStringLiteral("Saldo"), 1500, Qt::AlignRight},
                   {QStringLiteral("Setoran"), 1500, Qt::AlignRight},
                   {QStringLiteral("Tgl Buka"), 1200},
                   {QStringLiteral("Tanggal Transaksi"), 1800},
                   {QStringLiteral("Produk"), 0},
                   {QStringLiteral("Keterangan"), 3000}});
    std::vector<QStringList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      rows.push_back({QString(),
                      QStringLiteral("01.1.%1").arg(i, 5, 10, QLatin1Char('0')),
                      QStringLiteral("Santri Nomor %1").arg(i),
                      QStringLiteral("Jl. Pesantren No. %1, Kota").arg(i % 300),
                      QStringLiteral("0%1").arg(i % 9),
                      QStringLiteral("%1.%2").arg(i % 1000).arg(i % 1000, 3, 10, QLatin1Char('0')),
                      QStringLiteral("-25.000"),
                      QStringLiteral("%1-06-2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("2025-01-%1 10:20:30").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("01"),
                      QStringLiteral("Setoran tunai bulan ke-%1").arg(i % 12 + 1)});
    }
    v->setRows(std::move(rows));
    return v;
  }();
  return *lv;
}

void BM_ExportToXlsx(benchmark::State& state) {
  ListView& lv = bigList();
  QProgressBar bar;
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.xlsx"));
  qint64 bytes = 0;
  for (auto _ : state) {
    const ListExport::Outcome o = ListExport::writeList(&lv, &bar, QStringLiteral("Daftar Rekening"), path);
    if (!o.ok) {
      state.SkipWithError(o.error.toUtf8().constData());
      break;
    }
    bytes = QFileInfo(path).size();
    QFile::remove(path);
  }
  state.counters["rows_per_second"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ExportToXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
