// The server's routines that leave work rows (the customer profile, the fee lists and the fee
// run's chunk, an account's bill shares) keep them in the calling connection's rows of the work
// tables and make no temporary table on any road: after each routine the program calls, gone
// through, refused, failed or stopped part way, the program's session holds no temporary table
// it could RENAME (which a cluster replicates onto the real table of that name on the other
// nodes), and two connections running a routine at once never see each other's rows.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>

#include "FeeFixture.h"
#include "core/db/Koneksi.h"

using namespace FeeFixture;

namespace {

// The names the routines' work tables had when they were temporary tables, and every table and
// view of the program's database.
QStringList namesASessionCouldHold() {
  QStringList names{"temp_nasabah_profil", "temp_spp",      "temp_spp_tagihan", "temp_spp_lajur",
                    "temp_makan_lajur",    "temp_tagihan",  "tmp_spp_periode",  "tmp_spp_bayar",
                    "tmp_spp_alokasi",     "tmp_spp_saldo", "tmp_spp_santri",   "tmp_spp_kunci",
                    "tmp_spp_item",        "tmp_spp_alokasi_blok", "tmp_spp_lajur"};
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE()"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) names << rs.text("table_name");
  names.removeDuplicates();
  return names;
}

// The tables and views of the program's databases and the work schema, as root sees them.
QString tablesOnFile() {
  return TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(table_schema, '.', table_name, ':', table_type) "
                                       "ORDER BY table_schema, table_name SEPARATOR ' ') FROM information_schema.tables "
                                       "WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk', 'dizurizo-kerja')"))
      .toString();
}

// The names `conn`'s session could rename: a RENAME TABLE the server let through. Only a
// temporary table of the session's goes without a right the program's login lacks.
QStringList renamable(DbConnection& conn, const QStringList& names) {
  QStringList moved;
  for (const QString& n : names)
    if (conn.Execute(QStringLiteral("RENAME TABLE `%1` TO `%1_weg`").arg(n))) moved << n;
  return moved;
}

QString customerOf(const QString& rekening) {
  return TestDb::scalar(QStringLiteral("SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = ?"),
                        {rekening})
      .toString();
}

QString chunk(qint64 amount) {
  return QStringLiteral("[{\"k\": 1, \"p\": 1, \"f\": 0, \"a\": %1, \"d\": \"%2\"}]").arg(amount).arg(periodCode(1));
}

QString students(const QString& rekening) {
  return QStringLiteral("[{\"p\": 1, \"r\": \"%1\", \"c\": \"\", \"n\": \"Santri\"}]").arg(rekening);
}

// Takes the node's turn of the upkeep (as a round of the server's event takes it) for `conn`,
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

// Holds the upkeep's turn from a connection of its own, so that a round of the server's event
// (every minute) does nothing while a test looks at rows the upkeep would empty.
class UpkeepHeld {
public:
  UpkeepHeld() {
    TestDb::openAsRoot(conn_);
    EXPECT_TRUE(takeUpkeepTurn(conn_, 70)) << "a round of the upkeep held its turn for 70 s";
  }
  ~UpkeepHeld() { release(); }
  void release() {
    if (conn_.isOpen()) conn_.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
    conn_.Close();
  }

private:
  DbConnection conn_;
};

// One whole round of the upkeep, as the server's event runs it: in a session of its own, newer
// than every connection before it, its turn taken first (waiting for a round of the event that may
// be running), so the round is not passed over as one already running. `warnings`: what the round
// left in the session's diagnostics (what the event scheduler writes to the server's log).
bool runUpkeep(int* warnings = nullptr) {
  DbConnection root;
  TestDb::openAsRoot(root);
  if (!takeUpkeepTurn(root, 70)) return false;
  const bool ok = root.Execute(QStringLiteral("CALL olvenix_kerja_bersih()"));
  if (warnings) {
    DbRecordSource rs;
    *warnings = rs.Open(QStringLiteral("SELECT @@warning_count AS n"), root) ? int(rs.integer("n")) : -1;
  }
  root.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
  return ok;
}

// Ends a connection of the server's as a killed program or a lost network does, and waits until
// the server no longer lists it.
void killConnection(qint64 id) {
  ASSERT_TRUE(TestDb::admin().Execute(QStringLiteral("KILL CONNECTION %1").arg(id)));
  for (int i = 0; i < 250 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                          "WHERE id = ?"),
                                           {id}) > 0;
       ++i)
    QThread::msleep(20);
}

