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
//
// A cut may be given a question instead of a plain deadline (Ask): a statement that is still not
// answered at its deadline is taken for one of a silent server only when the server does not
// answer the question either. At the deadline the watcher asks, on a thread of its own and by
// another connection, whether the server still works on the statement: while it answers that it
// does, the wait goes on (asked again each `again`) up to the work's own end (`workUntil`); no
// answer within kAskMs cuts, and so does an answer that the statement is no longer worked on
// (its answer went out and was lost on the way), after a short grace for an answer on its way.

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class SocketCut {
public:
  // What the server answers when asked whether it still works on the statement.
  enum class Answer { Working, Idle, NoAnswer };
  // Milliseconds the server is given at most to answer the question.
  static constexpr int kAskMs = 5000;
  struct Ask {
    std::function<Answer()> ask;                   // none: a plain deadline
    std::chrono::steady_clock::time_point workUntil;  // no wait goes on past this
    std::chrono::milliseconds again{10000};           // the next question after a "working"
    std::chrono::milliseconds within{kAskMs};         // the time the server has to answer it
  };
  // Milliseconds an answer said to be on its way is waited for before the cut.
  static constexpr int kIdleGraceMs = 1000;

  SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline);
  SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline, Ask ask);
  ~SocketCut();
  SocketCut(const SocketCut&) = delete;
  SocketCut& operator=(const SocketCut&) = delete;

  // The deadline passed and the socket was shut.
  bool fired() const { return fired_.load(); }
  // The cut came at the work's end while the server still said it worked on the statement.
  bool pastWork() const { return pastWork_.load(); }
  // How often the server answered that it still worked on the statement.
  int workingAnswers() const { return working_.load(); }
  // Shuts the socket now (a connection found past its deadline before its statement).
  static void cutNow(const QSqlDatabase& db);
  // The client library's socket of an open connection; -1 when there is none.
  static int socketOf(const QSqlDatabase& db);

private:
  friend struct SocketWatcher;
  int fd_ = -1;
  bool armed_ = false;
  std::atomic<bool> fired_{false};
  std::atomic<bool> pastWork_{false};
  std::atomic<int> working_{0};
  Ask ask_;
  bool asking_ = false;    // a question is out (under the watcher's lock)
  bool idleSeen_ = false;  // the server said the statement was no longer worked on
  // The question's hold on this cut: emptied (under the watcher's lock) when the cut goes.
  std::shared_ptr<SocketCut*> self_;
};
