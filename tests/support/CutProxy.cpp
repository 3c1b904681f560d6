/*
 * Forwards a test client's TCP connections on a loopback port to a server on a Unix socket, on one
 * background thread, and records the text of each statement it can frame. A test can arm it with a
 * matcher, or break it at once. For an armed statement, HalfOpen breaks before the statement
 * reaches the server; other modes break when the server's answer arrives. Drop closes every link
 * and the listener; other modes make links silent. After the down time the loop reopens the
 * listener or ends the silent links. Impl's fields are shared between the loop and callers under
 * one mutex, and the wake pipe cuts poll's wait short.
 */
#include "CutProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// One client's connection through the proxy: its two sockets and what was read of each way.
struct Pair {
  int client = -1, server = -1;
  QByteArray fromClient, fromServer;  // bytes not yet framed into packets
  // Maps a statement id from the server's prepare answer to its text, so a later execute by id can
  // be matched by its SQL.
  std::map<quint32, QByteArray> prepared;
  QByteArray preparing;  // the text of a prepare whose answer has not come yet
  bool armed = false;    // the statement the test waits for was sent: break at its answer
  bool held = false;     // the statement the test waits for is held back (HalfOpen): break now
  bool silent = false;   // nothing passes any more
  bool greeted = false;  // a connection taken while the network was silent: never answered
};

