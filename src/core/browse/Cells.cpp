#include "core/browse/Cells.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/Format.h"
#include "core/db/DbRecordSource.h"

namespace Cells {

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

QString dateDmy(const DbRecordSource& rs, const QString& column) {
  const QVariant v = rs.Value(column);
  if (v.isNull()) return {};
  const QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                      ? v.toDate()
                      : QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? Fmt::tanggal(d) : plain(v);
}

QString timeHms(const DbRecordSource& rs, const QString& column) {
  const QVariant v = rs.Value(column);
  if (v.isNull()) return {};
  QTime t;
  if (v.typeId() == QMetaType::QTime)
    t = v.toTime();
  else if (v.typeId() == QMetaType::QDateTime)
    t = v.toDateTime().time();
  else
    t = QTime::fromString(v.toString().right(8), QStringLiteral("HH:mm:ss"));
  return t.isValid() ? Fmt::jam(t) : plain(v);
}

}  // namespace Cells
