#include <gtest/gtest.h>
#include <QHeaderView>

#include "core/ui/ListView.h"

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

TEST(ListView, HeaderClickSortsByTextAndSecondClickReverses) {
  ListView lv;
  lv.setColumns({{"", 0}, {"Nomor", 1000}});
  for (QString n : {"9", "10", "2"}) lv.addRow({"", n});
  lv.sortBy(1);
  EXPECT_EQ(QStringList({lv.cell(0, 1), lv.cell(1, 1), lv.cell(2, 1)}), QStringList({"10", "2", "9"}));
  lv.sortBy(1);
  EXPECT_EQ(QStringList({lv.cell(0, 1), lv.cell(1, 1), lv.cell(2, 1)}), QStringList({"9", "2", "10"}));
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
  // sorting needs every row's text: all are made once, and the order is by text
  lv.sortBy(1);
  EXPECT_EQ(made, 5000);
  EXPECT_EQ(lv.cell(0, 1), "0");
  EXPECT_EQ(lv.cell(1, 1), "1");
  EXPECT_EQ(lv.cell(2, 1), "10");
  EXPECT_EQ(made, 5000);
  // a later plain fill forgets the maker
  lv.setRows({{"", "x"}});
  EXPECT_EQ(lv.rowCount(), 1);
  EXPECT_EQ(lv.cell(0, 1), "x");
}
