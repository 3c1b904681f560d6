/*
 * Runs two threads, each with its own program connection and its own copy of the session, that
 * meet at a latch and then save together; their failures are summed and their numbers pooled.
 */
#include "support/TwoClerks.h"

#include <atomic>
#include <latch>
#include <thread>

#include "core/Session.h"
#include "support/TestDb.h"

ClerksNumbers twoClerksSaving(int each, const ClerkSave& save) {
  std::latch start(2);
  std::atomic<int> failures{0};
  QStringList numbers[2];
  auto clerk = [&](int who) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    // The session is copied before the latch, while no save is running yet.
    const Session s = session();
    start.arrive_and_wait();
    for (int i = 0; i < each; ++i) {
      QString number;
      if (!save(conn, s, &number).ok())
        ++failures;
      else
        numbers[who] << number;
    }
  };
  std::thread a(clerk, 0), b(clerk, 1);
  a.join();
  b.join();
  ClerksNumbers r;
  r.failures = failures.load();
  for (const QStringList& l : numbers)
    for (const QString& n : l) r.numbers.insert(n);
  return r;
}
