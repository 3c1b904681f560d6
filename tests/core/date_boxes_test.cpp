// A date typed into a date box is the date the clerk typed: a real date is taken as typed, whatever
// day the box showed before (the 31st over a 30-day month, 29 February over a year without one);
// anything else is refused with a message and the clerk stays in the box, which keeps its date.
// It is never made another day.
//
// The keys are real key events sent to the focused control, through the application's own key
// filters, as a clerk's keys arrive.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>
#include <variant>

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

QString shown(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// A date box between two boxes, as the screens make it.
struct DateBetween {
  QDialog d;
  QLineEdit* before = new QLineEdit(&d);
  QDateEdit* date;
  QLineEdit* after = new QLineEdit(&d);
  explicit DateBetween(const QDate& start) : date(new QDateEdit(start, &d)) {
    WindowKeys::pressButtonsOnEnter();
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
  QWidget* focus() const { return QApplication::focusWidget(); }
};

// How the clerk comes into the box and leaves it.
enum class Road { Tab, ShiftTab, Home };
const char* name(Road r) { return r == Road::Tab ? "Tab" : r == Road::ShiftTab ? "Shift+Tab" : "Shift+Tab, Home"; }

// In by Tab from the box before (out by Tab), by Shift+Tab from the box after (out by Shift+Tab),
// or by Shift+Tab then Home (out by Tab).
void enter(DateBetween& w, Road r) {
  if (r == Road::Tab) {
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
  } else {
    w.after->setFocus();
    QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
  }
  if (r == Road::Home) QTest::keyClick(w.focus(), Qt::Key_Home);
}
void leave(DateBetween& w, Road r) {
  if (r == Road::ShiftTab)
    QTest::keyClick(w.focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  else
    QTest::keyClick(w.focus(), Qt::Key_Tab);
}
QLineEdit* left(DateBetween& w, Road r) { return r == Road::ShiftTab ? w.before : w.after; }

}  // namespace

// Typed dates over dates of February (a leap year and not), April, June, November and December,
// by each road in and out: taken as typed, or refused with the box as it was.
TEST(DateBoxes, ATypedDateIsTakenAsTypedOrRefused) {
  const QDate feb24(2024, 2, 10), feb26(2026, 2, 10), apr(2026, 4, 15), jun(2026, 6, 15), nov(2026, 11, 15),
      dec(2026, 12, 15);
  struct Case {
    QDate start;
    const char* typed;
    QDate taken;  // invalid: refused
  } cases[] = {
      // a whole date: what the box showed before does not matter
      {jun, "31012026", QDate(2026, 1, 31)},
      {apr, "31012026", QDate(2026, 1, 31)},
      {feb26, "31012026", QDate(2026, 1, 31)},
      {nov, "31102026", QDate(2026, 10, 31)},
      {jun, "31122026", QDate(2026, 12, 31)},
      {feb26, "31032026", QDate(2026, 3, 31)},
      {feb24, "30042024", QDate(2024, 4, 30)},
      {feb26, "29022024", QDate(2024, 2, 29)},
      {apr, "29022024", QDate(2024, 2, 29)},
      {jun, "29022024", QDate(2024, 2, 29)},
      {nov, "29022024", QDate(2024, 2, 29)},
      {dec, "29022024", QDate(2024, 2, 29)},
      {feb24, "28022026", QDate(2026, 2, 28)},
      {dec, "01062026", QDate(2026, 6, 1)},
      // the day alone: the box's month and year stay
      {dec, "31", QDate(2026, 12, 31)},
      {jun, "30", QDate(2026, 6, 30)},
      {feb24, "29", QDate(2024, 2, 29)},
      {apr, "4", QDate(2026, 4, 4)},  // no day starts with 4: the day is whole
      {jun, "31", QDate()},
      {apr, "31", QDate()},
      {nov, "31", QDate()},
      {feb26, "29", QDate()},
      {feb24, "30", QDate()},
      // the day and the month: the year stays
      {jun, "3112", QDate(2026, 12, 31)},
      {feb24, "3101", QDate(2024, 1, 31)},
      {nov, "2902", QDate()},
      // no such day
      {dec, "30022026", QDate()},
      {jun, "30022026", QDate()},
      {feb24, "30022024", QDate()},
      {nov, "29022026", QDate()},
      {dec, "31042026", QDate()},
      {jun, "31062026", QDate()},
      {nov, "31112026", QDate()},
      {jun, "00062026", QDate()},
      {jun, "01002026", QDate()},
      {jun, "01132026", QDate()},
      {jun, "01060000", QDate()},
      {jun, "0106202", QDate()},  // a year half typed
  };
  for (const Road road : {Road::Tab, Road::ShiftTab, Road::Home}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << name(road) << ", " << c.typed << " over " << shown(c.start).toStdString());
      MessageScript msgs;
      DateBetween w(c.start);
      QSignalSpy changed(w.date, &QDateEdit::dateChanged);
      enter(w, road);
      ASSERT_EQ(w.focus(), w.date);
      QTest::keyClicks(w.focus(), QLatin1String(c.typed));
      leave(w, road);
      if (c.taken.isValid()) {
        EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
        EXPECT_EQ(w.date->date(), c.taken);
        EXPECT_EQ(w.date->text(), shown(c.taken));
        EXPECT_EQ(w.focus(), left(w, road));
        ASSERT_FALSE(changed.isEmpty());  // the window is told the date taken
        EXPECT_EQ(changed.last().at(0).toDate(), c.taken);
      } else {
        EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
        EXPECT_EQ(w.focus(), w.date);
        EXPECT_EQ(w.date->date(), c.start);
        EXPECT_EQ(w.date->text(), shown(c.start));
        // the box is ready for the date typed again, from its day
        QTest::keyClicks(w.focus(), "31012026");
        leave(w, road);
        EXPECT_EQ(w.date->date(), QDate(2026, 1, 31));
        EXPECT_EQ(w.focus(), left(w, road));
        EXPECT_EQ(msgs.count(), 1);
      }
    }
  }
}

