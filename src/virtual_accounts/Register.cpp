/*
 * Registers the virtual-account views, the hook that voids an imported deposit's placement when it
 * is cancelled, and each virtual-account form under its class name. All forms but one are
 * registered as modal through ScreenForms. frmTabTransBrowseVA is registered as a child window
 * whose factory builds it on the given parent.
 */
#include "virtual_accounts/Register.h"

#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"
#include "virtual_accounts/VaImport.h"
#include "virtual_accounts/VirtualAccountViews.h"
#include "virtual_accounts/frmTabImportVA.h"
#include "virtual_accounts/frmTabTransBrowseVA.h"
#include "virtual_accounts/frmVATabungan.h"
#include "virtual_accounts/frmVaHistory.h"
#include "virtual_accounts/frmVaHistoryText.h"
#include "virtual_accounts/frmVaKolektif.h"
#include "virtual_accounts/frmVaTarik.h"

void registerVirtualAccountScreens() {
  VirtualAccountViews::registerAll();
  // Every leg browser that cancels an imported deposit voids its placement with it.
  VaImport::voidPlacementsOnCancel();
  // "mn032102"
  ScreenForms::addModal<frmTabImportVA>(QStringLiteral("frmTabImportVA"));
  // "mn032112": a child window that other menu commands leave open
  ScreenRegistry::instance().addChild(
      QStringLiteral("frmTabTransBrowseVA"),
      [](QWidget* p, const QString&) -> QWidget* { return new frmTabTransBrowseVA(p); });
  ScreenForms::addModal<frmVATabungan>(QStringLiteral("frmVATabungan"));
  ScreenForms::addModal<frmVaKolektif>(QStringLiteral("frmVaKolektif"));
  ScreenForms::addModal<frmVaHistory>(QStringLiteral("frmVaHistory"));
  ScreenForms::addModal<frmVaHistoryText>(QStringLiteral("frmVaHistoryText"));
  ScreenForms::addModal<frmVaTarik>(QStringLiteral("frmVaTarik"));
}
