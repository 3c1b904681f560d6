/*
 * Implements the registry's field checks, single-record loads, saves and list reads over a
 * DbConnection, with every value bound as a parameter. Each save first runs its editor's check and
 * stops at the first refusal, then inserts or updates. When an update changes no rows, the row is
 * read again to tell a missing row from an unchanged one. A successful save announces
 * DataKind::ClientRegistry so the browser views reload. The definition save runs its row and its
 * hosting-server links inside runTransaction. Reads return a Result failure carrying the record
 * source's error when the query fails, and the list reads built on rows() or loginList give rows
 * whose first cell is empty.
 */
#include "client_db_tools/ClientRegistry.h"

#include <QSet>

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace ClientRegistry {
namespace {

// Wraps the connection's last error as a server-error outcome; used after any failed Execute or
// existence read.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// A status code is chosen only when it is one of the list's codes.
bool statusChosen(const QString& code) { return code == QLatin1String("1") || code == QLatin1String("9"); }

// One field test: empty true means refuse with message, and focus names the widget the editor
// should focus.
struct Check {
  bool empty;
  const char* message;
  const char* focus;
};

// Checks are tested in list order and the first failing one wins; e.g. checkServer with both ip
// and nama empty refuses with the IP message and focus txtIp. A default outcome, which the saves
// treat as success, comes back when none fail.
ServiceOutcome firstRefusal(std::initializer_list<Check> checks) {
  for (const Check& c : checks)
    if (c.empty) return ServiceOutcome::refuse(QString::fromUtf8(c.message), QString::fromLatin1(c.focus));
  return {};
}

// An update that changed nothing: the same values again, or a row that is gone.
ServiceOutcome updated(DbConnection& conn, const QString& existsSql, const QString& id) {
  // A positive count means the UPDATE changed a row; zero can mean the same values were written
  // again or the row is gone, and the query below tells these apart.
  if (conn.affectedRows() > 0) return {};
  DbRecordSource rs;
  if (!rs.Open(existsSql, conn, {id})) return failed(conn);
  // Row still present means success; no row means notFound.
  return rs.AtEnd() ? ServiceOutcome::notFound() : ServiceOutcome{};
}

// Each result row becomes an empty first cell followed by the named columns' texts in the given
// order; e.g. columns {server_id, server_ip, server_nama} give {"", id, ip, nama}.
Result<std::vector<QStringList>> rows(DbConnection& conn, const QString& sql, const QVariantList& params,
                                      const QStringList& columns) {
  DbRecordSource rs;
  if (!rs.Open(sql, conn, params)) return Result<std::vector<QStringList>>::failure(rs.lastError());
  std::vector<QStringList> out;
  // Count() is only a capacity hint; the loop below reads until AtEnd.
  out.reserve(size_t(rs.Count()));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    QStringList cells{QString()};
    for (const QString& c : columns) cells << rs.text(c);
    out.push_back(cells);
  }
  return out;
}

}  // namespace

ServiceOutcome checkServer(const ServerInput& in) {
  return firstRefusal({{in.ip.isEmpty(), "IP address belum diisi!", "txtIp"},
                       {in.nama.isEmpty(), "Nama bank belum diisi!", "txtNama"},
                       {in.kota.isEmpty(), "Kota belum diisi!", "txtKota"},
                       {!statusChosen(in.status), "Status belum diisi!", "txtKdStatus"}});
}

ServiceOutcome checkApplication(const ApplicationInput& in) {
  return firstRefusal({{in.nama.isEmpty(), "Nama bank belum diisi!", "txtNama"},
                       {in.keterangan.isEmpty(), "Keterangan belum diisi!", "txtKeterangan"},
                       {!statusChosen(in.status), "Status belum diisi!", "txtKdStatus"}});
}

ServiceOutcome checkDatabase(const DatabaseInput& in) {
  return firstRefusal({{in.nama.isEmpty(), "Nama bank belum diisi!", "txtNama"},
                       {in.user.isEmpty(), "User belum diisi!", "txtUser"},
                       {in.password.isEmpty(), "Password belum diisi!", "txtPassword"},
                       {in.keterangan.isEmpty(), "Keterangan belum diisi!", "txtKeterangan"},
                       {!statusChosen(in.status), "Status belum diisi!", "txtKdStatus"}});
}

