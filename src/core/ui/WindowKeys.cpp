#include "core/ui/WindowKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// Enter on a focused push button presses it on the key's release, as Space does: the press only
// holds the button down. A held Enter is one press: its auto-repeats press nothing, and none of
// them reaches a window other than the one the key went down in (a question that the press of a
// box's Enter opened, say), so a key the clerk has not let go never answers a question.
//
// The window system repeats a held key as a release and a press of one moment. Qt marks such a
// pair as a repeat only when the press is already queued behind the release, which a busy
// program misses: a release from the window system is therefore taken as the key coming up only
// when no press of the same moment follows it within kUpAfterMs. Events that come from no window
// system (timestamp 0: made by the program or its tests) are taken as they are marked.
class ButtonKeys : public QObject {
public:
  explicit ButtonKeys(QObject* parent) : QObject(parent) {
    up_.setSingleShot(true);
    up_.setInterval(kUpAfterMs);
    connect(&up_, &QTimer::timeout, this, [this] { keyUp(); });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        break;
      case QEvent::FocusOut:
      case QEvent::Hide:
      case QEvent::EnabledChange:
        if (o == held_) letGo();  // the focus moved on while the key was down: nothing is pressed
        return false;
      default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(w);
    // A button that presses itself on Enter (a default or auto-default one: Qt's message boxes)
    // is pressed on the release too.
    const bool ours = button && button->isEnabled() && !(k->modifiers() & ~Qt::KeypadModifier);
    const bool press = e->type() == QEvent::KeyPress;
    const ulong at = k->timestamp();
    bool repeat = k->isAutoRepeat();
    if (press && !repeat && at != 0 && upAt_ != 0 && at >= upAt_ && at - upAt_ <= kSameMomentMs) {
      repeat = true;  // the press of a repeat whose release came first, unmarked
      up_.stop();     // so the key did not come up
    }
    if (!press) {
      if (repeat) {
        if (!ours) return false;
        e->accept();
        return true;
      }
      upOn_ = w;
      if (at != 0) {
        upAt_ = at;  // decided when no press of this moment follows it
        up_.start();
      } else {
        keyUp();
      }
      if (!ours) return false;
      e->accept();
      return true;
    }
    if (repeat) {
      // No repeat presses a button, and none reaches another window than the key went down in.
      if (!ours && w->window() == downIn_) return false;
      e->accept();
      return true;
    }
    if (up_.isActive()) {  // a new press: the one before came up
      up_.stop();
      keyUp();
    }
    downIn_ = w->window();
    if (!ours) return false;
    e->accept();
    letGo();
    held_ = button;
    button->setDown(true);
    return true;
  }

private:
  static constexpr int kUpAfterMs = 60;  // shorter than any key's repeat delay
  static constexpr ulong kSameMomentMs = 2;

  // The key came up (on upOn_): the button it went down on is pressed if the key came up on it
  // and it still has the focus.
  void keyUp() {
    QPushButton* b = held_;
    const bool pressed = b && upOn_ == b && b->isEnabled() && b->window()->focusWidget() == b;
    downIn_ = nullptr;
    letGo();
    if (pressed) b->click();
  }
  void letGo() {
    if (QPushButton* b = held_) b->setDown(false);
    held_ = nullptr;
  }
  QPointer<QPushButton> held_;  // the button an Enter went down on, pressed when it comes up
  QPointer<QWidget> downIn_;    // the window the Enter that is down went down in
  QPointer<QWidget> upOn_;      // where the key came up
  ulong upAt_ = 0;              // when the window system last said it came up
  QTimer up_;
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
  // A list comes where it stands: the buttons the layout reads before a list (a button row above
  // it) keep their place; only those with no list after them go last.
  qsizetype lastList = -1;
  for (qsizetype i = 0; i < read.size(); ++i)
    if (qobject_cast<QAbstractItemView*>(read[i])) lastList = i;
  QList<QWidget*> chain;
  for (qsizetype i = 0; i < read.size(); ++i)
    if (!last.contains(read[i]) || i < lastList) chain << read[i];
  for (QWidget* w : last)
    if (!chain.contains(w)) chain << w;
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
