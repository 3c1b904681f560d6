#pragma once
// The main window's watch works off the window's thread: a test that signs in or runs the watch
// waits here until what it found is shown (the clerk's book opened, the round ended, the session
// checked).

#include <QTest>

#include "core/db/EntryBook.h"
#include "core/main/frmMain.h"

namespace WatchWait {
// Until the round under way (if any) has ended and its findings were handed over.
inline bool roundDone(frmMain* m, int ms = 15000) {
  return QTest::qWaitFor([m] { return !m->entryWatch->busy(); }, ms);
}
// startUp()'s sign-in: until the clerk's book has opened on the database it reads, and the look
// it starts then has ended.
inline bool signedIn(frmMain* m, int ms = 15000) {
  if (!QTest::qWaitFor([] { return !EntryBook::instance().awaiting(); }, ms)) return false;
  QTest::qWait(20);  // the look the opening starts
  return roundDone(m, ms);
}
// One watch: the session check and the look of one round (started once the round under way, if
// any, has ended), ended.
inline bool watch(frmMain* m, int ms = 15000) {
  if (!roundDone(m, ms)) return false;
  m->checkSession();
  return roundDone(m, ms);
}
}  // namespace WatchWait
