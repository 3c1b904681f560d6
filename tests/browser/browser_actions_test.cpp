// The browser's buttons, keys and mouse: editors opened by add, edit and double-click, the
// empty-list messages, sorting, the reload that editors call, export and closing.

#include <quazip.h>
#include <quazipfile.h>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include "browser/BrowserFixture.h"
#include "browser/frmFilterTanggal.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/ProgramControl.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "core/spreadsheet/ListExport.h"

namespace {

// Forms registered as recording editors by tests that open editors, so that add, edit,
// double-click and keys append an EditorCall to calls_ instead of showing a real form; a view
// whose form is missing here has no editor to open.
const QStringList kEditors = {
    "frmNasabahMaster", "frmTabMaster",  "frmAbaMaster",     "frmVATabungan",          "frmTabProduk",
    "frmSetupKantor",   "frmSetupGroup", "frmSetupPengguna", "frmSetupPenggunaMobile", "frmSetupBpr",
    "frmSetupAplikasi", "frmDatabase",   "frmKreMaster"};

// A negative row clicks at (5,5) in the viewport, which in an empty list lands on no row;
// otherwise it clicks the centre of cell 1 of that row, the same cell the sorting test clicks to
// choose a row.
void doubleClick(ListView* lv, int row) {
  QPoint at(5, 5);
  if (row >= 0) at = lv->visualRect(lv->model()->index(row, 1)).center();
  QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
}

// Every part of a written workbook, one after the other.
QByteArray workbookText(const QString& path) {
  QByteArray all;
  QuaZip zip(path);
  // A file that is not a readable zip gives an empty array, so a later contains() check fails
  // instead of the test crashing.
  if (!zip.open(QuaZip::mdUnzip)) return all;
  // goToFirstFile() is false for an archive with no entries, which ends the loop at once and
  // leaves the result empty.
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile f(&zip);
    // An entry that cannot be opened adds nothing, and the next entry is still read.
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
  }
  return all;
}

// The log views start empty in the shared rows, and the tests below need at least one row in each.
// The log_aktivitas date is bound from Clock::today() rather than the server's CURDATE(), because
// tests can move the program's clock with Clock::setNow.
void addLogRows() {
  TestDb::exec(
      "INSERT INTO log_login (log_tanggal, log_time, log_alias) VALUES (CURDATE(), NOW(), 'admin'),"
      " (CURDATE(), NOW(), 'kasir')");
  TestDb::exec("INSERT INTO log_activity (log_tanggal, log_date, log_alias) VALUES (CURDATE(), NOW(), '01100001')");
  TestDb::exec(
      "INSERT INTO log_aktivitas (aktivitas_tanggal, aktivitas_jam, aktivitas_user) VALUES (?, '10:00:00',"
      " 'admin')",
      {Clock::today().toString("yyyy-MM-dd")});
}

}  // namespace

