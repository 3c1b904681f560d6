// The customer picker, the profile and the documents window walked through their controls.
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "CustomerFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/FileChooser.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/TypingPause.h"
#include "customers/CustomerPhoto.h"
#include "customers/CustomerSearch.h"
#include "customers/Register.h"
#include "customers/frmNasabahCari.h"
#include "customers/frmNasabahPendukung.h"
#include "customers/frmNasabahProfil.h"
#include "support/MessageScript.h"

using namespace CustomerFixture;

namespace {

// Registers the customer screens for each test. TearDown resets the four replaceable hooks (modal
// runner, file chooser, report runner and export opener) so that one test's scripted behaviour
// cannot reach the next.
class CustomerScreens : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    registerCustomerScreens();
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    FileChooser::setScript(nullptr);
    frmNasabahPendukung::setReportRunner(nullptr);
    ListExport::setOpener(nullptr);
    CustomerTest::TearDown();
  }
  // Searches column 1, the Nasabah-ID column in the picker's layout, and returns -1 when the
  // number is not listed. Callers either assert the row was found or pass it straight to
  // setCurrentRow.
  static int rowOf(ListView* list, const QString& id) {
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->cell(r, 1) == id) return r;
    return -1;
  }
};

}  // namespace

TEST_F(CustomerScreens, ListsAreLaidOutColumnByColumn) {
  frmNasabahCari picker;
  picker.Form_Load();
  frmNasabahProfil profile;
  profile.Form_Load();
  struct Column {
    const char* header;
    // Widths are in twips, at 15 twips per pixel, as the 8220 / 15 at the end of this file uses.
    // For example, the 1100 of Nasabah-ID is about 73 pixels.
    int width;  // twips; 0 hidden
    Qt::Alignment align;
  };
  const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignCenter, R = Qt::AlignRight;
  struct Case {
    const char* list;
    ListView* view;
    std::vector<Column> columns;
  } cases[] = {
      {"picker",
       picker.ListView1,
       {{"0", 1, L},
        {"Nasabah-ID", 1100, C},
        {"Kantor", 0, C},
        {"Alt-1", 1300, C},
        {"Nama", 2500, L},
        {"Alamat", 5000, L},
        {"Status", 0, C},
        {"Anggota", 0, L},
        {"PNS", 0, L},
        {"Kelas", 900, C}}},
      {"profile",
       profile.ListView1,
       {{"0", 1, L},
        {"ID", 0, C},
        {"Jenis", 1200, C},
        {"No. Rekening", 1500, L},
        {"Produk", 2500, L},
        {"Tgl Buka", 1200, C},
        {"Saldo", 1200, R},
        {"Status", 1000, C}}},
  };
  // The column count is asserted first, so the per-column checks never index past the end of the
  // list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const QList<ListColumn>& cols = c.view->columns();
    ASSERT_EQ(cols.size(), qsizetype(c.columns.size()));
    for (size_t i = 0; i < c.columns.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(cols[qsizetype(i)].header, QString::fromLatin1(c.columns[i].header));
      EXPECT_EQ(cols[qsizetype(i)].widthTwips, c.columns[i].width);
      EXPECT_EQ(cols[qsizetype(i)].align, c.columns[i].align);
    }
  }
}

