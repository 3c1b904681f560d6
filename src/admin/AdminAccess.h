#pragma once
// Whether anyone can still administer the access groups: an active user whose group's menu,
// built as the main window builds it at sign-in, carries the group list (the key that opens the
// group editor). A save of the groups' rights or of a user's group or status that would take
// the last such user away is refused, decided inside the save's own transaction.

#include <functional>

#include <QString>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

namespace AdminAccess {

// The refusal of a save that would leave nobody able to open the group editor.
QString lockoutText();

// Whether some active user would get the group editor in the menu, as the database stands for
// this transaction.
Result<bool> someoneManagesGroups(DbConnection& conn);

// Runs `writes` inside the open transaction, after taking the one lock that every such save
// takes (so two administrators saving at once follow one another and each counts with what the
// other committed). When someone could open the group editor before the writes and nobody can
// after them, the outcome is the refusal (the caller's transaction then rolls the writes back),
// with the focus on `focus`.
ServiceOutcome guard(DbConnection& conn, const std::function<ServiceOutcome()>& writes, const QString& focus);

}  // namespace AdminAccess
