// A click on a date box's frame or edge (its leftmost pixels, its top and bottom, past its
// calendar button) changes no date, focused or not; the calendar button and a plain box's arrows
// still do their work; digits typed past the year are refused by such a click as by any other
// click in the box; and a click past the date's last digit starts on the day, as Tab does, so a
// whole date typed after it is taken. Real mouse presses and key events, through the
// application's filters, as a clerk's hand makes them.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>

#include "core/Clock.h"
#include "core/Session.h"
#include "core/main/ScreenRegistry.h"
#include "core/screens/Register.h"
#include "core/ui/DialogLook.h"
#include "core/ui/WindowKeys.h"
#include "support/MessageScript.h"
#include "support/TabWalk.h"
#include "support/TestDb.h"

namespace {

const QDate kOwn(2026, 6, 15);

// A date box between two boxes, as the screens make it (with its calendar, or a plain one with
// arrows).
struct DateBetween {
  QDialog d;
  QLineEdit* before = new QLineEdit(&d);
  QDateEdit* date;
  QLineEdit* after = new QLineEdit(&d);
  DateBetween(const QDate& start, bool calendar) : date(new QDateEdit(start, &d)) {
    WindowKeys::pressButtonsOnEnter();
    before->setObjectName("txtNoRekening");
    date->setObjectName("dtAwal");
    date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    date->setCalendarPopup(calendar);
    after->setObjectName("txtKeterangan");
    auto* v = new QVBoxLayout(&d);
    for (QWidget* w : std::initializer_list<QWidget*>{before, date, after}) v->addWidget(w);
    DialogLook::settleScreen(&d);
    d.show();
    QApplication::processEvents();
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
};

enum class Spot { LeftEdge, SecondPixel, TopFrame, BottomFrame, PastTheButton };
const char* name(Spot s) {
  switch (s) {
    case Spot::LeftEdge: return "the leftmost pixel";
    case Spot::SecondPixel: return "the second pixel from the left";
    case Spot::TopFrame: return "the top of the frame";
    case Spot::BottomFrame: return "the bottom of the frame";
    case Spot::PastTheButton: return "past the calendar button";
  }
  return "";
}

// The calendar button's rectangle, as the box's style lays it out.
QRect calendarButton(QDateEdit* date) {
  QStyleOptionComboBox opt;
  opt.initFrom(date);
  opt.editable = true;
  opt.subControls = QStyle::SC_All;
  return date->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, date);
}

// A point of the box itself (not of its text) at `spot`; the text's line starts inside the frame.
QPoint pointOf(QDateEdit* date, Spot spot) {
  const auto* edit = date->findChild<QLineEdit*>();
  const int midY = date->height() / 2;
  const int midX = edit ? edit->geometry().center().x() : date->width() / 2;
  switch (spot) {
    case Spot::LeftEdge: return {0, midY};
    case Spot::SecondPixel: return {1, midY};
    case Spot::TopFrame: return {midX, 0};
    case Spot::BottomFrame: return {midX, date->height() - 1};
    case Spot::PastTheButton: return {std::min(date->width() - 1, calendarButton(date).right() + 1), midY};
  }
  return {};
}

// Where a press at `p` of the box lands: the box itself, never its text's line.
bool onTheBoxItself(QDateEdit* date, const QPoint& p) {
  const auto* edit = date->findChild<QLineEdit*>();
  return edit && !edit->geometry().contains(p) && date->rect().contains(p);
}

// A point of the text's line `px` pixels past the date's last digit (within the line); with a
// negative `px`, on the right half of the last digit (where the cursor would stand past it).
QPoint pastTheText(QDateEdit* date, int px) {
  auto* edit = date->findChild<QLineEdit*>();
  const int y = edit->height() / 2;
  const qsizetype end = edit->text().size();
  int x = 0;
  while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) != end) ++x;
  // the cursor stands at the end from the middle of the last digit on
  if (px < 0) return {x + 1, y};
  x += edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2 + px;
  return {std::min(x, edit->width() - 1), y};
}

}  // namespace

