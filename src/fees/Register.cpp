#include "fees/Register.h"

#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"
#include "fees/FeeScreens.h"
#include "fees/frmSppAuto.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"
#include "fees/frmTabInfoSpp.h"
#include "fees/frmTabInfoSppEdit.h"
#include "fees/frmTabInfoSppHistory.h"

void registerFeeScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  // The fee information of one account and its payment history: the opener hands the account.
  ScreenForms::addModal<frmTabInfoSpp>(QStringLiteral("frmTabInfoSpp"));
  ScreenForms::addModal<frmTabInfoSppHistory>(QStringLiteral("frmTabInfoSppHistory"));
  // The correction of one fee payment: the row {"", debit leg's id}.
  r.addModal(QStringLiteral("frmTabInfoSppEdit"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabInfoSppEdit(p);
               d->TransID = row.value(1);
               return d;
             }));
  // "mn032107"
  ScreenForms::addModal<frmSppAuto>(QStringLiteral("frmSppAuto"));
  // "mn031212"
  ScreenForms::addModal<frmSppRekap>(QStringLiteral("frmSppRekap"));
  // No menu key reaches the twelve-period report; it opens through the registry only.
  ScreenForms::addModal<frmSppLajur>(QStringLiteral("frmSppLajur"));
}
