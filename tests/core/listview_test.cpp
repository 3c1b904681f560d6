#include <gtest/gtest.h>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QDeadlineTimer>
#include <QLocale>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/ui/ListView.h"
#include "support/ListPaint.h"

TEST(ListView, CellsNumberFromOneAndHiddenColumnsStayReadable) {
  ListView lv;
  lv.setColumns({{"", 0}, {"ID", 0}, {"Nama", 2000}, {"Saldo", 1500, Qt::AlignRight}});
  lv.addRow({"", "01.1.00001", "Ahmad", "1.000"});
  lv.addRow({"", "01.1.00002", "Budi"});  // a short row reads "" for the missing cell
  EXPECT_TRUE(lv.isColumnHidden(0));
  EXPECT_TRUE(lv.isColumnHidden(1));
  EXPECT_FALSE(lv.isColumnHidden(2));
  EXPECT_EQ(lv.columnWidth(2), 133);
  EXPECT_EQ(lv.cell(0, 1), "01.1.00001");
  EXPECT_EQ(lv.cell(1, 3), "");
  EXPECT_EQ(lv.cell(5, 1), "");
  lv.setCurrentRow(1);
  EXPECT_EQ(lv.currentRow(), 1);
}

TEST(ListView, HeaderClickSortsAndSecondClickReverses) {
  ListView lv;
  lv.setColumns({{"", 0}, {"Nomor", 1000}});
  for (QString n : {"9", "10", "2"}) lv.addRow({"", n});
  lv.sortBy(1);  // numbers by their value
  EXPECT_EQ(QStringList({lv.cell(0, 1), lv.cell(1, 1), lv.cell(2, 1)}), QStringList({"2", "9", "10"}));
  lv.sortBy(1);
  EXPECT_EQ(QStringList({lv.cell(0, 1), lv.cell(1, 1), lv.cell(2, 1)}), QStringList({"10", "9", "2"}));
  // a refill keeps the chosen order
  lv.setRows({{"", "1"}, {"", "3"}});
  EXPECT_EQ(lv.cell(0, 1), "3");
}

