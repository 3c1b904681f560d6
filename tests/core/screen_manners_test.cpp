// What every screen gets from the core: windows that fit the screen, read-only boxes out of the
// Tab order and showing their start, pickers worked by keyboard, windows kept while their own
// handler lets events run, Enter on a focused button pressing it and Tab in reading order.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>

#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowHold.h"
#include "core/ui/WindowKeys.h"
#include "support/MessageScript.h"
#include "support/TabWalk.h"

namespace {

// The auto-repeats of a held Enter: a release and a press, both marked as repeats, `times` over.
void holdEnter(QWidget* to, int times) {
  for (int i = 0; i < times; ++i) {
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(to, &up);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(to, &down);
  }
}

// An Enter as the window system sends it, at a moment (ms) of its clock; a busy program gets the
// repeats of a held key unmarked: a release and a press of one moment.
void windowEnter(QWidget* to, QEvent::Type type, ulong at) {
  QKeyEvent k(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  k.setTimestamp(at);
  QApplication::sendEvent(to, &k);
}
void holdEnterUnmarked(QWidget* to, ulong from, int times) {
  for (int i = 0; i < times; ++i) {
    windowEnter(to, QEvent::KeyRelease, from + 40 * i);
    windowEnter(to, QEvent::KeyPress, from + 40 * i);
  }
}

// A fixed dialog of the given design size with a button row at its foot.
QDialog* tallDialog(int width, int height, QPushButton** foot = nullptr) {
  auto* d = new QDialog;
  DialogLook::fixedDialog(d);
  auto* v = new QVBoxLayout(d);
  v->addWidget(new QLineEdit(d));
  v->addStretch();
  QPushButton* b = DialogLook::button(d, "cmdKeluar", QStringLiteral("Keluar"));
  v->addLayout(DialogLook::buttonRow({b}));
  d->setFixedSize(width, height);
  if (foot) *foot = b;
  return d;
}

TEST(ScreenFit, AWindowTallerThanTheFreeAreaScrollsOneThatFitsKeepsItsSize) {
  struct Case {
    const char* what;
    QSize design;
    QRect available;
    bool fitted;
  } cases[] = {
      {"802 px high on 1366x768 less the task bar", {900, 802}, {0, 0, 1366, 728}, true},
      {"too wide for 1024", {1200, 500}, {0, 0, 1024, 728}, true},
      {"fits on 1366x768", {900, 600}, {0, 0, 1366, 728}, false},
      {"802 px high on 1920x1080", {900, 802}, {0, 0, 1920, 1040}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPushButton* foot = nullptr;
    std::unique_ptr<QDialog> d(tallDialog(c.design.width(), c.design.height(), &foot));
    EXPECT_EQ(DialogLook::fitToScreen(d.get(), c.available), c.fitted);
    if (!c.fitted) {
      EXPECT_EQ(d->size(), c.design);  // design sizes stay where they fit
      EXPECT_EQ(d->findChild<QScrollArea*>(), nullptr);
      continue;
    }
    // the window with its frame inside the free area
    EXPECT_LE(d->height() + 30, c.available.height());
    EXPECT_LE(d->width(), c.available.width());
    auto* area = d->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    d->show();
    QApplication::processEvents();
    // every control is still the window's and the button row can be brought into view
    EXPECT_EQ(foot->window(), d.get());
    area->ensureWidgetVisible(foot);
    const QPoint inArea = foot->mapTo(area->viewport(), QPoint(foot->width() / 2, foot->height() / 2));
    EXPECT_TRUE(area->viewport()->rect().contains(inArea));
    d->hide();
  }
}

TEST(ScreenFit, ScreensMadeByTheRegistryAreSettled) {
  ScreenRegistry::instance().addModal(QStringLiteral("frmUjiTanpaJudul"), [](QWidget* p, const QString&) {
    auto* d = new QDialog(p);
    auto* v = new QVBoxLayout(d);
    auto* ro = new QLineEdit(d);
    ro->setObjectName("txtBaca");
    ro->setReadOnly(true);
    v->addWidget(ro);
    return d;
  });
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QStringLiteral("frmUjiTanpaJudul"), nullptr));
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->findChild<QLineEdit*>("txtBaca")->focusPolicy() & Qt::TabFocus);
  // A window without a caption keeps it empty (messages may carry it) and its title bar reads
  // the application title, never the program's file name; a caption of its own stays.
  d->show();
  EXPECT_EQ(d->windowTitle(), "");
  ASSERT_NE(d->windowHandle(), nullptr);
  EXPECT_EQ(d->windowHandle()->title(), "OLVENIX");
  QDialog titled;
  titled.setWindowTitle("Cetak");
  titled.show();
  EXPECT_EQ(titled.windowHandle()->title(), "Cetak");
}

