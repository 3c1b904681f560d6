#include "banking_legacy/Register.h"

#include "banking_legacy/KreditViews.h"
#include "banking_legacy/frmKreMaster.h"
#include "banking_legacy/frmKreProduk.h"
#include "banking_legacy/frmTksLaporan.h"
#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"

void registerBankingLegacyScreens() {
  // reached by no menu: registered so that it can be opened by name
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTksLaporan"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTksLaporan(p); }));
  // the loan forms: the browser's loan view opens the editor; nothing opens the product form
  ScreenForms::addModal<frmKreMaster>(QStringLiteral("frmKreMaster"));
  ScreenForms::addModal<frmKreProduk>(QStringLiteral("frmKreProduk"));
  KreditViews::registerAll();
}
