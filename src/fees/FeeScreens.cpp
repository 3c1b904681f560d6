#include "fees/FeeScreens.h"

#include "core/main/ScreenRegistry.h"

namespace FeeScreens {

QStringList accountRow(const FeeAccount& a) { return {QString(), a.rekening, a.nama, a.kelas}; }

FeeAccount accountFromRow(const QStringList& row) { return {row.value(1), row.value(2), row.value(3)}; }

void openInfo(QWidget* parent, const FeeAccount& a) {
  ScreenRegistry::instance().showModal(QStringLiteral("frmTabInfoSpp"), parent, {}, accountRow(a));
}

void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal) {
  // the statement lists nothing until its own Preview; it runs from the given date to today
  ScreenRegistry::instance().showModal(QStringLiteral("frmTabMutasi"), parent, {},
                                       {QString(), rekening, nama, awal.toString(Qt::ISODate)});
}

}  // namespace FeeScreens
