// The fee run when the answer to a chunk's commit is lost: a network that drops and comes back
// within the statement's bound, one that stays down longer, one that goes silent. The run counts
// what stands as posted, what no look could tell as not known (never as failed), and a run again
// posts nothing twice; through the service and through the window by keys.

#include <QPushButton>
#include <optional>
#include <QTest>

#include "FeeFixture.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "fees/FeeRun.h"
#include "fees/Register.h"
#include "fees/frmSppAuto.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"
#include "transactions/bulk_cut.h"

using namespace FeeFixture;

namespace {

constexpr int kStudents = 291;

// 291 students, each owing two periods' fees with the balance to pay them: one chunk of the run.
class FeeLostAnswerTest : public FeeTest {
protected:
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    session().xRekSekolah = kSekolah;
    session().xRekMakan = kMakan;
    const QString seq = QStringLiteral("seq_1_to_%1").arg(kStudents);
    TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                                "nasabah_kelas) SELECT CONCAT('01.9.', LPAD(seq, 5, '0')), '01', "
                                "CONCAT('Santri ', LPAD(seq, 3, '0')), 'K-1' FROM ") +
                 seq);
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                       "tab_status, tab_syahriah, tab_syahriah2, tab_saldo_efektif) "
                       "SELECT CONCAT('01.109.', LPAD(seq, 5, '0')), '01', CONCAT('01.9.', LPAD(seq, 5, '0')), "
                       "'01', 1, 100000, 50000, 300000 FROM ") +
        seq);
    TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                "trans_rekening, trans_jumlah_masuk, trans_status, trans_reg_alias) "
                                "SELECT CONCAT('0101U', LPAD(seq, 6, '0')), ?, '01', '01', "
                                "CONCAT('01.109.', LPAD(seq, 5, '0')), 300000, 1, 'uji' FROM ") +
                     seq,
                 {periodStart(1)});
  }
  void TearDown() override {
    FeeRun::releaseLock(KoneksiUtama());
    FeeTest::TearDown();
  }
  std::vector<FeeBillRow> bills() {
    std::vector<FeeBillRow> rows;
    const ServiceOutcome o = FeeRun::loadBills(KoneksiUtama(), &rows);
    EXPECT_TRUE(o.ok()) << o.message.toStdString();
    return rows;
  }
  // The bills of every student of the fixture, as Preview lists them.
  std::vector<FeeBillRow> everyStudentsBills() {
    std::vector<FeeBillRow> rows = bills();
    EXPECT_EQ(FeeRun::units(rows).size(), size_t(kStudents));
    return rows;
  }
  static int debits() {
    return TestDb::count(
        QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP' "
                       "AND trans_kode = '14' AND trans_rekening LIKE '01.109.%'"));
  }
  // Every student paid its two periods once (four debits each, their credits beside them) and every
  // stored balance equals its legs.
  static void expectEachPaidOnce() {
    EXPECT_EQ(debits(), kStudents * 4);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_reg_alias = "
                                           "'AutoSPP' AND trans_kode = '15'")),
              kStudents * 4);
    EXPECT_EQ(
        TestDb::count(
            QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT trans_rekening, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) "
                "s, SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) m FROM data_tabungan_trans "
                "WHERE trans_rekening LIKE '01.109.%' AND trans_kode = '14' AND trans_status IN (0, 1) "
                "GROUP BY trans_rekening) x WHERE x.s = 200000 AND x.m = 100000"),
            {kSekolah, kMakan}),
        kStudents);
    LedgerCheck::expectStoredBalancesAsRecomputed();
  }
  static QString notKnownLine(int n) {
    return QStringLiteral(
               "%1 santri belum diketahui hasilnya: koneksi ke server database terputus saat menyimpan. Periksa di "
               "Preview (santri yang sudah terposting tidak tampil lagi). Bila diproses lagi, tagihan yang sudah "
               "terposting tidak dipotong dua kali.")
        .arg(n);
  }
};

struct CutCase {
  const char* name;
  CutProxy::Mode mode;
  int downMs;
  int boundMs;  // the bound armed around the run (0: the statements' own, the lock wait and its margin)
  bool stands;  // the look-up finds the chunk within the bound
};

