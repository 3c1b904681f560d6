// The customer's photograph: fitting, storing, replacing, showing; cancelled and unreadable
// choices; large pictures.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>

#include "CustomerFixture.h"
#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/ui/FileChooser.h"
#include "core/ui/PhotoBox.h"
#include "customers/CustomerDocuments.h"
#include "customers/CustomerPhoto.h"
#include "support/MessageScript.h"

using namespace CustomerFixture;

namespace {

// Every CustomerPhotoTest adds this customer in SetUp, and photoRows and storedBytes read only the
// rows stored under this number.
const QString kId = QStringLiteral("01.1.00001");

// A picture box as the editor lays it out.
std::unique_ptr<PhotoBox> editorBox() { return std::make_unique<PhotoBox>(nullptr, CustomerPhoto::kEditorBox); }

// Counts the photograph rows under kId. The tests expect 1 after every store, refusal or failure,
// which shows that a new picture replaces the old row instead of adding a second one.
int photoRows() {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_foto WHERE foto_kode = ?"), {kId});
}

// Reads the stored JPEG bytes for kId. The refusal and failure tests compare them byte for byte
// with what addPhoto put in, to prove that the old photograph was left untouched.
QByteArray storedBytes() {
  return TestDb::scalar(QStringLiteral("SELECT foto_file FROM data_nasabah_foto WHERE foto_kode = ?"), {kId})
      .toByteArray();
}

// Adds kId before each test. TearDown clears the scripted file dialog so that a path chosen in one
// test never answers a dialog in a later one.
class CustomerPhotoTest : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    addCustomer({kId, QStringLiteral("Ahmad"), QStringLiteral("Jl. A")});
  }
  void TearDown() override {
    FileChooser::setScript(nullptr);
    CustomerTest::TearDown();
  }
  // Makes the next file dialogs return path, whatever parent, kind or filter they are given. An
  // empty path acts as a cancelled dialog, as the first case of
  // CancelledOrUnreadableChoiceChangesNothing uses it.
  void choose(const QString& path) {
    FileChooser::setScript([path](QWidget*, FileChooser::Kind, const QString&) { return path; });
  }
  QTemporaryDir dir_;
};

}  // namespace

