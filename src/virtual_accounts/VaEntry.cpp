#include "virtual_accounts/VaEntry.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/PostingEntry.h"

namespace VaEntry {

namespace {
const QString kMark = QStringLiteral("olvenix.va.entry-stood");
}

std::optional<QString> stoodBefore(DbConnection& conn, const PostingEntry* entry) {
  if (!entry || !entry->pending()) return std::nullopt;
  // a copy: the entry keeps its key until the work that found it says so (afterRun)
  PostingEntry look = *entry;
  const ServiceOutcome o = earlierEntry(conn, &look);
  if (!o.earlier) return std::nullopt;
  return o.message;
}

ServiceOutcome stoodMark() { return ServiceOutcome::refuse(kMark); }

ServiceOutcome afterRun(const ServiceOutcome& o, PostingEntry* entry, const QString& result) {
  if (o.kind != ServiceOutcome::Refused || o.message != kMark) return o;
  if (entry) entry->stood();
  ServiceOutcome done;
  done.earlier = true;
  done.message = result;
  return done;
}

}  // namespace VaEntry