// `n` passbook lines written by `conn` through the printout's view (what a long printout writes).
QString passbookLines(int n, const QString& mark) {
  return QStringLiteral("SET STATEMENT max_recursive_iterations = 1000000 FOR "
                        "INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) "
                        "WITH RECURSIVE r (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                        "SELECT i, '%2' FROM r")
      .arg(n)
      .arg(mark);
}

}  // namespace

// After every routine that had a temporary table, called as the program calls it, whatever the
// call's outcome: no name of the database, no former work table's name, can be renamed by the
// program's session, and no table changed.
TEST_F(FeeTest, NoRoutineLeavesTheSessionATemporaryTable) {
  feeLeg(kA, kSekolah, 100000, 1);
  cashLeg(kN, 1000000, 0);
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan (tagihan_kode, tagihan_tanggal, tagihan_rekening, "
                              "tagihan_nominal, tagihan_keterangan) VALUES ('TG0000000001', NOW(), ?, 75000, 'Seragam')"),
               {kA});
  const QStringList names = namesASessionCouldHold();
  const QString before = tablesOnFile();
  DbConnection& app = KoneksiUtama();
  struct Case {
    const char* what;
    QString sql;
    QVariantList params;
    bool ok;
  } cases[] = {
      {"a customer's profile", QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kA)}, true},
      {"the profile of no customer", QStringLiteral("CALL DoNasabahProfil(?)"), {QStringLiteral("nobody")}, true},
      {"a profile asked with a key longer than any", QStringLiteral("CALL DoNasabahProfil(REPEAT('x', 300))"), {}, false},
      {"one student's periods", QStringLiteral("CALL HitungSppMakan(?)"), {kA}, true},
      {"the periods of an account longer than any", QStringLiteral("CALL HitungSppMakan(REPEAT('9', 40))"), {}, false},
      {"the fees to collect", QStringLiteral("CALL TarikTagihanSPP()"), {}, true},
      {"the fee schedule", QStringLiteral("CALL CreateJadwalSpp()"), {}, true},
      {"the boarding list", QStringLiteral("CALL LaporanSppLajur()"), {}, true},
      {"the meal list", QStringLiteral("CALL LaporanMakanLajur()"), {}, true},
      {"a chunk of the fee run posted", QStringLiteral("CALL PostingSppBlok(?, ?, ?, ?)"),
       {students(kN), chunk(100000), kSekolah, kMakan}, true},
      {"a chunk refused (no balance)", QStringLiteral("CALL PostingSppBlok(?, ?, ?, ?)"),
       {students(kB), chunk(100000), kSekolah, kMakan}, true},
      {"a chunk that is not a list", QStringLiteral("CALL PostingSppBlok(?, ?, ?, ?)"),
       {QStringLiteral("not a list"), chunk(1), kSekolah, kMakan}, false},
      {"a chunk whose amount has no running order", QStringLiteral("CALL PostingSppBlok(?, ?, ?, ?)"),
       {students(kB), QStringLiteral("[{\"p\": 1, \"f\": 0, \"a\": 5}]"), kSekolah, kMakan}, false},
      {"an account's bill shares", QStringLiteral("CALL HitungTagihanBayar(?)"), {kA}, true},
      {"the bill shares of an account longer than any", QStringLiteral("CALL HitungTagihanBayar(REPEAT('9', 40))"),
       {}, false},
      // stopped part way by the server: no handler runs on this road
      {"the boarding list stopped part way",
       QStringLiteral("SET STATEMENT max_statement_time = 0.002 FOR CALL LaporanSppLajur()"), {}, false},
      {"a profile stopped part way",
       QStringLiteral("SET STATEMENT max_statement_time = 0.0001 FOR CALL DoNasabahProfil(?)"), {customerOf(kA)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool ok = app.Execute(c.sql, c.params);
    // a stopped call may also end before the server stops it
    if (!QString::fromLatin1(c.what).endsWith(QLatin1String("part way"))) {
      EXPECT_EQ(ok, c.ok) << app.lastError().toStdString();
    }
    EXPECT_EQ(renamable(app, names), QStringList());
    EXPECT_EQ(tablesOnFile(), before);
  }
  // the work rows are still read as before: the posted chunk's student, the bill's share
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT temp_tagihan, temp_bayar FROM temp_tagihan ORDER BY temp_id"), app));
  EXPECT_EQ(rs.text("temp_tagihan"), QStringLiteral("TG0000000001"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                         "AND trans_kode = '14' AND trans_reg_alias = 'AutoSPP'"),
                          {kN}),
            1);
}