TEST_F(CustomerScreens, PickerOnAnEmptyTableRefusesToTakeARow) {
  frmNasabahCari f;
  // TabunganMaster is one of the modes that take a row, so the refusal below comes from the empty
  // list and not from the mode.
  f.view = QStringLiteral("TabunganMaster");
  f.Form_Load();
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  MessageScript msgs;
  QTest::mouseClick(f.cmdAmbil, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Tidak ada data!")});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  // Clicking the button must not accept the dialog when there is nothing to take.
  EXPECT_NE(f.result(), QDialog::Accepted);
}

TEST_F(CustomerScreens, PickerSearchesFromTheThirdTypedCharacterAndOnTheButton) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("Budi"), QStringLiteral("Kampung Ahmad Dahlan")});
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("Citra"), QStringLiteral("Jl. Kenanga")});
  frmNasabahCari f;
  f.Form_Load();
  EXPECT_EQ(f.ListView1->rowCount(), 3);
  EXPECT_EQ(f.ListView1->columns().value(9).header, QStringLiteral("Kelas"));
  // After two characters no search is pending, and the list keeps all three rows.
  QTest::keyClicks(f.txtCari, QStringLiteral("ah"));
  EXPECT_FALSE(f.searchPending());
  EXPECT_EQ(f.ListView1->rowCount(), 3);  // two letters do not search
  QTest::keyClicks(f.txtCari, QStringLiteral("m"));
  // With the third character the text becomes "ahm", and the test waits up to 2000 ms for the
  // delayed search.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.searchPending(); }, 2000));
  // Ahmad matches by name, and Budi matches only through his address, "Kampung Ahmad Dahlan".
  EXPECT_EQ(f.ListView1->rowCount(), 2);  // the name, and the address only
  // The cleared text is too short, so no search starts and the two found rows stay listed.
  f.txtCari->clear();
  EXPECT_FALSE(f.searchPending());
  EXPECT_EQ(f.ListView1->rowCount(), 2);
  // The button searches even an empty text, which lists all three customers again.
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);  // "..." with an empty box lists everyone again
  EXPECT_EQ(f.ListView1->rowCount(), 3);
}

// Keys typed one after the other run one search, for the final text, after the pause; a key that
// leaves too short a text cancels the search still pending.
TEST_F(CustomerScreens, PickerSearchesTheFinalTextOnceAfterThePause) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("Ahmed"), QStringLiteral("Jl. Kenanga")});
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("Citra"), QStringLiteral("Jl. Mawar")});
  frmNasabahCari f;
  f.Form_Load();
  int searches = 0;
  // Each search resets the model, so counting resets counts searches. The connection is made after
  // Form_Load, so the load's own listing is not counted.
  QObject::connect(f.ListView1->model(), &QAbstractItemModel::modelReset, [&] { ++searches; });
  // The shorter texts "ahm" and "ahma" would also match Ahmed. A single result of Ahmad proves
  // that only the final text was searched.
  QTest::keyClicks(f.txtCari, QStringLiteral("ahmad"));
  EXPECT_TRUE(f.searchPending());
  EXPECT_EQ(f.ListView1->rowCount(), 3);  // nothing searched while keys come
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.searchPending(); }, 2000));
  EXPECT_EQ(searches, 1);
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, CustomerSearch::Nama), QStringLiteral("Ahmad"));

  searches = 0;
  QTest::keyClicks(f.txtCari, QStringLiteral("x"));
  // "ahmadx" (6 characters) less 4 backspaces leaves "ah". This too-short text cancels the search
  // that was still pending for "ahmadx".
  for (int i = 0; i < 4; ++i) QTest::keyClick(f.txtCari, Qt::Key_Backspace);  // "ah": too short
  EXPECT_FALSE(f.searchPending());
  // Waiting twice the pause gives a search timer left running ample time to fire, so a count of 0
  // shows it was stopped.
  QTest::qWait(2 * kTypingPauseMs);
  EXPECT_EQ(searches, 0);
  // The list keeps the single row of the last search that ran.
  EXPECT_EQ(f.ListView1->rowCount(), 1);
}

TEST_F(CustomerScreens, PickerShowsTheArrowWithHourglassWhileItSearches) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  frmNasabahCari f;
  QList<int> pointers;  // the pointer while the list is refilled with found rows
  QObject::connect(f.ListView1->model(), &QAbstractItemModel::modelReset, [&] {
    // Resets that leave the list empty are skipped, so only the three refills with found rows are
    // recorded.
    if (f.ListView1->rowCount() == 0) return;  // laying out the columns
    const QCursor* c = QApplication::overrideCursor();
    pointers << (c ? int(c->shape()) : -1);
  });
  f.Form_Load();                                       // the load lists everyone
  QTest::keyClicks(f.txtCari, QStringLiteral("ahm"));  // the third character searches
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.searchPending(); }, 2000));
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  // There are three refills, from the load, the typed search and the button, and each happens
  // under the busy cursor, the arrow with an hourglass.
  EXPECT_EQ(pointers, (QList<int>{Qt::BusyCursor, Qt::BusyCursor, Qt::BusyCursor}));
  // The override cursor is removed once each search ends, not just replaced.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // back to the default
}

