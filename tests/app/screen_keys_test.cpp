// The keys a clerk expects in the program's windows: Enter on a focused button presses it, Enter
// in a box presses no button the window did not ask for, and the windows are walked with Tab as
// they read.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/AppStart.h"
#include "app/frmLogin.h"
#include "bills/frmTagihanBayar.h"
#include "core/ProgramControl.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/WindowKeys.h"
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

// A window by its name: a modal screen (with what its opener hands it) or a child window of the
// registry, or the login window.
std::unique_ptr<QWidget> make(const QString& form, const ScreenArgs& args = {}) {
  if (form == QLatin1String("frmLogin")) return std::make_unique<frmLogin>();
  ScreenRegistry& r = ScreenRegistry::instance();
  if (r.hasChild(form)) return std::unique_ptr<QWidget>(r.createChild(form, nullptr, QString()));
  return std::unique_ptr<QWidget>(r.create(form, nullptr, args));
}

// Each of `forms` that opens without what an opener hands it, shown, then looked at by `check`.
void eachShownWindow(const QStringList& forms, const std::function<void(QWidget*)>& check) {
  for (const QString& form : forms) {
    SCOPED_TRACE(form.toStdString());
    std::unique_ptr<QWidget> w = make(form);
    if (!w) continue;  // a screen that needs what it is opened on
    w->show();
    QApplication::processEvents();
    check(w.get());
    w->hide();
  }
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
  eachShownWindow(forms, [](QWidget* w) {
    bool editable = false;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) editable |= e->isVisible() && !e->isReadOnly();
    for (QPushButton* b : w->findChildren<QPushButton*>())
      EXPECT_FALSE(b->isDefault() && editable) << b->objectName().toStdString();
  });
}

