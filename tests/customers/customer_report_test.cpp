// The printout of the supporting documents, read back from the PDF it renders.
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "CustomerFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/image/Picture.h"
#include "core/report/Report.h"
#include "customers/CustomerPhoto.h"
#include "customers/frmNasabahPendukung.h"
#include "customers/rptFilePendukung.h"
#include "support/MessageScript.h"

using namespace CustomerFixture;

namespace {

// Starts the tool and waits up to 60 seconds for it. On a timeout or a nonzero exit code it
// records a non-fatal test failure with the tool's stderr and returns an empty string, so the
// callers' checks fail instead of crashing.
QString run(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pages(const QString& pdf) {
  // pdftotext writes the text to stdout because of the "-" argument, and it ends every page with a
  // form feed. Splitting "A\fB\f" therefore gives ["A", "B", ""], and the blank last piece is
  // dropped on the next line.
  QStringList p =
      run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
  if (!p.isEmpty() && p.last().trimmed().isEmpty()) p.removeLast();
  return p;
}

class CustomerReport : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    session().xNamaKantor = QStringLiteral("PONDOK PESANTREN CONTOH");
    session().xAlamatKantor = QStringLiteral("Jl. Pesantren 1, Kota");
    // The office name, address and clock are fixed so the heading and the printed-by line have
    // known text. 2026-03-04 05:06:07 later reads "Tanggal 04-03-2026, Jam 05:06:07".
    Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    addCustomer({kId, QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
    addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("Budi"), QStringLiteral("Jl. Kenanga")});
  }
  void TearDown() override {
    // The handler is cleared before the fixture is torn down, because a handler set by a test
    // captures that test's locals by reference.
    Report::clearHandler();
    CustomerTest::TearDown();
  }
  void addDocuments(const QString& id, int n) {
    // Each document is a 527x319 JPEG whose hue steps by 60 per index, so no two pictures of one
    // customer are identical.
    for (int i = 0; i < n; ++i)
      TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_pendukung (foto_nasabah, foto_file) VALUES (?, ?)"),
                   {id, Picture::encodeJpeg(picture(527, 319, QColor::fromHsv(i * 60, 200, 200)))});
  }
  const QString kId = QStringLiteral("01.1.00001");
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(CustomerReport, HeadingOnceOneNumberedBandPerDocumentPrintedByLineAtTheEnd) {
  addDocuments(kId, 3);
  addDocuments(QStringLiteral("01.1.00002"), 2);  // another customer's documents stay out
  const QString pdf = dir_.filePath(QStringLiteral("pendukung.pdf"));
  ASSERT_TRUE(rptFilePendukung::show(nullptr, kId, ReportOutput::Pdf, pdf));
  const QStringList p = pages(pdf);
  ASSERT_GE(p.size(), 2);  // three bands of 6510 twips do not fit one A4 page
  const QString all = p.join(QLatin1Char('\f'));
  // Counting over all pages finds the heading exactly once, so it is printed at the start of the
  // report and not repeated on every page.
  EXPECT_EQ(all.count(QStringLiteral("PONDOK PESANTREN CONTOH")), 1);
  EXPECT_TRUE(p.first().contains(QStringLiteral("PONDOK PESANTREN CONTOH")));
  EXPECT_EQ(all.count(QStringLiteral("Jl. Pesantren 1, Kota")), 1);
  EXPECT_EQ(all.count(QStringLiteral("FILE PENDUKUNG")), 1);
  EXPECT_EQ(all.count(QStringLiteral("Foto ke :")), 3);
  QStringList numbers;
  // The last word of each "Foto ke :" line is that band's number. The result 1, 2, 3 shows the
  // numbering counts only this customer's three documents.
  for (const QString& line : all.split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("Foto ke :"))) numbers << line.simplified().section(QLatin1Char(' '), -1);
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
  const QString printed = QStringLiteral("Dicetak oleh admin, Tanggal 04-03-2026, Jam 05:06:07");
  EXPECT_EQ(all.count(printed), 1);
  EXPECT_TRUE(p.last().contains(printed));
  // One picture per document.
  const QStringList images =
      run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(images.size() - 2, 3);  // two heading lines, then one line per picture
}

TEST_F(CustomerReport, PrintButtonShowsThePreviewOfTheCustomersDocuments) {
  addDocuments(kId, 2);
  std::vector<ReportOutput> outputs;
  int details = 0;
  QString caption;
  // The handler takes the place of rendering and records what the report would have produced.
  // Returning true reports success to the caller.
  Report::setHandler([&](const ReportDocument& doc, ReportOutput out) {
    outputs.push_back(out);
    details = doc.detailCount;
    caption = doc.caption;
    return true;
  });
  frmNasabahPendukung f;
  f.nasabahId = kId;
  f.Form_Load();
  // MessageScript catches the message boxes the form shows, so a count of zero after the click
  // means no message box appeared.
  MessageScript msgs;
  QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  EXPECT_EQ(msgs.count(), 0);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0], ReportOutput::Preview);
  EXPECT_EQ(details, 2);
  EXPECT_EQ(caption, QStringLiteral("File Pendukung"));
}
