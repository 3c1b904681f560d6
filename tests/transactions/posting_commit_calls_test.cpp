// The calls that end a teller's posting on a single server. A server whose routines are a step
// behind the program (db/ not applied to it yet) holds no commit call that writes the entry's key:
// the deposits post all the same, once each, their keys written by a statement of their own, the
// log says once what to do, and the same figures pressed again after a lost answer or a key on file
// post nothing. And an error from a commit call always means that nothing committed: a release of
// the locks that fails after the COMMIT is no error of the call.
#include <gtest/gtest.h>
#include <optional>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "support/CutProxy.h"
#include "transactions/TellerService.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);

// What the database's log category warned of: that db/ should be applied to the server, and the
// commit calls the server refused.
QStringList g_said, g_refused;
QtMessageHandler g_before = nullptr;
void keepSaid(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("olvenix.db")) {
    if (text.contains(QLatin1String("apply db/"))) g_said << text;
    if (text.contains(QLatin1String("statement failed")) && text.contains(QLatin1String("PostingCommitEntri(")))
      g_refused << text;
  }
  if (g_before) g_before(type, context, text);
}

// The program's login granted EXECUTE on every routine of the database, as earlier grants gave it,
// while this lives: a routine the server does not hold is then refused as missing, not as denied.
class WholeDatabaseExecute {
public:
  WholeDatabaseExecute() {
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM mysql.db WHERE User = 'oru-dizurizo' AND Db = DATABASE() "
                            "AND Execute_priv = 'Y'"),
              0);
    TestDb::exec(QStringLiteral("GRANT EXECUTE ON `dizurizo-adm`.* TO 'oru-dizurizo'@'localhost'"));
  }
  ~WholeDatabaseExecute() {
    TestDb::exec(QStringLiteral("REVOKE EXECUTE ON `dizurizo-adm`.* FROM 'oru-dizurizo'@'localhost'"));
  }
  WholeDatabaseExecute(const WholeDatabaseExecute&) = delete;
  WholeDatabaseExecute& operator=(const WholeDatabaseExecute&) = delete;
};

// A routine of the server dropped (as root), as a server whose routines are older than the
// program lacks it; put back as it was, its grants with it, when this goes.
class RoutineDropped {
public:
  explicit RoutineDropped(const QString& name) : name_(name) {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SHOW CREATE PROCEDURE `%1`").arg(name_), TestDb::admin()));
    create_ = rs.text(QStringLiteral("Create Procedure"));
    mode_ = rs.text(QStringLiteral("sql_mode"));
    rs.Close();
    EXPECT_FALSE(create_.isEmpty());
    DbRecordSource g;
    EXPECT_TRUE(g.Open(QStringLiteral("SELECT User, Host, Proc_priv FROM mysql.procs_priv "
                                      "WHERE Db = DATABASE() AND Routine_name = ? AND Routine_type = 'PROCEDURE'"),
                       TestDb::admin(), {name_}));
    for (; !g.AtEnd(); g.MoveNext())
      grants_ << QStringLiteral("GRANT %1 ON PROCEDURE `%2` TO '%3'@'%4'")
                     .arg(g.text(QStringLiteral("Proc_priv")), name_, g.text(QStringLiteral("User")),
                          g.text(QStringLiteral("Host")));
    g.Close();
    EXPECT_FALSE(grants_.isEmpty());
    TestDb::exec(QStringLiteral("DROP PROCEDURE `%1`").arg(name_));
  }
  ~RoutineDropped() {
    const QString mode = TestDb::scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    TestDb::exec(QStringLiteral("SET SESSION sql_mode = ?"), {mode_});
    TestDb::exec(create_);
    TestDb::exec(QStringLiteral("SET SESSION sql_mode = ?"), {mode});
    for (const QString& grant : grants_) TestDb::exec(grant);
  }
  RoutineDropped(const RoutineDropped&) = delete;
  RoutineDropped& operator=(const RoutineDropped&) = delete;

private:
  QString name_, create_, mode_;
  QStringList grants_;
};

