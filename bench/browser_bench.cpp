// The master-data browser over the data set of scripts/bench (a school, then ten times that):
// for "DATA SIMPANAN" (TabunganMaster) and "DATA NASABAH" (NasabahMaster), the screen opened
// (window made, list filled, shown and painted) beside its statement, the best equivalent
// statement and the statement with per-row lookups it replaced; then a typed word ("Ahmad"),
// key by key: the slowest key, and the last key's wait until the list is painted (the pause,
// the search, the paint) against the goal (100 ms beyond the pause at school scale, 500 ms at
// ten times).
#include <QApplication>
#include <cstdio>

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
     "OR GetNasabahNama(tab_nasabah) LIKE ? OR GetNasabahAlamat(tab_nasabah) LIKE ? "},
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

frmData* openBrowser(const char* view) {
  auto* w = static_cast<frmData*>(
      ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr, QLatin1String(view)));
  w->resize(1400, 800);
  return w;
}

double statementMs(const QString& sql, const QVariantList& params, int* rows = nullptr) {
  int n = 0;
  const double t = ListBench::medianMs(kRuns, [&] { n = ListBench::rawStatement(KoneksiUtama(), sql, params); });
  if (rows) *rows = n;
  return t;
}

void run(const Case& c) {
  if (const Browser::Statement probe = Browser::statementFor(QLatin1String(c.view), {}); !probe.error.isEmpty()) {
    BenchCheck::fail(probe.error.toStdString());
    return;
  }
  const Browser::View& view = *Browser::find(QLatin1String(c.view));
  const QString title = view.title + QStringLiteral(" (") + view.code + QLatin1Char(')');
  ListBench::header(qPrintable(title));

  // opening: every row
  int rows = 0;
  const double screen = ListBench::medianMs(kRuns, [&] {
    frmData* w = openBrowser(c.view);
    ListBench::showAndPaint(w);
    rows = w->ListView1->rowCount();
    delete w;
  });
  const Browser::Statement all = Browser::statementFor(view, {});
  int fetched = 0;
  const double statement = statementMs(all.sql, all.params, &fetched);
  const double lookups = statementMs(QLatin1String(c.lookups), {});
  // The list's statement is itself the join: the best equivalent is the same statement.
  ListBench::line("open (every row)", screen, statement, statement, lookups, rows);
  BenchCheck::same(title.toStdString() + " open", rows, fetched);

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
