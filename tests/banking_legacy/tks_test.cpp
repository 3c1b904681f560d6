// The soundness tools: the template sheet procedures, the consolidated sheet, the form's checks
// and office lock, and the soundness routines' answers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "banking_legacy/TksService.h"
#include "banking_legacy/frmTksLaporan.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/report/ReportEngine.h"
#include "core/spreadsheet/TemplateSheet.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Each test starts with an empty office register, institution 1 named for the sheet's first row,
// every previewed sheet captured in shown_ instead of displayed, and the clock fixed at 12 March
// 2026 10:11:12, which the period and print-time cells are compared against.
class TksTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The register is cleared here and again in TearDown, so each test sees only the offices it
    // seeds.
    TestDb::exec(QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"));
    TestDb::exec(QStringLiteral("INSERT INTO set_lembaga (lembaga_id, lembaga_nama) VALUES (1, 'PONPES DARUL ILMI')"));
    TemplateSheet::setPreviewHandler([this](const SheetModel& s) { shown_.push_back(s); });
    Clock::setNow(QDateTime(QDate(2026, 3, 12), QTime(10, 11, 12)));
  }
  void TearDown() override {
    // The handler captures this fixture, so it is reset before shown_ goes away with the fixture.
    TemplateSheet::setPreviewHandler({});
    TestDb::exec(QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"));
    DbTest::TearDown();
  }
  // Offices 00 and 01..n (aliases "Cabang k"), each with two figures of its own.
  void seedBranches(int n) {
    // Office 00 is the head office; Tks::branches leaves it out, which is why seeding n branches
    // expects exactly n offices back.
    TestDb::exec(
        QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, kantor_alamat, "
                       "kantor_kota1) VALUES ('00', 'pusat', 'Jl. Pusat', 'Bogor')"));
    // Example codes: k = 7 gives "07", k = 100 gives "A0", k = 115 gives 'A' + 1 and '0' + 5, that
    // is "B5", and k = 200 gives "K0".
    for (int k = 1; k <= n; ++k) {
      // two characters: 01..99, then A0, A1, ... (in the register's order after the digits)
      const QString kode = k <= 99 ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))
                                   : QString(QChar('A' + (k - 100) / 10)) + QChar('0' + (k - 100) % 10);
      TestDb::exec(QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, "
                                  "kantor_alamat, kantor_kota1) VALUES (?, ?, 'Jl. Raya 1', 'Sukabumi')"),
                   {kode, QStringLiteral("Cabang %1").arg(k)});
      // Each branch gets A.07 valued "1k.5" (k = 3 gives "13.5") and I.02 valued "SEHAT" on the
      // clock's day; the consolidated test finds them at rows 11 and 19 of that branch's columns.
      TestDb::exec(QStringLiteral("INSERT INTO tks_fixture_jadi (kantor, tanggal, kode, nilai) VALUES "
                                  "(?, '2026-03-12', 'A.07', ?), (?, '2026-03-12', 'I.02', 'SEHAT')"),
                   {kode, QStringLiteral("1%1.5").arg(k), kode});
    }
  }
  // Sheets in the order the preview handler received them; empty means no report reached the
  // preview.
  std::vector<SheetModel> shown_;
};

}  // namespace

