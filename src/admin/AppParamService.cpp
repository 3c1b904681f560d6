/*
 * Reads and writes the application parameters in set_app over one shared connection. list returns
 * every (key, value) row in server order, and value returns the newest row of one key. save trims
 * its arguments, then deletes and reinserts the key inside runTransaction. It announces a
 * DataKind::Settings change only after a save succeeds.
 */
#include "admin/AppParamService.h"

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

AppParamService::AppParamService(DbConnection& conn) : conn_(conn) {}

Result<QList<std::pair<QString, QString>>> AppParamService::list() {
  QList<std::pair<QString, QString>> rows;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(QStringLiteral("SELECT app_case, app_text FROM set_app"), conn_, {},
                              [&rows](const DbRecordSource& r) {
                                rows.append({r.text(QStringLiteral("app_case")), r.text(QStringLiteral("app_text"))});
                                return true;
                              });
  if (!ok) return Result<QList<std::pair<QString, QString>>>::failure(rs.lastError());
  return rows;
}

Result<std::optional<QString>> AppParamService::value(const QString& key) {
  DbRecordSource rs;
  // The highest app_id is taken as the last written row, and LIMIT 1 drops any older duplicates of
  // the key.
  if (!rs.Open(QStringLiteral("SELECT app_text FROM set_app WHERE app_case = ? ORDER BY app_id DESC LIMIT 1"), conn_,
               {key}))
    return Result<std::optional<QString>>::failure(rs.lastError());
  // A missing key is a success holding an empty optional, not a failure.
  if (rs.AtEnd()) return std::optional<QString>();
  return std::optional<QString>(rs.text(QStringLiteral("app_text")));
}

ServiceOutcome AppParamService::save(QString& key, QString& value) {
  // Trimming happens before the transaction, so the delete and the insert both use the trimmed
  // key, and the caller sees the trimmed text.
  key = key.trimmed();
  value = value.trimmed();
  const ServiceOutcome r = runTransaction(conn_, [&]() -> ServiceOutcome {
    // app_case has a binary collation: "kantor" never touches the row of "Kantor".
    if (!conn_.Execute(QStringLiteral("DELETE FROM set_app WHERE app_case = ?"), {key}))
      return ServiceOutcome::serverError(conn_.lastError());
    if (!conn_.Execute(QStringLiteral("INSERT INTO set_app SET app_case = ?, app_text = ?"), {key, value}))
      return ServiceOutcome::serverError(conn_.lastError());
    return {};
  });
  // Listeners hear of the change only once the transaction has succeeded, and the trimmed key is
  // what they receive.
  if (r.ok()) DataEvents::announce(DataKind::Settings, key);
  return r;
}
