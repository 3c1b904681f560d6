#pragma once
// The test database: the throwaway server that scripts/test starts (OLVENIX_TEST_SOCKET),
// loaded from db/ like the program's own. Tests reach it as root for set-up and checks, and
// through the program's own login (same grants as production) for the code under test.

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <ostream>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace TestDb {
QString socket();
QString sourceDir();
// Root connection to `dizurizo-adm` (set-up and checks only).
DbConnection& admin();
void releaseAdmin();
// Empties every table of both schemas and loads tests/fixtures/base.sql.
void reset();
// Runs the statements of a file (";" at a line end ends a statement) as root.
void runSqlFile(const QString& path);
void exec(const QString& sql, const QVariantList& params = {});
// Asks `done` every 50 ms until it holds (true) or `ms` have passed (false).
bool waitUntil(const std::function<bool()>& done, int ms);
QVariant scalar(const QString& sql, const QVariantList& params = {});
int count(const QString& sql, const QVariantList& params = {});
// The program's login gets its rights table by table: a table a test creates for itself is
// granted to it here.
void grantToProgram(const QString& table);
// Points the program at the test server: a program folder with conn.dat and olvenix.ini.
void installProgramConfig(const QString& programDir, const QString& networkCode = QStringLiteral("0"));
// Opens a connection with the program's own login.
void openAsApp(DbConnection& conn);
// Opens a connection as root: for a case that lays a temporary table over one of the program's
// (the program's login makes no temporary table).
void openAsRoot(DbConnection& conn);
// Rows the server has stepped through on `conn` so far, by an index's order and by a table's
// (Handler_read_next, _prev and _rnd_next): what a join without a key on its column multiplies.
qint64 rowsStepped(DbConnection& conn);
}  // namespace TestDb

// A work table made again with room for a few lines only (16 KB, as a session that gave it little
// room and opened it first would leave it), the server's upkeep, which would give it its room
// back, kept from its turn; both as they were when the guard goes.
class SmallWorkTable {
public:
  explicit SmallWorkTable(const QString& table);
  ~SmallWorkTable();
  SmallWorkTable(const SmallWorkTable&) = delete;
  SmallWorkTable& operator=(const SmallWorkTable&) = delete;

private:
  void remake(qint64 room);
  DbConnection root_;
  QString table_;
};

// Fixture: fresh tables, program folder and settings, KoneksiUtama open as the program,
// session() filled for the administrator of the base fixture, clock reset.
class DbTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<QTemporaryDir> programDir_;
};
