#pragma once
// The connections of a run: the login connection, the main connection, the shared record
// source and the report record source; the choice of server from conn.dat.

#include <QString>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

struct AppSettings;

inline const char* const kDatabaseName = "dizurizo-adm";
inline const char* const kMobileDatabaseName = "wenara-pelk";

DbConnection& KoneksiLogin();
DbConnection& KoneksiUtama();
DbRecordSource& rsUtama();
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
// Opens conn on the server that conn.dat chooses; on failure shows the given warning.
// Returns whether the connection is open.
bool open(DbConnection& conn, const QString& failureWarning);
}  // namespace Koneksi

// Closes and releases the connections of the run (before the application object ends).
void releaseConnections();

bool BukaKoneksiLogin();
bool BukaKoneksiUtama();

inline const char* const kPesanServerUtama =
    "Ada kesalahan dengan server utama, periksa apakah server sudah berjalan!";
inline const char* const kPesanServer = "Ada kesalahan dengan server, periksa apakah server sudah berjalan!";