// Binds to loopback only. Port 0 lets the kernel choose, and the constructor reads the port back.
// Returns -1, with the socket closed, if bind or listen fails.
int listenOn(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connectUnix(const QByteArray& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The zeroed struct keeps the last byte of sun_path zero, so the path is always terminated.
  std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Loops over partial sends. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
bool sendAll(int fd, const char* p, qsizetype n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= w;
  }
  return true;
}

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513.
quint32 le32(const char* p) {
  return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

// Takes the whole packets off the front of `buf`, each as (sequence number, payload).
std::vector<std::pair<int, QByteArray>> packets(QByteArray& buf) {
  std::vector<std::pair<int, QByteArray>> out;
  while (buf.size() >= 4) {
    // The header is a three-byte little-endian length and a sequence byte. For example, 05 00 00
    // 00 plus five bytes is one packet with sequence 0. A partial packet stays in buf for the next
    // read.
    const int len = int(uchar(buf[0])) | int(uchar(buf[1])) << 8 | int(uchar(buf[2])) << 16;
    if (buf.size() < 4 + len) break;
    out.emplace_back(int(uchar(buf[3])), buf.mid(4, len));
    buf.remove(0, 4 + len);
  }
  return out;
}
}  // namespace

struct CutProxy::Impl {
  QByteArray serverSocket;
  int port = 0;
  int listener = -1;
  int wake[2] = {-1, -1};
  std::thread loop;
  mutable std::mutex m;
  std::vector<std::unique_ptr<Pair>> pairs;
  std::function<bool(const QByteArray&)> match;
  Mode mode = Drop;
  int downMs = 0;
  bool stopping = false;
  Clock::time_point downUntil{};
  bool isDown = false;
  Mode downMode = Drop;
  int breaks = 0;
  Clock::time_point brokeAt{};
  std::vector<QByteArray> statements;
  std::vector<int> halfOpen;  // server sockets of links dropped half-open: kept until the end

  void closePair(Pair& p) {
    if (p.client >= 0) ::close(p.client);
    if (p.server >= 0) ::close(p.server);
    p.client = p.server = -1;
  }

  // The client's side goes; the server's stays open and is never written to again.
  void dropHalfOpen(Pair& p) {
    // The server socket is kept in halfOpen, so the server never sees a close. Only the destructor
    // closes it.
    if (p.server >= 0) halfOpen.push_back(p.server);
    p.server = -1;
    closePair(p);
  }

  // Called with the lock held.
  void breakNetwork(Mode how, int ms) {
    // Drop also closes the listener, so new connects are refused until comeBack. Other modes leave
    // sockets open, but the loop stops polling silent pairs, so their bytes wait unread.
    ++breaks;
    brokeAt = Clock::now();
    isDown = true;
    downMode = how;
    downUntil = Clock::now() + std::chrono::milliseconds(ms);
    if (how == Drop) {
      for (auto& p : pairs) closePair(*p);
      if (listener >= 0) ::close(listener);
      listener = -1;
    } else {
      for (auto& p : pairs) p->silent = true;
    }
  }

  // The loop calls this under the lock once downUntil has passed. Drop reopens on the same port.
  // HalfOpen keeps the server ends of silent pairs open; other modes close both ends.
  void comeBack() {
    isDown = false;
    if (downMode == Drop) {
      listener = listenOn(port);
    } else {
      for (auto& p : pairs)
        if (p->silent) downMode == HalfOpen ? dropHalfOpen(*p) : closePair(*p);
    }
  }

  void fromClient(Pair& p, const char* data, qsizetype n) {
    p.fromClient.append(data, n);
    for (auto& [seq, payload] : packets(p.fromClient)) {
      // Only a packet with sequence 0 starts a command; everything else is ignored here.
      if (seq != 0 || payload.isEmpty()) continue;
      QByteArray sql;
      const uchar cmd = uchar(payload[0]);
      if (cmd == 0x03) sql = payload.mid(1);
      if (cmd == 0x16) p.preparing = payload.mid(1);
      // Needs a command byte plus a four-byte id. An unknown id reads as empty text and is
      // skipped.
      if (cmd == 0x17 && payload.size() >= 5) sql = p.prepared[le32(payload.constData() + 1)];
      if (sql.isEmpty()) continue;
      statements.push_back(sql);
      // The matcher is cleared on its first hit, so one arming fires at most once.
      if (match && match(sql)) {
        match = nullptr;
        (mode == HalfOpen ? p.held : p.armed) = true;
      }
    }
  }

  void fromServer(Pair& p, const char* data, qsizetype n) {
    // Server bytes are framed only while a prepare awaits its answer; otherwise they pass through
    // unread.
    if (p.preparing.isEmpty()) return;
    p.fromServer.append(data, n);
    for (auto& [seq, payload] : packets(p.fromServer)) {
      if (p.preparing.isEmpty()) break;
      // A first reply with sequence 1, a leading 0x00 and an id stores the text under that id. Any
      // other reply just clears the pending prepare.
      if (seq == 1 && payload.size() >= 5 && uchar(payload[0]) == 0x00)
        p.prepared[le32(payload.constData() + 1)] = p.preparing;
      p.preparing.clear();
    }
    // Unframed leftovers are dropped, and the next read starts framing afresh.
    p.fromServer.clear();
  }

  // Each round builds the poll set under the lock and polls without it, so callers can take the
  // lock. It then handles the ready descriptors under the lock. The 50 ms timeout lets comeBack
  // run on time without a wake.
  void run() {
    std::vector<char> buf(65536);
    for (;;) {
      std::vector<pollfd> fds;
      std::vector<std::pair<Pair*, bool>> who;  // the pair, and whether the fd is its client's
      {
        std::lock_guard<std::mutex> lock(m);
        if (stopping) return;
        if (isDown && Clock::now() >= downUntil) comeBack();
        // Index 0 is always the wake pipe; the listener follows while it is open.
        fds.push_back({wake[0], POLLIN, 0});
        who.emplace_back(nullptr, false);
        if (listener >= 0) {
          fds.push_back({listener, POLLIN, 0});
          who.emplace_back(nullptr, true);
        }
        for (auto& p : pairs) {
          // Silent pairs are not polled, so their traffic stays queued in the kernel.
          if (p->client < 0 || p->silent) continue;
          fds.push_back({p->client, POLLIN, 0});
          who.emplace_back(p.get(), true);
          if (p->server >= 0) {
            fds.push_back({p->server, POLLIN, 0});
            who.emplace_back(p.get(), false);
          }
        }
      }
      ::poll(fds.data(), fds.size(), 50);
      std::lock_guard<std::mutex> lock(m);
      if (stopping) return;
      for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (i == 0) {
          char c[64];
          (void)::read(wake[0], c, sizeof c);
          continue;
        }
        Pair* p = who[i].first;
        if (!p) {
          if (fds[i].fd != listener) continue;
          const int c = ::accept(listener, nullptr, nullptr);
          if (c < 0) continue;
          auto fresh = std::make_unique<Pair>();
          fresh->client = c;
          // While down in a non-Drop mode, new connections are accepted but get no server link.
          if (isDown && downMode != Drop) {
            fresh->silent = true;  // taken, never answered
          } else {
            fresh->server = connectUnix(serverSocket);
            if (fresh->server < 0) closePair(*fresh);
          }
          pairs.push_back(std::move(fresh));
          continue;
        }
        if (p->client < 0 || p->silent) continue;
        const bool client = who[i].second;
        const int from = client ? p->client : p->server;
        const ssize_t r = ::recv(from, buf.data(), buf.size(), 0);
        // End of stream or an error on either side ends the whole pair.
        if (r <= 0) {
          closePair(*p);
          continue;
        }
        if (client) {
          fromClient(*p, buf.data(), r);
          if (p->held) {
            // the statement is held back: it never reaches the server, and the link drops half-open
            p->held = false;
            breakNetwork(HalfOpen, downMs);
            // Stops this round because breakNetwork may have closed descriptors still in fds.
            // Other ready descriptors are handled next round.
            break;
          }
          if (!sendAll(p->server, buf.data(), r)) closePair(*p);
        } else {
          // Set in fromClient once the matching statement was forwarded. The server bytes that
          // follow are the answer; they are swallowed, not forwarded.
          if (p->armed) {
            // the statement reached the server and its answer is here: the network breaks now
            p->armed = false;
            breakNetwork(mode, downMs);
            break;
          }
          fromServer(*p, buf.data(), r);
          if (!sendAll(p->client, buf.data(), r)) closePair(*p);
        }
      }
      // Drops closed pairs. Silent pairs keep their client socket, so they stay until comeBack
      // ends them.
      pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const auto& p) { return p->client < 0; }),
                  pairs.end());
    }
  }
};

