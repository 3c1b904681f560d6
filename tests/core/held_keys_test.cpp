// A held key is one press, whichever key presses a button or answers a question: the button acts
// when the key comes up, its repeats do nothing however the window system marks them, and a key
// that went down before a question opened never answers it. A key let go on a button presses it
// whatever comes right after. Wherever else a key acts (a picker's search box and list, a list's
// tick or row), a held key acts once, and a key reaches only the window it went down in (a held
// Esc closes only the dialog it went down in).
//
// Keys come in as the window system hands them over: to the window that has the keyboard (not to
// a widget the test picks), at a moment of the window system's clock, through the shortcut map
// first when they go down. A held key's repeats are a release and a press of one moment; a busy
// program gets them unmarked.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <vector>

#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowKeys.h"

namespace {

struct Key {
  QEvent::Type type;
  Qt::Key key;
  ulong at;             // the window system's moment, ms
  bool marked = false;  // Qt caught it as a repeat
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};

QString textOf(Qt::Key key, Qt::KeyboardModifiers mods) {
  if (mods & (Qt::AltModifier | Qt::ControlModifier)) return {};
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  if (key == Qt::Key_Tab) return QStringLiteral("\t");
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key)).toLower();
  return {};
}

QPointer<QWidget> g_desk;  // the test's window, which has the keyboard when no other window does

// One key to the window that has the keyboard (a question while one is open), as the window
// system hands it over.
void deliver(const Key& k) {
  QWindow* window = QGuiApplication::focusWindow();
  if (window && !window->isVisible()) window = nullptr;  // a window that went has no keyboard
  if (QWidget* modal = QApplication::activeModalWidget())
    window = modal->windowHandle();
  else if (!window && g_desk)
    window = g_desk->windowHandle();
  ASSERT_NE(window, nullptr) << "no window has the keyboard";
  const QString text = textOf(k.key, k.mods);
  if (k.type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(window, k.at, k.key, k.mods, text, k.marked))
    return;  // a shortcut took it
  QKeyEvent e(k.type, k.key, k.mods, text, k.marked);
  e.setTimestamp(k.at);
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(window, &e);
}

// A script of steps, each run from the event loop `afterMs` after the one before, so that a step
// that opens a question is followed by the next while the question is open (the question's own
// event loop runs them).
struct Step {
  int afterMs;
  std::function<void()> run;
};

QMessageBox* openQuestion() {
  auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return q && q->isVisible() ? q : nullptr;
}

class Script : public QObject {
public:
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    // once the steps are done, a question left open is answered No so that the test goes on
    closer_.setInterval(50);
    connect(&closer_, &QTimer::timeout, this, [] {
      if (QMessageBox* q = openQuestion()) q->button(QMessageBox::No)->click();
    });
  }
  // True when every step ran and returned (a question a step opened was closed).
  bool play() {
    QTimer::singleShot(0, this, &Script::next);
    const bool done = QTest::qWaitFor([this] { return next_ == steps_.size() && running_ == 0; }, 20000);
    closer_.stop();
    return done;
  }

private:
  void next() {
    if (next_ == steps_.size()) return;
    const std::size_t i = next_++;
    if (next_ < steps_.size()) QTimer::singleShot(steps_[next_].afterMs, this, &Script::next);
    ++running_;
    steps_[i].run();  // may not return until a question it opened is closed
    --running_;
    if (next_ == steps_.size()) closer_.start();
  }
  std::vector<Step> steps_;
  QTimer closer_;
  std::size_t next_ = 0;
  int running_ = 0;
};

// Keys delivered back to back, with no gap between them.
Step keys(std::vector<Key> ks, int afterMs = 1) {
  return {afterMs, [ks] {
            for (const Key& k : ks) deliver(k);
          }};
}

// A key held from `from` to `to` ms: its press, the window system's repeats from 500 ms on every
// 40 ms (the first two marked as Qt catches them on a quiet machine, the rest unmarked as a busy
// program gets them), each a release and a press of one moment, then its release.
std::vector<Step> held(Qt::Key key, ulong from, ulong to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  std::vector<Step> steps{keys({{QEvent::KeyPress, key, from, false, mods}})};
  int n = 0;
  for (ulong at = from + 500; at < to; at += 40, ++n) {
    const bool marked = n < 2;
    steps.push_back(keys({{QEvent::KeyRelease, key, at, marked, mods}, {QEvent::KeyPress, key, at, marked, mods}}));
  }
  steps.push_back(keys({{QEvent::KeyRelease, key, to, false, mods}}));
  return steps;
}