// No routine or trigger of the server, and no file of db/routines, makes a temporary table.
TEST_F(FeeTest, NoServerCodeMakesATemporaryTable) {
  const QString pattern = QStringLiteral("TEMPORARY[[:space:]]+TABLE");
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(routine_name), '') FROM information_schema.routines "
                                          "WHERE routine_schema = DATABASE() AND routine_definition REGEXP ?"),
                           {pattern})
                .toString(),
            QString());
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(trigger_name), '') FROM information_schema.triggers "
                                          "WHERE trigger_schema = DATABASE() AND action_statement REGEXP ?"),
                           {pattern})
                .toString(),
            QString());
  const QDir dir(TestDb::sourceDir() + QStringLiteral("/db/routines"));
  const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
  const QRegularExpression temporary(QStringLiteral("\\bTEMPORARY\\s+TABLE"), QRegularExpression::CaseInsensitiveOption);
  for (const QString& f : files) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    text.remove(comment);
    EXPECT_FALSE(text.contains(temporary)) << f.toStdString();
  }
}

// Two connections running the same routine at once, each for its own customer or student, over
// and over: each reads only the rows of its own calls.
TEST_F(FeeTest, TwoConnectionsRunningARoutineAtOnceKeepTheirRowsApart) {
  feeLeg(kA, kSekolah, 100000, 1);
  const QString customerA = customerOf(kA), customerB = customerOf(kB);
  struct Clerk {
    QString rekening, customer;
    qint64 firstPeriodPaid;
  };
  constexpr int kRounds = 25;
  std::atomic<int> wrong{0}, failed{0};
  auto run = [&](Clerk clerk) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    for (int i = 0; i < kRounds; ++i) {
      if (!conn.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {clerk.customer})) ++failed;
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT temp_rekening FROM temp_nasabah_profil ORDER BY temp_id"), conn)) ++failed;
      int rows = 0;
      for (; !rs.AtEnd(); rs.MoveNext(), ++rows)
        if (rs.text("temp_rekening") != clerk.rekening) ++wrong;
      if (rows != 1) ++wrong;
      if (!conn.Execute(QStringLiteral("CALL HitungSppMakan(?)"), {clerk.rekening})) ++failed;
      if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n, SUM(temp_id = (SELECT MIN(temp_id) FROM temp_spp) AND temp_angsuran_spp = ?) AS own "
                           "FROM temp_spp"),
                   conn, {clerk.firstPeriodPaid}))
        ++failed;
      if (rs.integer("n") != 12 || rs.integer("own") != 1) ++wrong;
    }
    conn.Close();
  };
  QThread* a = QThread::create(run, Clerk{kA, customerA, 100000});
  QThread* b = QThread::create(run, Clerk{kB, customerB, 0});
  a->start();
  b->start();
  a->wait();
  b->wait();
  delete a;
  delete b;
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  // what the connections left is theirs alone: a third sees none of it
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT (SELECT COUNT(*) FROM temp_nasabah_profil) + (SELECT COUNT(*) FROM temp_spp) AS n"),
                      KoneksiUtama()));
  EXPECT_EQ(rs.integer("n"), 0);
}