CutProxy::CutProxy(const QByteArray& serverSocket) : d_(std::make_unique<Impl>()) {
  d_->serverSocket = serverSocket;
  d_->listener = listenOn(0);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(d_->listener, reinterpret_cast<sockaddr*>(&a), &len);
  d_->port = ntohs(a.sin_port);
  // A failed pipe leaves both ends at -1, which the destructor checks before writing.
  if (::pipe(d_->wake) != 0) d_->wake[0] = d_->wake[1] = -1;
  d_->loop = std::thread([this] { d_->run(); });
}

// Sets stopping and wakes poll, then joins the loop before closing any descriptor, so the loop
// never uses a closed one.
CutProxy::~CutProxy() {
  {
    std::lock_guard<std::mutex> lock(d_->m);
    d_->stopping = true;
  }
  if (d_->wake[1] >= 0) (void)::write(d_->wake[1], "x", 1);
  d_->loop.join();
  for (auto& p : d_->pairs) d_->closePair(*p);
  for (int fd : d_->halfOpen) ::close(fd);
  if (d_->listener >= 0) ::close(d_->listener);
  ::close(d_->wake[0]);
  ::close(d_->wake[1]);
}

int CutProxy::port() const { return d_->port; }

// A later call replaces an unfired matcher. The mode and down time apply when the match fires.
void CutProxy::armAt(std::function<bool(const QByteArray&)> match, Mode mode, int downMs) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->match = std::move(match);
  d_->mode = mode;
  d_->downMs = downMs;
}

void CutProxy::breakNow(Mode mode, int downMs) {
  {
    std::lock_guard<std::mutex> lock(d_->m);
    d_->breakNetwork(mode, downMs);
  }
  (void)::write(d_->wake[1], "x", 1);
}

// The loop's next round sees the deadline passed and calls comeBack; down() stays true until then.
void CutProxy::upNow() {
  {
    std::lock_guard<std::mutex> lock(d_->m);
    if (d_->isDown) d_->downUntil = Clock::now();
  }
  (void)::write(d_->wake[1], "x", 1);
}

int CutProxy::breaks() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->breaks;
}

qint64 CutProxy::msSinceBreak() const {
  std::lock_guard<std::mutex> lock(d_->m);
  // -1 means no break has happened yet.
  if (d_->breaks == 0) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - d_->brokeAt).count();
}

bool CutProxy::down() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->isDown;  // until the loop has let the network come back
}

// Counts over every statement recorded since construction, including those seen before arming.
int CutProxy::seen(const std::function<bool(const QByteArray&)>& match) const {
  std::lock_guard<std::mutex> lock(d_->m);
  int n = 0;
  for (const QByteArray& s : d_->statements)
    if (match(s)) ++n;
  return n;
}

std::function<bool(const QByteArray&)> CutProxy::containing(const QByteArray& text) {
  return [text](const QByteArray& sql) { return sql.contains(text); };
}
