#include "core/db/HostName.h"

#include <QHostAddress>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace {
struct Pending {
  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  bool resolved = false;
};

// Never destroyed: a resolver's thread may still end after the program's statics have gone.
std::mutex& g_mutex = *new std::mutex;
std::map<QString, std::shared_ptr<Pending>>& g_running = *new std::map<QString, std::shared_ptr<Pending>>;
std::function<bool(const QString&)>& g_resolver = *new std::function<bool(const QString&)>;

bool resolveNow(const QString& host) {
  std::function<bool(const QString&)> resolver;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    resolver = g_resolver;
  }
  if (resolver) return resolver(host);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
  if (found) ::freeaddrinfo(found);
  return rc == 0;
}
}  // namespace

void HostName::setResolverForTests(std::function<bool(const QString&)> resolve) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_resolver = std::move(resolve);
}

bool HostName::answers(const QString& host, int ms) {
  const QString name = host.trimmed();
  if (name.isEmpty() || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  if (!QHostAddress(name).isNull()) return true;  // an address: nothing to resolve
  std::shared_ptr<Pending> p;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_running.find(name);
    if (it != g_running.end()) return false;  // the last resolution of it has not ended yet
    p = std::make_shared<Pending>();
    g_running[name] = p;
  }
  // the resolver's thread ends in its own time; nobody waits for it past the bound
  std::thread([p, name] {
    const bool ok = resolveNow(name);
    {
      std::lock_guard<std::mutex> lock(p->m);
      p->finished = true;
      p->resolved = ok;
    }
    p->done.notify_all();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_running.erase(name);
  }).detach();
  std::unique_lock<std::mutex> lock(p->m);
  p->done.wait_for(lock, std::chrono::milliseconds(qMax(0, ms)), [&] { return p->finished; });
  return p->finished && p->resolved;
}