// Every work table is a MEMORY table with its rows keyed by the connection: never replicated by a
// cluster (whose nodes each number their connections from 1) and empty after a restart
// (tests/scripts/work_rows_restart_test.sh restarts a server), with HASH keys alone (the engine
// passes rows over when it changes them while it walks a BTREE key), and no view shows or takes
// the key.
TEST_F(FeeTest, WorkRowsAreKeptInMemoryTablesWhoseViewsHideTheKey) {
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT t.table_name AS tbl, t.engine AS eng, "
                                     "EXISTS (SELECT 1 FROM information_schema.columns c WHERE c.table_schema = "
                                     "t.table_schema AND c.table_name = t.table_name AND c.column_name = 'sesi') AS keyed, "
                                     "(SELECT COUNT(*) FROM information_schema.statistics x WHERE x.table_schema = "
                                     "t.table_schema AND x.table_name = t.table_name AND x.index_type <> 'HASH') AS trees "
                                     "FROM information_schema.tables t WHERE t.table_schema = DATABASE() "
                                     "AND t.table_name LIKE 'kerja\\_%'"),
                      TestDb::admin()));
  // a connection's rows are looked up and emptied table by table (at its close, by the upkeep),
  // from the one list of the work tables (db/routines/00_work_tables.sql, scripts/work_tables):
  // every work table is in the list, has its steps and its look-up
  auto body = [](const char* routine) {
    return TestDb::scalar(QStringLiteral("SELECT routine_definition FROM information_schema.routines "
                                         "WHERE routine_schema = DATABASE() AND routine_name = ?"),
                          {QString::fromLatin1(routine)})
        .toString();
  };
  const QString steps = body("olvenix_kerja_hapus_tabel");
  const QString lookups = body("olvenix_kerja_cari");
  const QString list = TestDb::scalar(QStringLiteral("SELECT olvenix_kerja_daftar()")).toString();
  EXPECT_TRUE(body("olvenix_kerja_hapus").contains(QStringLiteral("olvenix_kerja_daftar()")));
  int n = 0;
  for (; !rs.AtEnd(); rs.MoveNext(), ++n) {
    SCOPED_TRACE(rs.text("tbl").toStdString());
    EXPECT_TRUE(list.contains(QLatin1Char('"') + rs.text("tbl") + QLatin1Char('"')))
        << "olvenix_kerja_daftar() leaves the table out: its rows of an ended connection stay";
    EXPECT_TRUE(steps.contains(QStringLiteral("WHEN '") + rs.text("tbl") + QLatin1Char('\'')))
        << "olvenix_kerja_hapus_tabel has no steps for the table";
    EXPECT_TRUE(lookups.contains(QStringLiteral("SELECT COUNT(*) FROM ") + rs.text("tbl") + QLatin1Char(')')))
        << "olvenix_kerja_cari never looks the table up";
    EXPECT_EQ(rs.text("eng"), QStringLiteral("MEMORY"));
    EXPECT_EQ(rs.integer("keyed"), 1);
    EXPECT_EQ(rs.integer("trees"), 0);
  }
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT JSON_LENGTH(olvenix_kerja_daftar())")).toInt(), n)
      << "the list names a table that is not on file";
  EXPECT_GE(n, 18);
  // the tables a connection kept its printouts' lines in under its number are work tables now
  for (const char* view : {"temp_tabungan_mutasi", "temp_tab_mutasi", "temp_tab_lap_bulanan"}) {
    SCOPED_TRACE(view);
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT table_type FROM information_schema.tables WHERE table_schema = "
                                            "DATABASE() AND table_name = ?"),
                             {QString::fromLatin1(view)})
                  .toString(),
              QStringLiteral("VIEW"));
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns c JOIN information_schema.views v "
                                         "ON v.table_schema = c.table_schema AND v.table_name = c.table_name "
                                         "WHERE c.table_schema = DATABASE() AND c.column_name IN ('sesi', 'temp_koneksi')")),
            0);
}

// A connection's own rows go with it when it closes; the rows of one that ended without closing
// stay out of every other connection's sight, no clerk's call pays for emptying them (a later
// connection's routines leave them), and the server's event empties them.
TEST_F(FeeTest, AGoneConnectionsWorkRowsAreEmptiedOffTheClerksRoad) {
  const QString kept = QStringLiteral("SELECT (SELECT COUNT(*) FROM kerja_temp_spp_lajur) + "
                                      "(SELECT COUNT(*) FROM kerja_temp_nasabah_profil) + "
                                      "(SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi)");
  auto fill = [&](DbConnection& conn) {
    ASSERT_TRUE(conn.Execute(QStringLiteral("CALL LaporanSppLajur()")));
    ASSERT_TRUE(conn.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kA)}));
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) VALUES (1, 'x')")));
  };
  ASSERT_EQ(TestDb::count(kept), 0);
  // the server's own round of the upkeep (every minute) stays out of the way meanwhile
  UpkeepHeld held;
  {
    DbConnection closed;
    TestDb::openAsApp(closed);
    fill(closed);
    EXPECT_GT(TestDb::count(kept), 2);
    closed.Close();
  }
  EXPECT_EQ(TestDb::count(kept), 0);

  // a workstation whose connection the server ended (a lost network, a killed program)
  DbConnection dropped;
  TestDb::openAsApp(dropped);
  fill(dropped);
  const qint64 id = dropped.serverConnectionId();
  killConnection(id);
  const qint64 left = TestDb::count(kept);
  EXPECT_GT(left, 2);
  DbConnection next;
  TestDb::openAsApp(next);
  ASSERT_TRUE(next.Execute(QStringLiteral("CALL HitungTagihanBayar(?)"), {kA}));
  ASSERT_TRUE(next.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kB)}));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_nasabah_profil WHERE sesi = ?"), {id}), 1)
      << "a clerk's call emptied another connection's rows";
  next.Close();
  EXPECT_EQ(TestDb::count(kept), left);
  held.release();
  ASSERT_TRUE(runUpkeep());
  EXPECT_EQ(TestDb::count(kept), 0);
  // the event that runs it is there and on
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT(status, ' ', interval_value, ' ', interval_field) FROM "
                                          "information_schema.events WHERE event_schema = DATABASE() AND "
                                          "event_name = 'olvenix_kerja_bersih'"))
                .toString(),
            QStringLiteral("ENABLED 1 MINUTE"));
}

