#pragma once
// The keys a clerk expects in every window: Enter on a focused push button presses it, as Space
// does, once however long the key is held; Enter in a text box presses no button of its own
// accord (no window has a default button it did not ask for); Tab walks a window in the order it
// is read.

#include <QList>

class QWidget;

namespace WindowKeys {

// From now on Enter or keypad Enter on a focused push button presses it in every window, dialogs
// and child windows alike, as Space does on any button; a button that presses itself on Enter (a
// default or auto-default button of Qt's own dialogs and message boxes) is pressed the same way.
// A held key is one press: the button acts when the key comes up, and no repeat presses a button,
// triggers a shortcut or answers a question, however the window system marks it. A key reaches
// only the window it went down in: one that went down before a question opened never answers it.
// Wherever else a key acts, its repeats only type or move: a held Enter in a picker searches once
// and takes no row, a held Space ticks a list's row once (as it ticks a check box once); Enter
// outside a box of several lines, Space outside a text box and the function keys act once a
// press. A key that comes up on a button presses it whatever comes right after (Tab, a click,
// another key). Tab and Shift+Tab leave a date box for the next (previous) control; typing and the
// arrow keys move among its day, month and year. A date box entered with Shift+Tab, after Home, a
// date taken with Enter or a refusal is on its day, as one entered with Tab; a click on its text
// chooses the part clicked (day, month or year): digits typed there fill it and go on, an arrow
// steps it. A date box shows the digits typed as they are typed and judges them, not the day it
// showed before: leaving it (Tab, Shift+Tab, Enter, another control) takes a real date exactly as
// typed (the 31st over a 30-day month, 29 February over a year without one); anything else, digits
// typed past a whole year included (they never start the year again), says "Tanggal tidak
// valid!", keeps the focus in the box and puts back the box's own earlier date (an arrow's step
// kept), whichever control the clerk went to. Backspace takes back the last digit typed. A typed
// date is never made another day. One filter for the whole application, installed once; later
// calls do nothing. The widget kit's buttons, the screen registry and the message boxes install
// it.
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
