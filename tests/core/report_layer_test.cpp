// The banded report layer, checked through the text of the PDF it renders.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "core/Format.h"
#include "core/Money.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/image/Jpeg.h"
#include "core/report/Report.h"
#include "core/report/ReportEngine.h"
#include "support/TestDb.h"

namespace {

QString runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, in reading order with the page's layout kept.
QStringList pdfPages(const QString& path) {
  QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

int countOf(const QString& text, const QString& what) { return text.count(what); }

// The first line holding s, its blanks run together.
QString lineWith(const QString& text, const QString& s) {
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(s)) return l.simplified();
  return {};
}

// Preview and printing render to a PDF file instead of a window or a printer.
class PdfCapture {
public:
  PdfCapture() {
    Report::setHandler([this](const ReportDocument& doc, ReportOutput mode) {
      modes.push_back(mode);
      path = dir.filePath(QStringLiteral("out%1.pdf").arg(modes.size()));
      EXPECT_TRUE(Report::savePdf(doc, path));
      pages = pdfPages(path);
      return answer;
    });
  }
  ~PdfCapture() { Report::clearHandler(); }
  QString all() const { return pages.join(QLatin1Char('\f')); }

  QTemporaryDir dir;
  QString path;
  QStringList pages;
  std::vector<ReportOutput> modes;
  bool answer = true;
};

// A list of savings: title once, column headings on every page, one line per row, a total at the
// end and the page number at the foot of every page. A5 with 720 twips margins: the printable
// height is 11900 - 1440 = 10460 twips, of which the page footer takes 300.
struct Totals {
  Money sum;
};

ReportLayout daftarLayout(const std::shared_ptr<Totals>& totals) {
  ReportLayout l;
  l.caption = QStringLiteral("Daftar Tabungan");
  l.page.size = QPageSize(QPageSize::A5);
  l.page.setMargins(720, 720, 720, 720);

  l.reportHeader.height = 1000;
  l.reportHeader.addLabel(QStringLiteral("lblNamaBank"), 0, 0, 6000, 400, {}, ReportFont::of(14, true));
  l.reportHeader.addLabel(QStringLiteral("lblJudulLaporan"), 0, 500, 6000, 300, QStringLiteral("DAFTAR TABUNGAN SISWA"),
                          ReportFont::of(10, true));
  l.reportHeader.addLine(QStringLiteral("Line1"), 0, 900, 6960, 900);

  l.pageHeader.height = 400;
  l.pageHeader.addLabel(QStringLiteral("h1"), 0, 0, 600, 300, QStringLiteral("No"));
  l.pageHeader.addLabel(QStringLiteral("h2"), 700, 0, 2500, 300, QStringLiteral("Nama Siswa"));
  l.pageHeader.addLabel(QStringLiteral("h3"), 3300, 0, 1800, 300, QStringLiteral("Saldo"), {}, Qt::AlignRight);
  l.pageHeader.addLabel(QStringLiteral("h4"), 5300, 0, 1600, 300, QStringLiteral("Tanggal"));

  l.detail.height = 300;
  l.detail.addLabel(QStringLiteral("lblNo"), 0, 0, 600, 300, {});
  l.detail.addField(QStringLiteral("fNama"), 700, 0, 2500, 300, QStringLiteral("NAMA"));
  l.detail.addField(QStringLiteral("fSaldo"), 3300, 0, 1800, 300, QStringLiteral("jumlah"), FieldFormat::Angka, {},
                    Qt::AlignRight);
  l.detail.addField(QStringLiteral("fTgl"), 5300, 0, 1600, 300, QStringLiteral("tgl"), FieldFormat::Tanggal);
  l.detail.onFormat = [totals](ReportBand& b, ReportContext& ctx) {
    b.setText(QStringLiteral("lblNo"), QString::number(ctx.rowNumber) + QLatin1Char('.'));
    totals->sum += ctx.rows->money(QStringLiteral("jumlah"));
  };

  l.reportFooter.height = 400;
  l.reportFooter.addLabel(QStringLiteral("lblTotal"), 0, 0, 5100, 300, {}, ReportFont::of(10, true), Qt::AlignRight);
  l.reportFooter.onFormat = [totals](ReportBand& b, ReportContext&) {
    b.setText(QStringLiteral("lblTotal"), QStringLiteral("Total Saldo : ") + Fmt::angka(totals->sum));
  };

  l.pageFooter.height = 300;
  l.pageFooter
      .addLabel(QStringLiteral("lblHalaman"), 0, 0, 6960, 300, QStringLiteral("Halaman %1 dari %2"), {}, Qt::AlignRight)
      .pageNumbers = true;

  l.onReportStart = [totals](ReportLayout& lay) {
    totals->sum = Money();
    lay.reportHeader.setText(QStringLiteral("lblNamaBank"), session().xNamaKantor);
  };
  return l;
}

QString nama(int i) { return QStringLiteral("Siswa %1").arg(i, 3, 10, QLatin1Char('0')); }

class ReportLayerTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        "CREATE TABLE IF NOT EXISTS t_laporan (no INT PRIMARY KEY, nama VARCHAR(40) NULL, "
        "jumlah DECIMAL(18,2) NULL, tgl DATE NULL, foto MEDIUMBLOB NULL)");
    // The program's login has rights table by table.
    TestDb::grantToProgram(QStringLiteral("t_laporan"));
    TestDb::exec("DELETE FROM t_laporan");
    session().xNamaKantor = QStringLiteral("PONDOK PESANTREN CONTOH");
  }
  void TearDown() override {
    rsReport().Close();
    TestDb::exec("DROP TABLE IF EXISTS t_laporan");
    DbTest::TearDown();
  }
  void addRows(int n) {
    for (int i = 1; i <= n; ++i)
      TestDb::exec("INSERT INTO t_laporan (no, nama, jumlah, tgl) VALUES (?, ?, ?, ?)",
                   {i, nama(i), QStringLiteral("%1.50").arg(i * 1000), QDate(2024, 3, i % 28 + 1)});
  }
  DbRecordSource& openRows() {
    EXPECT_TRUE(rows_.Open("SELECT no, nama AS Nama, jumlah, tgl FROM t_laporan ORDER BY no", KoneksiUtama()));
    return rows_;
  }
  DbRecordSource rows_;
  std::shared_ptr<Totals> totals_ = std::make_shared<Totals>();
};