TEST(ListView, TickColumnAndBulkFill) {
  ListView lv;
  lv.setCheckboxes(true);
  lv.setColumns({{"V", 300}, {"Rekening", 1500}});
  std::vector<QStringList> rows;
  for (int i = 0; i < 20000; ++i) rows.push_back({"", QString::number(i)});
  lv.setRows(std::move(rows));
  EXPECT_EQ(lv.rowCount(), 20000);
  EXPECT_FALSE(lv.isColumnHidden(0));
  lv.setChecked(5, true);
  EXPECT_TRUE(lv.isChecked(5));
  EXPECT_FALSE(lv.isChecked(6));
  EXPECT_EQ(lv.model()->data(lv.model()->index(5, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST(ListView, LazyRowsAreMadeWhenFirstNeeded) {
  ListView lv;
  lv.setColumns({{"", 0}, {"Nomor", 1000}, {"Nama", 1500}});
  int made = 0;
  lv.setLazyRows(5000, [&made](int i) {
    ++made;
    return QStringList{QString(), QString::number(i), QStringLiteral("Santri %1").arg(i)};
  });
  EXPECT_EQ(lv.rowCount(), 5000);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(lv.cell(4321, 2), "Santri 4321");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(lv.model()->data(lv.model()->index(7, 1), Qt::DisplayRole).toString(), "7");
  EXPECT_EQ(made, 2);
  // sorting needs every row's text: all are made once, and the numbers are ordered by value
  lv.sortBy(1);
  EXPECT_EQ(made, 5000);
  EXPECT_EQ(lv.cell(0, 1), "0");
  EXPECT_EQ(lv.cell(1, 1), "1");
  EXPECT_EQ(lv.cell(2, 1), "2");
  EXPECT_EQ(made, 5000);
  // a later plain fill forgets the maker
  lv.setRows({{"", "x"}});
  EXPECT_EQ(lv.rowCount(), 1);
  EXPECT_EQ(lv.cell(0, 1), "x");
}

namespace {

// How rows reach a list and how its sort goes: every way gives the same order.
struct SortWay {
  const char* name;
  bool packed;     // rows packed as read (else added one by one)
  bool someMade;   // packed rows of which every other one was read (made) before the click
  int turnUnits;   // a sort's work in a turn (0: a few milliseconds; a short list at once)
};
const SortWay kSortWays[] = {
    {"rows added, sorted at once", false, false, 0},
    {"rows packed as read, sorted at once", true, false, 0},
    {"rows packed, some read before, sorted at once", true, true, 0},
    {"rows added, sorted in turns of a few rows", false, false, 3},
    {"rows packed as read, sorted in turns of a few rows", true, false, 3},
    {"rows packed, some read before, sorted in turns of a few rows", true, true, 2},
};

// A list of those rows, given the way's way.
void fillAs(ListView& lv, const SortWay& way, const std::vector<QStringList>& rows) {
  lv.setSortTurnUnits(way.turnUnits);
  auto packed = std::make_shared<PackedRows>();
  for (const QStringList& r : rows) {
    if (way.packed)
      packed->append(r);
    else
      lv.addRow(r);
  }
  if (way.packed) lv.showRows(packed);
  if (way.someMade)
    for (int r = 0; r < lv.rowCount(); r += 2) (void)lv.cell(r, 1);
}

// The turns of the event loop until the list's sort has ended (QTest::qWaitFor sleeps between
// its looks: a sort of many short turns would outlast its time).
bool sortEnds(const ListView& lv) {
  const QDeadlineTimer deadline(10000);
  while (lv.sorting() && !deadline.hasExpired()) QCoreApplication::processEvents();
  return !lv.sorting();
}

// A header click, and the wait until the list is sorted: at once for a list sorted at once.
void clickAndWait(ListView& lv, const SortWay& way, int column) {
  lv.sortBy(column);
  if (way.turnUnits == 0) {
    EXPECT_FALSE(lv.sorting()) << "a short list sorts at once";
  } else {
    EXPECT_TRUE(lv.sorting()) << "in turns";
    EXPECT_TRUE(sortEnds(lv));
  }
}

}  // namespace

// A header click orders a column by what its cells say: amounts and counts by value, dates by
// their date, text as text (case aside, in the order of its UTF-16 units), codes written with a
// leading zero as text; empty cells first, and last when the second click reverses. The clerk's
// row stays chosen. The same however the rows came and however the sort goes.
TEST(ListView, AHeaderClickSortsNumbersByValueDatesByDateAndTextAsText) {
  struct Column {
    const char* name;
    Qt::Alignment align;
    QStringList cells;      // row i's cell
    QStringList ascending;  // the column read top to bottom after one click
  } columns[] = {
      {"amounts \"#,##0\"", Qt::AlignRight,
       {"1.975.000", "102.925.000", "", "158.300.000", "2.040.500", "-5.000", "1.234,50", "0"},
       {"", "-5.000", "0", "1.234,50", "1.975.000", "2.040.500", "102.925.000", "158.300.000"}},
      {"counts, centred", Qt::AlignHCenter,
       {"9", "10", "2", "100", "", "11", "1", "20"},
       {"", "1", "2", "9", "10", "11", "20", "100"}},
      {"rates as the server writes them", Qt::AlignHCenter,
       {"2.50 %", "10.00 %", "7.5 %", "0.75 %", "12 %", "", "1.25 %", "3.00 %"},
       {"", "0.75 %", "1.25 %", "2.50 %", "3.00 %", "7.5 %", "10.00 %", "12 %"}},
      {"decimals as the server writes them, the first two alike thousands", Qt::AlignRight,
       {"1.000", "2.500", "", "0.75", "1.5", "10", "-2.25", "3"},
       {"", "-2.25", "0.75", "1.000", "1.5", "2.500", "3", "10"}},
      {"dates dd-MM-yyyy", Qt::AlignHCenter,
       {"02-01-2025", "15-12-2024", "01-02-2024", "", "31-01-2025", "09-11-2023", "10-01-2025", "01-01-2025"},
       {"", "09-11-2023", "01-02-2024", "15-12-2024", "01-01-2025", "02-01-2025", "10-01-2025", "31-01-2025"}},
      {"dates with a time, dd/MM/yyyy and yyyy-MM-dd", Qt::AlignLeft,
       {"02/01/2025 08:00:00", "02/01/2025 17:30:05", "2024-12-31 23:59:59", "15/12/2024", "01/01/2025 9:05",
        "2025-01-02 08:00:01", "", "31/12/2024"},
       {"", "15/12/2024", "31/12/2024", "2024-12-31 23:59:59", "01/01/2025 9:05", "02/01/2025 08:00:00",
        "2025-01-02 08:00:01", "02/01/2025 17:30:05"}},
      {"times of day", Qt::AlignHCenter,
       {"08:00:00", "17:30:05", "9:05", "", "23:59:59", "00:00:01", "12:00:00.5", "08:00:01"},
       {"", "00:00:01", "08:00:00", "08:00:01", "9:05", "12:00:00.5", "17:30:05", "23:59:59"}},
      {"names", Qt::AlignLeft,
       {"budi", "Ahmad", "citra", "Bayu", "", "ahmad Zaki", "10 Maret", "9 Maret"},
       {"", "10 Maret", "9 Maret", "Ahmad", "ahmad Zaki", "Bayu", "budi", "citra"}},
      {"names beyond ASCII: by their UTF-16 units, case aside", Qt::AlignLeft,
       {"Ézra", "ezra", "Zaki", "ádam", "", "😀 senyum", "ａbc", "Ömer"},
       {"", "ezra", "Zaki", "ádam", "Ézra", "Ömer", "😀 senyum", "ａbc"}},
      {"long names alike in their first letters", Qt::AlignLeft,
       {"Santri Nomor 10", "Santri Nomor 9", "santri nomor 1", "Santri Nomor", "", "Santri Nomor 100", "SANTRI",
        "Santri Nomor 09"},
       {"", "SANTRI", "Santri Nomor", "Santri Nomor 09", "santri nomor 1", "Santri Nomor 10", "Santri Nomor 100",
        "Santri Nomor 9"}},
      {"codes with leading zeros stay text", Qt::AlignRight,
       {"010", "002", "1", "0100", "2", "", "01.1.00010", "01.1.00002"},
       {"", "002", "01.1.00002", "01.1.00010", "010", "0100", "1", "2"}},
      {"numbers beside a word sort as text", Qt::AlignRight,
       {"9", "10", "-", "2", "", "1.000", "100", "20"},
       {"", "-", "1.000", "10", "100", "2", "20", "9"}},
      {"a date among numbers sorts as text", Qt::AlignRight,
       {"9", "10", "01-01-2025", "2", "", "1.000", "100", "20"},
       {"", "01-01-2025", "1.000", "10", "100", "2", "20", "9"}},
  };
  QList<ListColumn> header{{QString(), 0}, {QStringLiteral("ID"), 0}};
  for (const Column& c : columns) header << ListColumn{QString::fromLatin1(c.name), 1500, c.align};
  const int rowCount = int(columns[0].cells.size());
  std::vector<QStringList> rows;
  for (int r = 0; r < rowCount; ++r) {
    QStringList cells{QString(), QString::number(r)};
    for (const Column& c : columns) cells << c.cells[r];
    rows.push_back(cells);
  }
  for (const SortWay& way : kSortWays) {
    SCOPED_TRACE(way.name);
    for (int k = 0; k < int(std::size(columns)); ++k) {
      const Column& c = columns[k];
      SCOPED_TRACE(c.name);
      ListView lv;  // each column's first click on the rows as they came
      lv.setColumns(header);
      fillAs(lv, way, rows);
      const int column = k + 2;
      lv.setCurrentRow(lv.findRow(1, QStringLiteral("3")));  // the clerk's row
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "the second click" : "the first click");
        clickAndWait(lv, way, column);
        QStringList shown;
        for (int r = 0; r < lv.rowCount(); ++r) shown << lv.cell(r, column);
        QStringList expected = c.ascending;
        if (reversed) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(lv.cell(lv.currentRow(), 1), "3");
        EXPECT_EQ(lv.cell(lv.currentRow(), column), c.cells[3]);
      }
    }
  }
}

// Rows whose cells tie keep the order they had, either way; a column of blanks alone sorts as
// text (a blank after an empty cell).
TEST(ListView, RowsOfEqualValueKeepTheirOrder) {
  struct Column {
    const char* name;
    QStringList cells;
    const char* ascending;   // the rows' ids top to bottom after one click
    const char* descending;  // and after the second
  } columns[] = {
      {"amounts", {"1.000", "500", "1.000", "", "500", "1.000"}, "3 1 4 0 2 5", "0 2 5 1 4 3"},
      {"dates", {"02-01-2025", "", "01-01-2025", "02-01-2025", "", "01-01-2025"}, "1 4 2 5 0 3", "0 3 2 5 1 4"},
      {"text, case aside", {"budi", "Ahmad", "BUDI", "", "ahmad", "Budi"}, "3 1 4 0 2 5", "0 2 5 1 4 3"},
      {"blanks", {" ", "", " ", "", "", " "}, "1 3 4 0 2 5", "0 2 5 1 3 4"},
  };
  for (const SortWay& way : kSortWays) {
    SCOPED_TRACE(way.name);
    for (const Column& c : columns) {
      SCOPED_TRACE(c.name);
      ListView lv;
      lv.setColumns({{QString(), 0}, {QStringLiteral("ID"), 600}, {QStringLiteral("Nilai"), 1200}});
      std::vector<QStringList> rows;
      for (int r = 0; r < c.cells.size(); ++r) rows.push_back({QString(), QString::number(r), c.cells[r]});
      fillAs(lv, way, rows);
      auto ids = [&] {
        QStringList out;
        for (int r = 0; r < lv.rowCount(); ++r) out << lv.cell(r, 1);
        return out.join(' ');
      };
      clickAndWait(lv, way, 2);
      EXPECT_EQ(ids(), c.ascending);
      clickAndWait(lv, way, 2);
      EXPECT_EQ(ids(), c.descending);
    }
  }
}

// A sort reads the rows packed as they were read where they are held: it makes none of them
// (a long list keeps to its packed size).
TEST(ListView, ASortLeavesRowsPackedAsReadPacked) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}, {QStringLiteral("Saldo"), 1200, Qt::AlignRight}});
  auto packed = std::make_shared<PackedRows>();
  for (int i = 0; i < 3000; ++i)
    packed->append({QString(), QStringLiteral("k%1").arg(i), QLocale(QLocale::Indonesian).toString((i * 7919) % 3001 * 1000)});
  lv.showRows(packed);
  auto made = [&] {
    int n = 0;
    for (const ListModel::Row& r : lv.model()->rows_) n += r.source < 0 ? 1 : 0;
    return n;
  };
  QCoreApplication::processEvents();  // the view lays the rows out (it measures the first)
  const int byTheView = made();
  EXPECT_LE(byTheView, 1);
  for (const int column : {2, 1, 2, 2}) {
    lv.sortBy(column);
    EXPECT_FALSE(lv.sorting());
    EXPECT_EQ(made(), byTheView) << "column " << column;
  }
  EXPECT_EQ(lv.cell(0, 2), QLocale(QLocale::Indonesian).toString(3000 * 1000));  // the second click on it: largest first
}

