#include "core/ui/WindowKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <numeric>
#include <tuple>

#include "core/ui/Messages.h"

namespace {

// A held key is one press, whichever key presses a button or answers a question.
//
// - Enter on a focused push button, and Space on any focused button, press it when the key comes
//   up: the press only holds the button down. A key's repeats press nothing and trigger no
//   shortcut (a question's letter included).
// - A key reaches only the window it went down in: its repeats and its release are dropped in any
//   other (a question that its press opened, the window under a dialog that its press closed),
//   so a key that went down before a question opened never answers it. A new press is needed.
// - Elsewhere in its window a repeat only types or moves: a repeat of a key that acts (Enter
//   outside a box of several lines, Space outside a text box, a function key) is dropped,
//   so a held Enter in a picker searches once and takes no row, a held Space ticks a list's row
//   once, a held Enter in a code box goes on once.
//
// (Tab and Shift+Tab on a date box are DateBoxes' below.)
//
// The window system repeats a held key as a release and a press of one moment. Qt marks such a
// pair as a repeat only when the press is already queued behind the release, which a busy program
// misses: a press of the moment of the key's last release, with nothing between them, is taken as
// a repeat however it is marked. Whether a release was the key coming up is known from what comes
// next: anything else from the keyboard or the mouse, or a press of another moment, says it came
// up at once; a release on a held button that nothing follows presses it kUpAfterMs later. Events
// made by the program or its tests (timestamp 0) are taken as they are marked.
class HeldKeys : public QObject {
public:
  explicit HeldKeys(QObject* parent) : QObject(parent) {
    up_.setSingleShot(true);
    up_.setInterval(kUpAfterMs);
    connect(&up_, &QTimer::timeout, this, [this] { keyUp(); });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // a click after a release: the key came up before it
        if (o->isWidgetType() && cameUp(o, kNoKey)) {
          e->accept();
          return true;
        }
        return false;
      case QEvent::FocusOut:
        if (o == held_) focusLeft();
        return false;
      case QEvent::Hide:
      case QEvent::EnabledChange:
        if (o == held_ && !(held_->isVisible() && held_->isEnabled())) letGo();
        return false;
      default:
        return false;
    }
    // A window hands the key to its focus widget: it is decided there, once, and the widget's
    // parents that it goes on to see it as it was decided.
    auto* w = qobject_cast<QWidget*>(o);
    auto* k = static_cast<QKeyEvent*>(e);
    if (!w || isModifier(k->key()) || k->key() == 0 || k->key() == Qt::Key_unknown || goesOn(k, w)) return false;
    if (key(w, k)) {
      seen_.remove(k);  // it goes no further: an event at its address later is another one
      k->accept();
      return true;
    }
    return false;  // a key on a date box goes on to DateBoxes
  }

private:
  static constexpr int kUpAfterMs = 60;  // shorter than any key's repeat delay
  static constexpr ulong kSameMomentMs = 2;
  static constexpr int kNoKey = -1;

  struct Key {
    bool down = false;         // its press was seen and it has not come up
    QPointer<QWidget> in;      // the window it went down in
    ulong upAt = 0;            // the window system's moment of its last release
    bool maybeRepeat = false;  // nothing came since that release: a press of its moment is a repeat
  };
  struct Seen {
    QEvent::Type type;
    int key;
    ulong at;
    QPointer<QWidget> by;
  };

