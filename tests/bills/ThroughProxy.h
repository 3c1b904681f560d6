#pragma once
// The program through a network the test can break (support/ProgramThroughProxy.h), and the three
// ways an entry's commit answer is lost that every road's test walks.

#include "support/ProgramThroughProxy.h"

using ThroughProxy = ProgramThroughProxy;

// The network down for seconds (the look-up finds the entry: done), down past the look (not
// known, then found by the same entry's second press), silent for seconds (the statement's bound
// cuts it, the look-up finds the entry once the network speaks again). boundMs 0: the statements'
// own bound (the lock wait and its margin).
struct LostAnswerCut {
  const char* name;
  CutProxy::Mode mode;
  int downMs, boundMs;
  bool notKnown;
};
inline const LostAnswerCut kLostAnswerCuts[] = {
    {"down for seconds", CutProxy::Drop, 2000, 0, false},
    {"down past the look", CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs(), ProgramThroughProxy::kBoundMs,
     true},
    {"silent for seconds", CutProxy::Silent, ProgramThroughProxy::kBoundMs + 1000, ProgramThroughProxy::kBoundMs,
     false},
};