TEST_F(CustomerScreens, PickerTakesTheSelectedRowOnADoubleClickAnywhereOnTheList) {
  struct Case {
    const char* what;
    int customers;
    const char* selected;  // the row selected before, if any
    const char* onRow;     // the row double-clicked; none = below the rows
    const char* message;   // "" = a row is taken
    const char* taken;
  } cases[] = {{"an empty list", 0, nullptr, nullptr, "Tidak ada data!", ""},
               {"the blank part below the rows", 2, "01.1.00002", nullptr, "", "01.1.00002"},
               {"a row", 2, "01.1.00002", "01.1.00001", "", "01.1.00001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is emptied for each case, so the list holds only that case's customers.
    TestDb::exec(QStringLiteral("DELETE FROM data_nasabah_master"));
    for (int i = 1; i <= c.customers; ++i)
      addCustomer({QStringLiteral("01.1.0000%1").arg(i), QStringLiteral("Santri %1").arg(i), QStringLiteral("Jl. A")});
    QWidget opener;
    frmNasabahCari f(&opener);
    f.view = QStringLiteral("TabunganMaster");
    f.Form_Load();  // as the registry does on the first show
    f.show();
    // The dialog is exposed so that the viewport has real geometry and the synthetic clicks land
    // where they are aimed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    if (c.selected) f.ListView1->setCurrentRow(rowOf(f.ListView1, QString::fromLatin1(c.selected)));
    QWidget* area = f.ListView1->viewport();
    // The point is 4 pixels above the viewport's bottom edge, which is below the two rows, in the
    // case "the blank part below the rows".
    QPoint at(area->width() / 2, area->height() - 4);
    if (c.onRow) {
      const int row = rowOf(f.ListView1, QString::fromLatin1(c.onRow));
      // Column 4 is Nama in the picker's layout, and the point is the middle of that cell.
      at = f.ListView1->visualRect(f.ListView1->model()->index(row, 4)).center();
    }
    int takes = 0;
    QObject::connect(&f, &QDialog::accepted, [&] { ++takes; });
    MessageScript msgs;
    // A double-click as the user makes it: the first press, then the double-click.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
    // The first press already selects the row it lands on. That is why "a row" takes 01.1.00001
    // even though 01.1.00002 was selected before.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at);
    if (*c.message) {
      EXPECT_EQ(msgs.texts(), QStringList{QString::fromLatin1(c.message)});
      EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
      EXPECT_TRUE(f.isVisible());
    } else {
      EXPECT_EQ(msgs.count(), 0);
      EXPECT_EQ(f.result(), QDialog::Accepted);
      // The click before the double-click must not cause a second accept.
      EXPECT_EQ(takes, 1);  // taken once
    }
    // For the empty list, taken is "", so nothing may be handed back.
    EXPECT_EQ(f.picked().value(PickedCustomer::Nasabah), QString::fromLatin1(c.taken));
  }
}

TEST_F(CustomerScreens, PickerInAModeThatTakesNothingStaysOpen) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  // "tabunganmaster" differs from the taking mode TabunganMaster only in case, and it is refused
  // too.
  for (const char* mode : {"DepositoMaster", "Lain", "tabunganmaster"}) {  // compared exactly
    SCOPED_TRACE(mode);
    frmNasabahCari f;
    f.view = QString::fromLatin1(mode);
    f.Form_Load();
    MessageScript msgs;
    QTest::mouseClick(f.cmdAmbil, Qt::LeftButton);
    // The signal is emitted directly for row 0, with no mouse involved, and it must not take the
    // row in these modes either.
    emit f.ListView1->rowDoubleClicked(0);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.picked().isEmpty());
  }
}

