#pragma once
// The keys a clerk expects in every window: Enter on a focused push button presses it, as Space
// does; Enter in a text box presses no button of its own accord (no window has a default button
// it did not ask for); Tab walks a window in the order it is read.

#include <QList>

class QWidget;

namespace WindowKeys {

// From now on Enter or keypad Enter on a focused push button presses it in every window, dialogs
// and child windows alike. A button that presses itself on Enter (a default or auto-default
// button of Qt's own dialogs and message boxes) is left to do so. Installed once; later calls do
// nothing. The widget kit's buttons and the screen registry install it.
void pressButtonsOnEnter();

// The push buttons of `window` that it did not make its default button never become one when it
// is shown: a dialog would otherwise make the first of them the button that Enter in any of its
// boxes presses.
void noSurpriseDefaults(QWidget* window);

// Sets the Tab order of `window` to the order its layout reads: top to bottom, left to right
// (box layouts in their order, grid layouts row by row, a group box's own layout where it
// stands), then the widgets of `last` (the window's button row) in the order given; the window
// starts on the first of them that Tab stops at. A widget of `last` that the layout reads before
// a list (a button row above it) keeps its place before the list instead. Widgets the layout
// does not hold keep their place in the Tab order.
void readingTabOrder(QWidget* window, const QList<QWidget*>& last = {});

// The controls of `window` in its Tab order, from the one it starts on (read-only boxes and
// hidden controls included: they keep their place for when they can take the focus).
QList<QWidget*> tabOrder(QWidget* window);
// Chains `controls` in the order given; the window starts on the first of them that Tab stops at.
void setTabOrder(const QList<QWidget*>& controls);

}  // namespace WindowKeys