TEST(TemplateSheetTest, CellsColumnsDeletedAndTheSavedCopyReadBack) {
  BukaExcel(0);
  ASSERT_TRUE(BukaWorkbook(QStringLiteral("\\template\\TksLajur.xls")));
  EXPECT_EQ(xlSheet().cell(11, 2), QStringLiteral("Permodalan (CAR)"));
  EXPECT_EQ(xlSheet().cell(10, 3), QStringLiteral("Rasio"));
  // Values go into column 3 and into columns 5 and 6, on both sides of the column about to be
  // deleted, so the later cells' shift and the earlier cell's stillness both show.
  IsiSel(11, 3, QStringLiteral("12.5"));
  IsiSel(11, 5, QStringLiteral("x"));
  IsiSel(11, 6, QStringLiteral("y"));
  HapusRange(1, 27, 4);  // column 4 goes; 5 and 6 move to 4 and 5
  EXPECT_EQ(xlSheet().cell(11, 3), QStringLiteral("12.5"));
  EXPECT_EQ(xlSheet().cell(11, 4), QStringLiteral("x"));
  EXPECT_EQ(xlSheet().cell(11, 5), QStringLiteral("y"));
  EXPECT_EQ(xlSheet().cell(10, 4), QStringLiteral("Rasio"));  // the template's next pair moved too
  EXPECT_EQ(xlSheet().cell(10, 5), QStringLiteral("Nilai"));

  // the preview's pages carry the texts, columns 1 and 2 on every page
  const ReportDocument doc = TemplateSheet::pages(xlSheet());
  // At least two pages are needed for the every-page check below to prove the row labels repeat
  // rather than appear once.
  ASSERT_GE(doc.pageCount(), 2);
  for (const auto& page : doc.pages) {
    QStringList texts;
    for (const ReportItem& it : page) texts << it.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Permodalan (CAR)")));
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lajur.xlsx"));
  // The sheet is written as .xlsx and read back with the separate WorkbookReader, so the check
  // covers what lands in the file and not the in-memory model.
  ASSERT_TRUE(TemplateSheet::saveXlsx(xlSheet(), path, QStringLiteral("TaquLivE")));
  Spreadsheet::WorkbookReader r;
  ASSERT_TRUE(r.open(path)) << r.error().toStdString();
  EXPECT_EQ(r.cell(11, 3).text, QStringLiteral("12.5"));
  EXPECT_EQ(r.cell(11, 2).text, QStringLiteral("Permodalan (CAR)"));

  // a template the program does not have
  EXPECT_FALSE(BukaWorkbook(QStringLiteral("template/Lain.xls")));
  // A failed open leaves the current sheet empty rather than keeping the edited template.
  EXPECT_TRUE(xlSheet().isEmpty());
}

// The expected steps match 100 / n rounded with ties to even: 8 gives 12.5 to 12, 6 gives 16.67 to
// 17, 34 gives 2.94 to 3, and 200 gives 0.5 to 0.
TEST(TemplateSheetTest, ProgressStepsRoundHalvesToEven) {
  for (auto [n, step] : std::vector<std::pair<int, int>>{{1, 100}, {3, 33}, {6, 17}, {8, 12}, {34, 3}, {200, 0}}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Tks::progressStep(n), step);
  }
}

TEST_F(TksTest, ConsolidatedSheetForOneThreeThirtyFourAndTwoHundredBranches) {
  struct Case {
    int branches;
    QList<int> progress;
    int firstGoneColumn;  // the first column after the last pair: empty after the deletions
  } cases[] = {{1, {100}, 5}, {3, {33, 66, 99}, 9}, {34, {}, 71}, {36, {}, 75}, {200, QList<int>(200, 0), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branches);
    TestDb::exec(QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"));
    TestDb::exec(QStringLiteral("DELETE FROM tks_fixture_jadi"));
    seedBranches(c.branches);
    const Result<std::vector<Tks::Office>> branches = Tks::branches(KoneksiUtama());
    ASSERT_TRUE(branches.ok());
    ASSERT_EQ(int(branches->size()), c.branches);
    QList<int> progress;
    const ServiceOutcome o =
        Tks::fillLajur(KoneksiUtama(), QDate(2026, 3, 12), *branches, [&](int v) { progress << v; });
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    const SheetModel& s = xlSheet();
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("PONPES DARUL ILMI"));
    EXPECT_EQ(s.cell(2, 1), QStringLiteral("KANTOR PUSAT MANAJEMEN"));
    // Row 3 expects a branch's address and city joined by a comma, not the head office's Jl. Pusat
    // and Bogor.
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Jl. Raya 1,Sukabumi"));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("Periode 12 Maret 2026"));
    // The print time in row 27 comes from the clock fixed in SetUp.
    EXPECT_EQ(s.cell(27, 1), QStringLiteral("Dicetak tanggal 12-03-2026 10:11:12"));
    for (int i = 1; i <= c.branches; ++i) {
      EXPECT_EQ(s.cell(9, 2 * i + 1), QStringLiteral("Cabang %1").arg(i));
      EXPECT_EQ(s.cell(11, 2 * i + 1), QStringLiteral("1%1.5").arg(i));
      EXPECT_EQ(s.cell(19, 2 * i + 2), QStringLiteral("SEHAT"));
    }
    // every branch's pair of columns carries its headings (the template heads 36 offices)
    for (int i = 1; i <= std::min(c.branches, 36); ++i) {
      EXPECT_EQ(s.cell(10, 2 * i + 1), QStringLiteral("Rasio")) << "branch " << i;
      EXPECT_EQ(s.cell(10, 2 * i + 2), QStringLiteral("Nilai")) << "branch " << i;
    }
    // Below 34 branches the whole progress list is exact; for 34 and 36 branches at step 3 the sum
    // would pass 100 (34 × 3 = 102), yet the last value expected is 100, so only the count and end
    // value are checked there.
    if (c.branches < 34) {
      EXPECT_EQ(progress, c.progress);
      // the 36 spare pairs' columns are gone: nothing of the template stands after the last pair
      EXPECT_EQ(s.lastColumn(), c.firstGoneColumn - 1);
    } else {
      // 200 branches make a step of 0 and the bar stays put
      EXPECT_EQ(progress.last(), c.branches == 200 ? 0 : 100);
      EXPECT_EQ(progress.size(), c.branches);
      // Column 38 is 2 × 18 + 2, branch 18's Nilai heading, a column every case of 34 or more
      // branches has.
      EXPECT_EQ(s.cell(10, 38), QStringLiteral("Nilai"));
      // up to 36 branches nothing of the template stands after the last pair
      if (c.firstGoneColumn) {
        EXPECT_EQ(s.lastColumn(), c.firstGoneColumn - 1);
      }
    }
  }
}

