#include "core/ProgramControl.h"

#include <cstdio>
#include <cstdlib>

#include "core/AppPaths.h"

namespace {
std::function<void(int)> g_handler;
}

namespace ProgramControl {
void endNow(int code) {
  if (g_handler) {
    g_handler(code);
    return;
  }
  AppPaths::removeTempDir();  // ending at once skips the destructors that would remove it
  std::fflush(nullptr);
  std::_Exit(code);
}
void setEndHandler(std::function<void(int)> h) { g_handler = std::move(h); }
}  // namespace ProgramControl
