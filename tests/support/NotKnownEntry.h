#pragma once
// An entry of the signed-in clerk whose press ended not known, as the clerk's book keeps it; when
// `result` is given, it stood under that (its key written as the posting writes it).

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include "core/db/PostingEntry.h"
#include "support/TestDb.h"

inline QString notKnownEntry(const QString& kind, const QString& where, const QStringList& figures,
                             const QString& label, const QString& result) {
  PostingEntry e(kind, where);
  EXPECT_TRUE(e.enter(figures, label));
  e.notKnown();
  if (!result.isEmpty()) {
    DbConnection c;
    TestDb::openAsApp(c);
    EXPECT_TRUE(c.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, ?, ?)"), {e.key(), kind, result}));
  }
  return e.key();
}
