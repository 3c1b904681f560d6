#pragma once
// Where the program finds conn.dat and olvenix.ini, where it writes exports and its log, and its
// private temporary folder.

#include <QString>

namespace AppPaths {
QString programDir();                    // the executable's folder (tests may override)
void setProgramDir(const QString& dir);  // for tests
QString connDatPath();                   // programDir()/conn.dat
QString settingsPath();                  // olvenix.ini beside conn.dat, else the user's config folder
// The user's export folder: "OLVENIX" in the user's documents folder, created when missing.
// The program writes exports there and never deletes one. Empty when it cannot be made.
QString exportDir();
// The folder of the program's log file (the user's data folder), created when missing.
QString logDir();
// This running program's own temporary folder, under the user's cache folder, created on first
// use and removed with its files when the program ends. Two running programs never share one.
QString tempDir();
void deleteTempFiles();  // "delete the temporary files": that folder's files
void removeTempDir();    // the folder and its files, as at the program's end
}  // namespace AppPaths