// The upkeep empties a gone connection's many rows in small steps through its key and never holds
// a work table for more than a moment: a connection that wrote 200,000 passbook lines (a long
// statement run many times over) is killed, while another clerk still working holds 100,000 lines
// of its own in the table, written in turn with the gone ones (where one statement deleting the
// gone lines takes seconds: each row it takes costs a walk along the other connection's rows).
// While the upkeep runs, a clerk prints 1,000 lines (30-line pages, each emptied and written again
// as the passbook does) and reads them back. The clerk's pages all land, none waits long, the
// upkeep leaves none of the gone lines, and the working clerk's lines stay.
TEST_F(FeeTest, AnEndedConnectionsManyRowsGoInStepsWhileAClerkPrints) {
  UpkeepHeld held;
  DbConnection gone, busy;
  TestDb::openAsApp(gone);
  TestDb::openAsApp(busy);
  for (DbConnection* c : {&gone, &busy})
    ASSERT_TRUE(c->Execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000")));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(gone.Execute(passbookLines(20000, QStringLiteral("weg")))) << gone.lastError().toStdString();
    ASSERT_TRUE(busy.Execute(passbookLines(10000, QStringLiteral("busy")))) << busy.lastError().toStdString();
  }
  const qint64 id = gone.serverConnectionId();
  const qint64 busyId = busy.serverConnectionId();
  ASSERT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {id}),
            200000);
  killConnection(id);
  held.release();

  DbConnection clerk;
  TestDb::openAsApp(clerk);
  std::atomic<bool> upkeepDone{false};
  std::atomic<bool> upkeepOk{false};
  QThread* upkeep = QThread::create([&] {
    upkeepOk = runUpkeep();
    upkeepDone = true;
  });
  upkeep->start();
  QElapsedTimer all;
  all.start();
  qint64 longest = 0;
  int pages = 0;
  for (int written = 0; written < 1000; written += 30, ++pages) {
    QElapsedTimer one;
    one.start();
    ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tabungan_mutasi')")))
        << clerk.lastError().toStdString();
    ASSERT_TRUE(clerk.Execute(passbookLines(std::min(30, 1000 - written), QStringLiteral("page"))))
        << clerk.lastError().toStdString();
    ASSERT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"),
                            {clerk.serverConnectionId()}),
              std::min(30, 1000 - written));
    longest = std::max(longest, one.elapsed());
  }
  const qint64 clerkTook = all.elapsed();
  upkeep->wait(60000);
  delete upkeep;
  EXPECT_TRUE(upkeepDone && upkeepOk);
  EXPECT_EQ(pages, 34);
  // a moment a step: a page never waits for the whole emptying (seconds in one statement)
  EXPECT_LT(longest, 1500) << "a page waited " << longest << " ms behind the upkeep";
  EXPECT_LT(clerkTook, 10000) << "1,000 lines took " << clerkTook << " ms";
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {id}), 0)
      << "the upkeep left gone lines";
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"),
                          {clerk.serverConnectionId()}),
            1000 - 33 * 30);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {busyId}),
            100000)
      << "the upkeep emptied a working clerk's lines";
  // the ended connection is forgotten once its rows are gone, the clerk's is watched
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_kerja_pantau WHERE sesi = ?"), {id}), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_kerja_pantau WHERE sesi = ?"),
                          {clerk.serverConnectionId()}),
            1);
  clerk.Close();
  // the working clerk's lines, alone in the table now, go at once (its close would leave what it
  // could not empty in 2 s to the upkeep, after the next tests began)
  TestDb::exec(QStringLiteral("DELETE FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {busyId});
  busy.Close();
}

// A connection's close waits for nobody: with another session holding one of the work tables
// (a long statement reading it), the close ends within its bound, empties every other table,
// and the upkeep empties the held one once the connection is gone and the table is free.
TEST_F(FeeTest, AClosingConnectionWaitsForNoHeldTable) {
  UpkeepHeld held;
  DbConnection closing;
  TestDb::openAsApp(closing);
  ASSERT_TRUE(closing.Execute(passbookLines(50, QStringLiteral("c"))));
  ASSERT_TRUE(closing.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kA)}));
  const qint64 id = closing.serverConnectionId();

  // another clerk's long statement reading its own passbook lines holds the table meanwhile
  QThread* hold = QThread::create([] {
    DbConnection holder;
    TestDb::openAsApp(holder);
    holder.Execute(passbookLines(1, QStringLiteral("h")));
    holder.Execute(QStringLiteral("SELECT SLEEP(8) FROM temp_tabungan_mutasi"));
    holder.Close();
  });
  hold->start();
  for (int i = 0; i < 250 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                          "WHERE info LIKE 'SELECT SLEEP(8)%'")) == 0;
       ++i)
    QThread::msleep(20);
  ASSERT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                         "WHERE info LIKE 'SELECT SLEEP(8)%'")),
            1);
  QElapsedTimer t;
  t.start();
  closing.Close();
  const qint64 took = t.elapsed();
  EXPECT_LT(took, 4000) << "the close waited " << took << " ms";
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_nasabah_profil WHERE sesi = ?"), {id}), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {id}), 50)
      << "the held table was emptied: the close waited for it";
  hold->wait(20000);
  delete hold;
  held.release();
  ASSERT_TRUE(runUpkeep());
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"), {id}), 0);
}

