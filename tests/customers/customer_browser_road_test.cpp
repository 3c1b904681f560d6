// The customer registration road through the master-data browser: add and edit open the editor
// by name (edit handed the selected row), and a save announces the change, which refills the
// browser's customer list with its search text.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "CustomerFixture.h"
#include "browser/Register.h"
#include "browser/frmData.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "customers/Register.h"
#include "customers/frmNasabahMaster.h"
#include "support/MessageScript.h"

using namespace CustomerFixture;

namespace {

// Seeds two customers, registers the browser and customer screens, and builds the browser through
// the registry by the name "frmData" with "NasabahMaster" as its argument; a failed cast leaves
// the pointer null, which the assertion below catches.
class CustomerBrowserRoad : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    registerBrowserScreens();
    registerCustomerScreens();
    addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Melati")});
    addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("Budi Santoso"), QStringLiteral("Jl. Kenanga")});
    browser_.reset(qobject_cast<frmData*>(
        ScreenRegistry::instance().createChild(QStringLiteral("frmData"), nullptr, QStringLiteral("NasabahMaster"))));
    ASSERT_NE(browser_, nullptr);
  }
  void TearDown() override {
    // The runner lambdas capture each test's locals by reference, so the runner is cleared first
    // and no later dialog reaches a lambda whose locals are gone.
    ScreenRegistry::instance().setModalRunner(nullptr);
    browser_.reset();
    CustomerTest::TearDown();
  }
  // Column 4 holds the full name and column 1, read in the edit test, the customer number; rows
  // are read in the order the list shows them.
  QStringList names() const {
    QStringList out;
    for (int r = 0; r < browser_->ListView1->rowCount(); ++r) out << browser_->ListView1->cell(r, 4);
    return out;
  }
  std::unique_ptr<frmData> browser_;
};

}  // namespace

TEST_F(CustomerBrowserRoad, EditOpensTheSelectedCustomerAndTheSaveReloadsTheFilteredList) {
  browser_->txtCari->setText(QStringLiteral("u"));
  // The search does not run at once on a text change, so the list is read only after searchPending
  // clears, within 2000 ms; both seeded names contain a "u", so both rows stay.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !browser_->searchPending(); }, 2000));
  ASSERT_EQ(names().size(), 2);
  // The row order is not assumed: whichever row carries 01.1.00002 is the one selected.
  const int row = browser_->ListView1->cell(0, 1) == QLatin1String("01.1.00002") ? 0 : 1;
  browser_->ListView1->setCurrentRow(row);
  QString mode, key;
  // The runner takes the place of showing the dialog, so the lambda runs Form_Load itself and then
  // acts as the clerk.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* editor = qobject_cast<frmNasabahMaster*>(d);
    ASSERT_NE(editor, nullptr);
    mode = editor->view;
    editor->Form_Load();
    key = editor->txtKode->text();
    editor->txtNamaLengkap->setText(QStringLiteral("Budi Utama"));
    MessageScript msgs;
    editor->Simpan();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  });
  // Here cmdFilter is the button that opens the editor on the selected row, as the "edit" mode and
  // the key checked below show.
  QTest::mouseClick(browser_->cmdFilter, Qt::LeftButton);
  EXPECT_EQ(mode, QStringLiteral("edit"));
  EXPECT_EQ(key, QStringLiteral("01.1.00002"));
  EXPECT_EQ(browser_->txtCari->text(), QStringLiteral("u"));
  // "Budi Utama" still contains "u", so the list refilled with the kept search text shows it and
  // no longer the old name.
  EXPECT_TRUE(names().contains(QStringLiteral("Budi Utama")));
  EXPECT_FALSE(names().contains(QStringLiteral("Budi Santoso")));
}

TEST_F(CustomerBrowserRoad, AddOpensAnEmptyEditorAndTheNewCustomerAppearsInTheList) {
  QString mode;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* editor = qobject_cast<frmNasabahMaster*>(d);
    ASSERT_NE(editor, nullptr);
    mode = editor->view;
    editor->Form_Load();
    EXPECT_TRUE(editor->txtKode->text().isEmpty());
    editor->txtKdKantor->setText(QStringLiteral("01"));
    editor->txtNamaLengkap->setText(QStringLiteral("Citra Dewi"));
    editor->txtAlamatLengkap->setText(QStringLiteral("Jl. Mawar"));
    editor->txtKdJenis->setText(QStringLiteral("1"));
    editor->txtKdStatus->setText(QStringLiteral("1"));
    MessageScript msgs;
    editor->Simpan();
  });
  QTest::mouseClick(browser_->cmdCetak, Qt::LeftButton);
  EXPECT_EQ(mode, QStringLiteral("tambah"));
  EXPECT_TRUE(names().contains(QStringLiteral("Citra Dewi")));
  // The new number follows the seeded 01.1.00001 and 01.1.00002 in office 01, giving 01.1.00003.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT nasabah_id FROM data_nasabah_master WHERE nasabah_nama_lengkap = "
                                          "'Citra Dewi'"))
                .toString(),
            QStringLiteral("01.1.00003"));
}
