#pragma once
// Checking an alias and a password against the user table.

#include <QDate>
#include <QString>

#include "core/Result.h"

class DbConnection;
struct AppSettings;

struct LoginResult {
  enum Outcome { Admitted, Refused, ServerError };
  Outcome outcome = Refused;
  QString alias, group, office;  // of the stored row
  QString error;                 // the server's message on ServerError
};

namespace LoginService {
// The alias matches exactly (case and blanks count); the password is compared as the server's
// MD5 digest; only users of status 1 are admitted, except through the built-in override pair of
// the settings, which admits the stored row of its alias whatever its password and status.
LoginResult check(DbConnection& conn, const QString& alias, const QString& password, const AppSettings& settings);
// The server's date.
Result<QDate> serverDate(DbConnection& conn);
}  // namespace LoginService
