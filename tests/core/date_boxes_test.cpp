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
