// The account picker over the data set of scripts/bench (a school, then ten times that): the list of
// every account ("..." on an empty box) and one search keystroke ("ahm", then widened by one
// character), each as the clerk waits for it (the typing pause, the search, the list painted),
// beside the raw statement written with the lookup functions and the best join. Then the balance
// function on one account with 10,000 legs, beside a plain indexed SUM over the same rows.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "BenchMain.h"
#include "ListBench.h"
#include "accounts/AccountSearch.h"
#include "accounts/frmTabCari.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/TypingPause.h"

namespace {

const QString kBusy = QStringLiteral("01.101.99999");  // the account with 10,000 legs

DbConnection& root() {
  static DbConnection c;
  if (!c.isOpen()) openBenchRoot(c);
  return c;
}

void exec(const QString& sql, const QVariantList& p = {}) {
  if (!root().Execute(sql, p)) std::fprintf(stderr, "seed failed: %s\n", qPrintable(root().lastError()));
}

// The busy account and its 10,000 legs are this benchmark's own (alias "benchacc"); the accounts
// and students around it are the data set scripts/bench made for every list benchmark.
void dropLegs() {
  exec(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_reg_alias = 'benchacc'"),
       {kBusy});
  exec(QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_rekening = ?"), {kBusy});
}

void seedLegs() {
  dropLegs();
  exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk) "
                      "VALUES (?, '01', '01.1.000002', '01')"),
       {kBusy});
  exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                      "trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_alias) "
                      "SELECT CONCAT('B', LPAD(seq, 8, '0')), DATE('2024-01-01') + INTERVAL (seq DIV 14) DAY, "
                      "IF(seq % 3 = 0, '02', '01'), '01', ?, IF(seq % 3 = 0, 0, 25000), IF(seq % 3 = 0, 20000, 0), "
                      "IF(seq % 17 = 0, 9, seq % 2), 'benchacc' FROM seq_1_to_10000"),
       {kBusy});
}

// The picker's statement written with the lookup functions, every row read. It runs as root: the
// program's login may call only the functions the program calls, and the picker calls none.
QString functionForm() {
  return QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_nasabah, tab_tgl_buka, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, tab_va_bni, GetNasabahKelas(tab_nasabah) as Kelas, "
      "CONCAT(tab_produk, ' : ', GetTabProdukNama(tab_produk)) as Produk, "
      "GetNasabahNama(tab_nasabah) as Nama, GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master  "
      "WHERE tab_rekening LIKE ? OR tab_alternatif LIKE ? OR GetNasabahNama(tab_nasabah) LIKE ? "
      "OR GetNasabahAlamat(tab_nasabah) LIKE ? ");
}

// A statement of the picker's four patterns sent raw on conn, every value of every row read; -1
// when the server refused it (its text is kept for the figure that measured no rows).
int raw(DbConnection& conn, const QString& sql, const QString& text) {
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  return ListBench::rawStatement(conn, sql, {pattern, pattern, pattern, pattern});
}
int functionRows(const QString& text) { return raw(root(), functionForm(), text); }
// The picker's own statement, on the program's connection as the picker sends it.
int joinRows(const QString& text) {
  return raw(KoneksiUtama(), AccountSearch::statement(QStringLiteral("TabTrans")), text);
}

void type(QLineEdit* box, QChar c) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(box, &press);
  QApplication::sendEvent(box, &release);
}

