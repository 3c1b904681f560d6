#pragma once
// The application parameters (set_app): the list and the save of one key.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

class AppParamService {
public:
  explicit AppParamService(DbConnection& conn);

  // Every parameter as (key, value), as the server returns them.
  Result<QList<std::pair<QString, QString>>> list();
  // A key's value as it is now (of several rows of the key, the last written, as the parameters
  // are read); nothing when the key has no row.
  Result<std::optional<QString>> value(const QString& key);
  // Trims key and value (written back) and replaces the key's rows with one row, in one
  // transaction: a failed insert keeps the old value. Keys compare exactly, letter case
  // included. No checks: an empty key is a key like any other.
  ServiceOutcome save(QString& key, QString& value);

private:
  DbConnection& conn_;
};