// Needs no database: only Picture::fit and the editor box's contents size are used.
TEST(CustomerPhotoFit, StretchesEveryPictureOverTheWholeArea) {
  const QSize area = editorBox()->contentsRect().size();
  // Because the box is portrait, a 400x300 landscape picture can fill it only if it is stretched.
  // The exact size check together with the blue average rules out any border or letterboxing.
  ASSERT_TRUE(area.height() > area.width());  // portrait box
  struct Case {
    const char* what;
    QSize picture;
  } cases[] = {{"landscape is squeezed into the portrait box", {400, 300}},
               {"small picture is enlarged", {100, 100}},
               {"large picture is reduced", {3000, 2000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage fitted = Picture::fit(picture(c.picture.width(), c.picture.height(), Qt::blue), area);
    EXPECT_EQ(fitted.size(), area);
    EXPECT_TRUE(near(average(fitted), Qt::blue));
  }
  // A null image gives a null result rather than an empty area of the box's size.
  EXPECT_TRUE(Picture::fit(QImage(), area).isNull());
}

TEST_F(CustomerPhotoTest, ChosenPictureOfAnyFormatIsStoredAsJpegOfTheBoxSize) {
  struct Case {
    const char* format;
    QColor colour;  // of the written picture (the GIF is given as bytes)
  } cases[] = {{"BMP", Qt::red}, {"GIF", {}}, {"JPG", Qt::blue}, {"PNG", Qt::yellow}};
  auto box = editorBox();
  MessageScript msgs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const QString name = QStringLiteral("foto.%1").arg(QString::fromLatin1(c.format).toLower());
    QString path;
    // The explicit length of 35 keeps the literal's zero bytes, which would otherwise end the
    // array early, since QByteArray stops at the first zero byte when it is given no length.
    if (QByteArray(c.format) == "GIF") {  // Qt reads GIF but does not write it: a one-pixel GIF
      path = QDir(dir_.path()).filePath(name);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(
          QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00"
                     "\x01\x00\x01\x00\x00\x02\x02"
                     "D\x01\x00;",
                     35));  // "\x02" "D": a hex escape would take the D
    } else {
      path = writePicture(dir_.path(), name, picture(400, 300, c.colour), c.format);
    }
    // The reference colour comes from decoding the written file, so the GIF case, which sets no
    // colour in the table, still has a colour to compare against.
    const QImage original(path);
    ASSERT_FALSE(original.isNull());
    const QColor colour = average(original);
    choose(path);
    // The same box and customer are used on every pass, so each format replaces the photograph
    // stored by the pass before it.
    ASSERT_TRUE(CustomerPhoto::chooseAndStore(nullptr, box.get(), kId, KoneksiUtama()));
    EXPECT_EQ(photoRows(), 1);  // replaced, never added beside the old one
    const QByteArray bytes = storedBytes();
    // FF D8 is the JPEG start-of-image marker, so whatever the chosen format, only JPEG is stored.
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    QBuffer buf;
    buf.setData(bytes);
    QImageReader reader(&buf, "jpeg");
    // QImageReader reads the size from the JPEG header alone, which checks the encoded dimensions
    // without decoding the pixels.
    EXPECT_EQ(reader.size(), PhotoBox::drawingArea(box.get()));
    const QImage stored = Picture::decode(bytes);
    EXPECT_TRUE(near(average(stored), colour));
    EXPECT_TRUE(near(average(PhotoBox::picture(box.get())), colour));
  }
  EXPECT_EQ(msgs.count(), 0);  // storing shows no message
  // The stored bytes are those of the box's picture encoded at quality 80.
  EXPECT_EQ(storedBytes(), Picture::encodeJpeg(PhotoBox::picture(box.get()), 80));
}

TEST_F(CustomerPhotoTest, TransparentPartsAreStoredAsTheBoxShowsThem) {
  // Left half transparent, right half red. JPEG keeps no transparency: the stored picture holds
  // what the box shows there (white), never the hidden colour of the clear pixels.
  QImage clear(400, 300, QImage::Format_ARGB32);
  // Starts fully transparent, and only the right half is then painted opaque red.
  clear.fill(Qt::transparent);
  for (int y = 0; y < clear.height(); ++y)
    for (int x = clear.width() / 2; x < clear.width(); ++x) clear.setPixel(x, y, qRgb(255, 0, 0));
  const QString path = writePicture(dir_.path(), QStringLiteral("transparan.png"), clear, "PNG");
  choose(path);
  auto box = editorBox();
  ASSERT_TRUE(CustomerPhoto::chooseAndStore(nullptr, box.get(), kId, KoneksiUtama()));
  CustomerDocuments docs(KoneksiUtama());
  // Documents take another path, through loadFitted and CustomerDocuments::add. The cases below
  // check that this path also flattens transparency to white.
  ASSERT_GT(docs.add(kId, Picture::loadFitted(path, PhotoBox::drawingArea(box.get()))), 0);
  struct Case {
    const char* what;
    QImage image;
  } cases[] = {{"photograph in the box", PhotoBox::picture(box.get())},
               {"photograph stored", Picture::decode(storedBytes())},
               {"document stored", Picture::decode(docs.at(kId, 1).value_or(CustomerDocument{}).jpeg)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.image.isNull());
    const int w = c.image.width(), h = c.image.height();
    // Leaving 6 pixels out on each side of the middle keeps JPEG blurring across the white-red
    // edge out of both averages.
    const QColor left = average(c.image.copy(0, 0, w / 2 - 6, h));
    const QColor right = average(c.image.copy(w / 2 + 6, 0, w - w / 2 - 6, h));
    EXPECT_TRUE(near(left, Qt::white)) << left.name().toStdString();
    EXPECT_TRUE(near(right, Qt::red)) << right.name().toStdString();
  }
}

