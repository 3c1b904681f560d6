#pragma once
// Ending the program "at once" (no unload steps), replaceable in tests.

#include <functional>

namespace ProgramControl {
void endNow(int code = 0);
void setEndHandler(std::function<void(int)> handler);  // tests record the end instead
// What must happen however the program ends, before it ends at once (the program closes its
// database connections here, so that their work rows go with them): run by endNow first.
// The program ends at most this long after endNow, whatever the step waits for.
void setBeforeEnd(std::function<void()> step);
inline constexpr int kBeforeEndLimitMs = 3500;
}  // namespace ProgramControl
