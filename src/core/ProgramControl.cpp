#include "core/ProgramControl.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <utility>

#include "core/AppPaths.h"

namespace {
std::function<void(int)> g_handler;
std::function<void()> g_beforeEnd;
}

namespace ProgramControl {
void endNow(int code) {
  if (g_beforeEnd) {
    if (!g_handler) {
      // The step is bounded (the connections cut what the server does not answer in time); should
      // anything of it still hang, the program ends all the same.
      std::thread([code] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBeforeEndLimitMs));
        std::fflush(nullptr);
        std::_Exit(code);
      }).detach();
    }
    // once: a step that ends the program itself must not run the step again
    const std::function<void()> step = std::exchange(g_beforeEnd, nullptr);
    step();
  }
  if (g_handler) {
    g_handler(code);
    return;
  }
  AppPaths::removeTempDir();  // ending at once skips the destructors that would remove it
  std::fflush(nullptr);
  std::_Exit(code);
}
void setEndHandler(std::function<void(int)> h) { g_handler = std::move(h); }
void setBeforeEnd(std::function<void()> step) { g_beforeEnd = std::move(step); }
}  // namespace ProgramControl
