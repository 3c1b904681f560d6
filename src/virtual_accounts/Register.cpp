#include "virtual_accounts/Register.h"

#include "core/main/ScreenForms.h"
#include "virtual_accounts/VirtualAccountViews.h"
#include "virtual_accounts/frmVATabungan.h"
#include "virtual_accounts/frmVaHistory.h"
#include "virtual_accounts/frmVaHistoryText.h"
#include "virtual_accounts/frmVaKolektif.h"
#include "virtual_accounts/frmVaTarik.h"

void registerVirtualAccountScreens() {
  VirtualAccountViews::registerAll();
  ScreenForms::addModal<frmVATabungan>(QStringLiteral("frmVATabungan"));
  ScreenForms::addModal<frmVaKolektif>(QStringLiteral("frmVaKolektif"));
  ScreenForms::addModal<frmVaHistory>(QStringLiteral("frmVaHistory"));
  ScreenForms::addModal<frmVaHistoryText>(QStringLiteral("frmVaHistoryText"));
  ScreenForms::addModal<frmVaTarik>(QStringLiteral("frmVaTarik"));
}
