/*
 * Sends the program's Qt messages to a log file and then on to the handler that was active before.
 * install() opens the file and hooks the handler; handler() and install() take the same mutex
 * around the file.
 */
#include "core/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstdio>

#include "core/AppPaths.h"

namespace {
constexpr qint64 kMaxBytes = 1024 * 1024;

QMutex g_mutex;
QFile* g_file = nullptr;
QtMessageHandler g_previous = nullptr;
bool g_debug = false;

const char* kind(QtMsgType t) {
  switch (t) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "?";
}

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  // Debug messages are dropped before both the file and the earlier handler unless OLVENIX_DEBUG
  // was 1 at install.
  if (type == QtDebugMsg && !g_debug) return;
  {
    QMutexLocker lock(&g_mutex);
    if (g_file && g_file->isOpen()) {
      const QByteArray line =
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")).toUtf8() + kind(type) +
          ' ' + (ctx.category ? ctx.category : "default") + ": " + msg.toUtf8() + '\n';
      g_file->write(line);
      g_file->flush();
    }
  }
  // Called after the lock is released; with no earlier handler, only the message text goes to
  // stderr.
  if (g_previous)
    g_previous(type, ctx, msg);
  else
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}
}  // namespace

namespace LogFile {

QString path() { return QDir(AppPaths::logDir()).filePath(QStringLiteral("olvenix.log")); }

QString install() {
  QMutexLocker lock(&g_mutex);
  g_debug = qEnvironmentVariableIntValue("OLVENIX_DEBUG") == 1;
  const QString p = path();
  // Size is checked only here, at install; a missing file has size 0 and is not moved.
  if (QFileInfo(p).size() > kMaxBytes) {
    QFile::remove(p + QStringLiteral(".1"));
    QFile::rename(p, p + QStringLiteral(".1"));
  }
  if (!g_file) g_file = new QFile(p);
  if (!g_file->isOpen() && !g_file->open(QIODevice::Append | QIODevice::Text)) {
    delete g_file;
    g_file = nullptr;
  } else {
    g_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // The earlier handler is captured once, so a second install() does not chain the handler to
  // itself.
  if (!g_previous) g_previous = qInstallMessageHandler(handler);
  return g_file ? p : QString();
}

}  // namespace LogFile
