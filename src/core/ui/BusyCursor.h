#pragma once
// The busy pointer while a screen works: set when made, put back when it goes, on every way out
// (early returns included).
//
//   BusyCursor busy;                   // the arrow with the hourglass
//   BusyCursor busy(Qt::WaitCursor);   // the hourglass alone
//   ...
//   busy.end();                        // the pointer back before a message, say

#include <Qt>

class BusyCursor {
public:
  explicit BusyCursor(Qt::CursorShape shape = Qt::BusyCursor);
  ~BusyCursor();
  // Puts the pointer back now (once; the destructor then does nothing).
  void end();
  // Every statement the window's thread runs shows the busy pointer while it runs, set before it
  // starts and put back after (a clerk whose posting waits for another's record sees the program
  // working): true once this is in place, which it is wherever this class is linked.
  static bool showsWhileStatementsRun();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  bool on_ = true;
};
