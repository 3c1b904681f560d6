// The student card: its text read back from the PDF it renders, its artwork by owner kind.
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "CardFixture.h"
#include "cards/Register.h"
#include "cards/StudentCard.h"
#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/ui/PhotoBox.h"
#include "support/MessageScript.h"

namespace {

QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed";
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A stand-in for the account editor: the window the card is printed over, the holder it hands
// the card and its own card box, which the card's artwork is shown in.
struct Editor {
  QDialog w;
  QLabel* picCard = new QLabel(&w);
  CardHolderArg holder;
  Editor() {
    picCard->resize(100, 60);
    holder.showArtwork = [this](const QImage& artwork) { PhotoBox::showPicture(picCard, artwork); };
  }
  CardPrint print(CardPrint::Layout layout) { return CardPrint(&w, layout, holder); }
};

QImage solid(QColor c) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

void writeJpeg(const QString& path, const QImage& img) { ASSERT_TRUE(img.save(path, "JPG")); }

}  // namespace

class StudentCardTest : public CardTest {
protected:
  void SetUp() override {
    CardTest::SetUp();
    Report::setHandler([this](const ReportDocument& doc, ReportOutput mode) {
      modes.push_back(mode);
      docs.push_back(doc);
      const QString path = dir.filePath(QStringLiteral("card%1.pdf").arg(docs.size()));
      EXPECT_TRUE(Report::savePdf(doc, path));
      text = pdfText(path);
      return true;
    });
  }
  void TearDown() override {
    Report::clearHandler();
    CardTest::TearDown();
  }
  const ReportItem* item(const char* name) const {
    for (const ReportItem& it : docs.back().pages.at(0))
      if (it.name == QLatin1String(name)) return &it;
    return nullptr;
  }
  QTemporaryDir dir;
  std::vector<ReportOutput> modes;
  std::vector<ReportDocument> docs;
  QString text;
};