// The COMMIT that ends a chunk (not the set-up of the run's own connection, which names
// READ-COMMITTED): the plain one, or a cluster node's guarded one.
const auto kChunkCommit = [](const QByteArray& sql) {
  return sql.trimmed() == "COMMIT" || sql.contains("olvenix_tx_commit(");
};

// A chunk is one call that works for a second or more: the bound armed around a run leaves it
// room on a loaded machine.
constexpr int kRunBoundMs = 6000;

// A network back within the bound, one down past the look, one gone silent past it.
const CutCase kCuts[] = {
    {"dropped, back in 2 s", CutProxy::Drop, 2000, 0, true},
    {"dropped past the look", CutProxy::Drop, CutNetwork::pastTheLookDroppedMs(kRunBoundMs), kRunBoundMs, false},
    {"silent past the look", CutProxy::Silent, CutNetwork::pastTheLookSilentMs(kRunBoundMs), kRunBoundMs, false},
};

}  // namespace

// The chunk's COMMIT reaches the server and its answer is lost. Back within the bound, the look
// finds the chunk: all 291 posted. Down longer or silent: the 291 are not known yet (none failed),
// and the end text says where to see them. Every leg stands once; a run again on the same list
// posts nothing more; every stored balance equals its legs.
TEST_F(FeeLostAnswerTest, AChunkWhoseCommitAnswerIsLostIsFoundOrNotKnownNeverFailed) {
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CutNetwork net;
    const std::vector<FeeBillRow> rows = everyStudentsBills();
    net.proxy.armAt(kChunkCommit, c.mode, c.downMs);
    ServiceOutcome refused;
    FeeRunResult r;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      r = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused);
    }
    ASSERT_TRUE(refused.ok()) << refused.message.toStdString();
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(r.failed, 0) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.posted, c.stands ? kStudents : 0);
    EXPECT_EQ(r.notKnown, c.stands ? 0 : kStudents);
    EXPECT_EQ(r.posted + r.notKnown + r.skipped + r.failed, r.units);
    EXPECT_EQ(FeeRun::didAll(r), c.stands);
    EXPECT_EQ(FeeRun::endText(r),
              c.stands
                  ? QStringLiteral("Proses validasi selesai\n291 santri terposting.")
                  : QStringLiteral("Proses validasi selesai: 0 dari 291 santri terposting.\n") + notKnownLine(291));
    // the chunk stood whole either way
    net.backNow();
    expectEachPaidOnce();
    // run again on the same list, and on a new Preview: nothing more
    const FeeRunResult again = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused);
    EXPECT_EQ(again.posted, 0);
    EXPECT_EQ(again.skipped, kStudents);
    EXPECT_TRUE(bills().empty());
    expectEachPaidOnce();
  }
}

// A run of two chunks whose first chunk's answer is lost while the network stays down: the run
// does not wait for the network chunk after chunk. The first chunk's 150 students are not known,
// the 141 of the second (never sent) are not processed, none failed; once the network is back, the
// same list run again posts the 141 and passes the 150 over.
TEST_F(FeeLostAnswerTest, ARunStopsAfterAChunkNotKnownAndARunAgainPostsOnlyTheRest) {
  CutNetwork net;
  const std::vector<FeeBillRow> rows = bills();
  net.proxy.armAt(kChunkCommit, CutProxy::Drop, CutNetwork::pastTheLookDroppedMs(kRunBoundMs));
  ServiceOutcome refused;
  FeeRunResult r;
  {
    StatementBound bound(kRunBoundMs);
    r = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused, {}, 150);
  }
  EXPECT_EQ(net.proxy.breaks(), 1);
  EXPECT_EQ(r.posted, 0);
  EXPECT_EQ(r.notKnown, 150);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.notProcessed, 141);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.failures.isEmpty());
  EXPECT_EQ(FeeRun::endText(r), QStringLiteral("Proses validasi selesai: 0 dari 291 santri terposting.\n") +
                                    notKnownLine(150) + QStringLiteral("\n") +
                                    notProcessedText(141, QStringLiteral("santri")));
  net.backNow();
  EXPECT_EQ(debits(), 150 * 4);
  const FeeRunResult again = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused, {}, 150);
  EXPECT_EQ(again.posted, 141);
  EXPECT_EQ(again.skipped, 150);
  EXPECT_EQ(again.failed, 0);
  expectEachPaidOnce();
}

