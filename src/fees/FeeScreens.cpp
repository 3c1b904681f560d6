#include "fees/FeeScreens.h"

#include "core/main/ScreenRegistry.h"

namespace FeeScreens {

void openInfo(QWidget* parent, const FeeAccount& a) {
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabInfoSpp"), parent, ScreenArgs::with(a));
}

void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal) {
  // the statement lists nothing until its own Preview; it runs from the given date to today
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabMutasi"), parent,
                                        ScreenArgs::with(AccountArg{rekening, nama, {}, awal, {}}));
}

}  // namespace FeeScreens