TEST_F(CustomerPhotoTest, CancelledOrUnreadableChoiceChangesNothing) {
  auto box = editorBox();
  const QByteArray old = Picture::encodeJpeg(picture(183, 239, Qt::red));
  addPhoto(kId, old);
  ASSERT_TRUE(box->showCustomerPhoto(KoneksiUtama(), kId));
  const QString notAPicture = QDir(dir_.path()).filePath(QStringLiteral("surat.jpg"));
  {
    QFile f(notAPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bukan gambar, hanya teks");
  }
  // A camera picture cut off in the middle (an interrupted copy): the decoder would fill the
  // missing part with grey and report success.
  const QString truncated = QDir(dir_.path()).filePath(QStringLiteral("terpotong.jpg"));
  {
    QImage big(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
      for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    // The varied pattern keeps the encoded data spread through the file. isComplete must accept
    // the whole file, so that the half written below is refused only because it is cut.
    const QByteArray whole = Picture::encodeJpeg(big, 90);
    ASSERT_TRUE(Picture::isComplete(whole));
    QFile f(truncated);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first half of the bytes is written.
    f.write(whole.left(whole.size() / 2));
  }
  struct Case {
    const char* what;
    QString path;
    int messages;
  } cases[] = {{"cancelled dialog", QString(), 0},
               {"file that is not a picture", notAPicture, 1},
               {"JPEG cut off in the middle", truncated, 1},
               {"file that no longer exists", QDir(dir_.path()).filePath(QStringLiteral("hilang.bmp")), 1}};
  // A fresh MessageScript for each case makes the message count belong to that case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    choose(c.path);
    EXPECT_FALSE(CustomerPhoto::chooseAndStore(nullptr, box.get(), kId, KoneksiUtama()));
    EXPECT_EQ(msgs.count(), c.messages);
    if (c.messages) {
      EXPECT_EQ(msgs.last(), Picture::unreadableMessage());
      EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    }
    EXPECT_EQ(photoRows(), 1);
    EXPECT_EQ(storedBytes(), old);
    EXPECT_TRUE(near(average(PhotoBox::picture(box.get())), Qt::red));
  }
}

TEST_F(CustomerPhotoTest, AFailedStoreKeepsTheOldPhotograph) {
  const QByteArray old = Picture::encodeJpeg(picture(183, 239, Qt::red));
  addPhoto(kId, old);
  // Every insert into the photo table now fails with SQLSTATE 45000. The old row is still expected
  // afterwards, so storing must not leave it deleted when the insert fails.
  TestDb::exec(
      QStringLiteral("CREATE OR REPLACE TRIGGER trg_foto_gagal BEFORE INSERT ON data_nasabah_foto FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'penyimpanan gagal'"));
  auto box = editorBox();
  choose(writePicture(dir_.path(), QStringLiteral("baru.bmp"), picture(50, 50, Qt::green), "BMP"));
  MessageScript msgs;
  const bool stored = CustomerPhoto::chooseAndStore(nullptr, box.get(), kId, KoneksiUtama());
  // The trigger is dropped before the ASSERT below, because a failing ASSERT would return early
  // and leave the trigger in place to break later tests.
  TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS trg_foto_gagal"));
  EXPECT_FALSE(stored);
  ASSERT_EQ(msgs.count(), 1);
  // The message is the fixed database-error prefix followed by the server's message text.
  EXPECT_EQ(msgs.last(), QStringLiteral("Terjadi kesalahan database:\npenyimpanan gagal"));
  EXPECT_EQ(photoRows(), 1);
  EXPECT_EQ(storedBytes(), old);
  // The box was fresh, and it stays empty: a picture whose store failed is not shown.
  EXPECT_TRUE(PhotoBox::picture(box.get()).isNull());
}

TEST_F(CustomerPhotoTest, LargePicturesAreStoredAtTheBoxSize) {
  // A 20 MB bitmap, and a JPEG whose full decoding would not fit the decoder's memory limit.
  QImage noise(2600, 2600, QImage::Format_RGB888);
  for (int y = 0; y < noise.height(); ++y) {
    uchar* line = noise.scanLine(y);
    // 2600 x 2600 pixels at 3 bytes each is 20,280,000 bytes of pixel data, which puts the BMP
    // over the 20,000,000 bytes checked below.
    for (int x = 0; x < noise.width() * 3; ++x) line[x] = uchar((x * 7919 + y * 104729) ^ (x * y));
  }
  const QString bmp = writePicture(dir_.path(), QStringLiteral("besar.bmp"), noise, "BMP");
  ASSERT_GE(QFile(bmp).size(), 20 * 1000 * 1000);
  // At 4 bytes per pixel, 12000 x 9000 pixels would take 432,000,000 bytes to decode in full.
  const QString jpg =
      writePicture(dir_.path(), QStringLiteral("besar.jpg"), picture(12000, 9000, Qt::darkGreen), "JPG");
  auto box = editorBox();
  for (const QString& path : {bmp, jpg}) {
    SCOPED_TRACE(path.toStdString());
    MessageScript msgs;
    choose(path);
    ASSERT_TRUE(CustomerPhoto::chooseAndStore(nullptr, box.get(), kId, KoneksiUtama()));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(Picture::decode(storedBytes()).size(), PhotoBox::drawingArea(box.get()));
  }
  // After both large pictures there is still one row, so the second store replaced the first.
  EXPECT_EQ(photoRows(), 1);
}

TEST_F(CustomerPhotoTest, DisplayShowsTheStoredPictureOrLeavesTheBoxEmpty) {
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("B"), QStringLiteral("C")});
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("D"), QStringLiteral("E")});
  addPhoto(kId, Picture::encodeJpeg(picture(60, 80, Qt::magenta)));
  // One customer has a row with empty bytes, and the other has 8 bytes that begin with the JPEG
  // marker but hold no picture.
  addPhoto(QStringLiteral("01.1.00002"), QByteArray());
  addPhoto(QStringLiteral("01.1.00003"), QByteArray("\xFF\xD8 rusak", 8));
  struct Case {
    const char* what;
    QString id;
    bool shown;
  } cases[] = {{"stored photograph", kId, true},
               {"no row", QStringLiteral("01.1.00099"), false},
               {"a number typed by hand", QStringLiteral("01.1.0'; --"), false},
               {"empty row", QStringLiteral("01.1.00002"), false},
               {"bytes that are no picture", QStringLiteral("01.1.00003"), false}};
  // Other screens use their own box sizes: the picture fills each.
  PhotoBox other;
  other.setFrameShape(QFrame::NoFrame);
  other.setFixedSize(137, 177);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto box = editorBox();
    // A black picture is shown first, so each case that returns false must also clear the box, not
    // keep the earlier picture.
    PhotoBox::showPicture(box.get(), picture(10, 10, Qt::black));  // something shown before
    EXPECT_EQ(box->showCustomerPhoto(KoneksiUtama(), c.id), c.shown);
    const QImage shown = PhotoBox::picture(box.get());
    EXPECT_EQ(!shown.isNull(), c.shown);
    if (c.shown) {
      EXPECT_EQ(shown.size(), PhotoBox::drawingArea(box.get()));
      EXPECT_TRUE(near(average(shown), Qt::magenta));
      ASSERT_TRUE(other.showCustomerPhoto(KoneksiUtama(), c.id));
      EXPECT_EQ(PhotoBox::picture(&other).size(), QSize(137, 177));
    }
  }
  // Nothing is staged in the program folder.
  EXPECT_FALSE(QFile::exists(QDir(programDir_->path()).filePath(QStringLiteral("foto.jpg"))));
  EXPECT_FALSE(QDir(QDir(programDir_->path()).filePath(QStringLiteral("temp"))).exists());
}