// The clerk's wait after a key: the pending search runs after the typing pause, then the list
// is painted.
void waitForList(frmTabCari& p) {
  while (p.searchPending()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  p.ListView1->viewport()->repaint();
}

// "..." on an empty box: every account listed and painted.
int openAll(frmTabCari& p) {
  p.txtCari->clear();
  p.cmdCari->click();
  p.ListView1->viewport()->repaint();
  return p.ListView1->rowCount();
}

// "ah" in the box, then the keys `keys` typed one after the other, each waited for.
int keystrokes(frmTabCari& p, const QString& start, const QString& keys) {
  p.txtCari->blockSignals(true);
  p.txtCari->setText(start);
  p.txtCari->blockSignals(false);
  for (QChar c : keys) {
    type(p.txtCari, c);
    waitForList(p);
  }
  return p.ListView1->rowCount();
}

frmTabCari* picker() {
  static frmTabCari* p = [] {
    auto* d = new frmTabCari;
    d->view = QStringLiteral("TabTrans");
    d->show();
    QApplication::processEvents();
    return d;
  }();
  return p;
}

void BM_PickerListAll(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = openAll(*picker());
  benchRows(state, rows);
}
void BM_PickerListAllFunctionForm(benchmark::State& state) {
  for (auto _ : state) benchRows(state, functionRows(QString()));
}
void BM_PickerListAllJoin(benchmark::State& state) {
  for (auto _ : state) benchRows(state, joinRows(QString()));
}
void BM_PickerKeystrokeAhm(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = keystrokes(*picker(), QStringLiteral("ah"), QStringLiteral("m"));
  benchRows(state, rows);
}
void BM_PickerKeystrokeAhmFunctionForm(benchmark::State& state) {
  for (auto _ : state) benchRows(state, functionRows(QStringLiteral("ahm")));
}
void BM_PickerKeystrokeAhmJoin(benchmark::State& state) {
  for (auto _ : state) benchRows(state, joinRows(QStringLiteral("ahm")));
}
void BM_PickerKeystrokeWiden(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = keystrokes(*picker(), QStringLiteral("ahm"), QStringLiteral("a"));
  benchRows(state, rows);
}

QString kTanggal() { return QStringLiteral("2025-06-30"); }

void BM_SaldoFunction(benchmark::State& state) {
  QSqlQuery q(KoneksiUtama().database());
  q.prepare(QStringLiteral("SELECT GetTabSaldoAktif(?, ?)"));
  int answered = 0;
  for (auto _ : state) {
    q.addBindValue(kBusy);
    q.addBindValue(kTanggal());
    q.exec();
    if (q.next()) ++answered;
    benchmark::DoNotOptimize(q.value(0));
  }
  benchRows(state, answered);
}
void BM_SaldoPlainSum(benchmark::State& state) {
  QSqlQuery q(KoneksiUtama().database());
  q.prepare(
      QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) "
                     "FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1) "
                     "AND trans_tanggal <= ?"));
  int answered = 0;
  for (auto _ : state) {
    q.addBindValue(kBusy);
    q.addBindValue(kTanggal());
    q.exec();
    if (q.next()) ++answered;
    benchmark::DoNotOptimize(q.value(0));
  }
  benchRows(state, answered);
}

double ms(const std::function<void()>& f, int times) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < times; ++i) f();
  return double(t.nsecsElapsed()) / 1e6 / times;
}

