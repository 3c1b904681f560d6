// After a message box the keyboard is back in the window beneath it: in the form whose press was
// told its outcome is not known, and, after a window with an entry not known said so as it closed,
// in the window it stood over (the work area's active window, the main window). Driven by keys
// under the offscreen platform, as the clerk drives it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "core/ServiceOutcome.h"
#include "core/db/EntryBook.h"
#include "core/db/PostingEntry.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

namespace {

// Answers each box the program shows with Enter, as the clerk does, at the next turn of its loop.
class EnterOnBoxes : public QObject {
public:
  EnterOnBoxes() {
    Messages::clearHandler();
    qApp->installEventFilter(this);
  }
  ~EnterOnBoxes() override { qApp->removeEventFilter(this); }
  int shown = 0;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* box = qobject_cast<QMessageBox*>(o);
    if (!box || e->type() != QEvent::Show) return false;
    ++shown;
    QPointer<QMessageBox> open = box;
    QTimer::singleShot(0, this, [open] {
      if (!open) return;
      QWidget* at = QApplication::focusWidget();
      QTest::keyClick(at && open->isAncestorOf(at) ? at : open.data(), Qt::Key_Return);
    });
    return false;
  }
};

// The control that has the keyboard (after the events the box left are delivered).
QWidget* keyboard() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return QApplication::focusWidget();
}

bool inside(QWidget* w, QWidget* window) { return w && (w == window || window->isAncestorOf(w)); }

// An entry of the clerk's book whose outcome is not known.
std::unique_ptr<PostingEntry> notKnownEntry(const QString& label) {
  auto entry = std::make_unique<PostingEntry>(QStringLiteral("uji-fokus"), QStringLiteral("Daftar Uji"));
  entry->enter({label}, label);
  entry->notKnown();
  return entry;
}

// The main window: a work area with a window in it, and a box to type in.
struct MainWindow {
  QWidget main;
  QMdiArea* area = new QMdiArea(&main);
  QLineEdit* beneathEdit = new QLineEdit;  // in the work area's window beneath
  QMdiSubWindow* beneath = nullptr;
  MainWindow() {
    auto* v = new QVBoxLayout(&main);
    v->addWidget(area);
    auto* w = new QWidget;
    (new QVBoxLayout(w))->addWidget(beneathEdit);
    beneath = area->addSubWindow(w);
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    beneath->show();
    area->setActiveSubWindow(beneath);
    beneathEdit->setFocus();
  }
};

}  // namespace

class BoxFocusTest : public ::testing::Test {
protected:
  void SetUp() override { EntryBook::instance().open(QStringLiteral("kasir"), QStringLiteral("uji-fokus"), QString()); }
  void TearDown() override { EntryBook::instance().close(); }
};

// A press whose outcome is not known: the box says so, Enter closes it, and the keyboard is back on
// the form, at the control that was pressed.
TEST_F(BoxFocusTest, AfterTheNotKnownBoxTheKeyboardIsBackInTheFormThatWasPressed) {
  MainWindow m;
  QDialog form(&m.main);
  auto* edit = new QLineEdit;
  auto* press = new QPushButton(QStringLiteral("Simpan"));
  auto* v = new QVBoxLayout(&form);
  v->addWidget(edit);
  v->addWidget(press);
  QObject::connect(press, &QPushButton::clicked, &form, [&form] {
    ServiceOutcome o;
    o.kind = ServiceOutcome::NotKnown;
    o.message = notKnownText(QStringLiteral("Daftar Uji"));
    showOutcome(o, &form);
  });
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  press->setFocus();
  EnterOnBoxes boxes;
  QTest::keyClick(press, Qt::Key_Space);
  EXPECT_EQ(boxes.shown, 1);
  QWidget* at = keyboard();
  EXPECT_TRUE(inside(at, &form)) << "the keyboard is " << (at ? qPrintable(at->objectName()) : "nowhere");
  EXPECT_EQ(at, press);
  // and it types there: the next key reaches the form
  QTest::keyClick(at ? at : &form, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &form, QStringLiteral("7"));
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

// A window with an entry not known closed by the clerk's key: its box says so, Enter closes it,
// the window goes, and the keyboard is in the window it stood over.
TEST_F(BoxFocusTest, AfterTheCloseBoxTheKeyboardIsInTheWindowBeneath) {
  struct Case {
    const char* what;
    // opens the window with the entry over `m`, closes it with a key; returns the window expected
    // to hold the keyboard afterwards
    std::function<QWidget*(MainWindow& m, const PostingEntry& entry)> openAndClose;
  } cases[] = {
      {"a dialog over the main window, closed with Esc",
       [](MainWindow& m, const PostingEntry& entry) -> QWidget* {
         auto* dialog = new QDialog(&m.main);
         dialog->setAttribute(Qt::WA_DeleteOnClose);
         auto* edit = new QLineEdit;
         (new QVBoxLayout(dialog))->addWidget(edit);
         EntryCloseGuard::watch(dialog, {&entry});
         dialog->show();
         dialog->activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
         edit->setFocus();
         QTest::keyClick(edit, Qt::Key_Escape);
         return &m.main;
       }},
      {"a window of the work area, closed with its Keluar",
       [](MainWindow& m, const PostingEntry& entry) -> QWidget* {
         auto* window = new QWidget;
         auto* keluar = new QPushButton(QStringLiteral("Keluar"));
         auto* v = new QVBoxLayout(window);
         v->addWidget(new QLineEdit);
         v->addWidget(keluar);
         QMdiSubWindow* frame = m.area->addSubWindow(window);
         frame->setAttribute(Qt::WA_DeleteOnClose);
         QObject::connect(keluar, &QPushButton::clicked, frame, &QWidget::close);
         EntryCloseGuard::watch(window, {&entry});
         frame->show();
         m.area->setActiveSubWindow(frame);
         keluar->setFocus();
         QTest::keyClick(keluar, Qt::Key_Space);
         return m.beneath;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow m;
    const std::unique_ptr<PostingEntry> entry = notKnownEntry(QStringLiteral("Setoran %1").arg(++n));
    EnterOnBoxes boxes;
    QWidget* expected = c.openAndClose(m, *entry);
    EXPECT_EQ(boxes.shown, 1);
    QWidget* at = keyboard();
    EXPECT_TRUE(inside(at, expected)) << "the keyboard is " << (at ? qPrintable(at->metaObject()->className()) : "nowhere");
  }
}
