#pragma once
// The entry of a virtual-account press (a new number, a withdrawal request, a collective posting
// or create): made of what the clerk entered (PostingEntry::enter), so that the same figures
// while an earlier try's outcome is not known meet that try's key, in this window, another one
// or after a restart, and other figures are an entry of their own. An entry whose last try ended
// not known is looked for first when it is entered again: a work whose checks would refuse what
// the first try did (a number it took, the money it asked for) tells the clerk that the first try
// stands instead of refusing it.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/ServiceOutcome.h"
#include "core/db/PostingEntry.h"

class DbConnection;

namespace VaEntry {

// The entry of the press: the window's `entry`, or `own` made of `kind` and `where` when none is
// given, made of `figures` and known to the clerk as `label`. Called at the start of the press,
// before anything is read or checked.
PostingEntry* enter(PostingEntry* entry, std::optional<PostingEntry>& own, const QString& kind, const QString& where,
                    const QStringList& figures, const QString& label);

// An amount as an entry's figure: its cents, whatever the box's dots ("20.000" and "20000" are one
// figure); the trimmed text when it is no amount.
QString amountFigure(const QString& text);

// What the pending entry's key stands under, read on the work's connection (inside its
// transaction, under the work's own locks, so that a try still on its way has ended); nothing
// when the entry is not pending or its key does not stand. A failed read gives nothing too: the
// work goes on and the key's own write tells.
std::optional<QString> stoodBefore(DbConnection& conn, PostingEntry* entry);

// The body's outcome for an entry found standing: refused with a mark, so that nothing is written.
ServiceOutcome stoodMark();
// runTransaction's outcome turned into what the caller returns: a body that found its entry
// standing is Done with `earlier` and what it stands under (`result`); the entry takes a new key.
ServiceOutcome afterRun(const ServiceOutcome& o, PostingEntry* entry, const QString& result);

}  // namespace VaEntry