// A work table's room does not depend on who made it: one made by a session that gave it little
// room (a session that opened it first after a start with a small max_heap_table_size) refuses a
// long printout until the node's upkeep, run when a clerk signs in and every minute, makes it
// again at its room, keeping the rows it holds. Every work table made at that room stands above
// the mark the upkeep mends below (else it would be made again at every round).
TEST_F(FeeTest, AWorkTableMadeWithLittleRoomGetsItsRoomBack) {
  UpkeepHeld held;
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT table_name AS tbl, max_data_length AS room FROM information_schema.tables "
                                     "WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\\_%'"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    SCOPED_TRACE(rs.text("tbl").toStdString());
    EXPECT_GE(rs.integer("room"), 268435456LL);
  }
  DbConnection small;
  TestDb::openAsRoot(small);
  ASSERT_TRUE(small.Execute(QStringLiteral("SET SESSION max_heap_table_size = 16384")));
  ASSERT_TRUE(small.Execute(QStringLiteral("ALTER TABLE kerja_temp_tabungan_mutasi ENGINE = MEMORY")));
  small.Close();
  ASSERT_LT(TestDb::scalar(QStringLiteral("SELECT max_data_length FROM information_schema.tables WHERE table_schema = "
                                          "DATABASE() AND table_name = 'kerja_temp_tabungan_mutasi'"))
                .toLongLong(),
            65536);

  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(other.Execute(passbookLines(5, QStringLiteral("kept"))));
  DbConnection clerk;
  TestDb::openAsApp(clerk);
  EXPECT_FALSE(clerk.Execute(passbookLines(20000, QStringLiteral("long"))));
  EXPECT_EQ(clerk.lastErrorNumber(), 1114);
  ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tabungan_mutasi')")));
  // what the program asks of its node when a clerk signs in
  ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_jaga()"))) << clerk.lastError().toStdString();
  EXPECT_GE(TestDb::scalar(QStringLiteral("SELECT max_data_length FROM information_schema.tables WHERE table_schema = "
                                          "DATABASE() AND table_name = 'kerja_temp_tabungan_mutasi'"))
                .toLongLong(),
            268435456LL);
  EXPECT_TRUE(clerk.Execute(passbookLines(20000, QStringLiteral("long")))) << clerk.lastError().toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"),
                          {other.serverConnectionId()}),
            5)
      << "making the table again lost another connection's lines";
  clerk.Close();
  other.Close();
}

// A node whose upkeep event is switched off (as a cluster leaves it on the nodes an event was not
// made through) has it switched on for itself when a clerk signs in there.
TEST_F(FeeTest, SigningInSwitchesTheNodesUpkeepOn) {
  ASSERT_TRUE(TestDb::admin().Execute(QStringLiteral("ALTER EVENT olvenix_kerja_bersih DISABLE")));
  DbConnection clerk;
  TestDb::openAsApp(clerk);
  ASSERT_TRUE(clerk.Execute(QStringLiteral("CALL olvenix_kerja_jaga()"))) << clerk.lastError().toStdString();
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT status FROM information_schema.events WHERE event_schema = DATABASE() "
                                          "AND event_name = 'olvenix_kerja_bersih'"))
                .toString(),
            QStringLiteral("ENABLED"));
  clerk.Close();
}