  static bool isModifier(int key) {
    switch (key) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Meta:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_CapsLock:
      case Qt::Key_NumLock:
      case Qt::Key_ScrollLock:
      case Qt::Key_Super_L:
      case Qt::Key_Super_R:
        return true;
      default:
        return false;
    }
  }
  // Keys that only move within a window: a button lets their repeats walk on.
  static bool movesOnly(int key) {
    switch (key) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        return true;
      default:
        return false;
    }
  }
  // Keys whose press does something that a repeat would do again (search, take or tick a row,
  // go on to the next box, sign in, export): Enter and keypad Enter but where they type a new
  // line, Space but where it types, Select and the function keys. (Esc closes the window it went
  // down in, and its repeats reach no other.)
  static bool actsOnce(const QKeyEvent* k, const QWidget* w) {
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return !typesLines(w);
      case Qt::Key_Space:
        return !typesText(w);
      case Qt::Key_Select:
        return true;
      default:
        return k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
    }
  }
  static bool typesLines(const QWidget* w) {
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    return false;
  }
  static bool typesText(const QWidget* w) {
    if (typesLines(w)) return true;
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
  }
  // The window a key reaches: a window of its own or a child window of the main window's work area.
  static QWidget* windowOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
    return w;
  }
  // The button that `k` presses where it arrives: Enter or keypad Enter a push button, Space any
  // button, as Qt's own buttons take them.
  static QAbstractButton* pressedBy(const QKeyEvent* k, QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || !b->isEnabled()) return nullptr;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return qobject_cast<QPushButton*>(b) && !(k->modifiers() & ~Qt::KeypadModifier) ? b : nullptr;
      case Qt::Key_Space:
      case Qt::Key_Select:
        return b;
      default:
        return nullptr;
    }
  }

  // True when `k` is an event already decided that now goes on to a parent of the widget that
  // saw it last (Qt passes a key that a widget ignores on to its parents).
  bool goesOn(const QKeyEvent* k, QWidget* w) {
    auto it = seen_.find(k);
    const bool on = it != seen_.end() && it->type == k->type() && it->key == k->key() && it->at == k->timestamp() &&
                    it->by && it->by != w && w->isAncestorOf(it->by);
    if (seen_.size() > 64) seen_.clear();
    seen_.insert(k, Seen{k->type(), k->key(), k->timestamp(), w});
    return on;
  }

  // Whether the key event `k` that reaches `w` is dropped; keeps the keys' state.
  bool key(QWidget* w, const QKeyEvent* k) {
    const int code = k->key();
    const ulong at = k->timestamp();
    const bool release = k->type() == QEvent::KeyRelease;
    const Key before = keys_.value(code);
    const bool sameMoment =
        !release && at != 0 && before.maybeRepeat && at >= before.upAt && at - before.upAt <= kSameMomentMs;
    const bool repeat = k->isAutoRepeat() || sameMoment;
    // Whatever came before this from the keyboard came up, except this key when this repeats it.
    if (cameUp(w, repeat ? code : kNoKey)) return true;
    QWidget* window = windowOf(w);
    Key& s = keys_[code];
    const bool elsewhere = s.down && s.in != window;  // it went down in another window
    QAbstractButton* button = pressedBy(k, w);

    // No repeat triggers a shortcut (a question's letter included): taken as a plain key, it
    // goes on to be decided as one. A press that a shortcut takes goes down here all the same.
    if (k->type() == QEvent::ShortcutOverride) {
      if (!repeat) s = Key{true, window, 0, false};
      return repeat;
    }
    if (!release) {
      if (!repeat) {  // the key goes down here
        s = Key{true, window, 0, false};
        if (!button) return false;
        letGo();
        held_ = button;
        heldKey_ = code;
        focusAtDown_ = button->window()->focusWidget();
        button->setDown(true);
        return true;
      }
      if (sameMoment) {  // the release before it was no key coming up
        s.down = true;
        s.maybeRepeat = false;
        if (upWaits_ && heldKey_ == code) {
          upWaits_ = false;
          up_.stop();
        }
      }
      // A repeat of a key not seen going down here, or reaching a button, does nothing; nor does
      // one of a key that acts.
      if (!s.down || s.in != window) return true;
      return button || (qobject_cast<QAbstractButton*>(w) && !movesOnly(code)) || actsOnce(k, w);
    }
    if (k->isAutoRepeat()) return !s.down || s.in != window || button;  // a repeat's release
    if (at == 0) {
      s.down = false;
      s.maybeRepeat = false;
    } else {
      s.upAt = at;
      s.maybeRepeat = true;
    }
    if (held_ && heldKey_ == code) {
      if (held_ == w) {
        if (at == 0) {
          keyUp();
        } else {
          upWaits_ = true;  // decided by what comes next
          up_.start();
        }
        return true;
      }
      letGo();  // it came up elsewhere
    }
    return elsewhere || button;
  }

  // Something came from the keyboard or the mouse: every key whose release came last before it
  // (but `except`) came up, and a button held by such a key is pressed now, before what came is
  // delivered. True when the press took away the widget `receiver` it was going to (it is dropped).
  bool cameUp(QObject* receiver, int except) {
    QPointer<QObject> guard(receiver);
    for (auto it = keys_.begin(); it != keys_.end(); ++it)
      if (it.key() != except && it->maybeRepeat) {
        it->maybeRepeat = false;
        it->down = false;
      }
    if (upWaits_ && heldKey_ != except) keyUp();
    return !guard;
  }

  // The key that holds held_ came up on it: the button is pressed unless the focus moved on
  // meanwhile.
  void keyUp() {
    QPointer<QAbstractButton> b = held_;
    const QPointer<QWidget> focus = focusAtDown_;
    keys_[heldKey_].down = false;
    letGo();
    if (b && b->isEnabled() && b->isVisible() && b->window()->focusWidget() == focus) b->click();
  }
  // The focus leaves the held button: if the key came up on it first, it is pressed once the
  // focus has moved; else the key went down on it and came up elsewhere, which presses nothing.
  void focusLeft() {
    if (!upWaits_) {
      letGo();
      return;
    }
    QPointer<QAbstractButton> b = held_;
    keys_[heldKey_].down = false;
    letGo();
    QMetaObject::invokeMethod(
        this,
        [b] {
          if (b && b->isEnabled() && b->isVisible()) b->click();
        },
        Qt::QueuedConnection);
  }
  void letGo() {
    upWaits_ = false;
    up_.stop();
    if (QAbstractButton* b = held_) b->setDown(false);
    held_ = nullptr;
    heldKey_ = 0;
  }

  QHash<int, Key> keys_;
  QHash<const QEvent*, Seen> seen_;
  QPointer<QAbstractButton> held_;  // the button a key went down on, pressed when it comes up
  QPointer<QWidget> focusAtDown_;   // its window's focus when the key went down
  int heldKey_ = 0;
  bool upWaits_ = false;  // the key came up on held_ by the window system's word; waits for what follows
  QTimer up_;
};