TEST_F(TksTest, OnlyTheSheetsCodesCountAndALaterRowWins) {
  seedBranches(1);
  // Lower-case b.07 and the unknown Z.99 must not reach the sheet, and of the two B.07 rows the
  // one inserted later must.
  TestDb::exec(
      QStringLiteral("INSERT INTO tks_fixture_jadi (kantor, tanggal, kode, nilai) VALUES "
                     "('01', '2026-03-12', 'b.07', 'kecil'), ('01', '2026-03-12', 'B.07', 'satu'), "
                     "('01', '2026-03-12', 'B.07', 'dua'), ('01', '2026-03-12', 'Z.99', 'lain')"));
  ASSERT_TRUE(Tks::fillLajur(KoneksiUtama(), QDate(2026, 3, 12), *Tks::branches(KoneksiUtama())).ok());
  // B.07 lands on row 12 of branch 01's Rasio column.
  EXPECT_EQ(xlSheet().cell(12, 3), QStringLiteral("dua"));
  for (const auto& v : xlSheet().cells()) {
    EXPECT_NE(v, QStringLiteral("kecil"));
    EXPECT_NE(v, QStringLiteral("lain"));
  }
  // a second run of the same id and office replaces, never adds
  TestDb::exec(QStringLiteral("CALL CreateTksAll('2026-03-12', 'R1', '01')"));
  TestDb::exec(QStringLiteral("CALL CreateTksAll('2026-03-12', 'R1', '01')"));
  // Six is the number of tks_fixture_jadi rows seeded for office 01 on that day, so the two calls
  // together still leave a single set.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM tks_temp_jadi WHERE jadi_id = 'R1'")), 6);
}

TEST_F(TksTest, NoBranchOrNoTemplateGivesAMessageAndNoPreview) {
  MessageScript msgs;
  // Only the head office exists, so the consolidated kind 3 finds no branch.
  TestDb::exec(
      QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias) VALUES ('00', 'pusat')"));
  frmTksLaporan f;
  f.txtKdJenis->setText(QStringLiteral("3"));
  QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data kantor cabang!"));
  EXPECT_TRUE(shown_.empty());
  // The progress bar stays hidden when the run stops before any filling.
  EXPECT_FALSE(f.pb1->isVisible());
  // with a branch the sheet is shown
  TestDb::exec(
      QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias) VALUES ('05', 'Lima')"));
  // The same form is clicked again after a branch is added; branch 05 fills the first pair, so its
  // alias is in row 9, column 3.
  QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].cell(9, 3), QStringLiteral("Lima"));
}

TEST_F(TksTest, FormChecksInTheirOrder) {
  seedBranches(2);
  struct Case {
    const char* kind;
    const char* office;
    // A positive dayBack makes dtAkhir earlier than dtAwal, zero makes them equal, and a negative
    // one makes dtAkhir later.
    int dayBack;  // dtAkhir = dtAwal - dayBack
    const char* message;
    const char* focus;
  } cases[] = {
      {"", "", 0, "Jenis laporan belum dipilih!", "cboJenis"},
      {"2", "", 1, "Kantor belum dipilih!", "txtKdKantor"},
      {"2", "01", 0, "Tanggal 1 dan tanggal 2 tidak boleh sama!", "dtAkhir"},
      {"2", "01", -1, "Tanggal 2 tidak boleh lebih besar dari Tanggal 1!", "dtAkhir"},
  };
  // Each case passes every check before the one it breaks, so the messages and focus show the
  // order: kind, office, equal dates, then a later second date; the second case's dates differ, so
  // only the missing office stops it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    MessageScript msgs;
    frmTksLaporan f;
    f.show();
    f.txtKdJenis->setText(QString::fromLatin1(c.kind));
    f.txtKdKantor->setText(QString::fromLatin1(c.office));
    f.dtAkhir->setDate(f.dtAwal->date().addDays(-c.dayBack));
    QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
    ASSERT_NE(f.focusWidget(), nullptr);
    // Focus must land on the field whose check failed, compared by object name.
    EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.focus));
  }
}

