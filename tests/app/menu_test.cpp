/*
 * Tests how the main window's menu is built and used. MenuBuilder::build turns key and caption
 * rows into a tree, and flatten prints that tree for plain comparison. The MenuTest fixture swaps
 * in an empty ScreenRegistry with recording factories, so dispatching a key records which screen
 * and view it would open instead of running dialogs. menuCommand's key table, the balance
 * recompute command and the drawn menu colours are checked against the test database and the
 * grabbed pixels.
 */
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <utility>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/MenuBuilder.h"
#include "core/main/MenuDispatch.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {
// Depth-first, so lines come out in tree order, with two more spaces per level. A separator prints
// as "---", any other node as key|caption; e.g. a second-level child of mn01 prints as "
// mn0101|0101. Ganti Password".
QStringList flatten(const std::vector<MenuNode>& nodes, const QString& indent = {}) {
  QStringList out;
  for (const auto& n : nodes) {
    out << indent + (n.separator ? QStringLiteral("---") : n.key + QLatin1Char('|') + n.caption);
    out << flatten(n.children, indent + QStringLiteral("  "));
  }
  return out;
}
}  // namespace

TEST(MenuBuild, LevelsCaptionsSeparatorsAndAttachToLatest) {
  // Rows are given in key order. Key length sets the level, and second- and third-level captions
  // get their key digits prefixed. The row "mn0" has a length that fits no level and is dropped
  // from the result.
  QList<MenuRow> rows = {
      {"mn01", "Sistem"},
      {"mn0101", "Ganti Password"},
      {"mn0102", "-"},
      {"mn0121", "Keluar"},
      {"mn02", "Setup. Data"},
      {"mn0201", "User"},
      {"mn020101", "Group"},
      {"mn020102", "-"},
      {"mn020121", "Pengguna Mobile"},
      {"mn0204", "-"},
      {"mn020402", "Kantor"},
      {"mn05", "-"},
      {"mn0", "salah panjang"},
      {"mn060101", "Tanpa induk"},
      {"mn06", "Bantuan"},
  };
  EXPECT_EQ(flatten(MenuBuilder::build(rows)),
            QStringList({"mn01|Sistem", "  mn0101|0101. Ganti Password", "  ---", "  mn0121|0121. Keluar",
                         "mn02|Setup",  // a top-level caption stops at its first "."
                         "  mn0201|0201. User", "    mn020101|020101. Group", "    ---",
                         "    mn020121|020121. Pengguna Mobile",
                         "  ---",                             // a separator row is still the current second level: its
                         "    mn020402|020402. Kantor",       // children have no item to hang from
                         "    mn060101|060101. Tanpa induk",  // nor has one of a later top level
                         "mn05|-",                            // a top-level "-" is an item captioned "-"
                         "mn06|Bantuan"}));
  // No rows, no nodes.
  EXPECT_TRUE(MenuBuilder::build({}).empty());
}

// mn031201 has no mn0312 row, so it attaches to mn0311, the latest second-level item, rather than
// being dropped.
TEST(MenuBuild, ChildWithoutItsParentRowLandsUnderThePreviousParent) {
  QList<MenuRow> rows = {{"mn03", "Transaksi"},
                         {"mn0311", "Nasabah"},
                         {"mn031101", "Data Nasabah"},
                         {"mn031201", "Data Simpanan"}};  // mn0312 missing from the group's rows
  EXPECT_EQ(flatten(MenuBuilder::build(rows)),
            QStringList({"mn03|Transaksi", "  mn0311|0311. Nasabah", "    mn031101|031101. Data Nasabah",
                         "    mn031201|031201. Data Simpanan"}));
}

// Attachment follows row order, not the key's own prefix: a third-level row takes whichever
// second-level item came last, even under another top level.
TEST(MenuBuild, ThirdLevelRowLandsUnderThePrecedingSecondLevelItemOfAnyTopLevel) {
  struct Case {
    QList<MenuRow> rows;
    QStringList expected;
  } cases[] = {
      // mn0201 missing: the child hangs from mn0101, the second-level item before it in key order
      {{{"mn01", "Sistem"}, {"mn0101", "Ganti Password"}, {"mn02", "Setup"}, {"mn020101", "Group"}},
       {"mn01|Sistem", "  mn0101|0101. Ganti Password", "    mn020101|020101. Group", "mn02|Setup"}},
      // a later second-level row takes over as the parent
      {{{"mn01", "Sistem"},
        {"mn0101", "Ganti Password"},
        {"mn02", "Setup"},
        {"mn020101", "Group"},
        {"mn0204", "Kantor"},
        {"mn020402", "Data Kantor"}},
       {"mn01|Sistem", "  mn0101|0101. Ganti Password", "    mn020101|020101. Group", "mn02|Setup",
        "  mn0204|0204. Kantor", "    mn020402|020402. Data Kantor"}},
      // no second-level row at all before it: nothing to hang from
      {{{"mn01", "Sistem"}, {"mn02", "Setup"}, {"mn020101", "Group"}}, {"mn01|Sistem", "mn02|Setup"}},
  };
  // The expected lines are joined on failure so the failing case shows.
  for (const auto& c : cases)
    EXPECT_EQ(flatten(MenuBuilder::build(c.rows)), c.expected) << c.expected.join(" / ").toStdString();
}

