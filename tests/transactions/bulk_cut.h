#pragma once
// The program's main connection through a network the test can break, with a short lock wait
// (support/ProgramThroughProxy.h): the settings' network code 1 points at a CutProxy in front of
// the test server. Every connection the program opens from its settings (a look-up's fresh ones
// too) goes through it.

#include "support/ProgramThroughProxy.h"

class CutNetwork : public ProgramThroughProxy {
public:
  // Seconds of the lock wait: a statement of the window's thread is answered within it and
  // DbConnection::kAnswerMarginSeconds, unless the test arms a shorter bound (kBoundMs) around
  // the run it cuts; a look-up after a lost answer ends within that bound.
  static constexpr int kLockWait = ProgramThroughProxy::kLockWait;
  static constexpr int kBoundMs = ProgramThroughProxy::kBoundMs;

  CutNetwork() : ProgramThroughProxy(kLockWait) {}
};
