/*
 * Makes the administration's screens known to the program: the administration views first, then
 * each setup form as a modal screen.
 */
#include "admin/Register.h"

#include "admin/AdminViews.h"
#include "admin/frmSetupApp.h"
#include "admin/frmSetupChannel.h"
#include "admin/frmSetupGroup.h"
#include "admin/frmSetupKantor.h"
#include "admin/frmSetupKomponen.h"
#include "admin/frmSetupLembaga.h"
#include "admin/frmSetupMenu.h"
#include "admin/frmSetupPengguna.h"
#include "admin/frmSetupPenggunaMobile.h"
#include "admin/frmSetupPerkiraan.h"
#include "core/main/ScreenForms.h"

void registerAdminScreens() {
  AdminViews::registerAll();
  // Each form is added under a key spelled exactly like its class name. A new setup form needs its
  // include above and one line here.
  ScreenForms::addModal<frmSetupPengguna>(QStringLiteral("frmSetupPengguna"));
  ScreenForms::addModal<frmSetupGroup>(QStringLiteral("frmSetupGroup"));
  ScreenForms::addModal<frmSetupPenggunaMobile>(QStringLiteral("frmSetupPenggunaMobile"));
  ScreenForms::addModal<frmSetupApp>(QStringLiteral("frmSetupApp"));
  ScreenForms::addModal<frmSetupMenu>(QStringLiteral("frmSetupMenu"));
  ScreenForms::addModal<frmSetupKomponen>(QStringLiteral("frmSetupKomponen"));
  ScreenForms::addModal<frmSetupPerkiraan>(QStringLiteral("frmSetupPerkiraan"));
  ScreenForms::addModal<frmSetupKantor>(QStringLiteral("frmSetupKantor"));
  ScreenForms::addModal<frmSetupLembaga>(QStringLiteral("frmSetupLembaga"));
  ScreenForms::addModal<frmSetupChannel>(QStringLiteral("frmSetupChannel"));
}