// The connection is lost while a chunk works, before its commit (the network drops at the answer of
// the chunk's call): the server undoes the chunk's transaction, nothing of it stands, and its
// students count with the rest as not processed, none listed as failed. Run again, the same list
// posts every student once. The chunk alone, and the first of two.
TEST_F(FeeLostAnswerTest, AChunkCutBeforeItsCommitIsNotProcessedNeverFailed) {
  struct Case {
    const char* name;
    int chunk;
  };
  for (const Case& c : {Case{"the only chunk", FeeRun::kChunk}, Case{"the first of two", 150}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CutNetwork net;
    const std::vector<FeeBillRow> rows = everyStudentsBills();
    net.proxy.armAt(CutProxy::containing("PostingSppBlok"), CutProxy::Drop, 1000);
    ServiceOutcome refused;
    FeeRunResult r;
    {
      StatementBound bound(kRunBoundMs);
      r = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused, {}, c.chunk);
    }
    ASSERT_TRUE(refused.ok()) << refused.message.toStdString();
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.value(0).toStdString();
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(r.notKnown, 0);
    EXPECT_EQ(r.notProcessed, kStudents);
    EXPECT_EQ(FeeRun::endText(r), QStringLiteral("Proses validasi selesai: 0 dari 291 santri terposting.\n") +
                                      notProcessedText(kStudents, QStringLiteral("santri")));
    net.backNow();
    EXPECT_EQ(debits(), 0) << "a part of the cut chunk stands";
    const FeeRunResult again = FeeRun::run(KoneksiUtama(), rows, kSekolah, kMakan, &refused, {}, c.chunk);
    EXPECT_EQ(again.posted, kStudents);
    EXPECT_EQ(again.failed, 0);
    expectEachPaidOnce();
  }
}

// Through the window: the chunk's commit reaches the server and the network goes silent past the
// bound. The clerk's word comes within the bound of the press: the look-up runs inside it, and once
// the connection was cut nothing of the press opens a connection again (the run's lock went with the
// cut session: no new connection waits its connect to let it go). Timed from the commit's arrival:
// what the chunk's work took before it is the server's, however loaded the machine; from there on
// the program only waits (the answer, the look-up's connects, each within what is left of the bound).
TEST_F(FeeLostAnswerTest, TheWindowsWordComesWithinTheBoundOfThePress) {
  CutNetwork net;
  MessageScript script;
  frmSppAuto f;
  f.show();
  QTest::keyClick(f.cmdPreview, Qt::Key_Space);
  ASSERT_GT(f.ListView1->rowCount(), 0);
  net.proxy.armAt(kChunkCommit, CutProxy::Silent, CutNetwork::kBoundMs + 8000);
  script.clear();
  {
    StatementBound bound(kRunBoundMs);  // the press's bound, short for the test (a chunk works a second or more)
    QTest::keyClick(f.cmdValidasi, Qt::Key_Space);
  }
  const qint64 afterCommitMs = net.proxy.msSinceBreak();
  EXPECT_EQ(net.proxy.breaks(), 1);
  // a look's connect counts in whole seconds, and a connection it gave up closes within half of one
  EXPECT_LT(afterCommitMs, kRunBoundMs + 3000) << "the press waited past its bound";
  ASSERT_EQ(script.count(), 2);
  EXPECT_EQ(script.last(),
            QStringLiteral("Proses validasi selesai: 0 dari 291 santri terposting.\n") + notKnownLine(kStudents));
  net.backNow();
  expectEachPaidOnce();  // the chunk stood
}