TEST_F(TksTest, ARestrictedUserIsPinnedToTheOwnOfficeAndRefusedTheConsolidatedKind) {
  seedBranches(3);
  struct Case {
    const char* group;
    bool restricted;
  } cases[] = {{"01", false}, {"3", false}, {"04", true}, {"kasir", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The session's group and office are set before the form is built, since its read-only state
    // is checked straight after construction.
    session().xUserGroup = QString::fromLatin1(c.group);
    session().xKantor = QStringLiteral("02");
    // shown_ lives across the cases, so it is emptied to count only this case's preview.
    shown_.clear();
    MessageScript msgs;
    frmTksLaporan f;
    EXPECT_EQ(f.txtKdKantor->isReadOnly(), c.restricted);
    // For kinds 2 and 1 a restricted user's office field holds the session's office 02 and the
    // office list is disabled; others get an empty field and an enabled list.
    for (const char* kind : {"2", "1"}) {
      f.txtKdJenis->setText(QString::fromLatin1(kind));
      EXPECT_EQ(f.txtKdKantor->text(), c.restricted ? QStringLiteral("02") : QString());
      EXPECT_EQ(f.cboKantor->isEnabled(), !c.restricted);
    }
    f.txtKdJenis->setText(QStringLiteral("3"));
    QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
    if (c.restricted) {
      EXPECT_EQ(msgs.last(), QStringLiteral("Laporan konsolidasi hanya untuk pengguna kantor pusat!"));
      EXPECT_TRUE(shown_.empty());
    } else {
      EXPECT_EQ(shown_.size(), 1u);
    }
  }
}

TEST_F(TksTest, RoutinesAnswerWithTheirFieldsAndReadTheTotalEitherWay) {
  struct Case {
    const char* sql;
    const char* want;
  } cases[] = {
      {"SELECT HitungTKS('83')", "SEHAT"},
      {"SELECT HitungTKS('83,25')", "SEHAT"},
      {"SELECT HitungTKS('80.99')", "CUKUP SEHAT"},
      {"SELECT HitungTKS('1.050,5')", "SEHAT"},
      {"SELECT HitungTKS('51')", "KURANG SEHAT"},
      {"SELECT HitungTKS('7,5')", "TIDAK SEHAT"},
      {"SELECT HitungTKS('')", ""},
      {"SELECT HitungRasioLDR('2026-03-12', '01')", "0:0:0:0:0:0:0:0:0:0"},
  };
  // HitungTKS reads both separators, '83,25' with a comma decimal and '1.050,5' as 1050.5 with a
  // dot grouping thousands; empty input answers empty, and HitungRasioLDR with no fixture row
  // answers ten zero fields.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(TestDb::scalar(QString::fromLatin1(c.sql)).toString(), QString::fromLatin1(c.want));
  }
  // an office code holding a quote is only a value, one that matches nothing
  TestDb::exec(
      QStringLiteral("INSERT INTO tks_fixture (fungsi, tanggal, kantor, jawaban) VALUES "
                     "('LDR', '2026-03-12', '01', '85.5:1:2:SEHAT:1:2:3:4:5:15')"));
  // The fixture row gives office 01 a real LDR answer, so a quote-bearing code that matched it or
  // broke the query would show here.
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT HitungRasioLDR(?, ?) AS LDR"), KoneksiUtama(),
                      {QStringLiteral("2026-03-12"), QStringLiteral("0'")}));
  // Nine colons mean ten fields, the same shape as the all-zero answer, and no leading 85.5 shows
  // office 01's row was not returned.
  EXPECT_EQ(rs.text(QStringLiteral("LDR")).count(QLatin1Char(':')), 9);
  EXPECT_FALSE(rs.text(QStringLiteral("LDR")).startsWith(QStringLiteral("85.5")));
}

// The branch list failing to read says so with the server's text (not that there is no branch),
// and no report runs.
TEST_F(TksTest, AFailedBranchReadShowsTheServersTextAndNoReport) {
  seedBranches(2);
  frmTksLaporan f;
  MessageScript msgs;
  f.txtKdJenis->setText(QStringLiteral("3"));
  {
    // The table is hidden only while this block runs, around the single click, so that click meets
    // a failed read of the branch list.
    HiddenTable hidden(QStringLiteral("switch-qor`.`data_kantor_master"));
    QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  }
  // Exactly one message appears: the database error, with no further no-branch message after it.
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n"))) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains(QStringLiteral("data_kantor_master")));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(f.pb1->isVisible());
}
