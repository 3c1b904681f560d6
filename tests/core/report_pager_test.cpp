// Pages laid out as they are asked for give the same pages as the whole document laid out at
// once: same items, texts and places on every page, in any order of asking, and the first page
// costs one page of layout.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "core/AppPaths.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/report/ReportPreview.h"
#include "core/report/ReportRows.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// What a page shows: each item's kind, place and text (page numbers filled in), in order.
QStringList shown(const std::vector<ReportItem>& items, int page, int pages) {
  QStringList out;
  for (const ReportItem& it : items) {
    QString t = it.text;
    if (it.pageNumbers) {
      t.replace(QLatin1String("%1"), QString::number(page));
      t.replace(QLatin1String("%2"), QString::number(pages));
    }
    out << QStringLiteral("%1 %2 %3,%4 %5").arg(int(it.kind)).arg(it.name).arg(it.x).arg(it.y).arg(t);
  }
  return out;
}

QStringList pdfPages(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed";
    return {};
  }
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Groups of 37 rows with their own totals, a row in 50 left out, page numbers and page totals:
// every kind of state the layer carries from one page to the next.
ReportLayout groupedLayout(bool pageCount) {
  ReportLayout l;
  l.caption = QStringLiteral("Uji Halaman");
  l.page.size = QPageSize(QPageSize::A5);
  l.page.setMargins(720, 720, 720, 720);
  l.reportHeader.height = 800;
  l.reportHeader.addLabel("lblJudul", 0, 0, 6000, 400, "DAFTAR UJI", ReportFont::of(12, true));
  l.pageHeader.height = 300;
  l.pageHeader.addLabel("h1", 0, 0, 2500, 300, "Nama");
  l.detail.height = 280;
  l.detail.addLabel("lblNo", 0, 0, 600, 280, {});
  l.detail.addField("fNama", 700, 0, 2500, 280, "nama");
  l.detail.addField("fJumlah", 3300, 0, 1800, 280, "jumlah", FieldFormat::Angka, {}, Qt::AlignRight);
  l.detail.onFormat = [](ReportBand& b, ReportContext& ctx) {
    if (ctx.rows->integer("no") % 50 == 0) ctx.skip = true;
    b.setText("lblNo", QString::number(ctx.rowNumber));
  };
  ReportGroup g;
  g.key = [](const DbRecordSource& rs) { return QString::number((rs.integer("no") - 1) / 37); };
  g.header.height = 300;
  g.header.addLabel("lblKelompok", 0, 0, 2500, 300, {});
  g.header.onFormat = [](ReportBand& b, ReportContext& ctx) {
    b.setText("lblKelompok", QStringLiteral("Kelompok %1").arg((ctx.rows->integer("no") - 1) / 37 + 1));
  };
  g.footer.height = 600;  // taller than a row: it changes where the pages break
  g.footer.addField("fAkhir", 0, 0, 2500, 300, "nama");
  g.footer.addLabel("lblSub", 3300, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  l.groups.push_back(g);
  l.reportFooter.height = 300;
  l.reportFooter.addLabel("lblTotal", 3300, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  l.pageFooter.height = 300;
  l.pageFooter.addLabel("lblHal", 0, 0, 1800, 300, pageCount ? "Hal. %1 dari %2" : "Hal. %1").pageNumbers = true;
  l.pageFooter.addLabel("lblPage", 3300, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  return l;
}

// CREATE TABLE statements (temporary ones included) the server ran, in every session so far.
qint64 tablesMade() {
  return TestDb::scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                        "WHERE VARIABLE_NAME = 'COM_CREATE_TABLE'")
      .toLongLong();
}

// Cuts the file that keeps a report's rows to half its length, behind the reader's back.
void cutInHalf(const QString& path) {
  ASSERT_FALSE(path.isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.exists()) << path.toStdString();
  ASSERT_TRUE(f.resize(f.size() / 2));
}

class ReportPagerTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        "CREATE TABLE IF NOT EXISTS t_halaman (no INT PRIMARY KEY, nama VARCHAR(40) NULL, "
        "jumlah DECIMAL(18,2) NULL)");
    TestDb::grantToProgram(QStringLiteral("t_halaman"));
    TestDb::exec("DELETE FROM t_halaman");
  }
  void TearDown() override {
    TestDb::exec("DROP TABLE IF EXISTS t_halaman");
    DbTest::TearDown();
  }
  void addRows(int n) {
    TestDb::exec(
        "INSERT INTO t_halaman (no, nama, jumlah) SELECT seq, CONCAT('Siswa ', seq), "
        "IF(seq MOD 7 = 0, NULL, seq * 1000.5) FROM seq_1_to_" +
        QString::number(n));
  }
  DbRecordSource& rows() {
    EXPECT_TRUE(rows_.Open("SELECT no, nama, jumlah FROM t_halaman ORDER BY no", KoneksiUtama()));
    return rows_;
  }
  DbRecordSource rows_;
};

