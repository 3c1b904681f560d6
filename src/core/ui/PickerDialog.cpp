#include "core/ui/PickerDialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// The window a control is in: a window of its own or a child window of the main window's work area.
QWidget* windowOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
  return w;
}

// A control Tab stops at in `window`: it takes the focus by Tab, is shown and enabled, is no
// read-only box and no part of another control.
bool tabStop(QWidget* w, QWidget* window) {
  if (w == window || !window->isAncestorOf(w)) return false;
  if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) return false;
  if (!w->isVisibleTo(window) || !w->isEnabled()) return false;
  if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->isReadOnly()) return false;
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w); e && e->isReadOnly()) return false;
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (p->focusPolicy() != Qt::NoFocus && !qobject_cast<QScrollArea*>(p)) return false;
  return true;
}

}  // namespace

void PickerDialog::take(const QStringList& row) {
  picked_ = row;
  // The opener's window keeps its focus while the picker is open: on the button that opened it
  // when the clerk pressed one. That window takes the focus back on the control after it (set
  // now, it is where the focus lands once the picker has closed); a screen that puts the focus
  // somewhere of its own after the row is written still does so.
  if (QWidget* opener = parentWidget() ? windowOf(parentWidget()) : nullptr) {
    QWidget* from = opener->window()->focusWidget();
    if (qobject_cast<QAbstractButton*>(from) && opener->isAncestorOf(from))
      for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (tabStop(w, opener)) {
          w->setFocus(Qt::TabFocusReason);
          break;
        }
  }
  accept();
}