TEST(ScreenBoxes, ReadOnlyBoxesAreNoTabStopsAndShowTheirStart) {
  QDialog d;
  auto* v = new QVBoxLayout(&d);
  auto* first = new QLineEdit(&d);
  auto* alamat = new QLineEdit(&d);
  auto* last = new QLineEdit(&d);
  alamat->setReadOnly(true);
  alamat->setFixedWidth(80);
  for (QWidget* w : {first, alamat, last}) v->addWidget(w);
  DialogLook::settleBoxes(&d);
  d.show();
  first->setFocus();
  QApplication::processEvents();

  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), last);  // the read-only box is passed over

  const QString longAddress =
      QStringLiteral("Jl. Pesantren Raya No. 12 RT 01 RW 02 Kecamatan Sukamaju Kabupaten Sukamulya");
  alamat->setText(longAddress);
  EXPECT_EQ(alamat->cursorPosition(), 0);  // its start shows, not its end

  alamat->setReadOnly(false);  // made editable: a Tab stop again
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), alamat);
  alamat->setReadOnly(true);
  EXPECT_FALSE(alamat->focusPolicy() & Qt::TabFocus);
}

TEST(PickerKeys, ArrowKeysMoveThroughTheListAndEnterSearchesAndTakes) {
  QDialog d;
  auto* title = DialogLook::titleLabel(&d, "CARI");
  auto* sub = DialogLook::subtitleLabel(&d, "cari");
  const DialogLook::PickerFace f = DialogLook::pickerFace(&d, title, sub);
  f.ListView1->setColumns({{QString(), 0}, {QStringLiteral("Nama"), 2000}});
  int searches = 0, takes = 0;
  QObject::connect(f.cmdCari, &QPushButton::clicked, [&] {
    ++searches;
    f.ListView1->setRows({{"", "Ahmad"}, {"", "Budi"}, {"", "Citra"}});
    f.ListView1->setCurrentRow(0);
  });
  QString taken;
  QObject::connect(f.cmdAmbil, &QPushButton::clicked, [&] {
    ++takes;
    taken = f.ListView1->cell(f.ListView1->currentRow(), 1);
  });
  d.show();
  f.txtCari->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(f.txtCari, "a");
  QTest::keyClick(f.txtCari, Qt::Key_Return);  // searches now and goes into the list
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(QApplication::focusWidget(), f.ListView1);
  f.txtCari->setFocus();
  QTest::keyClick(f.txtCari, Qt::Key_Down);
  QTest::keyClick(f.txtCari, Qt::Key_Down);
  QTest::keyClick(f.txtCari, Qt::Key_Down);  // stays on the last row
  EXPECT_EQ(f.ListView1->currentRow(), 2);
  QTest::keyClick(f.txtCari, Qt::Key_Up);
  EXPECT_EQ(f.ListView1->currentRow(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f.txtCari);  // typing goes on in the search box
  f.ListView1->setFocus();
  QTest::keyClick(f.ListView1, Qt::Key_Return);
  EXPECT_EQ(takes, 1);
  EXPECT_EQ(taken, "Budi");
}

TEST(PickerKeys, ACodeBoxStepsThroughItsPickerAndEnterGoesOn) {
  QDialog d;
  auto* v = new QVBoxLayout(&d);
  auto* code = new QLineEdit(&d);
  auto* combo = new QComboBox(&d);
  auto* next = new QLineEdit(&d);
  for (QWidget* w : std::initializer_list<QWidget*>{code, combo, next}) v->addWidget(w);
  combo->addItems({"01 : Setoran Tunai", "02 : Penarikan Tunai", "14 : Pemindahbukuan"});
  combo->setCurrentIndex(-1);
  PickerPair::bind(combo, code);
  d.show();
  code->setFocus();
  QApplication::processEvents();
  struct Step {
    Qt::Key key;
    const char* code;
  } steps[] = {
      {Qt::Key_Down, "01"}, {Qt::Key_Down, "02"}, {Qt::Key_Down, "14"}, {Qt::Key_Down, "14"}, {Qt::Key_Up, "02"}};
  for (const Step& s : steps) {
    QTest::keyClick(code, s.key);
    EXPECT_EQ(code->text(), s.code);
  }
  EXPECT_EQ(combo->currentText(), "02 : Penarikan Tunai");
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), combo);  // on to the next control
}