// While the clerk types, the box shows the digits typed, and holds a date only once they make a
// whole, real one; Enter takes or refuses a typed date as Tab does.
TEST(DateBoxes, TheBoxShowsWhatIsTypedAndEnterJudgesIt) {
  MessageScript msgs;
  DateBetween w(QDate(2026, 6, 15));
  enter(w, Road::Tab);
  struct Step {
    const char* keys;
    const char* shows;
    QDate holds;
  } steps[] = {{"3", "03-06-2026", QDate(2026, 6, 15)},   // the day half typed
               {"1", "31-06-2026", QDate(2026, 6, 15)},   // June has no 31st: shown, not held
               {"0", "31-00-2026", QDate(2026, 6, 15)},
               {"1", "31-01-2026", QDate(2026, 1, 31)},   // whole and real: held
               {"20", "31-01-0020", QDate(2026, 1, 31)},  // the year half typed
               {"25", "31-01-2025", QDate(2025, 1, 31)}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    QTest::keyClicks(w.focus(), QLatin1String(s.keys));
    EXPECT_EQ(w.date->text(), s.shows);
    EXPECT_EQ(w.date->date(), s.holds);
  }
  QTest::keyClick(w.focus(), Qt::Key_Return);
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(w.date->date(), QDate(2025, 1, 31));
  EXPECT_EQ(w.date->text(), "31-01-2025");

  // Enter on a day its month lacks
  DateBetween v(QDate(2026, 11, 15));
  enter(v, Road::Tab);
  QTest::keyClicks(v.focus(), "31");
  QTest::keyClick(v.focus(), Qt::Key_Return);
  EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
  EXPECT_EQ(v.focus(), v.date);
  EXPECT_EQ(v.date->date(), QDate(2026, 11, 15));
  EXPECT_EQ(v.date->text(), "15-11-2026");
}

