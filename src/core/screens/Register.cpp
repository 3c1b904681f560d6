/*
 * Registers the core dialogs with ScreenRegistry under their form names, so they can be opened by
 * name. Each registration stores a factory that builds a new dialog of that class on the given
 * parent.
 */
#include "core/screens/Register.h"

#include "core/main/ScreenRegistry.h"
#include "core/screens/frmAbout.h"
#include "core/screens/frmBackDate.h"
#include "core/screens/frmGantiPassword.h"
#include "core/screens/frmKode.h"
#include "core/screens/frmRefresh.h"
#include "core/screens/frmSory.h"
#include "core/screens/frmWelcome.h"

namespace {
// The factory ignores its second, string argument; every form here takes only a parent.
template <typename Form>
void modal(const char* name) {
  ScreenRegistry::instance().addModal(QLatin1String(name),
                                      [](QWidget* parent, const QString&) -> QDialog* { return new Form(parent); });
}
}  // namespace

void registerCoreScreens() {
  modal<frmGantiPassword>("frmGantiPassword");
  modal<frmRefresh>("frmRefresh");
  modal<frmBackDate>("frmBackDate");
  modal<frmAbout>("frmAbout");
  // reached by no menu key; ready to be opened by name
  modal<frmWelcome>("frmWelcome");
  modal<frmSory>("frmSory");
  modal<frmKode>("frmKode");
}
