#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_programDir;
}

namespace AppPaths {

QString programDir() {
  if (!g_programDir.isEmpty()) return g_programDir;
  return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir) { g_programDir = dir; }

QString connDatPath() { return QDir(programDir()).filePath(QStringLiteral("conn.dat")); }

QString settingsPath() {
  QString beside = QDir(programDir()).filePath(QStringLiteral("olvenix.ini"));
  if (QFileInfo::exists(beside) || !g_programDir.isEmpty()) return beside;
  QString cfg = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QString user = QDir(cfg).filePath(QStringLiteral("olvenix/olvenix.ini"));
  return QFileInfo::exists(user) ? user : beside;
}

QString tempDir() {
  // Under the user's own cache folder, so no other user can have made it or read it.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
  const QString path = QDir(base).filePath(QStringLiteral("olvenix/tmp"));
  QDir().mkpath(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

void deleteTempFiles() {
  QDir d(tempDir());
  for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) QFile::remove(fi.absoluteFilePath());
}

}  // namespace AppPaths
