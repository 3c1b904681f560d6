#include "core/image/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "core/image/Jpeg.h"

namespace Picture {

QImage fit(const QImage& picture, const QSize& area) {
  if (picture.isNull() || area.isEmpty()) return {};
  if (picture.size() == area) return picture;
  return picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString unreadableMessage() { return QStringLiteral("File yang dipilih bukan gambar yang dapat dibaca!"); }

bool isComplete(const QByteArray& bytes) {
  const bool jpeg = bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
  if (!jpeg) return !bytes.isEmpty();
  // Inside the compressed data a 0xFF byte is always followed by 0x00 or a restart marker, so the
  // end-of-image marker after the last start-of-scan is the picture's true end (a thumbnail's
  // own end marker comes before the main picture's scans).
  const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
  const qsizetype end = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
  return lastScan >= 0 && end > lastScan;
}

QImage loadFitted(const QString& path, const QSize& area, QString* error) {
  QImage out;
  if (!path.isEmpty() && !area.isEmpty()) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (isComplete(bytes)) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      reader.setDecideFormatFromContent(true);
      if (reader.canRead()) {
        // Decoding straight to the area keeps a camera-sized picture small in memory.
        reader.setScaledSize(area);
        out = reader.read();
        if (!out.isNull() && out.size() != area) out = fit(out, area);
        // A stored picture keeps no transparency: the clear parts are shown as they are stored,
        // on white.
        if (out.hasAlphaChannel()) {
          QImage flat(out.size(), QImage::Format_RGB32);
          flat.fill(Qt::white);
          QPainter(&flat).drawImage(0, 0, out);
          out = flat;
        }
      }
    }
  }
  if (out.isNull() && error) *error = unreadableMessage();
  return out;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  // The encoder lays a transparent picture on white; dropping the alpha channel here first
  // would turn the clear parts black.
  if (image.isNull() || !EncodeJpg(image, quality, bytes).ok()) return {};
  return bytes;
}

QImage decode(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  return QImage::fromData(bytes);
}

}  // namespace Picture
