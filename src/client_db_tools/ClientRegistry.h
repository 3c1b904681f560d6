#pragma once
// The registry of client servers, applications and database definitions in the main database,
// and the reads the query tools make of it. Values are bound and stored as typed (no trimming);
// a save is checked and reports what the server said. A definition and its hosting servers are
// saved in one transaction. Passwords are read by key when an editor needs them, never from a
// list, and lists show them masked.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

// The kind of data the registry editors announce, so that the browser's views reload.
namespace DataKind {
inline const QString ClientRegistry = QStringLiteral("client-registry");
}

namespace ClientRegistry {

inline const QString kAktif = QStringLiteral("1 : AKTIF");
inline const QString kDelete = QStringLiteral("9 : DELETE");

struct ServerInput {
  QString id, ip, nama, kota, status;
};
struct ApplicationInput {
  QString id, nama, keterangan, status;
};
struct DatabaseInput {
  QString id, nama, user, password, keterangan, status;
  QStringList serverIds;  // the ticked hosting servers
};

// The checks of each editor, in their order (a box is empty only when its text is exactly "").
ServiceOutcome checkServer(const ServerInput& in);
ServiceOutcome checkApplication(const ApplicationInput& in);
ServiceOutcome checkDatabase(const DatabaseInput& in);

// One record by its id as it is now, for its editor (never the list's copy); nothing when it is
// gone. A definition comes without its login and links (databaseLogin(), linkedServers()).
Result<std::optional<ServerInput>> loadServer(DbConnection& conn, const QString& id);
Result<std::optional<ApplicationInput>> loadApplication(DbConnection& conn, const QString& id);
Result<std::optional<DatabaseInput>> loadDatabase(DbConnection& conn, const QString& id);

// mode "tambah" inserts, any other mode updates the row of in.id. newId (when given) receives the
// key of the saved row.
ServiceOutcome saveServer(DbConnection& conn, const QString& mode, const ServerInput& in);
ServiceOutcome saveApplication(DbConnection& conn, const QString& mode, const ApplicationInput& in);
ServiceOutcome saveDatabase(DbConnection& conn, const QString& mode, const DatabaseInput& in, QString* newId = nullptr);

struct DatabaseLogin {
  QString user, password;
  bool found = false;
};
Result<DatabaseLogin> databaseLogin(DbConnection& conn, const QString& databaseId);

// Active servers {"", id, ip, nama} in the server's order (the definition editor's list).
Result<std::vector<QStringList>> activeServers(DbConnection& conn);
// The servers a definition links to.
Result<QStringList> linkedServers(DbConnection& conn, const QString& databaseId);

struct DatabaseItem {
  QString id, nama;
  QString text() const { return id + QStringLiteral(" : ") + nama; }
};
// Every definition, whatever its status, in the server's order.
Result<std::vector<DatabaseItem>> databases(DbConnection& conn);

// Active servers hosting a definition {"", id, ip, nama}: by id (query editors, the ratio
// monitor) or in the server's order (the version monitor).
Result<std::vector<QStringList>> hostingServers(DbConnection& conn, const QString& databaseId, bool byId = true);

// A server's own login, by its id (the query editor with per-server logins).
struct ServerLogin {
  QString user, password;
  bool found = false;
};
Result<ServerLogin> serverLogin(DbConnection& conn, const QString& serverId);

// The login editor's list {"", id, ip, nama, user, mask} of the active servers by id; the
// password column shows a fixed mask when a password is stored, never the password.
Result<std::vector<QStringList>> loginList(DbConnection& conn);
inline const QString kPasswordMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022");
// The login editor's checks and save (by id); serverName is the loaded server's name.
ServiceOutcome checkServerLogin(const QString& id, const QString& serverName, const QString& user,
                                const QString& password);
ServiceOutcome saveServerLogin(DbConnection& conn, const QString& id, const QString& user, const QString& password);

// The query runner's lists: every data_server row {"", id, nama, ip} and every database name.
Result<std::vector<QStringList>> runnerServers(DbConnection& conn);
Result<QStringList> runnerDatabases(DbConnection& conn);

}  // namespace ClientRegistry