TEST(WindowHoldTest, ADeletionAskedWhileHeldWaitsUntilTheHoldEnds) {
  QPointer<QWidget> window = new QWidget;
  auto* child = new QLineEdit(window);
  {
    WindowHold hold(child);
    EXPECT_FALSE(hold.closing());
    window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);  // kept
    EXPECT_TRUE(hold.closing());
    {
      WindowHold inner(window);  // holds nest
      EXPECT_FALSE(inner.closing());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    child->setText("masih ada");  // the handler goes on with its own members
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);  // gone once the hold ended
}

// A scrolled window starts on its first control, not on the scroll area, and keeps the Tab order
// it was given: moving its controls into the area would put them in layout order.
TEST(ScreenFit, AScrolledWindowKeepsItsTabOrderAndStartsOnItsFirstControl) {
  QDialog d;
  auto* v = new QVBoxLayout(&d);
  QLineEdit* boxes[3];
  for (int i = 0; i < 3; ++i) {
    boxes[i] = new QLineEdit(&d);
    boxes[i]->setObjectName(QStringLiteral("txt%1").arg(i));
    v->addWidget(boxes[i]);
  }
  v->addStretch();
  QPushButton* keluar = DialogLook::button(&d, "cmdKeluar", QStringLiteral("Keluar"));
  v->addWidget(keluar);
  d.setFixedSize(600, 900);
  // the window's own order: the last box first
  WindowKeys::setTabOrder({boxes[2], boxes[0], boxes[1], keluar});
  ASSERT_TRUE(DialogLook::fitToScreen(&d, {0, 0, 1366, 728}));
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(TabWalk::walk(&d, 5), QStringList({"txt2", "txt0", "txt1", "cmdKeluar", "txt2"}));
}

