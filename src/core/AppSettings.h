#pragma once
// olvenix.ini: the database login, the servers of the network codes, the local socket, the
// built-in login pairs and other secrets of the deployment. Secrets are never shown or logged.

#include <QString>
#include <QVariant>

struct AppSettings {
  QString dbUser;
  QString dbPassword;
  QString host[4];  // index 1..3 = network codes "1".."3"
  int port[4] = {0, 0, 0, 0};
  QString socket;
  bool tls = false;
  // seconds a clerk's statement waits for a row, a table or a lock another session holds, then
  // ends with a message (DbOptions::lockWait); 1 to 60
  int lockWaitSeconds = 20;
  QString overrideAlias, overridePassword;  // built-in pair that admits a stored alias
  QString f1Alias, f1Password;              // F1 quick login
  QString resetPassword;                    // what an administrator's reset sets a password to
  QString templatePassword;                 // workbook template
  int importMaxRows = 100000;               // rows an imported workbook may use
  QString accessAlias, accessCode;          // access-code prompt
  QString cardPictureFolder;
  QString vaBankPrefix;   // the institution's six-digit identifier at its bank (virtual accounts)
  QString vaCapelPrefix;  // first ten digits of prospective students' virtual accounts

  bool loaded = false;  // false when the file is missing or unreadable
  QString path;

  static AppSettings load(const QString& path);
  // [db] lock_wait as read from the file: missing, the default 20; outside 1 to 60, the nearest
  // bound; not a number, 20; a value not taken as written is said in the log (olvenix.settings).
  static int readLockWait(const QVariant& value);
  static const AppSettings& current();           // loaded once from AppPaths::settingsPath()
  static void setCurrent(const AppSettings& s);  // tests
  static void reload();
};
