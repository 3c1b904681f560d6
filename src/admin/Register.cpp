#include "admin/Register.h"

#include "admin/AdminViews.h"
#include "admin/frmSetupGroup.h"
#include "admin/frmSetupPengguna.h"
#include "admin/frmSetupPenggunaMobile.h"
#include "core/main/ScreenForms.h"

void registerAdminScreens() {
  AdminViews::registerAll();
  ScreenForms::addModal<frmSetupPengguna>(QStringLiteral("frmSetupPengguna"));
  ScreenForms::addModal<frmSetupGroup>(QStringLiteral("frmSetupGroup"));
  ScreenForms::addModal<frmSetupPenggunaMobile>(QStringLiteral("frmSetupPenggunaMobile"));
}
