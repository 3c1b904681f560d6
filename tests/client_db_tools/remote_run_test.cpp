// The query run and the monitors' reads against client servers of our own: live, dead (never
// greets), refused (nothing listens), failing statements, large results.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "RemoteFixture.h"
#include "client_db_tools/RemoteServer.h"
#include "client_db_tools/RemoteSettings.h"
#include "client_db_tools/ServerRun.h"
#include "client_db_tools/StatementSplit.h"
#include "core/AppPaths.h"

using namespace RemoteFixture;

namespace {
// Only host and database are chosen by the caller; port, login and both time-outs are read from
// the current RemoteSettings on every call. A test that changes the settings therefore changes the
// next target built.
RemoteTarget target(const QString& host, const QString& db = QStringLiteral("olvtest")) {
  const RemoteSettings& s = RemoteSettings::current();
  RemoteTarget t;
  t.host = host;
  t.port = s.port;
  t.user = s.user;
  t.password = s.password;
  t.database = db;
  t.connectTimeoutSec = s.connectTimeoutSec;
  t.readTimeoutSec = s.readTimeoutSec;
  return t;
}

// The count goes through rootScalar, a separate root connection, so it sees what a run left in
// catatan whatever runQuery reported. A non-numeric answer counts as 0 through toInt.
int rows(const QString& address) { return rootScalar(address, QStringLiteral("SELECT COUNT(*) FROM catatan")).toInt(); }
}  // namespace

TEST_F(RemoteTest, EachServerReportsItsOwnOutcome) {
  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  // The text holds a ";" inside quotes and a doubled quote, so split must still give exactly three
  // statements. The GROUP_CONCAT check at the end proves each value arrived intact.
  const QString text = QStringLiteral(
      "INSERT INTO catatan (isi) VALUES ('a;b'); INSERT INTO catatan (isi) "
      "VALUES ('Bank Sa''adah'); INSERT INTO catatan (isi) VALUES ('c')");
  const QStringList statements = StatementSplit::split(text);
  struct Case {
    QString host;
    bool connected, ok;
  } cases[] = {{kLiveA, true, true}, {kDead, false, false}, {kRefused, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    QElapsedTimer t;
    t.start();
    // Here the split list is run with false. The tests passing true give an empty list and rely on
    // the whole text instead.
    const ServerRun::QueryOutcome o = ServerRun::runQuery(target(c.host), statements, text, false);
    EXPECT_EQ(o.connected, c.connected);
    EXPECT_EQ(o.ok, c.ok);
    // An unreached server has an empty status rather than kGagal. A reached one here runs cleanly,
    // so its status is kSukses.
    EXPECT_EQ(o.status(), c.connected ? ServerRun::kSukses : QString());
    if (!c.connected) {
      EXPECT_FALSE(o.error.isEmpty());
    }
    // a dead host costs the connect time-out (2 s here), not the system's two minutes
    EXPECT_LT(t.elapsed(), 15000);
  }
  // Only kLiveA received the three inserts; the dead and refused hosts added nothing, so the count
  // is exactly 3.
  EXPECT_EQ(rows(kLiveA), 3);
  EXPECT_EQ(rootScalar(kLiveA, QStringLiteral("SELECT GROUP_CONCAT(isi ORDER BY id SEPARATOR '|') FROM catatan")),
            QStringLiteral("a;b|Bank Sa'adah|c"));
}

TEST_F(RemoteTest, AFailingStatementMakesTheRowGagalWithItsNumberAndTheRestStillRuns) {
  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  const QString text = QStringLiteral(
      "INSERT INTO catatan (isi) VALUES ('1');\nINSERT INTO tidak_ada VALUES (1);\n"
      "INSERT INTO catatan (isi) VALUES ('3');");
  const ServerRun::QueryOutcome o = ServerRun::runQuery(target(kLiveA), StatementSplit::split(text), text, false);
  EXPECT_TRUE(o.connected);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.status(), ServerRun::kGagal);
  // failedStatement counts from 1: the failing second of three statements gives 2.
  EXPECT_EQ(o.failedStatement, 2);
  EXPECT_TRUE(o.note().startsWith(QStringLiteral("Perintah ke-2: "))) << o.note().toStdString();
  EXPECT_TRUE(o.note().contains(QStringLiteral("tidak_ada")));
  // Two rows show that statement 3 still ran after statement 2 failed.
  EXPECT_EQ(rows(kLiveA), 2);
}

