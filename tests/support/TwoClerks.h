#pragma once
// Two clerks saving new records at the same moment, each on a connection of its own opened
// through the program's login, so that both draw numbers on one prefix at once.

#include <QSet>
#include <QString>
#include <functional>

#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct ClerksNumbers {
  int failures = 0;       // saves that did not succeed
  QSet<QString> numbers;  // the numbers the successful saves handed back, each once
};

// One save of a clerk: writes a new record through `conn` as `s` and hands back its number.
using ClerkSave = std::function<ServiceOutcome(DbConnection& conn, const Session& s, QString* number)>;

// Both clerks start together (with a copy of the run's session each) and save `each` records.
ClerksNumbers twoClerksSaving(int each, const ClerkSave& save);