// ---- a sort as the clerk sees it ------------------------------------------------------------

namespace {

// Rows keyed "k000".."k499" whose names run the other way ("n499".."n000"), packed as read.
PackedRowsPtr keyedRows(int count) {
  auto p = std::make_shared<PackedRows>();
  for (int i = 0; i < count; ++i)
    p->append({QString(), QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')),
               QStringLiteral("n%1").arg(499 - i, 3, 10, QLatin1Char('0'))});
  return p;
}

}  // namespace

// A header click sorts the rows and the list is painted again at once with them, without the
// mouse passing over it; the header shows which column sorts and which way, and the clerk's row
// stays chosen and is brought into view. The same when the rest of the list came below the
// screen a slice at a time, and when the click comes while the slices are still being added.
TEST(ListView, ASortIsPaintedAtOnceShowsItsArrowAndKeepsTheClerksRowInView) {
  struct Case {
    const char* name;
    bool slices;        // the rest of the rows (below the first screenful) comes in slices
    bool whileFilling;  // the click comes at the first slice
  } cases[] = {
      {"a list shown whole", false, false},
      {"a list whose rest came in slices below the screen", true, false},
      {"a sort while the slices are still being added", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView lv;
    lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}, {QStringLiteral("Nama"), 1200}});
    lv.setSliceRows(100);
    lv.resize(400, 300);
    lv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
    const PackedRowsPtr all = keyedRows(500);
    auto firstScreen = std::make_shared<PackedRows>();
    for (int i = 0; i < 30; ++i) firstScreen->append(all->row(i));
    lv.showRows(c.slices ? PackedRowsPtr(firstScreen) : all);
    lv.setCurrentRow(3);  // "k003", named "n496": last but three once sorted by name
    QCoreApplication::processEvents();
    PaintWatch watch(lv.viewport());
    bool clicked = false;
    auto click = [&] {
      if (clicked) return;
      clicked = true;
      watch.painted = {};
      clickHeader(lv, 2);
    };
    if (c.slices) {
      QCoreApplication::processEvents();  // what the rows shown so far owe is painted
      watch.painted = {};
      if (c.whileFilling) QObject::connect(&lv, &ListView::sliceShown, &lv, click);
      lv.showRows(all, ListView::Adding::InSlices);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !lv.filling(); }, 5000));
      QCoreApplication::processEvents();
      // rows added below the screen paint nothing of it again
      if (!c.whileFilling) {
        EXPECT_TRUE(watch.painted.isEmpty()) << watch.painted.boundingRect().height() << " px";
      }
    }
    click();
    ASSERT_TRUE(clicked);
    ASSERT_EQ(lv.rowCount(), 500);
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(reversed ? "the second click" : "the first click");
      if (reversed) {
        watch.painted = {};
        clickHeader(lv, 2);
      }
      // the rows the clerk sees are painted again, with the sorted rows
      EXPECT_TRUE(QTest::qWaitFor([&] { return watch.paintedAll(rowsOnScreen(lv)); }, 1000))
          << "painted " << watch.painted.boundingRect().height() << " of " << rowsOnScreen(lv).height() << " px";
      EXPECT_EQ(lv.cell(0, 2), reversed ? "n499" : "n000");
      EXPECT_TRUE(lv.header()->isSortIndicatorShown());
      EXPECT_EQ(lv.header()->sortIndicatorSection(), 2);
      EXPECT_EQ(lv.header()->sortIndicatorOrder(), reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
      EXPECT_EQ(lv.sortOrder(), lv.header()->sortIndicatorOrder());
      // the clerk's row is still chosen, and on screen
      EXPECT_EQ(lv.cell(lv.currentRow(), 1), "k003");
      EXPECT_TRUE(lv.viewport()->rect().contains(lv.visualRect(lv.currentIndex())));
    }
    // a list given other columns sorts by none and shows no arrow
    lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}});
    EXPECT_FALSE(lv.header()->isSortIndicatorShown());
    EXPECT_EQ(lv.header()->sortIndicatorSection(), -1);
  }
}

