/*
 * Encodes a picture as JPEG bytes in memory and writes those bytes to a file. Every failure
 * returns a Result holding the failing step's status. SimpanJpg encodes first, so a null picture
 * or a bad quality fails before any file is touched.
 */
#include "core/image/Jpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace Jpeg {

QString errorText(int status) {
  if (status == Ok) return {};
  // Status 7 reads "Cannot save the image. GDI+ Error:7", with no blank before the number.
  return QStringLiteral("Cannot save the image. GDI+ Error:") + QString::number(status);
}

QString Result::errorText() const { return Jpeg::errorText(status); }

}  // namespace Jpeg

Jpeg::Result EncodeJpg(const QImage& picture, int quality, QByteArray& out) {
  out.clear();
  // out was cleared just above, so every early return leaves it empty.
  if (picture.isNull() || quality < 0 || quality > 100) return {Jpeg::InvalidParameter};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {Jpeg::GenericError};
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  // JPEG carries no transparency: a transparent picture is laid on white, as on screen.
  QImage flat = picture;
  if (flat.hasAlphaChannel()) {
    flat = QImage(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, picture);
  }
  if (!writer.write(flat)) return {Jpeg::GenericError};
  out = bytes;
  return {};
}

Jpeg::Result SimpanJpg(const QImage& picture, const QString& fileName, int quality) {
  QByteArray bytes;
  Jpeg::Result r = EncodeJpg(picture, quality, bytes);
  if (!r.ok()) return r;
  // QSaveFile writes to a temporary file and replaces fileName only on commit, so any failure
  // before that leaves an existing file as it was.
  QSaveFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly)) return {Jpeg::Win32Error};
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return {Jpeg::Win32Error};
  }
  if (!file.commit()) return {Jpeg::Win32Error};
  return {};
}