// Backspace, the arrows and the separators while typing move among the parts and take back
// digits; what the box then shows is what it takes.
TEST(DateBoxes, CorrectionsWhileTyping) {
  struct Case {
    const char* what;
    QDate start;
    QList<std::variant<const char*, Qt::Key>> keys;
    QDate taken;  // invalid: refused
  } cases[] = {
      {"a digit taken back", QDate(2026, 6, 15), {"3", Qt::Key_Backspace, "21"}, QDate(2026, 6, 21)},
      {"back to the day from the month", QDate(2026, 6, 15), {"31", Qt::Key_Backspace, "30"}, QDate(2026, 6, 30)},
      {"Left to the day", QDate(2026, 6, 15), {"31", Qt::Key_Left, "28", "02"}, QDate(2026, 2, 28)},
      {"Right over the month", QDate(2026, 6, 15), {"31", Qt::Key_Right, "2025"}, QDate()},
      {"separators", QDate(2026, 6, 15), {"1", "-", "2", "/", "2027"}, QDate(2027, 2, 1)},
      {"Home back to the day", QDate(2026, 6, 15), {"3106", Qt::Key_Home, "30"}, QDate(2026, 6, 30)},
      {"Up steps the date held", QDate(2026, 6, 15), {"3112", Qt::Key_Up}, QDate(2027, 12, 31)},
      {"Up over a day not held steps the box's own", QDate(2026, 6, 15), {"31", Qt::Key_Up}, QDate(2026, 7, 15)},
      {"letters type nothing", QDate(2026, 6, 15), {"1a2b"}, QDate(2026, 6, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    DateBetween w(c.start);
    enter(w, Road::Tab);
    for (const auto& k : c.keys) {
      if (const auto* text = std::get_if<const char*>(&k))
        QTest::keyClicks(w.focus(), QLatin1String(*text));
      else
        QTest::keyClick(w.focus(), std::get<Qt::Key>(k));
    }
    const QString showing = w.date->text();
    leave(w, Road::Tab);
    if (c.taken.isValid()) {
      EXPECT_EQ(showing, shown(c.taken));
      EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
      EXPECT_EQ(w.date->date(), c.taken);
      EXPECT_EQ(w.focus(), w.after);
    } else {
      EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
      EXPECT_EQ(w.date->date(), c.start);
      EXPECT_EQ(w.focus(), w.date);
    }
  }
}

// The clerk leaves a typed date by clicking another box: a real one is taken, anything else
// brings the clerk back to the box with the message.
TEST(DateBoxes, AClickElsewhereJudgesTheTypedDate) {
  {
    MessageScript msgs;
    DateBetween w(QDate(2026, 6, 15));
    enter(w, Road::Tab);
    QTest::keyClicks(w.focus(), "3101");
    QTest::mouseClick(w.after, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(w.date->date(), QDate(2026, 1, 31));
    EXPECT_EQ(w.date->text(), "31-01-2026");
  }
  {
    MessageScript msgs;
    DateBetween w(QDate(2026, 6, 15));
    enter(w, Road::Tab);
    QTest::keyClicks(w.focus(), "31");
    QTest::mouseClick(w.after, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
    EXPECT_EQ(w.date->date(), QDate(2026, 6, 15));
    EXPECT_EQ(w.date->text(), "15-06-2026");
    EXPECT_EQ(w.focus(), w.date);
  }
}

namespace {

// A window with a date pair (from, to) between two boxes, as the report windows make it; the two
// dates differ in day, month and year.
struct DatePair {
  QDialog d;
  QLineEdit* before = new QLineEdit(&d);
  QDateEdit* box[2];
  QLineEdit* after = new QLineEdit(&d);
  DatePair(const QDate& first, const QDate& second)
      : box{new QDateEdit(first, &d), new QDateEdit(second, &d)} {
    WindowKeys::pressButtonsOnEnter();
    before->setObjectName("txtNoRekening");
    box[0]->setObjectName("dtAwal");
    box[1]->setObjectName("dtAkhir");
    after->setObjectName("txtKeterangan");
    auto* v = new QVBoxLayout(&d);
    v->addWidget(before);
    for (QDateEdit* b : box) {
      b->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
      b->setCalendarPopup(true);
      v->addWidget(b);
    }
    v->addWidget(after);
    DialogLook::settleScreen(&d);
    d.show();
    QApplication::processEvents();
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  // In by Tab from the box before the pair (the first box) or by Shift+Tab from the box after it
  // (the second box): each starts on its day.
  void enter(int i) {
    if (i == 0) {
      before->setFocus();
      QTest::keyClick(before, Qt::Key_Tab);
    } else {
      after->setFocus();
      QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    }
  }
};

enum Part { Day, Month, Year };
const char* name(Part p) { return p == Day ? "day" : p == Month ? "month" : "year"; }

// A click with the mouse on a part of a date box's text; with `slide`, the hand moves that many
// digits' width to the right before the button comes up.
struct Click {
  int box;
  Part part;
  int slide = 0;
};
// The place is found in the box's text as its font lays it out: where the cursor would stand
// between the part's digits.
void clickPart(QDateTimeEdit* date, Part part, int slide = 0) {
  auto* edit = date->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  const int inside = 3 * int(part) + 1;  // between the part's digits in "dd-MM-yyyy"
  const int y = edit->height() / 2;
  int x = 0;
  while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) != inside) ++x;
  ASSERT_LT(x, edit->width()) << "no place in the text for the " << name(part);
  if (slide == 0) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
  } else {
    const QPoint to(x + edit->fontMetrics().horizontalAdvance(QString(slide, u'0')), y);
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseMove(edit, to);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
  }
  QApplication::processEvents();  // a refusal comes once the focus has moved
}
void click(DatePair& w, const Click& c) { clickPart(w.box[c.box], c.part, c.slide); }

// What the clerk does: digits and separators typed, keys (Shift+Tab with its Shift), clicks.
using Step = std::variant<const char*, Qt::Key, Click>;
void play(DatePair& w, const QList<Step>& steps) {
  for (const Step& s : steps) {
    if (const auto* text = std::get_if<const char*>(&s)) {
      QTest::keyClicks(w.focus(), QLatin1String(*text));
    } else if (const auto* key = std::get_if<Qt::Key>(&s)) {
      QTest::keyClick(w.focus(), *key, *key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    } else {
      click(w, std::get<Click>(s));
    }
    QApplication::processEvents();
  }
}

}  // namespace

// The clerk types a date that is no date into one box of a pair and clicks or tabs into the other:
// the refused box goes back to its own date, the other keeps its own, and the clerk is back in the
// refused box on its day.
TEST(DateBoxes, EachBoxOfAPairKeepsItsOwnDate) {
  const QDate first(2026, 6, 15), second(2025, 11, 20);  // both months of 30 days
  struct Case {
    const char* what;
    int in;  // the box typed in
    QList<Step> steps;
  };
  QList<Case> cases;
  for (const int in : {0, 1})
    for (const Part p : {Day, Month, Year}) {
      cases.append({"the 31st, then a click on the other box", in, {"31", Click{1 - in, p}}});
      cases.append({"a year half typed, then a click on the other box", in, {"3103202", Click{1 - in, p}}});
    }
  cases.append({"the 31st, then Tab into the second box", 0, {"31", Qt::Key_Tab}});
  cases.append({"the 31st, then Shift+Tab into the first box", 1, {"31", Qt::Key_Backtab}});
  for (const Case& c : cases) {
    const Click* clicked = std::get_if<Click>(&c.steps.last());
    SCOPED_TRACE(::testing::Message() << c.what << " " << (clicked ? name(clicked->part) : "") << ", typed in box " << c.in);
    MessageScript msgs;
    DatePair w(first, second);
    const QDate own[2] = {first, second};
    QSignalSpy otherChanged(w.box[1 - c.in], &QDateEdit::dateChanged);
    w.enter(c.in);
    ASSERT_EQ(w.focus(), w.box[c.in]);
    play(w, c.steps);
    EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
    EXPECT_EQ(w.focus(), w.box[c.in]);
    for (const int i : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "box " << i);
      EXPECT_EQ(w.box[i]->date(), own[i]);
      EXPECT_EQ(w.box[i]->text(), shown(own[i]));
    }
    EXPECT_TRUE(otherChanged.isEmpty());
    // the refused box is on its day for the date typed again
    QTest::keyClicks(w.focus(), "01022024");
    QTest::keyClick(w.focus(), Qt::Key_Tab);
    EXPECT_EQ(w.box[c.in]->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.box[1 - c.in]->date(), own[1 - c.in]);
    EXPECT_EQ(msgs.count(), 1);
  }
}

// The road of a report window's date pair: two dates typed, back with Shift+Tab twice, the 31st
// over June in the first box, a click into the second. The first box keeps the 1st of June.
TEST(DateBoxes, AReportsDatePairKeepsBothDates) {
  MessageScript msgs;
  DatePair w(QDate(2026, 1, 5), QDate(2026, 1, 5));
  w.enter(0);
  play(w, {"01062026", Qt::Key_Tab, "30062026", Qt::Key_Tab});
  ASSERT_EQ(w.focus(), w.after);
  play(w, {Qt::Key_Backtab, Qt::Key_Backtab});
  ASSERT_EQ(w.focus(), w.box[0]);
  play(w, {"31", Click{1, Month}});
  EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
  EXPECT_EQ(w.focus(), w.box[0]);
  EXPECT_EQ(w.box[0]->text(), "01-06-2026");
  EXPECT_EQ(w.box[0]->date(), QDate(2026, 6, 1));
  EXPECT_EQ(w.box[1]->text(), "30-06-2026");
  EXPECT_EQ(w.box[1]->date(), QDate(2026, 6, 30));
}

// A date typed anew after Enter (with the cursor on any part), after a refusal, or after a click
// on the day of a box starts on the day: the whole date typed is taken as typed. (A click on the
// month or the year chooses that part: AClickChoosesThePartClicked.)
TEST(DateBoxes, TypingAnewStartsOnTheDay) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2025, 11, 20)};
  struct Case {
    const char* what;
    QList<Step> steps;  // in the box, before "15072025" is typed
    int refusals;
  };
  const QList<Case> keyed = {
      {"Enter on the day half typed", {"3", Qt::Key_Return}, 0},
      {"Enter on the month", {"10", Qt::Key_Return}, 0},
      {"Enter on the month half typed", {"101", Qt::Key_Return}, 0},
      {"Enter on the year half typed", {"1001202", Qt::Key_Return}, 1},
      {"Enter on the year whole", {"01062026", Qt::Key_Return}, 0},
      {"Enter twice", {"01062026", Qt::Key_Return, Qt::Key_Return}, 0},
      {"Enter after Up on the year", {"0106", Qt::Key_Up, Qt::Key_Return}, 0},
      {"a refusal by Enter on the day", {"31", Qt::Key_Return}, 1},
      {"a refusal by Tab on the year", {"0106202", Qt::Key_Tab}, 1},
  };
  for (const int in : {0, 1}) {
    QList<Case> cases = keyed;
    cases.append({"a click on the box's own part", {Click{in, Day}}, 0});
    cases.append({"a click on the box's own part while typing", {"01", Click{in, Day}}, 0});
    cases.append({"a click on the box's own part after the year", {"01062026", Click{in, Day}}, 0});
    for (const Case& c : cases) {
      const Click* clicked = c.steps.isEmpty() ? nullptr : std::get_if<Click>(&c.steps.last());
      SCOPED_TRACE(::testing::Message() << c.what << " " << (clicked ? name(clicked->part) : "") << ", box " << in);
      MessageScript msgs;
      DatePair w(own[0], own[1]);
      w.enter(in);
      play(w, c.steps);
      ASSERT_EQ(w.focus(), w.box[in]);
      EXPECT_EQ(msgs.count(), c.refusals);
      QTest::keyClicks(w.focus(), "15072025");
      EXPECT_EQ(w.box[in]->text(), "15-07-2025");
      QTest::keyClick(w.focus(), Qt::Key_Tab);
      EXPECT_EQ(msgs.count(), c.refusals);
      EXPECT_EQ(w.box[in]->date(), QDate(2025, 7, 15));
      EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
      EXPECT_EQ(w.focus(), in == 0 ? static_cast<QWidget*>(w.box[1]) : w.after);
    }
  }
  // into the box with a click on its day, from the box before the pair
  for (const int in : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "clicked into box " << in << " on its day");
    MessageScript msgs;
    DatePair w(own[0], own[1]);
    w.before->setFocus();
    play(w, {Click{in, Day}});
    ASSERT_EQ(w.focus(), w.box[in]);
    QTest::keyClicks(w.focus(), "15072025");
    QTest::keyClick(w.focus(), Qt::Key_Return);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(w.box[in]->date(), QDate(2025, 7, 15));
    EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
  }
}

