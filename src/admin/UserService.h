#pragma once
// The desktop users: add, edit, password reset and the login history of one user.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/PackedRows.h"

class DbConnection;
struct Session;

// What the user editor shows and saves. The password is only read on an add; it is never read
// back from the table.
struct UserInput {
  QString id;  // "001" upward; drawn by the add
  QString alias;
  QString password;
  QString group;   // chosen group code
  QString kantor;  // chosen office code
  QString nama;
  QString status;  // chosen status code
  // The user as the editor read him (load() gives it): an edit of a user whose group, office, name
  // or status another administrator changed since is refused and writes nothing. A successful
  // edit sets it to the user as saved. Null: not compared.
  QString version;
};

struct UserRecord {
  UserInput input;  // password empty
  QString regDate, regAlias, updDate, updAlias, expired, lastLogin;
};

class UserService {
public:
  UserService(DbConnection& conn, const Session& session);

  Result<std::optional<UserRecord>> load(const QString& id);
  // The user's logins, newest first: the cells of the history list (cell 0 empty, then date,
  // time, kind, alias, group, office, IP, MAC, computer, version), packed (a long history).
  Result<PackedRowsPtr> loginHistory(const QString& alias);

  // The save's checks in their order, then the cleaning of name, alias and password (trimmed,
  // apostrophes removed), written back into `in`. An add also needs a password and an alias no
  // other user has; it draws the id into in.id. An edit changes group, office, name and status;
  // one that would leave no active user able to open the group editor is refused (AdminAccess), and
  // so is one that waited as long as it may for another administrator's save (`waiting` is called
  // when it starts to wait); and one whose user another administrator saved since in.version was
  // read (AdminKeys::userChangedText()). The password is stored as the server's MD5 digest of its UTF-8 text,
  // the text bound.
  ServiceOutcome save(const QString& view, UserInput& in, const std::function<void()>& waiting = {});

  // Sets the user's password to `resetPassword` (the settings' value) and writes its log row,
  // in one transaction. `alias` and `kantor` are what the editor shows for the user.
  ServiceOutcome reset(const QString& id, const QString& alias, const QString& kantor, const QString& resetPassword);
  // The reset's own refusal, before it asks: no user loaded.
  static ServiceOutcome checkReset(const QString& id);

private:
  DbConnection& conn_;
  const Session& session_;
};
