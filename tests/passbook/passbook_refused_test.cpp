// A passbook print refused part way (the work table full, 1114) leaves none of its first lines
// under the clerk's connection: the clerk is told nothing was saved, and the next print starts on
// an empty page.
#include <gtest/gtest.h>

#include "PassbookFixture.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "passbook/PassbookService.h"

namespace {

std::vector<PassbookLine> manyLines(int count) {
  std::vector<PassbookLine> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back({i + 1, QDate(2024, 3, 1), QStringLiteral("01"), Money::fromRupiah(0), Money::fromRupiah(1000),
                     Money::fromRupiah(50000 + i), QStringLiteral("admin")});
  return lines;
}

}  // namespace

TEST_F(PassbookTest, ARefusedPrintLeavesNoLinesInTheWorkTable) {
  const SmallWorkTable small(QStringLiteral("kerja_temp_tabungan_mutasi"));
  DbConnection& app = KoneksiUtama();
  const qint64 id = app.serverConnectionId();
  const QString mine = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?");

  const ServiceOutcome o = Passbook::writeLines(app, manyLines(200));
  EXPECT_FALSE(o.ok());
  EXPECT_EQ(o.message, workTableFullText());
  EXPECT_EQ(TestDb::count(mine, {id}), 0) << "the refused print's first lines stayed";
  // a print that fits still lands
  EXPECT_TRUE(Passbook::writeLines(app, manyLines(3)).ok());
  EXPECT_EQ(TestDb::count(mine, {id}), 3);
}