void report(int n) {
  frmTabCari& p = *picker();
  const int reps = ListBench::scale() == QLatin1String("10x") ? 3 : 10;
  int listed = 0, found = 0, widened = 0;
  // each statement form's rows checked as it is timed: a refused form names the server's text
  auto timed = [&](const char* what, const std::function<int()>& rows) {
    int n = 0;
    const double t = ms([&] { n = rows(); }, reps);
    BenchCheck::rows(what, n);
    return t;
  };
  const double all = ms([&] { listed = openAll(p); }, reps);
  const double allFn = timed("every account, function form", [] { return functionRows(QString()); });
  const double allJoin = timed("every account, join", [] { return joinRows(QString()); });
  const double key = ms([&] { found = keystrokes(p, QStringLiteral("ah"), QStringLiteral("m")); }, reps);
  const double keyFn = timed("\"ahm\", function form", [] { return functionRows(QStringLiteral("ahm")); });
  const double keyJoin = timed("\"ahm\", join", [] { return joinRows(QStringLiteral("ahm")); });
  const double wide = ms([&] { widened = keystrokes(p, QStringLiteral("ahm"), QStringLiteral("a")); }, reps);
  const double wideJoin = timed("\"ahma\", join", [] { return joinRows(QStringLiteral("ahma")); });
  const double pause = kTypingPauseMs;
  std::printf("\n== %d accounts of %d students (%s) ==\n", n, ListBench::students(), qPrintable(ListBench::scale()));
  std::printf(
      "list of every account (%d rows): screen %.1f ms | function form %.1f ms | join %.1f ms | "
      "ratio to join %.2f (goal 1.5: %s)\n",
      listed, all, allFn, allJoin, all / allJoin,
      BenchGoal::atMost(ListBench::atScale("account picker open against the join"), all / allJoin, 1.5));
  std::printf(
      "keystroke \"ahm\" (%d rows): whole wait %.1f ms (typing pause %.0f ms + %.1f ms; goal 200 ms: %s) | "
      "function form %.1f ms | join %.1f ms | search part / join %.2f (goal 1.5: %s)\n",
      found, key, pause, key - pause,
      BenchGoal::atMost(ListBench::atScale("account picker keystroke \"ahm\", whole wait"), key, 200, "ms"), keyFn,
      keyJoin, (key - pause) / keyJoin,
      BenchGoal::atMost(ListBench::atScale("account picker keystroke \"ahm\", search part against the join"),
                        (key - pause) / keyJoin, 1.5));
  std::printf("widened to \"ahma\" (%d rows): whole wait %.1f ms (pause + %.1f ms; goal 200 ms: %s) | join %.1f ms\n",
              widened, wide, wide - pause,
              BenchGoal::atMost(ListBench::atScale("account picker widened to \"ahma\", whole wait"), wide, 200, "ms"),
              wideJoin);
  BenchCheck::rows("list of every account", listed);
  BenchCheck::rows("keystroke \"ahm\"", found);
  BenchCheck::rows("widened to \"ahma\"", widened);
}

}  // namespace

// The minimum time counts the clock's time: the waits are on the server and the event loop, and
// counted in the process's own time the statement forms would run for minutes at ten times.
BENCHMARK(BM_PickerListAll)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerListAllFunctionForm)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerListAllJoin)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerKeystrokeAhm)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerKeystrokeAhmFunctionForm)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerKeystrokeAhmJoin)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PickerKeystrokeWiden)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SaldoFunction)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_SaldoPlainSum)->Unit(benchmark::kMicrosecond)->Iterations(1000);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ListBench::onBenchServer()) return 1;
  QTemporaryDir dir;
  writeBenchProgramConfig(dir.path());
  endOnMessageBox();
  benchCleanUp() = [] { dropLegs(); };
  ProgramControl::setEndHandler([](int) {});
  if (!root().isOpen()) return 1;
  seedLegs();
  if (!BukaKoneksiUtama()) {
    std::fprintf(stderr, "main connection failed\n");
    dropLegs();
    return 1;
  }
  session().xKantor = QStringLiteral("00");
  benchmark::Initialize(&argc, argv);
  BenchCheck::runChecked();
  benchmark::Shutdown();
  int listed = 0;
  {
    DbRecordSource rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master"), KoneksiUtama());
    listed = rs.integer(QStringLiteral("n"));
  }
  report(listed);
  {
    // The balance per call, side by side.
    QSqlQuery f(KoneksiUtama().database()), s(KoneksiUtama().database());
    f.prepare(QStringLiteral("SELECT GetTabSaldoAktif(?, ?)"));
    s.prepare(
        QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) "
                       "FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1) "
                       "AND trans_tanggal <= ?"));
    auto call = [](QSqlQuery& q) {
      q.addBindValue(kBusy);
      q.addBindValue(kTanggal());
      q.exec();
      q.next();
      return q.value(0).toString();
    };
    const QString a = call(f), b = call(s);
    const double tf = ms([&] { call(f); }, 1000), ts = ms([&] { call(s); }, 1000);
    std::printf(
        "GetTabSaldoAktif over 10,000 legs: %.3f ms a call (1,000 calls) | plain indexed SUM %.3f ms | "
        "ratio %.2f | same value: %s (%s)\n",
        tf, ts, tf / ts, a == b ? "yes" : "NO", qPrintable(a));
    if (a != b) BenchCheck::fail("GetTabSaldoAktif and the plain sum differ");
  }
  delete picker();
  benchCleanUp() = {};
  dropLegs();
  releaseConnections();
  root().release();
  return BenchCheck::exitStatus();
}