// A click on the day, the month or the year of a box chooses that part, whether it brings the
// clerk into the box or comes while typing in it: digits typed there fill it and go on to the part
// after it, and the date the parts make is taken as typed or refused with the box's own date.
// Digits typed past a whole year are refused and never start the year again. A box over June and
// one over the 29th of February.
TEST(DateBoxes, AClickChoosesThePartClicked) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2024, 2, 29)};
  const QDate refused;
  struct Case {
    const char* what;
    int in;             // the box typed in: 0 over June, 1 over the 29th of February
    QList<Step> steps;  // from the box before the pair
    const char* shows;  // before Tab
    QDate taken;        // invalid: refused
  } cases[] = {
      {"the day", 0, {Click{0, Day}, "21"}, "21-06-2026", QDate(2026, 6, 21)},
      {"the month, the day kept", 0, {Click{0, Month}, "07"}, "15-07-2026", QDate(2026, 7, 15)},
      {"the month", 0, {Click{0, Month}, "11"}, "15-11-2026", QDate(2026, 11, 15)},
      {"the month, on to the year", 0, {Click{0, Month}, "072025"}, "15-07-2025", QDate(2025, 7, 15)},
      {"a month's first digit that starts no other", 0, {Click{0, Month}, "3", "2027"}, "15-03-2027",
       QDate(2027, 3, 15)},
      {"the year", 0, {Click{0, Year}, "2027"}, "15-06-2027", QDate(2027, 6, 15)},
      {"the year half typed", 0, {Click{0, Year}, "202"}, "15-06-0202", refused},
      {"the day, one June lacks", 0, {Click{0, Day}, "31"}, "31-06-2026", refused},
      {"after Tab, the month", 0, {Qt::Key_Tab, Click{0, Month}, "09"}, "15-09-2026", QDate(2026, 9, 15)},
      {"the month, the hand sliding as the button comes up", 0, {Click{0, Month, 4}, "09"}, "15-09-2026",
       QDate(2026, 9, 15)},
      {"the day while typing, the hand sliding", 1, {Click{1, Month}, "05", Click{1, Day, 3}, "31"}, "31-05-2024",
       QDate(2024, 5, 31)},
      {"the month of a leap day", 1, {Click{1, Month}, "03"}, "29-03-2024", QDate(2024, 3, 29)},
      {"the year of a leap day", 1, {Click{1, Year}, "2028"}, "29-02-2028", QDate(2028, 2, 29)},
      {"the year of a leap day, one without it", 1, {Click{1, Year}, "2025"}, "29-02-2025", refused},
      {"the day over February", 1, {Click{1, Day}, "30"}, "30-02-2024", refused},
      {"Backspace in the month", 1, {Click{1, Month}, "1", Qt::Key_Backspace, "12"}, "29-12-2024",
       QDate(2024, 12, 29)},
      // while typing: the digits typed so far stay
      {"the year while the month waits", 0, {Click{0, Day}, "01", Click{0, Year}, "2030"}, "01-06-2030",
       QDate(2030, 6, 1)},
      {"the month again", 0, {Click{0, Day}, "3112", Click{0, Month}, "01"}, "31-01-2026", QDate(2026, 1, 31)},
      {"the day after the year", 1, {Click{1, Year}, "2028", Click{1, Day}, "01"}, "01-02-2028", QDate(2028, 2, 1)},
      {"the year again after it was whole", 0, {Click{0, Year}, "2027", Click{0, Year}, "2028"}, "15-06-2028",
       QDate(2028, 6, 15)},
      // digits past a whole year
      {"a whole date from the month", 0, {Click{0, Month}, "15072025"}, "15-15-0720", refused},
      {"a whole date from the year", 0, {Click{0, Year}, "15072025"}, "15-06-1507", refused},
      {"a second year after the year", 0, {Click{0, Year}, "20272026"}, "15-06-2027", refused},
      {"a whole date from the month of a leap day", 1, {Click{1, Month}, "01032025"}, "29-01-0320", refused},
      {"a whole date and one digit more", 1, {Click{1, Day}, "010320251"}, "01-03-2025", refused},
      {"a separator and digits after the year", 1, {Click{1, Year}, "2028", "-", "2024"}, "29-02-2028", refused},
      {"a digit past the year taken back", 0, {Click{0, Year}, "20271", Qt::Key_Backspace}, "15-06-2027",
       QDate(2027, 6, 15)},
      {"two digits past the year, then the year's last", 0,
       {Click{0, Year}, "202712", Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, "8"}, "15-06-2028",
       QDate(2028, 6, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ", box " << c.in);
    MessageScript msgs;
    DatePair w(own[0], own[1]);
    w.before->setFocus();
    play(w, c.steps);
    ASSERT_EQ(w.focus(), w.box[c.in]);
    EXPECT_EQ(w.box[c.in]->text(), c.shows);
    QTest::keyClick(w.focus(), Qt::Key_Tab);
    EXPECT_EQ(w.box[1 - c.in]->date(), own[1 - c.in]);
    if (c.taken.isValid()) {
      EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
      EXPECT_EQ(w.box[c.in]->date(), c.taken);
      EXPECT_EQ(w.box[c.in]->text(), shown(c.taken));
      EXPECT_EQ(w.focus(), c.in == 0 ? static_cast<QWidget*>(w.box[1]) : w.after);
    } else {
      EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
      EXPECT_EQ(w.focus(), w.box[c.in]);
      EXPECT_EQ(w.box[c.in]->date(), own[c.in]);
      EXPECT_EQ(w.box[c.in]->text(), shown(own[c.in]));
      // on its day again
      QTest::keyClicks(w.focus(), "01022024");
      QTest::keyClick(w.focus(), Qt::Key_Tab);
      EXPECT_EQ(w.box[c.in]->date(), QDate(2024, 2, 1));
      EXPECT_EQ(msgs.count(), 1);
    }
  }
}

