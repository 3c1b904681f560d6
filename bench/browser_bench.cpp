// The master-data browser over the data set of scripts/bench (a school, then ten times that):
// for "DATA SIMPANAN" (TabunganMaster) and "DATA NASABAH" (NasabahMaster), the screen opened:
// its first screenful shown and painted beside the statement that reads one page and beside the
// whole statement, every row in and painted beside the whole statement and the statement with
// per-row lookups it replaced, the longest turn of the window's own work while the rest is read
// and added, a key pressed every turn (goal 16 ms),
// the memory a reload holds at its peak beside what the list holds (goal 1.2x) and the bytes a
// listed row costs (goal 0.5 KB); then a typed word ("Ahmad"),
// key by key: the slowest key, and the last key's wait until the list is painted (the pause,
// the search, the paint) against the goal (100 ms beyond the pause at school scale, 500 ms at
// ten times).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QEventLoop>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

#include "BenchMain.h"
#include "ListBench.h"
#include "accounts/AccountViews.h"
#include "browser/BrowserViews.h"
#include "browser/Register.h"
#include "browser/frmData.h"
#include "core/db/Koneksi.h"
#include "core/db/LikePattern.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/TypingPause.h"
#include "customers/CustomerViews.h"

namespace {

struct Case {
  const char* view;
  const char* lookups;        // the statement the view had, with its per-row lookups
  const char* lookupsSearch;  // its search condition
  // A first header click timed on these columns (none: -1): an amount column, a text column;
  // amounts[]: every column of amounts, as a bare model holds them.
  int amountColumn = -1, textColumn = -1;
  std::vector<int> amounts = {};
};

const Case kCases[] = {
    {"TabunganMaster",
     "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_va_bni, "
     "GetTabProdukNama(tab_produk) as Produk, tab_saldo_efektif, tab_rfid, "
     "GetNasabahKelas(tab_nasabah) as Kelas, tab_syahriah, tab_syahriah2, tab_va_mandiri, "
     "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
     "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, GetTabPemilik(tab_pemilik) as Pemilik, "
     "GetNasabahNama(tab_nasabah) as Nama, GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master ",
     "WHERE tab_rekening LIKE ? OR tab_alternatif LIKE ? OR tab_nasabah LIKE ? "
     "OR GetNasabahNama(tab_nasabah) LIKE ? OR GetNasabahAlamat(tab_nasabah) LIKE ? ",
     8, 4, {8, 13, 15}},  // "Saldo", "Nama"
    {"NasabahMaster",
     "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
     "GetKotaNama(nasabah_kota) as Kota, nasabah_kelas, nasabah_alt2, "
     "IF(nasabah_status=1, 'AKTIF', 'DELETE') as Status, GetNasabahFoto(nasabah_id) as Foto, "
     "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master ",
     "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? OR nasabah_nama_lengkap LIKE ? "
     "OR nasabah_alamat_lengkap LIKE ? "},
};

const QString kWord = QStringLiteral("Ahmad");  // one student in ten
constexpr int kRuns = 5;

// Bytes the allocator holds for the program now.
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

frmData* openBrowser(const char* view) {
  auto* w = static_cast<frmData*>(
      ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr, QLatin1String(view)));
  w->resize(1400, 800);
  return w;
}

const Browser::View& view(const Case& c) { return *Browser::find(QLatin1String(c.view)); }

double statementMs(const QString& sql, const QVariantList& params, int* rows = nullptr) {
  int n = 0;
  const double t = ListBench::medianMs(kRuns, [&] { n = ListBench::rawStatement(KoneksiUtama(), sql, params); });
  if (rows) *rows = n;
  return t;
}

