#pragma once
// Pictures in memory: fitting a picture to an area, reading a picture file straight to an area's
// size, JPEG bytes of a picture and a picture of stored JPEG bytes.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Picture {

// The JPEG quality of every stored photograph and document.
constexpr int kJpegQuality = 80;

// A picture stretched over an area: the whole picture fills the whole area, proportions follow
// the area, nothing is cropped.
QImage fit(const QImage& picture, const QSize& area);

// Reads a picture file straight to the size of an area (stretched as fit() does); transparent
// parts are laid on white. Large files are decoded at reduced size. A file that is not a
// readable picture, or a picture that does not decode completely (a truncated JPEG), gives a
// null image and unreadableMessage() in *error.
QImage loadFitted(const QString& path, const QSize& area, QString* error = nullptr);
// The message for a file that is not a readable picture.
QString unreadableMessage();
// Whether the bytes hold a whole picture: a JPEG must end its last scan with the end-of-image
// marker (a truncated JPEG decodes "successfully" with a grey lower part).
bool isComplete(const QByteArray& bytes);

// JPEG bytes of an image at the given quality; empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality = kJpegQuality);
// The picture of stored bytes; null when they are empty or not a picture.
QImage decode(const QByteArray& bytes);

}  // namespace Picture
