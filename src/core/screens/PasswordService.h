#pragma once
// Changing the logged-in user's own password.

#include <QString>

#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct PasswordChange {
  QString alias;        // the user whose password changes (the logged-in user)
  QString oldPassword;  // every password as typed: blanks count
  QString newPassword;
  QString confirmation;
};

namespace PasswordService {
// Checks the boxes in their fixed order, then the old password against the stored digest
// (the alias matched exactly: case and blanks count), and stores the new digest together with
// the log_password row in one transaction. Passwords reach the server only as bound values
// and are never written to the log.
ServiceOutcome change(DbConnection& conn, const Session& ses, const PasswordChange& input);
}  // namespace PasswordService
