#include "core/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QThread>
#include <QWidget>

#include "core/db/DbRetry.h"

namespace {
bool g_statementShown = false;  // the busy pointer was set for the running statement

// While a statement of the window's thread runs (a posting that waits for another clerk's record,
// a list that waits for a table), the pointer shows that the program works. Set before the
// statement starts (the window system takes a pointer's change at once) and put back when it
// ended. No events are processed for it: a queued call or a posted event run at the start of a
// statement would run the program's code in the middle of another action (a dialog's driver, a
// list's reload). Nothing when a screen already shows its own pointer, when no window is shown,
// or off the window's thread.
void showWhileStatementsRun(bool starting, bool /*mayProcessEvents*/) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return;
  if (!starting) {
    if (g_statementShown) {
      g_statementShown = false;
      QApplication::restoreOverrideCursor();
    }
    return;
  }
  if (QApplication::overrideCursor()) return;
  bool shown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) {
      shown = true;
      break;
    }
  if (!shown) return;
  QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  g_statementShown = true;
}

// Installed with the program's first BusyCursor code linked in: one place for every screen.
const bool g_installed = (setStatementWaitHook(&showWhileStatementsRun), true);
}  // namespace

BusyCursor::BusyCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

BusyCursor::~BusyCursor() { end(); }

void BusyCursor::end() {
  if (!on_) return;
  on_ = false;
  QApplication::restoreOverrideCursor();
}

bool BusyCursor::showsWhileStatementsRun() { return g_installed; }