namespace {

// The row `sql` finds by `id`, its columns' texts in order; nothing when there is none.
Result<std::optional<QStringList>> record(DbConnection& conn, const QString& sql, const QString& id) {
  // Reads only the first row, taking every result column in the SELECT's order by its name.
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {id})) return Result<std::optional<QStringList>>::failure(rs.lastError());
  // No row is an empty optional, not a failure, so callers can tell a vanished record from a query
  // error.
  if (rs.AtEnd()) return std::optional<QStringList>();
  QStringList cells;
  for (int i = 0; i < rs.columnCount(); ++i) cells << rs.text(rs.columnName(i));
  return std::optional<QStringList>(cells);
}

template <class Input>
Result<std::optional<Input>> loaded(const Result<std::optional<QStringList>>& r, Input (*make)(const QStringList&)) {
  // Errors and absence pass through unchanged; make runs only on a found row, and its indexes
  // depend on the SELECT's column order.
  if (!r) return Result<std::optional<Input>>::failure(r.error());
  if (!*r) return std::optional<Input>();
  return std::optional<Input>(make(**r));
}

}  // namespace

Result<std::optional<ServerInput>> loadServer(DbConnection& conn, const QString& id) {
  return loaded<ServerInput>(
      record(conn,
             QStringLiteral("SELECT server_id, server_ip, server_nama, server_kota, server_status FROM data_bpr_master "
                            "WHERE server_id = ?"),
             id),
      [](const QStringList& c) {
        // c[0] to c[4] follow the SELECT's order: id, ip, nama, kota, status.
        return ServerInput{c[0], c[1], c[2], c[3], c[4]};
      });
}

Result<std::optional<ApplicationInput>> loadApplication(DbConnection& conn, const QString& id) {
  return loaded<ApplicationInput>(
      record(conn,
             QStringLiteral("SELECT aplikasi_id, aplikasi_nama, aplikasi_keterangan, aplikasi_status "
                            "FROM data_aplikasi_master WHERE aplikasi_id = ?"),
             id),
      [](const QStringList& c) {
        // Indexes follow the SELECT: id, nama, keterangan, status.
        return ApplicationInput{c[0], c[1], c[2], c[3]};
      });
}

Result<std::optional<DatabaseInput>> loadDatabase(DbConnection& conn, const QString& id) {
  // user, password and serverIds stay empty here; the editor fills them through databaseLogin()
  // and linkedServers().
  return loaded<DatabaseInput>(
      record(conn,
             QStringLiteral("SELECT database_id, database_nama, database_keterangan, database_status "
                            "FROM data_database_master WHERE database_id = ?"),
             id),
      [](const QStringList& c) { return DatabaseInput{c[0], c[1], {}, {}, c[2], c[3], {}}; });
}

// The check runs before any statement, so a refused input never reaches the database.
ServiceOutcome saveServer(DbConnection& conn, const QString& mode, const ServerInput& in) {
  if (ServiceOutcome c = checkServer(in); !c.ok()) return c;
  if (mode == QLatin1String("tambah")) {
    // a new server has no login yet; the login editor gives it one
    if (!conn.Execute(QStringLiteral("INSERT INTO data_bpr_master (server_ip, server_nama, server_kota, server_status, "
                                     "server_username, server_password) VALUES (?, ?, ?, ?, '', '')"),
                      {in.ip, in.nama, in.kota, in.status}))
      return failed(conn);
  } else {
    // The update leaves server_username and server_password alone; only saveServerLogin writes
    // them.
    if (!conn.Execute(QStringLiteral("UPDATE data_bpr_master SET server_ip = ?, server_nama = ?, server_kota = ?, "
                                     "server_status = ? WHERE server_id = ?"),
                      {in.ip, in.nama, in.kota, in.status, in.id}))
      return failed(conn);
    // A zero-row update counts as success when the row still exists and as notFound when it is
    // gone.
    if (ServiceOutcome u = updated(conn, QStringLiteral("SELECT 1 FROM data_bpr_master WHERE server_id = ?"), in.id);
        !u.ok())
      return u;
  }
  // The announcement comes only after every statement succeeded, so views reload only on a real
  // save.
  DataEvents::announce(DataKind::ClientRegistry);
  return {};
}