TEST_F(ReportLayerTest, HeaderEachDetailRowAndFooter) {
  TestDb::exec(
      "INSERT INTO t_laporan (no, nama, jumlah, tgl) VALUES "
      "(1, 'Ahmad Fauzi', 1234567.00, '2024-03-05'), (2, 'Budi O''Neil', 0.50, '2024-12-31'), "
      "(3, 'Citra', NULL, NULL)");
  ReportLayout layout = daftarLayout(totals_);
  PdfCapture pdf;
  ASSERT_TRUE(Report::show(layout, &openRows(), ReportOutput::Preview));
  ASSERT_EQ(pdf.pages.size(), 1);
  const QString t = pdf.pages[0];
  EXPECT_EQ(countOf(t, "PONDOK PESANTREN CONTOH"), 1);
  EXPECT_EQ(countOf(t, "DAFTAR TABUNGAN SISWA"), 1);
  EXPECT_EQ(countOf(t, "Nama Siswa"), 1);
  // each row on its own line, fields formatted: "#,##0" whole rupiah, dates dd-mm-yyyy, NULL empty
  EXPECT_EQ(lineWith(t, "Ahmad"), "1. Ahmad Fauzi 1.234.567 05-03-2024");
  EXPECT_EQ(lineWith(t, "Budi"), "2. Budi O'Neil 1 31-12-2024");
  EXPECT_EQ(lineWith(t, "Citra"), "3. Citra");
  EXPECT_LT(t.indexOf("Ahmad"), t.indexOf("Budi"));
  EXPECT_LT(t.indexOf("Budi"), t.indexOf("Citra"));
  EXPECT_LT(t.indexOf("Citra"), t.indexOf("Total Saldo"));
  EXPECT_EQ(lineWith(t, "Total Saldo"), "Total Saldo : 1.234.568");
  EXPECT_EQ(lineWith(t, "Halaman"), "Halaman 1 dari 1");
  EXPECT_EQ(pdf.modes, std::vector<ReportOutput>{ReportOutput::Preview});
}