// The box's frame and edges, clicked once or twice, with the focus elsewhere or in the box: the
// date stays as it was and nothing is said; a plain box (no calendar) the same.
TEST(DateBoxEdges, AClickOnTheFrameOrEdgeChangesNoDate) {
  struct Case {
    Spot spot;
    bool calendar;
    bool focused;
    bool twice;
  };
  QList<Case> cases;
  for (Spot s : {Spot::LeftEdge, Spot::SecondPixel, Spot::TopFrame, Spot::BottomFrame, Spot::PastTheButton})
    for (bool focused : {false, true})
      for (bool twice : {false, true}) cases.append({s, true, focused, twice});
  for (Spot s : {Spot::LeftEdge, Spot::SecondPixel, Spot::TopFrame, Spot::BottomFrame})
    for (bool focused : {false, true}) cases.append({s, false, focused, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << name(c.spot) << (c.calendar ? ", a box with a calendar" : ", a plain box")
                                      << (c.focused ? ", focused" : ", the focus elsewhere")
                                      << (c.twice ? ", a double click" : ""));
    MessageScript msgs;
    DateBetween w(kOwn, c.calendar);
    w.before->setFocus();
    if (c.focused) QTest::keyClick(w.before, Qt::Key_Tab);
    QApplication::processEvents();
    const QPoint p = pointOf(w.date, c.spot);
    ASSERT_TRUE(onTheBoxItself(w.date, p)) << "(" << p.x() << ", " << p.y() << ") is not on the box's frame";
    if (c.twice)
      QTest::mouseDClick(w.date, Qt::LeftButton, {}, p);
    else
      QTest::mouseClick(w.date, Qt::LeftButton, {}, p);
    QApplication::processEvents();
    EXPECT_EQ(w.date->date(), kOwn);
    EXPECT_EQ(w.date->text(), "15-06-2026");
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    // the box still takes a date typed into it by Tab
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QTest::keyClicks(w.focus(), "01022024");
    QTest::keyClick(w.focus(), Qt::Key_Tab);
    EXPECT_EQ(w.date->date(), QDate(2024, 2, 1));
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
  }
}

// What a click outside the text is for stays: the calendar button opens the calendar (the date
// unchanged until a day is chosen), a plain box's up arrow steps the part chosen.
TEST(DateBoxEdges, TheCalendarButtonAndTheArrowsStillWork) {
  {
    DateBetween w(kOwn, true);
    w.before->setFocus();
    QTest::mouseClick(w.date, Qt::LeftButton, {}, calendarButton(w.date).center());
    QApplication::processEvents();
    auto* calendar = w.date->calendarWidget();
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->isVisible()) << "the calendar button opened nothing";
    EXPECT_EQ(w.date->date(), kOwn);
    calendar->window()->hide();
  }
  {
    DateBetween w(kOwn, false);
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);  // on the day
    QStyleOptionSpinBox opt;
    opt.initFrom(w.date);
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                      QStyle::SC_SpinBoxEditField;
    opt.buttonSymbols = w.date->buttonSymbols();
    opt.frame = w.date->hasFrame();
    const QRect up = w.date->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, w.date);
    ASSERT_FALSE(up.isEmpty());
    QTest::mouseClick(w.date, Qt::LeftButton, {}, up.center());
    QApplication::processEvents();
    EXPECT_EQ(w.date->date(), kOwn.addDays(1));
  }
}

// Digits typed past a whole year are refused by a click on the frame as by a click on the text:
// the box goes back to its own date and the clerk stays in it, on the day.
TEST(DateBoxEdges, DigitsPastTheYearAreRefusedByAClickOnTheFrame) {
  for (Spot s : {Spot::LeftEdge, Spot::SecondPixel, Spot::PastTheButton}) {
    SCOPED_TRACE(name(s));
    MessageScript msgs;
    DateBetween w(kOwn, true);
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QTest::keyClicks(w.focus(), "010320251");
    QTest::mouseClick(w.date, Qt::LeftButton, {}, pointOf(w.date, s));
    QApplication::processEvents();
    EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
    EXPECT_EQ(w.focus(), w.date);
    EXPECT_EQ(w.date->date(), kOwn);
    EXPECT_EQ(w.date->text(), "15-06-2026");
    QTest::keyClicks(w.focus(), "02032025");
    QTest::keyClick(w.focus(), Qt::Key_Tab);
    EXPECT_EQ(w.date->date(), QDate(2025, 3, 2));
    EXPECT_EQ(msgs.count(), 1);
  }
}

