#include "core/db/SocketCut.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <mariadb/mysql.h>
#include <sys/socket.h>

#include "core/db/DbConnection.h"

namespace {

// The client library's socket of a connection, from the library the database driver has loaded.
int socketOf(const QSqlDatabase& db) {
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

SocketCut::SocketCut(const QSqlDatabase& db, QDeadlineTimer deadline) : fd_(socketOf(db)) {
  if (fd_ < 0 || deadline.isForever()) return;
  watch_ = std::thread([this, deadline] {
    std::unique_lock<std::mutex> lock(m_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline.remainingTime());
    if (cv_.wait_until(lock, until, [this] { return done_; })) return;
    fired_ = true;
    ::shutdown(fd_, SHUT_RDWR);
  });
}

SocketCut::~SocketCut() {
  if (!watch_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    done_ = true;
  }
  cv_.notify_all();
  watch_.join();
  if (fired_) qCWarning(lcDb) << "the server did not answer in time: the connection was cut";
}

bool SocketCut::fired() const {
  std::lock_guard<std::mutex> lock(m_);
  return fired_;
}

void SocketCut::cutNow(const QSqlDatabase& db) {
  const int fd = socketOf(db);
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}
