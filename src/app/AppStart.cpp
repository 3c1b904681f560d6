#include "app/AppStart.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include "accounts/Register.h"
#include "admin/Register.h"
#include "app/frmLogin.h"
#include "banking_legacy/Register.h"
#include "bills/Register.h"
#include "browser/Register.h"
#include "cards/Register.h"
#include "client_db_tools/Register.h"
#include "core/BackgroundThreads.h"
#include "core/Format.h"
#include "core/LogFile.h"
#include "core/ProgramControl.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/screens/Register.h"
#include "customers/Register.h"
#include "fees/Register.h"
#include "passbook/Register.h"
#include "programmes/Register.h"
#include "transactions/Register.h"
#include "transactions/RegisterBulk.h"
#include "virtual_accounts/Register.h"

void registerAllScreens() {
  // each subsystem adds its screens here as it is built
  registerCoreScreens();
  registerBrowserScreens();
  registerCustomerScreens();
  registerAccountScreens();
  registerCardScreens();
  registerTransactionScreens();
  registerBulkTransactionScreens();
  registerPassbookScreens();
  registerFeeScreens();
  registerVirtualAccountScreens();
  registerAdminScreens();
  registerClientDbToolScreens();
  registerBillScreens();
  registerProgrammeScreens();
  registerBankingLegacyScreens();
}

frmLogin* startOlvenix(QApplication& app) {
  QLocale::setDefault(Fmt::locale());
  app.setApplicationName(QStringLiteral("olvenix"));
  app.setQuitOnLastWindowClosed(false);
  app.setFont(frmMain::programFont(app.font()));
  app.setWindowIcon(frmMain::programIcon());
  registerAllScreens();
  // However the program ends, its connections close first and their work rows go with them.
  ProgramControl::setBeforeEnd(&closeConnectionsAtEnd);
  auto* login = new frmLogin;
  login->setAttribute(Qt::WA_DeleteOnClose);
  login->show();
  return login;
}

int runOlvenix(QApplication& app) {
  app.setApplicationName(QStringLiteral("olvenix"));
  const QString log = LogFile::install();
  qInfo("olvenix started; log file %s", qPrintable(log));
  startOlvenix(app);
  int rc = app.exec();
  // what still runs on the database beside the window ends before the connections and the driver go
  BackgroundThreads::waitAll(QDeadlineTimer(ProgramControl::kBeforeEndLimitMs));
  releaseConnections();
  return rc;
}
