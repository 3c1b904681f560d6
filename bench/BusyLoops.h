#pragma once
// Connections that keep the server busy while they live, each on a thread of its own, one
// computing statement after another (OLVENIX_BENCH_BUSY=8: eight of them beside a benchmark).

#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/db/DbConnection.h"

class BusyLoops {
public:
  BusyLoops(const DbConnection::OpenArgs& login, int n) {
    for (int i = 0; i < n; ++i)
      threads_.emplace_back([this, login] {
        DbConnection c;
        c.Open(login);
        while (!stop_ && c.isOpen()) c.Execute(QStringLiteral("DO BENCHMARK(3000000, MD5(RAND()))"));
        c.Close();
      });
  }
  ~BusyLoops() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

  // The loops OLVENIX_BENCH_BUSY asks for (said on stderr), or none.
  static std::unique_ptr<BusyLoops> asAsked(const DbConnection::OpenArgs& login) {
    const int n = qEnvironmentVariableIntValue("OLVENIX_BENCH_BUSY");
    if (n <= 0) return nullptr;
    std::fprintf(stderr, "beside %d busy loops\n", n);
    return std::make_unique<BusyLoops>(login, n);
  }

private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};
