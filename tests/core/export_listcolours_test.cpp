// Banded row colours on a list.
#include <gtest/gtest.h>
#include <QWidget>

#include "core/ui/ListColours.h"
#include "core/ui/ListView.h"

namespace {
// Reads the background that the model reports for column 1, the second column, of the given row.
// An invalid QVariant means that no colour is set for that cell.
QVariant background(const ListView& lv, int row) {
  return lv.model()->data(lv.model()->index(row, 1), Qt::BackgroundRole);
}
}  // namespace

// Each case builds a new window and list, bands it, and then adds three more rows. The case passes
// only if the list had both columns and at least one row at the time of the call. For example,
// with "columns, no rows" the call finds an empty list, so the three rows added later must show no
// background on row 0.
TEST(ListColours, BandsOnlyAListWithColumnsAndRows) {
  struct Case {
    const char* name;
    bool columns;
    int rows;
    bool banded;
  } cases[] = {
      {"no columns", false, 0, false},
      {"columns, no rows", true, 0, false},
      {"one row", true, 1, true},
      {"three rows", true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* lv = new ListView(&window);
    if (c.columns) lv->setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
    for (int r = 0; r < c.rows; ++r) lv->addRow({"", QString::number(r)});
    WarnaBarisListview(&window, lv, 0xFFFFFF, 0xFFC0C0);
    // rows added afterwards show whether the list took the colours
    if (c.columns) {
      for (int r = 0; r < 3; ++r) lv->addRow({"", "x"});
    }
    if (!c.banded) {
      if (c.columns) {
        // Rows exist only when the list has columns, so a list without columns has no row 0 to ask
        // about.
        EXPECT_FALSE(background(*lv, 0).isValid());
      }
      continue;
    }
    // &H00BBGGRR: &HFFC0C0 is red C0, green C0, blue FF
    const QColor first(255, 255, 255), second(192, 192, 255);
    for (int r = 0; r < lv->rowCount(); ++r) {
      // Even rows take the first colour and odd rows the second. With three rows plus the three
      // added later, rows 1, 3 and 5 read (192,192,255), and this includes rows added after the
      // call.
      EXPECT_EQ(background(*lv, r).value<QColor>(), r % 2 ? second : first) << r;
    }
  }
}

// A second call on the same list replaces the first pair of colours. A colour set on a single row
// then wins over the band on that row, and the third argument of setRowColors is the background
// read back here.
TEST(ListColours, NewColoursReplaceTheOldAndRowColoursStillWin) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  for (int r = 0; r < 3; ++r) lv.addRow({"", "x"});
  WarnaBarisListview(nullptr, &lv, 0xFFFFFF, 0xFFC0C0);
  WarnaBarisListview(nullptr, &lv, 0xFFFFFF, 0xE0E0E0);
  EXPECT_EQ(background(lv, 1).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
  lv.setRowColors(1, Qt::black, Qt::red);
  EXPECT_EQ(background(lv, 1).value<QColor>(), QColor(Qt::red));
  // A null list must be ignored without a crash.
  WarnaBarisListview(nullptr, nullptr, 0xFFFFFF, 0xE0E0E0);  // no list: nothing happens
}
