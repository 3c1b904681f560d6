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
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ? AND entri_hasil IS NOT NULL"),
               conn, {entry->key()}) ||
      rs.AtEnd())
    return std::nullopt;
  return rs.text(QStringLiteral("entri_hasil"));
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