void append(std::vector<Step>& to, const std::vector<Step>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A window with a box, a Validasi button that asks before it does anything, a Simpan button and a
// box after it.
struct Desk {
  QDialog window;
  QLineEdit* box = new QLineEdit(&window);
  QPushButton* validasi = DialogLook::button(&window, "cmdValidasi", QStringLiteral("Validasi"));
  QPushButton* simpan = DialogLook::button(&window, "cmdSimpan", QStringLiteral("Simpan"));
  QLineEdit* after = new QLineEdit(&window);
  int validated = 0;  // presses of Validasi
  int saved = 0;      // presses of Simpan
  int asked = 0;
  QList<bool> answers;  // each question's answer, once it is answered

  Desk() {
    WindowKeys::pressButtonsOnEnter();
    Messages::clearHandler();  // real message boxes
    box->setObjectName(QStringLiteral("txtNoRekening"));
    after->setObjectName(QStringLiteral("txtKeterangan"));
    auto* v = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(validasi), static_cast<QWidget*>(simpan),
                       static_cast<QWidget*>(after)})
      v->addWidget(w);
    DialogLook::settleScreen(&window);
    QObject::connect(validasi, &QPushButton::clicked, &window, [this] {
      ++validated;
      ask();
    });
    QObject::connect(simpan, &QPushButton::clicked, &window, [this] { ++saved; });
    g_desk = &window;
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void ask() {
    ++asked;
    answers << Messages::question(QStringLiteral("Apakah yakin akan validasi data ini?"), MsgButtons::YesNo, &window);
  }
};

// What a check step saw.
struct Seen {
  bool open = false;
  int validated = -1;
  int answered = -1;
};
Step look(Desk& d, Seen& seen, int afterMs) {
  return {afterMs, [&d, &seen] {
            seen.open = openQuestion() != nullptr;
            seen.validated = d.validated;
            seen.answered = int(d.answers.size());
          }};
}
// Answers a question still open with No, so that the script ends.
Step closeAnyQuestion(int afterMs = 1) {
  return {afterMs, [] {
            if (QMessageBox* q = openQuestion()) q->button(QMessageBox::No)->click();
          }};
}

}  // namespace

// Space, Enter or keypad Enter held on a focused Validasi (whose press asks "Apakah yakin ...?"
// with Yes as its default): nothing happens while the key is down, its release presses the button
// once, and the repeats, marked or not, neither press it again nor answer the question it opened.
// A key pressed and let go in the question still answers it.
TEST(HeldKeys, AHeldKeyOnAButtonPressesItOnceAndAnswersNothing) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } cases[] = {{"Space", Qt::Key_Space, Qt::NoModifier},
               {"Enter", Qt::Key_Return, Qt::NoModifier},
               {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
  ulong t = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d;
    d.validasi->setFocus();
    Seen down, up, again;
    std::vector<Step> steps;
    append(steps, held(c.key, t, t + 1500, c.mods));
    steps.insert(steps.end() - 1, look(d, down, 1));  // just before the key comes up
    steps.push_back(look(d, up, 200));
    // the question takes a key pressed and let go in it
    steps.push_back(keys({{QEvent::KeyPress, c.key, t + 4000, false, c.mods}}, 1));
    steps.push_back(keys({{QEvent::KeyRelease, c.key, t + 4080, false, c.mods}}, 1));
    steps.push_back(look(d, again, 200));
    steps.push_back(closeAnyQuestion());
    Script script(steps);
    ASSERT_TRUE(script.play());
    t += 10000;

    EXPECT_EQ(down.validated, 0) << "the button acted before the key came up";
    EXPECT_FALSE(down.open);
    EXPECT_EQ(up.validated, 1);
    EXPECT_TRUE(up.open) << "the question the release opened was answered by the key's repeats";
    EXPECT_EQ(up.answered, 0);
    EXPECT_EQ(again.answered, 1) << "a key pressed in the question answers it";
    EXPECT_FALSE(again.open);
    EXPECT_EQ(d.answers, QList<bool>{true}) << "the question's default is Yes";
    EXPECT_EQ(d.validated, 1);
  }
}

