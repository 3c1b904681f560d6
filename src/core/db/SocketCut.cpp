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
#include <mutex>
#include <thread>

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

  void watch() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      if (armed.empty()) {
        cv.wait(lock);
        continue;
      }
      const auto first = armed.begin()->first;
      if (std::chrono::steady_clock::now() < first) {
        cv.wait_until(lock, first);
        continue;
      }
      SocketCut* c = armed.begin()->second;
      armed.erase(armed.begin());
      c->armed_ = false;
      c->fired_.store(true);
      ::shutdown(c->fd_, SHUT_RDWR);
    }
  }
};

SocketCut::SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline) : fd_(clientSocketOf(db)) {
  if (fd_ < 0 || deadline.isForever()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime()));
  SocketWatcher& w = SocketWatcher::instance();
  {
    std::lock_guard<std::mutex> lock(w.m);
    armed_ = true;
    const bool earliest = w.armed.empty() || until < w.armed.begin()->first;
    w.armed.emplace(until, this);
    if (!earliest) return;
  }
  w.cv.notify_one();
}

SocketCut::~SocketCut() {
  if (fd_ < 0) return;
  SocketWatcher& w = SocketWatcher::instance();
  {
    std::lock_guard<std::mutex> lock(w.m);
    if (armed_) {
      for (auto it = w.armed.begin(); it != w.armed.end(); ++it)
        if (it->second == this) {
          w.armed.erase(it);
          break;
        }
      armed_ = false;
    }
  }
  if (fired_.load()) qCWarning(lcDb) << "the server did not answer in time: the connection was cut";
}

void SocketCut::cutNow(const QSqlDatabase& db) {
  const int fd = clientSocketOf(db);
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}
