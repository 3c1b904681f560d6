/*
 * Starts, reaches and stops the shared client servers for the tools' tests. start() does its work
 * once per binary: it makes a temporary directory and derives a port from the process id. It then
 * creates the certificates with openssl, starts live server A with TLS and live server B through
 * remote-db.sh, and binds a listener on the dead host's address that nothing accepts from. A
 * global gtest environment calls stop() when the binary ends. useSettings() points the tools at
 * the fixture's port, and rootScalar and rootExec reach the live servers over root connections
 * opened on first use.
 */
#include "RemoteFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "client_db_tools/RemoteServer.h"
#include "client_db_tools/RemoteSettings.h"

namespace RemoteFixture {
namespace {
// base doubles as the started flag, since start() and stop() return early on its state, and every
// server directory lives under it.
std::unique_ptr<QTemporaryDir> base;
// The value -1 means no dead-host listener is open.
int deadFd = -1;
int fixturePort = 0;

QString script() { return QDir(TestDb::sourceDir()).filePath(QStringLiteral("tests/support/remote-db.sh")); }

QString dirOf(const QString& address) { return QDir(base->path()).filePath(address); }

// A CA of the tests, a certificate it issued for live server A's address, and another CA that
// issued nothing the servers show.
void makeCertificates() {
  const QString dir = base->path();
  const QString script = QStringLiteral(
      "set -e; cd \"$1\"; "
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca-key.pem -out ca.pem -days 2 -subj '/CN=Uji CA' ; "
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout other-key.pem -out other-ca.pem -days 2 -subj '/CN=Lain CA' ; "
      "openssl req -newkey rsa:2048 -nodes -keyout server-key.pem -out server.csr -subj '/CN=127.0.0.2' ; "
      "printf 'subjectAltName=IP:127.0.0.2\\n' > san.ext ; "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -out server.pem -days 2 "
      "-extfile san.ext");
  QProcess p;
  // The script is passed whole with 'certs' as $0 and the directory as $1, so the shell does not
  // reparse a path that contains spaces.
  p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("certs"), dir});
  // A failure here records a test failure carrying openssl's stderr, but the fixture goes on and
  // starts the servers anyway.
  p.waitForFinished(60000);
  if (p.exitCode() != 0) ADD_FAILURE() << "certificates: " << p.readAllStandardError().toStdString();
}

void startServer(const QString& address, const QString& version, const QString& serverArgs = {}) {
  const RemoteSettings s =
      RemoteSettings::load(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/olvenix.ini.default")));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("REMOTE_DB_PASSWORD"), s.password);  // never on a command line
  // Extra server options travel in the environment; only A receives its TLS file options this way,
  // and B gets an empty value.
  env.insert(QStringLiteral("REMOTE_DB_SERVER_ARGS"), serverArgs);
  p.setProcessEnvironment(env);
  // The script receives the action, the server's own directory, its address, the shared port, the
  // login user and the version string the server should report.
  p.start(QStringLiteral("bash"),
          {script(), QStringLiteral("start"), dirOf(address), address, QString::number(fixturePort), s.user, version});
  p.waitForFinished(120000);
  if (p.exitCode() != 0)
    ADD_FAILURE() << "client server " << address.toStdString()
                  << " did not start: " << p.readAllStandardError().toStdString();
}
}  // namespace

int port() { return fixturePort; }

QString caFile() { return QDir(base->path()).filePath(QStringLiteral("ca.pem")); }
QString otherCaFile() { return QDir(base->path()).filePath(QStringLiteral("other-ca.pem")); }

namespace {
RemoteServer rootServers[2];

// The servers outlive the test suites: started by the first, stopped when the binary ends.
struct StopAtEnd : ::testing::Environment {
  void TearDown() override { stop(); }
};
[[maybe_unused]] ::testing::Environment* const stopAtEnd = ::testing::AddGlobalTestEnvironment(new StopAtEnd);
}  // namespace