// doubleClickEdits false means only add and edit open the editor, so two calls are expected
// instead of three. keyCell 10 marks the VA view, whose editor reads cell 10.
TEST_F(BrowserTest, AddEditAndDoubleClickOpenTheViewsEditor) {
  struct Case {
    const char* view;
    const char* editor;  // nullptr: nothing opens
    bool doubleClickEdits;
    int keyCell;  // the cell the editor reads its key from
  } cases[] = {
      {"NasabahMaster", "frmNasabahMaster", true, 1},
      {"TabunganMaster", "frmTabMaster", true, 1},
      {"KreditMaster", "frmKreMaster", false, 1},
      {"AbaMaster", "frmAbaMaster", true, 1},
      {"VA", "frmVATabungan", true, 10},
      {"TabunganProduk", "frmTabProduk", true, 1},
      {"Kantor", "frmSetupKantor", false, 1},
      {"04", "frmSetupGroup", true, 1},
      {"07", "frmSetupPengguna", true, 1},
      {"PenggunaMobile", "frmSetupPenggunaMobile", true, 1},
      {"LogLogin", nullptr, false, 1},
      {"03", nullptr, false, 1},
      {"LogLoginMobile", nullptr, false, 1},
      {"06", "frmSetupBpr", true, 1},
      {"08", "frmSetupAplikasi", true, 1},
      {"09", "frmDatabase", true, 1},
  };
  registerEditors(kEditors);
  addLogRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    open(QLatin1String(c.view));
    w()->show();
    ASSERT_GT(list()->rowCount(), 0);
    // Row 1 is chosen when it exists, so an editor that wrongly read the first row would fail the
    // cell check.
    const int row = list()->rowCount() > 1 ? 1 : 0;
    list()->setCurrentRow(row);
    calls_.clear();

    // cmdCetak opens the editor in "tambah" mode and cmdFilter in "edit" mode, so the calls arrive
    // in the order add, edit, double-click.
    QTest::mouseClick(ctl<QPushButton>("cmdCetak"), Qt::LeftButton);
    QTest::mouseClick(ctl<QPushButton>("cmdFilter"), Qt::LeftButton);
    doubleClick(list(), row);
    if (!c.editor) {
      EXPECT_TRUE(calls_.empty());
    } else {
      ASSERT_EQ(calls_.size(), c.doubleClickEdits ? 3u : 2u);
      EXPECT_EQ(calls_[0].form, c.editor);
      EXPECT_EQ(calls_[0].mode, "tambah");
      for (size_t i = 1; i < calls_.size(); ++i) {
        EXPECT_EQ(calls_[i].form, c.editor);
        EXPECT_EQ(calls_[i].mode, "edit");
        EXPECT_EQ(calls_[i].row, row);
        // Each recorded call keeps both cells 1 and 10, and the case's keyCell picks the one its
        // editor reads.
        EXPECT_EQ(c.keyCell == 10 ? calls_[i].cell10 : calls_[i].cell1, list()->cell(row, c.keyCell));
        // This rules out a pass where an empty key cell matched an empty recorded cell.
        EXPECT_FALSE(list()->cell(row, c.keyCell).isEmpty());
      }
    }
    EXPECT_EQ(msgs_->count(), 0);
  }
}

TEST_F(BrowserTest, EnterAndSpaceOnTheCurrentRowDoWhatADoubleClickDoes) {
  struct Case {
    const char* view;
    const char* editor;  // nullptr: a double-click opens nothing
    int keyCell;
  } cases[] = {
      {"NasabahMaster", "frmNasabahMaster", 1},
      {"VA", "frmVATabungan", 10},
      {"07", "frmSetupPengguna", 1},
      {"KreditMaster", nullptr, 1},  // its double-click does not edit
      {"LogLogin", nullptr, 1},
  };
  registerEditors(kEditors);
  addLogRows();
  for (const Case& c : cases) {
    // Each key gets a newly opened browser, so a call left by one key cannot count for the next.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      SCOPED_TRACE(QStringLiteral("%1, key %2").arg(QLatin1String(c.view)).arg(int(key)).toStdString());
      open(QLatin1String(c.view));
      w()->show();
      ASSERT_GT(list()->rowCount(), 0);
      const int row = list()->rowCount() > 1 ? 1 : 0;
      list()->setCurrentRow(row);
      calls_.clear();

      pressKey(list(), key);
      if (!c.editor) {
        EXPECT_TRUE(calls_.empty());
      } else {
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].form, c.editor);
        EXPECT_EQ(calls_[0].mode, "edit");
        EXPECT_EQ(calls_[0].row, row);
        EXPECT_EQ(c.keyCell == 10 ? calls_[0].cell10 : calls_[0].cell1, list()->cell(row, c.keyCell));
      }
      EXPECT_EQ(msgs_->count(), 0);
    }
  }
}

