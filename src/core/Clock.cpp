/*
 * A fixed instant, when set, wins; otherwise the real clock is shifted by the offset.
 */
#include "core/Clock.h"

namespace {
QDateTime g_fixed;
qint64 g_offset = 0;
}  // namespace

QDateTime Clock::now() {
  if (g_fixed.isValid()) return g_fixed;
  return QDateTime::currentDateTime().addSecs(g_offset);
}

void Clock::setNow(const QDateTime& fixed) { g_fixed = fixed; }
void Clock::setOffsetSeconds(qint64 s) {
  // The fixed instant is cleared so the offset takes effect.
  g_fixed = QDateTime();
  g_offset = s;
}
void Clock::reset() {
  g_fixed = QDateTime();
  g_offset = 0;
}
