// The demo data of the programmes loads over the demo school, fills each screen, and a second
// load adds nothing.
#include <gtest/gtest.h>
#include <QDir>

#include "support/TestDb.h"

TEST_F(DbTest, ProgrammeDemoLoadsOnceOverTheDemoSchool) {
  const QDir src(TestDb::sourceDir());
  TestDb::runSqlFile(src.filePath(QStringLiteral("db/demo/01_demo.sql")));
  TestDb::runSqlFile(src.filePath(QStringLiteral("db/demo/85_programmes.sql")));
  const char* counts[] = {"SELECT COUNT(*) FROM set_daftar_ulang", "SELECT COUNT(*) FROM data_kelas",
                          "SELECT COUNT(*) FROM data_trans_beasiswa"};
  QList<int> first;
  for (const char* q : counts) {
    SCOPED_TRACE(q);
    first << TestDb::count(QLatin1String(q));
    EXPECT_GT(first.last(), 0);
  }
  // every recipient's parts add up to its source, and its account is a student's
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa b "
                                         "LEFT JOIN data_tabungan_master m ON m.tab_rekening = b.beasiswa_rekening "
                                         "WHERE m.tab_rekening IS NULL OR b.beasiswa_bayar_sumber <> "
                                         "b.beasiswa_bayar_sekolah + b.beasiswa_bayar_makan")),
            0);
  TestDb::runSqlFile(src.filePath(QStringLiteral("db/demo/85_programmes.sql")));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TestDb::count(QLatin1String(counts[i])), first[i]) << counts[i];
}

// The demo's client servers are addresses of this machine (loopback): a demo run of the query
// tools or the monitors never reaches out to another network.
TEST_F(DbTest, DemoClientServersAreOnThisMachine) {
  const QDir src(TestDb::sourceDir());
  TestDb::runSqlFile(src.filePath(QStringLiteral("db/demo/01_demo.sql")));
  EXPECT_GT(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_bpr_master")), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_bpr_master "
                                         "WHERE server_ip NOT LIKE '127.%' OR INET_ATON(server_ip) IS NULL")),
            0);
}