// A header click while the rest of a long list still comes in slices, no row chosen: the whole
// list is sorted there and then, and the rows on screen are painted again at once with the sorted
// rows (no chosen row to bring into view paints them on the way).
TEST(ListView, ASortWhileRowsStillComeWithNoRowChosenIsPaintedAtOnce) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}, {QStringLiteral("Nama"), 1200}});
  lv.setSliceRows(100);
  lv.resize(400, 300);
  lv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  const PackedRowsPtr all = keyedRows(500);
  auto firstScreen = std::make_shared<PackedRows>();
  for (int i = 0; i < 30; ++i) firstScreen->append(all->row(i));
  lv.showRows(firstScreen);
  QCoreApplication::processEvents();
  lv.setCurrentRow(-1);
  QCoreApplication::processEvents();  // what the rows shown so far owe is painted
  PaintWatch watch(lv.viewport());
  bool clicked = false;
  QObject::connect(&lv, &ListView::sliceShown, &lv, [&] {
    if (clicked) return;
    clicked = true;
    ASSERT_EQ(lv.currentRow(), -1);
    ASSERT_TRUE(lv.filling());
    watch.painted = {};
    clickHeader(lv, 2);
  });
  lv.showRows(all, ListView::Adding::InSlices);
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicked; }, 5000));
  EXPECT_FALSE(lv.filling());
  EXPECT_EQ(lv.rowCount(), 500);
  EXPECT_EQ(lv.cell(0, 2), "n000");
  // the turns that follow the click paint the rows on screen, sorted
  for (int i = 0; i < 3 && !watch.paintedAll(rowsOnScreen(lv)); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(watch.paintedAll(rowsOnScreen(lv)))
      << "painted " << watch.painted.boundingRect().height() << " of " << rowsOnScreen(lv).height() << " px";
  EXPECT_EQ(lv.currentRow(), -1);
  EXPECT_EQ(lv.indexAt(QPoint(1, 1)).row(), 0);  // the list shows its first rows, now "n000" on
}

namespace {

// Rows "k000".."k299": names running the other way, classes and amounts with many rows alike.
std::vector<QStringList> classRows(int count) {
  std::vector<QStringList> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({QString(), QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("n%1").arg(count - 1 - i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("Kelas %1").arg((i * 7) % 5), QLocale(QLocale::Indonesian).toString((i * 3) % 11 * 1000)});
  return rows;
}

PackedRowsPtr packedOf(const std::vector<QStringList>& rows) {
  auto p = std::make_shared<PackedRows>();
  for (const QStringList& r : rows) p->append(r);
  return p;
}

const QList<ListColumn> kClassColumns{{QString(), 0},
                                      {QStringLiteral("Kode"), 1200},
                                      {QStringLiteral("Nama"), 1200},
                                      {QStringLiteral("Kelas"), 1200},
                                      {QStringLiteral("Saldo"), 1200, Qt::AlignRight}};

QStringList idsOf(const ListView& lv) {
  QStringList ids;
  for (int r = 0; r < lv.rowCount(); ++r) ids << lv.cell(r, 1);
  return ids;
}

// A list of classRows(300) on screen, its sorts going on in turns of `turnUnits`.
void showClassRows(ListView& lv, int turnUnits) {
  lv.setColumns(kClassColumns);
  lv.setSortTurnUnits(turnUnits);
  lv.resize(500, 300);
  lv.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&lv));
  lv.showRows(packedOf(classRows(300)));
}

}  // namespace

