#pragma once
// Searches as you type wait for a short pause after the last key: each key starts the wait
// again, so only the final text is searched and keys never queue behind statements.

#include <QObject>
#include <QTimer>

inline constexpr int kTypingPauseMs = 150;

// A single-shot timer of the typing pause, owned by `owner`, that calls `done` when it runs out.
// Start it on every key; stop it when a search runs at once or the text asks for none.
template <class Owner, class Done>
QTimer* typingPause(Owner* owner, Done done) {
  auto* t = new QTimer(owner);
  t->setSingleShot(true);
  t->setInterval(kTypingPauseMs);
  QObject::connect(t, &QTimer::timeout, owner, done);
  return t;
}