TEST_F(ReportPagerTest, PagesAskedInAnyOrderAreThoseOfTheWholeDocument) {
  for (const int n : {0, 1, 30, 700}) {
    for (const bool pageCount : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 rows, page count %2").arg(n).arg(pageCount).toStdString());
      TestDb::exec("DELETE FROM t_halaman");
      addRows(n);
      ReportLayout whole = groupedLayout(pageCount);
      const ReportDocument doc = ReportEngine::build(whole, &rows());
      const int pages = doc.pageCount();

      ReportLayout started = groupedLayout(pageCount);
      ReportEngine::start(started);
      for (const bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward only" : "copies of the run kept");
        ReportPager pager(started, &rows());
        if (forwardOnly) pager.forwardOnly();  // going back lays out from the start
        // forwards, back one at a time, jumps back over copies of the run, then past the end
        std::vector<int> order;
        for (int p = 1; p <= pages; ++p) order.push_back(p);
        for (int p = pages; p >= 1; --p) order.push_back(p);
        for (int p : {pages / 2, 1, pages, 17, 2, 33, pages - 1}) order.push_back(p);
        for (int p : order) {
          if (p < 1 || p > pages) continue;
          SCOPED_TRACE(p);
          const int count = pager.countFor(p);
          const std::vector<ReportItem>* items = pager.page(p);
          ASSERT_NE(items, nullptr);
          EXPECT_EQ(shown(*items, p, count), shown(doc.pages[size_t(p - 1)], p, pages));
        }
        EXPECT_EQ(pager.page(pages + 1), nullptr);
        EXPECT_TRUE(pager.complete());
        EXPECT_EQ(pager.pageCount(), pages);
        EXPECT_EQ(pager.detailCount(), doc.detailCount);
      }
    }
  }
}

TEST_F(ReportPagerTest, TheFirstPageIsLaidOutAlone) {
  addRows(2000);
  ReportLayout started = groupedLayout(false);
  ReportEngine::start(started);
  ReportPager pager(started, &rows());
  ASSERT_NE(pager.page(1), nullptr);
  EXPECT_EQ(pager.pagesLaidOut(), 1);
  EXPECT_FALSE(pager.complete());
  ASSERT_NE(pager.page(5), nullptr);
  EXPECT_EQ(pager.pagesLaidOut(), 5);
  // printing the page count needs every page counted first
  ReportLayout counting = groupedLayout(true);
  ReportEngine::start(counting);
  ReportPager counted(counting, &rows());
  EXPECT_GT(counted.countFor(1), 60);
  EXPECT_TRUE(counted.complete());
}

// The PDF written page by page reads back as the one painted from the whole document.
TEST_F(ReportPagerTest, StreamedPdfReadsAsTheWholeDocument) {
  addRows(300);
  QTemporaryDir dir;
  ReportLayout whole = groupedLayout(true);
  const ReportDocument doc = ReportEngine::build(whole, &rows());
  ASSERT_TRUE(Report::savePdf(doc, dir.filePath("whole.pdf")));
  ReportLayout paged = groupedLayout(true);
  ASSERT_TRUE(Report::show(paged, &rows(), ReportOutput::Pdf, nullptr, dir.filePath("paged.pdf")));
  const QStringList a = pdfPages(dir.filePath("whole.pdf")), b = pdfPages(dir.filePath("paged.pdf"));
  ASSERT_EQ(a.size(), doc.pageCount());
  EXPECT_EQ(a, b);
}

