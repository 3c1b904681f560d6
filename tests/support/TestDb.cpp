/*
 * Reaches the test server in two ways. One root connection, kept for the whole binary, is opened
 * by admin() on first use and shared by exec, scalar, count, runSqlFile and reset. Other
 * connections open with the program's own login, read from the settings that installProgramConfig
 * writes. DbTest::SetUp chains these in a fixed order: it wipes and reloads the tables, points the
 * program at a fresh temporary folder, opens KoneksiUtama as the program and fills the session.
 * Failures are reported with ADD_FAILURE, so the test goes on after them.
 */
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"

namespace TestDb {

QString socket() { return qEnvironmentVariable("OLVENIX_TEST_SOCKET"); }

QString sourceDir() {
  QString s = qEnvironmentVariable("OLVENIX_SOURCE_DIR");
  // An unset or empty environment variable falls back to the path built in at compile time.
  return s.isEmpty() ? QStringLiteral(OLVENIX_SOURCE_DIR) : s;
}

// A function-local static: it is made on first use, shared by every helper, and closed only by
// releaseAdmin.
static DbConnection& adminConn() {
  static DbConnection c;
  return c;
}

void releaseAdmin() { adminConn().release(); }

DbConnection& admin() {
  DbConnection& c = adminConn();
  // It opens only when closed, so later calls reuse it; a failed open is reported on each call and
  // the closed connection is still handed back.
  if (!c.isOpen()) {
    DbOptions o;
    o.socket = socket();
    c.Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
    if (!c.isOpen()) {
      ADD_FAILURE() << "test database not reachable (OLVENIX_TEST_SOCKET=" << socket().toStdString()
                    << "): " << c.lastError().toStdString();
    }
  }
  return c;
}

void exec(const QString& sql, const QVariantList& params) {
  if (!admin().Execute(sql, params))
    ADD_FAILURE() << "SQL failed: " << sql.toStdString() << " : " << admin().lastError().toStdString();
}

void grantToProgram(const QString& table) {
  exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1` TO 'oru-dizurizo'@'localhost'").arg(table));
}

QVariant scalar(const QString& sql, const QVariantList& params) {
  DbRecordSource rs;
  // A failed query is reported and gives an invalid QVariant; an empty result gives one too,
  // without a failure.
  if (!rs.Open(sql, admin(), params)) {
    ADD_FAILURE() << "SQL failed: " << sql.toStdString() << " : " << rs.lastError().toStdString();
    return {};
  }
  return rs.AtEnd() ? QVariant() : rs.valueAt(0, 0);
}

// toInt of an invalid value gives 0, so a failed or empty query counts as 0.
int count(const QString& sql, const QVariantList& params) { return scalar(sql, params).toInt(); }

// The session counters keep adding up over the connection's life, so only the difference between
// two readings on the same conn measures a statement.
qint64 rowsStepped(DbConnection& conn) {
  qint64 n = 0;
  DbRecordSource rs;
  EXPECT_TRUE(rs.OpenEach(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"), conn, {},
                          [&](const DbRecordSource& r) {
                            const QString name = r.text(QStringLiteral("Variable_name"));
                            if (name == QLatin1String("Handler_read_next") ||
                                name == QLatin1String("Handler_read_prev") ||
                                name == QLatin1String("Handler_read_rnd_next"))
                              n += r.Value(QStringLiteral("Value")).toLongLong();
                            return true;
                          }))
      << rs.lastError().toStdString();
  return n;
}

void runSqlFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return;
  }
  QString stmt;
  QTextStream in(&f);
  while (!in.atEnd()) {
    QString line = in.readLine();
    // Comment lines are dropped only between statements; a "--" line after a statement has begun
    // stays part of it.
    if (line.trimmed().startsWith(QLatin1String("--")) && stmt.trimmed().isEmpty()) continue;
    stmt += line + QLatin1Char('\n');
    // Only a ";" at the end of a line closes a statement, so a ";" in mid-line does not split it.
    if (line.trimmed().endsWith(QLatin1Char(';'))) {
      exec(stmt.trimmed());
      stmt.clear();
    }
  }
  // A last statement without its closing ";" still runs.
  if (!stmt.trimmed().isEmpty()) exec(stmt.trimmed());
}

void reset() {
  DbRecordSource rs;
  // The two set tables are left out so that the program's login and the database's identity
  // survive the wipe.
  rs.Open(QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                         "WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') AND table_type = 'BASE TABLE' "
                         // the program's login, as db/grants.sql applied it, and the database's
                         // identity, made once when db/ was loaded
                         "AND table_name NOT IN ('set_program_login', 'set_identitas')"),
          admin());
  // Foreign key checks are off so the tables can be emptied in whatever order information_schema
  // lists them; they are turned on again before the fixture loads.
  exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    exec(QStringLiteral("DELETE FROM `%1`.`%2`")
             .arg(rs.text(QStringLiteral("table_schema")), rs.text(QStringLiteral("table_name"))));
  }
  exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
  runSqlFile(QDir(sourceDir()).filePath(QStringLiteral("tests/fixtures/base.sql")));
}

void installProgramConfig(const QString& dir, const QString& networkCode) {
  AppPaths::setProgramDir(dir);
  QFile c(QDir(dir).filePath(QStringLiteral("conn.dat")));
  c.open(QIODevice::WriteOnly | QIODevice::Truncate);
  c.write(networkCode.toUtf8() + "\n");
  c.close();
  QFile src(QDir(sourceDir()).filePath(QStringLiteral("db/olvenix.ini.default")));
  src.open(QIODevice::ReadOnly);
  QString ini = QString::fromUtf8(src.readAll());
  // Only a bare "socket=" line is filled in with the test socket; any other form is copied
  // unchanged.
  ini.replace(QStringLiteral("\nsocket=\n"), QStringLiteral("\nsocket=%1\n").arg(socket()));
  QFile dst(QDir(dir).filePath(QStringLiteral("olvenix.ini")));
  dst.open(QIODevice::WriteOnly | QIODevice::Truncate);
  dst.write(ini.toUtf8());
  dst.close();
  // This reload lets AppSettings::current() see the new ini before openAsApp reads the login from
  // it.
  AppSettings::reload();
}

void openAsApp(DbConnection& conn) {
  const AppSettings& s = AppSettings::current();
  DbOptions o;
  o.socket = socket();
  conn.Open(QString(), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"), 0, o);
  if (!conn.isOpen()) ADD_FAILURE() << "cannot open as the program: " << conn.lastError().toStdString();
}

void openAsRoot(DbConnection& conn) {
  DbOptions o;
  o.socket = socket();
  conn.Open(QString(), QStringLiteral("root"), QString(), QStringLiteral("dizurizo-adm"), 0, o);
  if (!conn.isOpen()) ADD_FAILURE() << "cannot open as root: " << conn.lastError().toStdString();
}

}  // namespace TestDb

void DbTest::SetUp() {
  // The clock is reset before xTanggalKerja is taken from Clock::today below.
  Clock::reset();
  TestDb::reset();
  // no entry of an earlier test is kept for the clerk (in memory or in the clerk's files)
  EntryBook::instance().close();
  QDir(EntryBook::folder()).removeRecursively();
  // Each test gets a new folder; replacing the pointer destroys the previous QTemporaryDir.
  programDir_ = std::make_unique<QTemporaryDir>();
  TestDb::installProgramConfig(programDir_->path());
  TestDb::openAsApp(KoneksiUtama());
  Session& s = session();
  s = Session();
  s.xUserAlias = QStringLiteral("admin");
  s.xUserGroup = QStringLiteral("01");
  s.xKantor = QStringLiteral("00");
  s.xIp = QStringLiteral("127.0.0.1");
  s.xKomputer = QStringLiteral("test-pc");
  s.xVersi = runningVersion();
  s.xDatabase = QStringLiteral("dizurizo-adm");
  s.xNetwork = QStringLiteral("0");
  s.xTanggalKerja = Clock::today().toString(QStringLiteral("dd-MM-yyyy"));
  // A handler that does nothing is installed for the program's end request; TearDown clears it
  // again.
  ProgramControl::setEndHandler([](int) {});
}

void DbTest::TearDown() {
  KoneksiUtama().Close();
  KoneksiLogin().Close();
  Clock::reset();
  ProgramControl::setEndHandler(nullptr);
  AppPaths::setProgramDir(QString());
}

SmallWorkTable::SmallWorkTable(const QString& table) : table_(table) {
  TestDb::openAsRoot(root_);
  // The upkeep's turn is taken first, so the upkeep cannot give the table its room back while the
  // guard lives.
  if (!root_.Execute(QStringLiteral("CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, @g)")))
    ADD_FAILURE() << "the upkeep's turn: " << root_.lastError().toStdString();
  remake(16384);
}

SmallWorkTable::~SmallWorkTable() {
  // The room (1073741824 bytes) is given back before the turn is released, so the upkeep never
  // finds the table small.
  remake(1073741824);
  root_.Execute(QStringLiteral("CALL olvenix_giliran_lepas('olvenix_kerja_bersih')"));
}

// max_heap_table_size is a session variable, and a MEMORY table takes its limit when it is
// altered, so both statements run on root_, in this order.
void SmallWorkTable::remake(qint64 room) {
  // the table's name is the test's own fixed text
  if (!root_.Execute(QStringLiteral("SET SESSION max_heap_table_size = ?"), {room}) ||
      !root_.Execute(QStringLiteral("ALTER TABLE `%1` ENGINE = MEMORY").arg(table_)))
    ADD_FAILURE() << "remaking " << table_.toStdString() << ": " << root_.lastError().toStdString();
}

bool TestDb::waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  // done is asked before any sleep, so a condition that already holds returns at once; with ms 120
  // it is asked at about 0, 50, 100 and 150 ms, and then false is returned.
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}
