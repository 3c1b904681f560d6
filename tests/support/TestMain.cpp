// One QApplication for the whole test binary.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/BackgroundThreads.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {
// scripts/test starts several test servers and gives each test one of them through CTest's
// resources: CTEST_RESOURCE_GROUP_0_DATABASE is "id:N,slots:1", and the server N's socket is
// OLVENIX_TEST_SOCKET_N. Without them (a test run by hand) OLVENIX_TEST_SOCKET stands.
void takeTheServerGiven() {
  if (qEnvironmentVariableIntValue("CTEST_RESOURCE_GROUP_COUNT") < 1) return;
  const QString given = qEnvironmentVariable("CTEST_RESOURCE_GROUP_0_DATABASE");
  for (const QString& part : given.split(QLatin1Char(','))) {
    if (!part.startsWith(QLatin1String("id:"))) continue;
    const QByteArray socket = qgetenv(("OLVENIX_TEST_SOCKET_" + part.mid(3)).toLatin1().constData());
    if (!socket.isEmpty()) qputenv("OLVENIX_TEST_SOCKET", socket);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  takeTheServerGiven();
  // The tests' own home: exports, the log, settings and temporary folders never reach the real
  // user's folders.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/olvenix-testhome-XXXXXX"));
  if (home.isValid()) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  // a watch round or a stopped work a test left running ends before the driver is unloaded
  BackgroundThreads::waitAll(QDeadlineTimer(15000));
  releaseConnections();
  TestDb::releaseAdmin();
  return rc;
}