// Every work table on file is looked up and emptied by the upkeep: a connection that ended with
// rows in each of them (and another connection's row beside them, so that each table is looked up
// through its key) keeps none after one round; the other connection's rows stay. A table left out
// of the upkeep's list would keep its rows until the server restarts.
TEST_F(FeeTest, EveryWorkTablesRowsOfAnEndedConnectionGo) {
  UpkeepHeld held;
  DbConnection ended, live;
  TestDb::openAsApp(ended);
  TestDb::openAsApp(live);
  const qint64 id = ended.serverConnectionId();
  const qint64 liveId = live.serverConnectionId();
  ended.Close();  // its own rows (none yet) emptied; the rows below are written under its number
  QStringList tables;
  {
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT table_name AS tbl FROM information_schema.tables WHERE table_schema = "
                                       "DATABASE() AND table_name LIKE 'kerja\\_%'"),
                        TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) tables << rs.text("tbl");
  }
  ASSERT_GE(tables.size(), 18);
  DbConnection root;
  TestDb::openAsRoot(root);
  ASSERT_TRUE(root.Execute(QStringLiteral("SET SESSION sql_mode = ''")));
  for (const QString& t : tables) {
    SCOPED_TRACE(t.toStdString());
    ASSERT_TRUE(root.Execute(QStringLiteral("INSERT IGNORE INTO `%1` (sesi) VALUES (?), (?)").arg(t), {id, liveId}))
        << root.lastError().toStdString();
  }
  held.release();
  ASSERT_TRUE(runUpkeep());
  for (const QString& t : tables) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE sesi = ?").arg(t), {id}), 0)
        << "the upkeep left an ended connection's rows";
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE sesi = ?").arg(t), {liveId}), 1);
  }
  live.Close();
}

// No session of the program's login can stop the upkeep: one holding the named locks the upkeep
// and the reopen of the tables with triggers took (GET_LOCK, which any session may take and keep)
// stops neither, and the node's turn they take now is out of its reach. A killed connection's
// rows go while that session lives, and the login's reopen still closes the node's tables.
TEST_F(FeeTest, NoSessionOfTheLoginStopsTheUpkeep) {
  DbConnection holder;
  TestDb::openAsApp(holder);
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT GET_LOCK('olvenix_kerja_bersih', 0) + "
                                     "GET_LOCK('olvenix_reopen_trigger_tables', 0) AS got"),
                      holder));
  ASSERT_EQ(rs.integer("got"), 2);
  rs.Close();
  // the turn: neither read, nor written, nor taken through its routine
  for (const char* sql : {"SELECT * FROM set_kerja_giliran",
                          "INSERT INTO set_kerja_giliran VALUES ('olvenix_kerja_bersih', CONNECTION_ID(), NOW())",
                          "UPDATE set_kerja_giliran SET giliran_sesi = CONNECTION_ID()",
                          "CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @g)"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(holder.Execute(QString::fromLatin1(sql)));
  }

  DbConnection gone;
  TestDb::openAsApp(gone);
  ASSERT_TRUE(gone.Execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000")));
  ASSERT_TRUE(gone.Execute(passbookLines(5000, QStringLiteral("weg"))));
  ASSERT_TRUE(gone.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kA)}));
  const qint64 id = gone.serverConnectionId();
  killConnection(id);
  const QString left = QStringLiteral("SELECT (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?) + "
                                      "(SELECT COUNT(*) FROM kerja_temp_nasabah_profil WHERE sesi = ?)");
  ASSERT_EQ(TestDb::count(left, {id, id}), 5001);
  // a round as the event runs it, in a session of its own (the event's own round may come first)
  for (int i = 0; i < 20 && TestDb::count(left, {id, id}) > 0; ++i) {
    DbConnection round;
    TestDb::openAsRoot(round);
    EXPECT_TRUE(round.Execute(QStringLiteral("CALL olvenix_kerja_bersih()"))) << round.lastError().toStdString();
    round.Close();
    if (TestDb::count(left, {id, id}) > 0) QThread::msleep(1000);
  }
  EXPECT_EQ(TestDb::count(left, {id, id}), 0) << "a session of the login stopped the upkeep";

  // the reopen: the last close long past, a call of the login's closes the tables (noted)
  TestDb::exec(QStringLiteral("DELETE FROM set_trigger_reopen"));
  DbConnection clerk;
  TestDb::openAsApp(clerk);
  clerk.Execute(QStringLiteral("CALL olvenix_reopen_trigger_tables()"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_trigger_reopen")), 1)
      << "a session of the login stopped the reopen";
  clerk.Close();
  holder.Close();
}

// A work table that a clerk's long statement holds past the upkeep's wait (1 s) is passed over,
// at the look-up and at the steps: the round ends without an error or a warning (what the event
// scheduler writes to the server's log), empties an ended connection's rows in every other table,
// and keeps the connection watched; a later round empties the held table's rows.
TEST_F(FeeTest, AHeldWorkTableIsPassedOverAndTheRoundGoesOn) {
  UpkeepHeld held;
  DbConnection gone;
  TestDb::openAsApp(gone);
  ASSERT_TRUE(gone.Execute(passbookLines(50, QStringLiteral("weg"))));
  ASSERT_TRUE(gone.Execute(QStringLiteral("CALL DoNasabahProfil(?)"), {customerOf(kA)}));
  const qint64 id = gone.serverConnectionId();
  killConnection(id);
  const QString lines = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?");
  const QString profile = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_nasabah_profil WHERE sesi = ?");
  ASSERT_EQ(TestDb::count(profile, {id}), 1);

  // a clerk's statement writing passbook lines holds the table for 5 s
  QThread* hold = QThread::create([] {
    DbConnection holder;
    TestDb::openAsApp(holder);
    holder.Execute(QStringLiteral("INSERT INTO temp_tabungan_mutasi (temp_no, temp_user) SELECT SLEEP(5), 'h'"));
    holder.Close();
  });
  hold->start();
  for (int i = 0; i < 250 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                          "WHERE info LIKE 'INSERT INTO temp_tabungan_mutasi%SLEEP(5)%'")) == 0;
       ++i)
    QThread::msleep(20);
  QThread::msleep(100);
  held.release();
  int warnings = -1;
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(runUpkeep(&warnings)) << "the held table ended the round";
  const qint64 took = t.elapsed();
  EXPECT_EQ(warnings, 0) << "the round left a warning for the server's log";
  EXPECT_LT(took, 4500) << "the round waited for the held table";
  EXPECT_EQ(TestDb::count(profile, {id}), 0) << "the other tables waited for the held one";
  EXPECT_EQ(TestDb::count(lines, {id}), 50);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_kerja_pantau WHERE sesi = ?"), {id}), 1)
      << "the connection was forgotten with rows in the held table";
  hold->wait(20000);
  delete hold;
  ASSERT_TRUE(runUpkeep());
  EXPECT_EQ(TestDb::count(lines, {id}), 0);
}