// Detail rows that overflow a page continue on the next, under the page heading again; the total
// comes once after the last row, on a page of its own when it does not fit.
TEST_F(ReportLayerTest, DetailRowsOverflowOntoFurtherPages) {
  // page 1: 10160 - 1000 - 400 = 8760 twips -> 29 rows; later pages: 10160 - 400 = 9760 -> 32 rows
  struct Case {
    int rows;
    QList<int> perPage;  // detail rows on each page
    int footerPage;      // 1-based page of the total
  };
  const Case cases[] = {
      {80, {29, 32, 19}, 3},
      {27, {27}, 1},     // 1400 + 27 * 300 + 400 = 9900: the total fits under the last row
      {29, {29, 0}, 2},  // first page full: the total goes on a page of its own
      {61, {29, 32, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TestDb::exec("DELETE FROM t_laporan");
    addRows(c.rows);
    ReportLayout layout = daftarLayout(totals_);
    PdfCapture pdf;
    ASSERT_TRUE(Report::show(layout, &openRows(), ReportOutput::Preview));
    ASSERT_EQ(pdf.pages.size(), c.perPage.size());
    int next = 1;
    for (int p = 0; p < pdf.pages.size(); ++p) {
      const QString& t = pdf.pages[p];
      SCOPED_TRACE(p + 1);
      EXPECT_EQ(countOf(t, "DAFTAR TABUNGAN SISWA"), p == 0 ? 1 : 0);
      EXPECT_EQ(countOf(t, "Nama Siswa"), 1);
      EXPECT_EQ(countOf(t, "Siswa "), c.perPage[p] + 1);  // the heading's "Nama Siswa" counts once
      for (int k = 0; k < c.perPage[p]; ++k, ++next) EXPECT_TRUE(t.contains(nama(next))) << nama(next).toStdString();
      EXPECT_EQ(countOf(t, "Total Saldo"), p + 1 == c.footerPage ? 1 : 0);
      EXPECT_TRUE(t.contains(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(c.perPage.size())));
    }
    EXPECT_EQ(next, c.rows + 1);
    // the total of every row (i * 1000.50), rounded to whole rupiah once
    qint64 cents = 0;
    for (int i = 1; i <= c.rows; ++i) cents += i * 100000LL + 50;
    EXPECT_TRUE(pdf.all().contains("Total Saldo : " + Fmt::angka(Money::fromCents(cents))));
  }
}

TEST_F(ReportLayerTest, EmptySourceStillPrintsHeaderAndFooter) {
  ReportLayout layout = daftarLayout(totals_);
  PdfCapture pdf;
  DbRecordSource& rows = openRows();
  ASSERT_TRUE(Report::show(layout, &rows, ReportOutput::Preview));
  ReportLayout noSource = daftarLayout(totals_);
  PdfCapture pdf2;
  ASSERT_TRUE(Report::show(noSource, nullptr, ReportOutput::Print));
  for (const PdfCapture* c : {&pdf, &pdf2}) {
    ASSERT_EQ(c->pages.size(), 1);
    EXPECT_TRUE(c->pages[0].contains("DAFTAR TABUNGAN SISWA"));
    EXPECT_TRUE(c->pages[0].contains("Nama Siswa"));
    EXPECT_FALSE(c->pages[0].contains("1."));
    EXPECT_TRUE(c->pages[0].contains("Total Saldo : 0"));
    EXPECT_TRUE(c->pages[0].contains("Halaman 1 dari 1"));
  }
}

// The contract of the report record source: the layout's start step opens its rows with
// BukaReport (values bound), the layer reads rsReport() forward from the first row.
TEST_F(ReportLayerTest, LayoutOpensItsRowsWithBukaReport) {
  addRows(5);
  ReportLayout layout = daftarLayout(totals_);
  auto start = layout.onReportStart;
  layout.onReportStart = [start](ReportLayout& l) {
    start(l);
    EXPECT_TRUE(BukaReport("SELECT * FROM t_laporan WHERE nama LIKE ? AND no <> ? ORDER BY no DESC",
                           {QStringLiteral("%Siswa 00%"), 2}));
  };
  rsReport().Close();
  PdfCapture pdf;
  ASSERT_TRUE(Report::show(layout, &rsReport(), ReportOutput::Preview));
  ASSERT_EQ(pdf.pages.size(), 1);
  const QString t = pdf.pages[0];
  EXPECT_FALSE(t.contains(nama(2)));
  EXPECT_LT(t.indexOf(nama(5)), t.indexOf(nama(4)));
  EXPECT_LT(t.indexOf(nama(3)), t.indexOf(nama(1)));
  EXPECT_TRUE(lineWith(t, nama(1)).startsWith("4. " + nama(1)));

  // a failing statement: false, the server's text, and a report source without rows
  EXPECT_FALSE(BukaReport("SELECT * FROM tabel_tidak_ada WHERE x = ?", {1}));
  EXPECT_TRUE(rsReport().AtEnd());
  EXPECT_TRUE(rsReport().lastError().contains("tabel_tidak_ada"));
  // an apostrophe in a bound value is only a character
  EXPECT_TRUE(BukaReport("SELECT * FROM t_laporan WHERE nama = ?", {QStringLiteral("x' OR '1'='1")}));
  EXPECT_EQ(rsReport().Count(), 0);
}

TEST_F(ReportLayerTest, EachOutputGoesThroughTheReplaceableStep) {
  addRows(2);
  const ReportOutput modes[] = {ReportOutput::Preview, ReportOutput::Print, ReportOutput::PrintDialog};
  for (ReportOutput mode : modes) {
    ReportLayout layout = daftarLayout(totals_);
    PdfCapture pdf;
    pdf.answer = false;  // e.g. a cancelled print dialog
    EXPECT_FALSE(Report::show(layout, &openRows(), mode));
    ASSERT_EQ(pdf.modes.size(), 1u);
    EXPECT_EQ(pdf.modes[0], mode);
    EXPECT_TRUE(pdf.all().contains(nama(2)));
  }
  // PDF output writes the file it is given
  QTemporaryDir dir;
  const QString file = dir.filePath("laporan.pdf");
  ReportLayout layout = daftarLayout(totals_);
  ASSERT_TRUE(Report::show(layout, &openRows(), ReportOutput::Pdf, nullptr, file));
  EXPECT_TRUE(pdfPages(file).join("").contains(nama(1)));
  EXPECT_TRUE(runTool("pdfinfo", {file}).contains("Title:           Daftar Tabungan"));
  // a folder that does not exist: false, nothing written
  const QString bad = dir.filePath("tidak/ada/laporan.pdf");
  EXPECT_FALSE(Report::show(layout, &openRows(), ReportOutput::Pdf, nullptr, bad));
  EXPECT_FALSE(QFile::exists(bad));
  EXPECT_FALSE(Report::show(layout, &openRows(), ReportOutput::Pdf, nullptr, QString()));
}

// Items land where the layout puts them: twips from the printable area's corner, sizes in points.
TEST(ReportLayer, ItemsArePlacedInTwipsOnTheChosenPaper) {
  struct Case {
    QPageSize size;
    QPageLayout::Orientation orientation;
    QString pdfinfoSize;
  };
  const Case cases[] = {
      {QPageSize(QPageSize::A4), QPageLayout::Portrait, "595 x 842 pts (A4)"},
      {QPageSize(QPageSize::A4), QPageLayout::Landscape, "842 x 595 pts (A4)"},
      {ReportPage::customSize(13680, 7920), QPageLayout::Portrait, "684 x 396 pts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdfinfoSize.toStdString());
    ReportLayout l;
    l.page.size = c.size;
    l.page.orientation = c.orientation;
    l.page.setMargins(1440, 720, 1440, 720);
    l.reportHeader.height = 2000;
    l.reportHeader.addLabel("kiri", 2000, 400, 3000, 400, "KIRI", ReportFont::of(20));
    l.reportHeader.addLabel("kanan", 0, 1200, 6000, 400, "KANAN", ReportFont::of(10), Qt::AlignRight);
    ReportDocument doc = ReportEngine::build(l, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath("p.pdf");
    ASSERT_TRUE(Report::savePdf(doc, file));
    EXPECT_EQ(lineWith(runTool("pdfinfo", {file}), "Page size:"), "Page size: " + c.pdfinfoSize);
    const QString html = runTool("pdftotext", {"-bbox", file, "-"});
    auto box = [&](const QString& word) {
      QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" +
                            word + "</word>");
      auto m = re.match(html);
      EXPECT_TRUE(m.hasMatch()) << word.toStdString();
      return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    };
    // "KIRI" at (1440 + 2000, 720 + 400) twips = (172, 56) points, 20 points high
    const QRectF kiri = box("KIRI");
    EXPECT_NEAR(kiri.left(), 172, 1.5);
    EXPECT_NEAR(kiri.top(), 56, 3);
    // the line height depends on the font the machine substitutes; it is at least the point size
    EXPECT_GE(kiri.height(), 19);
    EXPECT_LE(kiri.height(), 20 * 1.6);
    // right-aligned: ends at 1440 + 6000 twips = 372 points
    const QRectF kanan = box("KANAN");
    EXPECT_NEAR(kanan.right(), 372, 1.5);
    EXPECT_NEAR(kanan.top(), 96, 3);
  }
}

TEST_F(ReportLayerTest, PicturesFromTheRowOnePerDetailBand) {
  QImage red(60, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray jpg;
  ASSERT_TRUE(EncodeJpg(red, 80, jpg).ok());
  TestDb::exec("INSERT INTO t_laporan (no, foto) VALUES (1, ?), (2, NULL), (3, ?), (4, ?)",
               {jpg, QByteArray("bukan gambar"), jpg});
  ReportLayout l;
  l.caption = "File Pendukung";
  l.page.setMargins(850, 850, 850, 850);
  l.reportHeader.height = 1635;
  l.reportHeader.addLabel("lblJudulLaporan", 0, 1134, 10205, 283, "FILE PENDUKUNG", ReportFont::of(10, true));
  l.detail.height = 6510;
  l.detail.addPicture("imgFoto", 0, 142, 10205, 5669, {}, "foto_file", PictureSizing::Stretch);
  l.detail.addLabel("Label1", 4535, 5811, 851, 283, "Foto ke : ", ReportFont::of(9));
  l.detail.addLabel("lblFotoKe", 5386, 5811, 283, 283, {}, ReportFont::of(9));
  l.detail.onFormat = [](ReportBand& b, ReportContext& c) { b.setText("lblFotoKe", QString::number(c.rowNumber)); };
  DbRecordSource rows;
  ASSERT_TRUE(rows.Open("SELECT no, foto AS FOTO_FILE FROM t_laporan ORDER BY no", KoneksiUtama()));
  ReportDocument doc = ReportEngine::build(l, &rows);
  EXPECT_EQ(doc.detailCount, 4);
  EXPECT_EQ(doc.pageCount(), 2);  // 1635 + 2 * 6510 = 14655 fit in A4's 15140 twips, two follow
  QTemporaryDir dir;
  const QString file = dir.filePath("foto.pdf");
  ASSERT_TRUE(Report::savePdf(doc, file));
  const QString text = pdfPages(file).join("");
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(text.contains(QStringLiteral("Foto ke : %1").arg(i))) << i;
  // rows 1 and 4 carry a picture; a NULL or unreadable one leaves its box empty
  const QStringList list = runTool("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(list.size() - 2, 2);  // two heading lines
}

TEST_F(ReportLayerTest, FormatStepsSkipRowsAndBandsThatCannotShareAPage) {
  struct Case {
    int detailHeight;
    bool newPageAfter;
    int pages;
  };
  const Case cases[] = {
      {30000, false, 4},  // a detail taller than the page: one per page, never an endless run;
                          // the footer follows on a fourth
      {300, true, 3},     // each row on a page of its own
      {300, false, 1},
  };
  for (const Case& c : cases) {
    ReportLayout l;
    l.detail.height = c.detailHeight;
    l.detail.newPageAfter = c.newPageAfter;
    l.detail.addField("f", 0, 0, 2000, 300, "n");
    l.detail.onFormat = [](ReportBand&, ReportContext& ctx) { ctx.skip = ctx.rows->integer("n") == 2; };
    l.reportFooter.height = 300;
    l.reportFooter.addLabel("end", 0, 0, 2000, 300, "SELESAI");
    DbRecordSource rows;
    ASSERT_TRUE(rows.Open("SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4", KoneksiUtama()));
    ReportDocument doc = ReportEngine::build(l, &rows);
    EXPECT_EQ(doc.detailCount, 3);
    EXPECT_EQ(doc.pageCount(), c.pages) << c.detailHeight;
    QStringList texts;
    for (const auto& page : doc.pages)
      for (const ReportItem& it : page) texts << it.text;
    EXPECT_EQ(texts, QStringList({"1", "3", "4", "SELESAI"}));
  }
}

TEST(ReportLayer, FieldFormats) {
  struct Case {
    QVariant value;
    FieldFormat format;
    QString text;
  };
  const Case cases[] = {
      {QVariant(), FieldFormat::Angka, ""},
      {QStringLiteral("1234567.49"), FieldFormat::Angka, "1.234.567"},
      {QStringLiteral("-1234567.50"), FieldFormat::Angka, "-1.234.568"},
      {qint64(1000000), FieldFormat::Angka, "1.000.000"},
      {QStringLiteral("abc"), FieldFormat::Angka, "abc"},
      {QDate(2024, 2, 9), FieldFormat::Tanggal, "09-02-2024"},
      {QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3)), FieldFormat::Tanggal, "09-02-2024"},
      {QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3)), FieldFormat::TanggalJam, "09-02-2024 07:05:03"},
      {QStringLiteral("O'Neil"), FieldFormat::Text, "O'Neil"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportEngine::formatValue(c.value, c.format), c.text) << c.text.toStdString();
}

}  // namespace

// Groups of consecutive rows with a header and a footer, and running totals of printed amounts
// in a group footer, the report footer and the page footer; written page by page into a PDF.
TEST_F(ReportLayerTest, GroupFootersAndTotalsOfPrintedAmounts) {
  TestDb::exec(
      "INSERT INTO t_laporan (no, nama, jumlah) VALUES (1, 'Ani', 1000.40), (2, 'Budi', 2000.40), "
      "(3, 'Cici', 500.00), (4, 'Dodi', NULL)");
  ReportLayout l;
  l.page.size = QPageSize(QPageSize::A5);
  l.page.setMargins(720, 720, 720, 720);
  l.detail.height = 300;
  l.detail.addField("fNama", 0, 0, 2500, 300, "Nama");
  l.detail.addField("fJumlah", 2600, 0, 1800, 300, "jumlah", FieldFormat::Angka, {}, Qt::AlignRight);
  ReportGroup g;
  g.key = [](const DbRecordSource& rs) { return rs.integer("no") <= 2 ? QStringLiteral("I") : QStringLiteral("II"); };
  g.header.height = 300;
  g.header.addLabel("lblKelompok", 0, 0, 2500, 300, "Kelompok");
  g.header.onFormat = [](ReportBand& b, ReportContext& ctx) {
    b.setText("lblKelompok", QStringLiteral("Kelompok ") + (ctx.rows->integer("no") <= 2 ? "I" : "II"));
  };
  g.footer.height = 300;
  g.footer.addField("fAkhir", 0, 0, 2500, 300, "Nama");  // the group's last row
  g.footer.addLabel("lblSub", 2600, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  l.groups.push_back(g);
  l.reportFooter.height = 300;
  l.reportFooter.addLabel("lblGrand", 2600, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  l.pageFooter.height = 300;
  l.pageFooter.addLabel("lblHal", 0, 0, 1800, 300, "Hal. %1").pageNumbers = true;
  l.pageFooter.addLabel("lblPage", 2600, 0, 1800, 300, {}, {}, Qt::AlignRight).sumOf = "fJumlah";
  QTemporaryDir dir;
  const QString path = dir.filePath("groups.pdf");
  ASSERT_TRUE(Report::show(l, &openRows(), ReportOutput::Pdf, nullptr, path));
  const QStringList pages = pdfPages(path);
  ASSERT_EQ(pages.size(), 1);
  const QString t = pages[0];
  EXPECT_LT(t.indexOf("Kelompok I\n"), t.indexOf("Ani"));
  EXPECT_TRUE(t.contains(QRegularExpression("Budi\\s+2.000\\n"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QRegularExpression("Budi\\s+3.000")));  // footer of group I: 1.000 + 2.000
  EXPECT_LT(t.indexOf("Kelompok II"), t.indexOf("Cici"));
  EXPECT_TRUE(t.contains(QRegularExpression("Dodi\\s+500\\n")));   // group II: 500 + nothing
  EXPECT_TRUE(t.contains(QRegularExpression("Hal. 1\\s+3.500")));  // page footer
  EXPECT_EQ(countOf(t, "3.500"), 2);                               // and the report footer
}

// A text keeps to its own box's width: a long name is cut at its box, so the amount beside it
// stays readable. Checked on the painted page: no ink of the name right of its box, whatever
// the alignment, and the amount's box holds only the amount's own ink.
TEST(ReportLayer, ATextIsCutAtItsBoxsSidesNotPrintedOverItsNeighbour) {
  const QString panjang = QStringLiteral("Setoran tabungan harian santri putra kelas tujuh asrama barat gedung baru");
  struct Case {
    const char* what;
    ReportItemKind kind;
    Qt::Alignment align;
    bool wordWrap;
  } cases[] = {
      {"field, left", ReportItemKind::Field, Qt::AlignLeft, false},
      {"field, centred", ReportItemKind::Field, Qt::AlignHCenter, false},
      {"label, right", ReportItemKind::Label, Qt::AlignRight, false},
      {"label, wrapped", ReportItemKind::Label, Qt::AlignLeft, true},
  };
  // Paints the page at 144 dots an inch (10 twips a dot) and gives the dark dots' columns of
  // the band's height, in twips from the printable area's left edge.
  auto inkColumns = [](const ReportDocument& doc) {
    QImage img(1200, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(0.1, 0.1);
    p.translate(-doc.page.marginLeft, -doc.page.marginTop);
    ReportEngine::paintPageItems(doc.page, doc.pages.at(0), p, 1, 1);
    p.end();
    std::vector<bool> ink(size_t(img.width()), false);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 160) ink[size_t(x)] = true;
    return ink;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportLayout l;
    l.page.setMargins(720, 720, 720, 720);
    l.reportHeader.height = 600;
    // the text's box: 1000..3000 twips; the amount's: 5000..6000, nothing painted between
    ReportItem& nama = c.kind == ReportItemKind::Field
                           ? l.reportHeader.addField(QStringLiteral("fNama"), 1000, 0, 2000, 283, QStringLiteral("Nama"),
                                                     FieldFormat::Text, ReportFont::of(10), c.align)
                           : l.reportHeader.addLabel(QStringLiteral("lblNama"), 1000, 0, 2000, 283, QString(),
                                                     ReportFont::of(10), c.align);
    nama.text = panjang;
    nama.wordWrap = c.wordWrap;
    l.reportHeader.addLabel(QStringLiteral("lblJumlah"), 5000, 0, 1000, 283, QStringLiteral("350.000"),
                            ReportFont::of(10), Qt::AlignRight);
    const ReportDocument doc = ReportEngine::build(l, nullptr);
    const std::vector<bool> ink = inkColumns(doc);
    // the amount "350.000" takes about 720 twips at the right of its box: its box's first 150
    // twips stay clear unless something ran over them
    bool inBox = false, outside = false, amount = false;
    for (int x = 0; x < int(ink.size()); ++x) {
      if (!ink[size_t(x)]) continue;
      const int twips = x * 10;
      if (twips >= 1000 && twips < 3000) inBox = true;
      if (twips >= 5150 && twips <= 6010) amount = true;
      // one dot of smoothing either side of a box
      if (twips < 1000 - 10 || (twips > 3000 + 10 && twips < 5150)) outside = true;
    }
    EXPECT_TRUE(inBox);
    EXPECT_TRUE(amount);
    EXPECT_FALSE(outside) << "the text printed outside its box";
  }
}
