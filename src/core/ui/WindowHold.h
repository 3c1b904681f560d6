#pragma once
// Keeps a window in being while one of its own handlers lets events run (an export with a
// progress bar, a long fill, a run, a preview, a message box).
//
// While a hold lives, a deletion asked of the widget or of any window it sits in (a menu command
// closing the window, deleteLater after a close) waits: the handler can go on touching its own
// members safely. closing() tells the handler that its window was asked to go, so it can stop
// quietly; the deletion happens once the hold ends and the events are delivered again.
//
//   void frmSomething::Export() {
//     WindowHold hold(this);
//     ...                         // lets events run
//     if (hold.closing()) return; // the window is going: nothing more to show
//   }
//
// Holds nest. A widget deleted directly (not through deleteLater) cannot be held; closing() then
// also answers true.

#include <QPointer>
#include <QWidget>

class WindowHoldFilter;

class WindowHold {
public:
  explicit WindowHold(QWidget* widget);
  ~WindowHold();
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;

  // The window was asked to go (or is gone) since the hold began.
  bool closing() const;

private:
  QPointer<QWidget> widget_;
  WindowHoldFilter* filter_ = nullptr;
};
