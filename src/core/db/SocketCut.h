#pragma once
// A bound on how long a connection may wait for its server. A statement the client library sends
// waits for the answer as long as the socket stays open: a server that does not answer (its
// process stopped, a network gone silent) keeps it waiting until TCP gives up, minutes later.
// While a SocketCut lives, the program's one watcher thread keeps its deadline; when it passes
// first, the connection's socket is shut (shutdown(2), both ways), the waiting call returns at
// once with a lost connection, and the connection is of no further use but to be closed. The cut
// is made under the watcher's lock while the SocketCut is registered, and the SocketCut is let go
// before its connection can close or open again, so a socket number reused by another connection
// is never shut. Arming and letting go cost a lock each, no thread.

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <atomic>

class SocketCut {
public:
  SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline);
  ~SocketCut();
  SocketCut(const SocketCut&) = delete;
  SocketCut& operator=(const SocketCut&) = delete;

  // The deadline passed and the socket was shut.
  bool fired() const { return fired_.load(); }
  // Shuts the socket now (a connection found past its deadline before its statement).
  static void cutNow(const QSqlDatabase& db);
  // The client library's socket of an open connection; -1 when there is none.
  static int socketOf(const QSqlDatabase& db);

private:
  friend struct SocketWatcher;
  int fd_ = -1;
  bool armed_ = false;
  std::atomic<bool> fired_{false};
};