// The browser opened and every row of its list in.
frmData* openWhole(const char* view) {
  frmData* w = openBrowser(view);
  ListBench::showAndPaint(w);
  while (w->searchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QCoreApplication::processEvents();
  return w;
}

// The first header click on the whole list, as the clerk waits for it (until the sorted rows are
// painted), on a column of amounts and on one of text, beside a bare Qt model holding the same
// rows (ListBench::BareList), beside a QStandardItemModel in a QTableView (ListBench::StandardList)
// and beside std::stable_sort of the same values; each a median of three, the browser opened
// afresh for each click (the list's rows as they were read, the clerk's row the fourth). Then a
// key's answer during such clicks.
void headerClicks(const Case& c, const QString& title) {
  if (c.amountColumn < 0) return;
  // the bare model: the rows of a list opened for it, in the order they were read
  frmData* source = openWhole(c.view);
  std::vector<ListBench::Kind> kinds(size_t(source->ListView1->model()->columnCount()), ListBench::Kind::Text);
  for (int a : c.amounts) kinds[size_t(a)] = ListBench::Kind::Amount;
  ListBench::BareList bareList(*source->ListView1, kinds, source->ListView1->size());
  ListBench::StandardList standardList(*source->ListView1, kinds, source->ListView1->size());
  struct Column {
    const char* what;
    int column;
  } columns[] = {{"first header click, amounts", c.amountColumn}, {"first header click, text", c.textColumn}};
  for (const Column& col : columns) {
    std::vector<ListBench::ClickWait> list, bare, standard;
    double stable = 0;
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
      frmData* w = openWhole(c.view);
      ListView* lv = w->ListView1;
      lv->setCurrentRow(std::min(3, lv->rowCount() - 1));
      rows = lv->rowCount();
      list.push_back(ListBench::clickUntilPainted(lv, col.column, [lv] { return ListBench::stillSorting(*lv); }));
      BenchCheck::rows(title.toStdString() + ", " + col.what, rows);
      delete w;
      bare.push_back(bareList.firstClick(col.column));
      standard.push_back(standardList.firstClick(col.column));
    }
    stable = ListBench::stableSortMs(*source->ListView1, col.column, kinds[size_t(col.column)]);
    auto median = [](std::vector<ListBench::ClickWait> v) {
      std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
      return v[v.size() / 2];
    };
    ListBench::clickLine(col.what, median(list), median(bare), stable, rows,
                         view(c).title.toStdString() + ", " + col.what + " until painted, against a bare Qt model");
    std::printf("  %-34s a QStandardItemModel under the same proxy in a QTableView: %.1f ms until painted (longest "
                "turn %.1f)\n",
                "", median(standard).ms, median(standard).longestTurn);
    double longest = 0;
    for (const auto& l : list) longest = std::max(longest, l.longestTurn);
    ListBench::turnLine("  keys while sorting", longest,
                        view(c).title.toStdString() + ", " + col.what + ", longest turn");
  }
  // a key's answer during first header clicks, on amounts and on text in turn, the browser
  // opened afresh for each
  frmData* w = nullptr;
  int clicks = 0;
  const double load = ListBench::loadAverage();
  const std::vector<double> answers = ListBench::keysWhileSorting(
      [&]() -> ListView* {
        delete w;
        w = openWhole(c.view);
        return w->ListView1;
      },
      {c.amountColumn, c.textColumn}, 60, &clicks);
  delete w;
  std::printf("  %-34s (%d first clicks on amounts and text in turn)\n", "", clicks);
  ListBench::answerLine("  keys while a click sorts", ListBench::KeyAnswers::Figures(answers),
                        std::max(load, ListBench::loadAverage()),
                        view(c).title.toStdString() + ", a key's answer during a first header click");
  delete source;
}

