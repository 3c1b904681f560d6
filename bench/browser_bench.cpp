// The master-data browser's account list ("TabunganMaster") over 6,000 accounts of 5,000
// students: opening the view (columns, statement, rows, count label, painted) and one search
// keystroke of the third character, each beside the raw statement (sent and every value read)
// measured in the same iteration. Goals: open under 1.5 x raw; a keystroke no longer than its
// statement plus a small list refill.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "98" and go away
// afterwards.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <cstdio>

#include "BenchMain.h"
#include "browser/BrowserViews.h"
#include "browser/Register.h"
#include "browser/frmData.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"

namespace {

constexpr int kStudents = 5000;
constexpr int kAccounts = 6000;
const QString kSearch = QStringLiteral("Ahm");  // about one student in ten

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '98'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '98'"),
    QStringLiteral("DELETE FROM data_tabungan_produk WHERE produk_kode IN ('97', '98')"),
    QStringLiteral("DELETE FROM kode_pemilik WHERE pemilik_kode IN ('97', '98')"),
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool run(const QString& sql) {
  if (KoneksiUtama().Execute(sql)) return true;
  std::fprintf(stderr, "set-up failed: %s\n", qPrintable(KoneksiUtama().lastError()));
  return false;
}

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const QString seed[] = {
      QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_status) VALUES"
                     " ('97', 'TABUNGAN SANTRI', 1), ('98', 'TABUNGAN MAKAN', 1)"),
      QStringLiteral("INSERT INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES ('97', 'SANTRI'), ('98', 'WALI')"),
      QStringLiteral(
          "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2,"
          " nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kota, nasabah_kelas, nasabah_status)"
          " SELECT CONCAT('98.1.', LPAD(seq, 5, '0')), '98', CONCAT('981', LPAD(seq, 5, '0')), CONCAT('S', seq),"
          " CONCAT(ELT(1 + seq MOD 10, 'Ahmad', 'Budi', 'Citra', 'Dewi', 'Eko', 'Fajar', 'Gita', 'Hadi', 'Intan',"
          " 'Joko'), ' ', ELT(1 + (seq DIV 10) MOD 10, 'Santoso', 'Wijaya', 'Saputra', 'Lestari', 'Pratama',"
          " 'Hidayat', 'Nugroho', 'Rahayu', 'Kurniawan', 'Setiawan'), ' ', seq),"
          " CONCAT('Jl. Pesantren No. ', seq MOD 300, ' RT ', seq MOD 12, ' Kel. Contoh'), '7371',"
          " CONCAT(1 + seq MOD 6, ELT(1 + seq MOD 3, 'A', 'B', 'C')), 1 FROM seq_1_to_5000"),
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
          " tab_status, tab_alternatif, tab_saldo_efektif, tab_rfid, tab_va_bni, tab_syahriah, tab_syahriah2)"
          " SELECT CONCAT('98.197.', LPAD(seq, 5, '0')), '98', CONCAT('98.1.', LPAD(seq, 5, '0')), '97', '97',"
          " 1, CONCAT('981', LPAD(seq, 5, '0')), seq * 1250.5, CONCAT('RF', seq), CONCAT('98810000', LPAD(seq, 8, '0')),"
          " 350000, 450000 FROM seq_1_to_5000"),
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
          " tab_status, tab_alternatif, tab_saldo_efektif)"
          " SELECT CONCAT('98.198.', LPAD(seq, 5, '0')), '98', CONCAT('98.1.', LPAD(seq, 5, '0')), '98', '98',"
          " 1, '', seq * 10 FROM seq_1_to_1000"),
  };
  for (const QString& s : seed)
    if (!run(s)) return false;
  registerBrowserScreens();
  return true;
}

void tearDown() {
  if (KoneksiUtama().isOpen())
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
  releaseConnections();
}

// The statement sent on the same connection and every value of every row read, nothing kept.
int rawStatement(const Browser::Statement& st) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok;
  if (st.params.isEmpty()) {
    ok = q.exec(st.sql);
  } else {
    ok = q.prepare(st.sql);
    for (const QVariant& v : st.params) q.addBindValue(v);
    ok = ok && q.exec();
  }
  if (!ok) return -1;
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

int countIn(frmData* w) {
  const QString t = w->lblJumlah->text();
  return t.mid(t.lastIndexOf(QLatin1Char(' ')) + 1).toInt();
}

// From the menu's choice to the window with its rows counted and painted.
void BM_TabunganMasterOpen(benchmark::State& state) {
  const Browser::View& view = *Browser::find(QStringLiteral("TabunganMaster"));
  const Browser::Statement st = Browser::statementFor(view, {});
  double raw = 0, cells = 0, screen = 0;
  int rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawStatement(st);
    raw += seconds(t0);

    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Browser::fill(view, {}, KoneksiUtama()));
    cells += seconds(t0);

    t0 = std::chrono::steady_clock::now();
    QWidget* created = ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr,
                                                               QStringLiteral("TabunganMaster"));
    auto* w = static_cast<frmData*>(created);
    w->resize(1400, 800);
    w->show();
    w->repaint();  // one full paint of the window with its rows
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = countIn(w);
    delete w;
    if (fetched < kAccounts || rows != fetched) {
      state.SkipWithError("the list does not hold every account");
      break;
    }
  }
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["cells_ms"] = cells / n * 1e3;  // the statement through the record source, cell texts made
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
}
BENCHMARK(BM_TabunganMasterOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// "Ah" stands in the box; the third character is typed: the search statement runs and the list
// is refilled, its count shown and painted.
void BM_TabunganMasterSearchKeystroke(benchmark::State& state) {
  const Browser::View& view = *Browser::find(QStringLiteral("TabunganMaster"));
  const Browser::Statement st = Browser::statementFor(view, kSearch);
  auto* w = static_cast<frmData*>(ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr,
                                                                          QStringLiteral("TabunganMaster")));
  w->resize(1400, 800);
  w->show();
  QCoreApplication::processEvents();
  double raw = 0, cells = 0, screen = 0;
  int rows = 0;
  for (auto _ : state) {
    w->txtCari->setText(kSearch.left(2));  // two characters: nothing is sent, the list is empty
    QCoreApplication::processEvents();

    auto t0 = std::chrono::steady_clock::now();
    const int fetched = rawStatement(st);
    raw += seconds(t0);

    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Browser::fill(view, kSearch, KoneksiUtama()));
    cells += seconds(t0);

    t0 = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, kSearch.right(1));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, kSearch.right(1));
    QApplication::sendEvent(w->txtCari, &press);
    QApplication::sendEvent(w->txtCari, &release);
    w->repaint();  // one full paint of the window with its new rows
    const double t = seconds(t0);
    screen += t;
    state.SetIterationTime(t);
    rows = countIn(w);
    if (fetched <= 0 || rows != fetched) {
      state.SkipWithError("the search did not list the matching accounts");
      break;
    }
  }
  delete w;
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["cells_ms"] = cells / n * 1e3;  // the statement through the record source, cell texts made
  state.counters["screen_ms"] = screen / n * 1e3;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
}
BENCHMARK(BM_TabunganMasterSearchKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
