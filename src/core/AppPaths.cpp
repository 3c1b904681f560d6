/*
 * Resolves the program's files from the executable's folder or a test override, and the user's
 * documents, data and cache folders from QStandardPaths with a home-relative fallback. The
 * temporary folder is one QTemporaryDir held in a function-local static: tempDir makes it on first
 * use or after it was dropped, deleteTempFiles empties it, removeTempDir drops it.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {
// Empty means no override: programDir then asks Qt for the executable's folder.
QString g_programDir;

QString userFolder(QStandardPaths::StandardLocation where, const QString& fallback) {
  QString base = QStandardPaths::writableLocation(where);
  // When Qt knows no such location, the folder under home is used, e.g. home + "/Documents".
  if (base.isEmpty()) base = QDir::homePath() + fallback;
  return base;
}

void ownerOnly(const QString& path) {
  // 0700: only the owner may list, read or enter the folder.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The running program's temporary folder. It lives until the program ends: the static's
// destructor removes the folder with everything still in it.
std::unique_ptr<QTemporaryDir>& ownTemp() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}
}  // namespace

namespace AppPaths {

QString programDir() {
  if (!g_programDir.isEmpty()) return g_programDir;
  return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir) { g_programDir = dir; }

QString connDatPath() { return QDir(programDir()).filePath(QStringLiteral("conn.dat")); }

QString settingsPath() {
  QString beside = QDir(programDir()).filePath(QStringLiteral("olvenix.ini"));
  // An override forces the path beside conn.dat even when no file is there; otherwise the user's
  // config copy wins only when it exists, and the beside path is returned when neither exists.
  if (QFileInfo::exists(beside) || !g_programDir.isEmpty()) return beside;
  QString cfg = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QString user = QDir(cfg).filePath(QStringLiteral("olvenix/olvenix.ini"));
  return QFileInfo::exists(user) ? user : beside;
}

QString exportDir() {
  const QString path = QDir(userFolder(QStandardPaths::DocumentsLocation, QStringLiteral("/Documents")))
                           .filePath(QStringLiteral("OLVENIX"));
  if (!QDir().mkpath(path)) return {};
  return path;
}

QString logDir() {
  const QString path = QDir(userFolder(QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share")))
                           .filePath(QStringLiteral("olvenix"));
  // A failure to make the folder is not reported: the path is returned all the same.
  QDir().mkpath(path);
  return path;
}

QString tempDir() {
  std::unique_ptr<QTemporaryDir>& dir = ownTemp();
  // Also rebuilt when an earlier attempt left an invalid object, so a later call tries again.
  if (!dir || !dir->isValid()) {
    // Under the user's own cache folder, so no other user can have made it or read it; the
    // random part keeps two running programs apart.
    const QString base = QDir(userFolder(QStandardPaths::GenericCacheLocation, QStringLiteral("/.cache")))
                             .filePath(QStringLiteral("olvenix"));
    QDir().mkpath(base);
    ownerOnly(base);
    dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("tmp-XXXXXX")));
    if (!dir->isValid()) return {};
    ownerOnly(dir->path());
  }
  return dir->path();
}

void deleteTempFiles() {
  const std::unique_ptr<QTemporaryDir>& dir = ownTemp();
  if (!dir || !dir->isValid()) return;
  QDir d(dir->path());
  // Only files at the top level go; subfolders and what they hold stay.
  for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(fi.absoluteFilePath());
}

// Destroying the QTemporaryDir removes the folder with everything in it; the next tempDir call
// makes a fresh one under a new random name.
void removeTempDir() { ownTemp().reset(); }

}  // namespace AppPaths
