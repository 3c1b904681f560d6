#pragma once
// What an editor read of one record, as one digest: its save reads the same columns again under
// the row's lock and refuses when they differ, so that it never undoes unseen what another
// administrator saved since the editor read the record.

#include <QString>
#include <QStringList>

#include "admin/AdminKeys.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class DbRecordSource;

namespace RowVersion {

// The texts, in their order, as one digest.
QString of(const QStringList& texts);
// Every column of the record source's current row, read as text (NULL as ""), as one digest.
QString ofRow(const DbRecordSource& rs);

// Inside a save's transaction: reads under its lock the row that `select` finds (its one "?"
// bound to `key`; " FOR UPDATE" is added). NotFound when the row is gone; refused with
// `changedText` when its columns are not what `version` digests (null: not compared).
ServiceOutcome unchanged(DbConnection& conn, const QString& select, const QString& key, const QString& version,
                         const QString& changedText = AdminKeys::changedText());

}  // namespace RowVersion
