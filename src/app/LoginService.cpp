#include "app/LoginService.h"

#include "core/AppSettings.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

LoginResult LoginService::check(DbConnection& conn, const QString& alias, const QString& password,
                                const AppSettings& settings) {
  LoginResult r;
  // A password changed a moment ago through another cluster node counts at once. A node that does
  // not answer the catch-up says so now (no new connection waits its connect after the cut).
  if (!conn.catchUp() && conn.isDropped()) {
    r.outcome = LoginResult::ServerError;
    r.error = conn.lastError();
    return r;
  }
  DbRecordSource rs;
  bool ok;
  const bool overridePair = !settings.overrideAlias.isEmpty() && !settings.overridePassword.isEmpty() &&
                            alias == settings.overrideAlias && password == settings.overridePassword;
  // user_alias compares case-sensitively; the binary cast also makes trailing blanks count.
  if (overridePair) {
    ok = rs.Open(QStringLiteral("SELECT user_alias, user_password, user_group, user_kantor FROM data_pengguna_alias "
                                "WHERE user_alias = ? AND CAST(user_alias AS BINARY) = CAST(? AS BINARY)"),
                 conn, {settings.overrideAlias, settings.overrideAlias});
  } else {
    ok = rs.Open(QStringLiteral("SELECT user_alias, user_password, user_group, user_kantor FROM data_pengguna_alias "
                                "WHERE user_alias = ? AND CAST(user_alias AS BINARY) = CAST(? AS BINARY) "
                                "AND user_password = MD5(?) AND user_status = 1"),
                 conn, {alias, alias, password});
  }
  if (!ok) {
    r.outcome = LoginResult::ServerError;
    r.error = rs.lastError();
    return r;
  }
  if (rs.AtEnd()) return r;
  r.outcome = LoginResult::Admitted;
  r.alias = rs.text(QStringLiteral("user_alias"));
  r.group = rs.text(QStringLiteral("user_group"));
  r.office = rs.text(QStringLiteral("user_kantor"));
  return r;
}

Result<QDate> LoginService::serverDate(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT now() as xTanggal"), conn)) return Result<QDate>::failure(rs.lastError());
  if (rs.AtEnd()) return QDate();
  return rs.Value(QStringLiteral("xtanggal")).toDate();
}
