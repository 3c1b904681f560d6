#include "core/ui/WindowKeys.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// Enter on a focused push button that would not press itself presses it.
class ButtonKeys : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* button = qobject_cast<QPushButton*>(o);
    if (!button) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    if (button->autoDefault() || button->isDefault() || !button->isEnabled()) return false;
    e->accept();
    if (!k->isAutoRepeat()) button->click();  // a held key presses it once
    return true;
  }
};

// A widget whose layout places controls of its own (a group box, a plain panel), as opposed to a
// control that takes the focus itself.
QLayout* innerLayout(QWidget* w) {
  if (auto* area = qobject_cast<QScrollArea*>(w)) return area->widget() ? area->widget()->layout() : nullptr;
  if (w->focusPolicy() != Qt::NoFocus) return nullptr;
  return w->layout();
}

// The widgets of a layout in reading order.
void collect(QLayout* layout, QList<QWidget*>& out) {
  QList<int> order(layout->count());
  std::iota(order.begin(), order.end(), 0);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    auto place = [grid](int i) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      return std::tuple(row, column);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return place(a) < place(b); });
  } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    auto place = [form](int i) {
      int row = 0;
      QFormLayout::ItemRole role = QFormLayout::LabelRole;
      form->getItemPosition(i, &row, &role);
      return std::tuple(row, int(role));
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return place(a) < place(b); });
  } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    if (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)
      std::reverse(order.begin(), order.end());
  }
  for (int i : order) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* sub = item->layout()) {
      collect(sub, out);
    } else if (QWidget* w = item->widget()) {
      if (QLayout* inner = innerLayout(w))
        collect(inner, out);
      else
        out << w;
    }
  }
}

bool readOnlyBox(const QWidget* w) {
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
  return false;
}

}  // namespace

namespace WindowKeys {

void pressButtonsOnEnter() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new ButtonKeys(qApp));
}

void noSurpriseDefaults(QWidget* window) {
  if (!window) return;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (!b->isDefault()) b->setAutoDefault(false);
}

void readingTabOrder(QWidget* window, const QList<QWidget*>& last) {
  if (!window || !window->layout()) return;
  QList<QWidget*> read;
  collect(window->layout(), read);
  QList<QWidget*> chain;
  for (QWidget* w : read)
    if (!last.contains(w)) chain << w;
  chain << last;
  setTabOrder(chain);
}

QList<QWidget*> tabOrder(QWidget* window) {
  QList<QWidget*> controls;
  if (!window) return controls;
  auto control = [window](QWidget* w) {
    if (w->focusPolicy() == Qt::NoFocus || w->focusProxy()) return false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
      if (p->focusPolicy() != Qt::NoFocus && !qobject_cast<QScrollArea*>(p)) return false;  // a part of a control
    return true;
  };
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
    if (control(w)) controls << w;
  // the ring read from the control the window starts on
  QWidget* start = window->focusWidget();
  while (start && start->focusProxy()) start = start->focusProxy();
  for (QWidget* p = start; p && p != window; p = p->parentWidget())
    if (const qsizetype at = controls.indexOf(p); at > 0) {
      std::rotate(controls.begin(), controls.begin() + at, controls.end());
      break;
    }
  return controls;
}

void setTabOrder(const QList<QWidget*>& controls) {
  QList<QWidget*> chain = controls;
  // Qt leaves a link from or to a control that takes no focus undone
  chain.removeIf([](QWidget* w) { return w->focusPolicy() == Qt::NoFocus && !w->focusProxy(); });
  for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  // The chain is a ring through the window; the window starts where the order does (a read-only
  // box is no Tab stop, though it may not have left the order yet while the window is made).
  for (QWidget* w : chain)
    if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden() && w->isEnabled() && !readOnlyBox(w)) {
      w->setFocus(Qt::OtherFocusReason);
      break;
    }
}

}  // namespace WindowKeys
