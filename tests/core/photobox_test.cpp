// The photo box any screen uses to show a student's photograph, and the picture code beside it.
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/ui/PhotoBox.h"
#include "support/TestDb.h"

namespace {
class PhotoBoxTest : public DbTest {};

QImage plain(int w, int h, const QColor& c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}
}  // namespace

TEST_F(PhotoBoxTest, ShowsTheStoredPhotographStretchedOrStaysEmpty) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES (?, ?)"),
               {QStringLiteral("01.1.00001"), Picture::encodeJpeg(plain(40, 60, Qt::green))});
  PhotoBox box(nullptr, QSize(185, 241));
  EXPECT_EQ(box.drawingArea(), QSize(183, 239));  // inside the one-pixel border
  ASSERT_TRUE(box.showCustomerPhoto(KoneksiUtama(), QStringLiteral("01.1.00001")));
  EXPECT_EQ(box.picture().size(), box.drawingArea());
  const QColor centre = box.picture().pixelColor(90, 120);
  EXPECT_LT(centre.red(), 40);
  EXPECT_GT(centre.green(), 200);

  bool failed = true;
  EXPECT_TRUE(loadCustomerPhoto(KoneksiUtama(), QStringLiteral("01.1.00002"), &failed).isEmpty());
  EXPECT_FALSE(failed);
  EXPECT_FALSE(box.showCustomerPhoto(KoneksiUtama(), QStringLiteral("01.1.00002")));
  EXPECT_TRUE(box.picture().isNull());  // a customer without a photograph: an empty box
  EXPECT_FALSE(box.showPicture(QByteArray("bukan gambar")));
  EXPECT_TRUE(box.picture().isNull());
}

TEST(PictureTest, ATruncatedJpegIsNotAWholePicture) {
  const QByteArray whole = Picture::encodeJpeg(plain(300, 200, Qt::blue));
  ASSERT_FALSE(whole.isEmpty());
  EXPECT_TRUE(Picture::isComplete(whole));
  EXPECT_TRUE(Picture::isComplete(whole + QByteArray(16, '\0')));  // padding after the end is harmless
  EXPECT_FALSE(Picture::isComplete(whole.left(whole.size() - 2)));
  EXPECT_FALSE(Picture::isComplete(whole.left(whole.size() / 2)));
  EXPECT_FALSE(Picture::isComplete(QByteArray()));
}
