#pragma once
// Where the program finds conn.dat and olvenix.ini, and its private temporary folder.

#include <QString>

namespace AppPaths {
QString programDir();                       // the executable's folder (tests may override)
void setProgramDir(const QString& dir);     // for tests
QString connDatPath();                      // programDir()/conn.dat
QString settingsPath();                     // olvenix.ini beside conn.dat, else the user's config folder
QString tempDir();                          // private temporary folder, created on first use
void deleteTempFiles();                     // "delete the temporary files": that folder's files
}  // namespace AppPaths