// A date typed into a date box is taken as typed, or the clerk is told it was not.
//
// - Tab and Shift+Tab leave a date box for the next (previous) control, as they leave any box:
//   typing and the arrow keys move among its day, month and year.
// - A box entered with Shift+Tab starts on its day, as one entered with Tab does (Qt puts it on
//   its year, where "03112025" would make the year 0000); Home goes to the day too, with the day
//   chosen, so that typing writes it, and so do a date taken with Enter and a refusal: a date
//   typed anew starts on the day.
// - A click on the box's text chooses the part clicked (the day, the month or the year, whichever
//   the click falls in), while typing too: digits typed next fill it and go on to the part after
//   it, and an arrow steps it. A click past the date's last digit starts on the day, as Tab does.
//   A click on the box's frame or edge (outside its text, its calendar button and its arrows)
//   changes no date: Qt reads the frame of a box with a calendar as its up arrow.
// - The digits typed are the date. A box of a day, a month and a year in digits ("dd-MM-yyyy")
//   shows them as they come, each part filled from the right (Qt would cut a day its month does not
//   have as it is typed: 31 over a June date shows the 30th, and stays the 30th when January is
//   typed after it). A part goes on to the next when it is full, or when its first digit can start
//   no other (4 in the day, 2 in the month); a separator goes on too. Digits typed past the last
//   part once it is whole (a whole date typed from the month or the year) are refused: they never
//   start the year again, and unless Backspace takes them back the date typed is refused at
//   whatever the clerk does next in the box or to leave it. Backspace takes back the last digit
//   typed in the part (the year's too, once whole), or goes back to the part before when none was
//   typed in it. Left and Right move the cursor as Qt does, and from part to part while the digits
//   make no date. The box holds the typed date from the moment it is whole and real, as Qt's own
//   typing does.
// - Leaving the box with Tab, Shift+Tab or Enter, or for another control, takes a typed date that
//   is real and within the box's range exactly as typed (the 31st over a 30-day month, 29 February
//   over a year without one). Anything else (the 31st of April, a year 0000 or half typed, a part
//   half typed that makes no date, digits past the year) says "Tanggal tidak valid!"; the box
//   keeps the focus and goes back to its own earlier date (the one it held before the clerk
//   typed, an arrow's step included), with its day chosen for typing again; a refusal that comes
//   when the clerk clicked into another date box leaves that box as it is. The box never shows a
//   day the clerk did not type as taken.
class DateBoxes : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (auto* box = qobject_cast<QDateTimeEdit*>(o)) return onFrame(box, static_cast<QMouseEvent*>(e));
        return clicked(o, static_cast<QMouseEvent*>(e));
      case QEvent::MouseMove:
        // the click chose its part: a hand's slight move before the button is let go selects
        // nothing else
        return pressed_ && o == pressed_ && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton);
      case QEvent::MouseButtonRelease:
        if (o == pressed_) pressed_ = nullptr;
        return false;
      default:
        break;
    }
    auto* date = qobject_cast<QDateTimeEdit*>(o);
    if (!date) return false;
    if (e->type() == QEvent::FocusIn) return entered(date, static_cast<QFocusEvent*>(e));
    if (e->type() == QEvent::FocusOut) {
      left(date, static_cast<QFocusEvent*>(e));
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (box_ != date) begin(date);
    if (typed_ && !stillShown()) begin(date);  // the date was changed meanwhile (the calendar, a click)
    // Between typings the box's earlier date is the one it holds: an arrow's step is the clerk's.
    if (!typed_) before_ = date->dateTime();
    const bool digits = Digits::of(date).ok;
    switch (k->key()) {
      case Qt::Key_Home:
        if (k->modifiers() & Qt::ShiftModifier) return false;
        if (refusedPastTheYear(date)) return true;
        if (typed_)
          moveTo(date, 0);
        else
          choose(date, 0);
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        if (refusedPastTheYear(date)) return true;  // the date typed is not stepped on
        // The arrows step the part chosen of the date the box holds: what they make is what the
        // box shows.
        if (typed_) putBack(date, typedDate(date));
        return false;
      case Qt::Key_Left:
      case Qt::Key_Right:
        if (!typed_) return false;
        if (refusedPastTheYear(date)) return true;
        // A date the box holds: Qt moves the cursor through it. Digits that make no date are
        // not shown to Qt, which would read them as the nearest date: the part next to it is chosen.
        if (const QDate typed = typedDate(date); typed.isValid()) {
          putBack(date, typed);
          return false;
        }
        moveTo(date, std::clamp(date->currentSectionIndex(), 0, 2) + (k->key() == Qt::Key_Left ? -1 : 1));
        return true;
      case Qt::Key_Backspace:
        if (!digits) return false;
        if (!typed_) start(date);
        takeBack(date);
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (!take(date)) {
          refuse(date, before_);
          return true;
        }
        // Tab (Shift+Tab) leaves the box as it leaves any box: the box is put on its last
        // (first) part, from which Qt's own Tab goes on to the next (previous) control.
        if (date->sectionCount() > 0)
          date->setCurrentSectionIndex(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier)
                                           ? date->sectionCount() - 1
                                           : 0);
        return false;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!take(date)) {
          refuse(date, before_);
          return true;
        }
        // The date is taken and the typing ends: the box is put on its day, which Qt's own Enter
        // keeps chosen, so that a date typed anew starts there.
        choose(date, 0);
        begin(date);
        return false;
      default:
        if (!digits || k->text().isEmpty() || !k->text().at(0).isPrint()) return false;
        if (k->text().at(0).isDigit()) {
          type(date, k->text().at(0).digitValue());
        } else if (QStringLiteral("-/.").contains(k->text().at(0))) {
          if (!typed_) start(date);
          if (refusedPastTheYear(date)) return true;
          if (!whole_) moveTo(date, part_ + 1);  // past the last part it goes nowhere
        }
        return true;  // nothing else is a date's
    }
  }