void run(const Case& c) {
  if (const Browser::Statement probe = Browser::statementFor(QLatin1String(c.view), {}); !probe.error.isEmpty()) {
    BenchCheck::fail(probe.error.toStdString());
    return;
  }
  const Browser::View& view = *Browser::find(QLatin1String(c.view));
  const QString title = view.title + QStringLiteral(" (") + view.code + QLatin1Char(')');
  ListBench::header(qPrintable(title));

  // opening: the first screenful at once (read on the window's thread, shown and painted), the
  // rest read off the window's thread while the window keeps taking keys
  const Browser::Statement all = Browser::statementFor(view, {});
  int pageRows = 0;
  const double pageOne = ListBench::medianMs(kRuns, [&] {
    frmData* w = openBrowser(c.view);
    ListBench::showAndPaint(w);
    pageRows = w->ListView1->rowCount();
    w->close();
    delete w;
  });
  const QString pageSql = all.sql + QStringLiteral(" LIMIT %1").arg(Browser::kFirstScreen);
  const double pageStatement = statementMs(pageSql, all.params);
  int fetched = 0;
  const double statement = statementMs(all.sql, all.params, &fetched);
  const double lookups = statementMs(QLatin1String(c.lookups), {});
  ListBench::line("open: page one shown and painted", pageOne, pageStatement, pageStatement, -1, pageRows);
  const double pageGoal = 1.5 * pageStatement;
  std::printf("  %-34s %.1f ms beside %.1f ms for its one-page statement (goal %.1f ms, 1.5x: %s)\n", "  page one",
              pageOne, pageStatement, pageGoal,
              BenchGoal::atMost(ListBench::atScale(view.title.toStdString() + " open, page one against its statement"),
                                pageStatement > 0 ? pageOne / pageStatement : 1e9, 1.5));

  // the whole list: from the open until every row is in and painted; meanwhile a key on the
  // list (arrow down) every turn of the event loop, the longest turn of the window's own work
  // (the key, the slices, the paints) noted
  int rows = 0;
  std::vector<double> longest;
  const double whole = ListBench::medianMs(kRuns, [&] {
    frmData* w = openBrowser(c.view);
    ListBench::showAndPaint(w);
    ListBench::Turns turns;
    turns.until([w] { return !w->searchPending(); },
                [w] {
                  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                  QApplication::sendEvent(w->ListView1, &down);
                });
    turns.pass();  // the paint the last slice owes
    rows = w->ListView1->rowCount();
    longest.push_back(turns.longestMs);
    w->close();
    delete w;
  });
  std::sort(longest.begin(), longest.end());
  // The list's statement is itself the join: the best equivalent is the same statement.
  ListBench::line("open: every row in and painted", whole, statement, statement, lookups, rows);
  ListBench::turnLine("  keys while opening", longest[longest.size() / 2],
                      view.title.toStdString() + ", longest turn while the rest is read");
  std::printf("  %-34s (the longest of the %d runs %.1f ms)\n", "", int(longest.size()), longest.back());
  BenchCheck::same(title.toStdString() + " open", rows, fetched);

  headerClicks(c, title);

  // a key's answer while the rest comes: from the open until every row is in, a Down key every
  // 20 ms posted to the list from a thread of its own (a key the clerk presses comes whatever the
  // window is doing), each timed until the list shows the moved row painted; opened again until
  // enough keys are answered
  {
    std::vector<double> answers;
    double load = ListBench::loadAverage();
    int opens = 0;
    for (; opens < 60 && answers.size() < 200; ++opens) {
      frmData* w = openBrowser(c.view);
      ListBench::showAndPaint(w);
      {
        ListBench::KeyAnswers keys(w->ListView1, 20);
        keys.start();
        QEventLoop loop;
        QObject::connect(w, &frmData::fillEnded, &loop, &QEventLoop::quit);
        if (w->searchPending()) loop.exec();
        keys.stop();
        QTest::qWait(40);  // the keys posted last are answered
        answers.insert(answers.end(), keys.answersMs.begin(), keys.answersMs.end());
      }
      delete w;
    }
    load = std::max(load, ListBench::loadAverage());
    // (a list whose rest comes within a key's 20 ms answers no key: nothing to judge)
    if (answers.empty())
      std::printf("  %-34s a key's answer: no key came while the rest was read (%d opens)\n", "  keys while opening",
                  opens);
    else {
      ListBench::answerLine("  keys while opening", ListBench::KeyAnswers::Figures(answers), load,
                            view.title.toStdString() + ", a key's answer while the rest is read");
      std::printf("  %-34s (%d opens)\n", "", opens);
    }
  }

  // memory: what the list holds once whole (steady) and the most the process held while a reload
  // read it again (peak), from the allocator's count of bytes in use
  {
    frmData* w = openBrowser(c.view);
    ListBench::showAndPaint(w);
    while (w->searchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const size_t before = heapInUse();
    w->dataChanged(view.dataKinds.value(0), QString());  // a save elsewhere: the list reloads
    size_t peak = heapInUse();
    while (w->searchPending()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
      peak = std::max(peak, heapInUse());
    }
    QCoreApplication::processEvents();
    const size_t after = heapInUse();
    // the list's own rows: the heap with the list emptied, taken from the heap with it whole
    w->ListView1->clear();
    const size_t empty = heapInUse();
    const double steady = double(after > empty ? after - empty : 0);
    const double peakHeld = double(peak > empty ? peak - empty : 0);
    const double ratio = steady > 0 ? peakHeld / steady : 0;
    std::printf(
        "  %-34s steady %.0f KB, peak while reloading %.0f KB: %.2fx (goal 1.2x: %s)\n", "  reload memory",
        steady / 1024, peakHeld / 1024, ratio,
        BenchGoal::atMost(ListBench::atScale(view.title.toStdString() + " reload, peak against steady"), ratio, 1.2));
    const double perRow = rows > 0 ? steady / rows : 0;
    std::printf(
        "  %-34s %.0f bytes a listed row (goal 512: %s)\n", "  bytes per row", perRow,
        BenchGoal::atMost(ListBench::atScale(view.title.toStdString() + ", bytes a listed row"), perRow, 512, "B"));
    (void)before;
    delete w;
  }

  // the typed word
  frmData* w = openBrowser(c.view);
  ListBench::showAndPaint(w);
  std::vector<ListBench::TypedWord> typed;
  for (int i = 0; i < kRuns; ++i)
    typed.push_back(ListBench::typeWord(w, w->txtCari, kWord, kTypingPauseMs, [w] { return w->searchPending(); }));
  std::sort(typed.begin(), typed.end(), [](const auto& a, const auto& b) { return a.lastKeyMs < b.lastKeyMs; });
  const ListBench::TypedWord median = typed[typed.size() / 2];
  const int found = w->ListView1->rowCount();
  const double paintOnly = ListBench::medianMs(kRuns, [w] { (void)w->grab(); });
  delete w;
  const Browser::Statement search = Browser::statementFor(view, kWord);
  int searchRows = 0;
  const double searchStatement = statementMs(search.sql, search.params, &searchRows);
  BenchCheck::same(title.toStdString() + " search", found, searchRows);
  QVariantList oldParams;
  const QString pattern = likeContains(kWord);
  for (qsizetype i = QString::fromLatin1(c.lookupsSearch).count(QLatin1Char('?')); i > 0; --i) oldParams << pattern;
  const double searchLookups = statementMs(QLatin1String(c.lookups) + QLatin1String(c.lookupsSearch), oldParams);
  ListBench::line(qPrintable(QStringLiteral("search \"%1\" (beyond the pause)").arg(kWord)), median.beyondPauseMs,
                  searchStatement, searchStatement, searchLookups, found);
  ListBench::keyLine(qPrintable(QStringLiteral("typing \"%1\"").arg(kWord)), median, kTypingPauseMs);
  const double fillOnly = ListBench::medianMs(kRuns, [&] { (void)Browser::fill(view, kWord, KoneksiUtama()); });
  std::printf(
      "  (of the search: the statement through the program's record source, rows kept, %.1f ms; "
      "a paint of the window alone %.1f ms)\n",
      fillOnly, paintOnly);
  // A search "anywhere in the text" cannot use an index: it reads every row of the list's tables
  // and grows with them.
  if (ListBench::scale() == QLatin1String("10x") || searchStatement > ListBench::keyGoalMs() / 2)
    std::printf(
        "  note: LIKE '%%text%%' reads every row of the list's tables: %.1f ms of the wait is the "
        "statement alone, and it grows with the tables\n",
        searchStatement);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ListBench::onBenchServer() || !openBenchRoot(KoneksiUtama())) return 1;
  Messages::setHandler([](const MessageRecord& m) {
    std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    return true;
  });
  registerBrowserScreens();
  CustomerViews::registerAll();
  AccountViews::registerAll();  // "DATA SIMPANAN" as clerks see it
  for (const Case& c : kCases) run(c);
  releaseConnections();
  return BenchCheck::exitStatus();
}
