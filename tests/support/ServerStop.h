#pragma once
// The test server made to stop answering: its process is stopped (SIGSTOP), as a hung server or a
// network gone silent looks to the program, until the guard lets it go (SIGCONT). The guard is
// made once every thread of the server has stopped (a stop reaches a thread under way only when it
// next runs, and such a thread could still answer the statement sent next). A process of
// its own lets the server go after `safetyMs` whatever becomes of the test, so that a test that
// fails or dies never leaves the server stopped for the tests after it.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <thread>

class ServerStop {
public:
  explicit ServerStop(int safetyMs = 30000);
  ~ServerStop();
  ServerStop(const ServerStop&) = delete;
  ServerStop& operator=(const ServerStop&) = delete;
  bool stopped() const { return stopped_; }
  void release();

private:
  pid_t server_ = 0;
  pid_t safety_ = 0;
  bool stopped_ = false;
};

// The test server stopped `afterMs` from now, from a thread of its own (the statement the test
// sends meanwhile is under way on the server when it stops), until release() or the end of the
// guard lets it go.
class ServerStopAfter {
public:
  ServerStopAfter(int afterMs, int safetyMs);
  ~ServerStopAfter() { release(); }
  ServerStopAfter(const ServerStopAfter&) = delete;
  ServerStopAfter& operator=(const ServerStopAfter&) = delete;
  void release();

private:
  std::atomic<bool> letGo_{false};
  std::unique_ptr<ServerStop> stop_;
  std::thread stopper_;
};