TEST_F(CustomerScreens, PickerHandsBackTheWholeRowInEachOfItsModes) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  // In the picked row this customer's Alt-1 reads 02100009, which is the number 02.1.00009 with
  // its dots removed.
  addCustomer({QStringLiteral("02.1.00009"), QStringLiteral("Zahra"), QStringLiteral("Desa Mawar"),
               QStringLiteral("02"), QStringLiteral("3C ULYA"), QStringLiteral("1"), QStringLiteral("1")});
  for (const QString& mode : CustomerSearch::pickModes()) {
    SCOPED_TRACE(mode.toStdString());
    frmNasabahCari f;
    f.view = mode;
    f.Form_Load();
    const int row = rowOf(f.ListView1, QStringLiteral("02.1.00009"));
    ASSERT_GE(row, 0);
    f.ListView1->setCurrentRow(row);
    emit f.ListView1->rowDoubleClicked(row);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    QStringList cells;
    // The picked list must equal every cell of the row, in column order, including the hidden
    // columns.
    for (int c = 0; c < f.ListView1->columns().size(); ++c) cells << f.ListView1->cell(row, c);
    EXPECT_EQ(f.picked(), cells);
    using namespace PickedCustomer;
    EXPECT_EQ(f.picked().value(Nama), QStringLiteral("Zahra"));
    EXPECT_EQ(f.picked().value(Alt1), QStringLiteral("02100009"));
    EXPECT_EQ(f.picked().value(Alamat), QStringLiteral("Desa Mawar"));
    EXPECT_EQ(f.picked().value(Kelas), QStringLiteral("3C ULYA"));
  }
  // There are exactly three modes that take a row, in this order, and any other mode leaves the
  // picker open.
  EXPECT_EQ(CustomerSearch::pickModes(), (QStringList{QStringLiteral("TabunganMaster"), QStringLiteral("ProfilNasabah"),
                                                      QStringLiteral("KreditMaster")}));
}

TEST_F(CustomerScreens, ProfileOfficeLockAndItsRefusals) {
  // With office 02 set in the session, the office box is filled in and locked. With 00, set below,
  // the box is empty and the office picker is enabled.
  session().xKantor = QStringLiteral("02");
  {
    frmNasabahProfil f;
    f.Form_Load();
    EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("02"));
    EXPECT_TRUE(f.txtKdKantor->isReadOnly());
    EXPECT_FALSE(f.cboKantor->isEnabled());
    EXPECT_TRUE(f.pb1->isHidden());
  }
  session().xKantor = QStringLiteral("00");
  frmNasabahProfil f;
  f.Form_Load();
  EXPECT_TRUE(f.txtKdKantor->text().isEmpty());
  EXPECT_TRUE(f.cboKantor->isEnabled());
  bool pickerOpened = false;
  // The runner only records a call, so it would show whether the customer picker was opened.
  ScreenRegistry::instance().setModalRunner([&](QDialog*) { pickerOpened = true; });
  MessageScript msgs;
  // Searching with no office chosen gives "Pilih kantor!", moves focus to the office picker and
  // never opens the customer picker.
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_EQ(f.focusWidget(), f.cboKantor);  // the refusal sends the user to the office picker
  // Exporting an empty list gives "Tidak ada data!".
  QTest::mouseClick(f.cmdExport, Qt::LeftButton);
  QTest::mouseClick(f.cmdCetak, Qt::LeftButton);  // has no action
  EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Pilih kantor!"), QStringLiteral("Tidak ada data!")}));
  EXPECT_EQ(msgs.all()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(msgs.all()[1].icon, MsgIcon::Warning);
  EXPECT_FALSE(pickerOpened);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("0"));
}