// Digits typed past the year are refused whatever the clerk does next but take them back: Enter,
// Shift+Tab, an arrow, Home, a separator, a click on a part of the box or of the other box refuse
// the date as Tab does, and the other box keeps its own date.
TEST(DateBoxes, DigitsPastTheYearAreRefusedWhateverComesNext) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2024, 2, 10)};
  struct Next {
    const char* what;
    QList<Step> steps;
  };
  for (const int in : {0, 1})
    for (const Part p : {Month, Year})
      for (const Next& next : QList<Next>{{"Enter", {Qt::Key_Return}},
                                          {"Shift+Tab", {Qt::Key_Backtab}},
                                          {"Up", {Qt::Key_Up}},
                                          {"Down", {Qt::Key_Down}},
                                          {"Home", {Qt::Key_Home}},
                                          {"Left", {Qt::Key_Left}},
                                          {"a separator", {"-"}},
                                          {"more digits, then Tab", {"12", Qt::Key_Tab}},
                                          {"a click on the other box's month", {Click{1 - in, Month}}},
                                          {"a click on its own day", {Click{in, Day}}}}) {
        SCOPED_TRACE(::testing::Message() << "box " << in << ", from the " << name(p) << ", " << next.what);
        MessageScript msgs;
        DatePair w(own[0], own[1]);
        w.before->setFocus();
        QSignalSpy otherChanged(w.box[1 - in], &QDateEdit::dateChanged);
        play(w, {Click{in, p}, "01072025"});
        play(w, next.steps);
        EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
        EXPECT_EQ(w.focus(), w.box[in]);
        for (const int i : {0, 1}) {
          SCOPED_TRACE(::testing::Message() << "box " << i);
          EXPECT_EQ(w.box[i]->date(), own[i]);
          EXPECT_EQ(w.box[i]->text(), shown(own[i]));
        }
        EXPECT_TRUE(otherChanged.isEmpty());
        // on its day again
        QTest::keyClicks(w.focus(), "01022024");
        QTest::keyClick(w.focus(), Qt::Key_Tab);
        EXPECT_EQ(w.box[in]->date(), QDate(2024, 2, 1));
        EXPECT_EQ(msgs.count(), 1);
      }
}