// Each test sees only the screens it registers. The modal runner and the frmData factory record
// instead of running a dialog or building a real view.
class MenuTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // Only the screens registered here are built, whatever an earlier test of this program
    // registered; those come back afterwards.
    kept_ = std::exchange(ScreenRegistry::instance(), ScreenRegistry{});
    ProgramControl::setEndHandler([this](int) { ++ended; });
    // Records the dialog's object name rather than running it, so no event loop blocks the test.
    ScreenRegistry::instance().setModalRunner([this](QDialog* d) { opened << d->objectName(); });
    ScreenRegistry::instance().addModal("frmTestModal", [](QWidget* p, const QString&) {
      auto* d = new QDialog(p);
      d->setObjectName("frmTestModal");
      return d;
    });
    // Keeps the view argument both in views and as a property, so a test can read which view an
    // open window shows.
    ScreenRegistry::instance().addChild("frmData", [this](QWidget*, const QString& view) {
      auto* w = new QWidget;
      w->setProperty("view", view);
      views << view;
      return w;
    });
  }
  // main is deleted before the registry is restored, while its factories are still registered.
  void TearDown() override {
    delete main;
    ScreenRegistry::instance() = std::move(kept_);
    DbTest::TearDown();
  }
  // The group is set before construction because the menu is built from that group's granted rows.
  // Timer2 is stopped so it cannot fire during the test.
  frmMain* start(const QString& group) {
    session().xUserGroup = group;
    main = new frmMain;
    main->Timer2->stop();
    main->addMenuXP();
    return main;
  }
  int ended = 0;
  QStringList opened, views;
  frmMain* main = nullptr;
  MessageScript msgs;

private:
  ScreenRegistry kept_;
};

// Every row of group 02 revoked: no actions at all, and dispatch refuses even the exit key without
// showing a box.
TEST_F(MenuTest, GroupWithoutGrantedRowsGetsNoMenuAndNoCommands) {
  TestDb::exec("UPDATE kode_menu SET menu_set = 0 WHERE menu_group = '02'");
  start("02");
  EXPECT_TRUE(main->SmartMenuXP1->actions().isEmpty());
  EXPECT_FALSE(main->dispatch("mn0121"));
  EXPECT_EQ(msgs.count(), 0);
}

// Dispatch checks the current group's grants, so the same key opens nothing for 02 and a frmData
// view for 01.
TEST_F(MenuTest, DispatcherRefusesKeysTheGroupWasNotGranted) {
  start("02");
  EXPECT_FALSE(main->dispatch("mn031101"));  // granted to group 01 only
  EXPECT_TRUE(views.isEmpty());
  session().xUserGroup = "01";
  start("01");
  EXPECT_TRUE(main->dispatch("mn031101"));
  EXPECT_EQ(views, QStringList({"NasabahMaster"}));
}

// Grants for a second browser and for mn0112 are added first. Opening the second browser replaces
// the first.
TEST_F(MenuTest, BrowserCommandReplacesTheOpenViewAndEveryClickClosesIt) {
  TestDb::exec(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01','mn0312',1), ('01','mn031201',1), "
      "('01','mn0112',1)");
  start("01");
  ASSERT_TRUE(main->dispatch("mn031101"));
  ASSERT_TRUE(main->dispatch("mn031201"));
  EXPECT_EQ(views, QStringList({"NasabahMaster", "TabunganMaster"}));
  // The replaced window is removed with a deferred delete, so posted deletes are processed before
  // the sub-windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->mdi->subWindowList().size(), 1);
  EXPECT_EQ(main->childWindow("frmData")->property("view").toString(), "TabunganMaster");
  // exit, then Cancel: the browser was already closed by the first step
  msgs.answer(false);
  main->dispatch("mn0121");
  EXPECT_EQ(main->childWindow("frmData"), nullptr);
  EXPECT_EQ(ended, 0);
  // a granted key whose screen is not built yet does nothing
  EXPECT_FALSE(main->dispatch("mn0112"));
}

// An item with both children and its own command gets a submenu whose first action repeats that
// command, with the children after it.
TEST_F(MenuTest, ItemWithChildrenAndCommandStartsItsSubmenuWithTheCommand) {
  TestDb::exec("INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn031102', 'Profil Nasabah')");
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01','mn031102',1)");
  ScreenRegistry::instance().addModal("frmQuery", [](QWidget* p, const QString&) {
    auto* d = new QDialog(p);
    d->setObjectName("frmQuery");
    return d;
  });
  start("01");
  auto* sub = main->SmartMenuXP1->findChild<QMenu*>("mn0311");
  ASSERT_NE(sub, nullptr);
  ASSERT_GE(sub->actions().size(), 3);
  EXPECT_EQ(sub->actions().at(0)->data().toString(), "mn0311");
  EXPECT_EQ(sub->actions().at(0)->text(), "0311. Nasabah");
  EXPECT_EQ(sub->actions().at(1)->data().toString(), "mn031101");
  sub->actions().at(0)->trigger();
  EXPECT_EQ(opened, QStringList({"frmQuery"}));
}

