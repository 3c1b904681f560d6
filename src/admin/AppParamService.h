#pragma once
// The application parameters (set_app): the list and the save of one key.

#include <QList>
#include <QString>
#include <utility>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

class AppParamService {
public:
  explicit AppParamService(DbConnection& conn);

  // Every parameter as (key, value), as the server returns them.
  Result<QList<std::pair<QString, QString>>> list();
  // Trims key and value (written back) and replaces the key's rows with one row, in one
  // transaction: a failed insert keeps the old value. Keys compare exactly, letter case
  // included. No checks: an empty key is a key like any other.
  ServiceOutcome save(QString& key, QString& value);

private:
  DbConnection& conn_;
};