// Up and Down after a click on a part step that part, whether the click brought the clerk into
// the box or came while typing; the step is taken on Tab.
TEST(DateBoxes, AnArrowStepsThePartClicked) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2024, 2, 10)};
  for (const int in : {0, 1})
    for (const Part p : {Day, Month, Year})
      for (const Qt::Key arrow : {Qt::Key_Up, Qt::Key_Down})
        for (const bool typing : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "box " << in << ", " << (arrow == Qt::Key_Up ? "Up" : "Down")
                                            << " on the " << name(p) << (typing ? " while typing" : ""));
          const int by = arrow == Qt::Key_Up ? 1 : -1;
          const QDate from = typing ? QDate(own[in].year(), own[in].month(), 5) : own[in];
          const QDate stepped = p == Day ? from.addDays(by) : p == Month ? from.addMonths(by) : from.addYears(by);
          MessageScript msgs;
          DatePair w(own[0], own[1]);
          w.before->setFocus();
          QList<Step> steps;
          if (typing) steps << Click{in, Day} << "05";  // the day typed, the month waits
          steps << Click{in, p} << arrow;
          play(w, steps);
          ASSERT_EQ(w.focus(), w.box[in]);
          EXPECT_EQ(w.box[in]->date(), stepped);
          EXPECT_EQ(w.box[in]->text(), shown(stepped));
          QTest::keyClick(w.focus(), Qt::Key_Tab);
          EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
          EXPECT_EQ(w.box[in]->date(), stepped);
          EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
        }
}