private:
  // The parts of a box of a day, a month and a year in digits, as its display format places them.
  struct Digits {
    bool ok = false;
    QString format;
    int pos[3] = {};    // where each part starts in the text, in the order shown
    int width[3] = {};  // its digits
    QDateTimeEdit::Section section[3] = {};

    static Digits of(const QDateTimeEdit* date) {
      Digits d;
      d.format = date->displayFormat();
      if (date->sectionCount() != 3 || d.format.count(u'\'') > 0) return d;
      const std::pair<const char*, QDateTimeEdit::Section> parts[] = {
          {"dd", QDateTimeEdit::DaySection}, {"MM", QDateTimeEdit::MonthSection}, {"yyyy", QDateTimeEdit::YearSection}};
      for (int i = 0; i < 3; ++i) {
        const QDateTimeEdit::Section s = date->sectionAt(i);
        const auto* p = std::find_if(std::begin(parts), std::end(parts), [s](const auto& x) { return x.second == s; });
        if (p == std::end(parts)) return d;
        const QString pattern = QString::fromLatin1(p->first);
        const qsizetype at = d.format.indexOf(pattern);
        // the part stands alone: "dd" not "ddd", "MM" not "MMM", "yyyy" once
        if (at < 0 || d.format.count(pattern.at(0)) != pattern.size()) return d;
        d.pos[i] = int(at);
        d.width[i] = int(pattern.size());
        d.section[i] = s;
      }
      d.ok = d.pos[0] < d.pos[1] && d.pos[1] < d.pos[2];
      return d;
    }
    // The text of `parts` (the digits of each, in the order shown) in the box's format.
    QString text(const QString (&parts)[3]) const {
      QString t = format;
      for (int i = 2; i >= 0; --i) t.replace(pos[i], width[i], parts[i]);
      return t;
    }
  };

  // The box's part `part` (in the order shown) chosen, as Qt chooses a part: typing writes it and
  // the arrows step it.
  static void choose(QDateTimeEdit* date, int part) {
    if (part >= 0 && part < date->sectionCount()) date->setSelectedSection(date->sectionAt(part));
  }
  static QLineEdit* editOf(const QDateTimeEdit* date) { return date->findChild<QLineEdit*>(); }

  bool entered(QDateTimeEdit* date, QFocusEvent* f) {
    // Back from a message or another window with a date half typed: the typing goes on.
    if (!(box_ == date && typed_ && stillShown())) begin(date);
    if (f->reason() != Qt::BacktabFocusReason || busy_) return false;
    // Delivered again as an entry by Tab: the box starts where Tab puts it.
    busy_ = true;
    QFocusEvent asTab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(date, &asTab);
    busy_ = false;
    return true;
  }
  // The focus leaves a box with a date typed for another control (a click, a program's move): the
  // date is taken, or the box goes back to its date and the clerk is brought back to it and told.
  // (A message, a calendar or another window taking the focus leaves the typing as it is.)
  void left(QDateTimeEdit* date, QFocusEvent* f) {
    if (box_ != date || !typed_ || busy_ || f->reason() == Qt::PopupFocusReason ||
        f->reason() == Qt::ActiveWindowFocusReason || !stillShown())
      return;
    if (take(date)) return;
    // The refusal comes once the focus has moved: by then the control clicked may be another date
    // box that started its own typing, so this box's earlier date goes with it.
    const QDateTime before = before_;
    putBack(date, before);
    QPointer<QDateTimeEdit> guard(date);
    QMetaObject::invokeMethod(
        this,
        [this, guard, before] {
          if (guard && guard->isVisible() && guard->isEnabled()) refuse(guard, before);
        },
        Qt::QueuedConnection);
  }
  // A press on a date box outside its text: on its calendar button or its arrows it goes to Qt
  // (the calendar opens, an arrow steps the date); on the frame or the edge it changes nothing
  // (Qt would step the date: it reads the frame of a box with a calendar as the up arrow, and a
  // double click as two presses) and only gives the box the focus, which Qt already did. Digits
  // typed past the year are refused by it as by any click in the box.
  bool onFrame(QDateTimeEdit* date, const QMouseEvent* m) {
    if (m->button() != Qt::LeftButton || !date->isEnabled()) return false;
    const QPoint at = m->position().toPoint();
    if (date->calendarPopup()) {
      QStyleOptionComboBox opt;
      opt.initFrom(date);
      opt.editable = true;
      opt.subControls = QStyle::SC_All;
      if (date->style()->hitTestComplexControl(QStyle::CC_ComboBox, &opt, at, date) == QStyle::SC_ComboBoxArrow)
        return false;
    } else if (date->buttonSymbols() != QAbstractSpinBox::NoButtons) {
      QStyleOptionSpinBox opt;
      opt.initFrom(date);
      opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                        QStyle::SC_SpinBoxEditField;
      opt.buttonSymbols = date->buttonSymbols();
      opt.frame = date->hasFrame();
      const QStyle::SubControl hit = date->style()->hitTestComplexControl(QStyle::CC_SpinBox, &opt, at, date);
      if (hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown) return false;
    }
    if (date->isReadOnly()) return true;
    if (box_ == date && typed_ && stillShown() && date->hasFocus()) refusedPastTheYear(date);
    return true;
  }
  // Where the text of a box's line ends, as the line lays it out (2 px inside its margins, by its
  // alignment), in the line's own coordinates.
  static int textEnd(const QLineEdit* edit) {
    const QRect r = edit->contentsRect().marginsRemoved(edit->textMargins());
    const int width = edit->fontMetrics().horizontalAdvance(edit->text());
    const Qt::Alignment a = QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
    constexpr int kMargin = 2;  // QLineEdit's own space between its edge and its text
    if (a & Qt::AlignRight) return r.right() - kMargin;
    if (a & Qt::AlignHCenter) return r.left() + (r.width() + width) / 2;
    return r.left() + kMargin + width;
  }
  // A click on the text of a date box chooses the part it falls in (a click on a separator the
  // part nearer to it, one before the text the first part, one past the last digit the day, as
  // Tab does): digits typed next fill it, an arrow steps it, and digits typed so far stay as they
  // are shown.
  bool clicked(QObject* o, const QMouseEvent* m) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    auto* date = edit ? qobject_cast<QDateTimeEdit*>(edit->parentWidget()) : nullptr;
    const Digits d = date ? Digits::of(date) : Digits{};
    if (!date || m->button() != Qt::LeftButton || !date->hasFocus() || date->isReadOnly() || !d.ok) return false;
    if (box_ != date || (typed_ && !stillShown())) begin(date);
    if (refusedPastTheYear(date)) return true;
    const int at = edit->cursorPositionAt(m->position().toPoint());
    int part = 0;
    while (part < 2 && at >= d.pos[part + 1]) ++part;
    if (m->position().x() > textEnd(edit)) part = 0;  // past the last digit: the day
    if (typed_)
      moveTo(date, part);
    else
      choose(date, part);
    pressed_ = edit;
    return true;  // the line edit would put its cursor where the click fell, and Qt read the text
  }
  // Digits typed past the year wait only for more digits, or Backspace to take them back: anything
  // else the clerk does in the box (a click, Home, a move, a separator, a step, leaving it) brings
  // the refusal.
  bool refusedPastTheYear(QDateTimeEdit* date) {
    if (!typed_ || over_ == 0) return false;
    refuse(date, before_);
    return true;
  }
  void begin(QDateTimeEdit* date) {
    box_ = date;
    before_ = date->dateTime();
    typed_ = false;
    part_ = 0;
    filled_ = 0;
    whole_ = false;
    over_ = 0;
  }
  // The clerk starts typing: the parts start as the box holds them.
  void start(QDateTimeEdit* date) {
    const Digits d = Digits::of(date);
    const QString shown = date->locale().toString(date->dateTime(), d.format, date->calendar());
    for (int i = 0; i < 3; ++i) parts_[i] = shown.mid(d.pos[i], d.width[i]);
    before_ = date->dateTime();
    typed_ = true;
    part_ = std::max(0, date->currentSectionIndex());
    filled_ = 0;
    whole_ = false;
    over_ = 0;
    shown_ = shown;
  }
  bool stillShown() const {
    const QLineEdit* edit = box_ ? editOf(box_) : nullptr;
    return edit && edit->text() == shown_;
  }
  // Shows the parts as typed, with the part `part_` chosen. Qt's own check of the text would cut a
  // day its month lacks, so the text is written past it and without telling the box, which goes on
  // holding its date until the parts make one.
  void show(QDateTimeEdit* date) {
    const Digits d = Digits::of(date);
    QLineEdit* edit = editOf(date);
    if (!edit) return;
    shown_ = d.text(parts_);
    {
      const QSignalBlocker quiet(edit);
      const QValidator* check = edit->validator();
      edit->setValidator(nullptr);
      edit->setText(shown_);
      edit->setValidator(check);
    }
    choosePart(date);
  }
  // The part `part_` chosen, the cursor at its start: Qt takes it as the part typed in without
  // reading the text (a cursor moved with nothing chosen would have it read the date shown).
  void choosePart(QDateTimeEdit* date) const {
    const Digits d = Digits::of(date);
    if (QLineEdit* edit = editOf(date)) edit->setSelection(d.pos[part_] + d.width[part_], -d.width[part_]);
  }
  // The date the digits make, invalid when none; the box holds it from the moment it is whole.
  QDate typedDate(const QDateTimeEdit* date) const {
    const Digits d = Digits::of(date);
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
      const int v = parts_[i].toInt();
      if (d.section[i] == QDateTimeEdit::DaySection) day = v;
      if (d.section[i] == QDateTimeEdit::MonthSection) month = v;
      if (d.section[i] == QDateTimeEdit::YearSection) year = v;
    }
    const QDate typed(year, month, day, date->calendar());
    if (!typed.isValid() || typed < date->minimumDate() || typed > date->maximumDate()) return {};
    return typed;
  }
  void type(QDateTimeEdit* date, int digit) {
    if (!typed_) start(date);
    // Past the last part, whole: the digit is refused (it never starts the year again), and so
    // is the date unless Backspace takes it back.
    if (whole_ || over_ > 0) {
      ++over_;
      return;
    }
    const Digits d = Digits::of(date);
    if (filled_ == 0) {  // the part starts afresh, where the clerk put it (a click, Home, a separator)
      part_ = std::clamp(date->currentSectionIndex(), 0, 2);
      kept_ = parts_[part_];
    }
    QString& part = parts_[part_];
    const QString typed = (filled_ == 0 ? QString() : part.right(filled_)) + QChar(u'0' + digit);
    ++filled_;
    part = typed.rightJustified(d.width[part_], u'0');
    // a part is full, or its first digit starts no other (4 in the day, 2 in the month); the last
    // part stays chosen, whole, so that Backspace can still take back its last digit and no digit
    // typed after it starts it again
    const int most = d.section[part_] == QDateTimeEdit::DaySection ? 3 : 1;
    const bool full = filled_ == d.width[part_] || (d.width[part_] == 2 && filled_ == 1 && digit > most);
    if (full && part_ < 2) {
      ++part_;
      filled_ = 0;
    } else if (full) {
      whole_ = true;
    }
    show(date);
    if (filled_ == 0 || whole_) hold(date);
  }
  // Backspace: the last digit typed is taken back: one refused past the last part, or one of the
  // part (its own digits come back with the first one); with none typed in it, the part before
  // is chosen for typing again.
  void takeBack(QDateTimeEdit* date) {
    if (over_ > 0) {
      --over_;
      return;
    }
    if (filled_ > 0) {
      whole_ = false;
      --filled_;
      const QString& part = parts_[part_];
      parts_[part_] = filled_ == 0 ? kept_ : part.right(filled_ + 1).left(filled_).rightJustified(part.size(), u'0');
      show(date);
      if (filled_ == 0) hold(date);
      return;
    }
    moveTo(date, part_ - 1);
  }
  void moveTo(QDateTimeEdit* date, int part) {
    part_ = std::clamp(part, 0, 2);
    filled_ = 0;
    whole_ = false;
    show(date);
    hold(date);
  }
  // The parts make a whole, real date: the box holds it (its signals tell the window), showing it
  // as typed.
  void hold(QDateTimeEdit* date) {
    const QDate typed = typedDate(date);
    if (!typed.isValid() || typed == date->date()) return;
    date->setDate(typed);
    choosePart(date);
  }
  // The box shows and holds `date` (its own date when that is invalid); the typing ends.
  void putBack(QDateTimeEdit* date, const QDateTime& to) {
    const QDateTime at = to.isValid() ? to : date->dateTime();
    if (const Digits d = Digits::of(date); d.ok && typed_) {
      const QString text = date->locale().toString(at, d.format, date->calendar());
      for (int i = 0; i < 3; ++i) parts_[i] = text.mid(d.pos[i], d.width[i]);
      if (const QLineEdit* edit = editOf(date); edit && edit->text() != text) show(date);
    }
    date->setDateTime(at);
    typed_ = false;
    filled_ = 0;
    whole_ = false;
    over_ = 0;
  }
  void putBack(QDateTimeEdit* date, const QDate& to) {
    putBack(date, to.isValid() ? QDateTime(to, date->time()) : QDateTime());
  }
  // Whether the box can be left: a date typed is taken exactly, and so is the box's own date.
  bool take(QDateTimeEdit* date) {
    if (typed_ && stillShown()) {
      if (over_ > 0) return false;  // digits typed past the year
      const QDate typed = typedDate(date);
      if (!typed.isValid()) return false;
      putBack(date, typed);
      return true;
    }
    QString text = date->text();
    int pos = 0;
    return static_cast<const QAbstractSpinBox*>(date)->validate(text, pos) == QValidator::Acceptable;
  }
  // Tells the clerk the typed date was refused and puts `date` back to `before`, its own earlier
  // date, with its day chosen for typing again.
  void refuse(QDateTimeEdit* date, const QDateTime before) {
    QPointer<QDateTimeEdit> guard(date);
    busy_ = true;
    putBack(date, before);
    busy_ = false;
    Messages::warning(QStringLiteral("Tanggal tidak valid!"), date);
    if (!guard) return;
    date->setDateTime(before);
    date->setFocus(Qt::OtherFocusReason);
    choose(date, 0);
    begin(date);
  }

  QPointer<QDateTimeEdit> box_;  // the box typed in
  QDateTime before_;             // its date before the clerk typed
  bool typed_ = false;           // digits were typed: parts_ is the date
  QString parts_[3];             // the digits of each part, in the order shown
  int part_ = 0;                 // the part typed in
  int filled_ = 0;               // digits typed in it so far (0: the next digit starts it afresh)
  bool whole_ = false;           // the last part is whole: a digit typed next is refused
  int over_ = 0;                 // digits typed past the whole last part, refused
  QString kept_;                 // its digits before the clerk typed in it
  QString shown_;                // the text written in the box
  bool busy_ = false;
  QPointer<QLineEdit> pressed_;  // the box's text the left button went down on, while it is down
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
  // The held keys are decided first (the filter installed last sees an event first): the date
  // boxes see only the keys that act.
  qApp->installEventFilter(new DateBoxes(qApp));
  qApp->installEventFilter(new HeldKeys(qApp));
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
