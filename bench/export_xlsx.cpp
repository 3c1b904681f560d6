// Exporting a large list to .xlsx: 50,000 rows of 10 columns (texts, amounts, dates), as
// ExportToXL writes it, progress bar included, beside its floor: the same rows and formats
// written by libxlsxwriter alone from values already typed (no list, no text conversion).
// Reports rows per second and the ratio to the floor.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include "BenchMain.h"
#include "core/spreadsheet/ListExport.h"
#include "core/spreadsheet/XlsxWriterLib.h"
#include "core/ui/ListView.h"

namespace {

// Both benchmarks use this row count, and each rows_per_second counter multiplies it by the
// iteration count, so changing it changes both lists and both rates.
constexpr int kRows = 50000;

// The list is built once, the first time this is called, and kept for the rest of the run, so
// building its 50,000 rows is never inside a timed loop. It has 11 columns, and every row's first
// cell is an empty string.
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
    // The cells are text as a list holds them. For i = 1234 the amount is "234.234" (i % 1000,
    // then the same value padded to three digits), the opening date is "03-06-2024" (i % 28 + 1 =
    // 3), and the deposit is always "-25.000".
    std::vector<QStringList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      rows.push_back({QString(), QStringLiteral("01.1.%1").arg(i, 5, 10, QLatin1Char('0')),
                      QStringLiteral("Santri Nomor %1").arg(i),
                      QStringLiteral("Jl. Pesantren No. %1, Kota").arg(i % 300), QStringLiteral("0%1").arg(i % 9),
                      QStringLiteral("%1.%2").arg(i % 1000).arg(i % 1000, 3, 10, QLatin1Char('0')),
                      QStringLiteral("-25.000"), QStringLiteral("%1-06-2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("2025-01-%1 10:20:30").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("01"), QStringLiteral("Setoran tunai bulan ke-%1").arg(i % 12 + 1)});
    }
    v->setRows(std::move(rows));
    return v;
  }();
  return *lv;
}

// Each iteration writes the whole list through ListExport::writeList with a real progress bar,
// then deletes the file so the next iteration writes it afresh. The first failure skips the
// benchmark with the export's error text.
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
    // The size is read before the file is removed, so bytes keeps the size from the last
    // successful iteration.
    bytes = QFileInfo(path).size();
    QFile::remove(path);
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(bytes) / 1e6;
  // If no file was ever measured, zero rows are reported.
  benchRows(state, bytes > 0 ? lv.rowCount() : 0);  // a file written, of the list's rows
}
BENCHMARK(BM_ExportToXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor: the rows of bigList() as typed values, written with the export's formats.
struct TypedRow {
  // Indices 0 to 3 go to sheet columns 0 to 3, and indices 4 and 5 go to columns 8 and 9.
  QByteArray text[6];  // number, name, address, class, product, remark
  double saldo, setoran;
  lxw_datetime opened, posted;
};

// These are the same values as bigList(), already converted: text "234.234" becomes 234234.0 (234
// × 1000 + 234), "-25.000" becomes -25000, and a date string becomes its lxw_datetime fields.
const std::vector<TypedRow>& typedRows() {
  static const std::vector<TypedRow> rows = [] {
    std::vector<TypedRow> out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      TypedRow r;
      r.text[0] = QStringLiteral("01.1.%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
      r.text[1] = QStringLiteral("Santri Nomor %1").arg(i).toUtf8();
      r.text[2] = QStringLiteral("Jl. Pesantren No. %1, Kota").arg(i % 300).toUtf8();
      r.text[3] = QStringLiteral("0%1").arg(i % 9).toUtf8();
      r.text[4] = QByteArrayLiteral("01");
      r.text[5] = QStringLiteral("Setoran tunai bulan ke-%1").arg(i % 12 + 1).toUtf8();
      r.saldo = (i % 1000) * 1000.0 + i % 1000;
      r.setoran = -25000;
      // The fields are year, month, day, hour, minute and second, so for i = 2 this is 3 June 2024
      // at midnight.
      r.opened = lxw_datetime{2024, 6, i % 28 + 1, 0, 0, 0};
      r.posted = lxw_datetime{2025, 1, i % 28 + 1, 10, 20, 30};
      out.push_back(r);
    }
    return out;
  }();
  return rows;
}

// The lower bound: only libxlsxwriter calls on prepared values. If the library is not loaded, the
// benchmark is skipped before any timing.
void BM_XlsxWriterAloneFloor(benchmark::State& state) {
  const XlsxWriterLib& lx = xlsxLib();
  if (!lx.loaded) {
    state.SkipWithError("libxlsxwriter could not be loaded");
    return;
  }
  const std::vector<TypedRow>& rows = typedRows();
  double written = 0;
  QTemporaryDir dir;
  const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("floor.xlsx")).toUtf8();
  for (auto _ : state) {
    lxw_workbook_options opt{};
    // In constant_memory mode libxlsxwriter streams each row out as it is written, so rows must
    // arrive in ascending order, as the loop below keeps them.
    opt.constant_memory = LXW_TRUE;
    opt.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = lx.workbook_new_opt(path.constData(), &opt);
    lxw_worksheet* ws = lx.workbook_add_worksheet(wb, nullptr);
    // Every format is Arial at size 8, optionally bold and with a number format. Formats are added
    // to the workbook, so they are made again for each new workbook.
    auto fmt = [&](bool bold, const char* num) {
      lxw_format* f = lx.workbook_add_format(wb);
      lx.format_set_font_name(f, "Arial");
      lx.format_set_font_size(f, 8);
      if (bold) lx.format_set_bold(f);
      if (num) lx.format_set_num_format(f, num);
      return f;
    };
    lxw_format* plain = fmt(false, nullptr);
    lxw_format* bold = fmt(true, nullptr);
    lxw_format* date = fmt(false, "dd-mm-yyyy");
    lxw_format* dateTime = fmt(false, "dd-mm-yyyy hh:mm:ss");
    // Row 0 holds the title and row 1 holds ten "Kolom" headers, so the data starts at row 2.
    lx.worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold);
    lx.worksheet_write_string(ws, 0, 0, "Daftar Rekening", bold);
    lx.worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, bold);
    for (int c = 0; c < 10; ++c) lx.worksheet_write_string(ws, 1, lxw_col_t(c), "Kolom", bold);
    lxw_row_t row = 2;
    for (const TypedRow& r : rows) {
      lx.worksheet_set_row(ws, row, LXW_DEF_ROW_HEIGHT, plain);
      lx.worksheet_write_string(ws, row, 0, r.text[0].constData(), plain);
      lx.worksheet_write_string(ws, row, 1, r.text[1].constData(), plain);
      lx.worksheet_write_string(ws, row, 2, r.text[2].constData(), plain);
      lx.worksheet_write_string(ws, row, 3, r.text[3].constData(), plain);
      lx.worksheet_write_number(ws, row, 4, r.saldo, plain);
      lx.worksheet_write_number(ws, row, 5, r.setoran, plain);
      // Each date is copied into a local before its address is passed to the write call.
      lxw_datetime o = r.opened, p = r.posted;
      lx.worksheet_write_datetime(ws, row, 6, &o, date);
      lx.worksheet_write_datetime(ws, row, 7, &p, dateTime);
      lx.worksheet_write_string(ws, row, 8, r.text[4].constData(), plain);
      lx.worksheet_write_string(ws, row, 9, r.text[5].constData(), plain);
      ++row;
    }
    // The row counter starts at 2, so subtracting 2 gives the data rows written: 50,000.
    written = double(row - 2);
    // Closing the workbook is what writes the file. A failure skips the benchmark.
    if (lx.workbook_close(wb) != LXW_NO_ERROR) {
      state.SkipWithError("the floor workbook could not be written");
      break;
    }
    QFile::remove(QString::fromUtf8(path));
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
  benchRows(state, written);
}
BENCHMARK(BM_XlsxWriterAloneFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// Only the arguments are passed here, with no set-up or tear-down functions.
int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