// The preview window shows the first page before the rest is laid out, goes to any page and
// counts the pages while it stands open.
TEST_F(ReportPagerTest, PreviewShowsPagesAsTheyAreAskedFor) {
  addRows(400);
  ReportLayout whole = groupedLayout(false);
  const ReportDocument doc = ReportEngine::build(whole, &rows());
  ReportLayout started = groupedLayout(false);
  ReportEngine::start(started);
  ReportPager pager(started, &rows());
  ReportPreview preview(pager);
  EXPECT_EQ(preview.windowTitle(), "Uji Halaman");
  EXPECT_EQ(preview.currentPage(), 1);
  EXPECT_LE(pager.pagesLaidOut(), 1);
  auto texts = [&doc](int p) {
    QStringList out;
    for (const ReportItem& it : doc.pages[size_t(p - 1)]) {
      QString t = it.text;
      if (it.pageNumbers) t.replace(QLatin1String("%1"), QString::number(p));
      if (!t.isEmpty() && (it.kind == ReportItemKind::Label || it.kind == ReportItemKind::Field)) out << t;
    }
    return out;
  };
  EXPECT_EQ(preview.shownTexts(), texts(1));
  preview.showPage(doc.pageCount());
  EXPECT_EQ(preview.shownTexts(), texts(doc.pageCount()));
  preview.showPage(3);
  EXPECT_EQ(preview.shownTexts(), texts(3));
  preview.showPage(doc.pageCount() + 10);  // past the end: the last page
  EXPECT_EQ(preview.currentPage(), doc.pageCount());
  EXPECT_TRUE(preview.countingDone());
  EXPECT_EQ(preview.pageCount(), doc.pageCount());
  // painting the shown page at another zoom needs nothing more
  preview.setZoom(2.0);
  preview.resize(800, 600);
  preview.show();
  QApplication::processEvents();
  EXPECT_FALSE(preview.grab().isNull());
}

// Rows read a block at a time as the layout reaches them give the pages of the rows read whole:
// across block edges, with a group's footer stepping back over one, and in any order of pages.
// The rows past the first block are kept in a file of the program's own, never in a table of the
// server's.
TEST_F(ReportPagerTest, RowsReadInBlocksGiveThePagesOfTheRowsReadWhole) {
  addRows(400);
  ReportLayout whole = groupedLayout(true);
  const ReportDocument doc = ReportEngine::build(whole, &rows());
  struct Case {
    const char* sql;
    bool ordered;  // read by position with the statement itself
    bool kept;     // kept in a file, read back by block
  };
  const Case cases[] = {
      {"SELECT no, nama, jumlah FROM t_halaman WHERE no > ? ORDER BY no", false, true},
      // two columns of one name: kept as well, the first of the name read by it
      {"SELECT no, nama, jumlah, nama FROM t_halaman WHERE no > ? ORDER BY no", false, true},
      {"SELECT no, nama, jumlah FROM t_halaman WHERE no > ? ORDER BY no", true, false},
  };
  const qint64 made = tablesMade();
  for (const Case& c : cases) {
    for (const int block : {2, 7, 37, 1000}) {
      SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(c.sql).arg(c.ordered).arg(block).toStdString());
      auto source = std::make_shared<ReportRows>(KoneksiUtama(), block);
      ASSERT_TRUE(c.ordered ? source->OpenOrdered(c.sql, {0}) : source->Open(c.sql, {0}));
      const bool kept = c.kept && block < 400;  // rows that fit in the first block are all read at once
      EXPECT_EQ(source->kept(), kept);
      EXPECT_EQ(source->inBlocks(), kept || c.ordered);
      EXPECT_EQ(source->Count(), 400);
      if (kept) {
        EXPECT_TRUE(source->keptFile().startsWith(AppPaths::tempDir() + '/')) << source->keptFile().toStdString();
      }
      ReportLayout started = groupedLayout(true);
      ReportEngine::start(started);
      ReportPager pager(started, source);
      const int pages = doc.pageCount();
      for (int p : {1, 2, pages, 3, pages / 2, pages / 2 - 1, 1}) {
        SCOPED_TRACE(p);
        const int count = pager.countFor(p);
        const std::vector<ReportItem>* items = pager.page(p);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(shown(*items, p, count), shown(doc.pages[size_t(p - 1)], p, pages));
      }
      EXPECT_EQ(pager.detailCount(), doc.detailCount);
      EXPECT_TRUE(pager.failure().isEmpty());
      const QString file = source->keptFile();
      source->Close();
      if (kept) {
        EXPECT_FALSE(QFile::exists(file)) << "the file goes with the rows";
      }
    }
  }
  EXPECT_EQ(tablesMade(), made) << "a table was made on the server for the report";
  // a statement the server refuses, and a bound value that is only a value
  ReportRows bad(KoneksiUtama());
  EXPECT_FALSE(bad.Open("SELECT * FROM tabel_tidak_ada WHERE x = ?", {1}));
  EXPECT_TRUE(bad.lastError().contains("tabel_tidak_ada"));
  ReportRows none(KoneksiUtama());
  ASSERT_TRUE(none.Open("SELECT * FROM t_halaman WHERE nama = ?", {QStringLiteral("x' OR '1'='1")}));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_TRUE(none.atEnd());
}

