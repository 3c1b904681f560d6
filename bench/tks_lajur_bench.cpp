// The consolidated soundness sheet for 10 branch offices (a school's foundation with its branches)
// and for 100 (ten times that): the form's whole run from the PREVIEW click until the first page
// of the preview is laid out and painted, beside the bare statements the run cannot do without
// (the institution's name, the head office's address, and per branch the CALL of CreateTksAll and
// the read of its rows). Goal: the run within 1.5 x the bare statements. Every branch has the 18
// figures of the sheet for the report date.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows live in the office register
// of the switching schema and in the soundness work tables, and go away afterwards.
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "banking_legacy/frmTksLaporan.h"
#include "core/Session.h"
#include "core/report/ReportEngine.h"
#include "core/spreadsheet/TemplateSheet.h"

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kDate = QStringLiteral("2026-03-12");

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"),
    QStringLiteral("DELETE FROM tks_fixture_jadi"),
    QStringLiteral("DELETE FROM tks_temp_jadi"),
};

// Two-character office codes other than "00": 01..99, then A0, A1, ...
QString officeCode(int k) {
  if (k <= 99) return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
  const int r = k - 100;
  return QString(QChar('A' + r / 10)) + QChar('0' + r % 10);
}

bool seed(int branches) {
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  if (!run(QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, kantor_alamat, "
                          "kantor_kota1) VALUES ('00', 'PUSAT', 'Jl. Pusat 1', 'Bogor')")))
    return false;
  static const char* const codes[] = {"A.07", "A.08", "B.07", "B.08", "C.07", "C.08", "D.07", "D.08", "E.07",
                                      "E.08", "F.07", "F.08", "G.07", "G.08", "H.07", "H.08", "I.01", "I.02"};
  for (int k = 1; k <= branches; ++k) {
    const QString kode = officeCode(k);
    if (!run(QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, kantor_alamat, "
                            "kantor_kota1) VALUES (?, ?, 'Jl. Raya 1', 'Sukabumi')"),
             {kode, QStringLiteral("CABANG %1").arg(k)}))
      return false;
    for (const char* c : codes)
      if (!run(QStringLiteral("INSERT INTO tks_fixture_jadi (kantor, tanggal, kode, nilai) VALUES (?, ?, ?, ?)"),
               {kode, kDate, QString::fromLatin1(c), QStringLiteral("%1,25").arg(k)}))
        return false;
  }
  return run(QStringLiteral("ANALYZE TABLE tks_fixture_jadi"));
}

// One line of a figure beside its measure, and its verdict; `subject` names the figure in the run's
// summary of goals.
void report(const std::string& subject, const char* what, double ours, double other, double goal) {
  const double ratio = ours / other;
  std::printf("%-58s %8.3f s beside %8.3f s: %5.2f x (goal at most %.1f x: %s)\n", what, ours, other, ratio, goal,
              BenchGoal::atMost(subject + ", " + QString::fromLatin1(what).trimmed().toStdString(), ratio, goal));
  std::fflush(stdout);
}

void consolidated(benchmark::State& state) {
  const int branches = int(state.range(0));
  if (!seed(branches)) {
    state.SkipWithError("seeding failed");
    return;
  }
  // The preview's first page laid out and painted, as the window shows it.
  int pagesShown = 0;
  TemplateSheet::setPreviewHandler([&pagesShown](const SheetModel& s) {
    const ReportDocument doc = TemplateSheet::pages(s);
    pagesShown = doc.pageCount();
    if (doc.pages.empty()) return;
    QImage img(1123, 794, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(img.width() / double(doc.page.paperWidth()), img.height() / double(doc.page.paperHeight()));
    ReportEngine::paintPageItems(doc.page, doc.pages.front(), p, 1, doc.pageCount());
  });
  const int rounds = branches > 10 ? 3 : 10;
  double screen = 0, bare = 0;
  int figures = 0;  // the branches' figures the bare statements read back
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      frmTksLaporan form;
      form.txtKdJenis->setText(QStringLiteral("3"));
      form.dtAwal->setDate(QDate::fromString(kDate, Qt::ISODate));
      auto t0 = std::chrono::steady_clock::now();
      QTest::mouseClick(form.cmdCetak, Qt::LeftButton);
      screen += seconds(t0);

      t0 = std::chrono::steady_clock::now();
      rawStatement(QStringLiteral("SELECT lembaga_nama FROM set_lembaga ORDER BY lembaga_id LIMIT 1"));
      rawStatement(QStringLiteral("SELECT kantor_alias, kantor_kode FROM `switch-qor`.data_kantor_master "
                                  "WHERE kantor_kode <> '00'"));
      rawStatement(QStringLiteral("SELECT CONCAT(kantor_alamat, ',', kantor_kota1) AS Alamat "
                                  "FROM `switch-qor`.data_kantor_master WHERE kantor_kode = '01'"));
      figures = 0;
      for (int k = 1; k <= branches; ++k) {
        const QString id = QStringLiteral("2026031210%1").arg(k, 4, 10, QLatin1Char('0'));
        if (!run(QStringLiteral("CALL CreateTksAll(?, ?, ?)"), {kDate, id, officeCode(k)})) {
          state.SkipWithError("bare CALL failed");
          return;
        }
        figures += std::max(0, rawStatement(QStringLiteral("SELECT jadi_kode, jadi_nilai FROM tks_temp_jadi "
                                                           "WHERE jadi_id = ? AND jadi_kantor = ? ORDER BY jadi_urut"),
                                            {id, officeCode(k)}));
      }
      bare += seconds(t0);
    }
    state.SetIterationTime(screen / rounds);
  }
  TemplateSheet::setPreviewHandler({});
  std::printf("consolidated sheet of %d branches (%s), %d preview pages\n", branches,
              branches > 10 ? "10x" : "school", pagesShown);
  report("consolidated sheet of " + std::to_string(branches) + " branches",
         "  PREVIEW click to first page painted, beside the bare statements", screen / rounds, bare / rounds, 1.5);
  benchRows(state, pagesShown > 0 ? figures : 0);  // the sheet shown, over the branches' figures
}

BENCHMARK(consolidated)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWritingBenchmarks(argc, argv, kCleanUp, [] {
    session().xUserGroup = QStringLiteral("1");
    session().xKantor = QStringLiteral("00");
  });
}
