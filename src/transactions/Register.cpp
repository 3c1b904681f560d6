#include "transactions/Register.h"

#include <QDate>
#include <QDateEdit>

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
  // name, optionally the start date 'yyyy-mm-dd'} (or sets the properties RekeningNo and
  // RekeningNama on a dialog from createModal).
  r.addModal(QStringLiteral("frmTabMutasi"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabMutasi(p);
               d->RekeningNo = row.value(1);
               d->RekeningNama = row.value(2);
               const QDate awal = QDate::fromString(row.value(3), Qt::ISODate);
               if (awal.isValid()) d->dtAwal->setDate(awal);
               return d;
             }));
  r.addChild(QStringLiteral("frmTabTransBrowse"), [](QWidget* p, const QString&) -> QWidget* {
    return new frmTabTransBrowse(p);
  });
}