// The kept rows come back from their file as the server gave them: each value with the type and
// value the same statement read whole gives (an amount as its exact text, a date as a date, NULL
// as NULL), rows in any order, across the blocks' edges.
TEST_F(ReportPagerTest, KeptRowsComeBackWithTheirTypes) {
  TestDb::exec(
      "CREATE TABLE IF NOT EXISTS t_halaman_jenis (id INT PRIMARY KEY, uang DECIMAL(18,2) NULL, "
      "pecahan DECIMAL(9,4) NULL, besar BIGINT NULL, kecil TINYINT UNSIGNED NULL, nyata DOUBLE NULL, "
      "tgl DATE NULL, waktu DATETIME NULL, jam TIME NULL, teks VARCHAR(40) NULL, biner VARBINARY(8) NULL)");
  TestDb::grantToProgram(QStringLiteral("t_halaman_jenis"));
  TestDb::exec("DELETE FROM t_halaman_jenis");
  TestDb::exec(
      "INSERT INTO t_halaman_jenis SELECT seq, "
      "IF(seq MOD 9 = 0, NULL, IF(seq = 50, 9999999999999999.99, IF(seq MOD 2 = 0, -1, 1) * CAST(seq AS SIGNED) * 1234567.89)), "
      "IF(seq MOD 5 = 0, NULL, seq / 7), IF(seq = 3, 9223372036854775807, CAST(seq AS SIGNED) * -100000000007), seq MOD 256, "
      "IF(seq MOD 4 = 0, NULL, seq / 3e0), IF(seq MOD 6 = 0, NULL, '2024-01-31' + INTERVAL seq DAY), "
      "IF(seq MOD 7 = 0, NULL, '2024-05-01 07:08:09' + INTERVAL seq MINUTE), SEC_TO_TIME(seq * 61), "
      "IF(seq MOD 8 = 0, NULL, IF(seq MOD 3 = 0, '', CONCAT('Santri ü ', seq))), "
      "IF(seq MOD 10 = 0, NULL, UNHEX(LPAD(HEX(seq), 4, '0'))) FROM seq_1_to_120");
  const QString sql = "SELECT * FROM t_halaman_jenis WHERE id > ? ORDER BY id";
  DbRecordSource whole;
  ASSERT_TRUE(whole.Open(sql, KoneksiUtama(), {0}));
  ASSERT_EQ(whole.Count(), 120);
  ReportRows kept(KoneksiUtama(), 11);
  ASSERT_TRUE(kept.Open(sql, {0}));
  ASSERT_TRUE(kept.kept());
  ASSERT_EQ(kept.Count(), 120);
  // every row, back and forth and by jumps: each read by number from its block
  std::vector<int> order;
  for (int r = 119; r >= 0; --r) order.push_back(r);
  for (int i = 0; i < 120; ++i) order.push_back((i * 37 + 5) % 120);
  for (int r : order) {
    SCOPED_TRACE(r);
    kept.moveTo(r);
    ASSERT_FALSE(kept.atEnd()) << kept.failure().toStdString();
    const DbRecordSource& here = kept.here();
    ASSERT_EQ(here.columnCount(), whole.columnCount());
    for (int c = 0; c < whole.columnCount(); ++c) {
      SCOPED_TRACE(whole.columnName(c).toStdString());
      const QVariant want = whole.valueAt(r, c), got = here.valueAt(c);
      EXPECT_EQ(here.columnName(c), whole.columnName(c));
      EXPECT_EQ(got.metaType(), want.metaType()) << got.metaType().name() << " " << want.metaType().name();
      EXPECT_EQ(got.isNull(), want.isNull());
      EXPECT_EQ(got, want) << got.toString().toStdString() << " " << want.toString().toStdString();
    }
  }
  // amounts by name, exactly
  kept.moveTo(49);
  whole.moveTo(49);
  EXPECT_EQ(kept.here().text("uang"), "9999999999999999.99");
  EXPECT_EQ(kept.here().money("uang"), whole.money("uang"));
  EXPECT_TRUE(kept.failure().isEmpty());
  TestDb::exec("DROP TABLE t_halaman_jenis");
}