TEST_F(CustomerScreens, ProfileListsThePickedCustomerAndExportsIt) {
  // The line break in this address must reach the multi-line address box unchanged.
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati\nBlok C")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("Budi"), QStringLiteral("Jl. Kenanga")});
  // The first customer has two accounts, and the second customer has none.
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("01"), QStringLiteral("0"));
  addAccount(QStringLiteral("01.102.00004"), QStringLiteral("01.1.00001"), QStringLiteral("02"), QStringLiteral("0"));
  addPhoto(QStringLiteral("01.1.00001"), Picture::encodeJpeg(picture(30, 30, Qt::cyan)));
  frmNasabahProfil f;
  f.Form_Load();
  // An office is typed in so that the search button goes on to the picker instead of refusing.
  QTest::keyClicks(f.txtKdKantor, QStringLiteral("01"));
  QString pickerView;
  // This stands in for running the picker modally: it loads the picker, selects customer
  // 01.1.00001 and takes the row, as a user would.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* picker = qobject_cast<frmNasabahCari*>(d);
    ASSERT_NE(picker, nullptr);
    pickerView = picker->view;
    picker->Form_Load();
    picker->ListView1->setCurrentRow(rowOf(picker->ListView1, QStringLiteral("01.1.00001")));
    picker->Ambil();
  });
  QTest::mouseClick(f.cmdCari, Qt::LeftButton);
  EXPECT_EQ(pickerView, QStringLiteral("ProfilNasabah"));
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("01.1.00001"));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Ahmad"));
  EXPECT_EQ(f.txtAlamat->toPlainText(), QStringLiteral("Jl. Melati\nBlok C"));
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("2"));
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.ListView1->cell(0, 3), QStringLiteral("01.101.00001"));
  EXPECT_TRUE(near(average(PhotoBox::picture(f.picFoto)), Qt::cyan));

  // A number that is no customer's (the profile's number box is locked; an opener could still
  // hand one over) lists nothing and shows no photograph.
  {
    MessageScript quiet;
    // Setting the number box reloads the profile on its own, and a number that matches no customer
    // raises no message.
    f.txtKode->setText(QStringLiteral("01.1.9'999"));
    EXPECT_EQ(quiet.count(), 0);
  }
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("0"));
  EXPECT_TRUE(PhotoBox::picture(f.picFoto).isNull());
  // The valid number is put back so that the export below has the two accounts to write.
  f.txtKode->setText(QStringLiteral("01.1.00001"));

  QString written;
  // The opener records the written path instead of opening the file. Returning true reports that
  // it was opened.
  ListExport::setOpener([&](const QString& path) {
    written = path;
    return true;
  });
  MessageScript msgs;
  QTest::mouseClick(f.cmdExport, Qt::LeftButton);
  ASSERT_FALSE(written.isEmpty());
  ASSERT_EQ(msgs.count(), 1);  // the one message names the saved file
  EXPECT_TRUE(msgs.last().contains(QDir::toNativeSeparators(written)));
  EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("Profil Nasabah")));
  EXPECT_TRUE(f.pb1->isHidden());
  // The exported workbook is a zip archive. Every part is read, because a text may sit in the
  // shared strings or inline in a sheet.
  QuaZip zip(written);
  ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
  QString text;  // every part of the workbook: strings may be shared or inline
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile part(&zip);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    text += QString::fromUtf8(part.readAll());
  }
  for (const char* s : {"Profil Nasabah", "No. Rekening", "Saldo", "01.101.00001", "01.102.00004"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
  zip.close();
  // The exported file is removed so that it does not stay behind after the test.
  QFile::remove(written);
}

TEST_F(CustomerScreens, DocumentsStepThroughInUploadOrder) {
  const QString id = QStringLiteral("01.1.00001");
  addCustomer({id, QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  // The documents are inserted red, green, then blue, and the window is expected to show them in
  // that order.
  for (const QColor& c : colours)
    TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_pendukung (foto_nasabah, foto_file) VALUES (?, ?)"),
                 {id, Picture::encodeJpeg(picture(527, 319, c))});
  QWidget editor;  // the customer editor opens the window and hands over its customer
  // The registry creates the window with CustomerArg, which is how the number reaches txtKode
  // without setting nasabahId.
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().create(QStringLiteral("frmNasabahPendukung"), &editor,
                                                               ScreenArgs::with(CustomerArg{id})));
  ASSERT_TRUE(d);
  auto& f = static_cast<frmNasabahPendukung&>(*d);
  // Form_Load is called by hand, as the registry would call it on the first show.
  f.Form_Load();
  EXPECT_EQ(f.txtKode->text(), id);
  EXPECT_EQ(f.txtJumlahFoto->text(), QStringLiteral("3"));
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("1"));
  auto shows = [&](const QColor& c) { return near(average(PhotoBox::picture(f.imgFoto)), c); };
  EXPECT_TRUE(shows(Qt::red));
  // The arrow states are checked only after each GantiFoto call.
  f.GantiFoto();
  EXPECT_FALSE(f.cmdBackward->isEnabled());
  EXPECT_TRUE(f.cmdForward->isEnabled());
  QTest::mouseClick(f.cmdForward, Qt::LeftButton);
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("2"));
  EXPECT_TRUE(shows(Qt::green));
  f.GantiFoto();
  EXPECT_TRUE(f.cmdBackward->isEnabled() && f.cmdForward->isEnabled());
  QTest::mouseClick(f.cmdForward, Qt::LeftButton);
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("3"));
  EXPECT_TRUE(shows(Qt::blue));
  EXPECT_FALSE(f.cmdForward->isEnabled());  // arrived at the last
  // Forward on the last document leaves the position at 3 and the blue picture shown.
  f.Forward();                              // a step past the end is never taken
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("3"));
  EXPECT_TRUE(shows(Qt::blue));
  f.GantiFoto();
  EXPECT_FALSE(f.cmdForward->isEnabled());
  QTest::mouseClick(f.cmdBackward, Qt::LeftButton);
  QTest::mouseClick(f.cmdBackward, Qt::LeftButton);
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("1"));
  EXPECT_TRUE(shows(Qt::red));
  EXPECT_FALSE(f.cmdBackward->isEnabled());
  // Backward on the first document leaves the position at 1.
  f.Backward();
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("1"));
  // The first document shown has the lowest foto_id of the three.
  EXPECT_EQ(f.lblIdFoto->text(),
            TestDb::scalar(QStringLiteral("SELECT MIN(foto_id) FROM data_nasabah_pendukung")).toString());
}