ServiceOutcome saveApplication(DbConnection& conn, const QString& mode, const ApplicationInput& in) {
  if (ServiceOutcome c = checkApplication(in); !c.ok()) return c;
  if (mode == QLatin1String("tambah")) {
    if (!conn.Execute(QStringLiteral("INSERT INTO data_aplikasi_master (aplikasi_nama, aplikasi_keterangan, "
                                     "aplikasi_status) VALUES (?, ?, ?)"),
                      {in.nama, in.keterangan, in.status}))
      return failed(conn);
  } else {
    if (!conn.Execute(QStringLiteral("UPDATE data_aplikasi_master SET aplikasi_nama = ?, aplikasi_keterangan = ?, "
                                     "aplikasi_status = ? WHERE aplikasi_id = ?"),
                      {in.nama, in.keterangan, in.status, in.id}))
      return failed(conn);
    // Same zero-row rule as the server save: unchanged is success, missing is notFound.
    if (ServiceOutcome u =
            updated(conn, QStringLiteral("SELECT 1 FROM data_aplikasi_master WHERE aplikasi_id = ?"), in.id);
        !u.ok())
      return u;
  }
  DataEvents::announce(DataKind::ClientRegistry);
  return {};
}

// The check runs outside the transaction; key is written by the lambda by reference and copied to
// newId only after the whole transaction's outcome is ok.
ServiceOutcome saveDatabase(DbConnection& conn, const QString& mode, const DatabaseInput& in, QString* newId) {
  if (ServiceOutcome c = checkDatabase(in); !c.ok()) return c;
  QString key;
  // Every statement of this save runs inside the lambda given to runTransaction; any non-ok
  // outcome it returns is returned from here before newId is set or anything is announced.
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    if (mode == QLatin1String("tambah")) {
      if (!conn.Execute(QStringLiteral("INSERT INTO data_database_master (database_nama, database_user, "
                                       "database_password, database_keterangan, database_status) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {in.nama, in.user, in.password, in.keterangan, in.status}))
        return failed(conn);
      // the key the insert itself gave, on this connection
      key = conn.lastInsertId().toString();
    } else {
      // On update, the key for the link rows is the caller's id.
      key = in.id;
      if (!conn.Execute(QStringLiteral("UPDATE data_database_master SET database_nama = ?, database_keterangan = ?, "
                                       "database_status = ?, database_user = ?, database_password = ? "
                                       "WHERE database_id = ?"),
                        {in.nama, in.keterangan, in.status, in.user, in.password, in.id}))
        return failed(conn);
      if (ServiceOutcome u =
              updated(conn, QStringLiteral("SELECT 1 FROM data_database_master WHERE database_id = ?"), in.id);
          !u.ok())
        return u;
    }
    // Links are replaced wholesale: all link rows of the key are deleted, then one row is inserted
    // per ticked server, so an empty serverIds leaves the definition with no links.
    if (!conn.Execute(QStringLiteral("DELETE FROM data_database_bpr WHERE bpr_database = ?"), {key}))
      return failed(conn);
    for (const QString& server : in.serverIds)
      if (!conn.Execute(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (?, ?)"),
                        {key, server}))
        return failed(conn);
    return {};
  });
  // A failed transaction leaves newId untouched and announces nothing.
  if (!o.ok()) return o;
  if (newId) *newId = key;
  DataEvents::announce(DataKind::ClientRegistry);
  return {};
}

// With no matching row the result is ok, with found false and empty user and password.
Result<DatabaseLogin> databaseLogin(DbConnection& conn, const QString& databaseId) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT database_user, database_password FROM data_database_master "
                              "WHERE database_id = ?"),
               conn, {databaseId}))
    return Result<DatabaseLogin>::failure(rs.lastError());
  DatabaseLogin l;
  if (!rs.AtEnd()) l = {rs.text(QStringLiteral("database_user")), rs.text(QStringLiteral("database_password")), true};
  return l;
}

// Filtered to server_status 1 and in the order the server returns; cells {"", id, ip, nama}.
Result<std::vector<QStringList>> activeServers(DbConnection& conn) {
  return rows(conn,
              QStringLiteral("SELECT server_id, server_ip, server_nama FROM data_bpr_master WHERE server_status = 1"),
              {}, {QStringLiteral("server_id"), QStringLiteral("server_ip"), QStringLiteral("server_nama")});
}

// Plain bpr_kode texts in the server's order; a definition with no links gives an empty list, not
// a failure.
Result<QStringList> linkedServers(DbConnection& conn, const QString& databaseId) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT bpr_kode FROM data_database_bpr WHERE bpr_database = ?"), conn, {databaseId}))
    return Result<QStringList>::failure(rs.lastError());
  QStringList out;
  for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("bpr_kode"));
  return out;
}

