#include "programmes/Register.h"

#include "core/main/ScreenForms.h"
#include "programmes/frmKelasMigrasi.h"
#include "programmes/frmSetupDaftarUlang.h"
#include "programmes/frmTabTransDU.h"

void registerProgrammeScreens() {
  ScreenForms::addModal<frmSetupDaftarUlang>(QStringLiteral("frmSetupDaftarUlang"));
  ScreenForms::addModal<frmTabTransDU>(QStringLiteral("frmTabTransDU"));
  ScreenForms::addModal<frmKelasMigrasi>(QStringLiteral("frmKelasMigrasi"));
}