TEST_F(StudentCardTest, CardShowsNameNumbersAndAddressInPreview) {
  writeJpeg(QDir(AppPaths::programDir()).filePath(QStringLiteral("card3.jpg")), solid(Qt::blue));
  Editor e;
  e.holder.nama = QStringLiteral("Ahmad Fauzi");
  e.holder.alamat = QStringLiteral("Jl. Pondok 1");
  e.holder.vaBni = QStringLiteral("988101100001");
  e.holder.stambuk = QStringLiteral("STB001");
  e.holder.noRekening = QStringLiteral("01.101.00001");
  e.holder.alt1 = QStringLiteral("ALT001");
  e.holder.kdPemilik = QStringLiteral("3");
  e.holder.foto = solid(Qt::red);

  CardPrint print = e.print(CardPrint::Layout::KartuSantri);
  ASSERT_TRUE(print.run());
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0], ReportOutput::Preview);
  EXPECT_EQ(docs[0].caption, QStringLiteral("Cetak Kartu Dizurizo"));
  EXPECT_EQ(docs[0].pageCount(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Ahmad Fauzi")));
  EXPECT_TRUE(text.contains(QStringLiteral("988101100001 / STB001")));
  EXPECT_TRUE(text.contains(QStringLiteral("Jl. Pondok 1")));
  EXPECT_FALSE(text.contains(QStringLiteral("No. Rekening")));  // design texts replaced
  const ReportItem* bg = item("imgBackground");
  ASSERT_NE(bg, nullptr);
  ASSERT_FALSE(bg->picture.isNull());
  EXPECT_GT(qBlue(bg->picture.pixel(5, 5)), 200);  // card3.jpg
  ASSERT_NE(item("imgFoto"), nullptr);
  EXPECT_FALSE(item("imgFoto")->picture.isNull());
  EXPECT_FALSE(e.picCard->pixmap().isNull());

  // Opened by name, as the account editor's print button does: the preview, then it closes.
  registerCardScreens();
  ASSERT_TRUE(ScreenRegistry::instance().open(QStringLiteral("rptKartuSantri"), &e.w, ScreenArgs::with(e.holder)));
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_TRUE(text.contains(QStringLiteral("988101100001 / STB001")));

  // The two other layouts, filled the same way.
  e.holder.kecamatan = QStringLiteral("Sukamaju");
  e.holder.lahirTanggal = QStringLiteral("2011-04-09");
  e.print(CardPrint::Layout::Kartu).run();
  EXPECT_TRUE(text.contains(QStringLiteral("01.101.00001 / ALT001")));
  e.print(CardPrint::Layout::KartuSantri2).run();
  EXPECT_TRUE(text.contains(QStringLiteral("Sukamaju, 09/04/2011")));
  EXPECT_TRUE(text.contains(QStringLiteral("ALT001")));
}

TEST_F(StudentCardTest, NoCustomerNoArtworkAndAnUnsavedAccount) {
  MessageScript msg;
  Editor e;
  EXPECT_FALSE(e.print(CardPrint::Layout::KartuSantri).run());
  EXPECT_EQ(msg.last(), QStringLiteral("Pilih data!"));
  EXPECT_TRUE(modes.empty());

  // Kind 9 after a card of kind 3: no artwork left over from the earlier card; a card whose
  // artwork or photograph is missing is not printed blank: the clerk is told what is missing.
  writeJpeg(QDir(AppPaths::programDir()).filePath(QStringLiteral("card3.jpg")), solid(Qt::blue));
  Editor e2;
  e2.holder.nama = QStringLiteral("Siti");
  e2.holder.kdPemilik = QStringLiteral("3");
  e2.holder.vaBni = QStringLiteral("98811");
  e2.holder.foto = solid(Qt::red);
  ASSERT_TRUE(e2.print(CardPrint::Layout::KartuSantri).run());
  EXPECT_FALSE(e2.picCard->pixmap().isNull());
  EXPECT_TRUE(text.contains(QStringLiteral("98811 /")));  // no registration number before a save
  struct Case {
    const char* kind;
    bool photo;
    QStringList said;
  } cases[] = {
      {"9", true, {"card9.jpg"}},
      {"4", true, {"card4.jpg"}},
      {"3", false, {"Foto santri belum ada."}},
      {"4", false, {"card4.jpg", "Foto santri belum ada."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    e2.holder.kdPemilik = QString::fromLatin1(c.kind);
    e2.holder.foto = c.photo ? solid(Qt::red) : QImage();
    const size_t printed = modes.size();
    msg.clear();
    EXPECT_FALSE(e2.print(CardPrint::Layout::KartuSantri).run());
    EXPECT_EQ(modes.size(), printed);  // nothing printed
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.lastIcon(), MsgIcon::Warning);
    for (const QString& t : c.said) EXPECT_TRUE(msg.last().contains(t)) << t.toStdString();
    EXPECT_TRUE(msg.last().endsWith("Kartu tidak dicetak."));
  }
  EXPECT_TRUE(e2.picCard->pixmap().isNull());  // no artwork left over from the earlier card
  e2.holder.foto = solid(Qt::red);

  // The card-picture folder of the settings, when set, holds the artwork.
  QTemporaryDir art;
  writeJpeg(QDir(art.path()).filePath(QStringLiteral("card4.jpg")), solid(Qt::green));
  AppSettings s = AppSettings::current();
  s.cardPictureFolder = art.path();
  AppSettings::setCurrent(s);
  ASSERT_TRUE(e2.print(CardPrint::Layout::KartuSantri).run());
  AppSettings::reload();
  ASSERT_FALSE(item("imgBackground")->picture.isNull());
  EXPECT_GT(qGreen(item("imgBackground")->picture.pixel(5, 5)), 200);
}

// Artwork that is there but cannot be used stops the card with a message naming the file; a file
// beyond the size bound is refused before it is read.
TEST_F(StudentCardTest, UnreadableArtworkIsRefusedWithAMessage) {
  QByteArray jpeg;
  {
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(solid(Qt::blue).save(&b, "JPG"));
  }
  // the same picture claiming 20000 x 20000 in its frame header
  QByteArray huge = jpeg;
  const qsizetype sof = huge.indexOf(QByteArrayView("\xFF\xC0", 2));
  ASSERT_GT(sof, 0);
  for (int i : {5, 7}) {
    huge[sof + i] = char(0x4E);
    huge[sof + i + 1] = char(0x20);
  }
  QByteArray noise(64 * 1024, Qt::Uninitialized);
  quint32 x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  struct Case {
    const char* what;
    QByteArray bytes;
    qint64 sparseSize;  // > 0: a file of that size, written as one byte and grown (no disk used)
  } cases[] = {
      {"empty file", QByteArray(), 0},
      {"text", QByteArray("bukan gambar\n"), 0},
      {"noise", noise, 0},
      {"truncated JPEG", jpeg.left(jpeg.size() / 2), 0},
      {"JPEG header only", jpeg.left(20), 0},
      {"20000 x 20000 picture", huge, 0},
      {"300 MB file", QByteArray("\xFF\xD8\xFF", 3), 300LL * 1024 * 1024},
  };
  const QString path = QDir(AppPaths::programDir()).filePath(QStringLiteral("card2.jpg"));
  Editor e;
  e.holder.nama = QStringLiteral("Siti");
  e.holder.kdPemilik = QStringLiteral("2");
  e.holder.foto = solid(Qt::red);  // only the artwork is at fault here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
      if (c.sparseSize > 0) {
        ASSERT_TRUE(f.resize(c.sparseSize));
      }
    }
    MessageScript msg;
    EXPECT_FALSE(e.print(CardPrint::Layout::KartuSantri).run());
    EXPECT_EQ(msg.last(), StudentCard::unreadableBackgroundText(path));
    EXPECT_EQ(msg.lastIcon(), MsgIcon::Warning);
    EXPECT_TRUE(modes.empty());  // nothing printed
    QString error;
    EXPECT_TRUE(StudentCard::background(QStringLiteral("2"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
  QFile::remove(path);
  // the whole picture prints
  writeJpeg(path, solid(Qt::blue));
  ASSERT_TRUE(e.print(CardPrint::Layout::KartuSantri).run());
  EXPECT_FALSE(item("imgBackground")->picture.isNull());
}

// The account editor and the menu open these screens by their names only.
TEST(CardScreens, RegisteredUnderTheNamesTheirOpenersUse) {
  registerCardScreens();
  for (const char* form :
       {"frmTabKartu", "frmTabHistoryKartu", "frmTabTopupLimit", "frmTabMonitor", "frmTabMonitorJenis", "frmTabMadamat",
        "frmFinger", "frmFingerEnrollment", "frmFingerVerification", "rptKartuSantri"}) {
    SCOPED_TRACE(form);
    EXPECT_TRUE(ScreenRegistry::instance().hasModal(QLatin1String(form)));
  }
}