// Two date boxes on one window: a click from a part of one to a part of the other takes the date
// typed in the first and chooses the part clicked in the second.
TEST(DateBoxes, AClickFromOneBoxToAPartOfTheOther) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2024, 2, 10)};
  struct Case {
    const char* what;
    QList<Step> steps;  // from the box before the pair
    QDate taken[2];
  } cases[] = {
      {"the month, then the other's year", {Click{0, Month}, "07", Click{1, Year}, "2025"},
       {QDate(2026, 7, 15), QDate(2025, 2, 10)}},
      {"the year, then the other's month", {Click{1, Year}, "2026", Click{0, Month}, "12"},
       {QDate(2026, 12, 15), QDate(2026, 2, 10)}},
      {"the day, then the other's day", {Click{0, Day}, "01", Click{1, Day}, "29"},
       {QDate(2026, 6, 1), QDate(2024, 2, 29)}},
      {"the month, then the other's month and Up", {Click{0, Month}, "08", Click{1, Month}, Qt::Key_Up},
       {QDate(2026, 8, 15), QDate(2024, 3, 10)}},
      {"there and back", {Click{0, Year}, "2027", Click{1, Month}, "11", Click{0, Month}, "01"},
       {QDate(2027, 1, 15), QDate(2024, 11, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    DatePair w(own[0], own[1]);
    w.before->setFocus();
    play(w, c.steps);
    w.after->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    for (const int i : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "box " << i);
      EXPECT_EQ(w.box[i]->date(), c.taken[i]);
      EXPECT_EQ(w.box[i]->text(), shown(c.taken[i]));
    }
  }
}

// Backspace takes back the last digit typed in the day, the month and the year (the year's last
// one too once it is whole), and with none typed in a part goes back to the part before.
TEST(DateBoxes, BackspaceTakesBackTheLastDigitTyped) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2025, 11, 20)};
  // "MM" and "YYYY" stand for the box's own month and year, which nothing typed replaced
  struct Case {
    QList<Step> steps;
    const char* shows;  // after the last Backspace
    const char* then;   // typed next
    const char* taken;  // empty: refused
  } cases[] = {
      {{"3", Qt::Key_Backspace}, "DD-MM-YYYY", "21", "21-MM-YYYY"},
      {{"3", Qt::Key_Backspace}, "DD-MM-YYYY", "9", "09-MM-YYYY"},
      {{"31", Qt::Key_Backspace}, "31-MM-YYYY", "30", "30-MM-YYYY"},
      {{"10", "1", Qt::Key_Backspace}, "10-MM-YYYY", "072026", "10-07-2026"},
      {{"100", Qt::Key_Backspace}, "10-MM-YYYY", "32030", "10-03-2030"},
      {{"1506198", Qt::Key_Backspace}, "15-06-0019", "95", "15-06-1995"},
      {{"1506207", Qt::Key_Backspace}, "15-06-0020", "26", "15-06-2026"},
      {{"1506207", Qt::Key_Backspace, Qt::Key_Backspace}, "15-06-0002", "027", "15-06-2027"},
      {{"15062026", Qt::Key_Backspace}, "15-06-0202", "7", "15-06-2027"},
      {{"15062026", Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "15-06-0002", "030", "15-06-2030"},
      {{"15062026", Qt::Key_Backspace}, "15-06-0202", "", ""},
      {{"150620", Qt::Key_Backspace, Qt::Key_Backspace}, "15-06-YYYY", "", "15-06-YYYY"},
      {{"150620", Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "15-06-YYYY", "07", "15-07-YYYY"},
  };
  for (const int in : {0, 1}) {
    const QString ownText = shown(own[in]);
    auto fill = [&ownText](const char* t) {
      return QString::fromLatin1(t)
          .replace("DD", ownText.left(2))
          .replace("MM", ownText.mid(3, 2))
          .replace("YYYY", ownText.mid(6));
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "box " << in << ", shows " << c.shows << ", then " << c.then);
      MessageScript msgs;
      DatePair w(own[0], own[1]);
      w.enter(in);
      play(w, c.steps);
      EXPECT_EQ(w.box[in]->text(), fill(c.shows));
      QTest::keyClicks(w.focus(), QLatin1String(c.then));
      QTest::keyClick(w.focus(), Qt::Key_Tab);
      const QDate taken = QDate::fromString(fill(c.taken), QStringLiteral("dd-MM-yyyy"));
      if (taken.isValid()) {
        EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
        EXPECT_EQ(w.box[in]->date(), taken);
      } else {
        EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
        EXPECT_EQ(w.box[in]->date(), own[in]);
        EXPECT_EQ(w.focus(), w.box[in]);
      }
      EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
    }
  }
}

// An arrow's step in the day, the month or the year is the clerk's: a refusal after it puts the
// box back to the stepped date, and Backspace after it takes back nothing of it.
TEST(DateBoxes, AnArrowsStepOutlivesARefusal) {
  const QDate own[2] = {QDate(2026, 6, 15), QDate(2025, 11, 20)};
  struct Road {
    const char* what;
    QList<Step> after;  // after the step
    bool refused;
  };
  const QList<Road> roads = {
      {"Delete, Tab", {Qt::Key_Delete, Qt::Key_Tab}, true},
      {"Backspace, Tab", {Qt::Key_Backspace, Qt::Key_Tab}, false},
      {"Backspace, Delete, Enter", {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}, true},
      {"a day of no month, Tab", {Qt::Key_Home, "32", Qt::Key_Tab}, true},
      {"the 31st of April, Enter", {Qt::Key_Home, "31042026", Qt::Key_Return}, true},
  };
  for (const int in : {0, 1}) {
    for (const Part p : {Day, Month, Year}) {
      for (const Qt::Key arrow : {Qt::Key_Up, Qt::Key_Down}) {
        // to the part by typing the box's own day (and month), then the arrow
        const QString ownText = shown(own[in]);
        const QByteArray to = (ownText.left(2) + (p == Year ? ownText.mid(3, 2) : QString())).toLatin1();
        const int by = arrow == Qt::Key_Up ? 1 : -1;
        const QDate stepped = p == Day ? own[in].addDays(by) : p == Month ? own[in].addMonths(by) : own[in].addYears(by);
        for (const Road& r : roads) {
          SCOPED_TRACE(::testing::Message() << "box " << in << ", " << (by > 0 ? "Up" : "Down") << " on the "
                                            << name(p) << ", " << r.what);
          MessageScript msgs;
          DatePair w(own[0], own[1]);
          w.enter(in);
          QList<Step> steps;
          if (p != Day) steps.append(to.constData());
          steps.append(arrow);
          play(w, steps);
          ASSERT_EQ(w.box[in]->date(), stepped);
          play(w, r.after);
          EXPECT_EQ(msgs.count(), r.refused ? 1 : 0);
          EXPECT_EQ(w.box[in]->date(), stepped);
          EXPECT_EQ(w.box[in]->text(), shown(stepped));
          EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
        }
        // refused on a click into the other box
        SCOPED_TRACE(::testing::Message() << "box " << in << ", " << name(p) << ", a click into the other box");
        MessageScript msgs;
        DatePair w(own[0], own[1]);
        w.enter(in);
        QList<Step> steps;
        if (p != Day) steps.append(to.constData());
        steps << arrow << Qt::Key_Home << "32" << Click{1 - in, p};
        play(w, steps);
        EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
        EXPECT_EQ(w.focus(), w.box[in]);
        EXPECT_EQ(w.box[in]->date(), stepped);
        EXPECT_EQ(w.box[1 - in]->date(), own[1 - in]);
      }
    }
  }
}

