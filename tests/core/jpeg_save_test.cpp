// JPEG saving: quality, size, and the failures with their old error text.

#include <gtest/gtest.h>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtMath>

#include "core/image/Jpeg.h"

namespace {

// A picture with detail, so that the quality shows in the size of the file.
QImage sample(int w = 320, int h = 200) {
  // Format_RGB32 has no alpha, and each channel follows its own pattern of x and y, so
  // neighbouring pixels differ and a lower quality loses visible detail.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, int(127 + 120 * qSin(x / 5.0) * qCos(y / 7.0)), (x ^ y) % 256));
  return img;
}

// Mean absolute difference of the red, green and blue values.
double difference(const QImage& a, const QImage& b) {
  // b is read at a's coordinates, so both pictures must have the same size; the caller checks that
  // first.
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
    }
  // Dividing by three channels per pixel keeps the result between 0 and 255.
  return sum / (3.0 * a.width() * a.height());
}

TEST(Jpeg, QualityDecidesSizeAndFidelity) {
  const QImage img = sample();
  const int qualities[] = {5, 40, 80, 100};
  // The starting values let the first quality pass both checks below; each later quality must then
  // be strictly larger and strictly closer.
  qsizetype lastSize = 0;
  double lastDiff = 1e9;
  double firstDiff = 0;
  for (int q : qualities) {
    SCOPED_TRACE(q);
    QByteArray bytes;
    Jpeg::Result r = EncodeJpg(img, q, bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.errorText(), QString());
    ASSERT_GT(bytes.size(), 4);
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));  // a JPEG stream
    EXPECT_TRUE(bytes.endsWith("\xFF\xD9"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "JPEG"));
    EXPECT_EQ(back.size(), img.size());
    // The decoded picture may come back in another format, so it is converted before its pixels
    // are compared.
    const double diff = difference(img, back.convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(bytes.size(), lastSize);
    EXPECT_LT(diff, lastDiff);
    if (q == qualities[0]) firstDiff = diff;
    lastSize = bytes.size();
    lastDiff = diff;
  }
  // The best quality must be more than four times closer than the worst: 2 against 12 passes, 3
  // against 12 does not.
  EXPECT_LT(lastDiff * 4, firstDiff);
}

TEST(Jpeg, FileHoldsTheSameBytesAsTheMemoryEncoding) {
  QTemporaryDir dir;
  const QString file = dir.filePath("foto.jpg");
  // An older, longer file is written first, so a save that left its tail would fail the byte
  // comparison below.
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older and longer content than nothing");
  old.close();
  const QImage img = sample(529, 321);
  ASSERT_TRUE(SimpanJpg(img, file, 80).ok());
  QByteArray mem;
  ASSERT_TRUE(EncodeJpg(img, 80, mem).ok());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), mem);  // replaced whole, nothing of the old file left
  QImageReader reader(file);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(reader.size(), QSize(529, 321));
}

TEST(Jpeg, FailuresCarryTheOldErrorTextAndWriteNothing) {
  QTemporaryDir dir;
  const QString kept = dir.filePath("kept.jpg");
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previous");
  }
  // The 8 by 8 sample is opaque and valid, so in these cases only the quality or the file is
  // wrong.
  QImage transparentless = sample(8, 8);
  struct Case {
    const char* what;
    QImage picture;
    QString file;
    int quality;
    int status;
  };
  const Case cases[] = {
      {"empty picture", QImage(), dir.filePath("a.jpg"), 80, 2},
      {"quality above 100", transparentless, dir.filePath("b.jpg"), 101, 2},
      {"quality below 0", transparentless, dir.filePath("c.jpg"), -1, 2},
      {"folder missing", transparentless, dir.filePath("tidak/ada/d.jpg"), 80, 7},
      {"a folder as the file", transparentless, dir.path(), 80, 7},
      {"no file name", transparentless, QString(), 80, 7},
      {"empty picture over a file", QImage(), kept, 80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Jpeg::Result r = SimpanJpg(c.picture, c.file, c.quality);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errorText(), QStringLiteral("Cannot save the image. GDI+ Error:%1").arg(c.status));
    // Existence is checked only for new paths; the kept file is checked for its old content after
    // the loop.
    if (c.file != kept && c.file != dir.path() && !c.file.isEmpty()) {
      EXPECT_FALSE(QFile::exists(c.file));
    }
  }
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("previous"));
  EXPECT_EQ(Jpeg::kErrorNumber, 5);

  // out starts non-empty, so a failed encode is seen to clear it.
  QByteArray out("stale");
  EXPECT_EQ(EncodeJpg(QImage(), 80, out).status, Jpeg::InvalidParameter);
  EXPECT_TRUE(out.isEmpty());
  // the quality limits themselves are allowed
  EXPECT_TRUE(EncodeJpg(transparentless, 0, out).ok());
  EXPECT_TRUE(EncodeJpg(transparentless, 100, out).ok());
}

TEST(Jpeg, TransparentPictureIsLaidOnWhite) {
  QImage img(10, 10, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QByteArray bytes;
  ASSERT_TRUE(EncodeJpg(img, 90, bytes).ok());
  QImage back;
  ASSERT_TRUE(back.loadFromData(bytes));
  // A fully transparent picture must decode almost white, with a grey level above 245.
  EXPECT_GT(qGray(back.pixel(5, 5)), 245);
}

}  // namespace
