#pragma once
// Setting the working date back to an earlier day (or to today) for the rest of the run.

#include <QString>

#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct BackDateRequest {
  QString currentDate;  // "dd-mm-yyyy", today as the dialog showed it
  QString backDate;     // "dd-mm-yyyy", empty until a date was picked
  QString password;     // the logged-in user's login password, as typed
};

namespace BackDateService {
// Checks in their fixed order (current date, back date set, not later than the current date,
// a password, the password of the logged-in user with the alias matched exactly), writes the
// log_backdate row and only then sets ses.xTanggalKerja. A failed insert changes nothing.
ServiceOutcome apply(DbConnection& conn, Session& ses, const BackDateRequest& request);
}  // namespace BackDateService