// Enter (and keypad Enter) on a focused push button presses it, as Space does, in a dialog and in
// a child window alike, the kit's buttons and plain ones; a held key presses it once, on its
// release, and a disabled button is not pressed.
TEST(ScreenKeys, EnterOnAFocusedButtonPressesIt) {
  WindowKeys::pressButtonsOnEnter();  // as the program does when it starts
  QDialog dialog;
  auto* dv = new QVBoxLayout(&dialog);
  QPushButton* kit = DialogLook::button(&dialog, "cmdSimpan", QStringLiteral("Simpan"));
  auto* plain = new QPushButton(QStringLiteral("Keluar"), &dialog);
  dv->addWidget(new QLineEdit(&dialog));
  dv->addWidget(kit);
  dv->addWidget(plain);
  DialogLook::settleScreen(&dialog);
  QWidget child;  // a window shown in the main window's work area
  auto* cv = new QVBoxLayout(&child);
  auto* childButton = new QPushButton(QStringLiteral("Cari"), &child);
  cv->addWidget(new QLineEdit(&child));
  cv->addWidget(childButton);
  dialog.show();
  child.show();
  struct Case {
    const char* what;
    QPushButton* button;
  } cases[] = {{"a kit button in a dialog", kit},
               {"a plain button in a dialog", plain},
               {"a child window's button", childButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QSignalSpy clicks(c.button, &QPushButton::clicked);
    c.button->setFocus();
    QTest::keyClick(c.button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(c.button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(c.button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3);
    // a held key is one press, on its release: the press and its repeats press nothing
    QTest::keyPress(c.button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_TRUE(c.button->isDown());
    holdEnter(c.button, 5);
    EXPECT_EQ(clicks.count(), 3);
    QTest::keyRelease(c.button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_FALSE(c.button->isDown());
    // the window system's repeats unmarked: the key is up when no press of the same moment
    // follows its release
    QApplication::setActiveWindow(c.button->window());
    QApplication::processEvents();
    c.button->setFocus();
    windowEnter(c.button, QEvent::KeyPress, 1000);
    holdEnterUnmarked(c.button, 1600, 8);
    EXPECT_EQ(clicks.count(), 4);
    windowEnter(c.button, QEvent::KeyRelease, 2000);
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 5; }, 1000));
    QTest::qWait(100);
    EXPECT_EQ(clicks.count(), 5);
    // the key went down on the button and the focus moved on before it came up: nothing
    QTest::keyPress(c.button, Qt::Key_Return);
    c.button->clearFocus();
    QTest::keyRelease(c.button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 5);
    EXPECT_FALSE(c.button->isDown());
    c.button->setFocus();
    c.button->setEnabled(false);
    QTest::keyClick(c.button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 5);
    c.button->setEnabled(true);
  }
  EXPECT_TRUE(dialog.isVisible());
}

// A held Enter never answers the question its press opened: on a button the question comes when
// the key comes up; from a box whose Enter presses the window's own default button the question
// comes on the press, and the key's repeats that reach it answer nothing. The question's own
// default button still takes an Enter that goes down and up in it.
TEST(ScreenKeys, AHeldEnterNeverAnswersTheQuestionItsPressOpened) {
  WindowKeys::pressButtonsOnEnter();
  Messages::clearHandler();  // real message boxes
  QDialog d;
  auto* v = new QVBoxLayout(&d);
  auto* box = new QLineEdit(&d);
  QPushButton* validasi = DialogLook::button(&d, "cmdValidasi", QStringLiteral("Validasi"));
  QPushButton* ok = DialogLook::button(&d, "cmdOK", QStringLiteral("OK"));
  ok->setDefault(true);
  v->addWidget(box);
  v->addWidget(validasi);
  v->addWidget(ok);
  DialogLook::settleScreen(&d);
  int asked = 0, yes = 0;
  auto ask = [&] {
    ++asked;
    if (Messages::question(QStringLiteral("Apakah yakin akan validasi data ini?"), MsgButtons::YesNo, &d)) ++yes;
  };
  QObject::connect(validasi, &QPushButton::clicked, &d, ask);
  QObject::connect(ok, &QPushButton::clicked, &d, ask);
  d.show();
  QApplication::processEvents();

  // What a question meets while it is open: the repeats of the key that is still down, then (when
  // `answerWithEnter`) an Enter that goes down and up in it, else Esc. A timer looks for it, so a
  // question opened at any moment is met and closed.
  bool answerWithEnter = false;
  bool openThroughRepeats = false;
  ulong repeatsFrom = 1600;  // the moment the held key's unmarked repeats start
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, &d, [&] {
    auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!q || !q->isVisible()) return;
    QWidget* focus = q->focusWidget() ? q->focusWidget() : q;
    const int before = yes;
    holdEnter(focus, 10);
    holdEnterUnmarked(focus, repeatsFrom, 10);
    QTest::qWait(100);
    openThroughRepeats = q->isVisible() && yes == before;
    if (!q->isVisible()) return;
    if (answerWithEnter)
      QTest::keyClick(focus, Qt::Key_Return);
    else
      QTest::keyClick(q, Qt::Key_Escape);
  });
  watch.start();

  SCOPED_TRACE("Enter held on the Validasi button");
  validasi->setFocus();
  QTest::keyPress(validasi, Qt::Key_Return);
  holdEnter(validasi, 10);
  EXPECT_EQ(asked, 0) << "the question came before the key came up";
  QTest::keyRelease(validasi, Qt::Key_Return);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(openThroughRepeats);
  EXPECT_EQ(yes, 0);

  SCOPED_TRACE("Enter held in a box: the window's default button asks on the press");
  box->setFocus();
  openThroughRepeats = false;
  answerWithEnter = true;
  repeatsFrom = 5600;
  windowEnter(box, QEvent::KeyPress, 5000);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(openThroughRepeats);
  EXPECT_EQ(yes, 1) << "an Enter pressed and let go in the question answers it with its default";
  windowEnter(box, QEvent::KeyRelease, 6100);
  QTest::qWait(100);
  EXPECT_EQ(asked, 2);
}