// A long sort goes on in turns: the header's arrow shows the sort asked for at once, a key and a
// paint that come meanwhile are answered while it goes on, and once the rows are in order the
// clerk's row (the one the key chose) is still chosen, in view, and the rows on screen are painted
// sorted.
TEST(ListView, ALongSortGoesOnInTurnsThatLetKeysAndPaintsThrough) {
  ListView lv;
  showClassRows(lv, 40);
  lv.setCurrentRow(3);
  QCoreApplication::processEvents();
  PaintWatch watch(lv.viewport());
  clickHeader(lv, 2);
  ASSERT_TRUE(lv.sorting());
  EXPECT_TRUE(lv.header()->isSortIndicatorShown());
  EXPECT_EQ(lv.header()->sortIndicatorSection(), 2);
  EXPECT_EQ(lv.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(lv.cell(0, 2), "n299");  // the rows not moved yet
  // a key as the keyboard gives it: taken in the next turn, before the sort's next turn
  watch.painted = {};
  QCoreApplication::postEvent(&lv, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  QCoreApplication::processEvents();
  ASSERT_TRUE(lv.sorting());
  EXPECT_EQ(lv.cell(lv.currentRow(), 1), "k004");
  // and the moved row painted meanwhile
  for (int i = 0; i < 3 && watch.painted.isEmpty(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(lv.sorting());
  EXPECT_TRUE(watch.painted.intersects(lv.visualRect(lv.currentIndex())));
  // the rest of the sort, and what is painted once the rows are in order
  QObject::connect(lv.model(), &QAbstractItemModel::layoutChanged, &lv, [&] { watch.painted = {}; });
  ASSERT_TRUE(sortEnds(lv));
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.paintedAll(rowsOnScreen(lv)); }, 1000));
  EXPECT_EQ(lv.cell(0, 2), "n000");
  EXPECT_EQ(lv.cell(lv.currentRow(), 1), "k004");  // "n295": near the foot, brought into view
  EXPECT_GT(lv.currentRow(), 250);
  EXPECT_TRUE(lv.viewport()->rect().contains(lv.visualRect(lv.currentIndex())));
}

// Clicks while a sort goes on in turns are taken as if it had ended before each: the list ends
// as a list sorted at once by the same clicks (rows alike keep the order the earlier click gave
// them); a click while the rows still come sorts them all. Rows that replace the list during a
// sort are sorted by the last click at once; a row added comes below the sorted ones.
TEST(ListView, ClicksAndRowsDuringASortAreTakenAsIfItHadEnded) {
  struct Case {
    const char* name;
    std::vector<int> clicks;  // the first starts the sort, each next one comes a turn later
  } cases[] = {
      {"the same column again: the other way", {3, 3}},
      {"another column: rows alike in the first one's order", {2, 3}},
      {"another column and back", {4, 3, 4}},
      {"another column twice: the other way, rows alike in the first one's order", {2, 4, 4}},
      {"four clicks", {3, 2, 4, 4}},
  };
  const std::vector<QStringList> rows = classRows(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView atOnce;  // the same clicks, each sort ended before the next click
    atOnce.setColumns(kClassColumns);
    atOnce.showRows(packedOf(rows));
    for (int column : c.clicks) atOnce.sortBy(column);
    ASSERT_FALSE(atOnce.sorting());

    ListView lv;
    lv.setColumns(kClassColumns);
    lv.setSortTurnUnits(25);
    lv.showRows(packedOf(rows));
    for (int column : c.clicks) {
      lv.sortBy(column);
      ASSERT_TRUE(lv.sorting());
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(sortEnds(lv));
    EXPECT_EQ(idsOf(lv), idsOf(atOnce));
    EXPECT_EQ(lv.sortColumn(), atOnce.sortColumn());
    EXPECT_EQ(lv.sortOrder(), atOnce.sortOrder());
    EXPECT_EQ(lv.header()->sortIndicatorSection(), atOnce.sortColumn());
    EXPECT_EQ(lv.header()->sortIndicatorOrder(), atOnce.sortOrder());
  }

  SCOPED_TRACE("rows that come, replace the list or are added");
  ListView lv;
  lv.setColumns(kClassColumns);
  lv.setSortTurnUnits(25);
  lv.setSliceRows(50);
  // a click while the rows still come: every row sorted, in turns
  std::vector<QStringList> firstRows(rows.begin(), rows.begin() + 50);
  lv.showRows(packedOf(firstRows));
  lv.showRows(packedOf(rows), ListView::Adding::InSlices);
  ASSERT_TRUE(lv.filling());
  lv.sortBy(2);
  EXPECT_FALSE(lv.filling());
  EXPECT_EQ(lv.rowCount(), 300);
  ASSERT_TRUE(sortEnds(lv));
  EXPECT_EQ(lv.cell(0, 2), "n000");
  EXPECT_EQ(lv.cell(299, 2), "n299");
  // rows that replace the list during a sort: sorted by the last click, at once
  lv.sortBy(3);
  ASSERT_TRUE(lv.sorting());
  std::vector<QStringList> other = classRows(120);
  std::reverse(other.begin(), other.end());
  lv.showRows(packedOf(other));
  EXPECT_FALSE(lv.sorting());
  ListView reference;
  reference.setColumns(kClassColumns);
  reference.showRows(packedOf(other));
  reference.sortBy(3);
  EXPECT_EQ(idsOf(lv), idsOf(reference));
  // a row added during a sort: below the sorted rows
  lv.sortBy(2);
  ASSERT_TRUE(lv.sorting());
  lv.addRow({QString(), QStringLiteral("zz"), QStringLiteral("a")});
  ASSERT_TRUE(sortEnds(lv));
  ASSERT_EQ(lv.rowCount(), 121);
  EXPECT_EQ(lv.cell(0, 2), "n000");
  EXPECT_EQ(lv.cell(119, 2), "n119");
  EXPECT_EQ(lv.cell(120, 1), "zz");
  // other columns end the sort: nothing sorts, no arrow
  lv.sortBy(4);
  ASSERT_TRUE(lv.sorting());
  lv.setColumns(kClassColumns);
  EXPECT_FALSE(lv.sorting());
  EXPECT_EQ(lv.sortColumn(), -1);
  EXPECT_FALSE(lv.header()->isSortIndicatorShown());
}

// Rows alike keep the order the list shows them in, in a long list too, where a sort's runs are
// sorted by an unstable sort: its cells are read in the order the rows came, which an earlier
// click changed, and many rows share each class and each amount. Click after click, either way,
// the list reads as a stable sort of what it showed before the click.
TEST(ListView, RowsAlikeKeepTheOrderTheListShowsThemInInALongList) {
  const int n = 3000;
  // ids in the order the rows came; names in another order; 7 classes and 5 amounts
  std::vector<QStringList> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back({QString(), QString::number(i), QStringLiteral("n%1").arg(i * 1103 % n, 4, 10, QLatin1Char('0')),
                    QStringLiteral("Kelas %1").arg(i % 7), QLocale(QLocale::Indonesian).toString(i % 5 * 1000)});
  // a column's key of row i, as the list orders it
  auto before = [&](int column, int a, int b) {
    if (column == 4) return a % 5 < b % 5;
    return rows[size_t(a)][column] < rows[size_t(b)][column];
  };
  struct Way {
    const char* name;
    int turnUnits;
  } ways[] = {{"sorted at once", 0}, {"sorted in turns", 700}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ListView lv;
    lv.setColumns(kClassColumns);
    lv.setSortTurnUnits(way.turnUnits);
    lv.showRows(packedOf(rows));
    std::vector<int> shown(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) shown[size_t(i)] = i;
    bool descending = false;
    int last = -1;
    for (const int column : {2, 3, 4, 4, 3, 2, 4}) {
      SCOPED_TRACE(column);
      descending = column == last && !descending;
      last = column;
      std::stable_sort(shown.begin(), shown.end(),
                       [&](int a, int b) { return descending ? before(column, b, a) : before(column, a, b); });
      lv.sortBy(column);
      ASSERT_EQ(lv.sorting(), way.turnUnits > 0);
      ASSERT_TRUE(sortEnds(lv));
      QStringList expected;
      for (const int r : shown) expected << QString::number(r);
      const QStringList ids = idsOf(lv);
      EXPECT_EQ(ids, expected);
      if (ids != expected) break;  // (the next clicks would begin from another order)
    }
  }
}

// A sorted list that fills again (its search box emptied, a reload: the rows come InSlices) sorts
// them in the turns of a header click's sort, not in one: it is filling until they are in order, a
// key and a paint are answered between the turns, and then the rows stand in order (rows alike in
// the order they came), the header's arrow as it was, allRowsShown once. The clerk's row stays
// with its row; the first row chosen while they are sorted is the first row sorted.
TEST(ListView, ASortedListThatFillsAgainSortsInTurns) {
  struct Case {
    const char* name;
    bool firstScreen;  // a reload: its first screenful shown (and sorted) before the rest comes
    bool key;          // a Down key during the sort
  } cases[] = {
      {"rows that replace the list, the first row chosen", false, false},
      {"rows that replace the list, a key during their sort", false, true},
      {"the rest of a reload below its first screenful, a key during their sort", true, true},
  };
  std::vector<QStringList> refilled = classRows(400);
  std::reverse(refilled.begin(), refilled.end());  // read in another order than the ids'
  ListView reference;  // the same rows sorted at once
  reference.setColumns(kClassColumns);
  reference.showRows(packedOf(refilled));
  reference.sortBy(3);
  ASSERT_FALSE(reference.sorting());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView lv;
    showClassRows(lv, 50);
    lv.sortBy(3);
    ASSERT_TRUE(sortEnds(lv));
    int shownWhole = 0;
    bool inOrderWhenShown = false;
    QObject::connect(&lv, &ListView::allRowsShown, &lv, [&] {
      ++shownWhole;
      inOrderWhenShown = !lv.sorting() && idsOf(lv) == idsOf(reference);
    });
    if (c.firstScreen) {
      lv.showRows(packedOf({refilled.begin(), refilled.begin() + 30}));
      ASSERT_FALSE(lv.sorting());
      lv.setCurrentRow(lv.findRow(1, QStringLiteral("k389")));  // the clerk's row, among the first screenful
    }
    lv.showRows(packedOf(refilled), ListView::Adding::InSlices);
    ASSERT_TRUE(lv.filling());
    ASSERT_TRUE(lv.sorting());
    EXPECT_EQ(lv.rowCount(), 400);
    if (!c.firstScreen) lv.setCurrentRow(0);  // as a search chooses the first row
    QCoreApplication::processEvents();
    PaintWatch watch(lv.viewport());
    QString clerks = lv.cell(lv.currentRow(), 1);
    if (c.key) {
      // a key as the keyboard gives it: taken in the next turn, before the sort's next turn
      QCoreApplication::postEvent(&lv, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      QCoreApplication::processEvents();
      ASSERT_TRUE(lv.sorting());
      EXPECT_NE(lv.cell(lv.currentRow(), 1), clerks);
      clerks = lv.cell(lv.currentRow(), 1);
      // and the moved row painted meanwhile
      for (int i = 0; i < 3 && watch.painted.isEmpty(); ++i) QCoreApplication::processEvents();
      ASSERT_TRUE(lv.sorting());
      EXPECT_TRUE(watch.painted.intersects(lv.visualRect(lv.currentIndex())));
    }
    int turns = 0;
    const QDeadlineTimer deadline(10000);
    while (lv.filling() && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      ++turns;
    }
    ASSERT_FALSE(lv.filling());
    EXPECT_GT(turns, 5);
    EXPECT_EQ(shownWhole, 1);
    EXPECT_TRUE(inOrderWhenShown);
    EXPECT_EQ(idsOf(lv), idsOf(reference));
    EXPECT_EQ(lv.header()->sortIndicatorSection(), 3);
    EXPECT_EQ(lv.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    if (c.key || c.firstScreen)
      EXPECT_EQ(lv.cell(lv.currentRow(), 1), clerks);
    else
      EXPECT_EQ(lv.currentRow(), 0);
    EXPECT_TRUE(lv.viewport()->rect().contains(lv.visualRect(lv.currentIndex())));
  }
}

// The cells as the clerk sees them: the rows' own colours (bands, a row's colour) inside grey
// rules at each cell's right and foot, the chosen row white on blue.
TEST(ListView, RowsAreDrawnInTheirColoursInsideGreyRules) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}, {QStringLiteral("Kosong"), 900}});
  for (int i = 0; i < 6; ++i) lv.addRow({QString(), QStringLiteral("K%1").arg(i), QString()});
  const QColor band1(255, 255, 224), band2(224, 255, 224), own(200, 200, 255);
  lv.setBands(band1, band2);
  lv.setRowColors(4, Qt::red, own);
  lv.resize(300, 200);
  lv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  lv.setCurrentRow(2);
  QCoreApplication::processEvents();
  const QImage shown = lv.viewport()->grab().toImage();
  // a point inside the empty cell of a row, and the cell's right rule beside it
  auto inside = [&](int row) {
    const QRect r = lv.visualRect(lv.model()->index(row, 2));
    return QColor(shown.pixel(r.center()));
  };
  auto rule = [&](int row) {
    const QRect r = lv.visualRect(lv.model()->index(row, 2));
    return QColor(shown.pixel(r.right(), r.center().y()));
  };
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
  };
  struct Case {
    int row;
    QColor colour;
  } cases[] = {{0, band1}, {1, band2}, {2, QColor(0x1c, 0x5f, 0xb4)}, {3, band2}, {4, own}, {5, band2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_TRUE(near(inside(c.row), c.colour)) << inside(c.row).name().toStdString();
    if (c.row != 2) {
      EXPECT_EQ(rule(c.row), QColor(0xd0, 0xd0, 0xd0)) << rule(c.row).name().toStdString();
    }
  }
}

