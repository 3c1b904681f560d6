// The single soundness report over the fixture bodies of the soundness functions, for one office
// and for the whole institution (an empty office): the form's whole run from the PREVIEW click
// until the preview would open (the report laid out, handed to the report hook), beside the bare
// statements the run cannot do without (the institution's name, the branch list that PREVIEW
// rebuilds, the office's address and the ten function calls, with the same arguments). Goal: the
// run within 1.5 x the bare statements.
// School scale: answers kept for 10 offices over 31 days; 10x: 99 offices (the codes have two
// digits). The functions read their answer by its key either way.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows live in the office register
// of the switching schema and in the soundness answer table, and go away afterwards.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "banking_legacy/frmTksLaporan.h"
#include "core/Session.h"
#include "core/report/Report.h"

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kDate = QStringLiteral("2026-03-12");

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"),
    QStringLiteral("DELETE FROM tks_fixture"),
};

// n fields "k.5" joined by ":" (amounts with a half to round, ratios with a point).
QString answerOf(int n) {
  QStringList f;
  for (int k = 1; k <= n; ++k) f << QStringLiteral("%1.5").arg(k * 1000 + 7);
  return f.join(QLatin1Char(':'));
}

bool seed(int offices) {
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  if (!run(QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, kantor_alamat, "
                          "kantor_kota1) SELECT LPAD(seq, 2, '0'), CONCAT('Cabang ', seq), 'Jl. Raya 1', 'Sukabumi' "
                          "FROM seq_0_to_%1")
               .arg(offices)))
    return false;
  // every office (and the whole institution, '') on each day of March, for every function
  const std::pair<const char*, int> functions[] = {{"HTI", 86},  {"LDR", 10}, {"LCR", 12}, {"NIM", 4},
                                                   {"BOPO", 42}, {"ROA", 40}, {"ROE", 3}};
  for (const auto& [fungsi, n] : functions) {
    if (!run(QStringLiteral("INSERT INTO tks_fixture (fungsi, tanggal, kantor, jawaban) "
                            "SELECT ?, DATE_FORMAT('2026-03-01' + INTERVAL d.seq DAY, '%Y-%m-%d'), "
                            "IF(o.seq = 0, '', LPAD(o.seq, 2, '0')), ? FROM seq_0_to_30 d, seq_0_to_%1 o")
                 .arg(offices),
             {QString::fromLatin1(fungsi), answerOf(n)}))
      return false;
  }
  if (!run(QStringLiteral("INSERT INTO tks_fixture (fungsi, tanggal, kantor, jawaban) "
                          "SELECT 'MANAJEMEN', DATE_FORMAT('2026-03-01' + INTERVAL seq DAY, '%Y-%m-%d'), '', ? "
                          "FROM seq_0_to_30"),
           {answerOf(16)}))
    return false;
  const QString r = QStringLiteral("%1.5").arg(1007);
  if (!run(QStringLiteral("INSERT INTO tks_fixture (fungsi, tanggal, kantor, jawaban) VALUES ('NK', "
                          "LEFT(SHA1(CONCAT_WS('|', ?, ?, ?, ?, ?, ?, ?)), 10), '', ?)"),
           {QStringLiteral("2007.5"), QStringLiteral("3007.5"), QStringLiteral("4007.5"), r, r, r, r, answerOf(21)}))
    return false;
  return run(QStringLiteral("ANALYZE TABLE tks_fixture"));
}

// One line of a figure beside its measure, and its verdict; `subject` names the figure in the run's
// summary of goals.
void report(const std::string& subject, const char* what, double ours, double other, double goal) {
  const double ratio = ours / other;
  std::printf("%-62s %8.2f ms beside %8.2f ms: %5.2f x (goal at most %.1f x: %s)\n", what, ours * 1e3, other * 1e3,
              ratio, goal,
              BenchGoal::atMost(subject + ", " + QString::fromLatin1(what).trimmed().toStdString(), ratio, goal));
  std::fflush(stdout);
}

