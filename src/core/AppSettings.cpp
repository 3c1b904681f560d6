#include "core/AppSettings.h"

#include <QFileInfo>
#include <QSettings>

#include "core/AppPaths.h"

namespace {
AppSettings g_current;
bool g_have = false;
}  // namespace

AppSettings AppSettings::load(const QString& path) {
  AppSettings s;
  s.path = path;
  QFileInfo fi(path);
  if (!fi.exists() || !fi.isReadable()) return s;
  QSettings ini(path, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return s;
  s.dbUser = ini.value(QStringLiteral("db/user")).toString();
  s.dbPassword = ini.value(QStringLiteral("db/password")).toString();
  for (int i = 1; i <= 3; ++i) {
    s.host[i] = ini.value(QStringLiteral("db/host%1").arg(i)).toString();
    s.port[i] = ini.value(QStringLiteral("db/port%1").arg(i), i == 1 ? 3636 : 31104).toInt();
  }
  s.socket = ini.value(QStringLiteral("db/socket")).toString();
  s.tls = ini.value(QStringLiteral("db/tls"), false).toBool();
  bool waitOk = false;
  const int wait = ini.value(QStringLiteral("db/lock_wait")).toInt(&waitOk);
  if (waitOk && wait >= 1 && wait <= 60) s.lockWaitSeconds = wait;
  s.overrideAlias = ini.value(QStringLiteral("login/override_alias")).toString();
  s.overridePassword = ini.value(QStringLiteral("login/override_password")).toString();
  s.f1Alias = ini.value(QStringLiteral("login/f1_alias")).toString();
  s.f1Password = ini.value(QStringLiteral("login/f1_password")).toString();
  s.resetPassword = ini.value(QStringLiteral("login/reset_password")).toString();
  s.templatePassword = ini.value(QStringLiteral("workbook/template_password")).toString();
  bool rowsOk = false;
  const int rows = ini.value(QStringLiteral("workbook/import_max_rows")).toInt(&rowsOk);
  if (rowsOk && rows > 0) s.importMaxRows = rows;
  s.accessAlias = ini.value(QStringLiteral("access/alias")).toString();
  s.accessCode = ini.value(QStringLiteral("access/code")).toString();
  s.cardPictureFolder = ini.value(QStringLiteral("cards/picture_folder")).toString();
  s.vaBankPrefix = ini.value(QStringLiteral("va/bank_prefix")).toString();
  s.vaCapelPrefix = ini.value(QStringLiteral("va/capel_prefix")).toString();
  s.loaded = true;
  return s;
}

const AppSettings& AppSettings::current() {
  if (!g_have) reload();
  return g_current;
}

void AppSettings::setCurrent(const AppSettings& s) {
  g_current = s;
  g_have = true;
}
void AppSettings::reload() {
  g_current = load(AppPaths::settingsPath());
  g_have = true;
}
