#pragma once
// A table of the work schema `dizurizo-kerja`: the client's own tables, made by db/ (the program's
// login makes no table anywhere), where no code of the server reads. Today one: olvenix_tx_mark,
// the marks of guarded transactions (DbConnection::beginTransaction), one row per open
// transaction, keyed by its connection's own random key.

#include <QString>

inline QString workTable(const QString& name) { return QStringLiteral("`dizurizo-kerja`.`%1`").arg(name); }