// A key that went down before a question opened (it is held in a box when the question comes,
// or its own press opened it through a shortcut of the window) never answers it: not its
// repeats, marked or not, not its release, not a letter's shortcut. Pressed again in the
// question, the same key answers it.
TEST(HeldKeys, AKeyThatWentDownBeforeAQuestionOpenedNeverAnswersIt) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool answer;       // what the key answers when pressed in the question
    bool itsOwnPress;  // the key's press opens the question (a shortcut of the window)
  } cases[] = {{"the Yes button's letter", Qt::Key_Y, Qt::NoModifier, true, false},
               {"the No button's letter", Qt::Key_N, Qt::NoModifier, false, false},
               {"Alt and the Yes button's letter", Qt::Key_Y, Qt::AltModifier, true, false},
               {"Alt and the Yes button's letter, whose press asks", Qt::Key_Y, Qt::AltModifier, true, true},
               {"Enter", Qt::Key_Return, Qt::NoModifier, true, false},
               {"Space", Qt::Key_Space, Qt::NoModifier, true, false}};
  ulong t = 500000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d;
    d.box->setFocus();
    Seen open, again;
    std::vector<Step> steps = held(c.key, t, t + 1500, c.mods);
    // the question opens while the key is down, before its repeats start (they come once the
    // question is the active window)
    if (c.itsOwnPress) {
      auto* asks = new QShortcut(QKeySequence(c.mods | c.key), &d.window);
      QObject::connect(asks, &QShortcut::activated, &d.window, [&d] { d.ask(); });
    } else {
      steps.insert(steps.begin() + 1, Step{20, [&d] { d.ask(); }});
    }
    steps[c.itsOwnPress ? 1 : 2].afterMs = 100;
    steps.push_back(look(d, open, 200));
    steps.push_back(keys({{QEvent::KeyPress, c.key, t + 4000, false, c.mods}}, 1));
    steps.push_back(keys({{QEvent::KeyRelease, c.key, t + 4080, false, c.mods}}, 1));
    steps.push_back(look(d, again, 300));
    steps.push_back(closeAnyQuestion());
    Script script(steps);
    ASSERT_TRUE(script.play());
    t += 10000;

    EXPECT_EQ(d.asked, 1);
    EXPECT_TRUE(open.open) << "the key that went down before the question answered it";
    EXPECT_EQ(open.answered, 0);
    EXPECT_EQ(again.answered, 1) << "the key pressed in the question answers it";
    EXPECT_EQ(d.answers, QList<bool>{c.answer});
    EXPECT_EQ(d.validated, 0);
  }
}

// A key let go on a focused button presses it, whatever comes right after: Tab (the focus goes on
// to the next control), a click elsewhere, another key, the program moving the focus.
TEST(HeldKeys, AKeyLetGoOnAButtonPressesItWhateverComesNext) {
  struct Case {
    const char* what;
    Qt::Key key;
    std::function<void(Desk&, ulong)> next;  // at once after the key's release at `at`
    const char* focusAfter;
  } cases[] = {
      {"Enter, then Tab", Qt::Key_Return,
       [](Desk&, ulong at) {
         deliver({QEvent::KeyPress, Qt::Key_Tab, at + 20});
         deliver({QEvent::KeyRelease, Qt::Key_Tab, at + 80});
       },
       "txtKeterangan"},
      {"Space, then Tab", Qt::Key_Space,
       [](Desk&, ulong at) {
         deliver({QEvent::KeyPress, Qt::Key_Tab, at + 20});
         deliver({QEvent::KeyRelease, Qt::Key_Tab, at + 80});
       },
       "txtKeterangan"},
      {"Enter, then a letter", Qt::Key_Return,
       [](Desk&, ulong at) {
         deliver({QEvent::KeyPress, Qt::Key_A, at + 20});
         deliver({QEvent::KeyRelease, Qt::Key_A, at + 60});
       },
       "cmdSimpan"},
      {"Enter, then a click on a box", Qt::Key_Return,
       [](Desk& d, ulong) { QTest::mouseClick(d.after, Qt::LeftButton); }, "txtKeterangan"},
      {"Enter, then the program moves the focus", Qt::Key_Return, [](Desk& d, ulong) { d.box->setFocus(); },
       "txtNoRekening"},
  };
  ulong t = 900000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d;
    d.simpan->setFocus();
    std::vector<Step> steps{keys({{QEvent::KeyPress, c.key, t}}), {1, [&d, &c, t] {
                                                                     deliver({QEvent::KeyRelease, c.key, t + 90});
                                                                     c.next(d, t + 90);
                                                                   }}};
    steps.push_back({200, [] {}});
    Script script(steps);
    ASSERT_TRUE(script.play());
    t += 10000;

    EXPECT_EQ(d.saved, 1);
    EXPECT_EQ(d.window.focusWidget() ? d.window.focusWidget()->objectName() : QString(),
              QString::fromLatin1(c.focusAfter));
    EXPECT_FALSE(d.simpan->isDown());
  }
}

