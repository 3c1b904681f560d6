/*
 * Registers the bulk savings screens as modal dialogs under their form names, each created with
 * the given parent. Every factory ignores the view argument.
 */
#include "transactions/RegisterBulk.h"

#include "core/main/ScreenRegistry.h"
#include "transactions/frmMigrasiTabungan.h"
#include "transactions/frmMigrasiTabunganEdit.h"
#include "transactions/frmProsesTabBunga.h"
#include "transactions/frmTabTransHarian.h"
#include "transactions/frmTabTransKolektif.h"

void registerBulkTransactionScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmTabTransKolektif"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabTransKolektif(p); });
  r.addModal(QStringLiteral("frmProsesTabBunga"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmProsesTabBunga(p); });
  r.addModal(QStringLiteral("frmMigrasiTabungan"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmMigrasiTabungan(p); });
  // This factory also receives the opener's row and passes it to the dialog's constructor ahead of
  // the parent.
  r.addModal(QStringLiteral("frmMigrasiTabunganEdit"),
             [](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               return new frmMigrasiTabunganEdit(row, p);
             });
  r.addModal(QStringLiteral("frmTabTransHarian"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabTransHarian(p); });
}
