#pragma once
// A work table of a connection: a temporary table in the work schema, which holds no table of its
// own and where no code of the server reads. The program's login may make temporary tables there
// alone, so that none of them can stand in front of a table the server's guards read.

#include <QString>

inline QString workTable(const QString& name) { return QStringLiteral("`dizurizo-kerja`.`%1`").arg(name); }