// Rows that cannot be read half-way (their file cut short behind the program's back): the PDF
// is not written and the output says so, rather than a printout cut short.
TEST_F(ReportPagerTest, RowsLostHalfWayWriteNoPdf) {
  addRows(400);
  auto source = std::make_shared<ReportRows>(KoneksiUtama(), 50);
  ASSERT_TRUE(source->Open("SELECT no, nama, jumlah FROM t_halaman ORDER BY no"));
  ASSERT_TRUE(source->kept());
  cutInHalf(source->keptFile());
  QTemporaryDir dir;
  const QString path = dir.filePath("putus.pdf");
  ReportLayout l = groupedLayout(false);
  EXPECT_FALSE(Report::show(l, std::shared_ptr<ReportRowSource>(source), ReportOutput::Pdf, nullptr, path));
  EXPECT_TRUE(source->failure().contains("tidak dapat dibaca kembali")) << source->failure().toStdString();
  EXPECT_FALSE(QFile::exists(path));

  // Rows read by position that are gone when the next block is read: no PDF either.
  TestDb::exec("CREATE TABLE IF NOT EXISTS t_halaman_kerja (urut INT PRIMARY KEY, nama VARCHAR(40), jumlah INT)");
  TestDb::grantToProgram(QStringLiteral("t_halaman_kerja"));
  TestDb::exec("DELETE FROM t_halaman_kerja");
  TestDb::exec("INSERT INTO t_halaman_kerja SELECT seq, CONCAT('Siswa ', seq), seq FROM seq_1_to_400");
  auto ordered = std::make_shared<ReportRows>(KoneksiUtama(), 50);
  ASSERT_TRUE(ordered->OpenOrdered("SELECT urut AS no, nama, jumlah FROM t_halaman_kerja ORDER BY urut"));
  TestDb::exec("DELETE FROM t_halaman_kerja WHERE urut > 100");
  ReportLayout l2 = groupedLayout(false);
  EXPECT_FALSE(Report::show(l2, std::shared_ptr<ReportRowSource>(ordered), ReportOutput::Pdf, nullptr, path));
  EXPECT_FALSE(ordered->failure().isEmpty());
  EXPECT_FALSE(QFile::exists(path));
  TestDb::exec("DROP TABLE t_halaman_kerja");

  // Rows that differ between the first block and the kept copy (here a value of the connection
  // that reads them): no PDF, rather than page one of one reading and the rest of another.
  auto differ = std::make_shared<ReportRows>(KoneksiUtama(), 50);
  ASSERT_TRUE(differ->Open("SELECT no, nama, jumlah, CONNECTION_ID() AS pembaca FROM t_halaman ORDER BY no"));
  ReportLayout l3 = groupedLayout(false);
  EXPECT_FALSE(Report::show(l3, std::shared_ptr<ReportRowSource>(differ), ReportOutput::Pdf, nullptr, path));
  EXPECT_EQ(differ->failure(), "Baris laporan berubah selama dibaca.");
  EXPECT_FALSE(QFile::exists(path));
}

