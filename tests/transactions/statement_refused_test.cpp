// An account statement refused part way (the work table full, 1114) leaves none of its first
// lines under the clerk's connection: the clerk is told nothing was saved.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "transactions/rptTabMutasi.h"

using namespace TransFixture;

class StatementRefused : public TransTest {};

TEST_F(StatementRefused, ARefusedStatementLeavesNoLinesInTheWorkTable) {
  // 300 validated legs of one account
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_uraian, trans_status, "
                              "trans_reg_alias, trans_reg_time) "
                              "SELECT CONCAT('RF', LPAD(seq, 6, '0')), '2024-02-01', '01', '01', ?, '', 1000, "
                              "REPEAT('u', 100), 1, 'kasir', '2024-02-01 08:00:00' FROM seq_1_to_300"),
               {kA});
  const SmallWorkTable small(QStringLiteral("kerja_temp_tab_mutasi"));
  DbConnection& app = KoneksiUtama();
  const qint64 id = app.serverConnectionId();
  const QString mine = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tab_mutasi WHERE sesi = ?");

  QString error;
  EXPECT_FALSE(StatementPrint::fill(app, kA, QDate(2024, 1, 1), QDate(2024, 12, 31), &error));
  EXPECT_EQ(error, workTableFullText());
  EXPECT_EQ(TestDb::count(mine, {id}), 0) << "the refused statement's first lines stayed";
  // a statement that fits still lands
  EXPECT_TRUE(StatementPrint::fill(app, kB, QDate(2024, 1, 1), QDate(2024, 12, 31), &error)) << error.toStdString();
}

// A server routine that fills a work table for a report and finds it full part way (1114) takes
// the lines it wrote with the refusal, as the client's own printouts do: nothing of the refused
// report stays under the clerk's connection, holding the room other clerks need.
TEST_F(StatementRefused, ARoutineRefusedPartWayLeavesNoLinesInItsWorkTable) {
  // 300 days with a validated leg each: the day-by-day recapitulation writes a line a day
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_uraian, trans_status, "
                              "trans_reg_alias, trans_reg_time) "
                              "SELECT CONCAT('RD', LPAD(seq, 6, '0')), '2020-01-01' + INTERVAL seq DAY, '01', '01', ?, "
                              "'', 1000, 'u', 1, 'kasir', '2020-01-01 08:00:00' FROM seq_1_to_300"),
               {kA});
  const SmallWorkTable small(QStringLiteral("kerja_temp_tab_lap_bulanan"));
  DbConnection& app = KoneksiUtama();
  const qint64 id = app.serverConnectionId();
  const QString mine = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan WHERE sesi = ?");

  EXPECT_FALSE(app.Execute(QStringLiteral("CALL LaporanTabRekapBulanan(?, '2020-01-01', '2020-12-31')"), {kA}));
  EXPECT_EQ(app.lastErrorNumber(), 1114);
  EXPECT_EQ(app.lastError(), workTableFullText());
  EXPECT_EQ(TestDb::count(mine, {id}), 0) << "the refused report's first lines stayed";
  // a report that fits still lands
  EXPECT_TRUE(app.Execute(QStringLiteral("CALL LaporanTabRekapBulanan(?, '2020-01-02', '2020-01-11')"), {kA}))
      << app.lastError().toStdString();
  EXPECT_EQ(TestDb::count(mine, {id}), 10);
}
