// The upkeep empties an ended connection's many work rows in steps of 1,000, each holding the table
// for a moment only: a clerk printing page after page all through the emptying writes pages
// between its steps (the ended connection's rows seen part emptied after a page), instead of
// waiting for one statement that empties them all.

#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "core/db/DbRecordSource.h"
#include "support/TestDb.h"

namespace {

// The node's turn of the upkeep taken for `conn` (as a round of the server's event takes it),
// waiting up to `seconds` for a round that holds it.
bool takeUpkeepTurn(DbConnection& conn, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    DbRecordSource rs;
    if (!conn.Execute(QStringLiteral("CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @giliran)")) ||
        !rs.Open(QStringLiteral("SELECT @giliran AS got"), conn))
      return false;
    if (rs.integer("got") == 1) return true;
    QThread::msleep(100);
  }
  return false;
}

// `n` passbook lines written through the printout's view.
QString passbookLines(int n, const QString& mark) {
  return QStringLiteral("SET STATEMENT max_recursive_iterations = 1000000 FOR "
                        "INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) "
                        "WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                        "SELECT i, '%2' FROM r")
      .arg(n)
      .arg(mark);
}

void killConnection(qint64 id) {
  ASSERT_TRUE(TestDb::admin().Execute(QStringLiteral("KILL CONNECTION %1").arg(id)));
  for (int i = 0; i < 250 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                          "WHERE id = ?"),
                                           {id}) > 0;
       ++i)
    QThread::msleep(20);
}

const QString kLinesOf = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?");

}  // namespace

class WorkRowSteps : public DbTest {};

TEST_F(WorkRowSteps, AClerkPrintsBetweenTheStepsThatEmptyAnEndedConnectionsRows) {
  constexpr int kGone = 200000;  // an ended connection's lines
  constexpr int kBusy = 100000;  // a working clerk's (the table is not the ended connection's alone)
  DbConnection turn;
  TestDb::openAsRoot(turn);
  ASSERT_TRUE(takeUpkeepTurn(turn, 70)) << "a round of the upkeep held its turn for 70 s";
  DbConnection gone, busy;
  TestDb::openAsApp(gone);
  TestDb::openAsApp(busy);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(gone.Execute(passbookLines(kGone / 10, QStringLiteral("weg")))) << gone.lastError().toStdString();
    ASSERT_TRUE(busy.Execute(passbookLines(kBusy / 10, QStringLiteral("busy")))) << busy.lastError().toStdString();
  }
  const qint64 goneId = gone.serverConnectionId();
  const qint64 busyId = busy.serverConnectionId();
  ASSERT_EQ(TestDb::count(kLinesOf, {goneId}), kGone);
  killConnection(goneId);

  DbConnection clerk;
  TestDb::openAsApp(clerk);
  const qint64 clerkId = clerk.serverConnectionId();
  // the round, in a session of its own taking the turn, begins once the clerk is printing
  std::atomic<bool> printing{false};
  std::atomic<bool> upkeepDone{false};
  std::atomic<bool> upkeepOk{false};
  QThread* upkeep = QThread::create([&] {
    DbConnection root;
    TestDb::openAsRoot(root);
    while (!printing) QThread::msleep(1);
    upkeepOk = takeUpkeepTurn(root, 70) && root.Execute(QStringLiteral("CALL olvenix_kerja_bersih()"));
    root.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
    root.Close();
    upkeepDone = true;
  });
  upkeep->start();

  // page after page, each emptying the clerk's lines and writing 30, until the round has ended
  int pages = 0;
  int pagesBetweenSteps = 0;  // pages after which the ended connection's lines were part emptied
  QElapsedTimer all;
  all.start();
  while (!upkeepDone && all.elapsed() < 120000) {
    ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tabungan_mutasi')")))
        << clerk.lastError().toStdString();
    ASSERT_TRUE(clerk.Execute(passbookLines(30, QStringLiteral("page")))) << clerk.lastError().toStdString();
    if (++pages == 1) {  // the clerk prints: the round may begin
      turn.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
      turn.Close();
      printing = true;
    }
    const int left = TestDb::count(kLinesOf, {goneId});
    if (left > 0 && left < kGone) ++pagesBetweenSteps;
  }
  upkeep->wait(60000);
  delete upkeep;
  EXPECT_TRUE(upkeepDone && upkeepOk);
  EXPECT_GT(pagesBetweenSteps, 0) << pages << " pages, none of them between two steps of the emptying: it ran as "
                                  << "one statement";
  EXPECT_EQ(TestDb::count(kLinesOf, {goneId}), 0) << "the upkeep left gone lines";
  EXPECT_EQ(TestDb::count(kLinesOf, {clerkId}), 30);
  EXPECT_EQ(TestDb::count(kLinesOf, {busyId}), kBusy) << "the upkeep emptied a working clerk's lines";
  clerk.Close();
  TestDb::exec(QStringLiteral("DELETE FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {busyId});
  busy.Close();
}