// In group 02, mn031101 has no mn0311 row and attaches to mn0121, the latest second-level item,
// which then becomes a submenu starting with its own command.
TEST_F(MenuTest, ChildOfAMissingParentIsReachableUnderThePrecedingItem) {
  // group 02 holds mn01 and mn0121; mn031101 without mn0311 hangs from "0121. Keluar"
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02','mn03',1), ('02','mn031101',1)");
  start("02");
  auto* keluar = main->SmartMenuXP1->findChild<QMenu*>("mn0121");
  ASSERT_NE(keluar, nullptr);
  ASSERT_EQ(keluar->actions().size(), 2);
  EXPECT_EQ(keluar->actions().at(0)->data().toString(), "mn0121");  // its own command first
  EXPECT_EQ(keluar->actions().at(1)->text(), "031101. Data Nasabah");
  keluar->actions().at(1)->trigger();
  EXPECT_EQ(views, QStringList({"NasabahMaster"}));
}

// menuCommand maps a key to its kind and target. Keys not in the table, including an uppercase
// prefix, come back as None with an empty target.
TEST(MenuKeys, TableNamesEveryScreen) {
  struct Case {
    const char* key;
    MenuCommand::Kind kind;
    const char* target;
  } cases[] = {
      {"mn0101", MenuCommand::Modal, "frmGantiPassword"},
      {"mn0121", MenuCommand::Exit, ""},
      {"mn020101", MenuCommand::Browser, "04"},
      {"mn021201", MenuCommand::RecomputeBalances, ""},
      {"mn031301", MenuCommand::Browser, "VA"},
      {"mn032111", MenuCommand::Child, "frmTabTransBrowse"},
      {"mn032112", MenuCommand::Child, "frmTabTransBrowseVA"},
      {"mn030205", MenuCommand::None, ""},
      {"mn032100", MenuCommand::None, ""},
      {"MN0101", MenuCommand::None, ""},
      {"mn0601", MenuCommand::Modal, "frmAbout"},
  };
  for (const auto& c : cases) {
    MenuCommand m = menuCommand(c.key);
    EXPECT_EQ(m.kind, c.kind) << c.key;
    EXPECT_EQ(m.target, QString(c.target)) << c.key;
  }
}

// Account 00001 starts at 999 and is recomputed from its rows: T1 in 100000 minus T2 out 25000
// gives 75000. T3 with status 9 is left out. Account 00002 has no rows and becomes 0.00. The
// override cursor must be gone once the command returns.
TEST_F(MenuTest, RecomputeAllBalancesCountsSavedAndValidatedRowsOnly) {
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01','mn0212',1), ('01','mn021201',1)");
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
      "tab_saldo_efektif) "
      "VALUES ('01.101.00001','01','01.1.00001','01',1, 999), ('01.101.00002','01','01.1.00002','01',1, 5)");
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_jumlah_keluar, trans_status) VALUES "
      "('T1', CURDATE(), '01', '01.101.00001', 100000, 0, 1), ('T2', CURDATE(), '02', '01.101.00001', 0, 25000, 0), "
      "('T3', CURDATE(), '02', '01.101.00001', 0, 50000, 9)");
  start("01");
  EXPECT_TRUE(main->dispatch("mn021201"));
  EXPECT_EQ(msgs.last(), "Eksekusi selesai");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(TestDb::scalar("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = '01.101.00001'")
                .toString(),
            "75000.00");
  EXPECT_EQ(TestDb::scalar("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = '01.101.00002'")
                .toString(),
            "0.00");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The submenu is polished and sized before grabbing so its style sheet is applied. More than half
// its pixels must be the bar's blue, and the bar is sampled near its right edge, past the items.
TEST_F(MenuTest, DropDownMenusTakeTheMenuBarsColoursAndTheWindowCarriesTheIcon) {
  start("01");
  EXPECT_FALSE(main->windowIcon().isNull());
  EXPECT_FALSE(frmMain::programIcon().pixmap(32, 32).isNull());
  auto* sub = main->SmartMenuXP1->findChild<QMenu*>("mn0311");
  ASSERT_NE(sub, nullptr);
  // Drawn as the user sees it: the drop-down's background is the menu bar's blue.
  sub->ensurePolished();
  sub->adjustSize();
  const QImage shot = sub->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == QColor(128, 128, 255)) ++blue;
  EXPECT_GT(blue, shot.width() * shot.height() / 2);
  const QImage bar = main->SmartMenuXP1->grab().toImage();
  EXPECT_EQ(bar.pixelColor(bar.width() - 2, bar.height() / 2), QColor(128, 128, 255));
}