// Enter in a box presses no button the window did not make its default: Qt would make the first
// plain button of a dialog the default one. A window that asks for a default button keeps it.
TEST(ScreenKeys, EnterInABoxPressesNoButtonUnasked) {
  ScreenRegistry::instance().addModal(QStringLiteral("frmUjiEnter"), [](QWidget* p, const QString&) {
    auto* d = new QDialog(p);
    auto* v = new QVBoxLayout(d);
    auto* box = new QLineEdit(d);
    box->setObjectName("txtIsi");
    auto* preview = new QPushButton(QStringLiteral("PREVIEW"), d);
    preview->setObjectName("Command1");
    QObject::connect(preview, &QPushButton::clicked, d, &QDialog::accept);
    v->addWidget(box);
    v->addWidget(preview);
    return d;
  });
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QStringLiteral("frmUjiEnter"), nullptr));
  ASSERT_TRUE(d);
  auto* preview = d->findChild<QPushButton*>("Command1");
  QSignalSpy clicks(preview, &QPushButton::clicked);
  d->show();
  auto* box = d->findChild<QLineEdit*>("txtIsi");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(preview->isDefault());
  // Enter on the button itself presses it
  preview->setFocus();
  QTest::keyClick(preview, Qt::Key_Return);
  EXPECT_EQ(clicks.count(), 1);

  QDialog asked;
  auto* v = new QVBoxLayout(&asked);
  auto* other = new QLineEdit(&asked);
  QPushButton* ok = DialogLook::button(&asked, "cmdOK", QStringLiteral("OK"));
  ok->setDefault(true);
  v->addWidget(other);
  v->addWidget(ok);
  DialogLook::settleScreen(&asked);
  QSignalSpy okClicks(ok, &QPushButton::clicked);
  asked.show();
  other->setFocus();
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(okClicks.count(), 1);
}

// A window whose first control in the Tab order is a read-only box starts on the first box that
// takes typing: a read-only box is no Tab stop, though it is one still while the window is made.
TEST(ScreenKeys, AWindowStartsOnItsFirstTabStopNotOnAReadOnlyBox) {
  QDialog d;
  auto* v = new QVBoxLayout(&d);
  auto* txtKode = new QLineEdit(&d);
  txtKode->setObjectName("txtKode");
  txtKode->setReadOnly(true);
  auto* txtNama = new QLineEdit(&d);
  txtNama->setObjectName("txtNama");
  QPushButton* keluar = DialogLook::button(&d, "cmdKeluar", QStringLiteral("Keluar"));
  v->addWidget(txtKode);
  v->addWidget(txtNama);
  v->addWidget(keluar);
  WindowKeys::readingTabOrder(&d, {keluar});
  DialogLook::settleBoxes(&d);  // as the registry settles a window after making it
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(TabWalk::walk(&d, 3), QStringList({"txtNama", "cmdKeluar", "txtNama"}));
}

