#pragma once
// A network between the program and the test server that the test can break. The proxy listens on
// a loopback TCP port and passes every byte to the test server's unix socket and back. Armed with
// a statement (a test on the SQL text a client sends, plain or prepared), it lets that statement
// reach the server and then breaks the network at its answer:
//   Drop:   the answer is dropped, every connection through the proxy is closed, and new
//           connections are refused for `downMs` (a LAN that drops and comes back: a switch
//           restarting);
//   Silent: nothing more passes either way on any connection, and new connections are taken but
//           never answered, for `downMs` (a network gone silent); then the silent connections are
//           closed and new ones pass again.
//   HalfOpen: the statement never reaches the server, and the network goes silent as above; when
//           it comes back the clients' sockets are closed but the server's are kept open, never
//           written to, until the proxy ends (a link dropped half-open: the server is never told).
// A test points the program at it with the settings' host 127.0.0.1 and port(). Loopback only.

#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>

class CutProxy {
public:
  enum Mode { Drop, Silent, HalfOpen };
  explicit CutProxy(const QByteArray& serverSocket);
  ~CutProxy();
  CutProxy(const CutProxy&) = delete;
  CutProxy& operator=(const CutProxy&) = delete;

  int port() const;
  // Breaks the network at the answer of the next statement `match` takes (once); HalfOpen: when
  // the statement is sent, which never reaches the server.
  void armAt(std::function<bool(const QByteArray& sql)> match, Mode mode, int downMs);
  // Breaks the network now, as armAt does at an answer.
  void breakNow(Mode mode, int downMs);
  // Ends the break now: the network comes back at the loop's next turn (a test that has seen what
  // it wanted of the break need not wait for the rest of it).
  void upNow();
  // How often the network was broken, and whether it is down now.
  int breaks() const;
  bool down() const;
  // Milliseconds since the network last broke (-1: never): what a test times from the moment the
  // statement it armed reached the server, whatever the work before it took.
  qint64 msSinceBreak() const;
  // Statements seen from clients (plain and prepared executions) that `match` takes.
  int seen(const std::function<bool(const QByteArray& sql)>& match) const;

  // A test on the text: the statement contains `text` (case-sensitive).
  static std::function<bool(const QByteArray&)> containing(const QByteArray& text);

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