// Page one is laid out from the first block while the rest is still being read on the rows' own
// connection: laying out further pages in the background stops there instead of waiting, the
// read holds no lock on the rows it has read, and it makes nothing on the server: the rows go to
// a file in the program's own temporary folder. Once they are in, every page is the one of the
// rows read whole.
TEST_F(ReportPagerTest, PageOneComesWhileTheRestIsKeptApart) {
  addRows(400);
  ReportLayout whole = groupedLayout(false);
  const ReportDocument doc = ReportEngine::build(whole, &rows());
  const qint64 made = tablesMade();
  // The first block's read takes a named lock for the program's connection at row 1; the keeper's
  // read waits for it at that row, once it has read the row.
  const QString lock = QStringLiteral("olvenix_uji_salinan");
  const QString sql = "SELECT no, nama, jumlah, IF(no = 1, GET_LOCK(?, 60), 0) AS kunci FROM t_halaman ORDER BY no";
  auto source = std::make_shared<ReportRows>(KoneksiUtama(), 50);
  ASSERT_TRUE(source->Open(sql, {lock}));
  const qint64 mine = KoneksiUtama().serverConnectionId();
  qint64 keeper = 0;
  QString reading;  // the keeper's statement as the server shows it
  for (int i = 0; i < 500 && keeper == 0; ++i) {
    DbRecordSource p;
    ASSERT_TRUE(p.Open("SELECT id, info FROM information_schema.processlist WHERE state = 'User lock' AND id <> ?",
                       KoneksiUtama(), {mine}));
    if (!p.AtEnd()) {
      keeper = p.integer("id");
      reading = p.text("info");
    } else {
      QThread::msleep(10);
    }
  }
  ASSERT_GT(keeper, 0) << "no read runs beside page one";
  EXPECT_EQ(reading, sql) << "the statement itself, nothing made of it";
  ReportLayout started = groupedLayout(false);
  ReportEngine::start(started);
  ReportPager pager(started, source);
  const std::vector<ReportItem>* first = pager.page(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shown(*first, 1, 1), shown(doc.pages[0], 1, 1));
  EXPECT_FALSE(pager.layOutMore(1000));  // back at once, short of the rows still being read
  EXPECT_FALSE(source->ready());
  EXPECT_LT(pager.pagesLaidOut(), doc.pageCount());
  {
    // a clerk changes the row the read stands on
    DbConnection clerk;
    TestDb::openAsApp(clerk);
    ASSERT_TRUE(clerk.Execute("SET SESSION innodb_lock_wait_timeout = 1"));
    EXPECT_TRUE(clerk.Execute("UPDATE t_halaman SET nama = 'Diubah' WHERE no = 1")) << clerk.lastError().toStdString();
  }
  ASSERT_TRUE(KoneksiUtama().Execute("DO RELEASE_LOCK(?)", {lock}));
  EXPECT_TRUE(source->kept());
  EXPECT_EQ(source->keepingConnection(), keeper);
  EXPECT_TRUE(source->keptFile().startsWith(AppPaths::tempDir() + '/')) << source->keptFile().toStdString();
  EXPECT_EQ(tablesMade(), made) << "a table was made on the server for the report";
  // the pages as the keeper read them, which began before the change
  for (int p = 1; p <= doc.pageCount(); ++p) {
    SCOPED_TRACE(p);
    const std::vector<ReportItem>* items = pager.page(p);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(shown(*items, p, p), shown(doc.pages[size_t(p - 1)], p, p));
  }
  EXPECT_TRUE(pager.complete());
  EXPECT_EQ(pager.detailCount(), doc.detailCount);
  EXPECT_TRUE(pager.failure().isEmpty());
}