TEST_F(CustomerScreens, DocumentsAddIgnoresCancelAndUnreadableFiles) {
  const QString id = QStringLiteral("01.1.00001");
  addCustomer({id, QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  QTemporaryDir dir;
  const QString good = writePicture(dir.path(), QStringLiteral("kk.bmp"), picture(800, 1000, Qt::yellow), "BMP");
  const QString bad = QDir(dir.path()).filePath(QStringLiteral("kk.txt"));
  // The .txt file is created empty.
  QFile(bad).open(QIODevice::WriteOnly);
  // A scanned page whose file was cut off: refused like any unreadable file.
  const QString cut = QDir(dir.path()).filePath(QStringLiteral("kk-terpotong.jpg"));
  {
    const QByteArray whole = Picture::encodeJpeg(picture(800, 1000, Qt::yellow), 95);
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only two thirds of the JPEG bytes are written.
    f.write(whole.left(whole.size() * 2 / 3));
  }
  frmNasabahPendukung f;
  // The customer is set directly here instead of through the registry.
  f.nasabahId = id;
  f.Form_Load();
  // With no documents the position reads 0, and both arrows are disabled.
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("0"));
  f.GantiFoto();
  EXPECT_FALSE(f.cmdBackward->isEnabled() || f.cmdForward->isEnabled());
  struct Case {
    QString path;
    int messages;
    int documents;
  } cases[] = {{QString(), 0, 0}, {bad, 1, 0}, {cut, 1, 0}, {good, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    FileChooser::setScript([&](QWidget*, FileChooser::Kind, const QString&) { return c.path; });
    MessageScript msgs;
    QTest::mouseClick(f.cmdTambah, Qt::LeftButton);
    EXPECT_EQ(msgs.count(), c.messages);
    EXPECT_EQ(f.txtJumlahFoto->text(), QString::number(c.documents));
  }
  const QByteArray stored =
      TestDb::scalar(QStringLiteral("SELECT foto_file FROM data_nasabah_pendukung")).toByteArray();
  // The 800x1000 picture is stored at exactly the drawing size of imgFoto.
  EXPECT_EQ(Picture::decode(stored).size(), PhotoBox::drawingArea(f.imgFoto));  // stretched to the box
  EXPECT_EQ(f.lblIdFoto->text(),
            TestDb::scalar(QStringLiteral("SELECT foto_id FROM data_nasabah_pendukung")).toString());
  // Adding a document updates the count and the id label but leaves the position at 0.
  EXPECT_EQ(f.txtFotoKe->text(), QStringLiteral("0"));  // the position stays
  f.GantiFoto();
  EXPECT_FALSE(f.cmdBackward->isEnabled() || f.cmdForward->isEnabled());
}

TEST_F(CustomerScreens, DocumentsDeleteAsksAndClosesTheWindow) {
  const QString id = QStringLiteral("01.1.00001");
  addCustomer({id, QStringLiteral("Ahmad"), QStringLiteral("Jl. Melati")});
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_pendukung (foto_nasabah, foto_file) VALUES (?, ?)"),
               {id, Picture::encodeJpeg(picture(20, 20, Qt::red))});
  auto documents = [] { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_pendukung")); };
  {  // "No" deletes nothing and keeps the window open
    frmNasabahPendukung f;
    f.nasabahId = id;
    f.Form_Load();
    bool closed = false;
    QObject::connect(&f, &QDialog::finished, [&] { closed = true; });
    MessageScript msgs;
    // The scripted answer is No.
    msgs.answer(false);
    QTest::mouseClick(f.cmdKurang, Qt::LeftButton);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.all()[0].text, QStringLiteral("Apakah anda yakin akan menghapus foto ini?"));
    EXPECT_EQ(msgs.all()[0].icon, MsgIcon::Question);
    // The caption is empty because the window's own caption is empty.
    EXPECT_EQ(msgs.all()[0].title, QString());  // the window's own (empty) caption
    EXPECT_FALSE(closed);
    EXPECT_EQ(documents(), 1);
  }
  {  // "Yes" deletes the only document and closes
    frmNasabahPendukung f;
    f.nasabahId = id;
    f.Form_Load();
    bool closed = false;
    QObject::connect(&f, &QDialog::finished, [&] { closed = true; });
    MessageScript msgs;
    // Without answer(false), the script's answer confirms here, so the window deletes the
    // document, reports it and closes.
    QTest::mouseClick(f.cmdKurang, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Apakah anda yakin akan menghapus foto ini?"),
                                         QStringLiteral("Foto berhasil dihapus!")}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(f.txtJumlahFoto->text(), QStringLiteral("0"));
  }
  {  // nothing on display: a warning, nothing deleted, and the window closes
    // The block before deleted the only document, so the window opens with nothing on display.
    frmNasabahPendukung f;
    f.nasabahId = id;
    f.Form_Load();
    bool closed = false;
    QObject::connect(&f, &QDialog::finished, [&] { closed = true; });
    MessageScript msgs;
    QTest::mouseClick(f.cmdKurang, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Apakah anda yakin akan menghapus foto ini?"),
                                         QStringLiteral("Tidak ada foto")}));
    EXPECT_TRUE(closed);
    // Printing is clicked after the window has closed, with no expectations attached.
    QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  }
  frmNasabahPendukung f;
  f.nasabahId = id;
  f.Form_Load();
  bool printed = false;
  // The report runner only records a call. With no documents, printing warns and must not call it.
  frmNasabahPendukung::setReportRunner([&](QWidget*, const QString&) { printed = true; });
  MessageScript msgs;
  QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Tidak ada foto!")});
  EXPECT_FALSE(printed);
}

TEST_F(CustomerScreens, DocumentsWindowKeepsItsDesignedSizeInTheProgramsFont) {
  const QFont before = QApplication::font();
  // The program's font is applied to the whole application before the window is built, to check
  // that the window's size does not follow the font.
  QApplication::setFont(frmMain::programFont(before));
  {
    frmNasabahPendukung f;
    EXPECT_EQ(f.size(), QSize(8220 / 15, 7200 / 15));  // 548 x 480 pixels
  }
  // The application's original font is restored for the tests that come after.
  QApplication::setFont(before);
}
