// The customer picker over the data set of scripts/bench (a school, then ten times that): the
// window opened (every customer listed, shown and painted) beside its statement, the best
// equivalent statement and the statement with per-row lookups it replaced; then a typed word
// ("ahmad"), key by key: the slowest key and the last key's wait until the list is painted.
// Reads only: the rows are those scripts/bench made on its own server.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchMain.h"
#include "ListBench.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/db/LikePattern.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/TypingPause.h"
#include "customers/frmNasabahCari.h"

namespace {

constexpr int kRuns = 5;
const QString kWord = QStringLiteral("ahmad");

const char* const kColumns =
    "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, %1 nasabah_kelas, "
    "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master "
    "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? OR nasabah_nama_lengkap LIKE ? OR nasabah_alamat_lengkap LIKE ?";

QString joined() {
  return QString::fromLatin1(kColumns).arg(QStringLiteral("nasabah_anggota as Anggota, nasabah_pns as Pns,"));
}
QString lookups() {
  return QString::fromLatin1(kColumns).arg(
      QStringLiteral("GetNasabahAnggota(nasabah_id) as Anggota, GetNasabahPns(nasabah_id) as Pns,"));
}

double statementMs(const QString& sql, const QString& text, int* rows = nullptr) {
  const QString p = likeContains(text);
  int n = 0;
  const double t = ListBench::medianMs(kRuns, [&] { n = ListBench::rawStatement(KoneksiUtama(), sql, {p, p, p, p}); });
  if (rows) *rows = n;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ListBench::onBenchServer()) return 1;
  QTemporaryDir dir;
  writeBenchProgramConfig(dir.path());
  Messages::setHandler([](const MessageRecord& m) {
    std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    return true;
  });
  ProgramControl::setEndHandler([](int) {});
  if (!BukaKoneksiUtama()) {
    std::fprintf(stderr, "main connection failed\n");
    return 1;
  }
  session().xKantor = QStringLiteral("00");

  ListBench::header("FORM PENCARIAN NASABAH (frmNasabahCari)");
  int rows = 0;
  const double screen = ListBench::medianMs(kRuns, [&] {
    frmNasabahCari picker;
    picker.view = QStringLiteral("TabunganMaster");
    picker.Form_Load();  // what the picker's first show runs when the program opens it: every customer listed
    ListBench::showAndPaint(&picker);
    rows = picker.ListView1->rowCount();
  });
  int fetched = 0;
  const double statement = statementMs(joined(), {}, &fetched);
  ListBench::line("open (every customer)", screen, statement, statement, statementMs(lookups(), {}), rows);
  BenchCheck::same("customer picker open", rows, fetched);

  frmNasabahCari picker;
  ListBench::showAndPaint(&picker);
  std::vector<ListBench::TypedWord> typed;
  for (int i = 0; i < kRuns; ++i)
    typed.push_back(
        ListBench::typeWord(&picker, picker.txtCari, kWord, kTypingPauseMs, [&] { return picker.searchPending(); }));
  std::sort(typed.begin(), typed.end(), [](const auto& a, const auto& b) { return a.lastKeyMs < b.lastKeyMs; });
  const ListBench::TypedWord median = typed[typed.size() / 2];
  int searchRows = 0;
  const double search = statementMs(joined(), kWord, &searchRows);
  ListBench::line(qPrintable(QStringLiteral("search \"%1\" (beyond the pause)").arg(kWord)), median.beyondPauseMs,
                  search, search, statementMs(lookups(), kWord), picker.ListView1->rowCount());
  BenchCheck::same("customer picker search", picker.ListView1->rowCount(), searchRows);
  ListBench::keyLine(qPrintable(QStringLiteral("typing \"%1\"").arg(kWord)), median, kTypingPauseMs);
  picker.hide();
  releaseConnections();
  return BenchCheck::exitStatus();
}
