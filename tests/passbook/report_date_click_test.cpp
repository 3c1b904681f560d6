// The recapitulation report's date pair, opened through the screen registry: a click on a part of
// either box chooses that part; the digits typed there and an arrow change that part only, and a
// click from one box to the other takes the first box's date.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QtTest/QTest>
#include <memory>
#include <variant>

#include "core/Clock.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/WindowKeys.h"
#include "passbook/Register.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

enum Part { Day, Month, Year };

// A click where the box's text, as its font lays it out, has the cursor between the part's digits.
void clickPart(QDateEdit* date, Part part) {
  auto* edit = date->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  const int inside = 3 * int(part) + 1;  // in "dd-MM-yyyy"
  const int y = edit->height() / 2;
  int x = 0;
  while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) != inside) ++x;
  ASSERT_LT(x, edit->width());
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
  QApplication::processEvents();
}

class ReportDateClickTest : public DbTest {};

TEST_F(ReportDateClickTest, ThePartClickedIsThePartTyped) {
  if (!ScreenRegistry::instance().hasModal(QStringLiteral("frmTabLapRekap"))) registerPassbookScreens();
  WindowKeys::pressButtonsOnEnter();
  Clock::setNow(QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
  struct Click {
    int box;
    Part part;
  };
  using Step = std::variant<Click, const char*, Qt::Key>;
  struct Case {
    const char* what;
    QList<Step> steps;
    QDate taken[2];
  } cases[] = {
      {"07 in the first box's month", {Click{0, Month}, "07"}, {QDate(2026, 7, 15), QDate(2026, 6, 15)}},
      {"05 in the first box's month, 30 in the second box's day, 2025 in its year",
       {Click{0, Month}, "05", Click{1, Day}, "30", Click{1, Year}, "2025"},
       {QDate(2026, 5, 15), QDate(2025, 6, 30)}},
      {"Up on the first box's year, Down on the second box's month",
       {Click{0, Year}, Qt::Key_Up, Click{1, Month}, Qt::Key_Down},
       {QDate(2027, 6, 15), QDate(2026, 5, 15)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    std::unique_ptr<QDialog> dlg(ScreenRegistry::instance().createModal(QStringLiteral("frmTabLapRekap"), nullptr));
    ASSERT_TRUE(dlg);
    dlg->show();
    QApplication::processEvents();
    QDateEdit* box[2] = {dlg->findChild<QDateEdit*>(QStringLiteral("dtAwal")),
                         dlg->findChild<QDateEdit*>(QStringLiteral("dtAkhir"))};
    ASSERT_TRUE(box[0] && box[1]);
    for (const Step& s : c.steps) {
      if (const auto* click = std::get_if<Click>(&s)) {
        clickPart(box[click->box], click->part);
        ASSERT_EQ(QApplication::focusWidget(), box[click->box]);
      } else if (const auto* text = std::get_if<const char*>(&s)) {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(*text));
      } else {
        QTest::keyClick(QApplication::focusWidget(), std::get<Qt::Key>(s));
      }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    for (const int i : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "box " << i);
      EXPECT_EQ(box[i]->date(), c.taken[i]);
      EXPECT_EQ(box[i]->text(), c.taken[i].toString(QStringLiteral("dd-MM-yyyy")));
    }
  }
}

}  // namespace
