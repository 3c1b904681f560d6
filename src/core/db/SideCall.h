#pragma once
// One short call beside a statement under way, on a connection of its own made with the client
// library alone (no Qt object, so that it may run on a thread of its own while the program ends):
// the question whether the server still works on a statement (AnswerBound), the stop of a session
// the program gave up (stopOnServer). The login is the connection's own (DbConnection::OpenArgs);
// the values are bound. The connect, the call and its answer each wait at most `withinMs`
// (rounded up to whole seconds, the client library's unit).

#include <QVariantList>
#include <optional>

#include "core/db/DbConnection.h"

namespace SideCall {

enum class Outcome {
  Answered,     // the server ran the call
  Refused,      // the server answered with an error (logged)
  Unreachable,  // no connection, or no answer in time
};

// Runs `sql` with the whole-number values bound; a first column of a first row, when the call
// gives one, goes to *value. With `answer`, that statement (no values: a procedure's OUT value read
// back, `SELECT @…`) runs next on the same connection and gives *value instead.
Outcome run(const DbConnection::OpenArgs& login, const char* sql, const QList<qint64>& values, int withinMs,
            std::optional<qint64>* value = nullptr, const char* answer = nullptr);

}  // namespace SideCall