// The bare statements of one run.
bool bareRun(const QString& kantor) {
  const QString saat = QStringLiteral("2026-03-12 10:00:00");
  const QString r = QStringLiteral("1007.5");
  struct Statement {
    const char* sql;
    QVariantList args;
  } const statements[] = {
      {"SELECT lembaga_nama FROM set_lembaga ORDER BY lembaga_id LIMIT 1", {}},
      {"SELECT kantor_alias, kantor_kode FROM `switch-qor`.data_kantor_master WHERE kantor_kode <> '00'", {}},
      {"SELECT CONCAT(kantor_alamat, ',', kantor_kota1) AS Alamat FROM `switch-qor`.data_kantor_master "
       "WHERE kantor_kode = ?",
       {kantor.isEmpty() ? QStringLiteral("01") : kantor}},
      {"SELECT HitungRasioHTI(?, ?) AS HTI", {kDate, kantor}},
      {"SELECT HitungRasioLDR(?, ?) AS LDR", {kDate, kantor}},
      {"SELECT HitungRasioLCR(?, ?) AS LCR", {kDate, kantor}},
      {"SELECT HitungRasioNIM(?, ?) AS NIM", {kDate, kantor}},
      {"SELECT HitungRasioBOPO(?, ?, ?) AS BOPO", {kDate, kantor, saat}},
      {"SELECT HitungRasioROA(?, ?, ?) AS ROA", {kDate, kantor, saat}},
      {"SELECT HitungRasioROE(?, ?, ?) AS ROE", {kDate, kantor, saat}},
      {"SELECT HitungNilaiKredit(?, ?, ?, ?, ?, ?, ?) AS Nilai",
       {QStringLiteral("2007.5"), QStringLiteral("3007.5"), QStringLiteral("4007.5"), r, r, r, r}},
      {"SELECT HitungTksManajemen(?) AS Nilai", {kDate}},
      {"SELECT HitungTKS(?) AS Hasil", {QStringLiteral("83,25")}},
  };
  for (const Statement& s : statements)
    if (rawStatement(QString::fromLatin1(s.sql), s.args) < 0) return false;
  return true;
}

void single(benchmark::State& state) {
  const int offices = int(state.range(0));
  if (!seed(offices)) {
    state.SkipWithError("seeding failed");
    return;
  }
  int shown = 0;
  Report::setHandler([&shown](const ReportDocument& doc, ReportOutput) {
    shown += doc.pageCount() == 2 ? 1 : 0;
    return true;
  });
  const int rounds = 30;
  {
    // one run first, untimed: the program's first report of a session also loads fonts and the like
    frmTksLaporan form;
    form.txtKdJenis->setText(QStringLiteral("1"));
    form.dtAwal->setDate(QDate::fromString(kDate, Qt::ISODate));
    QTest::mouseClick(form.cmdCetak, Qt::LeftButton);
  }
  for (auto _ : state) {
    for (const QString& kantor : {QStringLiteral("07"), QString()}) {
      double screen = 0, bare = 0;
      shown = 0;
      for (int r = 0; r < rounds; ++r) {
        frmTksLaporan form;
        form.txtKdJenis->setText(QStringLiteral("1"));
        form.txtKdKantor->setText(kantor);
        form.dtAwal->setDate(QDate::fromString(kDate, Qt::ISODate));
        auto t0 = std::chrono::steady_clock::now();
        QTest::mouseClick(form.cmdCetak, Qt::LeftButton);
        screen += seconds(t0);

        t0 = std::chrono::steady_clock::now();
        if (!bareRun(kantor)) {
          state.SkipWithError("a bare statement failed");
          Report::clearHandler();
          return;
        }
        bare += seconds(t0);
      }
      if (shown != rounds) {
        state.SkipWithError("the report was not shown on every run");
        Report::clearHandler();
        return;
      }
      std::printf("single soundness report, answers kept for %d offices (%s), %s\n", offices,
                  offices > 10 ? "10x" : "school", kantor.isEmpty() ? "whole institution" : "office 07");
      report("single soundness report, answers for " + std::to_string(offices) + " offices, " +
                 (kantor.isEmpty() ? "whole institution" : "office 07"),
             "  PREVIEW click to the laid-out report, beside the bare statements", screen / rounds, bare / rounds, 1.5);
      state.SetIterationTime(screen / rounds);
      benchRows(state, shown);  // the reports laid out, two pages each
    }
  }
  Report::clearHandler();
}

BENCHMARK(single)->Arg(10)->Arg(99)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWritingBenchmarks(argc, argv, kCleanUp, [] {
    session().xUserGroup = QStringLiteral("1");
    session().xKantor = QStringLiteral("00");
  });
}
