/*
 * Reads olvenix.ini through QSettings into an AppSettings value and keeps one process-wide copy:
 * current() loads it from AppPaths::settingsPath() on first use, reload() reads the file again,
 * setCurrent() replaces the copy. A missing, unreadable or malformed file yields the defaults with
 * loaded left false.
 */
#include "core/AppSettings.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include "core/AppPaths.h"

Q_LOGGING_CATEGORY(lcSettings, "olvenix.settings")

namespace {
AppSettings g_current;
// Set by the first load or by setCurrent, so current() reads the file at most once until reload is
// called.
bool g_have = false;
}  // namespace

int AppSettings::readLockWait(const QVariant& value) {
  constexpr int kDefault = 20, kLeast = 1, kMost = 60;
  if (!value.isValid()) return kDefault;  // not set: the default, nothing to say
  bool ok = false;
  const QString text = value.toString().trimmed();
  // Read as 64-bit so that a value such as "5000000000" is clamped to 60 instead of being taken as
  // no number.
  const qlonglong wait = text.toLongLong(&ok);
  if (!ok) {
    qCWarning(lcSettings).noquote() << QStringLiteral("olvenix.ini [db] lock_wait=\"%1\" is not a number of seconds; "
                                                      "using %2").arg(text).arg(kDefault);
    return kDefault;
  }
  if (wait < kLeast || wait > kMost) {
    // An out-of-range value goes to the nearer bound: "0" and "-5" give 1, "90" gives 60, each
    // with a warning.
    const int used = wait < kLeast ? kLeast : kMost;
    qCWarning(lcSettings).noquote() << QStringLiteral("olvenix.ini [db] lock_wait=%1 is outside %2 to %3 seconds; "
                                                      "using %4").arg(wait).arg(kLeast).arg(kMost).arg(used);
    return used;
  }
  return static_cast<int>(wait);
}

AppSettings AppSettings::load(const QString& path) {
  AppSettings s;
  s.path = path;
  QFileInfo fi(path);
  // A missing or unreadable file gives the defaults, with path set and loaded false.
  if (!fi.exists() || !fi.isReadable()) return s;
  QSettings ini(path, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return s;
  s.dbUser = ini.value(QStringLiteral("db/user")).toString();
  s.dbPassword = ini.value(QStringLiteral("db/password")).toString();
  // Only indexes 1 to 3 are read; host[0] and port[0] stay empty and 0.
  for (int i = 1; i <= 3; ++i) {
    s.host[i] = ini.value(QStringLiteral("db/host%1").arg(i)).toString();
    // A missing port defaults to 3636 for code 1 and to 31104 for codes 2 and 3.
    s.port[i] = ini.value(QStringLiteral("db/port%1").arg(i), i == 1 ? 3636 : 31104).toInt();
  }
  s.socket = ini.value(QStringLiteral("db/socket")).toString();
  s.tls = ini.value(QStringLiteral("db/tls"), false).toBool();
  s.lockWaitSeconds = readLockWait(ini.value(QStringLiteral("db/lock_wait")));
  s.overrideAlias = ini.value(QStringLiteral("login/override_alias")).toString();
  s.overridePassword = ini.value(QStringLiteral("login/override_password")).toString();
  s.f1Alias = ini.value(QStringLiteral("login/f1_alias")).toString();
  s.f1Password = ini.value(QStringLiteral("login/f1_password")).toString();
  s.resetPassword = ini.value(QStringLiteral("login/reset_password")).toString();
  s.templatePassword = ini.value(QStringLiteral("workbook/template_password")).toString();
  bool rowsOk = false;
  const int rows = ini.value(QStringLiteral("workbook/import_max_rows")).toInt(&rowsOk);
  // A missing, non-numeric, zero or negative value keeps the default 100000.
  if (rowsOk && rows > 0) s.importMaxRows = rows;
  s.accessAlias = ini.value(QStringLiteral("access/alias")).toString();
  s.accessCode = ini.value(QStringLiteral("access/code")).toString();
  s.cardPictureFolder = ini.value(QStringLiteral("cards/picture_folder")).toString();
  s.vaBankPrefix = ini.value(QStringLiteral("va/bank_prefix")).toString();
  s.vaCapelPrefix = ini.value(QStringLiteral("va/capel_prefix")).toString();
  // Set only after every key was read, so loaded tells a real file from the defaults.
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