// "05" is emptied by a statement that changes nothing, because its list already has no rows. The
// loan view empties when data_tabungan_master does. Deletions from earlier cases stay in place for
// the later ones.
TEST_F(BrowserTest, EmptyListsAnswerEditDoubleClickAndF8WhileAddStillOpens) {
  struct Case {
    const char* view;
    const char* emptying;
    const char* addOpens;  // nullptr: add opens nothing
  } cases[] = {
      {"06", "DELETE FROM data_bpr_master", "frmSetupBpr"},
      {"TabunganMaster", "DELETE FROM data_tabungan_master", "frmTabMaster"},
      {"KreditMaster", "DELETE FROM data_tabungan_master", "frmKreMaster"},
      {"Kantor", "DELETE FROM data_kantor_master", "frmSetupKantor"},
      {"LogLogin", "DELETE FROM log_login", nullptr},
      {"03", "DELETE FROM log_aktivitas", nullptr},
      {"05", "SELECT 1", nullptr},
  };
  registerEditors(kEditors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    TestDb::exec(QLatin1String(c.emptying));
    open(QLatin1String(c.view));
    w()->show();
    ASSERT_EQ(list()->rowCount(), 0);
    calls_.clear();
    // Messages raised while opening are dropped, so the counts below only cover the presses made
    // in this case.
    msgs_->clear();

    // On an empty list, add shows no message and still opens the view's editor, if the view has
    // one.
    QTest::mouseClick(ctl<QPushButton>("cmdCetak"), Qt::LeftButton);
    EXPECT_EQ(msgs_->count(), 0);
    if (c.addOpens) {
      ASSERT_EQ(calls_.size(), 1u);
      EXPECT_EQ(calls_[0].form, c.addOpens);
      EXPECT_EQ(calls_[0].mode, "tambah");
    } else {
      EXPECT_TRUE(calls_.empty());
    }
    calls_.clear();

    // Calling the slot directly goes past the button's visibility.
    w()->editClicked();  // hidden in the login logs; the rule is the same
    doubleClick(list(), -1);
    // The two F8 presses, plain on the list and with Shift+Ctrl on cmdKeluar, should both raise
    // the empty-list warning instead of exporting.
    pressKey(list(), Qt::Key_F8);
    pressKey(ctl<QPushButton>("cmdKeluar"), Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
    // There is one message per action, in press order. Only the double-click uses the information
    // icon and the text without "!". The icon of the fourth message is not checked.
    ASSERT_EQ(msgs_->count(), 4);
    EXPECT_EQ(msgs_->all()[0].text, "Tidak ada data!");
    EXPECT_EQ(msgs_->all()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(msgs_->all()[1].text, "Tidak ada data");
    EXPECT_EQ(msgs_->all()[1].icon, MsgIcon::Information);
    EXPECT_EQ(msgs_->all()[2].text, "Tidak ada data!");
    EXPECT_EQ(msgs_->all()[2].icon, MsgIcon::Warning);
    EXPECT_EQ(msgs_->all()[3].text, "Tidak ada data!");
    for (const MessageRecord& m : msgs_->all()) EXPECT_EQ(m.title, "OLVENIX");
    EXPECT_TRUE(calls_.empty());
  }
}

// Only frmTabMaster is registered, so none of these four views has an editor registered. Add, edit
// and double-click must then do nothing at all: no call, no message, and the list is not emptied.
TEST_F(BrowserTest, AnEditorThatIsNotBuiltOpensNothing) {
  registerEditors({"frmTabMaster"});
  for (const char* view : {"Kantor", "NasabahMaster", "09", "VA"}) {
    SCOPED_TRACE(view);
    open(QLatin1String(view));
    w()->show();
    QTest::mouseClick(ctl<QPushButton>("cmdCetak"), Qt::LeftButton);
    QTest::mouseClick(ctl<QPushButton>("cmdFilter"), Qt::LeftButton);
    doubleClick(list(), 0);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(msgs_->count(), 0);
    EXPECT_GT(list()->rowCount(), 0);
  }
}

TEST_F(BrowserTest, EditorsReloadTheirViewWithTheSearchTextStillInTheBox) {
  registerEditors({"frmTabMaster", "frmSetupPenggunaMobile", "frmDatabase"});
  open("TabunganMaster");
  w()->show();
  setSearch("Ahm");
  // Pressing the same header twice sorts descending: the first press sorts ascending, the second
  // reverses it.
  ASSERT_EQ(list()->rowCount(), 2);
  // sorted descending by number, the second row is 01.101.00001
  emit list()->header()->sectionClicked(1);
  emit list()->header()->sectionClicked(1);
  list()->setCurrentRow(1);
  // This runs inside the edit's modal run, the way a saving editor reloads the browser. The new
  // account belongs to customer 01.1.00001, so it matches "Ahm" and the filtered list grows from 2
  // rows to 3.
  onEditor_ = [this](const EditorCall&) {
    TestDb::exec(
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
        " VALUES ('01.101.00009', '01', '01.1.00001', '01', 1)");
    w()->DataTabungan();
  };
  QTest::mouseClick(ctl<QPushButton>("cmdFilter"), Qt::LeftButton);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].cell1, "01.101.00001");
  // Descending by number puts the new 01.101.00009 at the top.
  EXPECT_EQ(column(1), QStringList({"01.101.00009", "01.101.00003", "01.101.00001"}));  // search and sort kept
  EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : 3");
  // The chosen row is found again by its key, not by its index: it was index 1 before the reload
  // and is index 2 after it.
  EXPECT_EQ(list()->cell(list()->currentRow(), 1), "01.101.00001");  // the clerk's row stays chosen

  // a reload while one or two characters stand in the box of the mobile users empties the list
  open("PenggunaMobile");
  // The search is kept through the reload below, and only clearing it brings back all 5 mobile
  // users.
  setSearch("01");
  EXPECT_EQ(list()->rowCount(), 0);
  w()->DataPenggunaMobile();
  EXPECT_EQ(list()->rowCount(), 0);
  EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : 0");
  setSearch("");
  EXPECT_EQ(list()->rowCount(), 5);

  // the database list reloads without its passwords
  open("09");
  // All three rows are checked after the reload, including the one just inserted with a password,
  // which must come back with an empty cell 7.
  TestDb::exec(
      "INSERT INTO data_database_master (database_nama, database_status, database_user, database_password)"
      " VALUES ('baru', 1, 'u', 'Rahasia#2')");
  w()->DataDatabase();
  EXPECT_EQ(list()->rowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(list()->cell(r, 7), "");
}

TEST_F(BrowserTest, HeaderClicksSortAscendingThenDescending) {
  // With server ids 2, 9 and 10, sorting by text would give "10", "2", "9". The expected order
  // shows the column is compared as numbers.
  TestDb::exec(
      "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status) VALUES"
      " (2, '10.0.0.2', 'BPR DUA', 'BONE', 1)");
  open("06");
  QHeaderView* h = list()->header();
  emit h->sectionClicked(1);
  EXPECT_EQ(column(1), QStringList({"2", "9", "10"}));  // numbers by value: "9" before "10"
  emit h->sectionClicked(1);
  EXPECT_EQ(column(1), QStringList({"10", "9", "2"}));
  // A first press on a new column sorts it ascending, whatever order the previous column had.
  emit h->sectionClicked(4);
  EXPECT_EQ(column(4), QStringList({"BONE", "GOWA", "MAROS"}));
  w()->DataServer();  // the sort stays after a reload
  EXPECT_EQ(column(4), QStringList({"BONE", "GOWA", "MAROS"}));
  // After the reload the first row is the current one.
  EXPECT_EQ(list()->currentRow(), 0);
}

TEST_F(BrowserTest, SortingKeepsTheChosenRowSelectedForTheEditor) {
  struct Case {
    const char* view;
    const char* editor;
    int keyCell;
    const char* key;     // the row the user chooses before sorting
    QList<int> headers;  // header clicks, one after the other
  } cases[] = {
      {"06", "frmSetupBpr", 1, "9", {1, 1, 4, 2}},
      {"TabunganMaster", "frmTabMaster", 1, "01.101.00002", {8, 8, 4, 1}},
      {"VA", "frmVATabungan", 10, nullptr, {3, 3, 1}},  // the request of the second row
      {"07", "frmSetupPengguna", 1, nullptr, {2, 2, 6}},
  };
  TestDb::exec(
      "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status) VALUES"
      " (2, '10.0.0.2', 'BPR DUA', 'BONE', 1)");
  registerEditors(kEditors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    open(QLatin1String(c.view));
    w()->show();
    ASSERT_GT(list()->rowCount(), 1);
    // With no fixed key, the key is whatever row 1 holds in the list's first order.
    const QString key = c.key ? QString::fromLatin1(c.key) : list()->cell(1, c.keyCell);
    const int chosen = int(column(c.keyCell).indexOf(key));
    ASSERT_GE(chosen, 0);
    // A real mouse click chooses the row, so selection and current row are set the way a clerk's
    // click sets them.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(chosen, 1)).center());
    ASSERT_EQ(list()->currentRow(), chosen);
    for (int h : c.headers) {
      SCOPED_TRACE(h);
      // After every header press, the current row must still hold the chosen key and be selected.
      // Otherwise the editor below would read a different row.
      emit list()->header()->sectionClicked(h);
      ASSERT_GE(list()->currentRow(), 0);
      EXPECT_EQ(list()->cell(list()->currentRow(), c.keyCell), key);
      EXPECT_TRUE(list()->selectionModel()->isRowSelected(list()->currentRow(), {}));
    }
    calls_.clear();
    QTest::mouseClick(ctl<QPushButton>("cmdFilter"), Qt::LeftButton);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].form, c.editor);
    EXPECT_EQ(c.keyCell == 10 ? calls_[0].cell10 : calls_[0].cell1, key);
  }
}

