#include "transactions/Register.h"

#include "core/main/ScreenRegistry.h"
#include "transactions/frmTabMutasi.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransBrowse.h"
#include "transactions/frmTabTransTopup.h"

void registerTransactionScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmTabTrans"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmTabTrans(p);
    d->view = view;
    return d;
  });
  r.addModal(QStringLiteral("frmTabTransTopup"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmTabTransTopup(p);
    d->view = view;
    return d;
  });
  // The account statement of one account: the opener hands the row {"", account number, holder's
  // name} (or sets the properties RekeningNo and RekeningNama on a dialog from createModal).
  r.addModal(QStringLiteral("frmTabMutasi"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabMutasi(p);
               d->RekeningNo = row.value(1);
               d->RekeningNama = row.value(2);
               return d;
             }));
  r.addChild(QStringLiteral("frmTabTransBrowse"), [](QWidget* p, const QString&) -> QWidget* {
    return new frmTabTransBrowse(p);
  });
}