namespace {

// A window of the test's own that has the keyboard.
void showWithKeyboard(QWidget& window) {
  WindowKeys::pressButtonsOnEnter();
  g_desk = &window;
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The key held for `forMs` from the moment `at`, `look` run once it came up, then the key pressed
// and let go again. True when every step ran.
bool holdThenPressAgain(Qt::Key key, Qt::KeyboardModifiers mods, ulong at, ulong forMs,
                        const std::function<void()>& look) {
  std::vector<Step> steps = held(key, at, at + forMs, mods);
  steps.push_back({100, look});
  steps.push_back(keys({{QEvent::KeyPress, key, at + forMs + 2000, false, mods}}));
  steps.push_back(keys({{QEvent::KeyRelease, key, at + forMs + 2080, false, mods}}));
  steps.push_back({100, [] {}});
  Script script(steps);
  return script.play();
}

}  // namespace

// Enter held in a picker's search box searches once and takes no row: not when the search finds
// rows and goes into the list (the repeats reach the list, whose Enter takes the row), not when
// it finds nothing (the repeats reach the search box again). Let go and pressed again, Enter
// acts as before: it takes the row from the list, or searches again.
TEST(HeldKeys, AHeldEnterInAPickerSearchesOnceAndTakesNoRow) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool finds;
  } cases[] = {{"Enter, rows found", Qt::Key_Return, Qt::NoModifier, true},
               {"keypad Enter, rows found", Qt::Key_Enter, Qt::KeypadModifier, true},
               {"Enter, nothing found", Qt::Key_Return, Qt::NoModifier, false}};
  ulong t = 1300000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog d;
    const DialogLook::PickerFace f =
        DialogLook::pickerFace(&d, DialogLook::titleLabel(&d, "CARI"), DialogLook::subtitleLabel(&d, "cari"));
    f.ListView1->setColumns({{QString(), 0}, {QStringLiteral("No. Rekening"), 2000}, {QStringLiteral("Nama"), 2000}});
    int searches = 0, takes = 0;
    QObject::connect(f.cmdCari, &QPushButton::clicked, &d, [&] {
      ++searches;
      std::vector<QStringList> rows;
      if (c.finds)
        for (const char* n : {"01.101.00003", "01.101.00017", "01.101.00021"}) rows.push_back({"", n, "ALI"});
      f.ListView1->setRows(std::move(rows));
    });
    QObject::connect(f.cmdAmbil, &QPushButton::clicked, &d, [&] { ++takes; });
    DialogLook::settleScreen(&d);
    showWithKeyboard(d);
    f.txtCari->setFocus();
    f.txtCari->setText(QStringLiteral("ALI"));
    int searchedHeld = -1, takenHeld = -1;
    ASSERT_TRUE(holdThenPressAgain(c.key, c.mods, t, 2000, [&] {
      searchedHeld = searches;
      takenHeld = takes;
    }));
    t += 10000;

    EXPECT_EQ(searchedHeld, 1) << "the held key searched again";
    EXPECT_EQ(takenHeld, 0) << "the held key took a row the clerk did not see";
    EXPECT_EQ(searches, c.finds ? 1 : 2);
    EXPECT_EQ(takes, c.finds ? 1 : 0) << "Enter pressed again in the list takes its row";
  }
}

