// An entry's key is taken only as it is drawn: 32 lowercase hexadecimal digits and a part's number,
// nothing before, between or after them (a line's end included).
#include <gtest/gtest.h>
#include <QUuid>

#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

class EntryKeyExactTest : public DbTest {};

TEST_F(EntryKeyExactTest, AKeyIsWrittenOnlyExactlyAsDrawn) {
  const QString key = QUuid::createUuid().toString(QUuid::Id128);  // as a workstation draws one
  ASSERT_EQ(key.size(), 32);
  struct Case {
    QString key;
    bool taken;
  } cases[] = {
      {key, true},
      {key + QStringLiteral("-3"), true},
      {key + QStringLiteral("\n"), false},
      {key + QStringLiteral("-4\n"), false},
      {key.toUpper(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    EXPECT_EQ(KoneksiUtama().Execute(QStringLiteral("CALL olvenix_entri_tulis(?, 'uji', 'T')"), {c.key}), c.taken)
        << KoneksiUtama().lastError().toStdString();
  }
}
