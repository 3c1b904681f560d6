/*
 * Adds the browser as a child screen and the date filter as a modal screen, each opened through
 * its Load.
 */
#include "browser/Register.h"

#include "browser/frmData.h"
#include "browser/frmFilterTanggal.h"
#include "core/main/ScreenForms.h"

void registerBrowserScreens() {
  ScreenForms::addChild<frmData>(QStringLiteral("frmData"), &frmData::Load);
  ScreenForms::addModal<frmFilterTanggal>(QStringLiteral("frmFilterTanggal"), &frmFilterTanggal::Load);
}
