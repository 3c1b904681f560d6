#include "cards/CardCommon.h"

#include <QDateTime>
#include <QLabel>

#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"
#include "core/image/Picture.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"

namespace Cards {

QString plain(const QVariant& v) { return Cells::plain(v); }
QString cell(const DbRecordSource& rs, const QString& column) { return Cells::cell(rs, column); }
QString amount(const DbRecordSource& rs, const QString& column) { return Cells::amount(rs, column); }

QImage decodePicture(const QByteArray& bytes) { return bytes.isEmpty() ? QImage() : Picture::decode(bytes); }

void showStretched(QLabel* box, const QImage& picture) {
  if (box) PhotoBox::showPicture(box, picture);
}

}  // namespace Cards
