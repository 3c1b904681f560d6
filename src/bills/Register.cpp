#include "bills/Register.h"

#include "bills/frmTagihan.h"
#include "bills/frmTagihanBayar.h"
#include "bills/frmTagihanHistory.h"
#include "core/main/ScreenRegistry.h"

void registerBillScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmTagihan"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTagihan(p); }));
  // The payment of a loaded register bill: the row {"", id, account, name, class, paid, rest,
  // balance, description} as the register shows them.
  r.addModal(QStringLiteral("frmTagihanBayar"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               BillToPay b{row.value(1), row.value(2), row.value(3), row.value(4),
                           row.value(5), row.value(6), row.value(7), row.value(8)};
               return new frmTagihanBayar(b, p);
             }));
  // The payments of a loaded register bill: the row {"", id}.
  r.addModal(QStringLiteral("frmTagihanHistory"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               return new frmTagihanHistory(row.value(1), p);
             }));
}
