/*
 * Creates the application and returns runOlvenix's result as the exit code.
 */
#include <QApplication>

#include "app/AppStart.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return runOlvenix(app);
}