// Tab walks a window as it reads: top to bottom, left to right (a grid row by row, a group box
// where it stands), a button above the list before it, the list, then the buttons below it,
// whatever order the controls were made in.
TEST(ScreenKeys, TabFollowsTheReadingOrder) {
  QDialog d;
  auto named = [&d](QWidget* w, const char* name) {
    w->setParent(&d);
    w->setObjectName(QLatin1String(name));
    return w;
  };
  // made buttons first, then the list, then the filters column by column
  QPushButton* cmdPreview = DialogLook::button(&d, "cmdPreview", QStringLiteral("Preview"));
  QPushButton* cmdKeluar = DialogLook::button(&d, "cmdKeluar", QStringLiteral("Keluar"));
  auto* list = named(new ListView, "ListView1");
  QWidget* txtKdKantor = named(new QLineEdit, "txtKdKantor");
  QWidget* txtKdJenis = named(new QLineEdit, "txtKdJenis");
  QWidget* cboKantor = named(new QComboBox, "cboKantor");
  QWidget* cboJenis = named(new QComboBox, "cboJenis");
  auto* txtNama = static_cast<QLineEdit*>(named(new QLineEdit, "txtNama"));
  txtNama->setReadOnly(true);
  auto* group = new QGroupBox(QStringLiteral("Cetak"), &d);
  auto* chkSemua = new QCheckBox(QStringLiteral("Semua"), group);
  chkSemua->setObjectName("chkSemua");
  (new QVBoxLayout(group))->addWidget(chkSemua);
  auto* g = new QGridLayout;
  g->addWidget(txtKdKantor, 0, 0);
  g->addWidget(txtKdJenis, 1, 0);
  g->addWidget(cboKantor, 0, 1);
  g->addWidget(cboJenis, 1, 1);
  g->addWidget(txtNama, 2, 0);
  auto* v = new QVBoxLayout(&d);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdPreview}));
  v->addWidget(group);
  v->addWidget(list);
  v->addLayout(DialogLook::buttonRow({cmdKeluar}));
  DialogLook::settleBoxes(&d);
  WindowKeys::readingTabOrder(&d, {cmdPreview, cmdKeluar});
  d.show();
  QApplication::processEvents();
  const QStringList reading{"txtKdKantor", "cboKantor", "txtKdJenis", "cboJenis",
                            "cmdPreview",  "chkSemua",  "ListView1",  "cmdKeluar"};
  EXPECT_EQ(TabWalk::walk(&d, 9), reading + QStringList{"txtKdKantor"});
  QStringList back = reading;
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(TabWalk::walk(&d, 8, Qt::Key_Backtab), QStringList{"txtKdKantor"} + back.mid(0, 7));
}

// Tab and Shift+Tab leave a date box for the next and the previous control at once, whichever of
// its day, month and year they are pressed on (the window system sends Shift+Tab as Backtab);
// typing and the arrow keys move among its parts and stay in it.
TEST(ScreenKeys, TabLeavesADateBoxTypingAndArrowsMoveWithinIt) {
  QDialog d;
  auto* before = new QLineEdit(&d);
  before->setObjectName("txtNoRekening");
  auto* date = new QDateEdit(QDate(2024, 1, 15), &d);
  date->setObjectName("dtAwal");
  date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  date->setCalendarPopup(true);
  auto* after = new QLineEdit(&d);
  after->setObjectName("txtKeterangan");
  auto* v = new QVBoxLayout(&d);
  for (QWidget* w : std::initializer_list<QWidget*>{before, date, after}) v->addWidget(w);
  DialogLook::settleScreen(&d);
  d.show();
  QApplication::processEvents();
  struct Case {
    const char* what;
    QDateTimeEdit::Section on;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* to;
  } cases[] = {{"Tab on the day", QDateTimeEdit::DaySection, Qt::Key_Tab, Qt::NoModifier, after},
               {"Tab on the month", QDateTimeEdit::MonthSection, Qt::Key_Tab, Qt::NoModifier, after},
               {"Tab on the year", QDateTimeEdit::YearSection, Qt::Key_Tab, Qt::NoModifier, after},
               {"Shift+Tab on the year", QDateTimeEdit::YearSection, Qt::Key_Backtab, Qt::ShiftModifier, before},
               {"Shift+Tab on the month", QDateTimeEdit::MonthSection, Qt::Key_Backtab, Qt::ShiftModifier, before},
               {"Shift+Tab on the day", QDateTimeEdit::DaySection, Qt::Key_Backtab, Qt::ShiftModifier, before}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    date->setFocus(Qt::OtherFocusReason);
    date->setCurrentSection(c.on);
    QTest::keyClick(date, c.key, c.mods);
    EXPECT_EQ(TabWalk::focusName(&d), c.to->objectName());
  }
  // in by Tab, on the day: the arrow keys go on to the month and change it, typing writes the day
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), date);
  EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);
  QTest::keyClicks(date, "03");
  EXPECT_EQ(date->date(), QDate(2024, 1, 3));
  date->setCurrentSection(QDateTimeEdit::DaySection);
  for (int i = 0; i < 3; ++i) QTest::keyClick(date, Qt::Key_Right);
  EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
  QTest::keyClick(date, Qt::Key_Up);
  EXPECT_EQ(date->date(), QDate(2024, 2, 3));
  EXPECT_EQ(QApplication::focusWidget(), date);
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_EQ(TabWalk::focusName(&d), "txtKeterangan");
}

}  // namespace

