#pragma once
// An entry whose last try ended not known (its commit's answer lost, no look-up could tell) is
// looked for first when it is pressed again: a work whose checks would refuse what the first try
// did (a number it took, the money it asked for) tells the clerk that the first try stands
// instead of refusing it.

#include <QString>
#include <optional>

#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

namespace VaEntry {

// What the pending entry's key stands under, read on the work's connection (inside its
// transaction); nothing when the entry is not pending or its key does not stand. A failed read
// gives nothing too: the work goes on and the key's own write tells.
std::optional<QString> stoodBefore(DbConnection& conn, const PostingEntry* entry);

// The body's outcome for an entry found standing: refused with a mark, so that nothing is written.
ServiceOutcome stoodMark();
// runTransaction's outcome turned into what the caller returns: a body that found its entry
// standing is Done with `earlier` and what it stands under (`result`); the entry takes a new key.
ServiceOutcome afterRun(const ServiceOutcome& o, PostingEntry* entry, const QString& result);

}  // namespace VaEntry