// A long list put on screen in slices: the rows on screen are painted in a turn of their own,
// and the slices below them come after that paint.
TEST(ListView, TheRowsOnScreenArePaintedBeforeTheSlicesBelowThem) {
  ListView lv;
  lv.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 1200}, {QStringLiteral("Nama"), 1200}});
  lv.setSliceRows(100);
  lv.resize(400, 300);
  lv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  QCoreApplication::processEvents();
  QStringList happened;  // "paint" and "slice", in the order they came
  struct Watch : QObject {
    QStringList* log;
    explicit Watch(QStringList* l) : log(l) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *log << QStringLiteral("paint");
      return false;
    }
  } watch(&happened);
  lv.viewport()->installEventFilter(&watch);
  QObject::connect(lv.model(), &QAbstractItemModel::rowsInserted, [&] { happened << QStringLiteral("slice"); });
  lv.showRows(keyedRows(500), ListView::Adding::InSlices);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lv.filling(); }, 5000));
  ASSERT_TRUE(happened.contains(QStringLiteral("slice")));
  EXPECT_EQ(happened.first(), "paint") << happened.join(' ').toStdString();
  EXPECT_EQ(lv.rowCount(), 500);
}

// ---- by keyboard -------------------------------------------------------------------------------

namespace {

// A dialog with a list and a default button, as the screens are built.
struct ListDialog {
  QDialog dialog;
  ListView* list = new ListView(&dialog);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  int okClicks = 0;
  explicit ListDialog(bool ticks = false) {
    auto* lay = new QVBoxLayout(&dialog);
    lay->addWidget(list);
    lay->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
    list->setCheckboxes(ticks);
    list->setColumns({{ticks ? "V" : "", ticks ? 300 : 0}, {"Nomor", 1000}, {"Nama", 1500}});
    for (int i = 0; i < 3; ++i) list->addRow({"", QString::number(i), QStringLiteral("Santri %1").arg(i)});
    dialog.resize(400, 300);
    dialog.show();
    list->setFocus();
  }
};

}  // namespace

