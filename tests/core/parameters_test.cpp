/*
 * Checks that LoadParameter fills a Session from set_app by exact key: 'version' and 'Version '
 * set nothing, the later 'Kantor' row wins, and NULL reads as empty.
 */
#include "core/Parameters.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

class ParametersTest : public DbTest {};

TEST_F(ParametersTest, ExactKeysLastRowWinsMissingKeepsOldValue) {
  TestDb::exec("DELETE FROM set_app");
  TestDb::exec(
      "INSERT INTO set_app (app_case, app_text) VALUES ('version', '9.9.9'), ('Version ', '8.8.8'), "
      "('Kantor', 'PERTAMA'), ('Kantor', 'KEDUA'), ('RekMakan', '01.101.00009'), ('Lain', 'x'), "
      "('VaPrefix', NULL)");
  Session s;
  ASSERT_TRUE(LoadParameter(KoneksiUtama(), s));
  EXPECT_EQ(s.xVersiServer, "");
  EXPECT_EQ(s.xNamaKantor, "KEDUA");
  EXPECT_EQ(s.xRekMakan, "01.101.00009");
  EXPECT_EQ(s.xVaPrefix, "");
  TestDb::exec("UPDATE set_app SET app_text = 'BARU' WHERE app_case = 'RekMakan'");
  TestDb::exec("DELETE FROM set_app WHERE app_case = 'Kantor'");
  ASSERT_TRUE(LoadParameter(KoneksiUtama(), s));
  EXPECT_EQ(s.xRekMakan, "BARU");
  // No 'Kantor' row is left, so the value from the first load stays on the same Session.
  EXPECT_EQ(s.xNamaKantor, "KEDUA");
}
