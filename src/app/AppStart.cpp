#include "app/AppStart.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include "app/frmLogin.h"
#include "browser/Register.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/screens/Register.h"
#include "customers/Register.h"
#include "passbook/Register.h"

void registerAllScreens() {
  // each subsystem adds its screens here as it is built
  registerCoreScreens();
  registerBrowserScreens();
  registerCustomerScreens();
  registerPassbookScreens();
}

int runOlvenix(QApplication& app) {
  QLocale::setDefault(Fmt::locale());
  app.setApplicationName(QStringLiteral("olvenix"));
  app.setQuitOnLastWindowClosed(false);
  // The screens' column widths and layouts were drawn for an 8.25-point sans-serif face.
  QFont font = app.font();
  font.setPointSizeF(8.25);
  app.setFont(font);
  registerAllScreens();
  auto* login = new frmLogin;
  login->setAttribute(Qt::WA_DeleteOnClose);
  login->show();
  int rc = app.exec();
  releaseConnections();
  return rc;
}