TEST(ListView, EnterAndSpacePickTheRowAsADoubleClickDoes) {
  struct Case {
    const char* name;
    Qt::Key key;
    bool ticks;
    bool listened;      // the screen acts on a double-click
    int picked;         // rows picked by the key (-1 none)
    bool ticked;        // the current row's tick after the key
    int defaultClicks;  // the dialog's default button pressed
  } cases[] = {
      {"Enter picks the current row", Qt::Key_Return, false, true, 1, false, 0},
      {"keypad Enter too", Qt::Key_Enter, false, true, 1, false, 0},
      {"Space picks in a list without ticks", Qt::Key_Space, false, true, 1, false, 0},
      {"Space toggles the tick and picks nothing", Qt::Key_Space, true, true, -1, true, 0},
      {"Enter picks in a list with ticks", Qt::Key_Return, true, true, 1, false, 0},
      {"a list no double-click acts on leaves Enter to the dialog", Qt::Key_Return, false, false, -1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListDialog d(c.ticks);
    std::vector<int> rows;
    std::vector<int> indexRows;  // screens that listen to the view's own signal see it too
    if (c.listened) {
      QObject::connect(d.list, &ListView::rowDoubleClicked, [&rows](int r) { rows.push_back(r); });
      QObject::connect(d.list, &QAbstractItemView::doubleClicked,
                       [&indexRows](const QModelIndex& i) { indexRows.push_back(i.row()); });
    }
    d.list->setCurrentRow(1);
    QTest::keyClick(d.list, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(rows, c.picked < 0 ? std::vector<int>{} : std::vector<int>{c.picked});
    EXPECT_EQ(indexRows, rows);
    EXPECT_EQ(d.list->isChecked(1), c.ticked);
    EXPECT_FALSE(d.list->isChecked(0));
    EXPECT_EQ(d.okClicks, c.defaultClicks);
    // Space again takes the tick back
    if (c.ticks && c.key == Qt::Key_Space) {
      QTest::keyClick(d.list, Qt::Key_Space);
      EXPECT_FALSE(d.list->isChecked(1));
    }
  }
}

TEST(ListView, AScreenThatTakesEnterItselfKeepsIt) {
  ListDialog d;
  int picked = 0, taken = 0;
  QObject::connect(d.list, &ListView::rowDoubleClicked, [&picked](int) { ++picked; });
  struct TakesEnter : QObject {
    int* taken;
    explicit TakesEnter(int* t) : taken(t) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
        ++*taken;
        return true;
      }
      return false;
    }
  } filter(&taken);
  d.list->installEventFilter(&filter);
  d.list->setCurrentRow(0);
  QTest::keyClick(d.list, Qt::Key_Return);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(picked, 0);
  // without a current row Enter picks nothing
  d.list->removeEventFilter(&filter);
  d.list->setCurrentRow(-1);
  QTest::keyClick(d.list, Qt::Key_Return);
  EXPECT_EQ(picked, 0);
}

