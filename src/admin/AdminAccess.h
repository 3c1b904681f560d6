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

// The refusal of a save that waited as long as it may for another administrator's save.
QString busyText();

// The refusal of a save of a group whose rights another administrator saved since the editor
// read them.
QString changedText();

// How long a save waits in all for another administrator's save of the rights (seconds).
inline constexpr int kLockWaitSec = 5;

// Runs `writes` as one transaction (runTransaction) after taking the one lock that every such save
// takes, so two administrators saving at once follow one another and each counts with what the
// other committed. When someone could open the group editor before the writes and nobody can after
// them, the outcome is the refusal (the writes are rolled back), with the focus on `focus`.
// The lock is tried without waiting first; when another save holds it, `waiting` is called (the
// screen shows that it waits) and the save waits for it at most kLockWaitSec. A save that still
// finds it held is refused with busyText() and writes nothing; the wait is not run again.
ServiceOutcome save(DbConnection& conn, const std::function<ServiceOutcome()>& writes, const QString& focus,
                    const std::function<void()>& waiting = {});

}  // namespace AdminAccess
