// One QApplication for the whole test binary.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/db/Koneksi.h"
#include "support/TestDb.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  releaseConnections();
  TestDb::releaseAdmin();
  return rc;
}