// Every window's Tab walk keeps to what a clerk sees at once: along a row it never goes from
// right to left, a list never comes after buttons that stand below it nor before those that stand
// above it, and no window starts on a box that takes no typing.
TEST_F(ScreenKeys, NoWindowTabsBackAlongARowOrToAListAboveItsButtons) {
  MessageScript msgs;
  const QStringList forms =
      ScreenRegistry::instance().modalNames() + QStringList{"frmTabTransBrowse", "frmTabTransBrowseVA"};
  eachShownWindow(forms, [](QWidget* w) {
    const auto* start = qobject_cast<const QLineEdit*>(w->focusWidget());
    EXPECT_FALSE(start && start->isReadOnly()) << start->objectName().toStdString();
    QList<QWidget*> stops = WindowKeys::tabOrder(w);
    stops.removeIf(
        [](const QWidget* c) { return !(c->focusPolicy() & Qt::TabFocus) || !c->isVisible() || !c->isEnabled(); });
    auto place = [w](const QWidget* c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
    for (qsizetype i = 1; i < stops.size(); ++i) {
      const QWidget *from = stops[i - 1], *to = stops[i];
      const QRect a = place(from), b = place(to);
      const std::string step = (from->objectName() + " -> " + to->objectName()).toStdString();
      const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
      EXPECT_FALSE(shared > std::min(a.height(), b.height()) / 2 && b.right() < a.left()) << "right to left: " << step;
      EXPECT_FALSE(qobject_cast<const QAbstractItemView*>(to) && qobject_cast<const QPushButton*>(from) &&
                   a.top() > b.bottom())
          << "a list after the buttons below it: " << step;
    }
    // A list comes where it stands: after every button above it, from where the window starts. A
    // window that starts where the clerk works (the box typed in, the list looked through) reaches
    // the buttons above that place last, round from the foot.
    const int startTop = stops.isEmpty() ? 0 : place(stops.first()).top();
    for (qsizetype i = 0; i < stops.size(); ++i) {
      if (!qobject_cast<const QAbstractItemView*>(stops[i])) continue;
      const QRect list = place(stops[i]);
      for (qsizetype j = i + 1; j < stops.size(); ++j)
        EXPECT_FALSE(qobject_cast<const QPushButton*>(stops[j]) && place(stops[j]).bottom() < list.top() &&
                     place(stops[j]).bottom() >= startTop)
            << "a list before the buttons above it: "
            << (stops[i]->objectName() + " .. " + stops[j]->objectName()).toStdString();
    }
  });
}

// The windows are walked with Tab as they read: the boxes top to bottom and left to right (a
// picker and a filter's button in their row, a window of two columns down each column), each list
// after the buttons above it and before those below it, the buttons from left to right, and round
// to where the window starts again. A window starts on its first box, or on the one where the
// clerk types (a bill's amount).
TEST_F(ScreenKeys, WindowsTabInReadingOrder) {
  MessageScript msgs;
  struct Case {
    const char* form;
    QStringList order;
    ScreenArgs args = {};
  } cases[] = {
      {"frmTabLapRinci",
       {"dtAwal", "dtAkhir", "txtKdKantor", "cboKantor", "txtKdPemilik", "cboPemilik", "txtKdTrans", "cboTrans",
        "cboKelas", "cboUser", "txtNoRekening", "cmdCari", "cmdPreview", "cmdCetak", "cmdExport", "cmdKeluar",
        "ListView1"}},
      {"frmTabLapRekap",
       {"dtAwal", "dtAkhir", "txtKdJenis", "cboJenis", "txtNorek", "cmdCari", "cmdPreview", "cmdCetak", "cmdExport",
        "cmdKeluar", "ListView1"}},
      {"frmTabLapNominatif",
       {"dtAwal", "txtKdKantor", "cboKantor", "txtKdProduk", "cboProduk", "txtKdPemilik", "cboPemilik", "cboKelas",
        "cmdPreview", "cmdCetak", "cmdExport", "cmdKeluar", "ListView1"}},
      {"frmTabLapKhusus",
       {"dtAwal", "dtAkhir", "txtNorek", "cmdCari", "cboKelas", "cmdPreview", "cmdExport", "cmdKeluar", "ListView1"}},
      {"frmTabBukuCetak",
       {"txtNoRekening", "cmdCari", "dtAwal", "dtAkhir", "ListView1", "txtBarisKe", "chkHalamanBaru", "chkLIst",
        "cmdPreview", "cmdCetak", "cmdCover", "cmdTemplate", "cmdExport", "cmdKeluar"}},
      {"frmSppRekap",
       {"txtKdJenis", "cboJenis", "txtKdPeriode", "cboPeriode", "cmdPreview", "cmdExport", "cmdMutasi", "cmdMutasiTab",
        "isButton1", "cmdKeluar", "ListView1"}},
      // the fee run starts on its first button, above its list (empty until "Preview")
      {"frmSppAuto", {"cmdPreview", "cmdValidasi", "cmdInfo", "cmdMutasi", "cmdExport", "cmdKeluar", "ListView1"}},
      {"frmVaHistory",
       {"dtAwal", "dtAkhir", "cmdPreview", "ListView1", "cmdExport", "cmdMutasi", "cmdRepost", "cmdKeluar"}},
      // the leg browsers: their buttons are made from the right
      {"frmTabTransBrowse",
       {"dtAwal", "dtAkhir", "cmdPreview", "ListView1", "cmdInfo", "cmdMutasi", "cmdCetak", "cmdExport", "cmdBatal",
        "cmdValidasi", "cmdKeluar", "ListView2"}},
      {"frmTabTransBrowseVA",
       {"dtAwal", "dtAkhir", "cmdPreview", "ListView1", "cmdCetak", "cmdExport", "cmdBatal", "cmdValidasi", "cmdKeluar",
        "ListView2"}},
      // windows whose list was made after their buttons
      {"frmQorReport", {"ListView1", "cmdCekAll", "cmdExecute", "cmdKeluar"}},
      {"frmRasio", {"ListView1", "cmdCekAll", "cmdExecute", "cmdExport", "cmdKeluar"}},
      {"frmTabMandiri",
       {"txtNama", "txtRekening", "txtNominal", "chkOtomatis", "txtKdStatus", "cboStatus", "ListView1", "cmdTambah",
        "cmdSimpan", "cmdKeluar"}},
      {"frmVaTarik", {"txtNominal", "cmdValidasi", "cmdRefresh", "ListView1", "cmdExport", "cmdKeluar"}},
      {"frmAfiliasiKolektor",
       {"txtKdKantor", "cboKantor", "txtNama", "ListView1", "cmdTambah", "cmdHapus", "cmdSimpan", "cmdKeluar"}},
      {"frmSetupPengguna",
       {"txtLogin", "txtPassword", "txtKdLevel", "cboLevel", "txtKdKantor", "cboKantor", "txtNama", "txtKdStatus",
        "cboStatus", "ListView1", "cmdSimpan", "cmdReset", "cmdKeluar"}},
      {"frmTabMonitorJenis", {"txtKode", "txtNama", "ListView1", "cmdTambah", "cmdSimpan", "cmdKeluar"}},
      {"frmVATabungan",
       {"txtKdBank", "cboBank", "txtNama", "txtEmail", "txtHp", "txtDeskripsi", "cboType", "txtAmmount", "txtExpired",
        "Command1", "txtCallback", "cmdSimpan", "cmdRecreate", "cmdKeluar", "ListView1", "cmdExport"}},
      {"frmTabTransKolektif",
       {"txtKdTransaksi", "cboTransaksi", "txtKdPemilik", "cboPemilik", "cboKelas", "cmdCari", "txtMasuk", "txtKeluar",
        "cmdPreview", "ListView1", "cmdCekAll", "cmdReset", "cmdExport", "cmdValidasi", "cmdKeluar"}},
      // a code box made after its list; buttons out of their row's order
      {"frmTabMonitor",
       {"txtKdJenis", "cboJenis", "cmdCari", "txtKode", "txtNorek", "Command1", "txtNama", "ListView1", "cmdTambah",
        "cmdHapus", "cmdSimpan", "cmdExport", "cmdMutasi", "cmdKeluar"}},
      {"frmTabTrans",
       {"txtKdKantor", "cboKantor", "cmdCari", "txtKdJenis", "cboJenis", "txtKeterangan", "cmdCariOb", "cmdInfo",
        "cmdValidasi", "cmdBaru", "cmdKeluar"}},
      {"frmTabTransTopup",
       {"txtKdKantor", "cboKantor", "cmdCari", "txtKdJenis", "cboJenis", "txtNoKuitansi", "txtKeterangan",
        "txtJumlahSetor", "dtHistory", "ListView1", "cmdExport", "cmdReset", "cmdValidasi", "cmdBaru", "cmdKeluar"}},
      {"frmTabMaster",
       {"txtKdKantor",      "cboKantor",  "cmdCari",       "dtReg",       "txtKdProduk",       "cboProduk",
        "txtKdPemilik",     "cboPemilik", "txtKdKolektor", "cboKolektor", "txtKdStatus",       "cboStatus",
        "txtRekAlternatif", "txtRfid",    "txtVaBni",      "txtVaAdmin",  "txtSetoranMinimal", "txtSaldoMinimal",
        "txtAdminBulanan",  "txtBunga",   "txtKdBunga",    "cboBunga",    "txtSaldoMinBunga",  "txtSyahriah",
        "txtSyahriah2",     "cmdProfil",  "cmdCetak",      "cmdPin",      "cmdMutasi",         "cmdHistory",
        "cmdInfo",          "cmdTopUp",   "cmdFinger",     "cmdTagihan",  "cmdSimpan",         "cmdKeluar"}},
      {"frmTagihanTrans",
       {"txtKdKantor", "cboKantor", "txtJumlahBayar", "ListView2", "cmdValidasi", "cmdBaru", "cmdReset", "cmdKeluar",
        "cmdExport", "dtHistory", "Command1", "ListView1"}},
      {"frmVaKolektif",
       {"txtExpired", "txtDeskripsi", "ListView1", "cmdSelect", "cmdReset", "cmdPost", "ListView2", "cmdCreate",
        "cmdKeluar"}},
      // pickers above the boxes: the window starts on the box the clerk types in
      {"frmTagihan",
       {"txtTagihan", "txtKeterangan", "cmdBaru", "cmdSimpan", "cmdHapus", "cmdBayar", "cmdHistory", "cmdExport",
        "cmdKeluar", "ListView1", "cmdAmbil"}},
      {"frmTagihanDaftar", {"txtKeterangan", "txtNominal", "txtRekTujuan", "cmdSimpan", "cmdKeluar", "cmdCari"}},
      {"frmTabTagihanTambah",
       {"txtKeterangan", "txtBayar", "cmdSimpan", "cmdKeluar", "ListView1", "cmdCari", "cmdCari2"}},
      {"frmTagihanBayar", {"txtBayar", "cmdValidasi", "cmdKeluar", "cmdAmbil"}, ScreenArgs::with(BillToPay{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::unique_ptr<QWidget> w = make(QLatin1String(c.form), c.args);
    ASSERT_NE(w, nullptr);
    // every button a Tab stop, the template editor's too (it is open to some users only)
    for (QPushButton* b : w->findChildren<QPushButton*>()) b->setEnabled(true);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(TabWalk::walk(w.get(), c.order.size() + 1), c.order + QStringList{c.order.first()});
  }
}

// In every window with a date (the daily list, the reports, the virtual-account history, the leg
// browsers, the interest run and the rest), Tab leaves a date box for the control after it in the
// window's Tab order and Shift+Tab for the one before it, from whichever part of the date the
// focus came in on.
TEST_F(ScreenKeys, TabLeavesEveryDateBoxAtOnce) {
  MessageScript msgs;
  QStringList dates;  // window.box
  const QStringList forms =
      ScreenRegistry::instance().modalNames() + QStringList{"frmData", "frmTabTransBrowse", "frmTabTransBrowseVA"};
  eachShownWindow(forms, [&dates](QWidget* w) {
    QList<QWidget*> stops = WindowKeys::tabOrder(w);
    stops.removeIf(
        [](const QWidget* c) { return !(c->focusPolicy() & Qt::TabFocus) || !c->isVisible() || !c->isEnabled(); });
    for (qsizetype i = 0; i < stops.size(); ++i) {
      auto* date = qobject_cast<QDateTimeEdit*>(stops[i]);
      if (!date) continue;
      dates << QLatin1String(w->metaObject()->className()) + "." + date->objectName();
      for (const bool forward : {true, false}) {
        // in by Tab the focus is on the day, by Shift+Tab on the year
        date->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        QTest::keyClick(date, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        const QWidget* to = stops[(i + (forward ? 1 : stops.size() - 1)) % stops.size()];
        const QWidget* at = QApplication::focusWidget();
        EXPECT_TRUE(at && (at == to || to->isAncestorOf(at)))
            << (forward ? "Tab" : "Shift+Tab") << " on " << date->objectName().toStdString() << " went to "
            << TabWalk::focusName(w).toStdString() << ", not " << to->objectName().toStdString();
      }
    }
  });
  for (const char* seen : {"frmTabTransHarian.dtLaporan", "frmTabLapRinci.dtAkhir", "frmVaHistory.dtAwal",
                           "frmTabTransBrowse.dtAwal", "frmTabTransBrowseVA.dtAkhir", "frmProsesTabBunga.dtBuku"})
    EXPECT_TRUE(dates.contains(QLatin1String(seen))) << seen;
}

// Tambah or Baru clears a form for the next record and leaves the clerk on the field filled next
// (the first box Tab stops at that the clerk types in; one the clearing keeps is selected, so what
// is typed replaces it): pressed with Space or Enter as a clerk presses it, the characters typed
// next land there.
TEST_F(ScreenKeys, TambahOrBaruLeavesTheClerkOnTheFieldFilledNext) {
  MessageScript msgs;
  struct Case {
    const char* form;
    const char* button;
    const char* field;
    const char* typed;
    const char* shown;  // the field's text after the typing
  } cases[] = {
      {"frmSetupMenu", "cmdTambah", "txtKode", "0901", "0901"},
      {"frmSetupApp", "cmdTambah", "txtCase", "kasus", "kasus"},
      {"frmSetupPerkiraan", "cmdTambah", "txtKode", "101", "101"},
      {"frmSetupKomponen", "cmdTambah", "txtKomponen", "KE", "KE"},
      {"frmSetupChannel", "cmdTambah", "txtNama", "Kanal", "Kanal"},
      {"frmTabMadamat", "cmdTambah", "txtNama", "Aisyah", "Aisyah"},
      {"frmTabMonitor", "cmdTambah", "txtKdJenis", "7", "7"},
      {"frmTabMonitorJenis", "cmdTambah", "txtNama", "Harian", "Harian"},
      {"frmAfiliasiKolektor", "cmdTambah", "txtKdKantor", "9", "9"},
      {"frmTabMandiri", "cmdTambah", "txtNama", "Kantin", "Kantin"},
      {"frmSetupDaftarUlang", "cmdTambah", "txtNama", "Seragam", "Seragam"},
      // the teller's desks keep the office for the next student: it is selected
      {"frmTabTrans", "cmdBaru", "txtKdKantor", "9", "9"},
      {"frmTabTransTopup", "cmdBaru", "txtKdKantor", "9", "9"},
      {"frmTabTransDU", "cmdBaru", "txtKdKantor", "9", "9"},
      {"frmTabTransDU", "cmdReset", "txtKdKantor", "9", "9"},
      {"frmTagihanTrans", "cmdBaru", "txtKdKantor", "9", "9"},
      // the amounts start at 0, which the typing replaces
      {"frmTagihan", "cmdBaru", "txtTagihan", "15000", "15.000"},
      {"frmTabTagihanTrans", "cmdReset", "txtBayar", "2500", "2.500"},
  };
  for (const Case& c : cases) {
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
      SCOPED_TRACE(std::string(c.form) + "." + c.button + (key == Qt::Key_Space ? " by Space" : " by Enter"));
      std::unique_ptr<QWidget> w = make(QLatin1String(c.form));
      ASSERT_NE(w, nullptr);
      auto* button = w->findChild<QPushButton*>(QLatin1String(c.button));
      auto* field = w->findChild<QLineEdit*>(QLatin1String(c.field));
      ASSERT_NE(button, nullptr);
      ASSERT_NE(field, nullptr);
      w->show();
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
      button->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), button);
      QTest::keyClick(button, key);
      EXPECT_EQ(TabWalk::focusName(w.get()), QLatin1String(c.field));
      QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
      EXPECT_EQ(field->text(), QLatin1String(c.shown));
      w->hide();
    }
  }
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
}