// A printout's table that holds only ended connections' rows (two killed programs whose lines
// were written in turn, where taking them one by one costs most) is emptied whole by one round,
// and its memory is given back, on a server without a binary log that is no cluster node (the
// test server); a working clerk's line in the table keeps it to the steps, and the line stays.
TEST_F(FeeTest, ATableOfEndedConnectionsRowsOnlyGoesWholeWithItsMemory) {
  if (TestDb::scalar(QStringLiteral("SELECT @@GLOBAL.log_bin")).toInt() != 0 ||
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.global_variables "
                                   "WHERE variable_name = 'WSREP_ON' AND variable_value = 'ON'")) > 0)
    GTEST_SKIP() << "a server with a binary log or a cluster node empties in steps";
  const QString memory = QStringLiteral("SELECT data_length FROM information_schema.tables WHERE table_schema = "
                                        "DATABASE() AND table_name = 'kerja_temp_tabungan_mutasi'");
  for (const bool clerkWorking : {false, true}) {
    SCOPED_TRACE(clerkWorking ? "a clerk's line beside them" : "ended connections' lines only");
    UpkeepHeld held;
    DbConnection a, b, clerk;
    TestDb::openAsApp(a);
    TestDb::openAsApp(b);
    TestDb::openAsApp(clerk);
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(a.Execute(passbookLines(1000, QStringLiteral("weg"))));
      ASSERT_TRUE(b.Execute(passbookLines(1000, QStringLiteral("weg"))));
    }
    if (clerkWorking) {
      ASSERT_TRUE(clerk.Execute(passbookLines(1, QStringLiteral("page"))));
    }
    killConnection(a.serverConnectionId());
    killConnection(b.serverConnectionId());
    ASSERT_GT(TestDb::scalar(memory).toLongLong(), 0);
    held.release();
    ASSERT_TRUE(runUpkeep());
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE temp_user = 'weg'")),
              0);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi WHERE sesi = ?"),
                            {clerk.serverConnectionId()}),
              clerkWorking ? 1 : 0);
    if (clerkWorking)
      EXPECT_GT(TestDb::scalar(memory).toLongLong(), 0);
    else
      EXPECT_EQ(TestDb::scalar(memory).toLongLong(), 0) << "the table was emptied row by row";
    clerk.Close();
  }
}