// A report let go while its rows are still being read (the preview closed at once): the read
// is cancelled on the server, its connection goes, and no file of it is left behind.
TEST_F(ReportPagerTest, RowsLetGoWhileBeingReadLeaveNothingBehind) {
  addRows(400);
  const QString lock = QStringLiteral("olvenix_uji_batal");
  const qint64 mine = KoneksiUtama().serverConnectionId();
  const QDir temp(AppPaths::tempDir());
  const QStringList before = temp.entryList(QDir::Files);
  // a read waiting inside a function that runs with its definer's rights (as most list functions
  // do) is the definer's to the server: the login's plain KILL QUERY is refused there
  TestDb::exec("CREATE OR REPLACE DEFINER = 'root'@'localhost' FUNCTION t_halaman_kunci(p_no INT, p_kunci VARCHAR(64)) "
               "RETURNS INT NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER "
               "RETURN IF(p_no = 1, GET_LOCK(p_kunci, 60), 0)");
  TestDb::exec("GRANT EXECUTE ON FUNCTION t_halaman_kunci TO 'oru-dizurizo'@'localhost'");
  struct Case {
    const char* what;
    const char* sql;
  };
  for (const Case& c :
       {Case{"in the statement", "SELECT no, nama, IF(no = 1, GET_LOCK(?, 3600), 0) AS kunci FROM t_halaman ORDER BY no"},
        Case{"inside a definer's function", "SELECT no, nama, t_halaman_kunci(no, ?) AS kunci FROM t_halaman ORDER BY no"}}) {
    SCOPED_TRACE(c.what);
    auto source = std::make_shared<ReportRows>(KoneksiUtama(), 50);
    // the first block's read takes a named lock at row 1; the keeper's read waits for it there, far
    // longer than the test may run
    ASSERT_TRUE(source->Open(c.sql, {lock}));
    qint64 keeper = 0;
    for (int i = 0; i < 500 && keeper == 0; ++i) {
      keeper = TestDb::scalar("SELECT COALESCE(MAX(id), 0) FROM information_schema.processlist "
                              "WHERE state = 'User lock' AND id <> ?",
                              {mine})
                   .toLongLong();
      if (keeper == 0) QThread::msleep(10);
    }
    ASSERT_GT(keeper, 0) << "no read runs beside page one";
    QElapsedTimer closing;
    closing.start();
    source->Close();
    EXPECT_LT(closing.elapsed(), 10000);
    int left = 1;
    for (int i = 0; i < 500 && left > 0; ++i) {
      left = TestDb::count("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?", {keeper});
      if (left > 0) QThread::msleep(10);
    }
    EXPECT_EQ(left, 0) << "the keeper's connection stays";
    EXPECT_EQ(temp.entryList(QDir::Files), before);
    ASSERT_TRUE(KoneksiUtama().Execute("DO RELEASE_LOCK(?)", {lock}));
  }
  TestDb::exec("DROP FUNCTION t_halaman_kunci");
}

// Rows that cannot be read while the preview stands open (their file cut short behind the
// program's back, or a row past the first block that the server refuses): the window shows the server's text
// and closes, rather than go on showing a report cut short as the whole.
TEST_F(ReportPagerTest, RowsFailingBehindPageOneCloseThePreviewWithTheServersText) {
  addRows(400);
  Report::clearHandler();
  struct Case {
    const char* sql;
    bool lost;  // the kept rows' file cut short once the preview shows
    const char* text;
  };
  const Case cases[] = {
      {"SELECT no, nama, jumlah FROM t_halaman ORDER BY no", true, "tidak dapat dibaca kembali"},
      {"SELECT no, nama, jumlah, IF(no > 300, (SELECT 1 UNION SELECT 2), 0) AS x FROM t_halaman ORDER BY no", false,
       "Subquery returns more than 1 row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    MessageScript msgs;
    auto source = std::make_shared<ReportRows>(KoneksiUtama(), 50);
    ASSERT_TRUE(source->Open(c.sql));
    bool shownPreview = false;
    QTimer::singleShot(0, [&] {
      auto* dlg = dynamic_cast<ReportPreview*>(QApplication::activeModalWidget());
      if (!dlg) {
        ADD_FAILURE() << "no preview window";
        return;
      }
      shownPreview = true;
      QTimer::singleShot(60000, dlg, [dlg] {
        ADD_FAILURE() << "the preview stayed open";
        dlg->reject();
      });
      if (c.lost) cutInHalf(source->keptFile());
    });
    ReportLayout l = groupedLayout(false);
    Report::show(l, std::shared_ptr<ReportRowSource>(source), ReportOutput::Preview);
    EXPECT_TRUE(shownPreview);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:\n")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(c.text)) << msgs.last().toStdString();
  }
}

}  // namespace
