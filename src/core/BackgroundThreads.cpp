/*
 * Keeps a mutex-guarded count of live Running objects, with a condition variable signalled when
 * the count drops to zero, on which waitAll sleeps.
 */
#include "core/BackgroundThreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BackgroundThreads {

namespace {
std::mutex g_m;
std::condition_variable g_none;
int g_running = 0;
}  // namespace

Running::Running() {
  std::lock_guard<std::mutex> lock(g_m);
  ++g_running;
}

Running::~Running() {
  std::lock_guard<std::mutex> lock(g_m);
  if (--g_running == 0) g_none.notify_all();
}

bool waitAll(QDeadlineTimer deadline) {
  std::unique_lock<std::mutex> lock(g_m);
  // The predicate makes the wait return at once when nothing runs and sleep again after a spurious
  // wake.
  const auto none = [] { return g_running == 0; };
  if (deadline.isForever()) {
    g_none.wait(lock, none);
    return true;
  }
  // The remaining time is clamped at zero, so an expired deadline only checks the count once.
  return g_none.wait_for(lock, std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime())), none);
}

}  // namespace BackgroundThreads
