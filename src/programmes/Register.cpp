#include "programmes/Register.h"

#include "core/main/ScreenForms.h"
#include "programmes/BeasiswaService.h"
#include "programmes/frmKelasMigrasi.h"
#include "programmes/frmSetupDaftarUlang.h"
#include "programmes/frmTabTransBeasiswa.h"
#include "programmes/frmTabTransBeasiswaEdit.h"
#include "programmes/frmTabTransDU.h"

void registerProgrammeScreens() {
  // Every leg browser that cancels the last counted leg of a scholarship's chain closes its row.
  Beasiswa::closeRowsOnCancel();
  ScreenForms::addModal<frmSetupDaftarUlang>(QStringLiteral("frmSetupDaftarUlang"));
  ScreenForms::addModal<frmTabTransDU>(QStringLiteral("frmTabTransDU"));
  ScreenForms::addModal<frmTabTransBeasiswa>(QStringLiteral("frmTabTransBeasiswa"));
  // the recipient editor, opened by the scholarship window with the period and the row
  ScreenForms::addModal<frmTabTransBeasiswaEdit>(QStringLiteral("frmTabTransBeasiswaEdit"));
  ScreenForms::addModal<frmKelasMigrasi>(QStringLiteral("frmKelasMigrasi"));
}