// A click past the date's last digit starts on the day, focused or not, typing or not: a whole date
// typed after it is the date taken. A click on the year's last digit still chooses the year.
TEST(DateBoxEdges, AClickPastTheTextStartsOnTheDay) {
  struct Case {
    const char* what;
    bool focused;
    const char* typedBefore;  // digits typed before the click (the box focused)
    int px;                   // how far past the last digit
    const char* then;
    QDate taken;
  } cases[] = {
      {"30 px past the year, the focus elsewhere", false, "", 30, "01112026", QDate(2026, 11, 1)},
      {"30 px past the year, focused", true, "", 30, "01112026", QDate(2026, 11, 1)},
      {"just past the year", true, "", 3, "01112026", QDate(2026, 11, 1)},
      {"past the year while typing", true, "2107", 30, "03", QDate(2026, 7, 3)},
      {"on the year's last digit", true, "", -1, "2027", QDate(2027, 6, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    DateBetween w(kOwn, true);
    w.before->setFocus();
    if (c.focused) QTest::keyClick(w.before, Qt::Key_Tab);
    if (*c.typedBefore) QTest::keyClicks(w.focus(), QLatin1String(c.typedBefore));
    auto* edit = w.date->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, pastTheText(w.date, c.px));
    QApplication::processEvents();
    ASSERT_EQ(w.focus(), w.date);
    QTest::keyClicks(w.focus(), QLatin1String(c.then));
    QTest::keyClick(w.focus(), Qt::Key_Tab);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    EXPECT_EQ(w.date->date(), c.taken);
    EXPECT_EQ(w.focus(), w.after);
  }
}

class DateBoxEdgesScreen : public DbTest {};

// The back-dated working date (0112): a click on the edge of the unfocused box keeps the date; a
// click 30 px right of the year starts on the day, and a whole date typed then is the date taken.
TEST_F(DateBoxEdgesScreen, TheBackDatedWorkingDate) {
  if (!ScreenRegistry::instance().hasModal(QStringLiteral("frmBackDate"))) registerCoreScreens();
  Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
  session().xTanggalKerja = QStringLiteral("15-12-2026");
  struct Case {
    const char* what;
    bool edge;  // else 30 px past the year
    const char* then;
    QDate taken;
  } cases[] = {
      {"the leftmost pixel, nothing typed", true, "", QDate(2026, 12, 15)},
      {"30 px past the year, a whole date", false, "01112026", QDate(2026, 11, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    std::unique_ptr<QDialog> dlg(ScreenRegistry::instance().createModal(QStringLiteral("frmBackDate"), nullptr));
    ASSERT_TRUE(dlg);
    dlg->show();
    QApplication::processEvents();
    auto* picker = dlg->findChild<QDateEdit*>(QStringLiteral("dtBackdate"));
    auto* back = dlg->findChild<QLineEdit*>(QStringLiteral("txtBackDate"));
    auto* password = dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    ASSERT_TRUE(picker && back && password);
    password->setFocus();
    QApplication::processEvents();
    if (c.edge)
      QTest::mouseClick(picker, Qt::LeftButton, {}, pointOf(picker, Spot::LeftEdge));
    else
      QTest::mouseClick(picker->findChild<QLineEdit*>(), Qt::LeftButton, {}, pastTheText(picker, 30));
    QApplication::processEvents();
    if (*c.then) {
      ASSERT_EQ(TabWalk::focusName(dlg.get()), "dtBackdate");
      QTest::keyClicks(dlg->focusWidget(), QLatin1String(c.then));
      QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    EXPECT_EQ(picker->date(), c.taken);
    // the box beside the picker fills only when the picker's date changes
    EXPECT_EQ(back->text(), *c.then ? c.taken.toString(QStringLiteral("dd-MM-yyyy")) : QString());
  }
}
