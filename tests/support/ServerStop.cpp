#include "support/ServerStop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestDb.h"

namespace {
// Whether every thread of the process has stopped. A stop signal reaches each thread when it next
// runs: until then a thread already under way may still answer a statement that comes just after
// kill() returned.
bool allThreadsStopped(pid_t pid) {
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (ids.isEmpty()) return false;
  for (const QString& id : ids) {
    QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly)) continue;  // a thread that ended meanwhile
    const QByteArray text = stat.readAll();
    const qsizetype at = text.lastIndexOf(')');
    const char state = at >= 0 && at + 2 < text.size() ? text[at + 2] : '?';
    if (state != 'T' && state != 't') return false;
  }
  return true;
}
}  // namespace

ServerStop::ServerStop(int safetyMs) {
  QFile f(TestDb::scalar("SELECT @@pid_file").toString());
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "the test server's pid file cannot be read: " << f.fileName().toStdString();
    return;
  }
  server_ = QString::fromLatin1(f.readAll()).trimmed().toInt();
  if (server_ <= 1) {
    ADD_FAILURE() << "no pid in the test server's pid file";
    return;
  }
  safety_ = fork();
  if (safety_ == 0) {
    // the safety: lets the server go after safetyMs, even when the test process died
    setsid();
    usleep(static_cast<useconds_t>(safetyMs) * 1000);
    kill(server_, SIGCONT);
    _exit(0);
  }
  stopped_ = kill(server_, SIGSTOP) == 0;
  EXPECT_TRUE(stopped_) << "the test server could not be stopped";
  if (!stopped_) return;
  QElapsedTimer t;
  t.start();
  while (!allThreadsStopped(server_) && t.elapsed() < 5000) QThread::usleep(200);
  EXPECT_TRUE(allThreadsStopped(server_)) << "the test server's threads did not all stop";
}

ServerStop::~ServerStop() { release(); }

void ServerStop::release() {
  if (server_ > 1 && stopped_) kill(server_, SIGCONT);
  stopped_ = false;
  if (safety_ > 0) {
    kill(safety_, SIGKILL);
    waitpid(safety_, nullptr, 0);
    safety_ = 0;
  }
}

ServerStopAfter::ServerStopAfter(int afterMs, int safetyMs)
    : stopper_([this, afterMs, safetyMs] {
        QThread::msleep(static_cast<unsigned long>(afterMs));
        stop_ = std::make_unique<ServerStop>(safetyMs);
        while (!letGo_) QThread::msleep(20);
        stop_.reset();
      }) {}

void ServerStopAfter::release() {
  letGo_ = true;
  if (stopper_.joinable()) stopper_.join();
}