// The program through a network the test can break, on a server without PostingCommitEntri.
class CommitCallMissing : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
    openThrough(*proxy_);
    dropped_ = std::make_unique<RoutineDropped>(QStringLiteral("PostingCommitEntri"));
    g_before = qInstallMessageHandler(keepSaid);
  }
  void TearDown() override {
    qInstallMessageHandler(g_before);
    g_before = nullptr;
    KoneksiUtama().Close();
    proxy_.reset();
    dropped_.reset();
    forgetMissingCommitEntry();  // the routine is back: the next test's program has not met it missing
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  // Whether the posting is folded here: a cluster node posts statement by statement, its key always
  // written by a statement of its own, and never calls the commit with the key.
  bool folded() const { return !KoneksiUtama().guardsTransactions(); }
  // Times the program called the commit with the key (and the server refused it).
  int commitsWithKey() const { return proxy_->seen(CutProxy::containing("PostingCommitEntri(")); }
  std::unique_ptr<CutProxy> proxy_;
  std::unique_ptr<RoutineDropped> dropped_;
};

// Deposits one after another: each posts once, under its key, the stored balance the sum of the
// legs; the commit with the key is called by the first only, and the log says it once. Whether the
// server refuses the call as not the login's to make or as missing.
TEST_F(CommitCallMissing, DepositsPostOnceUnderTheirKeysAndTheLogSaysItOnce) {
  if (!folded()) GTEST_SKIP() << "a cluster node never calls the commit with the key";
  struct Case {
    const char* what;
    bool wholeDatabase;
    const char* refusal;  // what the server's text says
  } cases[] = {{"granted routine by routine, as db/ grants", false, "denied"},
               {"granted every routine of the database, as earlier grants were", true, "does not exist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<WholeDatabaseExecute> granted;
    if (c.wholeDatabase) granted.emplace();
    // each case a run of the program of its own, on a session of the login's rights as they are now
    forgetMissingCommitEntry();
    EntryBook::instance().close();
    openThrough(*proxy_);
    g_said.clear();
    g_refused.clear();
    const int calledBefore = commitsWithKey();
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    const qint64 amounts[] = {7000, 5000, 3000};
    qint64 saldo = stored(kA);
    for (const qint64 amount : amounts) {
      SCOPED_TRACE(amount);
      const TellerInput in = depositInto(amount, kHari);
      entry.enter(Teller::entryFigures(in), {});  // the key its figures take
      const QString key = entry.key();
      const QStringList before = legKeys();
      const PostingResult r = Teller::post(KoneksiUtama(), in, &entry);
      ASSERT_EQ(r.outcome.kind, ServiceOutcome::Done) << r.outcome.message.toStdString();
      EXPECT_FALSE(r.outcome.earlier);
      const QStringList posted = newKeys(before);
      ASSERT_EQ(posted.size(), 1);
      EXPECT_EQ(r.keys, posted);
      EXPECT_EQ(entryResult(key).toString(), posted.first());  // the key stands with the leg
      saldo += amount;
      EXPECT_EQ(stored(kA), saldo);
      EXPECT_EQ(stored(kA), legsSum(kA));
      EXPECT_NE(entry.key(), key);  // known: the next entry gets a key of its own
    }
    EXPECT_EQ(commitsWithKey() - calledBefore, 1);  // refused once, never called again
    ASSERT_EQ(g_refused.size(), 1);
    EXPECT_TRUE(g_refused.first().contains(QLatin1String(c.refusal))) << g_refused.first().toStdString();
    EXPECT_EQ(g_said.size(), 1) << g_said.join('\n').toStdString();
  }
}

// The answer to the commit lost past the look-up's bound (the first posting of the run, which met
// the commit with the key missing): not known, yet it stood under its key; pressed again once the
// network is back, it is found and nothing is posted twice.
TEST_F(CommitCallMissing, NotKnownThenTheSamePressFindsTheFirst) {
  if (!folded()) GTEST_SKIP() << "a cluster node never calls the commit with the key";
  constexpr int kBound = 2000;
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  const TellerInput in = depositInto(7000, kHari);
  entry.enter(Teller::entryFigures(in), {});
  const QString key = entry.key();
  const QStringList before = legKeys();
  // the plain commit that follows the key's own statement
  proxy_->armAt(CutProxy::containing("CALL PostingCommit("), CutProxy::Drop,
                ProgramThroughProxy::pastTheLookDroppedMs(kBound));
  PostingResult r;
  {
    StatementBound bound(kBound);
    r = Teller::post(KoneksiUtama(), in, &entry);
  }
  EXPECT_EQ(proxy_->breaks(), 1);
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::NotKnown) << r.outcome.message.toStdString();
  EXPECT_TRUE(entry.pending());
  EXPECT_EQ(entry.key(), key);
  const QStringList first = newKeys(before);  // it stood all the same
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(entryResult(key).toString(), first.first());

  bringBack(*proxy_);
  const PostingResult again = Teller::post(KoneksiUtama(), in, &entry);
  ASSERT_EQ(again.outcome.kind, ServiceOutcome::Done) << again.outcome.message.toStdString();
  EXPECT_TRUE(again.outcome.earlier);
  EXPECT_EQ(again.keys, first);
  EXPECT_EQ(newKeys(before), first);  // one posting, not two
  EXPECT_EQ(stored(kA), 107000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

// A key on file already as the posting writes it (an earlier press of the same figures stood under
// it): the posting finds it and posts nothing, on the first posting of the run (the commit with the
// key refused, the key then written in the same transaction) and on one after it.
TEST_F(CommitCallMissing, AKeyOnFilePostsNothing) {
  if (!folded()) GTEST_SKIP() << "a cluster node never calls the commit with the key";
  struct Case {
    const char* what;
    bool first;
    qint64 amount;
  } cases[] = {{"the first posting of the run", true, 7000}, {"a posting after it", false, 6000}};
  for (const Case& c : cases) {  // in this order: the first meets the commit with the key missing
    SCOPED_TRACE(c.what);
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    const TellerInput in = depositInto(c.amount, kHari);
    entry.enter(Teller::entryFigures(in), {});
    const QString stood = QStringLiteral("0101202405100099");
    {
      DbConnection app;
      TestDb::openAsApp(app);
      ASSERT_TRUE(
          app.Execute(QStringLiteral("CALL olvenix_entri_tulis(?, ?, ?)"), {entry.key(), Teller::kEntryKind, stood}));
    }
    const QStringList before = legKeys();
    const qint64 saldo = stored(kA);
    const int refused = commitsWithKey();
    const PostingResult r = Teller::post(KoneksiUtama(), in, &entry);
    ASSERT_EQ(r.outcome.kind, ServiceOutcome::Done) << r.outcome.message.toStdString();
    EXPECT_TRUE(r.outcome.earlier);
    EXPECT_EQ(r.keys, QStringList{stood});
    EXPECT_TRUE(newKeys(before).isEmpty());
    EXPECT_EQ(stored(kA), saldo);
    EXPECT_EQ(commitsWithKey() - refused, c.first ? 1 : 0);
  }
}

// An error from a commit call means that nothing committed: a release of the locks that fails
// after the COMMIT (locks named in no form the posting's calls write) leaves the call without an
// error, and the row and the key written before it stand.
class CommitCalls : public TransTest {};

TEST_F(CommitCalls, AReleaseThatFailsAfterTheCommitIsNoErrorOfTheCall) {
  struct Case {
    const char* call;
    QString sql;
    bool key;
  } cases[] = {{"PostingCommitEntri", QStringLiteral("CALL PostingCommitEntri(?, ?, ?, ?)"), true},
               {"PostingCommit", QStringLiteral("CALL PostingCommit(?)"), false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const QString id = QStringLiteral("010120240510000%1").arg(++n);
    const QString key = PostingEntry::drawKey();
    DbConnection app;
    TestDb::openAsApp(app);
    ASSERT_TRUE(app.Execute(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(app.Execute(
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, "
                       "trans_reg_date, trans_reg_time, trans_reg_alias, trans_uraian) "
                       "VALUES (?, ?, '01', '01', ?, ?, 7000, 0, 0, NOW(), NOW(), 'kasir', 'uji')"),
        {id, kHari, kA, kCifA}));
    QVariantList params{QStringLiteral("abc")};
    if (c.key) params << key << Teller::kEntryKind << id;
    EXPECT_TRUE(app.Execute(c.sql, params)) << app.lastError().toStdString();
    ASSERT_TRUE(app.Execute(QStringLiteral("ROLLBACK")));  // nothing left to undo
    app.Close();
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ?", {id}), 1);
    if (c.key) {
      EXPECT_EQ(entryResult(key).toString(), id);
    }
  }
}

}  // namespace
