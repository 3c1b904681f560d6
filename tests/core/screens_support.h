#pragma once
// Helpers of the core screen tests.

#include <QString>

#include "support/TestDb.h"

// Makes every insert into a table fail with a server error while it lives.
class FailingInserts {
public:
  explicit FailingInserts(const QString& table) : name_(QStringLiteral("test_fail_") + table) {
    TestDb::exec(QStringLiteral("CREATE OR REPLACE TRIGGER `%1` BEFORE INSERT ON `%2` FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'insert refused by test'")
                     .arg(name_, table));
  }
  ~FailingInserts() { TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS `%1`").arg(name_)); }
  FailingInserts(const FailingInserts&) = delete;
  FailingInserts& operator=(const FailingInserts&) = delete;

private:
  QString name_;
};
