#pragma once
// What a screen shows while it saves groups, users or the menu catalogue: the busy pointer for
// the whole save and, once the save waits for another administrator's save of the rights
// (AdminAccess::save), a line over the window's foot that says so. Both go with end() (before the
// outcome's message) or with the object.
//
//   RightsSaveWait wait(this);
//   const ServiceOutcome r = svc.save(..., wait.notice());
//   wait.end();

#include <QPointer>
#include <QString>
#include <functional>

#include "core/ui/BusyCursor.h"

class QLabel;
class QWidget;

class RightsSaveWait {
public:
  explicit RightsSaveWait(QWidget* window);
  ~RightsSaveWait();
  RightsSaveWait(const RightsSaveWait&) = delete;
  RightsSaveWait& operator=(const RightsSaveWait&) = delete;

  // The services' `waiting`: shows the line at once (the save then waits without events).
  std::function<void()> notice();
  void end();
  static QString text();

private:
  QWidget* window_;
  BusyCursor busy_;
  QPointer<QLabel> label_;
};