// ---- columns widen into free space -------------------------------------------------------------

namespace {

int contentWidth(const ListView& lv, int column, int rows) {
  int need = lv.header()->sectionSizeHint(column);
  for (int r = 0; r < rows; ++r) need = std::max(need, lv.sizeHintForIndex(lv.model()->index(r, column)).width());
  return need;
}

}  // namespace

TEST(ListView, ACutColumnWidensIntoTheFreeSpaceAfterALoad) {
  struct Case {
    const char* name;
    int listWidth;
    bool allRoom;  // the cut column gets all it needs
  } cases[] = {
      {"room enough: the column takes what its content needs", 700, true},
      {"too little room: the column takes the free space, no scroll bar", 330, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView lv;
    // "Tanggal" at 1100 twips cuts a date and time; "Nama" at 3000 twips holds its names
    lv.setColumns({{"", 0}, {"ID", 600}, {"Tanggal", 1100}, {"Nama", 3000}, {"Rek", 0}});
    lv.resize(c.listWidth, 300);
    lv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
    const int before[] = {lv.columnWidth(1), lv.columnWidth(2), lv.columnWidth(3)};
    lv.setRows({{"", "1", "2026-12-12 10:11:12", "Ahmad", "01.101.00001"},
                {"", "2", "2026-12-13 08:00:00", "Budi", "01.101.00002"}});
    QCoreApplication::processEvents();
    const int need = contentWidth(lv, 2, 2);
    ASSERT_GT(need, before[1]);
    EXPECT_EQ(lv.columnWidth(1), before[0]);  // the others never shrink nor grow
    EXPECT_EQ(lv.columnWidth(3), before[2]);
    EXPECT_TRUE(lv.isColumnHidden(4));
    if (c.allRoom)
      EXPECT_EQ(lv.columnWidth(2), need);
    else {
      EXPECT_GT(lv.columnWidth(2), before[1]);
      EXPECT_LT(lv.columnWidth(2), need);
    }
    EXPECT_LE(lv.header()->length(), lv.viewport()->width());
    EXPECT_FALSE(lv.horizontalScrollBar()->isVisible());
    // a second load of shorter texts keeps the width: nothing jumps back and forth
    const int widened = lv.columnWidth(2);
    lv.setRows({{"", "3", "x", "y", "z"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(lv.columnWidth(2), widened);
  }
}

// A cell whose text is cut shows the whole of it when the mouse rests on it (a server's reason
// in a monitor's last column, a long name); a cell shown whole shows nothing more.
TEST(ListView, ACutCellShowsItsWholeTextWhereTheMouseRests) {
  ListView lv;
  lv.setColumns({{"", 0}, {"ID", 600}, {"Keterangan", 1500}});
  lv.resize(260, 200);
  lv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  const QString reason = QStringLiteral("Lost connection to server at 'handshake: reading initial communication "
                                        "packet', system error: 111");
  lv.setRows({{"", "1", reason}});
  QCoreApplication::processEvents();
  ASSERT_LT(lv.columnWidth(2), lv.fontMetrics().horizontalAdvance(reason));  // the reason is cut
  auto restOn = [&](int column) {
    const QRect cell = lv.visualRect(lv.model()->index(0, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), lv.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(lv.viewport(), &help);
    QCoreApplication::processEvents();
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(restOn(1), QString());
  EXPECT_EQ(restOn(2), reason);
  restOn(1);  // the whole text goes away from a cell shown whole
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST(ListView, ColumnsOfAListNotYetShownFitWhenItIsShown) {
  QWidget window;
  auto* lay = new QVBoxLayout(&window);
  auto* lv = new ListView(&window);
  lay->addWidget(lv);
  lv->setColumns({{"", 0}, {"Keterangan", 600}});
  lv->addRow({"", "Bayar tagihan seragam dan buku semester genap"});
  window.resize(600, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_EQ(lv->columnWidth(1), contentWidth(*lv, 1, 1));
}

TEST(ListView, WideningMakesOnlyTheRowsOnScreen) {
  ListView lv;
  lv.setColumns({{"", 0}, {"Nomor", 300}, {"Nama", 600}});
  lv.resize(600, 300);
  lv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  int made = 0;
  lv.setLazyRows(50000, [&made](int i) {
    ++made;
    return QStringList{QString(), QString::number(i), QStringLiteral("Santri nomor %1 dari pondok").arg(i)};
  });
  QCoreApplication::processEvents();
  EXPECT_GT(lv.columnWidth(2), 40);  // widened by what was measured
  EXPECT_LT(made, 200);
}

TEST(ListView, RoomForColumnsShowsShortValuesWholeAndLongTextsInPart) {
  QWidget window;
  auto* lay = new QVBoxLayout(&window);
  auto* lv = new ListView(&window);
  lay->addWidget(lv);
  lv->setColumns({{"", 0}, {"Tanggal", 1100}, {"Keterangan", 1500}, {"Rek", 0}});
  lv->setRows({{"", "2026-12-12 10:11:12", QString(300, QLatin1Char('x')), "01.101.00001"}});
  const int dateWidth = lv->columnWidth(1), textWidth = lv->columnWidth(2);
  const int room = lv->roomForColumns();
  lv->setMinimumWidth(room);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const int date = contentWidth(*lv, 1, 1);
  ASSERT_GT(date, dateWidth);
  ASSERT_GT(contentWidth(*lv, 2, 1), 2 * textWidth);
  // the date at what it needs, the long text at twice its width, no scroll bar
  EXPECT_EQ(room, date + 2 * textWidth + 2 * lv->frameWidth() +
                      lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv->verticalScrollBar()));
  EXPECT_EQ(lv->columnWidth(1), date);
  EXPECT_GE(lv->columnWidth(2), 2 * textWidth);
  EXPECT_FALSE(lv->horizontalScrollBar()->isVisible());
}
