#include "core/db/SocketCut.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <mariadb/mysql.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/BackgroundThreads.h"
#include "core/db/DbConnection.h"

namespace {

// The client library's socket of a connection, from the library the database driver has loaded.
int clientSocketOf(const QSqlDatabase& db) {
  using GetSocket = decltype(&::mysql_get_socket);
  static const GetSocket getSocket = []() -> GetSocket {
    for (const char* name : {"libmariadb.so.3", "libmariadb.so"}) {
      if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD))
        return reinterpret_cast<GetSocket>(dlsym(handle, "mysql_get_socket"));
    }
    return nullptr;
  }();
  if (!getSocket || !db.isOpen() || !db.driver()) return -1;
  const QVariant h = db.driver()->handle();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
    return -1;
  MYSQL* mysql = *static_cast<MYSQL* const*>(h.constData());
  if (!mysql) return -1;
  const my_socket s = getSocket(mysql);
  return s < 0 ? -1 : static_cast<int>(s);
}

}  // namespace

int SocketCut::socketOf(const QSqlDatabase& db) { return clientSocketOf(db); }

// The one watcher: the armed cuts, earliest first, and a thread that waits for the earliest.
struct SocketWatcher {
  std::mutex m;
  std::condition_variable cv;
  std::multimap<std::chrono::steady_clock::time_point, SocketCut*> armed;

  static SocketWatcher& instance() {
    // Never destroyed: the thread may still wait when the program's statics go.
    static SocketWatcher* w = [] {
      auto* made = new SocketWatcher;
      std::thread([made] { made->watch(); }).detach();
      return made;
    }();
    return *w;
  }

  void arm(SocketCut* c, std::chrono::steady_clock::time_point until) {
    c->armed_ = true;
    armed.emplace(until, c);
  }

  void disarm(SocketCut* c) {
    for (auto it = armed.begin(); it != armed.end(); ++it)
      if (it->second == c) {
        armed.erase(it);
        break;
      }
    c->armed_ = false;
  }

  void fire(SocketCut* c) {
    c->armed_ = false;
    c->fired_.store(true);
    ::shutdown(c->fd_, SHUT_RDWR);
  }

  // The server's answer to the question about `cut`'s statement (on the question's thread).
  void answered(const std::shared_ptr<SocketCut*>& cut, SocketCut::Answer a) {
    using namespace std::chrono;
    {
      std::lock_guard<std::mutex> lock(m);
      SocketCut* c = *cut;
      if (!c || !c->armed_) return;  // the statement ended meanwhile
      c->asking_ = false;
      disarm(c);
      const auto now = steady_clock::now();
      switch (a) {
        case SocketCut::Answer::Working:
          c->working_.fetch_add(1);
          // asked again so that the answer is in by the next stretch's end
          arm(c, std::min(now + c->ask_.again, c->ask_.workUntil));
          break;
        case SocketCut::Answer::Idle:
          c->idleSeen_ = true;
          arm(c, now + milliseconds(SocketCut::kIdleGraceMs));
          break;
        case SocketCut::Answer::NoAnswer:
          fire(c);
          return;
      }
    }
    cv.notify_one();
  }

  void watch() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      if (armed.empty()) {
        cv.wait(lock);
        continue;
      }
      const auto first = armed.begin()->first;
      const auto now = std::chrono::steady_clock::now();
      if (now < first) {
        cv.wait_until(lock, first);
        continue;
      }
      SocketCut* c = armed.begin()->second;
      armed.erase(armed.begin());
      c->armed_ = false;
      if (c->ask_.ask && !c->asking_ && !c->idleSeen_ && now < c->ask_.workUntil) {
        // Not answered yet: is the server still at it? The answer must come within its time.
        c->asking_ = true;
        arm(c, now + c->ask_.within);
        // the question opens a connection of its own: the program's end waits for it
        std::thread([this, cut = c->self_, ask = c->ask_.ask,
                     running = std::make_unique<BackgroundThreads::Running>()]() mutable {
          const auto held = std::move(running);
          answered(cut, ask());
        }).detach();
        continue;
      }
      if (c->ask_.ask && !c->asking_ && !c->idleSeen_ && c->working_.load() > 0) c->pastWork_.store(true);
      fire(c);
    }
  }
};

SocketCut::SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline) : SocketCut(db, deadline, Ask{}) {}

SocketCut::SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline, Ask ask) : fd_(clientSocketOf(db)) {
  if (fd_ < 0 || deadline.isForever()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime()));
  if (ask.ask && ask.workUntil > until) {
    ask_ = std::move(ask);
    self_ = std::make_shared<SocketCut*>(this);
  }
  SocketWatcher& w = SocketWatcher::instance();
  {
    std::lock_guard<std::mutex> lock(w.m);
    const bool earliest = w.armed.empty() || until < w.armed.begin()->first;
    w.arm(this, until);
    if (!earliest) return;
  }
  w.cv.notify_one();
}

SocketCut::~SocketCut() {
  if (fd_ < 0) return;
  SocketWatcher& w = SocketWatcher::instance();
  {
    std::lock_guard<std::mutex> lock(w.m);
    if (self_) *self_ = nullptr;  // a question still out finds no cut
    if (armed_) w.disarm(this);
  }
  if (fired_.load()) qCWarning(lcDb) << "the server did not answer in time: the connection was cut";
}

void SocketCut::cutNow(const QSqlDatabase& db) {
  const int fd = clientSocketOf(db);
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}
