#pragma once
// A bound on how long a connection may wait for its server. A statement the client library sends
// waits for the answer as long as the socket stays open: a server that does not answer (its
// process stopped, a network gone silent) keeps it waiting until TCP gives up, minutes later.
// While a SocketCut lives, a thread of its own watches the deadline; when it passes first, the
// connection's socket is shut (shutdown(2), both ways), the waiting call returns at once with a
// lost connection, and the connection is of no further use but to be closed. The cut never
// touches a socket after the SocketCut is gone, so the connection may be closed right after it.

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <condition_variable>
#include <mutex>
#include <thread>

class SocketCut {
public:
  SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline);
  ~SocketCut();
  SocketCut(const SocketCut&) = delete;
  SocketCut& operator=(const SocketCut&) = delete;

  // The deadline passed and the socket was shut.
  bool fired() const;
  // Shuts the socket now (a connection found past its deadline before its statement).
  static void cutNow(const QSqlDatabase& db);

private:
  int fd_ = -1;
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread watch_;
};