TEST_F(RemoteTest, TheWholeTextRunsOnceAndEveryResultIsWalked) {
  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  // several statements and results in one text; a failure in the third is reported
  const QString text = QStringLiteral(
      "INSERT INTO catatan (isi) VALUES ('x'); SELECT * FROM catatan; "
      "INSERT INTO tidak_ada VALUES (1); INSERT INTO catatan (isi) VALUES ('y')");
  // The whole text is sent once, with an empty statement list. One row remaining means the first
  // insert took effect but the fourth, after the failing third, did not: unlike the split run
  // above, nothing after the failure runs.
  const ServerRun::QueryOutcome bad = ServerRun::runQuery(target(kLiveA), {}, text, true);
  EXPECT_TRUE(bad.connected);
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(bad.error.contains(QStringLiteral("tidak_ada")));
  EXPECT_EQ(rows(kLiveA), 1);

  // The procedure body holds ";" and a SELECT, so it must go as one text. Splitting it would cut
  // the body apart.
  const QString proc = QStringLiteral(
      "CREATE OR REPLACE PROCEDURE tambah() BEGIN INSERT INTO catatan (isi) "
      "VALUES ('p;q'); SELECT COUNT(*) FROM catatan; END");
  EXPECT_TRUE(ServerRun::runQuery(target(kLiveA), {}, proc, true).ok);
  const QString call = QStringLiteral("CALL tambah(); CALL tambah()");
  // Each CALL inserts one row and returns a result set, and both calls must be walked: 1 row from
  // before plus 2 gives 3.
  EXPECT_TRUE(ServerRun::runQuery(target(kLiveA), {}, call, true).ok);
  EXPECT_EQ(rows(kLiveA), 3);
}

TEST_F(RemoteTest, ALargeResultIsDrainedAndTheNextStatementStillRuns) {
  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  RemoteServer s;
  ASSERT_TRUE(s.open(target(kLiveA))) << s.error().toStdString();
  // A million rows of 51 characters' worth each are returned. The insert on the same connection
  // succeeding afterwards shows the result was fully consumed.
  EXPECT_TRUE(s.run(QStringLiteral("SELECT seq, REPEAT('x', 50) FROM seq_1_to_1000000")));
  EXPECT_TRUE(s.run(QStringLiteral("INSERT INTO catatan (isi) VALUES ('sesudah')")));
  EXPECT_EQ(rows(kLiveA), 1);
}

TEST_F(RemoteTest, AWrongLoginIsRefusedWithoutThePasswordInTheError) {
  RemoteTarget t = target(kLiveA);
  t.password = QStringLiteral("rahasia-salah-123");
  // The statement list holds the query and the text is empty, the split form of the call.
  const ServerRun::QueryOutcome o = ServerRun::runQuery(t, {QStringLiteral("SELECT 1")}, {}, false);
  EXPECT_FALSE(o.connected);
  EXPECT_TRUE(o.error.contains(QStringLiteral("Access denied")));
  EXPECT_FALSE(o.error.contains(QStringLiteral("rahasia-salah-123")));
  // nothing the program logged holds a password
  const RemoteSettings& s = RemoteSettings::current();
  // Every file under the log directory is scanned, subdirectories included. Neither the wrong
  // password nor the real one from the settings may appear anywhere. An unreadable log file stops
  // the test.
  QDirIterator it(AppPaths::logDir(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("rahasia-salah-123")) << f.fileName().toStdString();
    EXPECT_FALSE(text.contains(s.password.toUtf8())) << f.fileName().toStdString();
  }
  // no login found for a server: it is not contacted at all
  const ServerRun::QueryOutcome none = ServerRun::runQuery(target(kLiveA), {QStringLiteral("SELECT 1")}, {}, false,
                                                           QStringLiteral("Login server tidak ditemukan"));
  // With the fifth argument given, no connection is made and the outcome's error is exactly that
  // text.
  EXPECT_FALSE(none.connected);
  EXPECT_EQ(none.error, QStringLiteral("Login server tidak ditemukan"));
}

