#pragma once
// JPEG encoding of a picture at a given quality, in memory, and a file-writing wrapper.
// A failure carries the status of the step that failed and the text
// "Cannot save the image. GDI+ Error:" followed by that status (error number 5).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Jpeg {

// Status numbers of a failed save (the numbering of the old image encoder, kept for the text).
enum Status {
  Ok = 0,
  GenericError = 1,      // the encoder failed
  InvalidParameter = 2,  // no picture, or a quality outside 0..100
  Win32Error = 7,        // the file cannot be written
};

inline constexpr int kErrorNumber = 5;

struct Result {
  int status = Ok;
  bool ok() const { return status == Ok; }
  // "" when ok, else "Cannot save the image. GDI+ Error:" + status (no blank between).
  QString errorText() const;
};

QString errorText(int status);

}  // namespace Jpeg

// Encodes the picture as JPEG at the quality (0 to 100) into out. On failure out is left empty.
Jpeg::Result EncodeJpg(const QImage& picture, int quality, QByteArray& out);

// Writes the picture as the JPEG file fileName at the quality (0 to 100). On failure a file
// already at that name is left as it was.
Jpeg::Result SimpanJpg(const QImage& picture, const QString& fileName, int quality);
