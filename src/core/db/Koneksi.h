#pragma once
// The connections of a run: the login connection, the main connection and the report record
// source; the choice of server from conn.dat.

#include <QString>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

struct AppSettings;

inline const char* const kDatabaseName = "dizurizo-adm";
inline const char* const kMobileDatabaseName = "wenara-pelk";

DbConnection& KoneksiLogin();
DbConnection& KoneksiUtama();
DbRecordSource& rsReport();

namespace Koneksi {
struct Server {
  QString host;  // empty = the local server
  int port = 0;
};
// The first value of conn.dat: the text up to the first comma or line end, blanks and
// enclosing double quotes removed. Missing or empty file: "" (the local server).
QString readNetworkCode(const QString& connDatPath, bool* fileFound = nullptr);
Server chooseServer(const QString& networkCode, const AppSettings& settings);
// Opens conn on the server that conn.dat chooses. Shows nothing: on failure returns false and
// puts into *failure the text the caller shows: the given warning followed by what failed (the
// settings file that could not be read, or the server's own text; for a local server that is
// not running, the command that starts it).
bool open(DbConnection& conn, const QString& failureWarning, QString* failure = nullptr);
// The text of a failed open of conn (its last error) on the given server.
QString failureText(const QString& failureWarning, const DbConnection& conn, const Server& server);
// The text for a settings file that is missing or cannot be read.
QString settingsFailureText(const QString& path);
}  // namespace Koneksi

// Closes and releases the connections of the run (before the application object ends).
void releaseConnections();
// Closes the connections of the run, each emptying its work rows on the server (DbConnection::
// Close), all within DbConnection::kCloseWaitMs whatever the server does: the step before the
// program ends at once (ProgramControl::setBeforeEnd), whatever ends it (Keluar, the close box, a
// takeover of the user, a newer version on the server, the login window's KELUAR).
void closeConnectionsAtEnd();

// Open the login / main connection; on failure *failure receives the text to show.
bool BukaKoneksiLogin(QString* failure = nullptr);
bool BukaKoneksiUtama(QString* failure = nullptr);

inline const char* const kPesanServerUtama = "Ada kesalahan dengan server utama, periksa apakah server sudah berjalan!";
inline const char* const kPesanServer = "Ada kesalahan dengan server, periksa apakah server sudah berjalan!";
// The command of the README that starts the local server (and the program).
inline const char* const kPerintahJalankan = "scripts/run";
