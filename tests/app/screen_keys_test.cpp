// The keys a clerk expects in the program's windows: Enter on a focused button presses it, Enter
// in a box presses no button the window did not ask for, and the report windows are walked with
// Tab as they read.
#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/AppStart.h"
#include "app/frmLogin.h"
#include "core/ProgramControl.h"
#include "core/main/ScreenRegistry.h"
#include "support/MessageScript.h"
#include "support/TabWalk.h"
#include "support/TestDb.h"

namespace {

class ScreenKeys : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    registerAllScreens();
  }
};

// A window by its name: a modal screen or a child window of the registry, or the login window.
std::unique_ptr<QWidget> make(const QString& form) {
  if (form == QLatin1String("frmLogin")) return std::make_unique<frmLogin>();
  ScreenRegistry& r = ScreenRegistry::instance();
  if (r.hasChild(form)) return std::unique_ptr<QWidget>(r.createChild(form, nullptr, QString()));
  return std::unique_ptr<QWidget>(r.createModal(form, nullptr));
}

}  // namespace

// Enter (and keypad Enter) on a focused button presses it, in dialogs and child windows alike,
// with the window's own key handling (the login's boxes, the windows that close on Esc) in place.
TEST_F(ScreenKeys, EnterOnAFocusedButtonPressesIt) {
  MessageScript msgs;  // a button that warns (an export of an empty list) answers here
  int ended = 0;
  ProgramControl::setEndHandler([&ended](int) { ++ended; });
  struct Case {
    const char* form;
    const char* button;
  } cases[] = {
      {"frmLogin", "cmdKeluar"},                 // the login window
      {"frmTabLapRinci", "cmdExport"},           // a report form
      {"frmTabBukuCetak", "cmdPreview"},         // passbook printing
      {"frmTagihan", "cmdBaru"},                 // the bill register
      {"frmTabTrans", "cmdBaru"},                // the teller's screen
      {"frmTabTransDU", "cmdReset"},             // the re-registration desk
      {"frmTabTransBeasiswaEdit", "cmdSimpan"},  // the scholarship editor
      {"frmFilterTanggal", "Command2"},          // a dialog with plain buttons
      {"frmTabTransBrowse", "cmdExport"},        // a child window of the main window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::unique_ptr<QWidget> w = make(QLatin1String(c.form));
    ASSERT_NE(w, nullptr);
    w->show();
    auto* button = w->findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_NE(button, nullptr);
    QSignalSpy clicks(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    w->show();  // a button that closes its window
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 2);
  }
  EXPECT_EQ(ended, 2);  // the login's "KELUAR " ends the program, once per press
}

// No window makes a button its default unasked, so Enter in its boxes presses none; a window
// with a default button of its own has no box to type into.
TEST_F(ScreenKeys, NoWindowHasADefaultButtonEnterInABoxWouldPress) {
  MessageScript msgs;
  const QStringList forms = ScreenRegistry::instance().modalNames();
  ASSERT_GT(forms.size(), 80);
  for (const QString& form : forms) {
    SCOPED_TRACE(form.toStdString());
    std::unique_ptr<QWidget> w = make(form);
    if (!w) continue;  // a screen that needs what it is opened on
    w->show();
    QApplication::processEvents();
    bool editable = false;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) editable |= e->isVisible() && !e->isReadOnly();
    for (QPushButton* b : w->findChildren<QPushButton*>())
      EXPECT_FALSE(b->isDefault() && editable) << b->objectName().toStdString();
    w->hide();
  }
}

// The report windows are walked with Tab as they read: the filters top to bottom and left to
// right, the list, then the buttons, and round to the first filter again.
TEST_F(ScreenKeys, ReportWindowsTabInReadingOrder) {
  MessageScript msgs;
  struct Case {
    const char* form;
    QStringList order;
  } cases[] = {
      {"frmTabLapRinci",
       {"dtAwal", "dtAkhir", "txtKdKantor", "cboKantor", "txtKdPemilik", "cboPemilik", "txtKdTrans", "cboTrans",
        "cboKelas", "cboUser", "txtNoRekening", "cmdCari", "ListView1", "cmdPreview", "cmdCetak", "cmdExport",
        "cmdKeluar"}},
      {"frmTabLapRekap",
       {"dtAwal", "dtAkhir", "txtKdJenis", "cboJenis", "txtNorek", "cmdCari", "ListView1", "cmdPreview", "cmdCetak",
        "cmdExport", "cmdKeluar"}},
      {"frmTabLapNominatif",
       {"dtAwal", "txtKdKantor", "cboKantor", "txtKdProduk", "cboProduk", "txtKdPemilik", "cboPemilik", "cboKelas",
        "ListView1", "cmdPreview", "cmdCetak", "cmdExport", "cmdKeluar"}},
      {"frmTabLapKhusus",
       {"dtAwal", "dtAkhir", "txtNorek", "cmdCari", "cboKelas", "ListView1", "cmdPreview", "cmdExport", "cmdKeluar"}},
      {"frmTabBukuCetak",
       {"txtNoRekening", "cmdCari", "dtAwal", "dtAkhir", "ListView1", "txtBarisKe", "chkHalamanBaru", "chkLIst",
        "cmdPreview", "cmdCetak", "cmdCover", "cmdTemplate", "cmdExport", "cmdKeluar"}},
      {"frmSppRekap",
       {"txtKdJenis", "cboJenis", "txtKdPeriode", "cboPeriode", "ListView1", "cmdPreview", "cmdExport", "cmdMutasi",
        "cmdMutasiTab", "isButton1", "cmdKeluar"}},
      {"frmVaHistory",
       {"dtAwal", "dtAkhir", "cmdPreview", "ListView1", "cmdExport", "cmdMutasi", "cmdRepost", "cmdKeluar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::unique_ptr<QWidget> w = make(QLatin1String(c.form));
    ASSERT_NE(w, nullptr);
    // every button a Tab stop, the template editor's too (it is open to some users only)
    for (QPushButton* b : w->findChildren<QPushButton*>()) b->setEnabled(true);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(TabWalk::walk(w.get(), c.order.size() + 1), c.order + QStringList{c.order.first()});
  }
}
