#pragma once
// The computer's date and time, through one clock that tests can set.

#include <QDate>
#include <QDateTime>

class Clock {
public:
  static QDateTime now();
  static QDate today() { return now().date(); }
  static void setNow(const QDateTime& fixed);    // a fixed instant
  static void setOffsetSeconds(qint64 seconds);  // the real clock moved by an offset
  static void reset();
};