// Through the window, by keys: Preview, Validasi, the chunk's answer lost. The clerk reads the
// count of what stands, or how many are not known yet and where to see them; a Preview then
// lists nothing more to collect.
TEST_F(FeeLostAnswerTest, TheWindowSaysWhatStandsOrWhatIsNotKnownYet) {
  for (const CutCase& c : {kCuts[0], kCuts[1]}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CutNetwork net;
    MessageScript script;
    frmSppAuto f;
    f.show();
    QTest::keyClick(f.cmdPreview, Qt::Key_Space);
    ASSERT_GT(f.ListView1->rowCount(), 0);
    net.proxy.armAt(kChunkCommit, c.mode, c.downMs);
    script.clear();
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      QTest::keyClick(f.cmdValidasi, Qt::Key_Space);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    ASSERT_EQ(script.count(), 2);
    EXPECT_EQ(script.all().at(0).text, QStringLiteral("Apakah yakin akan memvalidasi data ini?"));
    EXPECT_EQ(script.last(), c.stands ? QStringLiteral("Proses validasi selesai\n291 santri terposting.")
                                      : QStringLiteral("Proses validasi selesai: 0 dari 291 santri terposting.\n") +
                                            notKnownLine(291));
    EXPECT_EQ(script.lastIcon(), c.stands ? MsgIcon::Information : MsgIcon::Warning);
    net.backNow();
    expectEachPaidOnce();
    script.clear();
    QTest::keyClick(f.cmdPreview, Qt::Key_Space);
    EXPECT_EQ(f.ListView1->rowCount(), 0);
    EXPECT_EQ(script.texts().size(), 1) << script.texts().join(QLatin1Char('|')).toStdString();  // the question only
    f.cmdKeluar->click();
    expectEachPaidOnce();
  }
}

// A chunk is one call that works for seconds. A clash at its end (a cluster's conflict, a
// deadlock found at its last statement) waited only for the clash, not for the chunk's work:
// the chunk runs again and posts, rather than ending as "Data sedang dipakai…". A chunk that
// clashes at the end of every run still ends with that text once its waits reach the bound
// (here a lock wait of 1 s and its margin), nothing of it saved.
TEST_F(FeeLostAnswerTest, AClashAtTheEndOfALongChunkRunsItAgain) {
  struct Case {
    const char* name;
    int clashes;  // runs of the chunk that clash at their end
    bool posts;
  } cases[] = {{"one clash after 4 s of work", 1, true}, {"every run clashes", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The chunk's last statement (the students' fee periods) works 4 s and then meets a deadlock,
    // as many runs as asked; the count is kept where no rollback undoes it.
    TestDb::exec(QStringLiteral("CREATE OR REPLACE TABLE uji_bentrok (n INT) ENGINE=MEMORY"));
    TestDb::exec(QStringLiteral("INSERT INTO uji_bentrok VALUES (?)"), {c.clashes});
    TestDb::exec(QStringLiteral(
        "CREATE OR REPLACE TRIGGER t_uji_bentrok BEFORE UPDATE ON data_spp_detail FOR EACH ROW "
        "IF (SELECT n FROM uji_bentrok) > 0 THEN UPDATE uji_bentrok SET n = n - 1; DO SLEEP(4); "
        "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when trying to get lock; "
        "try restarting transaction'; END IF"));
    DbConnection conn;
    DbOptions o;
    o.socket = TestDb::socket();
    o.lockWait = 1;
    conn.Open(QString(), AppSettings::current().dbUser, AppSettings::current().dbPassword,
              QStringLiteral("dizurizo-adm"), 0, o);
    ASSERT_TRUE(conn.isOpen()) << conn.lastError().toStdString();
    std::vector<FeeBillRow> rows;
    ASSERT_TRUE(FeeRun::loadBills(conn, &rows).ok());
    ServiceOutcome refused;
    const FeeRunResult r = FeeRun::run(conn, rows, kSekolah, kMakan, &refused);
    FeeRun::releaseLock(conn);
    conn.Close();
    TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_bentrok"));
    TestDb::exec(QStringLiteral("DROP TABLE uji_bentrok"));
    ASSERT_TRUE(refused.ok()) << refused.message.toStdString();
    if (c.posts) {
      EXPECT_EQ(r.posted, kStudents);
      EXPECT_EQ(r.failed, 0) << r.failures.value(0).toStdString();
      expectEachPaidOnce();
    } else {
      EXPECT_EQ(r.posted, 0);
      EXPECT_EQ(r.failed, kStudents);
      EXPECT_EQ(r.failures.value(0), QStringLiteral("01.109.00001: ") + lockWaitText());
      EXPECT_EQ(debits(), 0);
      LedgerCheck::expectStoredBalancesAsRecomputed();
    }
  }
}
