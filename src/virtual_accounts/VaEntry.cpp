#include "virtual_accounts/VaEntry.h"

#include "core/Money.h"
#include "core/db/DbConnection.h"

namespace VaEntry {

namespace {
const QString kMark = QStringLiteral("olvenix.va.entry-stood");
}

PostingEntry* enter(PostingEntry* entry, std::optional<PostingEntry>& own, const QString& kind, const QString& where,
                    const QStringList& figures, const QString& label) {
  return enterEntry(entry, own, kind, where, figures, label);
}

QString amountFigure(const QString& text) { return entryAmount(text); }

std::optional<QString> stoodBefore(DbConnection& conn, PostingEntry* entry) {
  if (!entry || !entry->pending()) return std::nullopt;
  // Found standing: the entry's outcome is known (the clerk's book forgets it, the entry takes a
  // new key) and the work writes nothing.
  const ServiceOutcome o = earlierEntry(conn, entry);
  if (!o.earlier) return std::nullopt;
  return o.message;
}

ServiceOutcome stoodMark() { return ServiceOutcome::refuse(kMark); }

ServiceOutcome afterRun(const ServiceOutcome& o, PostingEntry* entry, const QString& result) {
  if (o.kind != ServiceOutcome::Refused || o.message != kMark) return o;
  if (entry && entry->pending()) entry->stood();
  ServiceOutcome done;
  done.earlier = true;
  done.message = result;
  return done;
}

}  // namespace VaEntry
