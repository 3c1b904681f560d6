#pragma once
// Splits a typed SQL text into the statements the query editors send one by one: a ";" ends a
// statement only outside quotes ('…', "…", `…`) and comments (-- to the line end, # to the line
// end, /* … */); the text after the last ";" is a statement of its own; pieces holding nothing
// but blanks and comments are left out. Each statement is given without its ";", blanks around
// it trimmed, line breaks inside it kept. There is no length limit.
//
// DELIMITER is a command of the command-line client, not SQL: a text using it is split at its
// ";" like any other.

#include <QString>
#include <QStringList>

namespace StatementSplit {
QStringList split(const QString& text);
}
