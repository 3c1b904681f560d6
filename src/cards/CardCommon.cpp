/*
 * Small helpers the card screens share to turn stored picture bytes into an image and show it in a
 * label.
 */
#include "cards/CardCommon.h"

#include <QLabel>

#include "core/image/Picture.h"
#include "core/ui/PhotoBox.h"

namespace Cards {

QImage decodePicture(const QByteArray& bytes) { return bytes.isEmpty() ? QImage() : Picture::decode(bytes); }

void showStretched(QLabel* box, const QImage& picture) {
  if (box) PhotoBox::showPicture(box, picture);
}

}  // namespace Cards