class DateBoxScreenTest : public DbTest {};

// The back-dated working date, opened through the screen registry on a day of June: the 31st of
// May typed over it is the date saved, and the 31st of June is refused.
TEST_F(DateBoxScreenTest, BackDateTakesTheDayTyped) {
  if (!ScreenRegistry::instance().hasModal(QStringLiteral("frmBackDate"))) registerCoreScreens();
  Clock::setNow(QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
  session().xTanggalKerja = QStringLiteral("15-06-2026");
  TestDb::exec(QStringLiteral("DELETE FROM log_backdate"));
  MessageScript msgs;
  std::unique_ptr<QDialog> dlg(ScreenRegistry::instance().createModal(QStringLiteral("frmBackDate"), nullptr));
  ASSERT_TRUE(dlg);
  dlg->show();
  QApplication::processEvents();
  auto* picker = dlg->findChild<QDateEdit*>(QStringLiteral("dtBackdate"));
  auto* back = dlg->findChild<QLineEdit*>(QStringLiteral("txtBackDate"));
  auto* password = dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
  ASSERT_TRUE(picker && back && password);
  ASSERT_EQ(picker->date(), QDate(2026, 6, 15));

  // in from the password box with Shift+Tab: the 31st alone over June is no date
  password->setFocus();
  QTest::keyClick(password, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(TabWalk::focusName(dlg.get()), "dtBackdate");
  QTest::keyClicks(dlg->focusWidget(), "31");
  QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(msgs.texts(), QStringList{"Tanggal tidak valid!"});
  EXPECT_EQ(TabWalk::focusName(dlg.get()), "dtBackdate");
  EXPECT_EQ(picker->date(), QDate(2026, 6, 15));

  QTest::keyClicks(dlg->focusWidget(), "31052026");
  QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(TabWalk::focusName(dlg.get()), "txtPassword");
  EXPECT_EQ(picker->date(), QDate(2026, 5, 31));
  EXPECT_EQ(back->text(), "31-05-2026");
  QTest::keyClicks(dlg->focusWidget(), QStringLiteral("rofet#&#"));  // admin's password in the base fixture
  QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(TabWalk::focusName(dlg.get()), "cmdSimpan");
  QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
  EXPECT_EQ(msgs.last(), "Backdate berhasil!");
  EXPECT_EQ(session().xTanggalKerja, "31-05-2026");
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_backdate WHERE log_backdate = '2026-05-31'")), 1);
}

// The back-dated working date on a day of December: a click on the month and 11 give the 15th of
// November; Up or Down after a click on the month or the year step that part.
TEST_F(DateBoxScreenTest, BackDateTakesThePartClicked) {
  if (!ScreenRegistry::instance().hasModal(QStringLiteral("frmBackDate"))) registerCoreScreens();
  Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
  session().xTanggalKerja = QStringLiteral("15-12-2026");
  struct Case {
    const char* what;
    Part part;
    std::variant<const char*, Qt::Key> then;
    QDate taken;
  } cases[] = {
      {"11 in the month", Month, "11", QDate(2026, 11, 15)},
      {"Down on the month", Month, Qt::Key_Down, QDate(2026, 11, 15)},
      {"Up on the year", Year, Qt::Key_Up, QDate(2027, 12, 15)},
      {"Down on the year", Year, Qt::Key_Down, QDate(2025, 12, 15)},
      {"2025 in the year", Year, "2025", QDate(2025, 12, 15)},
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
    ASSERT_TRUE(picker && back);
    ASSERT_EQ(picker->date(), QDate(2026, 12, 15));
    clickPart(picker, c.part);
    ASSERT_EQ(TabWalk::focusName(dlg.get()), "dtBackdate");
    if (const auto* text = std::get_if<const char*>(&c.then))
      QTest::keyClicks(dlg->focusWidget(), QLatin1String(*text));
    else
      QTest::keyClick(dlg->focusWidget(), std::get<Qt::Key>(c.then));
    QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    EXPECT_EQ(TabWalk::focusName(dlg.get()), "txtPassword");
    EXPECT_EQ(picker->date(), c.taken);
    EXPECT_EQ(back->text(), shown(c.taken));
  }
}
