#pragma once
// Walking a window with the keys a clerk uses: the controls the focus goes through.

#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>

namespace TabWalk {

// The control the window's focus is on: a part of a control (the box of a date picker) counts as
// that control.
inline QString focusName(QWidget* window) {
  for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
  return QStringLiteral("-");
}

// The controls `key` (Tab or Shift+Tab) walks through from where the window's focus is, `steps`
// of them, the start included: one press a control (a date picker is left at once, whichever of
// its day, month and year the focus is on).
inline QStringList walk(QWidget* window, int steps, Qt::Key key = Qt::Key_Tab) {
  QStringList names{focusName(window)};
  for (int i = 1; i < steps; ++i) {
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
    names << focusName(window);
  }
  return names;
}

}  // namespace TabWalk