TEST_F(RemoteTest, MonitorsReadVersionAndTheNewestInstitutionDate) {
  struct Case {
    QString host;
    bool ratio, connected;
    const char* date;
    const char* version;
  } cases[] = {
      {kLiveA, false, true, "", "1.1.1"},
      {kLiveB, true, true, "30-11-2026", "2.0.5"},
      {kDead, false, false, "", ""},
      {kRefused, true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    // Ratio cases read the "velmora" schema through readRatio, the others "report-qor-online"
    // through readVersion. For every reachable case ok equals connected, since both schemas hold
    // the table read.
    RemoteTarget t = target(c.host, c.ratio ? QStringLiteral("velmora") : QStringLiteral("report-qor-online"));
    // The short read time-out keeps the dead-host case from waiting on the settings' value.
    t.readTimeoutSec = 2;
    const ServerRun::MonitorOutcome o = c.ratio ? ServerRun::readRatio(t) : ServerRun::readVersion(t);
    EXPECT_EQ(o.connected, c.connected);
    EXPECT_EQ(o.ok, c.connected);
    EXPECT_EQ(o.date, QString::fromLatin1(c.date));
    EXPECT_EQ(o.version, QString::fromLatin1(c.version));
  }
  // a server without the table: connected, but not "Sukses"
  const ServerRun::MonitorOutcome missing = ServerRun::readVersion(target(kLiveA, QStringLiteral("olvtest")));
  EXPECT_TRUE(missing.connected);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
}

// With TLS on, a server is reached only when its certificate is for its address and comes from
// the CA file of the settings: another CA's trust, or a server without TLS, is refused.
TEST_F(RemoteTest, TlsTrustsOnlyTheServersCertificateFromTheSettingsCa) {
  struct Case {
    const char* what;
    QString host;
    bool tls;
    QString ca;
    bool connects;
  } cases[] = {
      {"no TLS asked", kLiveA, false, {}, true},
      {"the settings' CA", kLiveA, true, caFile(), true},
      {"another CA", kLiveA, true, otherCaFile(), false},
      {"the system's CAs", kLiveA, true, {}, false},
      {"a server without TLS", kLiveB, true, caFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteTarget t = target(c.host);
    t.tls = c.tls;
    t.tlsCa = c.ca;
    RemoteServer s;
    // open's return alone decides whether the case connects; on a mismatch the server's error is
    // printed.
    EXPECT_EQ(s.open(t), c.connects) << s.error().toStdString();
    if (!c.connects) continue;
    QString cipher;
    // Ssl_cipher is non-empty only on an encrypted session. This proves that tls=false really
    // gives a plain connection and tls=true an encrypted one.
    ASSERT_TRUE(s.firstValue(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                            "WHERE VARIABLE_NAME = 'Ssl_cipher'"),
                             &cipher));
    EXPECT_EQ(cipher.isEmpty(), !c.tls) << cipher.toStdString();
  }
  // the setting reaches every tool's connection
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("olvenix.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The CA path need not exist: load only stores the tls_ca value from the [remote] section, as
  // the checks below show.
  f.write("[remote]\ntls=true\ntls_ca=/etc/olvenix/klien-ca.pem\n");
  f.close();
  const RemoteSettings r = RemoteSettings::load(ini);
  EXPECT_TRUE(r.tls);
  EXPECT_EQ(r.tlsCa, QStringLiteral("/etc/olvenix/klien-ca.pem"));
}
