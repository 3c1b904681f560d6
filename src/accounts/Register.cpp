/*
 * Registers every account dialog under its class name so the screen layer can open it by that
 * string. Five use ScreenForms::addModal with the class as template argument. Two use
 * ScreenRegistry factories that build the dialog on the given parent. The account browser views
 * are registered last.
 */
#include "accounts/Register.h"

#include "accounts/AccountViews.h"
#include "accounts/frmAbaCari.h"
#include "accounts/frmAbaMaster.h"
#include "accounts/frmAfiliasiKolektor.h"
#include "accounts/frmTabCari.h"
#include "accounts/frmTabMandiri.h"
#include "accounts/frmTabMaster.h"
#include "accounts/frmTabProduk.h"
#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"

void registerAccountScreens() {
  ScreenForms::addModal<frmTabMaster>(QStringLiteral("frmTabMaster"));
  ScreenForms::addModal<frmTabProduk>(QStringLiteral("frmTabProduk"));
  ScreenForms::addModal<frmAbaMaster>(QStringLiteral("frmAbaMaster"));
  ScreenForms::addModal<frmTabCari>(QStringLiteral("frmTabCari"));
  ScreenForms::addModal<frmAbaCari>(QStringLiteral("frmAbaCari"));
  ScreenRegistry& r = ScreenRegistry::instance();
  // These factories ignore their string argument and return a new dialog parented to p.
  r.addModal(QStringLiteral("frmAfiliasiKolektor"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmAfiliasiKolektor(p); });
  r.addModal(QStringLiteral("frmTabMandiri"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabMandiri(p); });
  AccountViews::registerAll();
}