TEST_F(BrowserTest, F8ExportsTheListUnderItsTitleAndHidesTheProgressBarAgain) {
  QStringList opened;
  // Instead of opening the file, the export hands its path to this lambda, which records it and
  // reports success.
  ListExport::setOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  struct Case {
    const char* view;
    Qt::KeyboardModifiers mods;
    const char* title;
  } cases[] = {{"TabunganMaster", Qt::AltModifier, "DATA SIMPANAN"}, {"09", Qt::NoModifier, "DATA DATABASE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    opened.clear();
    open(QLatin1String(c.view));
    w()->show();
    msgs_->clear();
    // F8 is pressed with the focus in the search box. The Alt case checks that a modifier still
    // exports.
    pressKey(ctl<QLineEdit>("txtCari"), Qt::Key_F8, c.mods);
    EXPECT_EQ(ctl<QLineEdit>("txtCari")->text(), "");  // the key never reaches the box
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(msgs_->count(), 1);  // the one message names the saved file
    EXPECT_TRUE(msgs_->last().contains(QDir::toNativeSeparators(opened[0])));
    // The progress bar shown during export must be hidden again once the export is done.
    EXPECT_TRUE(ctl<QProgressBar>("pb1")->isHidden());
    const QByteArray content = workbookText(opened[0]);
    EXPECT_TRUE(content.contains(c.title));
    EXPECT_FALSE(content.contains("Rahasia"));  // database passwords never leave the server
  }
  // The lambda captures the local `opened` by reference, so the opener is removed before that list
  // goes out of scope.
  ListExport::setOpener(nullptr);
}

TEST_F(BrowserTest, ClosingUnloadsTheTemporaryFiles) {
  struct Case {
    const char* how;
  } cases[] = {{"KELUAR"}, {"Esc"}, {"mdi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // An empty file is created in the temporary folder before each close. After closing, the file
    // must no longer exist.
    QFile tmp(QDir(AppPaths::tempDir()).filePath("export.tmp"));
    ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    tmp.close();

    const QString how = QLatin1String(c.how);
    if (how == "mdi") {
      // inside the main window's child area the whole child window goes
      QMdiArea area;
      // The browser is built the way the menu builds it, as a child with no parent and the
      // "Kantor" view, then placed in its own sub-window.
      QWidget* b = ScreenRegistry::instance().createChild("frmData", nullptr, "Kantor");
      QMdiSubWindow* sub = area.addSubWindow(b);
      // With delete-on-close, closing the browser deletes its sub-window later. sendPostedEvents
      // then runs that deletion so the area's list is up to date.
      sub->setAttribute(Qt::WA_DeleteOnClose);
      area.show();
      sub->showMaximized();
      QTest::mouseClick(b->findChild<QPushButton*>("cmdKeluar"), Qt::LeftButton);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(area.subWindowList().isEmpty());
    } else {
      open("Kantor");
      w()->show();
      if (how == "KELUAR")
        QTest::mouseClick(ctl<QPushButton>("cmdKeluar"), Qt::LeftButton);
      else
        pressKey(list(), Qt::Key_Escape);
      // Outside the child area, KELUAR and Esc only have to hide the window.
      EXPECT_FALSE(w()->isVisible());
    }
    EXPECT_FALSE(QFile::exists(tmp.fileName()));
  }
}

// The window's keys, as a clerk presses them in the main window's child area: F8 with any of
// Shift, Ctrl and Alt exports the list and Esc closes it, wherever the focus is in that browser,
// and only in the browser that has the focus when two are open.
TEST_F(BrowserTest, KeysActOnTheBrowserThatHasTheFocus) {
  QStringList opened;
  ListExport::setOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  QMdiArea area;
  // Each browser gets its own sub-window. "TabunganMaster" is added last, and the F8 presses below
  // all target its controls.
  auto add = [&](const char* view) {
    QWidget* b = ScreenRegistry::instance().createChild("frmData", nullptr, QLatin1String(view));
    QMdiSubWindow* sub = area.addSubWindow(b);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return b;
  };
  area.show();
  QWidget* kantor = add("Kantor");
  QWidget* simpanan = add("TabunganMaster");
  // Every combination of Shift, Ctrl and Alt, from none to all three.
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier,
                                        Qt::ShiftModifier,
                                        Qt::ControlModifier,
                                        Qt::AltModifier,
                                        Qt::ShiftModifier | Qt::ControlModifier,
                                        Qt::ShiftModifier | Qt::AltModifier,
                                        Qt::ControlModifier | Qt::AltModifier,
                                        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier};
  const char* targets[] = {"txtCari", "ListView1", "cmdKeluar"};
  for (const char* target : targets) {
    for (const Qt::KeyboardModifiers m : mods) {
      SCOPED_TRACE(std::string(target) + " " + std::to_string(int(m)));
      opened.clear();
      msgs_->clear();
      // pressKey activates the target's window and gives it the focus. Only that browser should
      // export, so the workbook must carry its title and not that of the "Kantor" browser.
      pressKey(simpanan->findChild<QWidget*>(QLatin1String(target)), Qt::Key_F8, m);
      ASSERT_EQ(opened.size(), 1);
      EXPECT_TRUE(workbookText(opened[0]).contains("DATA SIMPANAN"));  // the window with the focus
      EXPECT_EQ(msgs_->count(), 1);
    }
  }
  EXPECT_EQ(simpanan->findChild<QLineEdit*>("txtCari")->text(), "");  // the keys never reach the box
  // Esc closes the browser with the focus, and leaves the other one open
  pressKey(simpanan->findChild<QWidget*>("ListView1"), Qt::Key_Escape);
  // This runs the deferred deletion of the closed sub-window, so the area then lists only the
  // browser that is still open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(area.subWindowList().size(), 1);
  EXPECT_EQ(area.subWindowList().first()->widget(), kantor);
  pressKey(kantor->findChild<QWidget*>("txtCari"), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area.subWindowList().isEmpty());
  ListExport::setOpener(nullptr);
}

TEST_F(BrowserTest, DateFilterDialogAsksOneDateOrARange) {
  // The clock is fixed, so the dialog's start date is known. The shared filter value is cleared,
  // so the KELUAR check below has a known starting value.
  Clock::setNow(QDateTime(QDate(2024, 6, 7), QTime(8, 0)));
  xTglFilter().clear();
  for (const char* view : {"01", "02", "03"}) {
    SCOPED_TRACE(view);
    std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal("frmFilterTanggal", nullptr, view));
    ASSERT_NE(d, nullptr);
    // Arguments "01" and "02" ask for one date and hide dtAkhir. "03" asks for a range and shows
    // it.
    const bool oneDate = QLatin1String(view) != "03";
    EXPECT_EQ(d->findChild<QDateEdit*>("dtAkhir")->isHidden(), oneDate);
    EXPECT_EQ(d->findChild<QDateEdit*>("dtAwal")->date(), QDate(2024, 6, 7));
    EXPECT_EQ(d->findChild<QPushButton*>("Command1")->text(), "PREVIEW");
    EXPECT_EQ(d->findChild<QPushButton*>("Command2")->text(), "KELUAR");
  }
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal("frmFilterTanggal", nullptr, "01"));
  d->findChild<QDateEdit*>("dtAwal")->setDate(QDate(2024, 5, 1));
  // KELUAR discards the changed date. PREVIEW then stores it as yyyy-MM-dd: 1 May 2024 becomes
  // "2024-05-01".
  QTest::mouseClick(d->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  EXPECT_EQ(xTglFilter(), "");  // KELUAR keeps the old value
  QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_EQ(xTglFilter(), "2024-05-01");
}

