#pragma once
// Ending the program "at once" (no unload steps), replaceable in tests.

#include <functional>

namespace ProgramControl {
void endNow(int code = 0);
void setEndHandler(std::function<void(int)> handler);  // tests record the end instead
}  // namespace ProgramControl