// No status filter, so deleted definitions are listed too.
Result<std::vector<DatabaseItem>> databases(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT database_id, database_nama FROM data_database_master"), conn))
    return Result<std::vector<DatabaseItem>>::failure(rs.lastError());
  std::vector<DatabaseItem> out;
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("database_id")), rs.text(QStringLiteral("database_nama"))});
  return out;
}

// byId only appends the ORDER BY; without it rows come in the server's order. Only servers with
// status 1 are kept.
Result<std::vector<QStringList>> hostingServers(DbConnection& conn, const QString& databaseId, bool byId) {
  QString sql = QStringLiteral(
      "SELECT server_id, server_ip, server_nama FROM data_database_bpr "
      "LEFT JOIN data_bpr_master ON server_id = bpr_kode "
      "WHERE server_status = 1 AND bpr_database = ?");
  if (byId) sql += QStringLiteral(" ORDER BY server_id ASC");
  return rows(conn, sql, {databaseId},
              {QStringLiteral("server_id"), QStringLiteral("server_ip"), QStringLiteral("server_nama")});
}

// found is true only when the row exists and neither column is NULL; an empty string still counts
// as found.
Result<ServerLogin> serverLogin(DbConnection& conn, const QString& serverId) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT server_username, server_password FROM data_bpr_master WHERE server_id = ?"), conn,
               {serverId}))
    return Result<ServerLogin>::failure(rs.lastError());
  ServerLogin l;
  // Both the user and the password must be non-NULL, otherwise the default login with found false
  // is returned.
  if (!rs.AtEnd() && !rs.isNull(QStringLiteral("server_username")) && !rs.isNull(QStringLiteral("server_password")))
    l = {rs.text(QStringLiteral("server_username")), rs.text(QStringLiteral("server_password")), true};
  return l;
}

// The password is never read into the list: the server computes has_password, and any non-empty
// stored password shows as kPasswordMask.
Result<std::vector<QStringList>> loginList(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT server_id, server_ip, server_nama, server_username, "
                              "server_password <> '' AS has_password FROM data_bpr_master "
                              "WHERE server_status = 1 ORDER BY server_id ASC"),
               conn))
    return Result<std::vector<QStringList>>::failure(rs.lastError());
  std::vector<QStringList> out;
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({QString(), rs.text(QStringLiteral("server_id")), rs.text(QStringLiteral("server_ip")),
                   rs.text(QStringLiteral("server_nama")), rs.text(QStringLiteral("server_username")),
                   rs.integer(QStringLiteral("has_password")) ? kPasswordMask : QString()});
  return out;
}

// An empty id or server name refuses with focus on the list, since the server is chosen there.
ServiceOutcome checkServerLogin(const QString& id, const QString& serverName, const QString& user,
                                const QString& password) {
  return firstRefusal({{id.isEmpty() || serverName.isEmpty(), "Nama bank belum diisi!", "ListView1"},
                       {user.isEmpty(), "Username belum diisi!", "txtUser"},
                       {password.isEmpty(), "Password belum diisi!", "txtPassword"}});
}

// Runs no checks of its own, so callers run checkServerLogin first; a zero-row update is resolved
// by the same existence read as the other saves.
ServiceOutcome saveServerLogin(DbConnection& conn, const QString& id, const QString& user, const QString& password) {
  if (!conn.Execute(QStringLiteral("UPDATE data_bpr_master SET server_username = ?, server_password = ? "
                                   "WHERE server_id = ?"),
                    {user, password, id}))
    return failed(conn);
  if (ServiceOutcome u = updated(conn, QStringLiteral("SELECT 1 FROM data_bpr_master WHERE server_id = ?"), id);
      !u.ok())
    return u;
  DataEvents::announce(DataKind::ClientRegistry);
  return {};
}

// Reads data_server, not data_bpr_master, and its cells come as {"", id, nama, ip}, unlike the
// registry lists' {"", id, ip, nama}.
Result<std::vector<QStringList>> runnerServers(DbConnection& conn) {
  return rows(conn, QStringLiteral("SELECT server_id, server_nama, server_ip FROM data_server"), {},
              {QStringLiteral("server_id"), QStringLiteral("server_nama"), QStringLiteral("server_ip")});
}

// Names only, in the server's order; no rows gives an empty list.
Result<QStringList> runnerDatabases(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT database_nama FROM data_database"), conn))
    return Result<QStringList>::failure(rs.lastError());
  QStringList out;
  for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("database_nama"));
  return out;
}

}  // namespace ClientRegistry
