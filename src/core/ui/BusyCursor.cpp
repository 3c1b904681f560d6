#include "core/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::BusyCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

BusyCursor::~BusyCursor() { end(); }

void BusyCursor::end() {
  if (!on_) return;
  on_ = false;
  QApplication::restoreOverrideCursor();
}
