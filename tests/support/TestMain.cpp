// One QApplication for the whole test binary.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/db/Koneksi.h"
#include "support/TestDb.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
  releaseConnections();
  TestDb::releaseAdmin();
  return rc;
}
