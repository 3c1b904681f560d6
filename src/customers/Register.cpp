/*
 * Registers the four customer dialogs as modal screens under their form names, then the customer
 * browser views, so that a screen can be opened by name (as frmNasabahMaster does with
 * "frmNasabahPendukung").
 */
#include "customers/Register.h"

#include "core/main/ScreenForms.h"
#include "customers/CustomerViews.h"
#include "customers/frmNasabahCari.h"
#include "customers/frmNasabahMaster.h"
#include "customers/frmNasabahPendukung.h"
#include "customers/frmNasabahProfil.h"

void registerCustomerScreens() {
  ScreenForms::addModal<frmNasabahMaster>(QStringLiteral("frmNasabahMaster"));
  ScreenForms::addModal<frmNasabahCari>(QStringLiteral("frmNasabahCari"));
  ScreenForms::addModal<frmNasabahPendukung>(QStringLiteral("frmNasabahPendukung"));
  ScreenForms::addModal<frmNasabahProfil>(QStringLiteral("frmNasabahProfil"));
  CustomerViews::registerAll();
}
