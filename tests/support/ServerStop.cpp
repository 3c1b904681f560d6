#include "support/ServerStop.h"

#include <QFile>
#include <QString>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestDb.h"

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