TEST_F(BrowserTest, TheMenuOpensTheBrowserInTheMainWindowAndTheNextCommandClosesIt) {
  // Menu rows for group '01' that enable the command mn031201 and its menu mn0312.
  TestDb::exec(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01', 'mn0312', 1),"
      " ('01', 'mn031201', 1)");
  // The end handler is replaced with one that does nothing, so the exit command dispatched at the
  // end of this test ends nothing.
  ProgramControl::setEndHandler([](int) {});
  auto main = std::make_unique<frmMain>();
  main->Timer2->stop();
  main->addMenuXP();
  ASSERT_TRUE(main->dispatch("mn031201"));
  auto* b = qobject_cast<frmData*>(main->childWindow("frmData"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->view, "TabunganMaster");
  EXPECT_EQ(b->lblJudul->text(), "DATA SIMPANAN");
  // The view shows all 6 accounts in the shared rows, with no search applied.
  EXPECT_EQ(b->ListView1->rowCount(), 6);

  // Dispatching a different view's command closes the open browser after a deferred delete. Only
  // the new window is left, so the count is 1.
  ASSERT_TRUE(main->dispatch("mn031101"));  // another view: a fresh window
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* c = qobject_cast<frmData*>(main->childWindow("frmData"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->lblJudul->text(), "DATA NASABAH");
  EXPECT_EQ(main->mdi->subWindowList().size(), 1);

  // The message box answers no, so the exit is cancelled, yet the browser window is gone after the
  // deferred deletes.
  msgs_->answer(false);  // the exit command, cancelled: the browser is closed all the same
  main->dispatch("mn0121");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->childWindow("frmData"), nullptr);
  main.reset();
}

// A save elsewhere announces what changed; the browser reloads the view it shows when the view
// lists that kind of data, with the search text still in the box.
TEST_F(BrowserTest, AnnouncedChangesReloadTheViewThatShowsThatData) {
  open("TabunganMaster");
  setSearch("Ahm");
  ASSERT_EQ(list()->rowCount(), 2);
  // After the rename, customer 02.1.00001 matches "Ahm" too. The list only shows this once the
  // view reloads.
  TestDb::exec("UPDATE data_nasabah_master SET nasabah_nama_lengkap = 'Ahmad Budi' WHERE nasabah_id = '02.1.00001'");
  struct Case {
    QString kind;
    int rows;  // after the announcement
  } cases[] = {{DataKind::InterBank, 2}, {DataKind::Users, 2}, {DataKind::Customers, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.toStdString());
    DataEvents::announce(c.kind, QStringLiteral("02.1.00001"));
    EXPECT_EQ(list()->rowCount(), c.rows);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : " + QString::number(c.rows));
  }
  // The reload keeps the clerk's search text in the box.
  EXPECT_EQ(ctl<QLineEdit>("txtCari")->text(), "Ahm");

  open("AbaMaster");
  // The row is deleted without reloading. The Accounts announcement leaves 2 rows, and only
  // InterBank reloads this view, showing 1 row.
  TestDb::exec("DELETE FROM data_aba_master WHERE aba_kode = '01009001'");
  DataEvents::announce(DataKind::Accounts);
  EXPECT_EQ(list()->rowCount(), 2);
  DataEvents::announce(DataKind::InterBank);
  EXPECT_EQ(list()->rowCount(), 1);
}

// The editor is handed the cells of the selected row when it opens.
TEST_F(BrowserTest, TheEditorIsHandedTheSelectedRowsCells) {
  QStringList handed;
  bool opened = false;
  // The factory records the row it is handed and returns an empty dialog, so the modal run ends at
  // once.
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabMaster"),
      ScreenRegistry::RowModalFactory([&](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
        handed = row;
        opened = true;
        return new QDialog(p);
      }));
  open("TabunganMaster");
  setSearch("Mawar");
  ASSERT_EQ(list()->rowCount(), 1);
  QTest::mouseClick(ctl<QPushButton>("cmdFilter"), Qt::LeftButton);
  ASSERT_TRUE(opened);
  // The editor gets one string per column, cell 0 included, which is empty here.
  ASSERT_EQ(handed.size(), list()->columns().size());
  EXPECT_EQ(handed.value(0), "");
  EXPECT_EQ(handed.value(1), "01.102.00001");
  EXPECT_EQ(handed.value(4), QString::fromUtf8("عبد الله"));
  handed.clear();
  // Add also hands the editor the selected row's cells, not an empty row.
  QTest::mouseClick(ctl<QPushButton>("cmdCetak"), Qt::LeftButton);  // add: the selected row all the same
  EXPECT_EQ(handed.value(1), "01.102.00001");
  // The registry is shared across tests, and the factory above captures locals by reference. It is
  // replaced here so that no later opening of frmTabMaster calls it.
  ScreenRegistry::instance().addModal(QStringLiteral("frmTabMaster"),
                                      [](QWidget*, const QString&) -> QDialog* { return nullptr; });
}
