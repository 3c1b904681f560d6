#include "cards/CardCommon.h"

#include <QDateTime>
#include <QLabel>

#include "core/Format.h"
#include "core/db/DbRecordSource.h"
#include "core/image/Picture.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"

namespace Cards {

QString plain(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    default:
      return v.toString();
  }
}

QString cell(const DbRecordSource& rs, const QString& column) { return plain(rs.Value(column)); }

QString amount(const DbRecordSource& rs, const QString& column) {
  return rs.isNull(column) ? QString() : Fmt::angka(rs.money(column));
}

void fill(ListView* list, std::vector<QStringList>&& rows) {
  list->setRows(std::move(rows));
  if (list->rowCount() > 0) list->setCurrentRow(0);
}

QImage decodePicture(const QByteArray& bytes) { return bytes.isEmpty() ? QImage() : Picture::decode(bytes); }

void showStretched(QLabel* box, const QImage& picture) {
  if (box) PhotoBox::showPicture(box, picture);
}

}  // namespace Cards
