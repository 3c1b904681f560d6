/*
 * Registers the savings transaction screens with the screen registry under their form names.
 * frmTabTrans and frmTabTransTopup are modal dialogs that get the opener's view string.
 * frmTabMutasi is added through ScreenForms. frmTabTransBrowse is added as a child widget instead
 * of a modal dialog.
 */
#include "transactions/Register.h"

#include "core/main/ScreenForms.h"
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
  // The account statement of one account: the opener hands the account (an AccountArg).
  ScreenForms::addModal<frmTabMutasi>(QStringLiteral("frmTabMutasi"));
  r.addChild(QStringLiteral("frmTabTransBrowse"),
             [](QWidget* p, const QString&) -> QWidget* { return new frmTabTransBrowse(p); });
}