// A held key on a list acts once: Space ticks a row once, as it ticks a check box once (the
// program's lists and the group's tree of rights alike), and Enter or Space on a list whose row
// opens something opens it once. Pressed again, the key acts again.
TEST(HeldKeys, AHeldKeyOnAListActsOnce) {
  struct Case {
    const char* what;
    Qt::Key key;
    enum { Ticks, Tree, Picks } list;
  } cases[] = {{"Space on a list with ticks", Qt::Key_Space, Case::Ticks},
               {"Space on a tree of rights", Qt::Key_Space, Case::Tree},
               {"Enter on a list whose row opens", Qt::Key_Return, Case::Picks},
               {"Space on a list whose row opens", Qt::Key_Space, Case::Picks}};
  ulong t = 1700000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog d;
    auto* v = new QVBoxLayout(&d);
    int acts = 0;  // ticks flipped or rows opened
    QWidget* list = nullptr;
    if (c.list == Case::Tree) {
      auto* tree = new QTreeWidget(&d);
      tree->setHeaderLabels({QStringLiteral("Menu")});
      for (const char* name : {"mn031202", "mn032106"}) {
        auto* item = new QTreeWidgetItem(tree, {QString::fromLatin1(name)});
        item->setCheckState(0, Qt::Unchecked);
      }
      tree->setCurrentItem(tree->topLevelItem(0));
      QObject::connect(tree, &QTreeWidget::itemChanged, &d, [&acts] { ++acts; });
      list = tree;
    } else {
      auto* view = new ListView(&d);
      view->setCheckboxes(c.list == Case::Ticks);
      view->setColumns({{QStringLiteral("V"), 300}, {QStringLiteral("Nomor"), 1000}, {QStringLiteral("Nama"), 1500}});
      for (int i = 0; i < 3; ++i) view->addRow({"", QString::number(i), QStringLiteral("Santri %1").arg(i)});
      view->setCurrentRow(0);
      if (c.list == Case::Ticks)
        QObject::connect(view->model(), &QAbstractItemModel::dataChanged, &d, [&acts] { ++acts; });
      else
        QObject::connect(view, &ListView::rowDoubleClicked, &d, [&acts] { ++acts; });
      list = view;
    }
    v->addWidget(list);
    d.resize(400, 300);
    showWithKeyboard(d);
    list->setFocus();
    int actsHeld = -1;
    ASSERT_TRUE(holdThenPressAgain(c.key, Qt::NoModifier, t, 2500, [&] { actsHeld = acts; }));
    t += 10000;

    EXPECT_EQ(actsHeld, 1) << "the held key acted on its repeats";
    EXPECT_EQ(acts, 2) << "the key pressed again acts again";
  }
}

// A key reaches only the window it went down in: Esc held in a dialog over another window closes
// the dialog, and its repeats, which then reach the window under it, close nothing more.
TEST(HeldKeys, AHeldEscClosesOnlyTheDialogItWentDownIn) {
  Desk d;
  d.box->setFocus();
  int deskClosed = 0, dialogClosed = 0;
  QObject::connect(&d.window, &QDialog::finished, &d.window, [&deskClosed] { ++deskClosed; });
  const ulong t = 2100000;
  std::vector<Step> steps{{1, [&] {
                             QDialog over(&d.window);
                             auto* v = new QVBoxLayout(&over);
                             v->addWidget(new QLineEdit(&over));
                             QObject::connect(&over, &QDialog::finished, &over, [&dialogClosed] { ++dialogClosed; });
                             over.exec();  // the steps go on in its event loop until Esc closes it
                           }}};
  append(steps, held(Qt::Key_Escape, t, t + 1500));
  steps[1].afterMs = 100;  // the dialog is open and has the keyboard
  bool deskShown = false;
  steps.push_back({50, [&] { deskShown = d.window.isVisible(); }});
  Script script(steps);
  ASSERT_TRUE(script.play());

  EXPECT_EQ(dialogClosed, 1);
  EXPECT_EQ(deskClosed, 0) << "the held Esc closed the window under the dialog too";
  EXPECT_TRUE(deskShown);
}