void start() {
  if (base) return;
  base = std::make_unique<QTemporaryDir>();
  // This gives a port from 20000 to 39999 by process id; for example, pid 123456 gives 20000 +
  // 3456 = 23456.
  fixturePort = 20000 + int(::getpid() % 20000);
  makeCertificates();
  // A offers TLS with the tests' certificate; B has no TLS
  const QDir d(base->path());
  startServer(kLiveA, QStringLiteral("1.1.1"),
              QStringLiteral("--ssl-ca=%1 --ssl-cert=%2 --ssl-key=%3")
                  .arg(d.filePath(QStringLiteral("ca.pem")), d.filePath(QStringLiteral("server.pem")),
                       d.filePath(QStringLiteral("server-key.pem"))));
  startServer(kLiveB, QStringLiteral("2.0.5"));
  // the dead host: the kernel takes the connection, nobody ever answers it
  deadFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(quint16(fixturePort));
  ::inet_pton(AF_INET, "127.0.0.4", &a.sin_addr);
  // SO_REUSEADDR lets a rerun bind the address while an earlier socket from a previous run is
  // still in TIME_WAIT.
  const int one = 1;
  ::setsockopt(deadFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // listen with a backlog of 64 lets the kernel complete connections while nothing ever calls
  // accept, so a client's connect succeeds and then meets silence.
  if (::bind(deadFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(deadFd, 64) != 0)
    ADD_FAILURE() << "dead host listener";
}

void stop() {
  if (!base) return;
  // The root connections close before the servers they point at are stopped.
  for (RemoteServer& r : rootServers) r.close();
  for (const QString& address : {kLiveA, kLiveB})
    QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), dirOf(address)});
  if (deadFd >= 0) ::close(deadFd);
  deadFd = -1;
  // Resetting base removes the temporary directory with its certificates and lets a later start()
  // run again.
  base.reset();
}

void useSettings(int workers) {
  RemoteSettings s = RemoteSettings::load(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/olvenix.ini.default")));
  s.port = fixturePort;
  // Connecting and monitor reads give up after 2 seconds, so cases against the dead host end
  // quickly, while ordinary reads keep 20 seconds.
  s.connectTimeoutSec = 2;
  s.monitorReadTimeoutSec = 2;
  s.readTimeoutSec = 20;
  s.workers = workers;
  RemoteSettings::setCurrent(s);
}

namespace {
RemoteServer& root(const QString& address) {
  // Any address other than kLiveA takes slot 1. The connection opens on first use with the current
  // settings' login, so useSettings() must have run first, and it is reused afterwards.
  RemoteServer& r = rootServers[address == kLiveA ? 0 : 1];
  if (!r.isOpen()) {
    RemoteTarget t;
    t.host = address;
    t.port = fixturePort;
    const RemoteSettings s = RemoteSettings::current();
    t.user = s.user;
    t.password = s.password;
    t.database = QStringLiteral("olvtest");
    r.open(t);
  }
  return r;
}
}  // namespace

QString rootScalar(const QString& address, const QString& sql) {
  QString v;
  // On failure the connection's error is recorded as a test failure and an empty string is
  // returned.
  if (!root(address).firstValue(sql, &v)) ADD_FAILURE() << root(address).error().toStdString();
  return v;
}

void rootExec(const QString& address, const QString& sql) {
  if (!root(address).run(sql)) ADD_FAILURE() << root(address).error().toStdString();
}

// Server 5 points at A but carries status 9, the withdrawn state. The five addresses bind to the ?
// placeholders in order.
void seedRegistry() {
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status, "
          "server_username, "
          "server_password) VALUES (1, ?, 'BPR SATU', 'BOGOR', 1, '', ''), (2, ?, 'BPR DUA', 'GARUT', 1, '', ''), "
          "(3, ?, 'BPR MATI', 'BONE', 1, '', ''), (4, ?, 'BPR TOLAK', 'GOWA', 1, '', ''), "
          "(5, ?, 'BPR LAMA', 'MAROS', 9, '', '')"),
      {kLiveA, kLiveB, kDead, kRefused, kLiveA});
  TestDb::exec(
      QStringLiteral("INSERT INTO data_database_master (database_id, database_nama, database_user, database_password, "
                     "database_keterangan, database_status) VALUES (1, 'report-qor-online', 'u', 'p', 'laporan', 1), "
                     "(3, 'velmora', 'u', 'p', 'rasio', 1), (5, 'olvtest', 'u', 'p', 'uji', 1)"));
  // Links each of the three definitions to all five servers, which makes 15 rows.
  for (int db : {1, 3, 5})
    for (int s = 1; s <= 5; ++s)
      TestDb::exec(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (?, ?)"), {db, s});
}

}  // namespace RemoteFixture
