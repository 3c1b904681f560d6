#pragma once
// The mobile application's users (in the mobile side's schema): add for a student, edit name and
// status, reset the password to the student number.

#include <QString>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

namespace MobileHash {
// The password hash the mobile application reads: the server's PASSWORD(MD5(PASSWORD(text)))
// ("*" and 40 upper-case hexadecimal digits), computed here so that the text never travels in a
// statement and no server PASSWORD() function is needed. PASSWORD of the empty text is empty.
QString of(const QString& text);
}  // namespace MobileHash

struct MobileUserInput {
  QString id;        // empty: the save adds
  QString stambuk;   // the chosen student's number
  QString login;     // a copy of the student number
  QString password;  // read by the add only
  QString nama;
  QString status;
  // The user as the editor read him (load()): an edit of a user another administrator saved since
  // is refused (AdminKeys::userChangedText()) and writes nothing. Null: not compared.
  QString version = {};
};

struct MobileUserRecord {
  MobileUserInput input;  // password empty
  QString regDate, regAlias, updDate, updAlias, expired, lastLogin;
};

class MobileUserService {
public:
  MobileUserService(DbConnection& conn, const Session& session);

  Result<std::optional<MobileUserRecord>> load(const QString& id);
  // Checks in their order; an add also refuses an empty password and a login that has a user.
  // The add writes status 1, group and web group 2 and office "01"; an edit writes the name, the
  // status, group and web group 2 and office "01" again.
  ServiceOutcome save(MobileUserInput& in);
  static ServiceOutcome checkReset(const QString& id);
  // The password becomes the login (the student number).
  ServiceOutcome reset(const QString& id, const QString& login);

private:
  DbConnection& conn_;
  const Session& session_;
};