namespace {

// A date box between two boxes, as the screens make it.
struct DateBetween {
  QDialog d;
  QLineEdit* before = new QLineEdit(&d);
  QDateEdit* date = new QDateEdit(QDate(2025, 12, 15), &d);
  QLineEdit* after = new QLineEdit(&d);
  DateBetween() {
    before->setObjectName("txtNoRekening");
    date->setObjectName("dtAwal");
    date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    date->setCalendarPopup(true);
    after->setObjectName("txtKeterangan");
    auto* v = new QVBoxLayout(&d);
    for (QWidget* w : std::initializer_list<QWidget*>{before, date, after}) v->addWidget(w);
    DialogLook::settleScreen(&d);
    d.show();
    QApplication::processEvents();
  }
};

}  // namespace

// A date typed into a date box entered backwards (Shift+Tab from the next box, also with Home
// pressed first) is taken as one typed after Tab; a date the box cannot take never leaves it
// looking taken: the clerk is told and stays in the box, which shows its own date.
TEST(ScreenKeys, ADateBoxEnteredBackwardsTakesATypedDate) {
  struct Case {
    const char* what;
    bool backwards;
    bool home;
  } cases[] = {{"Tab", false, false}, {"Shift+Tab", true, false}, {"Shift+Tab, Home", true, true},
               {"Tab, Home", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    DateBetween w;
    if (c.backwards) {
      w.after->setFocus();
      QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
      w.before->setFocus();
      QTest::keyClick(w.before, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), w.date);
    if (c.home) QTest::keyClick(w.date, Qt::Key_Home);
    QTest::keyClicks(w.date, "03112025");
    EXPECT_EQ(w.date->text(), "03-11-2025");
    QTest::keyClick(w.date, Qt::Key_Tab);
    EXPECT_EQ(TabWalk::focusName(&w.d), "txtKeterangan");
    EXPECT_EQ(w.date->date(), QDate(2025, 11, 3));
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
  }
  // Dates the box cannot take, typed after Tab or Shift+Tab and left with Tab, Shift+Tab or Enter:
  // the clerk is told, stays in the box, and the box shows the date it had; a date typed again
  // then goes through.
  struct Bad {
    const char* typed;
    bool backwards;
    Qt::Key leave;
  } bad[] = {{"31022025", false, Qt::Key_Tab},      // the 31st of February: Qt would show the 28th
             {"30022024", true, Qt::Key_Tab},       // the 30th of February in a leap year
             {"03110000", false, Qt::Key_Tab},      // the year 0000
             {"0311", true, Qt::Key_Backtab},       // no year typed over the old one: taken as typed
             {"31042025", false, Qt::Key_Return},   // the 31st of April
             {"310", false, Qt::Key_Tab}};          // a month half typed
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.typed);
    MessageScript msgs;
    DateBetween w;
    QWidget* from = c.backwards ? static_cast<QWidget*>(w.after) : w.before;
    from->setFocus();
    QTest::keyClick(from, c.backwards ? Qt::Key_Backtab : Qt::Key_Tab, c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.date);
    QTest::keyClicks(w.date, c.typed);
    QTest::keyClick(w.date, c.leave, c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    if (QLatin1String(c.typed) == QLatin1String("0311")) {
      // the day and month typed, the year kept: a date the box takes
      EXPECT_EQ(msgs.count(), 0);
      EXPECT_EQ(w.date->date(), QDate(2025, 11, 3));
      EXPECT_EQ(TabWalk::focusName(&w.d), "txtNoRekening");
      continue;
    }
    EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), w.date);
    EXPECT_EQ(w.date->date(), QDate(2025, 12, 15));
    EXPECT_EQ(w.date->text(), "15-12-2025");
    QTest::keyClicks(w.date, "03112025");
    QTest::keyClick(w.date, Qt::Key_Tab);
    EXPECT_EQ(w.date->date(), QDate(2025, 11, 3));
    EXPECT_EQ(TabWalk::focusName(&w.d), "txtKeterangan");
    EXPECT_EQ(msgs.count(), 1);
  }
}
