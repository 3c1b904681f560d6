#pragma once
// A table renamed away while this object lives, so that every read over it fails on the server
// with the server's own text; renamed back when it goes.

#include <QString>

#include "support/TestDb.h"

class HiddenTable {
public:
  explicit HiddenTable(const QString& table) : table_(table) {
    TestDb::exec(QStringLiteral("RENAME TABLE `%1` TO `%1_hilang`").arg(table_));
  }
  ~HiddenTable() { TestDb::exec(QStringLiteral("RENAME TABLE `%1_hilang` TO `%1`").arg(table_)); }
  HiddenTable(const HiddenTable&) = delete;
  HiddenTable& operator=(const HiddenTable&) = delete;

private:
  QString table_;
};
