#include "banking_legacy/Register.h"

#include "banking_legacy/frmTksLaporan.h"
#include "core/main/ScreenRegistry.h"

void registerBankingLegacyScreens() {
  // reached by no menu: registered so that it can be opened by name
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTksLaporan"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTksLaporan(p); }));
}
